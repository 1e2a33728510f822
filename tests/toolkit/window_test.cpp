/*
 * Exercises the toolkit's window layer through TestWnd, a window built from a skin that records
 * the messages, notifications, timers and final messages it receives. Each test creates windows,
 * drives them with Win32-style calls such as SendMessage, PostMessage, SetTimer, system commands
 * and DPI changes, then pumps the UI thread through WaitFor, ShowModal or
 * CPaintManagerUI::MessageLoop and checks what was recorded. The onNotify and onMessage hooks let
 * a test act from inside the UI thread. Several tests start their work from the WINDOWINIT
 * notification, so it runs only once the loop is live. Several also check that worker threads
 * blocked in a send are released when a window or loop ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tests/toolkit/test_window.h"
#include "tests/toolkit/toolkit_fixture.h"
#include "toolkit/controls/button.h"
#include "toolkit/window/win_messages.h"

namespace talmi::test {
namespace {

// The values other programs and the system's own code rely on.
static_assert(WM_CREATE == 0x0001 && WM_DESTROY == 0x0002 && WM_ACTIVATE == 0x0006 && WM_CLOSE == 0x0010);
static_assert(WM_COPYDATA == 0x004A && WM_DISPLAYCHANGE == 0x007E && WM_SYSCOMMAND == 0x0112);
static_assert(WM_TIMER == 0x0113 && WM_POWERBROADCAST == 0x0218 && WM_MOUSEHOVER == 0x02A1);
static_assert(WM_MOUSELEAVE == 0x02A3 && WM_DPICHANGED == 0x02E0 && WM_USER == 0x0400);
static_assert(SC_MINIMIZE == 0xF020 && SC_MAXIMIZE == 0xF030 && SC_CLOSE == 0xF060 && SC_RESTORE == 0xF120);
// Power-broadcast event codes carried in the wParam of WM_POWERBROADCAST.
static_assert(PBT_APMSUSPEND == 4 && PBT_APMRESUMEAUTOMATIC == 18);

// Private request one above WM_USER. The worker tests send it, and their handlers answer with a
// value derived from wParam.
constexpr UINT kAsk = WM_USER + 1;
// Upper bound on any wait for a worker or a future, so a hang shows up as a failed check rather
// than a stuck run.
constexpr auto kBound = std::chrono::seconds(10);

// Adds nothing to ToolkitTest. It only gives these tests one suite name.
class WindowTest : public ToolkitTest {};

TEST_F(WindowTest, CreateBuildsTheSkinAndSendsWindowInit) {
  TestWnd wnd("XML_MODAL");
  ASSERT_NE(wnd.Create(nullptr, "test", UI_WNDSTYLE_DIALOG, 0), nullptr);
  // Passes if WM_CREATE was recorded, or if the paint manager has already built a root control,
  // whichever the skin load shows.
  EXPECT_TRUE(wnd.SawMessage(WM_CREATE) || wnd.GetPaintManager().GetRoot() != nullptr);
  // WINDOWINIT comes through the message queue, so the test pumps until one has arrived. A second
  // notification would fail the equality.
  ASSERT_TRUE(WaitFor([&] { return wnd.Count(DUI_MSGTYPE_WINDOWINIT) == 1; }));
  // The first recorded notification comes from the control named root.
  EXPECT_EQ(wnd.seen.front().sender, "root");
  // The skin's size, at 96 DPI.
  RECT rc{};
  ASSERT_TRUE(GetClientRect(wnd.GetHWND(), &rc));
  EXPECT_EQ(RectWidth(rc), 200);
  EXPECT_EQ(RectHeight(rc), 120);
  EXPECT_TRUE(DestroyWindow(wnd.GetHWND()));
  EXPECT_FALSE(IsWindow(wnd.GetHWND()));
  // After DestroyWindow the final-message path must have run exactly once, neither skipped nor
  // repeated.
  EXPECT_EQ(wnd.finalMessages, 1);
}

TEST_F(WindowTest, AMissingSkinRefusesTheWindow) {
  DebugCapture debug;
  TestWnd wnd("XML_MISSING");
  // Create returns null rather than a window without a skin, leaves no handle behind, and the
  // debug output names the missing file.
  EXPECT_EQ(wnd.Create(nullptr, "test", UI_WNDSTYLE_DIALOG, 0), nullptr);
  EXPECT_EQ(wnd.GetHWND(), nullptr);
  EXPECT_TRUE(debug.Contains("no_such_skin.xml"));
}

TEST_F(WindowTest, ShowModalReturnsTheCodeGivenToClose) {
  // Codes 0, 1 and 7 cover zero and values other than a boolean, so ShowModal must pass the code
  // through unchanged.
  for (UINT code : {0u, 1u, 7u}) {
    SCOPED_TRACE(code);
    // A fresh owner and dialog per code, so each round starts with empty records.
    TestWnd owner("XML_MODAL");
    ASSERT_NE(owner.Create(nullptr, "owner", UI_WNDSTYLE_DIALOG, 0), nullptr);
    TestWnd dlg("XML_MODAL");
    ASSERT_NE(dlg.Create(owner.GetHWND(), "dlg", UI_WNDSTYLE_DIALOG, 0), nullptr);
    // The dialog closes itself from its own notification, as the message
    // window does on a button click.
    dlg.onNotify = [&](TNotifyUI& msg) {
      // Activating the button on init produces a click notification, and that click closes the
      // dialog. The dialog therefore ends from inside its own modal loop.
      if (msg.sType == DUI_MSGTYPE_WINDOWINIT) static_cast<CButtonUI*>(dlg.FindControl("confirm_btn"))->Activate();
      if (msg.sType == DUI_MSGTYPE_CLICK) dlg.Close(code);
    };
    // ShowModal runs the dialog's loop until Close and returns the code that was given to Close.
    EXPECT_EQ(dlg.ShowModal(), code);
    EXPECT_FALSE(IsWindow(dlg.GetHWND()));
    EXPECT_EQ(dlg.Count(DUI_MSGTYPE_CLICK), 1);
    // Closing the owned dialog leaves its owner alive. The owner is destroyed by hand at the end
    // of each round.
    EXPECT_TRUE(IsWindow(owner.GetHWND()));
    DestroyWindow(owner.GetHWND());
  }
}

TEST_F(WindowTest, EscapeDismissesWithZero) {
  TestWnd dlg("XML_MODAL");
  ASSERT_NE(dlg.Create(nullptr, "dlg", UI_WNDSTYLE_DIALOG, 0), nullptr);
  dlg.onNotify = [&](TNotifyUI& msg) {
    // 0x1B is the Escape virtual key. Posting its key-down from init makes the dialog dismiss
    // itself, and ShowModal then yields 0.
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) dlg.PostMessage(WM_KEYDOWN, 0x1B, 0);
  };
  EXPECT_EQ(dlg.ShowModal(), 0u);
}

TEST_F(WindowTest, WindowTimersDeliverWmTimerUntilKilled) {
  TestWnd wnd("XML_MODAL");
  ASSERT_NE(wnd.Create(nullptr, "t", UI_WNDSTYLE_DIALOG, 0), nullptr);
  ASSERT_TRUE(SetTimer(wnd.GetHWND(), 1011, 10));
  ASSERT_TRUE(SetTimer(wnd.GetHWND(), 1055, 10));
  // Two 10 ms timers. The test waits for four WM_TIMER entries in total, and every recorded id
  // must be one of the two.
  ASSERT_TRUE(WaitFor([&] { return wnd.timers.size() >= 4; }));
  for (WPARAM id : wnd.timers) EXPECT_TRUE(id == 1011 || id == 1055);
  EXPECT_TRUE(KillTimer(wnd.GetHWND(), 1011));
  // A second kill of the same id fails because that timer is already gone.
  EXPECT_FALSE(KillTimer(wnd.GetHWND(), 1011));
  EXPECT_TRUE(KillTimer(wnd.GetHWND(), 1055));
  // With no window, SetTimer is refused here.
  EXPECT_FALSE(SetTimer(nullptr, 1, 10));
  DestroyWindow(wnd.GetHWND());
}

TEST_F(WindowTest, SystemCommandsChangeTheWindowState) {
  TestWnd wnd("XML_MODAL");
  ASSERT_NE(wnd.Create(nullptr, "t", UI_WNDSTYLE_DIALOG, 0), nullptr);
  wnd.ShowWindow(true);
  EXPECT_TRUE(IsWindowVisible(wnd.GetHWND()));
  // The zoom state is polled with WaitFor, so a state change that completes after the send returns
  // still counts.
  wnd.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
  EXPECT_TRUE(WaitFor([&] { return IsZoomed(wnd.GetHWND()); }));
  wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_TRUE(WaitFor([&] { return !IsZoomed(wnd.GetHWND()); }));
  wnd.ShowWindow(false);
  EXPECT_FALSE(IsWindowVisible(wnd.GetHWND()));
  // The close command ends the window through WM_CLOSE.
  wnd.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  // The send returns only after the window is gone, so these checks need no wait.
  EXPECT_FALSE(IsWindow(wnd.GetHWND()));
  EXPECT_TRUE(wnd.SawMessage(WM_CLOSE));
  EXPECT_TRUE(wnd.SawMessage(WM_DESTROY));
}

TEST_F(WindowTest, WorkerSendGetsTheUiThreadsAnswerAndPostsArrive) {
  TestWnd wnd("XML_MODAL");
  ASSERT_NE(wnd.Create(nullptr, "t", UI_WNDSTYLE_DIALOG, 0), nullptr);
  std::thread::id handlerThread;
  // Handles only kAsk, answering twice wParam and recording which thread ran the handler. WM_USER
  // + 10 ends the message loop.
  wnd.onMessage = [&](UINT m, WPARAM w, LPARAM, bool& handled) -> LRESULT {
    handled = m == kAsk;
    if (m == kAsk) handlerThread = std::this_thread::get_id();
    if (m == WM_USER + 10) PostQuitMessage(0);
    return m == kAsk ? static_cast<LRESULT>(w * 2) : 0;
  };
  const HWND h = wnd.GetHWND();
  std::thread worker;
  LRESULT answer = -1;
  wnd.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_WINDOWINIT) return;
    // Started from init, so the loop is already running. The worker posts a message, sends a
    // request that blocks until the UI thread answers, then posts the quit trigger. Because the
    // quit comes after the send, the loop cannot end before the answer is in.
    worker = std::thread([h, &answer] {
      PostMessage(h, WM_USER + 9, 1, 2);
      answer = SendMessage(h, kAsk, 21, 0);
      PostMessage(h, WM_USER + 10, 0, 0);
    });
  };
  // The loop returns quit code 0. The worker is joined afterwards, so answer is final when it is
  // checked.
  EXPECT_EQ(CPaintManagerUI::MessageLoop(), 0);
  ASSERT_TRUE(worker.joinable());
  worker.join();
  // 21 doubled by the handler is 42.
  EXPECT_EQ(answer, 42);
  // The handler ran on the loop's thread, not on the worker's.
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_TRUE(wnd.SawMessage(WM_USER + 9));
  DestroyWindow(h);
  // A gone window takes nothing.
  EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
  // A send to a destroyed handle returns 0 at once rather than blocking.
  EXPECT_EQ(SendMessage(h, kAsk, 1, 0), 0);
}

// The shut-down pattern: the destroy handler stops a worker that is blocked
// in a synchronous send to this very window.
TEST_F(WindowTest, AWorkerSendingDuringDestroyIsReleased) {
  for (bool destroyFromTheSentMessage : {false, true}) {
    SCOPED_TRACE(destroyFromTheSentMessage);
    TestWnd wnd("XML_MODAL");
    ASSERT_NE(wnd.Create(nullptr, "t", UI_WNDSTYLE_DIALOG, 0), nullptr);
    const HWND h = wnd.GetHWND();
    // answered counts nonzero replies. Both destroy paths wait until there are at least three, so
    // the worker is mid-conversation when the window goes.
    std::atomic<int> answered{0};
    // The promise is set only when the worker receives a 0 reply. The kAsk handler always answers
    // 1, so only a send that the destroy released or refused can produce that 0.
    std::promise<LRESULT> lastResult;
    std::future<LRESULT> workerDone = lastResult.get_future();
    std::thread worker;
    bool joinedInTime = false;
    wnd.onNotify = [&](TNotifyUI& msg) {
      if (msg.sType != DUI_MSGTYPE_WINDOWINIT) return;
      worker = std::thread([&] {
        LRESULT r = 1;
        while (r != 0) {
          r = SendMessage(h, kAsk, 1, 0);
          if (r != 0) ++answered;
        }
        lastResult.set_value(r);
      });
      // A 1 ms timer drives the timer path. In the sent-message variant it does nothing, because
      // the handler acts on id 77 only when destroyFromTheSentMessage is false.
      SetTimer(h, 77, 1);
    };
    wnd.onMessage = [&](UINT m, WPARAM w, LPARAM, bool& handled) -> LRESULT {
      handled = false;
      if (m == kAsk) {
        handled = true;
        // Either the destroy starts inside the handler of a worker's send...
        if (destroyFromTheSentMessage && answered.load() >= 3) DestroyWindow(h);
        return 1;
      }
      // ...or from a timer while the worker waits for its next answer.
      if (m == WM_TIMER && w == 77 && !destroyFromTheSentMessage && answered.load() >= 3) DestroyWindow(h);
      if (m == WM_DESTROY) {
        // No UI events run from here on: the worker can only get out if
        // its send is released.
        joinedInTime = workerDone.wait_for(kBound) == std::future_status::ready;
      }
      return 0;
    };
    CPaintManagerUI::MessageLoop();  // ends with the window
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(joinedInTime);
    // The worker exists only if init ran. It is joined before the next round, because destroying a
    // joinable std::thread terminates the program.
    if (worker.joinable()) worker.join();
    ASSERT_EQ(workerDone.wait_for(kBound), std::future_status::ready);
    // The last send returned 0, the value a released send yields.
    EXPECT_EQ(workerDone.get(), 0);
    EXPECT_GE(answered.load(), 3);
  }
}

TEST_F(WindowTest, MessageLoopEndsWithTheQuitMessageAndThenReleasesSenders) {
  TestWnd a("XML_MODAL");
  TestWnd b("XML_MODAL");
  ASSERT_NE(a.Create(nullptr, "a", UI_WNDSTYLE_DIALOG, 0), nullptr);
  ASSERT_NE(b.Create(nullptr, "b", UI_WNDSTYLE_DIALOG, 0), nullptr);
  a.onMessage = [&](UINT m, WPARAM, LPARAM, bool& handled) -> LRESULT {
    // Destroying a posts quit code 3, which ends the second run of the loop.
    if (m == WM_DESTROY) PostQuitMessage(3);
    handled = false;
    return 0;
  };
  // A quit posted before the loop ends it at once, and only that loop.
  PostQuitMessage(4);
  // The quit posted beforehand ends this first run at once with 4, before a is closed. The second
  // run then sees only a's 3.
  EXPECT_EQ(CPaintManagerUI::MessageLoop(), 4);
  a.Close(0);
  EXPECT_EQ(CPaintManagerUI::MessageLoop(), 3);
  EXPECT_FALSE(IsWindow(a.GetHWND()));
  ASSERT_TRUE(IsWindow(b.GetHWND()));
  // The loop has ended: a worker's send to the remaining window does not wait.
  const HWND hb = b.GetHWND();
  // The send comes from another thread while no loop runs on the UI thread. It must return 0
  // within kBound instead of waiting for a loop that will not run again.
  auto r = std::async(std::launch::async, [hb] { return SendMessage(hb, kAsk, 5, 0); });
  ASSERT_EQ(r.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(r.get(), 0);
  DestroyWindow(hb);
}

TEST_F(WindowTest, MessageLoopEndsWhenTheLastWindowIsGone) {
  TestWnd a("XML_MODAL");
  ASSERT_NE(a.Create(nullptr, "a", UI_WNDSTYLE_DIALOG, 0), nullptr);
  a.onNotify = [&](TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) a.Close(0);
  };
  // No quit is posted here. The loop returns 0 once the last window has closed.
  EXPECT_EQ(CPaintManagerUI::MessageLoop(), 0);
  EXPECT_FALSE(IsWindow(a.GetHWND()));
  EXPECT_EQ(a.finalMessages, 1);
}

TEST_F(WindowTest, OwnedWindowsGoFirstAndFindWindowSeesClassAndTitle) {
  TestWnd owner("XML_MODAL");
  ASSERT_NE(owner.Create(nullptr, "Owner Title", UI_WNDSTYLE_DIALOG, 0), nullptr);
  TestWnd child("XML_MODAL");
  ASSERT_NE(child.Create(owner.GetHWND(), "Child Title", UI_WNDSTYLE_DIALOG, 0), nullptr);
  // The match uses both the class name, TestWnd, and the title.
  EXPECT_EQ(FindWindow("TestWnd", "Child Title"), child.GetHWND());
  // An empty class name matches on the title alone.
  EXPECT_EQ(FindWindow("", "Owner Title"), owner.GetHWND());
  // A class that no window registered finds nothing, even with an empty title.
  EXPECT_EQ(FindWindow("OtherWnd", ""), nullptr);
  DestroyWindow(owner.GetHWND());
  // Destroying the owner also destroys the owned window, and that window receives its final
  // message once.
  EXPECT_FALSE(IsWindow(child.GetHWND()));
  EXPECT_EQ(child.finalMessages, 1);
}

TEST_F(WindowTest, DpiScalesTheWindowAndRefusesOutOfRange) {
  TestWnd wnd("XML_MODAL");
  ASSERT_NE(wnd.Create(nullptr, "t", UI_WNDSTYLE_DIALOG, 0), nullptr);
  CPaintManagerUI& pm = wnd.GetPaintManager();
  // 144 DPI is 1.5 times 96, so the 200 by 120 client area becomes 300 by 180.
  EXPECT_TRUE(pm.SetDPI(144));
  RECT rc{};
  GetClientRect(wnd.GetHWND(), &rc);
  EXPECT_EQ(RectWidth(rc), 300);
  EXPECT_EQ(RectHeight(rc), 180);
  // Controls pick up the new scale only after the layout is rerun.
  pm.DoLayout();
  // Fixed sizes of the skin scale with it (the button row is 32 high at 96).
  EXPECT_EQ(pm.FindControl("confirm_btn")->GetHeight(), 48);
  DebugCapture debug;
  // 200 and 0 are both refused and leave 144 in place. The refusal of 200 is logged with the
  // value.
  EXPECT_FALSE(pm.SetDPI(200));
  EXPECT_FALSE(pm.SetDPI(0));
  EXPECT_EQ(pm.GetDPI(), 144);
  EXPECT_TRUE(debug.Contains("200"));
  // SetAllDPI also reaches this manager, and the window shrinks back to 200 wide.
  CPaintManagerUI::SetAllDPI(96);
  EXPECT_EQ(pm.GetDPI(), 96);
  GetClientRect(wnd.GetHWND(), &rc);
  EXPECT_EQ(RectWidth(rc), 200);
  DestroyWindow(wnd.GetHWND());
}

TEST_F(WindowTest, DeletingAWindowObjectWithoutDestroyIsSafe) {
  HWND h = nullptr;
  {
    TestWnd wnd("XML_MODAL");
    h = wnd.Create(nullptr, "t", UI_WNDSTYLE_DIALOG, 0);
    ASSERT_NE(h, nullptr);
    // A window timer and a paint-manager timer on a control are both live when the object leaves
    // scope without DestroyWindow.
    SetTimer(h, 5, 1);
    wnd.GetPaintManager().SetTimer(wnd.FindControl("confirm_btn"), 9, 1);
  }
  // The destructor took the window down: the handle is gone, and a send to it returns 0.
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
  // UI events are pumped afterwards, so any timer still queued would be dispatched after the
  // object is gone.
  ProcessUiEvents(20);
}

}  // namespace
}  // namespace talmi::test
