// The device strip entry: its images and keys by kind, its options, and its
// timers driven through the toolkit's timer events against a fake page.
#include <gtest/gtest.h>

#include "tests/toolkit/toolkit_fixture.h"
#include "tests/ui/fake_page.h"
#include "tests/ui/ui_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/label.h"
#include "ui/device_option_ui.h"

namespace talmi::test {
namespace {

// Tests the device strip entry, CDeviceOptionUI, inside a window built from the included
// DeviceOption.xml and linked to a FakePage. The entry reads the page's receiver, linkUp, modeFlag
// and open flags, and the page records each operation the entry calls on it. Fire hands the entry
// the same timer event the paint manager would send, and ArmedPeriod then shows whether and how
// the timer was re-armed. The window's handler stores each kMsgEntryLinkState message as a
// LinkMessage (its WPARAM and LPARAM) in links, and shows or hides the entry. SetUp must set
// page.mainWindow before SetPage so those messages reach this window.
struct LinkMessage {
  WPARAM index;
  LPARAM up;
};

// A strip with one entry in a window that plays the main window: it answers
// 3331 by showing or hiding the entry, as the shell does.
class StripEntry : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = std::make_unique<InputWindow>(WindowSkin(
        400, 100,
        R"(<VerticalLayout name="root" bkcolor="#FF16181D"><HorizontalLayout name="device_select_layout" height="64" bkcolor="#FF1F2229">
             <Include source="XML\CustomControlXML\DeviceOption.xml"/></HorizontalLayout><Control/></VerticalLayout>)"));
    // The handler is installed before Open, so it is in place for every message the entry sends
    // afterwards.
    w->wnd.onMessage = [this](UINT m, WPARAM wp, LPARAM lp, bool& handled) -> LRESULT {
      // Any other message is marked unhandled, so the window's own handling still runs it.
      if (m != kMsgEntryLinkState) {
        handled = false;
        return 0;
      }
      links.push_back({wp, lp});
      // A non-zero LPARAM means the link is up and shows the entry; zero hides it, which the
      // link-down tests then read back through IsVisible.
      entry->SetVisible(lp != 0);
      handled = true;
      return 0;
    };
    ASSERT_TRUE(w->Open());
    CPaintManagerUI& pm = w->wnd.GetPaintManager();
    // A null root searches the whole control tree for the first control of this class; the skin
    // holds only one entry.
    entry = static_cast<CDeviceOptionUI*>(pm.FindSubControlByClass(nullptr, "DeviceOptionUI"));
    ASSERT_NE(entry, nullptr);
    page.mainWindow = w->wnd.GetHWND();
    entry->SetPage(&page);
  }
  void TearDown() override {
    // The window is destroyed first, while the toolkit is still up and page still exists, so the
    // entry never sees a destroyed page.
    w.reset();
    UiTest::TearDown();
  }
  // What the paint manager does when a control timer fires.
  void Fire(UINT id) {
    // Calling Event directly bypasses the real toolkit timers, so each test decides exactly when a
    // timer fires; wParam carries the timer id.
    TEventUI e;
    e.Type = UIEVENT_TIMER;
    e.pSender = entry;
    e.wParam = id;
    e.dwTimestamp = GetTickCount();
    entry->Event(e);
  }

  std::unique_ptr<InputWindow> w;
  // Owned by the window's control tree, not by the fixture.
  CDeviceOptionUI* entry = nullptr;
  FakePage page;
  std::vector<LinkMessage> links;
};

TEST_F(StripEntry, SetPageTellsThePageItsEntry) { EXPECT_EQ(page.entry, entry); }

// Start arms a 500 ms timer. A link-down fire sends index 3 with up 0, hides the entry, re-arms at
// 3000 ms, counts one retry, and neither starts the device nor arms the light frame timer.
TEST_F(StripEntry, ReceiverLinkDownHidesTheEntryAndRetriesEveryThreeSeconds) {
  page.receiver = true;
  page.linkUp = false;
  entry->StartStatusTimer();
  EXPECT_EQ(entry->ArmedPeriod(kTimerStatusStart), 500u);

  Fire(kTimerStatusStart);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].index, 3u);
  EXPECT_EQ(links[0].up, 0);
  EXPECT_FALSE(entry->IsVisible());
  EXPECT_EQ(entry->ArmedPeriod(kTimerStatusStart), 3000u);
  EXPECT_EQ(entry->GetLinkRetryCount(), 1);
  EXPECT_EQ(page.Count("StartDevice"), 0);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 0u);

  // Already hidden: no more messages, the retries go on and the counter wraps.
  for (int i = 2; i <= 20; ++i) {
    Fire(kTimerStatusStart);
    // The counter counts modulo 20, so attempt 20 gives 20 % 20 = 0.
    EXPECT_EQ(entry->GetLinkRetryCount(), i % 20) << "attempt " << i;
    EXPECT_EQ(entry->ArmedPeriod(kTimerStatusStart), 3000u);
  }
  EXPECT_EQ(entry->GetLinkRetryCount(), 0);  // 19 -> 0
  EXPECT_EQ(links.size(), 1u);
}

// One row per combination of receiver and modeFlag, giving the link messages and timer periods
// expected after the first status fire.
struct StartCase {
  bool receiver;
  bool modeFlag;
  int linkMessages;  // 3331 with 1
  UINT powerPoll;    // period of 1005, 0 = not armed
  UINT linkWatch;    // period of 1007
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << (c.receiver ? "receiver" : "cable") << (c.modeFlag ? ", modeFlag" : "");
}

class StripEntryStart : public StripEntry, public ::testing::WithParamInterface<StartCase> {};

// The status timer fires once and ends. The light frame timer is always armed at 5 ms, the power
// poll only with modeFlag, and the link watch only on the receiver. The cable sends no link
// message.
TEST_P(StripEntryStart, LinkUpStartsTheDeviceAndArmsItsTimers) {
  const StartCase& c = GetParam();
  page.receiver = c.receiver;
  page.modeFlag = c.modeFlag;
  entry->StartStatusTimer();
  Fire(kTimerStatusStart);
  EXPECT_EQ(page.Count("StartDevice"), 1);
  EXPECT_EQ(static_cast<int>(links.size()), c.linkMessages);
  if (c.linkMessages) {
    EXPECT_EQ(links[0].up, 1);
  }
  EXPECT_EQ(entry->GetLinkRetryCount(), 0);
  EXPECT_EQ(entry->ArmedPeriod(kTimerStatusStart), 0u);  // fired once
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 5u);
  EXPECT_EQ(entry->ArmedPeriod(kTimerPowerPoll), c.powerPoll);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), c.linkWatch);
}

// Traced: a cable without modeFlag arms neither the poll nor the watch. A receiver with modeFlag
// sends one message and arms the poll at 50 ms and the watch at 2000 ms.
INSTANTIATE_TEST_SUITE_P(Links, StripEntryStart,
                         ::testing::Values(StartCase{false, false, 0, 0, 0}, StartCase{false, true, 0, 50, 0},
                                           StartCase{true, false, 1, 0, 2000}, StartCase{true, true, 1, 50, 2000}));

// Five failed fires count 5. The first fire with the link up resets the count, shows the entry and
// starts the device once.
TEST_F(StripEntry, RetryCounterRestartsOnceTheLinkComesUp) {
  page.receiver = true;
  page.linkUp = false;
  for (int i = 0; i < 5; ++i) Fire(kTimerStatusStart);
  EXPECT_EQ(entry->GetLinkRetryCount(), 5);
  page.linkUp = true;
  Fire(kTimerStatusStart);
  EXPECT_EQ(entry->GetLinkRetryCount(), 0);
  EXPECT_TRUE(entry->IsVisible());
  EXPECT_EQ(page.Count("StartDevice"), 1);
}

// On the cable frames are pushed every 5 ms and on the receiver every 500 ms. Once the channel is
// closed no frame is pushed and the timer is left unarmed.
TEST_F(StripEntry, LightFramePeriodFollowsTheLink) {
  Fire(kTimerLightFrame);
  EXPECT_EQ(page.Count("PushLightFrame"), 1);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 5u);
  page.receiver = true;
  Fire(kTimerLightFrame);
  EXPECT_EQ(page.Count("PushLightFrame"), 2);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 500u);
  page.open = false;
  Fire(kTimerLightFrame);
  EXPECT_EQ(page.Count("PushLightFrame"), 2);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLightFrame), 0u);
}

// Each fire polls once. Only with modeFlag does the timer re-arm at 5000 ms.
TEST_F(StripEntry, PowerPollRepeatsEveryFiveSecondsOnlyWithModeFlag) {
  page.modeFlag = true;
  Fire(kTimerPowerPoll);
  EXPECT_EQ(page.Count("PollPowerStatus"), 1);
  EXPECT_EQ(entry->ArmedPeriod(kTimerPowerPoll), 5000u);
  page.modeFlag = false;
  Fire(kTimerPowerPoll);
  EXPECT_EQ(page.Count("PollPowerStatus"), 2);
  EXPECT_EQ(entry->ArmedPeriod(kTimerPowerPoll), 0u);
}

// DebugCapture gathers debug output so the line the watch writes can be checked. The first fire
// uses the 2000 ms period; later fires use 3000 ms.
TEST_F(StripEntry, LinkWatchShowsAndHidesTheEntryAsTheLinkComesAndGoes) {
  DebugCapture debug;
  page.receiver = true;
  page.modeFlag = true;
  entry->SetVisible(false);
  entry->StartLinkWatch(2000);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 2000u);

  Fire(kTimerLinkWatch);  // link up, entry hidden: shown, power polled
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].up, 1);
  EXPECT_TRUE(entry->IsVisible());
  EXPECT_EQ(page.Count("PollPowerStatus"), 1);
  EXPECT_TRUE(debug.Contains("2.4gcesvdfherhue  12312423 123342341"));
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 3000u);

  // A message goes out only when the link state and the entry's visibility disagree.
  Fire(kTimerLinkWatch);  // still up and shown: nothing to say
  EXPECT_EQ(links.size(), 1u);

  page.linkUp = false;  // switched off or out of range
  Fire(kTimerLinkWatch);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].up, 0);
  EXPECT_FALSE(entry->IsVisible());
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 3000u);

  page.linkUp = true;  // back again
  Fire(kTimerLinkWatch);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[2].up, 1);
  EXPECT_TRUE(entry->IsVisible());
}

// On the cable the watch only writes its line. It never asks the page about the receiver link and
// is not re-armed.
TEST_F(StripEntry, LinkWatchOnTheCableOnlyWritesItsLineAndStops) {
  DebugCapture debug;
  entry->StartLinkWatch(2000);
  Fire(kTimerLinkWatch);
  EXPECT_TRUE(debug.Contains("2.4gcesvdfherhue  12312423"));
  EXPECT_EQ(page.Count("IsReceiverLinkUp"), 0);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 0u);
  EXPECT_TRUE(links.empty());
}

// With the channel closed StartLinkWatch arms nothing, and even a forced fire makes no page call.
TEST_F(StripEntry, LinkWatchNeedsAnOpenChannel) {
  page.open = false;
  entry->StartLinkWatch(2000);
  EXPECT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 0u);
  page.receiver = true;
  Fire(kTimerLinkWatch);
  EXPECT_TRUE(page.calls.empty());
}

// The resync timer is one-shot: one ResyncFromDevice call, then disarmed.
TEST_F(StripEntry, PageTimersCallTheirOperationsOnce) {
  entry->ArmTimer(kTimerResync, 50);
  EXPECT_EQ(entry->ArmedPeriod(kTimerResync), 50u);
  Fire(kTimerResync);
  EXPECT_EQ(page.Count("ResyncFromDevice"), 1);
  EXPECT_EQ(entry->ArmedPeriod(kTimerResync), 0u);
  // The two timers no operation answers any more do nothing.
  const size_t before = page.calls.size();
  // Ids 1003 and 1004 are still accepted by ArmTimer and Fire, but they make no page call.
  for (UINT unused : {1003u, 1004u}) {
    entry->ArmTimer(unused, 50);
    Fire(unused);
  }
  EXPECT_EQ(page.calls.size(), before);
}

// Starts on the receiver with modeFlag so all three follow-on timers are armed, then checks that
// closing the channel ends each of them on its next fire.
TEST_F(StripEntry, DetachedPageIsNoLongerPolledOrStreamedWithinOnePeriod) {
  page.receiver = true;
  page.modeFlag = true;
  Fire(kTimerStatusStart);
  ASSERT_EQ(entry->ArmedPeriod(kTimerLightFrame), 5u);
  ASSERT_EQ(entry->ArmedPeriod(kTimerPowerPoll), 50u);
  ASSERT_EQ(entry->ArmedPeriod(kTimerLinkWatch), 2000u);
  page.calls.clear();

  page.open = false;  // the device went away
  // One fire each is enough: no timer calls the page, and none re-arms.
  for (UINT id : {kTimerLightFrame, kTimerPowerPoll, kTimerLinkWatch, kTimerStatusStart}) Fire(id);
  EXPECT_TRUE(page.calls.empty());
  for (UINT id : {kTimerLightFrame, kTimerPowerPoll, kTimerLinkWatch, kTimerStatusStart})
    EXPECT_EQ(entry->ArmedPeriod(id), 0u) << id;
}

// Runs on real toolkit timers. WaitFor pumps events until its condition holds, and
// ProcessUiEvents(30) pumps further so a late frame would show in the count.
TEST_F(StripEntry, FramesFlowOnTheToolkitTimerAndStopWhenTheChannelCloses) {
  entry->StartStatusTimer();
  ASSERT_TRUE(WaitFor([&] { return page.Count("PushLightFrame") >= 3; }));
  EXPECT_EQ(page.Count("StartDevice"), 1);
  page.open = false;
  ASSERT_TRUE(WaitFor([&] { return entry->ArmedPeriod(kTimerLightFrame) == 0; }));
  const int frames = page.Count("PushLightFrame");
  ProcessUiEvents(30);
  EXPECT_EQ(page.Count("PushLightFrame"), frames);
}

// Starting without receiver arms the light frame and power poll timers. SetPage(nullptr) must
// disarm both and leave a later fire without effect.
TEST_F(StripEntry, UnlinkingThePageStopsEveryTimer) {
  page.modeFlag = true;
  Fire(kTimerStatusStart);
  entry->SetPage(nullptr);
  for (UINT id : {kTimerLightFrame, kTimerPowerPoll}) EXPECT_EQ(entry->ArmedPeriod(id), 0u);
  Fire(kTimerLightFrame);
  EXPECT_EQ(page.Count("PushLightFrame"), 0);
}

// stem is the image path part between common/device_ico/ and the state suffix; key is the expected
// tooltip.
struct KindCase {
  int kind;
  int role;
  const char* stem;  // null: unchanged (still the unknown device)
  const char* key;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind " << c.kind << " role " << c.role; }

class StripEntryKind : public StripEntry, public ::testing::WithParamInterface<KindCase> {};

// For kind 2, for example, the four paths are common/device_ico/ms_device with _normal.png,
// _selected.png, _synchro_normal.png and _synchro_selected.png.
TEST_P(StripEntryKind, ImagesAndNameKeyFollowTheKind) {
  const KindCase& c = GetParam();
  auto* select = static_cast<COptionUI*>(w->wnd.GetPaintManager().FindControl(kEntrySelectName));
  ASSERT_NE(select, nullptr);
  entry->SetKind(c.kind, c.role);
  EXPECT_EQ(entry->GetKind(), c.kind);
  EXPECT_EQ(entry->GetRole(), c.role);
  const std::string stem = std::string("common/device_ico/") + (c.stem ? c.stem : "unknow_device");
  EXPECT_EQ(entry->GetNormalImage(), stem + "_normal.png");
  EXPECT_EQ(entry->GetSelectedImage(), stem + "_selected.png");
  EXPECT_EQ(entry->GetSyncNormalImage(), stem + "_synchro_normal.png");
  EXPECT_EQ(entry->GetSyncSelectedImage(), stem + "_synchro_selected.png");
  if (c.stem) {
    EXPECT_NE(select->GetNormalImage().view().find(stem + "_normal.png"), std::string::npos);
    EXPECT_EQ(select->GetToolTip(), c.key);  // no language file: the key itself
  }
}

// Kind 3 picks its images by role: 1 soft, 0 hard, 2 leaves them unchanged. Kinds 4 and 7 share
// the hd images; 0 and 9 use the unknown ones.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StripEntryKind,
    ::testing::Values(KindCase{1, 0, "kb_device", "kb_device_name_text"},
                      KindCase{2, 0, "ms_device", "ms_device_name_text"},
                      KindCase{3, 1, "soft_mp_device", "soft_mp_device_name_text"},
                      KindCase{3, 0, "hard_mp_device", "hard_mp_device_name_text"}, KindCase{3, 2, nullptr, nullptr},
                      KindCase{4, 0, "hd_device", "hd_device_name_text"},
                      KindCase{7, 0, "hd_device", "hd_device_name_text"},
                      KindCase{5, 0, "hub_device", "hub_device_name_text"},
                      KindCase{9, 0, "unknow_device", "unknow_device_name_text"},
                      KindCase{0, 0, "unknow_device", "unknow_device_name_text"}));

// Images stay those of the previous kind, while GetKind already reports the new one.
TEST_F(StripEntry, MousePadWithAnotherRoleKeepsWhatItHad) {
  entry->SetKind(1, 0);
  entry->SetKind(3, 7);
  EXPECT_EQ(entry->GetNormalImage(), "common/device_ico/kb_device_normal.png");
  EXPECT_EQ(entry->GetKind(), 3);
}

// Showing the sync mark does not set the sync state. SetSync swaps the option to the synchro
// images and sends one SELECTCHANGED naming the sync control.
TEST_F(StripEntry, SyncMarkSwapsInTheSynchronisedImages) {
  auto* select = static_cast<COptionUI*>(w->wnd.GetPaintManager().FindControl(kEntrySelectName));
  auto* mark = w->wnd.GetPaintManager().FindControl(kEntrySyncName);
  entry->SetKind(2, 0);
  EXPECT_FALSE(mark->IsVisible());
  entry->ShowSyncMark(true);
  EXPECT_TRUE(mark->IsVisible());
  EXPECT_FALSE(entry->IsSync());
  EXPECT_NE(select->GetNormalImage().view().find("ms_device_normal.png"), std::string::npos);
  entry->SetSync(true);
  EXPECT_TRUE(entry->IsSync());
  EXPECT_NE(select->GetNormalImage().view().find("ms_device_synchro_normal.png"), std::string::npos);
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_SELECTCHANGED, kEntrySyncName).size(), 1u);
  entry->SetSync(false);
  EXPECT_NE(select->GetNormalImage().view().find("ms_device_normal.png"), std::string::npos);
}

TEST_F(StripEntry, OptionsGroupBindingNameAndPowerArea) {
  entry->SetGroup("tab_header_device");
  // The page binding is a layout name with an index; GetBindIndex reads it back.
  entry->BindPage("device_switch", 2);
  EXPECT_EQ(entry->GetBindLayoutName(), "device_switch");
  EXPECT_EQ(entry->GetBindIndex(), 2);
  entry->SetPowerArea("device_power_switch", 1);
  entry->SetPowerArea("device_power_switch", -1);  // a negative index keeps the old one
  EXPECT_EQ(entry->GetPowerAreaName(), "device_power_switch");
  EXPECT_EQ(entry->GetPowerIndex(), 1);
  entry->SetName("Mouse");
  EXPECT_EQ(static_cast<CLabelUI*>(w->wnd.GetPaintManager().FindControl(kEntryLabelName))->GetText(), "Mouse");
  entry->Select(true);
  EXPECT_TRUE(entry->IsSelected());
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_SELECTCHANGED, kEntrySelectName).size(), 1u);
  entry->Select(false);
  EXPECT_FALSE(entry->IsSelected());
}

TEST_F(StripEntry, ClickOnTheEntrySelectsItAndActivateNotifies) {
  entry->SetGroup("tab_header_device");
  // A click at the entry's centre selects it through the option group. Activate then sends one
  // further SELECTCHANGED.
  w->Click(InputWindow::Center(entry));
  EXPECT_TRUE(entry->IsSelected());
  EXPECT_EQ(w->Seen(DUI_MSGTYPE_SELECTCHANGED, kEntrySelectName).size(), 1u);
  const size_t before = w->wnd.Count(DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_TRUE(entry->Activate());
  EXPECT_EQ(w->wnd.Count(DUI_MSGTYPE_SELECTCHANGED), static_cast<int>(before) + 1);
}

// Built outside any window, the entry has no child controls. Selection, sync and binding stay
// unset, and the bind index keeps its default of -1. SetKind still records the image paths, so the
// kind 2 paths are returned.
TEST_F(StripEntry, EntryWithoutItsChildrenIgnoresEveryCall) {
  CDeviceOptionUI bare;
  bare.SetKind(2, 0);
  bare.SetGroup("g");
  bare.BindPage("x", 1);
  bare.SetName("n");
  bare.Select(true);
  bare.SetSync(true);
  bare.ShowSyncMark(true);
  EXPECT_FALSE(bare.IsSelected());
  EXPECT_FALSE(bare.IsSync());
  EXPECT_EQ(bare.GetBindIndex(), -1);
  EXPECT_EQ(bare.GetNormalImage(), "common/device_ico/ms_device_normal.png");
}

}  // namespace
}  // namespace talmi::test
