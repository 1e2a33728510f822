// The keyboard page with its own threads running, as in the program: the
// light thread animating and streaming to the simulated keyboard while the
// UI thread changes the effect and feeds colours, and the sync listener
// taking the keyboard's notices meanwhile. ThreadSanitizer runs these.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/devices/keyboard_fixture.h"

namespace talmi::test {
namespace {

class KeyboardThreadsTest : public KeyboardPageTest {
 protected:
  // Attached on the cable and started as the main window starts it: the
  // light thread runs.
  COrvaneKeyboardDevice* StartRunning() {
    COrvaneKeyboardDevice* page = MakeKeyboard();
    EXPECT_TRUE(page->Session().AttachPrimary(cablePath_, kKeyboardCable));
    page->StartDevice();
    EXPECT_TRUE(page->Session().LightThreadRunning());
    return page;
  }
  // Drives the page's clock until cond holds (asked once per step, so it may
  // take what it finds), within a generous bound.
  bool RunClockUntil(const std::function<bool()>& cond) {
    for (int i = 0; i < 4000; ++i) {
      if (cond()) return true;
      clock_.Advance(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_F(KeyboardThreadsTest, TheLightThreadStreamsWhileTheUiChangesTheEffectAndFeedsColours) {
  COrvaneKeyboardDevice* page = StartRunning();
  page->Keyboard().SetLightInfo({.selectItem = kKbModeExternal, .light = 4, .speed = 4});
  uint32_t colour[6] = {255, 0, 0, 0, 0, 255};
  for (int round = 0; round < 40; ++round) {
    colour[0] = uint32_t(round * 6);
    page->Keyboard().FeedExternalColour(colour);
    // Now and then an animated mode, then back to the streamed one.
    if (round % 8 == 3) page->Keyboard().SetLightInfo({.selectItem = 1, .light = 4, .speed = 4});
    if (round % 8 == 5) page->Keyboard().SetLightInfo({.selectItem = kKbModeExternal, .light = 4, .speed = 4});
    clock_.Advance(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  page->Keyboard().SetLightInfo({.selectItem = kKbModeExternal, .light = 4, .speed = 4});
  const uint32_t white[6] = {255, 255, 255, 0, 0, 0};
  page->Keyboard().FeedExternalColour(white);
  const size_t before = kb_.keyboard->LightFrameCount();
  ASSERT_TRUE(RunClockUntil([&] { return kb_.keyboard->LightFrameCount() > before + 2; }));
  page->Session().StopLightThread();
  EXPECT_FALSE(page->Session().LightThreadRunning());
  // The keyboard holds the page's last frame: Esc (slot 0) in scaled white.
  const KbPreviewEntry esc = page->Keyboard().GetPreviewFrame()[0];
  EXPECT_EQ(kb_.keyboard->LightFrame()[0], uint8_t(unsigned(esc.red) * esc.brightness / 256));
}

TEST_F(KeyboardThreadsTest, NoticesArriveWhileTheLightThreadStreams) {
  COrvaneKeyboardDevice* page = StartRunning();
  const std::string consumer = SimPath("keyboard", "&col03");
  ASSERT_FALSE(consumer.empty());
  ASSERT_TRUE(page->Session().OpenListener(consumer, kKeyboardCable));
  page->Keyboard().SetLightInfo({.selectItem = kKbModeExternal, .light = 4, .speed = 4});
  const uint32_t colour[6] = {0, 255, 0, 0, 0, 0};
  page->Keyboard().FeedExternalColour(colour);
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(kb_.keyboard->SendConsumerUsage(kSimUsageResync));
    ASSERT_TRUE(RunClockUntil([&] { return page->Session().TakeResyncRequest(); })) << round;
  }
  const size_t before = kb_.keyboard->LightFrameCount();
  EXPECT_TRUE(RunClockUntil([&] { return kb_.keyboard->LightFrameCount() > before; }));
  EXPECT_EQ(page->Session().LastReportCode(), kReportResync);
}

TEST_F(KeyboardThreadsTest, DetachingStopsTheRunningThreadsAndSendsNothingMore) {
  COrvaneKeyboardDevice* page = StartRunning();
  const std::string consumer = SimPath("keyboard", "&col03");
  ASSERT_TRUE(page->Session().OpenListener(consumer, kKeyboardCable));
  page->Keyboard().SetLightInfo({.selectItem = kKbModeExternal, .light = 4, .speed = 4});
  const size_t before = kb_.keyboard->LightFrameCount();
  ASSERT_TRUE(RunClockUntil([&] { return kb_.keyboard->LightFrameCount() > before; }));
  // The device goes away under the running threads.
  ASSERT_TRUE(bus_.Unplug("keyboard"));
  page->Session().DetachPrimary();
  page->Session().StopLightThread();
  const size_t after = kb_.keyboard->LightFrameCount();
  for (int i = 0; i < 20; ++i) clock_.Advance(5);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(kb_.keyboard->LightFrameCount(), after);
}

}  // namespace
}  // namespace talmi::test
