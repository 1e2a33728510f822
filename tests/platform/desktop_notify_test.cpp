/*
 * Sends desktop notifications through SendDesktopNotification to a private dbus-daemon and a fake
 * notification service, both started per test inside the fixture's temporary user folders. The
 * result is 1 when the service received the call, 0 when no bus can be reached, and not negative
 * when the bus takes the message but no service owns the name. The bus address comes either as an
 * argument or from DBUS_SESSION_BUS_ADDRESS.
 */
#include "platform/desktop_notify.h"

#include "tests/platform/notify_bus.h"
#include "tests/platform/temp_env.h"

namespace talmi {
namespace {

class DesktopNotify : public test::TempUserFolders {};

TEST_F(DesktopNotify, ReachesTheNotificationServiceWithItsTexts) {
  test::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(Root())) << "dbus-daemon did not start";
  test::FakeNotificationService service;
  ASSERT_TRUE(service.Start(bus.Address()));

  // The last field, 8000, must reach the service as the expire value.
  DesktopNotification n{"TALMI KT-380 Device", "battery-low", "Mouse battery low", "12% left", 8000};
  EXPECT_EQ(SendDesktopNotification(n, bus.Address()), 1);
  ASSERT_TRUE(service.WaitForCalls(1));
  EXPECT_EQ(service.calls[0].app, "TALMI KT-380 Device");
  EXPECT_EQ(service.calls[0].icon, "battery-low");
  EXPECT_EQ(service.calls[0].summary, "Mouse battery low");
  EXPECT_EQ(service.calls[0].body, "12% left");
  EXPECT_EQ(service.calls[0].expire, 8000);
}

TEST_F(DesktopNotify, SessionBusFromTheEnvironment) {
  test::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(Root()));
  test::FakeNotificationService service;
  ASSERT_TRUE(service.Start(bus.Address()));
  test::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", bus.Address());
  // With no address argument, the variable set just above is the one used.
  EXPECT_EQ(SendDesktopNotification({"app", "", "s", "b"}), 1);
  EXPECT_TRUE(service.WaitForCalls(1));
}

TEST_F(DesktopNotify, NoSessionBusIsNothingDoneNotAnError) {
  // The runtime folder of the fixture is empty: no bus socket there either.
  test::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  EXPECT_EQ(SendDesktopNotification({"app", "", "s", "b"}), 0);
  EXPECT_EQ(SendDesktopNotification({"app", "", "s", "b"}, "unix:path=" + Root() + "/nobody-listens"), 0);
}

TEST_F(DesktopNotify, BusWithoutServiceLosesTheNotificationQuietly) {
  test::PrivateSessionBus bus;
  ASSERT_TRUE(bus.Start(Root()));
  // Nobody owns the name: the message is handed over and dropped by the bus.
  EXPECT_GE(SendDesktopNotification({"app", "", "s", "b"}, bus.Address()), 0);
}

}  // namespace
}  // namespace talmi
