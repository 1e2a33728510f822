/*
 * Builds the key assignment editor inside a fake device page in a real window, and gives tests
 * helpers that act as the user and read back what the editor shows. The editor reaches its host
 * through the page's GetInterface, so every store it makes lands in FakeKeySetHost, where tests
 * count and inspect it. SetUp registers the page control, loads the English texts, opens the
 * window and seeds four keys with Esc. A test then selects a key with LoadKey, acts through Click,
 * Choose, ChooseFunction and Type, and checks results with SaveShown, BuildShown, ComboSel, Text
 * and Visible.
 */
#pragma once
// The key assignment editor inside a stand-in page that answers as its
// host, in a real window built from the shipped skin; notifications reach
// the editor the way the main window routes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editors/key_set/key_set_control_ui.h"
#include "editors/register_editors.h"
#include "tests/support/test_paths.h"
#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/edit.h"
#include "toolkit/core/control_factory.h"
#include "ui/message_box.h"

namespace talmi::test {

// What the page side saw and answers.
struct FakeKeySetHost : IKeySetHost {
  int kind = KindCode(DeviceKind::KeyboardCable);
  int selected = 0;
  std::vector<KeyAssignment> keys;
  std::vector<std::string> macros;
  std::vector<KeyAssignment> stored;
  PageResult storeResult = PageDone();
  // Each UploadKeyAssignments call returns uploadResult as it is, and uploads counts the calls.
  KeyUploadResult uploadResult{PageNothing(), PageDone()};
  int uploads = 0;

  int KeySetDeviceKind() const override { return kind; }
  int SelectedKeyIndex() const override { return selected; }
  std::vector<KeyAssignment> KeyAssignments() const override { return keys; }
  std::vector<std::string> MacroNames() const override { return macros; }
  // A storeResult other than done is returned without touching keys or stored, so a test can make
  // saving fail. An index past the end of keys gives PageNothing and records nothing. Only a
  // successful store overwrites the key and appends it to stored.
  PageResult StoreKeyAssignment(const KeyAssignment& a) override {
    if (!storeResult.Is(PageOutcome::kDone)) return storeResult;
    if (a.index >= keys.size()) return PageNothing();
    keys[a.index] = a;
    stored.push_back(a);
    return PageDone();
  }
  KeyUploadResult UploadKeyAssignments() override {
    ++uploads;
    return uploadResult;
  }
};

// A container that plays the device page.
class CFakeKeySetPageUI : public CVerticalLayoutUI {
 public:
  void* GetInterface(const char* name) override {
    // The editor finds its host by asking for kKeySetHostInterface. Any other name falls through
    // to the layout's own lookup.
    if (name && std::string_view(name) == kKeySetHostInterface) return static_cast<IKeySetHost*>(&host);
    return CVerticalLayoutUI::GetInterface(name);
  }
  FakeKeySetHost host;
};

// Creates the screenshots folder under the test binary directory when it is missing, and returns
// the path of the named file in it.
inline std::string EditorScreenshotPath(const std::string& name) {
  const std::string folder = TestBinaryDir() + "/screenshots/editors";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

inline KeyAssignment Assignment(uint16_t index, AssignmentCode current, AssignmentCode def) {
  // The index fills both the first and the third field of KeyAssignment.
  return KeyAssignment{index, current, index, def};
}

class KeySetTest : public UiTest {
 protected:
  static constexpr AssignmentCode kEsc{0x20, 0x00, 0x29};

  void SetUp() override {
    UiTest::SetUp();
    RegisterEditors();
    // The editors and the fake page control are registered before the skin below is parsed,
    // because the skin names both tags.
    CControlFactory::GetInstance()->RegistControl("FakeKeySetPage", [] {
      return static_cast<CControlUI*>(new CFakeKeySetPageUI);
    });
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(SkinDir() + "lan_en.xml"));
    w = std::make_unique<InputWindow>(WindowSkin(
        980, 170,
        R"(<VerticalLayout bkcolor="#FF16181D" inset="10,10,10,10"><FakeKeySetPage name="page">)"
        R"(<KeySetControl name="KeySetControlItem"/></FakeKeySetPage></VerticalLayout>)"));
    // Every window notification goes to the editor's NotifyPump, the route the main window uses.
    // Nothing is forwarded while editor is null.
    w->wnd.onNotify = [this](TNotifyUI& msg) {
      if (editor) editor->NotifyPump(msg);
    };
    // No message box is shown: each request is recorded in boxes and answered with 1.
    SetMessageBoxHook([this](const MessageBoxRequest& r) {
      boxes.push_back(r);
      return 1;
    });
    ASSERT_TRUE(w->Open());
    page = static_cast<CFakeKeySetPageUI*>(w->Find("page"));
    editor = static_cast<CKeySetControlUI*>(w->Find("KeySetControlItem"));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsBuilt());
    // Four keys exist, indexes 0 to 3, each Esc with Esc as its default. LoadKey indexes must
    // therefore stay below 4.
    host().keys.resize(4);
    for (uint16_t i = 0; i < 4; ++i) host().keys[i] = Assignment(i, kEsc, kEsc);
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    // editor is cleared before the window is destroyed, so the notify handler cannot hand a late
    // notification to a freed editor.
    editor = nullptr;
    w.reset();
    UiTest::TearDown();
  }

  FakeKeySetHost& host() { return page->host; }
  void UseDevice(int kind) {
    host().kind = kind;
    // The host and the editor both receive the kind, which keeps what the host reports in step
    // with what the editor shows.
    editor->SetDeviceKind(kind);
  }
  void UseMacros(std::vector<std::string> names) {
    host().macros = names;
    editor->SetMacroList(names);
  }
  // What the page's SelectKey does.
  void LoadKey(uint16_t index, AssignmentCode current, AssignmentCode def = kEsc) {
    host().keys[index] = Assignment(index, current, def);
    host().selected = index;
    editor->Load(host().keys[index]);
    // The layout pass gives the controls their positions, which Click needs to find a control's
    // centre.
    w->wnd.GetPaintManager().DoLayout(true);
  }

  template <class T = CControlUI>
  T* Find(const char* name) {
    return w->Find<T>(name);
  }
  void Layout() { w->wnd.GetPaintManager().DoLayout(true); }
  void Click(const char* name) {
    Layout();
    CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_TRUE(c->IsVisible() && c->IsEnabled()) << name;
    w->Click(InputWindow::Center(c));
    ProcessUiEvents();
  }
  // The user picks a row of a combo (the drop-down sends the same).
  void Choose(const char* combo, int index) {
    auto* c = Find<CComboUI>(combo);
    ASSERT_NE(c, nullptr) << combo;
    ASSERT_TRUE(c->SelectItem(index, true, true)) << combo << " " << index;
    ProcessUiEvents();
  }
  // The user picks the function whose item carries this number.
  void ChooseFunction(int function) {
    auto* c = Find<CComboUI>("keyset_function_combo");
    for (int i = 0; i < c->GetCount(); ++i)
      if (c->GetItemAt(i)->GetUserData() == CDuiString(std::to_string(function))) return Choose("keyset_function_combo", i);
    FAIL() << "no function " << function;
  }
  // The user replaces an edit's text.
  void Type(const char* edit, const std::string& text) {
    auto* e = Find<CEditUI>(edit);
    ASSERT_NE(e, nullptr) << edit;
    e->SetUserText(CDuiString(text));
    ProcessUiEvents();
  }
  // Saves the shown function for the selected key: the stored code.
  AssignmentCode SaveShown() {
    const size_t before = host().stored.size();
    Click("key_butt_keysave");
    // Each save must store exactly one assignment. If nothing was ever stored, an empty code is
    // returned rather than reading from an empty vector.
    EXPECT_EQ(host().stored.size(), before + 1);
    return host().stored.empty() ? AssignmentCode{} : host().stored.back().current;
  }
  // The build operation on what the controls show (what save stores).
  AssignmentCode BuildShown() { return editor->Build().current; }
  int ComboSel(const char* combo) { return Find<CComboUI>(combo)->GetCurSel(); }
  std::string Text(const char* name) { return Find(name)->GetText().c_str(); }
  bool Visible(const char* name) {
    // A control counts as visible only when it and every ancestor are visible, since a hidden
    // layout hides its children.
    for (CControlUI* c = Find(name); c; c = c->GetParent())
      if (!c->IsVisible()) return false;
    return true;
  }

  std::unique_ptr<InputWindow> w;
  CFakeKeySetPageUI* page = nullptr;
  CKeySetControlUI* editor = nullptr;
  std::vector<MessageBoxRequest> boxes;
};

}  // namespace talmi::test
