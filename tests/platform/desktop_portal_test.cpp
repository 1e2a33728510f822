/*
 * Checks DesktopPortalAvailable against a private dbus-daemon: the portal counts as present only
 * while some connection owns kDesktopPortalService, and as absent when there is no session bus or
 * nobody listens at the given address.
 */
#include "platform/desktop_portal.h"

#include "tests/platform/private_dbus.h"
#include "tests/platform/temp_env.h"

namespace talmi {
namespace {

class DesktopPortal : public test::TempUserFolders {};

// The file dialogs go through the portal only where it is there to answer.
TEST_F(DesktopPortal, FoundOnlyWhileItsNameHasAnOwner) {
  test::PrivateDbus bus;
  ASSERT_TRUE(bus.Start(Root())) << "dbus-daemon did not start";
  EXPECT_FALSE(DesktopPortalAvailable(bus.Address()));
  sd_bus* portal = test::ConnectToBus(bus.Address());
  ASSERT_NE(portal, nullptr);
  ASSERT_GE(sd_bus_request_name(portal, kDesktopPortalService, 0), 0);
  EXPECT_TRUE(DesktopPortalAvailable(bus.Address()));
  // Closing the owning connection releases the name, so the portal is gone again.
  sd_bus_flush_close_unref(portal);
  EXPECT_FALSE(DesktopPortalAvailable(bus.Address()));
}

TEST_F(DesktopPortal, NoSessionBusMeansNoPortal) {
  test::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  EXPECT_FALSE(DesktopPortalAvailable());
  EXPECT_FALSE(DesktopPortalAvailable("unix:path=" + Root() + "/nobody-listens"));
}

}  // namespace
}  // namespace talmi
