// The real strip entry driving a real page through the toolkit's timers,
// the page attached to the simulated keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "tests/devices/sim_page_fixture.h"
#include "tests/toolkit/test_window.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/control_factory.h"
#include "toolkit/window/toolkit_app.h"
#include "ui/device_option_ui.h"

namespace talmi::test {
namespace {

// The base page, counting the operations the entry's timers call.
class CountingPage : public COrvaneUSBDevice {
 public:
  // Each override bumps its counter before delegating to the base page, so the page behaves
  // normally while the tests can see which timer-driven operation ran and how often.
  void StartDevice() override {
    ++starts;
    COrvaneUSBDevice::StartDevice();
  }
  void PushLightFrame() override {
    ++pushes;
    COrvaneUSBDevice::PushLightFrame();
  }
  void PollPowerStatus() override {
    ++polls;
    COrvaneUSBDevice::PollPowerStatus();
  }
  // Read through load() inside RunUntil conditions; they start at zero for every page the fixture
  // builds.
  std::atomic<int> starts{0};
  std::atomic<int> pushes{0};
  std::atomic<int> polls{0};
};


// Runs the UI loop in 1 ms slices until cond holds (bounded).
bool RunUntil(const std::function<bool()>& cond, int boundMs = 5000) {
  // Each pass runs one 1 ms slice of UI events, so boundMs counts slices rather than measured time
  // (5000 gives roughly five seconds).
  for (int waited = 0; waited < boundMs; ++waited) {
    if (cond()) return true;
    ProcessUiEvents(1);
  }
  // One last check after the final slice, so a condition that became true during that slice still
  // passes.
  return cond();
}

class PageEntryTest : public SimPageTest {
 protected:
  void SetUp() override {
    SimPageTest::SetUp();
    wnd_ = std::make_unique<TestWnd>("XML_HOST");
    ASSERT_TRUE(wnd_->Create(nullptr, "devices", UI_WNDSTYLE_DIALOG, 0));
    wnd_->ShowWindow(true, false);
    // Tests start only after the window has reported its init notification exactly once, so the
    // named layouts exist when controls are added.
    ASSERT_TRUE(RunUntil([&] { return wnd_->Count(DUI_MSGTYPE_WINDOWINIT) == 1; }));
  }
  void TearDown() override {
    // The native window is destroyed only if it still exists, and pending events are pumped before
    // the TestWnd object is freed.
    if (wnd_ && wnd_->GetHWND() && IsWindow(wnd_->GetHWND())) DestroyWindow(wnd_->GetHWND());
    ProcessUiEvents();
    wnd_.reset();
    // Restores the normal page registrations, which AddPageAndEntry replaced with CountingPage, so
    // later tests build the ordinary page class.
    RegisterDevicePages();
    SimPageTest::TearDown();
  }

  // Creates the page and its entry as the main window does, in the window.
  void AddPageAndEntry(int modeFlag) {
    CPaintManagerUI& pm = wnd_->GetPaintManager();
    // The factory answers before the builder's callback.
    RegistControlClass<CountingPage>(kOrvaneUSBDeviceFactoryName);
    PageSkinCallback callback;
    CDialogBuilder builder;
    // The dynamic_cast succeeds only if the factory registration took effect; a null page fails
    // the next assertion.
    page = dynamic_cast<CountingPage*>(AsDevicePage(builder.Create(kTestPageXml, "", &callback, &pm)));
    ASSERT_TRUE(page);
    TestSetup s;
    s.modeFlag = modeFlag;
    ConfigurePage(page, s, &pm, wnd_->GetHWND());
    // Set after Configure so the session ends up using the fixture's clock.
    page->Session().SetClock(&clock_);
    auto* pages = static_cast<CTabLayoutUI*>(pm.FindControl("device_switch"));
    ASSERT_TRUE(pages && pages->Add(page));
    entry = new CDeviceOptionUI;
    auto* strip = static_cast<CContainerUI*>(pm.FindControl("device_select_layout"));
    ASSERT_TRUE(strip && strip->Add(entry));
    entry->SetFixedWidth(120);
    // Links the entry to its page; the check below shows the link also runs the other way.
    entry->SetPage(page);
    EXPECT_EQ(page->GetOptionEntry(), entry);
  }

  std::unique_ptr<TestWnd> wnd_;
  // Raw pointers into controls held by the window's layouts; the fixture never deletes them.
  CountingPage* page = nullptr;
  CDeviceOptionUI* entry = nullptr;
};

TEST_F(PageEntryTest, CableLinkStartsTheDeviceAndArmsFrameAndPowerTimers) {
  AddPageAndEntry(1);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  entry->StartStatusTimer();
  // ArmedPeriod reports 0 for a timer that is not armed, as the link-watch check below relies on.
  EXPECT_EQ(entry->ArmedPeriod(kTimerStatusStart), 500u);
  ASSERT_TRUE(RunUntil([&] { return page->starts.load() == 1; }));
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 5u);
  EXPECT_EQ(entry->ArmedPeriod(kTimerPowerPoll), 50u);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 0u);  // no link watch on the cable
  // Frames reach the device, the first power poll comes.
  ASSERT_TRUE(RunUntil([&] { return page->polls.load() >= 1 && page->pushes.load() >= 3; }));
  // After the first 50 ms poll, the power timer is re-armed at the longer 5000 ms period.
  EXPECT_EQ(entry->ArmedPeriod(kTimerPowerPoll), 5000u);
  EXPECT_GE(FramesOf(*kb_.cable, Command::StreamLightFrame).size(), 3u);
  // The status timer has not started the device a second time.
  EXPECT_EQ(page->starts.load(), 1);
}

TEST_F(PageEntryTest, WithoutModeFlagThereIsNoPowerPoll) {
  AddPageAndEntry(0);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  entry->StartStatusTimer();
  ASSERT_TRUE(RunUntil([&] { return page->starts.load() == 1; }));
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 5u);
  // modeFlag 0 still streams frames, but no power poll is ever armed.
  EXPECT_EQ(entry->ArmedPeriod(kTimerPowerPoll), 0u);
}

TEST_F(PageEntryTest, ReceiverLinkUpStartsTheDeviceAndWatchesTheLink) {
  AddPageAndEntry(1);
  ASSERT_TRUE(page->Session().AttachPrimary(receiverPath_, KindCode(DeviceKind::KeyboardReceiver)));
  entry->StartStatusTimer();
  ASSERT_TRUE(RunUntil([&] { return page->starts.load() == 1; }));
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 5u);
  EXPECT_EQ(entry->ArmedPeriod(kTimerPowerPoll), 50u);
  // Only the receiver link gets a link watch, at 2000 ms, and the entry posts a link-state message
  // to the window.
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 2000u);
  EXPECT_TRUE(wnd_->SawMessage(kMsgEntryLinkState));
  // On the receiver frames are shown, not sent, and come every 500 ms.
  ASSERT_TRUE(RunUntil([&] { return page->pushes.load() >= 1; }));
  // One more slice lets the entry re-arm the frame timer after the first push, at the slower
  // receiver period.
  ProcessUiEvents(1);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 500u);
  EXPECT_TRUE(FramesOf(*kb_.receiver, Command::StreamLightFrame).empty());
}

TEST_F(PageEntryTest, ADetachedPageIsNoLongerStreamedOrPolledWithinOnePeriod) {
  AddPageAndEntry(1);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  entry->StartStatusTimer();
  ASSERT_TRUE(RunUntil([&] { return page->starts.load() == 1; }));
  // Detached before the first power poll (50 ms) and with a frame pending (5 ms).
  page->Session().DetachPrimary();
  // The push count is taken and the cable log cleared right after detaching, so any later push or
  // frame would show up.
  const int pushes = page->pushes.load();
  kb_.cable->ClearReceived();
  // The frame timer must be disarmed within 50 slices and the power timer within 100.
  ASSERT_TRUE(RunUntil([&] { return entry->ArmedPeriod(kTimerLightFrame) == 0; }, 50));
  ASSERT_TRUE(RunUntil([&] { return entry->ArmedPeriod(kTimerPowerPoll) == 0; }, 100));
  EXPECT_EQ(page->pushes.load(), pushes);
  // Zero because the detach came before the first 50 ms poll.
  EXPECT_EQ(page->polls.load(), 0);
  EXPECT_EQ(kb_.cable->ReceivedCount(), 0u);
}

TEST_F(PageEntryTest, AStreamingPageStopsStreamingWhenDetached) {
  AddPageAndEntry(0);
  ASSERT_TRUE(page->Session().AttachPrimary(cablePath_, KindCode(DeviceKind::KeyboardCable)));
  entry->StartStatusTimer();
  ASSERT_TRUE(RunUntil([&] { return page->pushes.load() >= 5; }));
  page->Session().DetachPrimary();
  const int pushes = page->pushes.load();
  // The frame count is recorded instead of clearing the log, so the later check compares totals.
  const size_t frames = FramesOf(*kb_.cable, Command::StreamLightFrame).size();
  ASSERT_TRUE(RunUntil([&] { return entry->ArmedPeriod(kTimerLightFrame) == 0; }, 50));
  // Twenty more slices is four 5 ms frame periods with no push and no new frame.
  ProcessUiEvents(20);
  EXPECT_EQ(page->pushes.load(), pushes);
  EXPECT_EQ(FramesOf(*kb_.cable, Command::StreamLightFrame).size(), frames);
}

}  // namespace
}  // namespace talmi::test
