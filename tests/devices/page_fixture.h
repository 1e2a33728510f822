#pragma once
// Device pages built from the test page template, as the main window builds
// them: the page class by name, the selection panel and key buttons of the
// ui layer, then the set-up calls in their order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/orvane_usb_device.h"
#include "devices/device_kinds.h"
#include "tests/support/test_paths.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "transport/supported_devices.h"
#include "ui/device_key_button_ui.h"
#include "ui/select_panel_ui.h"

namespace talmi::test {

inline const std::string& DevicesDataDir() {
  static const std::string dir = std::string(TestSourceDir()).append("/tests/devices/data/");
  return dir;
}
inline constexpr const char* kTestPageXml = "XML\\DeviceXml\\testdevice.xml";

// The classes the main window's create-control callback answers.
class PageSkinCallback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(const CDuiString& className) override {
    if (className.CompareNoCase(kSelectPanelClass) == 0) return new CSelectPanelUI;
    if (className.CompareNoCase(kDeviceKeyButtonClass) == 0) return new CDeviceKeyButtonUI;
    return CreateDevicePage(className);
  }
};

// What a test changes of the keyboard kind's set-up.
struct TestSetup {
  int keyCount = 11;
  int lightCount = 15;
  int modeFlag = 0;
  std::string sharedName = "keyboard";
  int identityRow = 0;  // row of kSupportedInterfaces
  std::string dataFolder;
  IPageClock* clock = nullptr;
};

// The keyboard kind's set-up for the test template, as the main window makes it.
inline SessionSetup TestSessionSetup(const TestSetup& s = {}) {
  SessionSetup setup = SetupForKind(
      KeyboardKind(), DeviceIdentity(kSupportedInterfaces[static_cast<size_t>(s.identityRow)]), s.sharedName);
  setup.page.keyCount = s.keyCount;
  setup.page.lightCount = s.lightCount;
  setup.page.modeFlag = s.modeFlag;
  setup.page.pageXml = kTestPageXml;
  setup.dataFolder = s.dataFolder;
  setup.clock = s.clock;
  return setup;
}

inline void ConfigurePage(COrvaneUSBDevice* page, const TestSetup& s, CPaintManagerUI* manager = nullptr,
                          HWND main = nullptr, CMpDevicePowerUI* power = nullptr) {
  PageSetup setup;
  setup.session = TestSessionSetup(s);
  setup.manager = manager;
  setup.mainWindow = main;
  setup.power = power;
  page->Configure(setup);
}

// Every test reads the test skin folder.
class DevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDevicePages();
    CResourceManager::GetInstance()->Release();
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(DevicesDataDir());
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
  }
  void TearDown() override { CResourceManager::GetInstance()->Release(); }

  // A page outside any window, owned by the test.
  std::unique_ptr<COrvaneUSBDevice> BuildPage(const TestSetup& s = {}) {
    PageSkinCallback callback;
    CDialogBuilder builder;
    COrvaneUSBDevice* page = AsDevicePage(builder.Create(kTestPageXml, "", &callback));
    if (page) ConfigurePage(page, s);
    return std::unique_ptr<COrvaneUSBDevice>(page);
  }
};

}  // namespace talmi::test
