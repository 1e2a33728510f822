// Screenshots of the main window at 96 and 144 DPI, with the simulated
// keyboard and headset, with no device, and of the tray menu.
#include "tests/app/app_fixture.h"
#include "toolkit/window/menu.h"

namespace talmi::test {
namespace {

using Screenshots = AppTest;

void Save(CWindowWnd& w, const std::string& name) {
  const std::string path = ScreenshotDir() + "/" + name;
  EXPECT_TRUE(w.SaveAsPng(path)) << path;
}

TEST_F(Screenshots, MainWindowWithKeyboardAndHeadsetAndWithNoDevice) {
  for (int dpi : {96, 144}) {
    const RECT area = dpi == 144 ? RECT{0, 0, 1920, 1040} : RECT{0, 0, 1366, 728};
    for (bool devices : {true, false}) {
      SCOPED_TRACE(dpi * 10 + devices);
      if (devices) {
        ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
      }
      MainWndConfig c = Config();
      c.workArea = [area](HWND) { return area; };
      Open(c);
      ASSERT_TRUE(WaitFor([&] { return Visible() && ShownEntries() == (devices ? 2 : 0); }));
      wnd->Resize();
      ASSERT_EQ(wnd->WindowDpi(), dpi);
      if (devices) {
        EntryOf(Kinds::kKeyboard)->Select(true);
        ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
      }
      Settle(100);
      Save(*wnd, std::string("main_") + (devices ? "devices" : "nodevice") + "_" + std::to_string(dpi) + ".png");
      Close();
      bus.UnplugAll();
      CPaintManagerUI::SetAllDPI(96);
    }
  }
}

TEST_F(Screenshots, NoPermissionHint) {
  Open();
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  // What the hint says when the scan met a node it may not open.
  Find(kNoDeviceTitleName)->SetText(kNoPermissionTitle);
  Find(kNoDeviceTextName)->SetText(kNoPermissionText);
  Settle(50);
  Save(*wnd, "main_nopermission_96.png");
}

TEST_F(Screenshots, TrayMenu) {
  Open();
  talmi::PostMessage(wnd->GetHWND(), UIMSG_TRAYICON, 1, WM_RBUTTONUP);
  ASSERT_TRUE(WaitFor([&] { return wnd->TrayMenu() != nullptr; }));
  CMenuWnd* menu = wnd->TrayMenu();
  ASSERT_EQ(menu->Items().size(), 4u);
  Settle(50);
  Save(*menu, "tray_menu_96.png");
  menu->CloseMenu();
  ProcessUiEvents();
}

}  // namespace
}  // namespace talmi::test
