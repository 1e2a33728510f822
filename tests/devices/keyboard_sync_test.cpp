// The keyboard's notification interface: what the keyboard session does,
// without any page or window, for each code the keyboard sends when
// something changed on the keyboard itself.
#include <gtest/gtest.h>

#include "tests/devices/keyboard_fixture.h"

namespace talmi::test {
namespace {

// Each test gets a session attached on the cable with the device started and its light thread
// stopped, so only the listener thread runs alongside the test. It also has a listener open on the
// keyboard's "&col03" interface. StartListening hands out a raw pointer, but session_ keeps
// ownership.
class KeyboardSyncTest : public KeyboardPageTest {
 protected:
  CKeyboardSession* StartListening() {
    session_ = MakeSession();
    EXPECT_TRUE(session_->AttachPrimary(cablePath_, kKeyboardCable));
    session_->StartDevice();
    session_->StopLightThread();
    const std::string consumer = SimPath("keyboard", "&col03");
    EXPECT_FALSE(consumer.empty());
    EXPECT_TRUE(session_->OpenListener(consumer, kKeyboardCable));
    return session_.get();
  }
  // The session is destroyed first, while the base fixture's simulated keyboard it is attached to
  // is still in place.
  void TearDown() override {
    session_.reset();
    KeyboardPageTest::TearDown();
  }
  std::unique_ptr<CKeyboardSession> session_;
};

TEST_F(KeyboardSyncTest, ResyncCodeAsksForATimedReread) {
  CKeyboardSession* session = StartListening();
  // The keyboard changes its lighting by itself, then says so.
  ASSERT_TRUE(kb_.keyboard->PatchRegion(CSimPeripheral::kSettings, 2, std::vector<uint8_t>{1}));
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageResync));
  // The code is taken on the listener thread, so the test polls for it instead of checking right
  // after sending.
  ASSERT_TRUE(WaitUntil([&] { return session->LastReportCode() == kReportResync; }));
  // The resync request is consumed by taking it: the first take returns true and clears it.
  EXPECT_TRUE(session->TakeResyncRequest());
  EXPECT_FALSE(session->TakeResyncRequest());  // once
  session->ResyncFromDevice();  // what timer 1002 runs
  // Settings byte 2 was patched to 1 on the keyboard, so the reread shows light 1 both in the
  // session and in the profile it writes back to.
  EXPECT_EQ(session->GetLightInfo().light, 1);
  EXPECT_EQ(session->Profile().GetLightInfo().light, 1);
}

TEST_F(KeyboardSyncTest, ProfileListCodeReloadsTheProfileFileToo) {
  CKeyboardSession* session = StartListening();
  // Another tool changed the key list in the profile file.
  session->Profile().SetKeyList({{0, {0x20, 0, 0x04}, 0, {0x20, 0, 0x29}}});
  ASSERT_EQ(session->Profile().Save(), 1);
  // Saving the file alone does not change the session: it still holds 0x29 until the keyboard's
  // code triggers a resync. After that, it shows the 0x04 read from the file.
  EXPECT_EQ(session->GetKeyAssignments()[0].current, (AssignmentCode{0x20, 0, 0x29}));
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageProfileListChanged));
  ASSERT_TRUE(WaitUntil([&] { return session->LastReportCode() == kKbReportProfileList; }));
  ASSERT_TRUE(session->TakeResyncRequest());
  session->ResyncFromDevice();
  EXPECT_EQ(session->GetKeyAssignments()[0].current, (AssignmentCode{0x20, 0, 0x04}));
}

struct ProfileCodeCase {
  const char* name;
  bool withLight;
  uint8_t profile;
  uint8_t light;
};

// Both cases run on one session in turn, so the second case starts from profile 3. The light byte
// is checked only for the code that carries one.
TEST_F(KeyboardSyncTest, ProfileCodesSetTheActiveProfileAndTheLightByte) {
  const ProfileCodeCase cases[] = {
      {"0x10xx", false, 3, 0},
      {"0x11xx", true, 2, 5},
  };
  CKeyboardSession* session = StartListening();
  for (const ProfileCodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.withLight ? kb_.keyboard->SwitchProfileAndLight(c.profile, c.light)
                            : kb_.keyboard->SwitchProfile(c.profile));
    ASSERT_TRUE(WaitUntil([&] { return session->GetSettingsBlock().head.activeProfile == c.profile; }));
    if (c.withLight) {
      EXPECT_TRUE(WaitUntil([&] { return session->GetSettingsBlock().onboardLight == c.light; }));
    }
  }
}

// Two heartbeats give a count of 2 but raise no resync request.
TEST_F(KeyboardSyncTest, HeartbeatsAreOnlyCounted) {
  CKeyboardSession* session = StartListening();
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageHeartbeat));
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageHeartbeat));
  ASSERT_TRUE(WaitUntil([&] { return session->HeartbeatCount() == 2; }));
  EXPECT_FALSE(session->TakeResyncRequest());
}

TEST_F(KeyboardSyncTest, ReopeningTheSameKindReplacesItsThread) {
  CKeyboardSession* session = StartListening();
  const std::string consumer = SimPath("keyboard", "&col03");
  // Opening a second listener of the same kind on an already listening session still succeeds. The
  // count reaching exactly 1 for one heartbeat shows that only one listener took it.
  ASSERT_TRUE(session->OpenListener(consumer, kKeyboardCable));
  ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageHeartbeat));
  ASSERT_TRUE(WaitUntil([&] { return session->HeartbeatCount() == 1; }));
  // A path that finds no device makes OpenListener return false.
  EXPECT_FALSE(session->OpenListener("sim:nothing?vid_0000&pid_0000", kKeyboardCable));
  session->CloseListeners();
}

}  // namespace
}  // namespace talmi::test
