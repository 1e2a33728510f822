// Screenshots of the macro editor at 96 and 144 DPI: a recorded macro of
// keys, mouse buttons and cursor moves; recording in progress; the action
// menu opened by double-clicking a row.
#include "tests/editors/macro_fixture.h"

#include "toolkit/window/menu.h"

namespace talmi::test {
namespace {

using namespace macro_ui;

class MacroScreenshotTest : public MacroEditorTest {
 protected:
  // Records eight key events and two mouse buttons, each pressed and released at a point off the
  // window. It then adds two cursor moves using the typed amounts and a middle click from the
  // menu, and leaves row 2 selected.
  void RecordMixed() {
    AddMacro();
    ClickOn(kBtnStart);
    ASSERT_TRUE(editor_->IsRecording());
    const struct {
      uint16_t code;
      int value;
      uint32_t wait;
    } keys[] = {{KEY_LEFTCTRL, 1, 0}, {KEY_A, 1, 45}, {KEY_A, 0, 80}, {KEY_LEFTCTRL, 0, 30},
                {KEY_RIGHTCTRL, 1, 120}, {KEY_KPENTER, 1, 16}, {KEY_KPENTER, 0, 70}, {KEY_RIGHTCTRL, 0, 20}};
    for (const auto& k : keys) {
      Wait(k.wait);
      Key(k.code, k.value);
    }
    Wait(200);
    Button(BTN_RIGHT, true, POINT{-500, -500});
    Wait(90);
    Button(BTN_RIGHT, false, POINT{-500, -500});
    Wait(300);
    Button(BTN_SIDE, true, POINT{-500, -500});
    Wait(60);
    Button(BTN_SIDE, false, POINT{-500, -500});
    Wait(10);
    ClickOn(kBtnStop);
    TypeInto(kEditLeft, "24");
    ClickOn(kBtnMoveLeft);
    TypeInto(kEditDown, "12");
    ClickOn(kBtnMoveDown);
    ASSERT_TRUE(editor_->OnMenuCommand("middle_click"));
    ClickRow(Actions(), 2);
  }
  void SaveBoth(const std::string& stem) {
    CPaintManagerUI& pm = w_->wnd.GetPaintManager();
    // Each DPI is laid out again before its picture is saved. Afterwards the DPI goes back to 96
    // and the layout is redone, so later steps run at the default.
    for (int dpi : {96, 144}) {
      ASSERT_TRUE(pm.SetDPI(dpi));
      pm.DoLayout(true);
      ProcessUiEvents();
      EXPECT_TRUE(pm.SaveToPng(MacroScreenshotPath(stem + "_" + std::to_string(dpi) + ".png")));
    }
    ASSERT_TRUE(pm.SetDPI(96));
    pm.DoLayout(true);
  }
};

TEST_F(MacroScreenshotTest, RecordedMacro) {
  Open();
  RecordMixed();
  ASSERT_EQ(Actions()->GetCount(), 16);
  SaveBoth("macro_editor");
}

TEST_F(MacroScreenshotTest, RecordingInProgress) {
  Open();
  AddMacro();
  AddMacro();
  ClickOn(kBtnStart);
  // The screenshot is taken while Shift is still held, before Stop is clicked.
  Key(KEY_W, 1);
  Wait(400);
  Key(KEY_W, 0);
  Wait(30);
  Key(KEY_LEFTSHIFT, 1);
  SaveBoth("macro_recording");
  ClickOn(kBtnStop);
}

TEST_F(MacroScreenshotTest, ActionMenuOpensOnADoubleClickedRow) {
  Open();
  RecordMixed();
  for (int dpi : {96, 144}) {
    CPaintManagerUI::SetAllDPI(dpi);
    Layout();
    Actions()->EnsureVisible(2);
    Layout();
    const RECT& r = Actions()->GetItemAt(2)->GetPos();
    activations_ = 0;
    // The double-click must raise exactly one item activation on an action row, as counted by
    // Route. The menu itself is then opened directly.
    w_->DoubleClick(POINT{r.left + 20, (r.top + r.bottom) / 2});
    ProcessUiEvents();
    ASSERT_EQ(activations_, 1);
    CMenuWnd* menu = editor_->OpenActionMenu(w_->wnd.GetHWND());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Items().size(), 9u);  // three record items, a line, five buttons
    ProcessUiEvents();
    EXPECT_TRUE(menu->SaveAsPng(MacroScreenshotPath("macro_action_menu_" + std::to_string(dpi) + ".png")));
    // Opening it again closes the first one (which frees it: only its handle is kept).
    const HWND first = menu->GetHWND();
    CMenuWnd* again = editor_->OpenActionMenu(w_->wnd.GetHWND());
    ASSERT_NE(again, nullptr);
    ProcessUiEvents();
    // Opening again may reuse the same window handle, so the first window is checked for being
    // gone only when the handles differ.
    if (again->GetHWND() != first) {
      EXPECT_FALSE(IsWindow(first));
    }
    again->CloseMenu();
    ProcessUiEvents();
  }
  // Puts every paint manager back to 96 DPI for the tests that follow.
  CPaintManagerUI::SetAllDPI(96);
}

}  // namespace
}  // namespace talmi::test
