/*
 * Exercises CDialogBuilder: each test builds a control tree from a skin id, a file path or inline
 * markup, usually attaches it to the fixture's paint manager, and then checks what the manager and
 * the controls report. The tests cover class and interface lookup, case-insensitive name lookup,
 * window attributes and default attribute lists, unknown classes, bad skin names, includes, and
 * the bounds that stop deep, repeated or huge skins. Trees that are neither attached nor given a
 * parent are deleted by the test itself, directly or through unique_ptr.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/support/test_paths.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/color_palette.h"
#include "toolkit/controls/combo.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/controls/list.h"
#include "toolkit/controls/progress.h"

namespace talmi::test {
namespace {

// A kind that only the callback can create: it reports its own class name but keeps CControlUI's
// interface answers, so the table below expects DUI_CTR_CONTROL for it.
class SelfDrawnUI : public CControlUI {
 public:
  CDuiString GetClass() const override { return "SelfDrawnUI"; }
};

// Answers the one class name the stock factory does not know.
class Callback : public IDialogBuilderCallback {
 public:
  // Every name the builder asks for is recorded in order. The comparison ignores case, and any
  // other name gets nullptr, which leaves the builder to skip that element.
  CControlUI* CreateControl(const CDuiString& cls) override {
    asked.push_back(cls.str());
    if (cls.CompareNoCase("SelfDrawn") == 0) return new SelfDrawnUI;
    return nullptr;
  }
  std::vector<std::string> asked;
};

class BuilderTest : public ToolkitTest {
 protected:
  // Returns null without attaching when the build fails. EXPECT_TRUE is used because gtest's
  // ASSERT macros cannot appear in a function that returns a value.
  CControlUI* Build(const char* skin, IDialogBuilderCallback* cb = nullptr) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(skin, "", cb, &pm);
    if (root) {
      EXPECT_TRUE(pm.AttachDialog(root));
    }
    return root;
  }
  CPaintManagerUI pm;
};

TEST_F(BuilderTest, EveryControlKindIsBuiltWithItsClassAndInterface) {
  Callback cb;
  // ASSERT stops the test here, since every case below looks controls up in this tree.
  ASSERT_NE(Build("XML_ALL", &cb), nullptr);
  struct Case {
    const char* name;
    const char* cls;
    const char* iface;
  };
  // Each row names a control in XML_ALL, the class string it must report, and an interface id for
  // which GetInterface must return the control's own address.
  const Case cases[] = {
      {"root", "VerticalLayoutUI", DUI_CTR_VERTICALLAYOUT},
      {"title_bar", "HorizontalLayoutUI", DUI_CTR_HORIZONTALLAYOUT},
      {"title_spacer", "ControlUI", DUI_CTR_CONTROL},
      {"Title_Label", "LabelUI", DUI_CTR_LABEL},
      {"closebtn", "ButtonUI", DUI_CTR_BUTTON},
      {"main_tab", "TabLayoutUI", DUI_CTR_TABLAYOUT},
      {"page1", "ContainerUI", DUI_CTR_CONTAINER},
      {"tab_a", "OptionUI", DUI_CTR_OPTION},
      {"DPI_edit_1", "EditUI", DUI_CTR_EDIT},
      {"device_profile_combo", "ComboUI", DUI_CTR_COMBO},
      {"combo_item_0", "ListLabelElementUI", DUI_CTR_LISTLABELELEMENT},
      {"DPI_slider_1", "SliderUI", DUI_CTR_SLIDER},
      {"device_Power_progress", "ProgressUI", DUI_CTR_PROGRESS},
      {"macro_name_list", "ListUI", DUI_CTR_LIST},
      {"macro_header", "ListHeaderUI", DUI_CTR_LISTHEADER},
      {"macro_row_1", "ListContainerElementUI", DUI_CTR_LISTCONTAINERELEMENT},
      {"deng_Color_Pallet", "ColorPaletteUI", DUI_CTR_COLORPALETTE},
      {"repeat_input_richedit", "RichEditUI", DUI_CTR_RICHEDIT},
      {"self_drawn", "SelfDrawnUI", DUI_CTR_CONTROL},
  };
  for (const Case& c : cases) {
    // Tags any failure inside the loop with the control's name.
    SCOPED_TRACE(c.name);
    CControlUI* ctl = pm.FindControl(c.name);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->GetClass(), CDuiString(c.cls));
    EXPECT_EQ(ctl->GetInterface(c.iface), static_cast<void*>(ctl)) << c.iface;
    // Interfaces of unrelated kinds are refused.
    EXPECT_EQ(ctl->GetInterface("NoSuchInterface"), nullptr);
  }
  // Derived kinds answer for their bases as well.
  EXPECT_NE(pm.FindControl("tab_a")->GetInterface(DUI_CTR_BUTTON), nullptr);
  // A slider answers for progress, but a button does not answer for option: bases never answer for
  // kinds derived from them.
  EXPECT_NE(pm.FindControl("DPI_slider_1")->GetInterface(DUI_CTR_PROGRESS), nullptr);
  EXPECT_EQ(pm.FindControl("closebtn")->GetInterface(DUI_CTR_OPTION), nullptr);
  EXPECT_NE(pm.FindControl("page1")->GetInterface(DUI_CTR_ICONTAINER), nullptr);
}

TEST_F(BuilderTest, NamesAreFoundWithoutRegardToCase) {
  ASSERT_NE(Build("XML_ALL", nullptr), nullptr);
  CControlUI* label = pm.FindControl("Title_Label");
  ASSERT_NE(label, nullptr);
  // Every spelling must resolve to the very same pointer, not merely to some control.
  for (const char* spelling : {"title_label", "TITLE_LABEL", "tItLe_LaBeL"}) EXPECT_EQ(pm.FindControl(spelling), label);
  // There is no prefix or partial match, and the empty name finds nothing.
  EXPECT_EQ(pm.FindControl("title_label_x"), nullptr);
  EXPECT_EQ(pm.FindControl(""), nullptr);
  // Inside a subtree only.
  CControlUI* page1 = pm.FindControl("page1");
  // The search covers only page1's subtree; closebtn exists in the tree but lies outside page1.
  EXPECT_NE(pm.FindSubControlByName(page1, "dpi_EDIT_1"), nullptr);
  EXPECT_EQ(pm.FindSubControlByName(page1, "closebtn"), nullptr);
  // Renaming and removing keep the index right.
  label->SetName("Renamed");
  // After SetName the old name no longer resolves, and the new one is found regardless of case.
  EXPECT_EQ(pm.FindControl("title_label"), nullptr);
  EXPECT_EQ(pm.FindControl("renamed"), label);
  auto* bar = static_cast<CContainerUI*>(pm.FindControl("title_bar"));
  // Once the label has been removed from title_bar, the manager's name index must no longer return
  // it.
  ASSERT_TRUE(bar->Remove(label));
  EXPECT_EQ(pm.FindControl("renamed"), nullptr);
}

TEST_F(BuilderTest, NonAsciiNamesFoldCase) {
  CDialogBuilder builder;
  // Case folding must go beyond ASCII: Cyrillic and Greek letters, and a Latin letter with an
  // umlaut.
  CControlUI* root = builder.Create(
      "<Window><VerticalLayout name='r'><Label name='Ключ_Σ'/><Label name='Äpfel'/></VerticalLayout></Window>", "",
      nullptr, &pm);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(pm.AttachDialog(root));
  EXPECT_NE(pm.FindControl("ключ_σ"), nullptr);
  EXPECT_NE(pm.FindControl("äPFEL"), nullptr);
}

TEST_F(BuilderTest, WindowAttributesFontsAndDefaultListsReachTheManager) {
  ASSERT_NE(Build("XML_ALL", nullptr), nullptr);
  // These values come from the Window element and font list of XML_ALL.
  EXPECT_EQ(pm.GetInitSize(), (SIZE{400, 300}));
  EXPECT_EQ(pm.GetMinInfo(), (SIZE{320, 240}));
  EXPECT_EQ(pm.GetMaxInfo(), (SIZE{800, 600}));
  EXPECT_EQ(pm.GetCaptionRect(), (RECT{0, 0, 0, 32}));
  EXPECT_EQ(pm.GetFontInfo(5).iSize, 20);
  EXPECT_TRUE(pm.GetFontInfo(5).bBold);
  EXPECT_TRUE(pm.GetFontInfo(1).bUnderline);
  EXPECT_EQ(pm.GetFontInfo(-1).iSize, 15);  // the default font
  EXPECT_EQ(pm.GetFontInfo(77).iSize, 15);  // unknown ids fall back to it
  // The Button default list gives every button its height...
  EXPECT_EQ(pm.FindControl("closebtn")->GetFixedHeight(), 32);
  // ...but an element's own attributes win over the default list.
  CDialogBuilder b2;
  // A lone element built against the same manager, which holds XML_ALL's Button default height of
  // 32; its own height of 40 must win. It is never attached, so it is deleted here.
  CControlUI* c = b2.Create("<Button height='40'/>", "", nullptr, &pm);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetFixedHeight(), 40);
  delete c;
}

TEST_F(BuilderTest, UnknownClassesAreSkippedAndUnknownAttributesIgnored) {
  // DebugCapture collects debug output for as long as it is in scope.
  DebugCapture debug;
  Callback cb;
  ASSERT_NE(Build("XML_ALL", &cb), nullptr);
  // An element of unknown class is skipped together with its whole subtree, so even its child is
  // absent.
  EXPECT_EQ(pm.FindControl("ghost"), nullptr);
  EXPECT_EQ(pm.FindControl("ghost_child"), nullptr);
  // The debug output names the unknown class.
  EXPECT_TRUE(debug.Contains("NoSuchThing"));
  // The callback was asked for both names the factory does not know, and
  // for nothing else.
  EXPECT_EQ(cb.asked, (std::vector<std::string>{"NoSuchThing", "SelfDrawn"}));
  // The label with the unknown attribute is otherwise intact.
  EXPECT_EQ(pm.FindControl("Title_Label")->GetFixedWidth(), 200);
}

TEST_F(BuilderTest, MissingOrMalformedSkinsGiveNullAndADebugLine) {
  // The cases are a missing skin id, a broken skin, a nonexistent file, unclosed markup, an empty
  // Window and blank text; each must yield null, a non-empty last error and at least one debug
  // line.
  const char* cases[] = {"XML_MISSING", "XML_BROKEN", "not_there.xml", "<Window><VerticalLayout>", "<Window/>",
                         "   "};
  for (const char* skin : cases) {
    SCOPED_TRACE(skin);
    // A fresh capture for each case, so lines left by one case cannot satisfy the next.
    DebugCapture debug;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(skin, "", nullptr, &pm), nullptr);
    EXPECT_FALSE(builder.GetLastError().IsEmpty());
    EXPECT_FALSE(debug.lines.empty());
  }
}

TEST_F(BuilderTest, FileNamesAcceptBothSeparators) {
  // A backslash path, a slash path and the skin id must all load the same skin, whose root is
  // named "root".
  for (const char* skin : {"XML\\modal.xml", "XML/modal.xml", "XML_MODAL"}) {
    SCOPED_TRACE(skin);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(skin, "", nullptr, &pm);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), CDuiString("root"));
    delete root;
  }
}

TEST_F(BuilderTest, RegisteredClassesAreCreatedWithoutACallback) {
  class KeyButtonUI : public CButtonUI {
   public:
    CDuiString GetClass() const override { return "KeyButtonUI"; }
  };
  // Registering makes the factory create this class, so no callback is involved; the lookup that
  // follows shows the registered name is matched regardless of case.
  RegistControlClass<KeyButtonUI>("CKeyButtonUI");
  EXPECT_TRUE(CControlFactory::GetInstance()->IsRegistered("ckeybuttonui"));
  CDialogBuilder builder;
  CControlUI* root = builder.Create(
      "<VerticalLayout><CKeyButtonUI name='k' text='Q'/><ckeybuttonui name='k2'/></VerticalLayout>", "", nullptr, &pm);
  ASSERT_NE(root, nullptr);
  auto* box = static_cast<CContainerUI*>(root);
  ASSERT_EQ(box->GetCount(), 2);
  EXPECT_EQ(box->GetItemAt(0)->GetClass(), CDuiString("KeyButtonUI"));
  EXPECT_EQ(box->GetItemAt(0)->GetText(), CDuiString("Q"));
  EXPECT_EQ(box->GetItemAt(1)->GetClass(), CDuiString("KeyButtonUI"));
  delete root;
}

TEST_F(BuilderTest, ChildrenGoIntoAGivenParentAndIncludesNest) {
  CDialogBuilder outer;
  CControlUI* root = outer.Create("<VerticalLayout name='host'/>", "", nullptr, &pm);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(pm.AttachDialog(root));
  CDialogBuilder inner;
  // The fifth argument is a parent: the new controls are placed under root, and because root is
  // attached, their names become findable through pm.
  CControlUI* first = inner.Create("XML_MODAL", "", nullptr, &pm, root);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetParent(), root);
  EXPECT_NE(pm.FindControl("confirm_btn"), nullptr);

  CDialogBuilder inc;
  // count='2' inserts the included skin twice, so the row ends with two children.
  CControlUI* tree = inc.Create("<HorizontalLayout name='row'><Include source='XML\\modal.xml' count='2'/></HorizontalLayout>",
                                "", nullptr, &pm);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(static_cast<CContainerUI*>(tree)->GetCount(), 2);
  delete tree;
}

TEST_F(BuilderTest, AnIncludeOfItselfStops) {
  DebugCapture debug;
  // The file is written into the build tree and includes itself by its absolute path; the build
  // must still return a tree and report the nesting instead of recursing without end.
  const std::string self = TestBinaryDir() + "/self_include.xml";
  FILE* f = std::fopen(self.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "<HorizontalLayout><Include source='%s'/></HorizontalLayout>", self.c_str());
  std::fclose(f);
  CDialogBuilder builder;
  CControlUI* tree = builder.Create(self.c_str(), "", nullptr, &pm);
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(debug.Contains("nested too deep"));
  delete tree;
}

// Hostile skins: whatever they ask for, a build ends soon with a bounded
// tree and says what it left out.
int TreeDepth(CControlUI* c) {
  // Follows only the first child at each level and counts every control on that chain, root
  // included: a root holding one empty layout gives 2. A non-container or an empty container ends
  // the chain.
  int depth = 0;
  while (c != nullptr) {
    auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER));
    c = (box != nullptr && box->GetCount() > 0) ? box->GetItemAt(0) : nullptr;
    ++depth;
  }
  return depth;
}

// Counts c and all its descendants. The recursion is as deep as the tree, so it depends on the
// builder's depth bound to stay shallow.
int CountControls(CControlUI* c) {
  int n = 1;
  if (auto* box = static_cast<CContainerUI*>(c->GetInterface(DUI_CTR_CONTAINER))) {
    for (int i = 0; i < box->GetCount(); ++i) n += CountControls(box->GetItemAt(i));
  }
  return n;
}

TEST_F(BuilderTest, DeeplyNestedLayoutsStopAtABoundedDepth) {
  constexpr int kLevels = 100000;
  std::string skin;
  // "<VerticalLayout>" is 16 characters and "</VerticalLayout>" is 17, so 40 per level covers the
  // 33 that each level adds.
  skin.reserve(kLevels * 40);
  for (int i = 0; i < kLevels; ++i) skin += "<VerticalLayout>";
  for (int i = 0; i < kLevels; ++i) skin += "</VerticalLayout>";
  DebugCapture debug;
  CDialogBuilder builder;
  std::unique_ptr<CControlUI> tree(builder.Create(skin.c_str(), "", nullptr, &pm));
  ASSERT_NE(tree, nullptr);
  // The chain may hold at most 101 controls; the lower bound of 50 shows that a legitimate nesting
  // depth is not cut short.
  EXPECT_LE(TreeDepth(tree.get()), 101);
  EXPECT_GE(TreeDepth(tree.get()), 50);  // a sane depth still builds
  EXPECT_TRUE(debug.Contains("nested too deep"));
  EXPECT_NE(builder.GetLastError().Find("nested too deep"), -1);
}

// The file includes itself 1000 times, beside a Button, so every copy would multiply the tree; the
// build must stay within 20000 controls, set an error and log "too many".
TEST_F(BuilderTest, IncludesThatMultiplyStopAtABoundedCount) {
  const std::string bomb = TestBinaryDir() + "/include_bomb.xml";
  FILE* f = std::fopen(bomb.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "<HorizontalLayout><Include source='%s' count='1000'/><Button/></HorizontalLayout>",
               bomb.c_str());
  std::fclose(f);
  DebugCapture debug;
  CDialogBuilder builder;
  std::unique_ptr<CControlUI> tree(builder.Create(bomb.c_str(), "", nullptr, &pm));
  ASSERT_NE(tree, nullptr);
  EXPECT_LE(CountControls(tree.get()), 20000);
  EXPECT_FALSE(builder.GetLastError().IsEmpty());
  EXPECT_TRUE(debug.Contains("too many"));
  // The bound is per build: the next one starts afresh.
  CDialogBuilder next;
  std::unique_ptr<CControlUI> ok(next.Create("<HorizontalLayout><Button/></HorizontalLayout>", "", nullptr, &pm));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(CountControls(ok.get()), 2);
  EXPECT_TRUE(next.GetLastError().IsEmpty());
}

TEST_F(BuilderTest, ManyControlsStopAtTheBuildsBound) {
  std::string skin = "<VerticalLayout>";
  for (int i = 0; i < 30000; ++i) skin += "<Label/>";
  skin += "</VerticalLayout>";
  CDialogBuilder builder;
  std::unique_ptr<CControlUI> tree(builder.Create(skin.c_str(), "", nullptr, &pm));
  ASSERT_NE(tree, nullptr);
  // Exactly 20000 controls remain, and that count includes the layout, so 19999 of the 30000
  // labels are kept.
  EXPECT_EQ(CountControls(tree.get()), 20000);
  EXPECT_NE(builder.GetLastError().Find("too many controls"), -1);
}

TEST_F(BuilderTest, ASkinNameThatIsEmptyOrAFolderIsRefused) {
  // An empty name and folder names, with or without a trailing slash, must be refused as "not a
  // regular file"; on failure the actual message is printed.
  for (const char* skin : {"", "XML", "XML/", "images"}) {
    SCOPED_TRACE(skin);
    DebugCapture debug;
    CDialogBuilder builder;
    EXPECT_EQ(builder.Create(skin, "", nullptr, &pm), nullptr);
    EXPECT_NE(builder.GetLastError().Find("not a regular file"), -1) << builder.GetLastError().GetData();
  }
}

}  // namespace
}  // namespace talmi::test
