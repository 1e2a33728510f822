// The main window with its threads running, as ThreadSanitizer checks it:
// the scan and synchronised-lighting workers while devices come and go (the
// pages' own threads under them), and messages from another program arriving
// over the bus while the user switches pages.
#include <atomic>
#include <thread>

#include "app/main_wnd/sync_lighting.h"
#include "platform/window_message.h"
#include "platform/winmsg_directory.h"
#include "platform/winmsg_send.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/button.h"

namespace talmi::test {
namespace {

using AppThreads = AppTest;

// "Same mode" as the user clicks it: every page takes the selected one's.
void ClickSameMode(CMainWnd& wnd) {
  CButtonUI sender;
  sender.SetName("deng_same_mode");
  TNotifyUI msg;
  msg.sType = "click";
  msg.pSender = &sender;
  wnd.Notify(msg);
}

TEST_F(AppThreads, PlugAndUnplugWhileTheScanAndSyncWorkersRun) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  EntryOf(Kinds::kKeyboard)->Select(true);
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
  // Static (keyboard code 5), level 4, colour 10/20/30, taken by every page.
  Page(Kinds::kKeyboard)->Session().SetLightSettings(5u | 4u << 8, 10u << 8 | 20u << 16 | 30u << 24, 0, 0);
  ClickSameMode(*wnd);
  const uint32_t expected = PackSyncColour(10, 20, 30, 255);
  COrvaneUSBDevice* headset = Page(Kinds::kHeadset);
  ASSERT_TRUE(WaitFor([&] { return headset->Session().GetLightEntry(0).first == expected; }));

  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(bus.Unplug("keyboard"));
    ASSERT_TRUE(WaitFor([&] { return !Attached(Kinds::kKeyboard); })) << round;
    ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
    ASSERT_TRUE(WaitFor([&] { return Attached(Kinds::kKeyboard) && EntryShown(Kinds::kKeyboard); }))
        << round;
  }
  EXPECT_EQ(ShownEntries(), 2);
  EXPECT_TRUE(wnd->WorkersRunning());
  EXPECT_TRUE(WaitFor([&] { return headset->Session().GetLightEntry(0).first == expected; }));
}

TEST_F(AppThreads, BusMessagesArriveWhileThePagesSwitch) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  MainWndConfig c = Config();
  c.messageBus = true;
  Open(c);
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  const UINT gameStart = LookupWindowMessage("Game_Start");
  ASSERT_NE(gameStart, 0u);
  const winmsg::WindowHandle to = winmsg::FindWindow(kMainWndClass, kMainWndTitle);
  ASSERT_NE(to, 0u);

  // Another program asks for light modes while the user goes from page to page.
  std::atomic<bool> stop{false};
  std::atomic<int> posted{0};
  std::thread peer([&] {
    for (int i = 0; !stop.load() && i < 200; ++i) {
      if (winmsg::PostMessage(to, gameStart, 0, 20 + i % 4) == winmsg::kBusOk) ++posted;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  for (int round = 0; round < 10; ++round) {
    const std::string_view kind = round % 2 ? Kinds::kHeadset : Kinds::kKeyboard;
    EntryOf(kind)->Select(true);
    EXPECT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(kind); })) << round;
    ProcessUiEvents(10);
  }
  stop = true;
  peer.join();
  EXPECT_GT(posted.load(), 0);

  // The window still takes what arrives, for the page now selected.
  EntryOf(Kinds::kKeyboard)->Select(true);
  ASSERT_TRUE(WaitFor([&] { return wnd->SelectedPage() == Page(Kinds::kKeyboard); }));
  Settle();
  ASSERT_EQ(winmsg::PostMessage(to, gameStart, 0, 23), winmsg::kBusOk);
  EXPECT_TRUE(WaitFor([&] { return Page(Kinds::kKeyboard)->Session().GetLightParams().mode == 23; }));
}

}  // namespace
}  // namespace talmi::test
