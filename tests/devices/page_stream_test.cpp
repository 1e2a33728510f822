// PushLightFrame and host lighting against the simulated keyboard, asserted
// on what the device received and holds.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/debug_output.h"
#include "tests/devices/sim_page_fixture.h"
#include "ui/device_key_button_ui.h"

namespace talmi::test {
namespace {

class PageStreamTest : public SimPageTest {
 protected:
  // Light i: red 16 i, green 200, blue 255 - i, brightness 128 + i.
  void FillLights(COrvaneUSBDevice* page) {
    for (int i = 0; i < page->Session().GetLightCount(); ++i) {
      // For i = 1: red 16, green 200, blue 254, brightness 129.
      const uint32_t colour = uint32_t(16 * i) | 200u << 8 | uint32_t(255 - i) << 16 | uint32_t(128 + i) << 24;
      page->Session().SetLightEntry(i, colour, 0);
    }
  }
  // Each channel is scaled by brightness/256 with truncation; for i = 1 that gives red 16*129/256
  // = 8, green 200*129/256 = 100 and blue 254*129/256 = 127.
  static std::vector<uint8_t> ExpectedFrame(int lights) {
    std::vector<uint8_t> out;
    for (int i = 0; i < lights; ++i) {
      const unsigned b = 128u + unsigned(i);
      out.push_back(static_cast<uint8_t>(16u * unsigned(i) * b / 256));
      out.push_back(static_cast<uint8_t>(200u * b / 256));
      out.push_back(static_cast<uint8_t>((255u - unsigned(i)) * b / 256));
    }
    return out;
  }
};

TEST_F(PageStreamTest, FifteenLightsStream45BytesInOneCableFrame) {
  COrvaneUSBDevice* page = MakePage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  EXPECT_FALSE(page->IsOnReceiver());
  FillLights(page);
  kb_.cable->ClearReceived();
  page->PushLightFrame();
  // A single frame of length 45 at offset 0 (15 lights times 3 bytes).
  EXPECT_EQ(FramesOf(*kb_.cable, Command::StreamLightFrame), (std::vector<SeenFrame>{{45, 0}}));
  const std::vector<uint8_t> held = kb_.keyboard->LightFrame();
  ASSERT_GE(held.size(), 45u);
  // Only the first 45 bytes are compared, because the device may hold a longer frame.
  EXPECT_EQ(std::vector<uint8_t>(held.begin(), held.begin() + 45), ExpectedFrame(15));
  EXPECT_TRUE(clock_.Pauses().empty());
}

TEST_F(PageStreamTest, AFullKeyboardFrameIsTenCableFrames) {
  TestSetup s;
  s.lightCount = 170;
  s.keyCount = 170;
  COrvaneUSBDevice* page = MakePage(s);
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  kb_.cable->ClearReceived();
  page->PushLightFrame();
  std::vector<SeenFrame> expected;
  // 170 lights need 510 bytes: nine 56-byte frames cover offsets 0 to 503, and one 6-byte frame at
  // 504 makes ten.
  for (int off = 0; off < 504; off += 56) expected.push_back({56, off});
  expected.push_back({6, 504});
  EXPECT_EQ(FramesOf(*kb_.cable, Command::StreamLightFrame), expected);
}

TEST_F(PageStreamTest, OnTheReceiverTheLightControlsChangeAndNothingIsSent) {
  COrvaneUSBDevice* page = MakePage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(receiverPath_, KindCode(DeviceKind::KeyboardReceiver)));
  EXPECT_TRUE(page->IsOnReceiver());
  // Hiding light 3 shows that hidden controls are skipped.
  page->GetLightControl(3)->SetVisible(false);
  FillLights(page);
  kb_.receiver->ClearReceived();
  kb_.cable->ClearReceived();
  page->PushLightFrame();
  EXPECT_EQ(kb_.receiver->ReceivedCount(), 0u);
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
  for (int i = 0; i < 15; ++i) {
    auto* key = static_cast<CDeviceKeyButtonUI*>(page->GetLightControl(i)->GetInterface(kDeviceKeyButtonClass));
    ASSERT_TRUE(key);
    if (i == 3) {
      // A hidden light is not touched.
      EXPECT_EQ(key->GetLightAlpha(), 0);
      continue;
    }
    // Controls hold colour as 0xRRGGBB, red in the high byte, the opposite of the light entries;
    // for i = 2 that is 0x20C8FD with alpha 130, the unscaled brightness.
    EXPECT_EQ(key->GetLightColor(), DWORD(16 * i) << 16 | 200u << 8 | DWORD(255 - i)) << i;
    EXPECT_EQ(key->GetLightAlpha(), 128 + i) << i;
  }
  EXPECT_TRUE(clock_.Pauses().empty());
}

TEST_F(PageStreamTest, AFailedStreamCostsTheTwoHundredMillisecondPause) {
  COrvaneUSBDevice* page = MakePage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  FillLights(page);
  // A successful push costs no pause.
  page->PushLightFrame();
  EXPECT_TRUE(clock_.Pauses().empty());
  kb_.cable->Unplug();
  const uint64_t before = clock_.NowMs();
  page->PushLightFrame();
  EXPECT_EQ(clock_.Pauses(), (std::vector<uint32_t>{200}));
  // The pause moves the fixture clock by exactly 200 ms.
  EXPECT_EQ(clock_.NowMs() - before, 200u);
}

TEST_F(PageStreamTest, ADetachedPageSendsNothingAndDoesNotPause) {
  COrvaneUSBDevice* page = MakePage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  page->Session().DetachPrimary();
  EXPECT_FALSE(page->IsPrimaryChannelOpen());
  FillLights(page);
  kb_.cable->ClearReceived();
  page->PushLightFrame();
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
  EXPECT_TRUE(clock_.Pauses().empty());
  // The light controls keep their last state too.
  auto* key = static_cast<CDeviceKeyButtonUI*>(page->GetLightControl(0)->GetInterface(kDeviceKeyButtonClass));
  // Zero because nothing has lit this control.
  EXPECT_EQ(key->GetLightAlpha(), 0);
  // Re-attaching works as before.
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  page->PushLightFrame();
  EXPECT_EQ(FramesOf(*kb_.cable, Command::StreamLightFrame).size(), 1u);
}

TEST_F(PageStreamTest, SwitchingToTheReceiverAndBackKeepsThePage) {
  COrvaneUSBDevice* page = MakePage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  ASSERT_TRUE(page->Session().SwitchPrimaryLink(receiverPath_, true));
  EXPECT_TRUE(page->IsOnReceiver());
  EXPECT_TRUE(page->IsPrimaryChannelOpen());
  ASSERT_TRUE(page->Session().SwitchPrimaryLink(cablePath_, false));
  EXPECT_FALSE(page->IsOnReceiver());
  kb_.cable->ClearReceived();
  page->PushLightFrame();
  EXPECT_EQ(FramesOf(*kb_.cable, Command::StreamLightFrame).size(), 1u);
  // A link that cannot be opened leaves the page detached, not half-open.
  EXPECT_FALSE(page->Session().SwitchPrimaryLink("sim:nothing?vid_0&pid_0", true));
  EXPECT_FALSE(page->IsPrimaryChannelOpen());
}

TEST_F(PageStreamTest, HostLightingIsSentOnlyToTheWiredKeyboard) {
  COrvaneUSBDevice* page = MakePage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  EXPECT_EQ(page->Session().SetHostLighting(false), PageNothing());
  EXPECT_FALSE(kb_.keyboard->HostLighting());
  EXPECT_EQ(page->Session().SetHostLighting(true), PageDone());
  EXPECT_TRUE(kb_.keyboard->HostLighting());
  EXPECT_TRUE(page->Session().GetHostLighting());

  TestSetup pad;
  // Row 8 gives a mouse pad identity on the same cable, so host lighting is refused and no
  // HostLightingOn frame is sent.
  pad.identityRow = 8;  // mouse pad kind
  COrvaneUSBDevice* other = MakePage(pad);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::MousePad)));
  kb_.cable->ClearReceived();
  EXPECT_EQ(other->Session().SetHostLighting(true), PageNothing());
  EXPECT_TRUE(FramesOf(*kb_.cable, Command::HostLightingOn).empty());
}

TEST_F(PageStreamTest, ALightingThreadStepsAndStreamsOnTheDrivenClock) {
  COrvaneUSBDevice* page = MakePage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  page->Session().SetLightSettings(0x00000400u, 0x00FF0000u, 0, 0);  // static, level 4, green
  std::atomic<int> passes{0};
  std::atomic<int> steps{0};
  // The thread's name is the same text the debug sink watches for when the thread stops.
  CPageThread thread("测试灯光线程设定退出", kPageThreadStopMs);
  // Start returns 1 on success; each worker pass runs one lighting tick and counts a step when the
  // tick reports it ran.
  ASSERT_EQ(thread.Start(page, [&](const WorkerParam&) {
    if (page->Session().RunLightingTick(LightEffect::Static, 2)) ++steps;
    ++passes;
  }), 1);
  auto passAfter = [&](int seen) {
    // Waits for at least two passes past the count seen, so one whole pass starts after the clock
    // change even if a pass was already under way.
    for (int i = 0; i < 5000 && passes.load() <= seen + 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  passAfter(passes.load());
  // Six 2 ms advances, 12 ms in all, after which the test expects three steps and three frames.
  for (int tick = 0; tick < 6; ++tick) {
    const int seen = passes.load();
    clock_.Advance(2);
    passAfter(seen);
  }
  bool ended = false;
  SetDebugOutputEnabled(true);
  // The sink sets ended when the stop writes a debug line equal to the thread's name.
  SetDebugOutputSink([&](std::string_view l) { ended |= l == "测试灯光线程设定退出"; });
  EXPECT_EQ(thread.Stop(), WorkerStopResult::kEnded);
  // Restores the default sink and turns debug output off so later tests are unaffected.
  SetDebugOutputSink({});
  SetDebugOutputEnabled(false);
  EXPECT_TRUE(ended);
  EXPECT_EQ(steps.load(), 3);
  EXPECT_EQ(FramesOf(*kb_.cable, Command::StreamLightFrame).size(), 3u);
  const std::vector<uint8_t> held = kb_.keyboard->LightFrame();
  // The red and green bytes of the first light in the frame the device holds.
  EXPECT_EQ(held[0], 0);
  EXPECT_EQ(held[1], 254);
  // The worker does not touch the on-screen controls.
  auto* key = static_cast<CDeviceKeyButtonUI*>(page->GetLightControl(0)->GetInterface(kDeviceKeyButtonClass));
  // Zero because the worker's ticks update the device only, never the key controls.
  EXPECT_EQ(key->GetLightAlpha(), 0);
}

}  // namespace
}  // namespace talmi::test
