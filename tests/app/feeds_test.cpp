// The audio recorder's spectrum folding, the synchronised lighting steps and
// the messages gated by the suspend flag.
#include <cstring>

#include "app/main_wnd/audio_feed.h"
#include "app/main_wnd/sync_lighting.h"
#include "devices/light_tables.h"
#include "platform/window_message.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/button.h"

namespace talmi::test {
namespace {

// Copies the values' native-endian bytes, four per value, so that a block has the raw form the
// feed parses; for example, 3 values give 12 bytes.
std::vector<uint8_t> Block(const std::vector<uint32_t>& values) {
  std::vector<uint8_t> out(values.size() * 4);
  std::memcpy(out.data(), values.data(), out.size());
  return out;
}

TEST(AudioSpectrumFeed, DifferencesFoldIntoBandsAndEveryThirdBlockIsHandedOn) {
  CAudioSpectrumFeed feed;
  std::vector<uint32_t> a(kSpectrumValues, 100), b(kSpectrumValues, 100);
  for (size_t i = 0; i < kValuesPerBand; ++i) b[i] = 140;                      // band 0: +40
  for (size_t i = 0; i < kValuesPerBand; ++i) b[24 * kValuesPerBand + i] = 70;  // band 24: -30
  EXPECT_FALSE(feed.Feed(Block(a)));
  EXPECT_FALSE(feed.Feed(Block(b)));
  // Bands hold absolute differences: band 0 rose from 100 to 140, giving 40, and band 24 fell from
  // 100 to 70, giving 30.
  EXPECT_EQ(feed.Bands()[0], 40u);
  EXPECT_EQ(feed.Bands()[1], 0u);
  EXPECT_EQ(feed.Bands()[24], 30u);
  EXPECT_EQ(feed.History()[0], 100u);  // the first block against zeros
  EXPECT_TRUE(feed.Feed(Block(b)));    // third block: handed on
  EXPECT_EQ(feed.Bands()[0], 0u);      // no change since the last block
  EXPECT_EQ(feed.BandBytes().size(), 100u);
  EXPECT_FALSE(feed.Feed({}));          // the count starts again
  // A short block is padded with zeros, a long one cut.
  std::vector<uint8_t> big(kSpectrumValues * 4 + 64, 0xFF);
  // Each all-0xFF value reads as -1 against the preceding empty block, which was padded to zeros.
  feed.Feed(big);
  EXPECT_EQ(feed.Bands()[0], 1u);  // |-1 - 0|
}

TEST(SyncLighting, EachModeStepsAsSpecified) {
  SyncLightParams p;
  p.level = 4;
  p.red = 10;
  p.green = 20;
  p.blue = 30;
  SyncLightState s;
  p.mode = uint8_t(CommonMode::kStatic);
  // Level 4 does not scale static output here: the packed brightness is still 255.
  EXPECT_EQ(SyncLightStep(p, s, 0), PackSyncColour(10, 20, 30, 255));
  p.mode = uint8_t(CommonMode::kOff);
  EXPECT_EQ(SyncLightStep(p, s, 0), 0u);
  // Spectrum walks the wheel by one.
  p.mode = uint8_t(CommonMode::kSpectrum);
  s = {};
  const LightColour w1 = kColourWheel[1];
  EXPECT_EQ(SyncLightStep(p, s, 0), PackSyncColour(w1.red, w1.green, w1.blue, 255));
  // Breathing backwards from 0 goes to 127, then down; below 2 the colour advances.
  p.mode = uint8_t(CommonMode::kBreathing);
  p.direction = 0;
  p.colourful = 1;
  s = {};
  SyncLightStep(p, s, 0);
  EXPECT_EQ(s.position, 127);
  EXPECT_EQ(s.colourIndex, 0);
  s.position = 2;
  const uint32_t c = SyncLightStep(p, s, 0);  // to 1: below 2
  // Falling below 2 moves the colour index from 0 to 16.
  EXPECT_EQ(s.colourIndex, 16);
  // The top byte is the brightness, taken from the breathing curve at the new position 1.
  EXPECT_EQ(c >> 24, uint32_t(255 * kBreathingCurve[1] / 256));
  // Blink toggles after threshold x 200 ms and moves the wheel by 14.
  p.mode = uint8_t(CommonMode::kBlink);
  p.speed = 4;
  s = {};
  s.lastToggleMs = 1000;
  // With speed 4, the toggle comes exactly 1400 ms after lastToggleMs; one millisecond earlier,
  // the output is still off.
  EXPECT_EQ(SyncLightStep(p, s, 1000 + 7 * 200 - 1), 0u);
  EXPECT_NE(SyncLightStep(p, s, 1000 + 7 * 200), 0u);
  EXPECT_EQ(s.colourIndex, 14);
  // The step interval falls as the speed rises: 56 ms at speed 0 and a quarter of that, 14 ms, at
  // speed 4.
  EXPECT_EQ(SyncStepIntervalMs(0), 56u);
  EXPECT_EQ(SyncStepIntervalMs(4), 14u);
}

using GatedMessages = AppTest;

TEST_F(GatedMessages, GameMessagesAreIgnoredWhileSuspended) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
  COrvaneUSBDevice* kb = Page(Kinds::kKeyboard);
  kb->Session().SetLightSettings(5, 0, 0, 0);
  // The message is looked up by its name, and 0 would mean it is unknown.
  const UINT gameStart = LookupWindowMessage("Game_Start");
  ASSERT_NE(gameStart, 0u);
  talmi::SendMessage(wnd->GetHWND(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  talmi::SendMessage(wnd->GetHWND(), gameStart, 0, 23);
  EXPECT_EQ(kb->Session().GetLightParams().mode, 5);
  talmi::SendMessage(wnd->GetHWND(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  talmi::SendMessage(wnd->GetHWND(), gameStart, 0, 23);
  EXPECT_EQ(kb->Session().GetLightParams().mode, 23);
  // wParam beyond 2 changes nothing.
  talmi::SendMessage(wnd->GetHWND(), gameStart, 3, 40);
  EXPECT_EQ(kb->Session().GetLightParams().mode, 23);
}

TEST_F(GatedMessages, TheSyncThreadWritesTheCommonColourIntoEveryTakingPage) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  EntryOf(Kinds::kKeyboard)->Select(true);
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
  // Static (keyboard code 5), level 4, colour 10/20/30.
  Page(Kinds::kKeyboard)->Session().SetLightSettings(5u | 4u << 8, 0u | 10u << 8 | 20u << 16 | 30u << 24, 0, 0);
  CButtonUI sender;
  sender.SetName("deng_same_mode");
  TNotifyUI msg;
  msg.sType = "click";
  msg.pSender = &sender;
  wnd->Notify(msg);
  const uint32_t expected = PackSyncColour(10, 20, 30, 255);
  for (std::string_view k : {Kinds::kKeyboard, Kinds::kHeadset}) {
    COrvaneUSBDevice* p = Page(k);
    EXPECT_TRUE(WaitFor([&] {
      // Only the first and last light entries are checked on each page; together they stand for
      // the whole strip being written.
      return p->Session().GetLightEntry(0).first == expected && p->Session().GetLightEntry(p->Session().GetLightCount() - 1).first == expected;
    })) << k;
  }
}

TEST_F(GatedMessages, TheTrayTooltipNamesTheShownDevices) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  const std::string tip = wnd->TrayTooltip();
  // The tooltip begins with the window title, and each shown device follows on its own line.
  EXPECT_EQ(tip.rfind(kMainWndTitle, 0), 0u);
  EXPECT_NE(tip.find("\nkeyboard"), std::string::npos) << tip;
  EXPECT_NE(tip.find("\nHD"), std::string::npos) << tip;
  EXPECT_EQ(tip.find("mouse"), std::string::npos) << tip;
}

}  // namespace
}  // namespace talmi::test
