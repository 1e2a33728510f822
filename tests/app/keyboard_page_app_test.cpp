// The keyboard page inside the real main window, driven as a user drives it,
// against the simulated keyboard; and its screenshots at 96 and 144 DPI.
#include <QMouseEvent>

#include "devices/keyboard/orvane_keyboard_device.h"
#include "profiles/json_file.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/window/window_core.h"
#include "ui/device_key_button_ui.h"

namespace talmi::test {
namespace {

class KeyboardAppTest : public AppTest {
 protected:
  // The window with the keyboard attached, its page selected and started.
  COrvaneKeyboardDevice* OpenWithKeyboard(RECT area = {0, 0, 1366, 728}) {
    EXPECT_TRUE(sim.Plug(bus, {"keyboard"}));
    MainWndConfig c = Config();
    // The work area sets the window's DPI: the screenshot cases expect 1366x728 to give 96 and
    // 1920x1040 to give 144.
    c.workArea = [area](HWND) { return area; };
    Open(c);
    EXPECT_TRUE(WaitFor([&] { return Visible() && EntryShown(Kinds::kKeyboard); }));
    // The window is laid out again after it is shown, so control positions are valid for
    // hit-testing and screenshots.
    wnd->Resize();
    EntryOf(Kinds::kKeyboard)->Select(true);
    auto* page = static_cast<COrvaneKeyboardDevice*>(
        Page(Kinds::kKeyboard) ? Page(Kinds::kKeyboard)->GetInterface(kOrvaneKeyboardDeviceClass) : nullptr);
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    // Started: the keyboard's tables were read.
    EXPECT_TRUE(WaitFor([&] { return page->Keyboard().GetKeySlotMap()[0] == 0 && page->Session().LightThreadRunning(); }));
    return page;
  }
  CControlUI* InPage(COrvaneKeyboardDevice* page, const char* name) {
    return wnd->GetPaintManager().FindSubControlByName(page, name);
  }
  void Save(const std::string& name) {
    // A pause lets pending repaints and device updates land before the capture.
    Settle(150);
    const std::string path = ScreenshotDir() + "/" + name;
    EXPECT_TRUE(wnd->SaveAsPng(path)) << path;
  }
  void Mouse(QEvent::Type type, POINT p, Qt::MouseButton b, Qt::MouseButtons held) {
    std::shared_ptr<WindowCore> core = FindCore(wnd->GetHWND());
    ASSERT_TRUE(core && core->host);
    QWidget* host = core->host;
    const QPointF local(p.x, p.y);
    // Coordinates are local to the host widget, and the global position is mapped from them so
    // both agree.
    QMouseEvent e(type, local, host->mapToGlobal(local), b, held, Qt::NoModifier);
    QApplication::sendEvent(host, &e);
  }
  // The user picks a function tab.
  void SelectTab(COrvaneKeyboardDevice* page, const char* name) {
    auto* tab = static_cast<COptionUI*>(InPage(page, name));
    ASSERT_NE(tab, nullptr);
    tab->Selected(true);
    Settle(30);
  }
  static POINT Centre(CControlUI* c) {
    const RECT& r = c->GetPos();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(KeyboardAppTest, PollingRateOptionTwoIsStoredSavedAndWritten) {
  COrvaneKeyboardDevice* page = OpenWithKeyboard();
  ASSERT_NE(page, nullptr);
  // View 4 shows the polling-rate options; the test restores view 1 at the end.
  page->SetFunctionView(4);
  auto* option = static_cast<COptionUI*>(InPage(page, "polling_rate_option_2"));
  ASSERT_NE(option, nullptr);
  // Clearing the cable's log means only frames caused by this selection are counted.
  sim.keyboard.cable->ClearReceived();
  option->Selected(true);  // the toolkit sends "selectchanged" to the window
  // Byte 22 of settings block 0 holds the polling rate on the simulated keyboard.
  ASSERT_TRUE(WaitFor([&] { return sim.keyboard.keyboard->SettingsBlock(0)[22] == 2; }));
  EXPECT_EQ(page->Keyboard().GetSystemSettings().pollingRate, 2);
  // The whole 26-byte block went out once.
  std::vector<std::pair<int, int>> writes;
  // Only write-settings frames count. Each one is reduced to its length byte and its low offset
  // byte, so one full write shows as {26, 0}.
  for (const auto& f : sim.keyboard.cable->ReceivedFrames())
    if (f.bytes.size() > frame::kOffLength && f.bytes[frame::kOffCommand] == CommandByte(Command::WriteSettings))
      writes.push_back({f.bytes[frame::kOffLength], f.bytes[frame::kOffOffsetLow]});
  EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{26, 0}}));
  // And the profile file on disk holds it.
  const Json::Value doc = ReadJsonFile(page->Keyboard().Profile().GetProfilePath());
  // The value is also checked in the profile file that was saved.
  EXPECT_EQ(doc["Device"][0]["SystemStages"]["PollingRate"].asInt(), 2);
  page->SetFunctionView(1);
}

TEST_F(KeyboardAppTest, ResetRepeatButtonEmptiesTheTestFieldOnTheCable) {
  COrvaneKeyboardDevice* page = OpenWithKeyboard();
  ASSERT_NE(page, nullptr);
  CControlUI* field = InPage(page, "repeat_input_richedit");
  CControlUI* button = InPage(page, "reset_repeat_btn");
  ASSERT_TRUE(field && button);
  field->SetText("aaaaaaa");
  Notify(DUI_MSGTYPE_CLICK, button);
  EXPECT_EQ(field->GetText(), CDuiString(""));
  EXPECT_EQ(wnd->LastRoute(), RouteOutcome::kHandled);
}

TEST_F(KeyboardAppTest, RubberBandInCustomModeSelectsAndPaintsTheKeys) {
  COrvaneKeyboardDevice* page = OpenWithKeyboard();
  ASSERT_NE(page, nullptr);
  (void)page->Session().SetHostLighting(true);  // the keyboard may still be on its way
  // Custom mode is needed for the rubber band to select keys and paint them in the red given here.
  page->Keyboard().SetLightInfo({.selectItem = kKbModeCustom, .light = 4, .red = 255, .green = 0, .blue = 0});
  CControlUI* q = page->KeyButton(43);   // Q
  CControlUI* w = page->KeyButton(44);   // W
  ASSERT_TRUE(q && w);
  Settle(50);
  // From the panel's free margin, so the press lands on no key.
  CControlUI* panel = InPage(page, "device_key_light");
  ASSERT_NE(panel, nullptr);
  // The band starts two pixels inside the panel's left edge, at Q's row, and ends inside W. It
  // covers keys 43 and 44 and leaves the rows above and below out.
  const POINT from{panel->GetPos().left + 2, q->GetPos().top + 4};
  const POINT to{w->GetPos().right - 4, w->GetPos().bottom - 4};
  sim.keyboard.cable->ClearReceived();
  Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // The midpoint move, with the left button held, makes the drag visible to the page before the
  // final move.
  Mouse(QEvent::MouseMove, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(WaitFor([&] {
    const KbPreviewFrame custom = page->Keyboard().GetCustomColours();
    return custom[43].selected && custom[44].selected;
  }));
  const KbPreviewFrame custom = page->Keyboard().GetCustomColours();
  EXPECT_EQ(custom[43].red, 255);
  EXPECT_FALSE(custom[0].selected);  // Esc is a row above the band
  EXPECT_FALSE(custom[64].selected);  // A a row below
  // The keyboard holds the bits of the selected keys' slots.
  CustomSelectionBitmap expected;
  // Keys without a light slot are left out of the expected bitmap, matching what the device can
  // hold.
  for (size_t k = 0; k < custom.size(); ++k)
    if (custom[k].selected && page->Keyboard().GetLightSlotMap()[k] != kKbNoSlot) (void)expected.Select(page->Keyboard().GetLightSlotMap()[k]);
  const auto held = sim.keyboard.keyboard->CustomSelection();
  EXPECT_EQ(std::vector<uint8_t>(held.begin(), held.end()),
            std::vector<uint8_t>(expected.bits.begin(), expected.bits.end()));
  Save("keyboard_custom_selection_96.png");
}

struct ShotCase {
  int dpi;
  RECT area;
};

TEST_F(KeyboardAppTest, ScreenshotsOfTheKeyboardPage) {
  const ShotCase cases[] = {{96, {0, 0, 1366, 728}}, {144, {0, 0, 1920, 1040}}};
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.dpi);
    COrvaneKeyboardDevice* page = OpenWithKeyboard(c.area);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(wnd->WindowDpi(), c.dpi);
    (void)page->Session().SetHostLighting(true);  // the keyboard may still be on its way
    const std::string dpi = std::to_string(c.dpi);
    page->Keyboard().SetLightInfo({.selectItem = 5, .light = 4, .speed = 2, .red = 47, .green = 155, .blue = 255});
    Save("keyboard_static_" + dpi + ".png");
    page->Keyboard().SetLightInfo({.selectItem = 1, .light = 4, .speed = 4, .red = 47, .green = 155, .blue = 255});
    Settle(400);
    Save("keyboard_wave_" + dpi + ".png");
    page->Keyboard().SetLightInfo({.selectItem = kKbModeCustom, .light = 4, .red = 255, .green = 60, .blue = 60});
    // Each listed key gets the current custom colour, 255/60/60.
    for (int key : {43, 44, 45, 46, 64, 65, 66}) (void)page->Keyboard().SetCustomKeyColour(key);
    Save("keyboard_custom_" + dpi + ".png");
    SelectTab(page, "system_Op_tab");
    Save("keyboard_system_" + dpi + ".png");
    SelectTab(page, "key_Op_tab");
    page->SelectKey(64);
    Save("keyboard_keyset_" + dpi + ".png");
    // Closing, unplugging and resetting the DPI to 96 lets the next case open a fresh window at
    // its own DPI.
    Close();
    bus.UnplugAll();
    CPaintManagerUI::SetAllDPI(96);
  }
}

}  // namespace
}  // namespace talmi::test
