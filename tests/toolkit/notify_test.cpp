/*
 * Tests how the paint manager hands out notifications. The fixture window is built from the
 * "XML_ALL" skin and records every notification it gets in `seen`. `SubPage` is registered under
 * the "mainpage" virtual-window name and `Listener` is added as an extra notifier. Tests either
 * call SendNotify directly or cause notifications through timers, focus changes and a resize, then
 * compare what each of the three receivers heard. SetUp clears `seen` only after the single
 * windowinit notification, so every test starts with an empty record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/test_window.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/notify_pump.h"

namespace talmi::test {
namespace {

// A sub-page routed by its "virtualwnd" name.
class SubPage : public CNotifyPump {
 public:
  // Registers one handler for every type in kAllNotifyTypes. Each handler appends "type@sender",
  // for example "click@DPI_slider_1", so whole runs can be compared with one expected list.
  SubPage() {
    for (const char* type : kAllNotifyTypes)
      OnNotify(type, [this](TNotifyUI& msg) { got.push_back(msg.sType.str() + "@" + msg.pSender->GetName().str()); });
  }
  std::vector<std::string> got;
};

class Listener : public INotifyUI {
 public:
  // Keeps each type in arrival order and a copy of the whole last record, so a test can check its
  // sender, arguments, virtual window and timestamp afterwards.
  void Notify(TNotifyUI& msg) override {
    types.push_back(msg.sType.str());
    last = msg;
  }
  std::vector<std::string> types;
  TNotifyUI last;
};

class NotifyTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_NE(wnd.Create(nullptr, "all", UI_WNDSTYLE_DIALOG, 0), nullptr);
    // Clearing `seen` before windowinit has arrived could let that notification land in the record
    // and throw off later counts.
    ASSERT_TRUE(WaitFor([&] { return wnd.Count(DUI_MSGTYPE_WINDOWINIT) == 1; }));
    wnd.seen.clear();
    // The page and listener are hooked only after the window exists, so neither of them hears
    // windowinit.
    ASSERT_TRUE(wnd.AddVirtualWnd("mainpage", &page));
    wnd.GetPaintManager().AddNotifier(&listener);
  }
  // This runs before the fixture's members are destroyed, so the native window goes while `page`
  // and `listener` still exist.
  void TearDown() override {
    if (IsWindow(wnd.GetHWND())) DestroyWindow(wnd.GetHWND());
    ToolkitTest::TearDown();
  }
  CControlUI* Find(const char* name) { return wnd.FindControl(name); }
  TestWnd wnd{"XML_ALL"};
  SubPage page;
  Listener listener;
};

TEST_F(NotifyTest, EveryTypeReachesTheNotifiersAndTheSubPage) {
  CPaintManagerUI& pm = wnd.GetPaintManager();
  CControlUI* inPage = Find("DPI_slider_1");  // inside the "mainpage" container
  CControlUI* outside = Find("closebtn");
  ASSERT_EQ(inPage->GetVirtualWnd(), CDuiString("mainpage"));
  ASSERT_TRUE(outside->GetVirtualWnd().IsEmpty());
  std::vector<std::string> expectedPage;
  std::vector<std::string> expectedTypes;
  // Every type is sent twice, once for a control inside "mainpage" with arguments 11 and 22, and
  // once for a control outside it. With N types, the listener expects 2N entries in order and the
  // page expects N.
  for (const char* type : kAllNotifyTypes) {
    pm.SendNotify(inPage, type, 11, 22);
    pm.SendNotify(outside, type);
    expectedPage.push_back(std::string(type) + "@DPI_slider_1");
    expectedTypes.push_back(type);
    expectedTypes.push_back(type);
  }
  EXPECT_EQ(listener.types, expectedTypes);
  // The window also hears both sends of each type, so its record must match the listener's count.
  ASSERT_EQ(wnd.seen.size(), expectedTypes.size());
  // Only the sub-page's own controls reach the sub-page.
  EXPECT_EQ(page.got, expectedPage);
  // The record carries its arguments, sender and virtual window.
  pm.SendNotify(inPage, DUI_MSGTYPE_VALUECHANGED, 11, 22);
  EXPECT_EQ(listener.last.pSender, inPage);
  EXPECT_EQ(listener.last.wParam, 11u);
  EXPECT_EQ(listener.last.lParam, 22);
  EXPECT_EQ(listener.last.sVirtualWnd, CDuiString("mainpage"));
  EXPECT_NE(listener.last.dwTimestamp, 0u);
}

TEST_F(NotifyTest, RemovedSubPagesAndNotifiersHearNothing) {
  CPaintManagerUI& pm = wnd.GetPaintManager();
  // Names compare without regard to case, so "MAINPAGE" is a duplicate of "mainpage" and
  // "MainPage" removes it.
  EXPECT_FALSE(wnd.AddVirtualWnd("MAINPAGE", &page));  // names ignore case
  EXPECT_TRUE(wnd.RemoveVirtualWnd("MainPage"));
  EXPECT_TRUE(pm.RemoveNotifier(&listener));
  pm.SendNotify(Find("DPI_slider_1"), DUI_MSGTYPE_CLICK);
  EXPECT_TRUE(page.got.empty());
  EXPECT_TRUE(listener.types.empty());
  // The window's own handler is still attached, so it alone hears the click.
  EXPECT_EQ(wnd.Count(DUI_MSGTYPE_CLICK), 1);
}

TEST_F(NotifyTest, AsyncNotificationsArriveLaterAndNeverForADeletedSender) {
  CPaintManagerUI& pm = wnd.GetPaintManager();
  auto* bar = static_cast<CContainerUI*>(Find("title_bar"));
  CControlUI* label = Find("Title_Label");
  // The last argument `true` queues the notification, which is why the listener is still empty
  // right after both sends.
  pm.SendNotify(Find("closebtn"), DUI_MSGTYPE_CLICK, 0, 0, true);
  pm.SendNotify(label, DUI_MSGTYPE_CLICK, 0, 0, true);
  EXPECT_TRUE(listener.types.empty());
  ASSERT_TRUE(bar->Remove(label));  // deleted before delivery
  ASSERT_TRUE(WaitFor([&] { return !listener.types.empty(); }));
  // Extra rounds of event processing give a late notification for the removed label a chance to
  // arrive before the count is checked.
  ProcessUiEvents(10);
  ASSERT_EQ(listener.types.size(), 1u);
  EXPECT_EQ(listener.last.pSender, Find("closebtn"));
}

TEST_F(NotifyTest, DeliveryStopsWhenAHandlerDeletesTheSender) {
  CPaintManagerUI& pm = wnd.GetPaintManager();
  auto* bar = static_cast<CContainerUI*>(Find("title_bar"));
  CControlUI* label = Find("Title_Label");
  Listener second;
  wnd.onNotify = [&](TNotifyUI& msg) {
    if (msg.pSender == label) bar->Remove(label);
  };
  // Because `second` comes after the window in the notifier list, it would only be reached if
  // delivery went on after the handler deleted the sender.
  pm.AddNotifier(&second);  // after the window in the list
  pm.SendNotify(label, DUI_MSGTYPE_CLICK);
  EXPECT_TRUE(second.types.empty());
  EXPECT_EQ(Find("Title_Label"), nullptr);
}

TEST_F(NotifyTest, ControlTimersSendTimerWithTheirIdUntilKilled) {
  CPaintManagerUI& pm = wnd.GetPaintManager();
  CControlUI* entry = Find("title_bar");
  CControlUI* other = Find("closebtn");
  ASSERT_TRUE(pm.SetTimer(entry, 1001, 5));
  ASSERT_TRUE(pm.SetTimer(other, 1007, 5));
  // Counts the timer notifications for one sender name and timer id. Each timer keeps its own id
  // in wParam.
  auto count = [&](const char* sender, WPARAM id) {
    int n = 0;
    for (const auto& s : wnd.seen)
      if (s.type == DUI_MSGTYPE_TIMER && s.sender == sender && s.wParam == id) ++n;
    return n;
  };
  ASSERT_TRUE(WaitFor([&] { return count("title_bar", 1001) >= 2 && count("closebtn", 1007) >= 2; }));
  EXPECT_TRUE(pm.KillTimer(entry, 1001));
  EXPECT_FALSE(pm.HasTimer(entry, 1001));
  // A second kill fails because the timer is already gone.
  EXPECT_FALSE(pm.KillTimer(entry, 1001));
  const int before = count("title_bar", 1001);
  // Waiting for two more ticks of the other 5 ms timer gives the killed timer time to fire if it
  // had kept running.
  ASSERT_TRUE(WaitFor([&] { return count("closebtn", 1007) >= 4; }));
  EXPECT_EQ(count("title_bar", 1001), before);
  // Only "timer" notifications, and no other sender.
  for (const auto& s : wnd.seen) {
    EXPECT_EQ(s.type, DUI_MSGTYPE_TIMER);
    EXPECT_TRUE(s.sender == "title_bar" || s.sender == "closebtn");
  }
}

TEST_F(NotifyTest, AControlDeletedWithARunningTimerIsForgotten) {
  CPaintManagerUI& pm = wnd.GetPaintManager();
  auto* bar = static_cast<CContainerUI*>(Find("title_bar"));
  CControlUI* btn = Find("closebtn");
  // A 1 ms timer would have many chances to fire during the 20 processing rounds if it outlived
  // its control.
  ASSERT_TRUE(pm.SetTimer(btn, 3, 1));
  ASSERT_TRUE(bar->Remove(btn));
  EXPECT_FALSE(pm.HasTimer(btn, 3));
  ProcessUiEvents(20);
  EXPECT_EQ(wnd.Count(DUI_MSGTYPE_TIMER), 0);
}

TEST_F(NotifyTest, FocusChangesNotifyKillAndSet) {
  CPaintManagerUI& pm = wnd.GetPaintManager();
  static_cast<CTabLayoutUI*>(Find("main_tab"))->SelectItem(1);
  CControlUI* edit = Find("DPI_edit_1");
  CControlUI* btn = Find("closebtn");
  edit->SetFocus();
  btn->SetFocus();
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& s : wnd.seen) got.emplace_back(s.type, s.sender);
  // Moving focus from the edit to the button must produce setfocus on the edit, then killfocus on
  // the edit, then setfocus on the button, in that order.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"setfocus", "DPI_edit_1"}, {"killfocus", "DPI_edit_1"}, {"setfocus", "closebtn"}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(pm.GetFocus(), btn);
  // A hidden control cannot take the focus.
  edit->SetVisible(false);
  edit->SetFocus();
  EXPECT_EQ(pm.GetFocus(), btn);
}

TEST_F(NotifyTest, WindowSizeGoesOutForTheRootOnResize) {
  wnd.ResizeClient(500, 350);
  ASSERT_TRUE(WaitFor([&] { return wnd.Count(DUI_MSGTYPE_WINDOWSIZE) >= 1; }));
  // Every windowsize notification must name the root control as its sender.
  for (const auto& s : wnd.seen) {
    if (s.type == DUI_MSGTYPE_WINDOWSIZE) {
      EXPECT_EQ(s.sender, "root");
    }
  }
}

}  // namespace
}  // namespace talmi::test
