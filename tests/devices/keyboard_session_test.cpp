// The keyboard session alone, without any page or window: attached to the
// simulated keyboard, it reads the keyboard, keeps the profile, writes the
// settings block and tells a view (when it has one) what to show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/devices/keyboard_fixture.h"

namespace talmi::test {
namespace {

// What a page would be told.
class RecordingView : public ISessionView {
 public:
  void ShowProfile() override { calls.push_back("ShowProfile"); }
  void ShowKeys() override { calls.push_back("ShowKeys"); }
  void ShowStatus(std::span<const uint8_t> record) override {
    calls.push_back("ShowStatus");
    status.assign(record.begin(), record.end());
  }
  std::vector<std::string> calls;
  std::vector<uint8_t> status;
};

class KeyboardSessionTest : public KeyboardPageTest {
 protected:
  CKeyboardSession& Start() {
    session_ = MakeSession();
    EXPECT_TRUE(session_->AttachPrimary(cablePath_, kKeyboardCable));
    session_->StartDevice();
    session_->StopLightThread();
    return *session_;
  }
  void TearDown() override {
    session_.reset();
    KeyboardPageTest::TearDown();
  }
  std::unique_ptr<CKeyboardSession> session_;
};

TEST_F(KeyboardSessionTest, AttachedWithoutAWindowItReadsTheKeyboardAndKeepsTheProfile) {
  CKeyboardSession& s = Start();
  EXPECT_TRUE(s.IsPrimaryChannelOpen());
  EXPECT_EQ(s.GetKeySlotMap()[0], 0);  // Esc found in the keyboard's table
  EXPECT_FALSE(s.GetProfileName().empty());
  EXPECT_TRUE(std::filesystem::exists(s.GetProfileName()));
  EXPECT_FALSE(s.NameLists().modeCodes.empty());

  // A user change goes to the profile first, then to the keyboard.
  KbSystemSettings settings = s.GetSystemSettings();
  settings.pollingRate = 2;
  kb_.cable->ClearReceived();
  EXPECT_EQ(s.StoreSystemSettings(settings, true), PageDone());
  EXPECT_EQ(kb_.keyboard->SettingsBlock(0)[KeyboardSettingsBlock::kOffPollingRate], 2);
  EXPECT_EQ(UnpackSystemSettings(s.Profile().GetSystemStages()).pollingRate, 2);
  // The light thread's pass runs on the test's clock.
  s.SetLightInfo({.selectItem = 30, .light = 4, .speed = 4});
  const uint32_t colour[6] = {10, 20, 30, 0, 0, 0};
  s.FeedExternalColour(colour);
  kb_.cable->ClearReceived();
  clock_.Advance(10);
  s.RunLightPass();
  EXPECT_FALSE(FramesOf(*kb_.cable, Command::StreamLightFrame).empty());
}

TEST_F(KeyboardSessionTest, TheViewIsToldWhatToShowAndNoViewIsFine) {
  CKeyboardSession& s = Start();
  const uint8_t record[6] = {55, 2, 0, 7, 9, 0};
  kb_.keyboard->SetStatusRecord(record);
  // Without a view nothing is shown, and nothing breaks.
  EXPECT_EQ(s.ReadStatus(), PageDone());
  s.RefreshFromProfile();
  RecordingView view;
  s.SetView(&view);
  EXPECT_EQ(s.ReadStatus(), PageDone());
  s.RefreshFromProfile();
  s.SetView(nullptr);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"ShowStatus", "ShowProfile"}));
  // Byte 3 says the link: the cable.
  EXPECT_EQ(view.status, (std::vector<uint8_t>{55, 2, 0, StatusRecord::kLinkCable, 9, 0}));
}

// A stored profile is outside data: a settings block never carries a value
// the keyboard cannot take.
TEST_F(KeyboardSessionTest, ValuesBeyondTheKeyboardsRangeAreClampedOrRefused) {
  CKeyboardSession& s = Start();
  LightInfo light = s.GetLightInfo();
  light.selectItem = 5;
  light.light = 9;
  light.speed = 9;
  s.SetLightInfo(light);
  KbSystemSettings system = s.GetSystemSettings();
  system.pollingRate = 9;
  system.wFlag = 7;
  system.winFlag = 300;
  s.SetSystemSettings(system);
  EXPECT_EQ(s.WriteDeviceSettings(0, 0, 0, 0, 0), PageDone());
  const std::vector<uint8_t> block = kb_.keyboard->SettingsBlock(0);
  ASSERT_EQ(block.size(), KeyboardSettingsBlock::kWireSize);
  EXPECT_EQ(block[LightingHead::kOffBrightness], LightingHead::kBrightnessMax);
  EXPECT_LE(block[LightingHead::kOffWireSpeed], LightingHead::kSpeedMax);
  EXPECT_EQ(block[KeyboardSettingsBlock::kOffPollingRate], KeyboardSettingsBlock::kPollingRateMax);
  EXPECT_EQ(block[KeyboardSettingsBlock::kOffWFlag], 1);
  EXPECT_EQ(block[KeyboardSettingsBlock::kOffWinFlag], 1);

  // A mode the keyboard's list does not have has no code: nothing is sent.
  light.selectItem = uint8_t(s.NameLists().modeCodes.size());
  s.SetLightInfo(light);
  kb_.cable->ClearReceived();
  EXPECT_EQ(s.WriteDeviceSettings(0, 0, 0, 0, 0), PageOutcomeOf(PageOutcome::kOutOfRange));
  EXPECT_TRUE(FramesOf(*kb_.cable, Command::WriteSettings).empty());
  EXPECT_EQ(kb_.keyboard->SettingsBlock(0), block);
}

}  // namespace
}  // namespace talmi::test
