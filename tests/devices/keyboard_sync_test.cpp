// The keyboard's notification interface: what the page does for each code
// the keyboard sends when something changed on the keyboard itself.
#include <gtest/gtest.h>

#include "tests/devices/keyboard_fixture.h"

namespace talmi::test {
namespace {

class KeyboardSyncTest : public KeyboardPageTest {
 protected:
  COrvaneKeyboardDevice* StartListening() {
    COrvaneKeyboardDevice* page = StartKeyboard();
    const std::string consumer = SimPath("keyboard", "&col03");
    EXPECT_FALSE(consumer.empty());
    EXPECT_EQ(page->OpenSyncInterface(consumer, kKbSyncCable), 1);
    return page;
  }
};

TEST_F(KeyboardSyncTest, ResyncCodeAsksForATimedReread) {
  COrvaneKeyboardDevice* page = StartListening();
  // The keyboard changes its lighting by itself, then says so.
  ASSERT_TRUE(kb_.keyboard->PatchRegion(CSimPeripheral::kSettings, 2, std::vector<uint8_t>{1}));
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageResync));
  ASSERT_TRUE(WaitUntil([&] { return page->LastSyncCode() == kKbSyncResync; }));
  EXPECT_TRUE(page->TakeResyncRequest());
  EXPECT_FALSE(page->TakeResyncRequest());  // once
  page->ResyncFromDevice();  // what timer 1002 runs
  EXPECT_EQ(page->GetLightInfo().light, 1);
  EXPECT_EQ(page->Profile().GetLightInfo().light, 1);
}

TEST_F(KeyboardSyncTest, ProfileListCodeReloadsTheProfileFileToo) {
  COrvaneKeyboardDevice* page = StartListening();
  // Another tool changed the key list in the profile file.
  page->Profile().SetKeyList({{0, {0x20, 0, 0x04}, 0, {0x20, 0, 0x29}}});
  ASSERT_EQ(page->Profile().Save(), 1);
  EXPECT_EQ(page->GetKeyAssignments()[0].current, (AssignmentCode{0x20, 0, 0x29}));
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageProfileListChanged));
  ASSERT_TRUE(WaitUntil([&] { return page->LastSyncCode() == kKbSyncProfileList; }));
  ASSERT_TRUE(page->TakeResyncRequest());
  page->ResyncFromDevice();
  EXPECT_EQ(page->GetKeyAssignments()[0].current, (AssignmentCode{0x20, 0, 0x04}));
}

struct ProfileCodeCase {
  const char* name;
  bool withLight;
  uint8_t profile;
  uint8_t light;
};

TEST_F(KeyboardSyncTest, ProfileCodesSetTheActiveProfileAndTheLightByte) {
  const ProfileCodeCase cases[] = {
      {"0x10xx", false, 3, 0},
      {"0x11xx", true, 2, 5},
  };
  COrvaneKeyboardDevice* page = StartListening();
  for (const ProfileCodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.withLight ? kb_.keyboard->SwitchProfileAndLight(c.profile, c.light)
                            : kb_.keyboard->SwitchProfile(c.profile));
    ASSERT_TRUE(WaitUntil([&] { return page->GetSettingsBlock().head.activeProfile == c.profile; }));
    if (c.withLight) {
      EXPECT_TRUE(WaitUntil([&] { return page->GetSettingsBlock().onboardLight == c.light; }));
    }
  }
}

TEST_F(KeyboardSyncTest, HeartbeatsAreOnlyCounted) {
  COrvaneKeyboardDevice* page = StartListening();
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageHeartbeat));
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageHeartbeat));
  ASSERT_TRUE(WaitUntil([&] { return page->HeartbeatCount() == 2; }));
  EXPECT_FALSE(page->TakeResyncRequest());
}

TEST_F(KeyboardSyncTest, ReopeningTheSameKindReplacesItsThread) {
  COrvaneKeyboardDevice* page = StartListening();
  const std::string consumer = SimPath("keyboard", "&col03");
  ASSERT_EQ(page->OpenSyncInterface(consumer, kKbSyncCable), 1);
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageHeartbeat));
  ASSERT_TRUE(WaitUntil([&] { return page->HeartbeatCount() == 1; }));
  EXPECT_EQ(page->OpenSyncInterface("sim:nothing?vid_0000&pid_0000", kKbSyncCable), 0);
  page->CloseSyncInterfaces();
}

}  // namespace
}  // namespace talmi::test
