/*
 * Drives the stock controls of the XML_ALL skin through their setters and through synthetic mouse
 * events, then checks both the resulting state and the notifications sent. The fixture builds and
 * attaches the skin, then registers a Recorder as notifier. Each test reads rec.got, a list of
 * type:sender:wParam strings, to see which notifications fired and in what order. Controls are
 * fetched by name and cast to the kind the test expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/color_palette.h"
#include "toolkit/controls/combo.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/controls/list.h"
#include "toolkit/controls/progress.h"

namespace talmi::test {
namespace {

class Recorder : public INotifyUI {
 public:
  void Notify(TNotifyUI& msg) override {
    // An entry looks like "click:closebtn:0". Every notification is assumed to carry a sender,
    // since pSender is dereferenced without a check.
    got.push_back(msg.sType.str() + ":" + msg.pSender->GetName().str() + ":" + std::to_string(msg.wParam));
  }
  std::vector<std::string> got;
};

class ControlsTest : public ToolkitTest {
 protected:
  // The notifier is added only after the tree has been attached, so rec.got holds only what the
  // test itself causes.
  void SetUp() override {
    ToolkitTest::SetUp();
    CDialogBuilder b;
    CControlUI* root = b.Create("XML_ALL", "", nullptr, &pm);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(pm.AttachDialog(root));
    pm.AddNotifier(&rec);
  }
  template <typename T>
  T* Get(const char* name) {
    // The cast is unchecked: the name must belong to a control of kind T, and an unknown name
    // gives null.
    return static_cast<T*>(pm.FindControl(name));
  }
  CPaintManagerUI pm;
  Recorder rec;
};

TEST_F(ControlsTest, EditFiltersTypedTextAndClampsOnFocusLoss) {
  auto* edit = Get<CEditUI>("DPI_edit_1");
  EXPECT_TRUE(edit->IsNumberOnly());
  EXPECT_EQ(edit->GetMaxChar(), 5);
  struct Case {
    const char* typed;
    const char* kept;
  };
  // Non-digits are dropped, input is cut to the 5-character limit, a minus sign is dropped, and
  // empty text stays empty.
  const Case cases[] = {{"1200", "1200"}, {"12a3", "123"}, {"1234567", "12345"}, {"-50", "50"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->SetUserText(c.typed);
    EXPECT_EQ(edit->GetText(), CDuiString(c.kept));
  }
  // Range on focus loss: 50 -> 100, 99999 -> 16000 (cut to 5 characters first).
  for (auto [typed, after] : {std::pair{"50", "100"}, std::pair{"99999", "16000"}, std::pair{"4000", "4000"}}) {
    edit->SetUserText(typed);
    static_cast<CTabLayoutUI*>(pm.FindControl("main_tab"))->SelectItem(1);
    edit->SetFocus();
    // Taking the focus away from the edit is what triggers the clamp into range.
    pm.SetFocus(nullptr);
    EXPECT_EQ(edit->GetText(), CDuiString(after)) << typed;
  }
  EXPECT_FALSE(rec.got.empty());
  // The first notification recorded is textchanged from the edit, with wParam 0.
  EXPECT_EQ(rec.got.front(), "textchanged:DPI_edit_1:0");
  // Limits hold for code as well, counted in characters.
  CEditUI plain;
  // A plain edit outside the skin shows that the length limit holds for SetText too, counting the
  // five Cyrillic letters as characters.
  plain.SetMaxChar(3);
  plain.SetText("Ключи");
  EXPECT_EQ(plain.GetText(), CDuiString("Клю"));
  plain.SetReadOnly(true);
  // A read-only edit ignores SetUserText and keeps its text.
  plain.SetUserText("x");
  EXPECT_EQ(plain.GetText(), CDuiString("Клю"));
}

TEST_F(ControlsTest, ComboSelectsWithOrWithoutNotificationAndSkipsHiddenItems) {
  auto* combo = Get<CComboUI>("device_profile_combo");
  // XML_ALL gives three items, one of them hidden, and no initial selection.
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetVisibleCount(), 2);
  EXPECT_EQ(combo->GetCurSel(), -1);
  // Passing false, false selects silently: the text changes but rec.got stays empty. The default
  // arguments do notify.
  EXPECT_TRUE(combo->SelectItem(2, false, false));
  EXPECT_TRUE(rec.got.empty());
  EXPECT_EQ(combo->GetText(), CDuiString("Third"));
  EXPECT_TRUE(combo->SelectItem(0));
  EXPECT_EQ(rec.got, (std::vector<std::string>{"itemselect:device_profile_combo:0"}));
  // A hidden index and an out-of-range index are both refused, and the selection stays at 0.
  EXPECT_FALSE(combo->SelectItem(1));  // hidden
  EXPECT_FALSE(combo->SelectItem(9));
  EXPECT_EQ(combo->GetCurSel(), 0);
  // Hiding the selected row clears the selection.
  combo->SetItemVisible(0, false);
  EXPECT_EQ(combo->GetCurSel(), -1);
  // Making item 1 visible again is what makes it selectable.
  combo->SetItemVisible(1, true);
  EXPECT_TRUE(combo->SelectItem(1, false, false));
  EXPECT_EQ(combo->GetText(), CDuiString("Second"));
  auto* row = static_cast<IListItemUI*>(combo->GetItemAt(1)->GetInterface(DUI_CTR_LISTITEM));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->IsSelected());
  EXPECT_EQ(row->GetIndex(), 1);
  // Removing a row before the selection keeps the same row selected.
  ASSERT_TRUE(combo->RemoveAt(0));
  // The selected row moves from index 1 to 0, and the current selection follows it.
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(combo->GetText(), CDuiString("Second"));
}

TEST_F(ControlsTest, ListRowsSkipTheHeaderAndReportClicks) {
  auto* list = Get<CListUI>("macro_name_list");
  EXPECT_NE(list->GetHeader(), nullptr);
  // The header is not counted among the items, so the two rows are at indices 0 and 1.
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItemAt(0)->GetName(), CDuiString("macro_row_0"));
  EXPECT_TRUE(list->SelectItem(1));
  EXPECT_EQ(rec.got.back(), "itemselect:macro_name_list:1");
  // A press on a row selects it and reports the click.
  pm.DoLayout(true);
  CControlUI* row0 = list->GetItemAt(0);
  TEventUI e;
  e.Type = UIEVENT_BUTTONDOWN;
  e.ptMouse = POINT{row0->GetPos().left + 1, row0->GetPos().top + 1};
  row0->Event(e);
  EXPECT_EQ(list->GetCurSel(), 0);
  // The click is reported by the row itself, under its own name.
  EXPECT_EQ(rec.got.back(), "itemclick:macro_row_0:0");
  ASSERT_TRUE(list->RemoveAt(0));
  // Removing the selected row clears the selection, and the remaining row is reindexed to 0.
  EXPECT_EQ(list->GetCurSel(), -1);
  EXPECT_EQ(static_cast<IListItemUI*>(list->GetItemAt(0)->GetInterface(DUI_CTR_LISTITEM))->GetIndex(), 0);
}

TEST_F(ControlsTest, OptionGroupsKeepOneSelectedAndBindTabs) {
  auto* a = Get<COptionUI>("tab_a");
  auto* b = Get<COptionUI>("tab_b");
  auto* check = Get<COptionUI>("check_c");
  EXPECT_TRUE(a->IsSelected());
  b->Selected(true);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(a->IsSelected());
  // Only the option that changed reports it.
  EXPECT_EQ(rec.got, (std::vector<std::string>{"selectchanged:tab_b:0"}));
  // Selecting an option that is already selected sends no second notification.
  b->Selected(true);
  EXPECT_EQ(rec.got.size(), 1u);
  // check_c is outside any group, so each Activate toggles it, and two bring it back to
  // unselected.
  check->Activate();
  check->Activate();
  EXPECT_FALSE(check->IsSelected());
  EXPECT_EQ(rec.got.back(), "selectchanged:check_c:0");
  // A bound option picks the tab page.
  b->BindTabLayoutName("main_tab");
  b->BindTabIndex(0);
  // Selecting a first makes b's selection a real change, which then picks page 0 of main_tab.
  a->Selected(true, false);
  b->Selected(true, false);
  EXPECT_EQ(Get<CTabLayoutUI>("main_tab")->GetCurSel(), 0);
}

TEST_F(ControlsTest, SliderAndProgressStayInRange) {
  auto* slider = Get<CSliderUI>("DPI_slider_1");
  auto* progress = Get<CProgressUI>("device_Power_progress");
  struct Case {
    int set;
    int got;
  };
  // The slider clamps into 100..16000.
  for (Case c : {Case{50, 100}, Case{800, 800}, Case{99999, 16000}}) {
    slider->SetValue(c.set);
    EXPECT_EQ(slider->GetValue(), c.got) << c.set;
  }
  progress->SetValue(100 - 75);
  EXPECT_EQ(progress->GetValue(), 25);
  // A negative value clamps to 0.
  progress->SetValue(-3);
  EXPECT_EQ(progress->GetValue(), 0);
  // Picking along the track, snapped to the step.
  static_cast<CTabLayoutUI*>(pm.FindControl("main_tab"))->SelectItem(1);
  pm.DoLayout(true);
  RECT r = slider->GetPos();
  const int y = (r.top + r.bottom) / 2;
  // Points beyond either end of the track clamp to the range limits, and a point in between snaps
  // to a multiple of 100.
  EXPECT_EQ(slider->ValueAt(POINT{r.left - 50, y}), 100);
  EXPECT_EQ(slider->ValueAt(POINT{r.right + 50, y}), 16000);
  EXPECT_EQ(slider->ValueAt(POINT{(r.left + r.right) / 2, y}) % 100, 0);
  // A drag reports the moves (when asked) and the final value.
  slider->SetCanSendMove(true);
  TEventUI e;
  e.ptMouse = POINT{r.left + 1, y};
  e.Type = UIEVENT_BUTTONDOWN;
  slider->Event(e);
  e.ptMouse = POINT{r.right - 1, y};
  e.Type = UIEVENT_MOUSEMOVE;
  slider->Event(e);
  e.Type = UIEVENT_BUTTONUP;
  slider->Event(e);
  ASSERT_GE(rec.got.size(), 2u);
  EXPECT_EQ(rec.got[rec.got.size() - 2], "movevaluechanged:DPI_slider_1:0");
  EXPECT_EQ(rec.got.back(), "valuechanged:DPI_slider_1:0");
}

TEST_F(ControlsTest, ColorPaletteKeepsTheColourSetAndPicksNewOnes) {
  auto* pal = Get<CColorPaletteUI>("deng_Color_Pallet");
  // Opaque colours round-trip unchanged.
  for (DWORD c : {0xFF2F9BFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF30A46Cu}) {
    pal->SetSelectColor(c);
    EXPECT_EQ(pal->GetSelectColor(), c);
  }
  pal->SetSelectColor(0x00FF0000);  // alpha is always opaque
  EXPECT_EQ(pal->GetSelectColor(), 0xFFFF0000u);
  // Pure red has hue 0 and full saturation.
  EXPECT_EQ(pal->GetHue(), 0);
  EXPECT_EQ(pal->GetSaturation(), 100);
  // HSB round trips within one step per channel.
  for (DWORD c : {0xFF123456u, 0xFFE5484Du, 0xFFF5A524u}) {
    // The conversions are static and leave the palette's state alone; the tolerance is 4 of 255
    // per channel.
    int h, s, b;
    CColorPaletteUI::ArgbToHsb(c, h, s, b);
    DWORD back = CColorPaletteUI::HsbToArgb(h, s, b);
    EXPECT_NEAR(ColorRed(back), ColorRed(c), 4);
    EXPECT_NEAR(ColorGreen(back), ColorGreen(c), 4);
    EXPECT_NEAR(ColorBlue(back), ColorBlue(c), 4);
  }
  // Layout is needed before the palette square has a non-empty rectangle.
  pm.DoLayout(true);
  RECT sq = pal->GetPaletteRect();
  ASSERT_FALSE(IsRectEmpty(sq));
  // Top-right of the square: full saturation and brightness of the hue.
  EXPECT_TRUE(pal->PickAt(POINT{sq.right - 1, sq.top}));
  EXPECT_EQ(pal->GetSelectColor(), 0xFFFF0000u);
  EXPECT_TRUE(pal->PickAt(POINT{sq.left, sq.bottom - 1}));  // bottom: black
  EXPECT_EQ(pal->GetSelectColor(), 0xFF000000u);
  EXPECT_EQ(rec.got.back(), "colorchanged:deng_Color_Pallet:0");
  // A point outside the square is refused.
  EXPECT_FALSE(pal->PickAt(POINT{-10, -10}));
}

TEST_F(ControlsTest, ButtonsClickOnReleaseInsideOnly) {
  pm.DoLayout(true);
  auto* btn = Get<CButtonUI>("closebtn");
  RECT r = btn->GetPos();
  TEventUI e;
  e.ptMouse = POINT{r.left + 2, r.top + 2};
  e.Type = UIEVENT_BUTTONDOWN;
  btn->Event(e);
  e.Type = UIEVENT_BUTTONUP;
  btn->Event(e);
  EXPECT_EQ(rec.got, (std::vector<std::string>{"click:closebtn:0"}));
  e.Type = UIEVENT_BUTTONDOWN;
  btn->Event(e);
  // Pressing inside and releasing outside must not add a click.
  e.ptMouse = POINT{r.right + 20, r.bottom + 20};
  e.Type = UIEVENT_BUTTONUP;
  btn->Event(e);
  EXPECT_EQ(rec.got.size(), 1u);
  btn->SetEnabled(false);
  // A disabled button refuses Activate and sends nothing.
  EXPECT_FALSE(btn->Activate());
  EXPECT_EQ(rec.got.size(), 1u);
}

TEST_F(ControlsTest, RichEditClearsAndKeepsLongText) {
  auto* re = Get<CRichEditUI>("repeat_input_richedit");
  EXPECT_EQ(re->GetText(), CDuiString("typed"));
  re->SetText("");
  EXPECT_TRUE(re->GetText().IsEmpty());
  std::string longText(2000, 'k');
  re->SetText(longText.c_str());
  EXPECT_EQ(re->GetText().GetLength(), 2000);
  // The rich edit sets UIFLAG_WANTRETURN, so the Return key is meant for it rather than for the
  // dialog.
  EXPECT_TRUE(re->GetControlFlags() & UIFLAG_WANTRETURN);
}

}  // namespace
}  // namespace talmi::test
