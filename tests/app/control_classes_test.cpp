// The program's control classes and the main window's create-control
// callback.
#include "app/startup/control_classes.h"
#include "devices/orvane_usb_device.h"
#include "tests/app/app_fixture.h"
#include "toolkit/core/control_factory.h"

namespace talmi::test {
namespace {

using ControlClasses = AppTest;

TEST_F(ControlClasses, TheCallbackCreatesKnownClassesAndBasePagesForPagesNotBuiltYet) {
  EXPECT_GE(RegisterControlClasses(), 12);
  for (const char* known : {"CDeviceOptionUI", "CMpDevicePowerUI", "COrvaneUSBDevice"})
    EXPECT_TRUE(CControlFactory::GetInstance()->IsRegistered(known)) << known;
  CPaintManagerUI pm;
  // Every page kind yields a page (the base page until its class exists).
  for (const char* page : {"OrvaneKeyboardDevice", "orvanemousedevice", "OrvaneMousePadDevice",
                           "OrvaneHS6533Device"}) {
    std::unique_ptr<CControlUI> c(CreateCallbackControl(page, &pm));
    EXPECT_NE(AsDevicePage(c.get()), nullptr) << page;
  }
  std::unique_ptr<CControlUI> panel(CreateCallbackControl("selectpanel", &pm));
  EXPECT_NE(panel, nullptr);
  EXPECT_EQ(CreateCallbackControl("NoSuchClass", &pm), nullptr);
  // A subtree builds from its skin file; one whose file does not exist yet builds nothing.
  std::unique_ptr<CControlUI> macro(CreateCallbackControl("MacroSetControlUI", &pm));
  EXPECT_NE(macro, nullptr);
  EXPECT_EQ(CreateCallbackControl("ShootKeySetControlUI", &pm), nullptr);
}

}  // namespace
}  // namespace talmi::test
