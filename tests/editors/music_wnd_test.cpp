// The audio-light style window: names, default names, the chosen style's
// colour, confirm and close.
#include <gtest/gtest.h>

#include "tests/editors/light_fixture.h"

namespace talmi::test {
namespace {

// Four named styles with style index 1 chosen; at three bytes per style, style 1 is (0,255,0) and
// style 2 is (0,0,255).
AudioStyleRecord Styles() {
  AudioStyleRecord r;
  r.selected = 1;
  r.names = {"Red", "Green", "Blue", "White"};
  r.colours = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  return r;
}

class MusicWndTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(SkinDir() + "lan_en.xml"));
  }
  void TearDown() override {
    // A test that closed the window through ClickToClose leaves no live window, so it is destroyed
    // only while its handle still is one; pending events run before the driver and window are
    // freed.
    if (wnd && wnd->GetHWND() && IsWindow(wnd->GetHWND())) DestroyWindow(wnd->GetHWND());
    ProcessUiEvents();
    // The driver is released before the window it was attached to.
    drive.reset();
    wnd.reset();
    UiTest::TearDown();
  }
  // Opens the window on the given record and attaches the driver only after the first events have
  // run, then lays out so controls have positions to click.
  void Open(const AudioStyleRecord& r) {
    wnd = std::make_unique<MusicWnd>(r);
    ASSERT_NE(wnd->Create(nullptr, "styles", UI_WNDSTYLE_DIALOG, 0), nullptr);
    wnd->ShowWindow(true, true);
    ProcessUiEvents();
    drive = std::make_unique<Driver>(*wnd);
    ASSERT_TRUE(drive->Attach());
    drive->Layout();
  }
  // Clicks a button, waits until the handle is no longer a window, and returns the result the
  // window kept: 1 for OK, 0 for close in the tests below.
  int ClickToClose(const char* name) {
    drive->Click(name);
    WaitFor([&] { return !IsWindow(wnd->GetHWND()); });
    return wnd->Result();
  }
  std::string Text(const char* name) { return drive->Find(name)->GetText().str(); }

  std::unique_ptr<MusicWnd> wnd;
  std::unique_ptr<Driver> drive;
};

TEST_F(MusicWndTest, AnEmptiedNameGetsItsDefaultNameBackWhenItLosesFocus) {
  Open(Styles());
  // Each emptied edit is left by clicking another edit; the default name appears only when focus
  // leaves, so the text is first checked to be empty while still focused.
  const struct {
    const char* edit;
    const char* leaveTo;
    const char* name;
  } cases[] = {
      {"audio_edit_name3", "audio_edit_name1", "第三组"},
      {"audio_edit_name1", "audio_edit_name2", "第一组"},
      {"audio_edit_name2", "audio_edit_name4", "第二组"},
      {"audio_edit_name4", "audio_edit_name3", "第四组"},
  };
  for (const auto& c : cases) {
    drive->Retype(c.edit, "");
    EXPECT_EQ(Text(c.edit), "") << "still focused";
    drive->Click(c.leaveTo);
    EXPECT_EQ(Text(c.edit), c.name);
  }
}

// A default record has empty names, and these show as the default names as soon as the window
// opens.
TEST_F(MusicWndTest, EmptyStoredNamesShowTheDefaultNames) {
  AudioStyleRecord r;
  Open(r);
  EXPECT_EQ(Text("audio_edit_name1"), "第一组");
  EXPECT_EQ(Text("audio_edit_name4"), "第四组");
}

TEST_F(MusicWndTest, TheSlidersEditTheChosenStyleAndOkReturnsTheRecord) {
  Open(Styles());
  auto* red = static_cast<CSliderUI*>(drive->Find("audio_r_slider"));
  // selected 1 is the second style, (0,255,0), so red reads 0 and green 255.
  EXPECT_EQ(red->GetValue(), 0);  // style 2 is chosen: green
  EXPECT_EQ(static_cast<CSliderUI*>(drive->Find("audio_g_slider"))->GetValue(), 255);
  // Tab 3 chooses style index 2, whose blue is 255.
  drive->Click("audio_select_tab3");
  EXPECT_EQ(static_cast<CSliderUI*>(drive->Find("audio_b_slider"))->GetValue(), 255);
  const RECT r = red->GetPos();
  // Clicking just inside the right end of the red slider sets it to 255, shown in the value text.
  drive->ClickAt(POINT{r.right - 2, (r.top + r.bottom) / 2});
  EXPECT_EQ(Text("audio_r_value"), "255");
  drive->Retype("audio_edit_name3", "Ice");
  ASSERT_EQ(ClickToClose("okbtn"), 1);
  // Style index 2 is now chosen and named Ice, and its red byte, offset 2 × 3 = 6, is 255; the
  // other styles are unchanged.
  AudioStyleRecord expected = Styles();
  expected.selected = 2;
  expected.names[2] = "Ice";
  expected.colours[6] = 255;
  EXPECT_EQ(wnd->Record(), expected);
}

TEST_F(MusicWndTest, CloseGivesNoConfirmation) {
  Open(Styles());
  EXPECT_EQ(ClickToClose("closebtn"), 0);
}

// Each case creates a window at a DPI: 500 and 20 are refused with a debug line and the paint
// manager stays at 96, while 144 is taken without a line.
TEST_F(MusicWndTest, ADpiTheWindowCannotTakeIsReportedAndTheWindowStillWorks) {
  const struct {
    int dpi;
    bool reported;
  } cases[] = {{144, false}, {500, true}, {20, true}};
  for (const auto& c : cases) {
    DebugCapture lines;
    wnd = std::make_unique<MusicWnd>(Styles());
    wnd->SetDpi(c.dpi);
    ASSERT_NE(wnd->Create(nullptr, "styles", UI_WNDSTYLE_DIALOG, 0), nullptr);
    EXPECT_EQ(lines.Contains("SET_WND DPI SET ERROR"), c.reported) << c.dpi;
    EXPECT_EQ(wnd->GetPaintManager().GetDPI(), c.reported ? 96 : c.dpi);
    DestroyWindow(wnd->GetHWND());
    ProcessUiEvents();
  }
}

// Saves an image of the opened window; nothing else is asserted.
TEST_F(MusicWndTest, Screenshots) {
  Open(Styles());
  drive->Save("style_window");
}

}  // namespace
}  // namespace talmi::test
