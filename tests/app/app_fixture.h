#pragma once
// The real main window on the offscreen platform, on a simulated bus of its
// own, with the user's folders in a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "app/startup/control_classes.h"
#include "app/startup/simulated_devices.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "platform/hid_backend.h"
#include "sim/sim_bus.h"
#include "tests/platform/temp_env.h"
#include "tests/support/test_paths.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/window/toolkit_app.h"
#include "ui/device_option_ui.h"

namespace talmi::test {

// Positions in DefaultData/Language.config.
inline constexpr int kChinese = 0, kEnglish = 1, kTraditional = 2, kJapanese = 3, kKorean = 4,
                     kGerman = 5, kThai = 15;

// The program's page kinds by their kind names.
struct Kinds {
  static constexpr std::string_view kMouse = "mouse";
  static constexpr std::string_view kKeyboard = "keyboard";
  static constexpr std::string_view kMousePad = "MousePad";
  static constexpr std::string_view kHeadset = "HD";
};

// A path in the source or build tree (appended, not concatenated from a
// temporary: gcc 12 warns falsely about the latter).
inline std::string TreePath(const std::string& root, const char* rel) {
  std::string p(root);
  p.append(rel);
  return p;
}
inline std::string SourcePath(const char* rel) { return TreePath(TestSourceDir(), rel); }
inline std::string BinaryPath(const char* rel) { return TreePath(TestBinaryDir(), rel); }

// Runs the UI loop until cond holds or a generous bound passes.
inline bool WaitFor(const std::function<bool()>& cond, int boundMs = 8000) {
  for (int waited = 0; waited < boundMs; waited += 5) {
    if (cond()) return true;
    ProcessUiEvents(5);
  }
  return cond();
}

// Runs the UI loop for a while (to see that something does NOT happen).
inline void Settle(int ms = 300) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) ProcessUiEvents(5);
}

inline std::string ScreenshotDir() {
  const std::string dir = BinaryPath("/screenshots/app");
  std::filesystem::create_directories(dir);
  return dir;
}

// The main window with every message it handled recorded.
class RecordingMainWnd : public CMainWnd {
 public:
  using CMainWnd::CMainWnd;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
    messages.push_back({uMsg, wParam, lParam});
    return CMainWnd::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  }
  struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  bool Saw(UINT msg, WPARAM w, LPARAM l) const {
    for (const Seen& s : messages)
      if (s.msg == msg && s.wParam == w && s.lParam == l) return true;
    return false;
  }
  std::vector<Seen> messages;
};

class AppTest : public TempUserFolders {
 protected:
  void SetUp() override {
    TempUserFolders::SetUp();
    std::filesystem::create_directory(Root() + "/dev");
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    const std::string skin = SourcePath("/skin/");
    CPaintManagerUI::SetResourcePath(CDuiString(skin.c_str()));
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
    RegisterControlClasses();
    ASSERT_NE(RegisterActivateMessage(), 0u);
    RegisterAppMessages();
    RegisterHookAndGameMessages();
    SetHidrawEnumerationEnabled(false);
    RegisterSimBus(bus);
  }

  void TearDown() override {
    Close();
    bus.UnplugAll();
    UnregisterSimBus();
    SetHidrawEnumerationEnabled(true);
    ProcessUiEvents();
    CResourceManager::GetInstance()->Release();
    TempUserFolders::TearDown();
  }

  MainWndConfig Config() {
    MainWndConfig c;
    c.deviceIds = SimulatedDevices::ExtraIds();
    c.simChangeFd = bus.ChangeFd();
    c.devFolder = Root() + "/dev";
    c.powerEvents = false;
    c.messageBus = false;
    return c;
  }

  // Creates the window; waits for the first scan pass to show it.
  void Open(MainWndConfig config) {
    wnd = std::make_unique<RecordingMainWnd>(std::move(config));
    ASSERT_NE(wnd->CreateMain(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return wnd->FirstPassDone(); }));
  }
  void Open() { Open(Config()); }
  // Opens the window on a work area for which the re-size rule chooses dpi
  // (96 or 144), shown and re-sized.
  void OpenAtDpi(int dpi) {
    const RECT area = dpi == 144 ? RECT{0, 0, 1920, 1040} : RECT{0, 0, 1366, 728};
    MainWndConfig c = Config();
    c.workArea = [area](HWND) { return area; };
    Open(c);
    ASSERT_TRUE(WaitFor([&] { return Visible(); }));
    wnd->Resize();
    ASSERT_EQ(wnd->WindowDpi(), dpi);
  }

  void Close() {
    if (wnd && IsWindow(wnd->GetHWND())) DestroyWindow(wnd->GetHWND());
    ProcessUiEvents();
    wnd.reset();
  }

  bool Visible() const { return IsWindowVisible(wnd->GetHWND()) && !IsIconic(wnd->GetHWND()); }

  int ShownEntries() const { return wnd->CountShownEntries().second; }

  COrvaneUSBDevice* Page(std::string_view kind) const {
    const auto pages = wnd->Pages(kind);
    return pages.empty() ? nullptr : pages.front();
  }

  CDeviceOptionUI* EntryOf(std::string_view kind) const {
    COrvaneUSBDevice* p = Page(kind);
    return p ? p->GetOptionEntry() : nullptr;
  }

  bool EntryShown(std::string_view kind) const {
    CDeviceOptionUI* e = EntryOf(kind);
    return e && e->IsVisible();
  }

  bool Attached(std::string_view kind) const {
    COrvaneUSBDevice* p = Page(kind);
    return p && p->IsPrimaryChannelOpen();
  }

  CControlUI* Find(const char* name) const { return wnd->FindControl(name); }

  CTabLayoutUI* Tab(const char* name) const {
    CControlUI* c = Find(name);
    return c ? static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout")) : nullptr;
  }

  // Sends a notification as the control itself would.
  void Notify(const char* type, CControlUI* sender, WPARAM w = 0) {
    wnd->GetPaintManager().SendNotify(sender, type, w);
  }

  CSimBus bus;
  SimulatedDevices sim;
  std::unique_ptr<RecordingMainWnd> wnd;
};

}  // namespace talmi::test
