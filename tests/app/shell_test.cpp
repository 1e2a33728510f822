// The program's frame: single instance, close to tray, exit, power events,
// messages from cooperating programs, the re-size rule.
#include <algorithm>

#include "platform/named_mutex.h"
#include "platform/window_message.h"
#include "tests/app/app_fixture.h"
#include "tests/platform/fake_logind.h"
#include "tests/platform/child_process.h"
#include "toolkit/window/menu.h"
#include "transport/protocol.h"

namespace talmi::test {
namespace {

std::string ProgramBinary() { return BinaryPath("/app/talmi-kt380"); }
std::string WinmsgTool() { return BinaryPath("/tools/talmi-winmsg/talmi-winmsg"); }

// Frames with this command the node received.
size_t FramesWithCommand(const CSimNode& node, Command c) {
  // Frames too short to hold the command byte are skipped before it is read.
  const auto frames = node.ReceivedFrames();
  return size_t(std::count_if(frames.begin(), frames.end(), [&](const SimFrame& f) {
    return f.bytes.size() > frame::kOffCommand && f.bytes[frame::kOffCommand] == CommandByte(c);
  }));
}

using Shell = AppTest;

TEST_F(Shell, ASecondProcessEndsWithZeroAndShowsTheHiddenFirstWindow) {
  CNamedMutex mutex;
  // The test takes the single-instance mutex first, so the program started below finds it held.
  ASSERT_EQ(mutex.Create("TALMI KT-380 Device"), 1);
  MainWndConfig c = Config();
  c.messageBus = true;
  c.assumeTrayHost = true;
  Open(c);
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  wnd->HideToTray();
  ProcessUiEvents();
  ASSERT_FALSE(IsWindowVisible(wnd->GetHWND()));

  // The second process must end with 0 and bring the hidden first window back.
  ChildProcess second;
  ASSERT_TRUE(second.Start({ProgramBinary()}));
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_TRUE(WaitFor([&] { return Visible(); }));
}

TEST_F(Shell, CloseButtonHidesToTheTrayAndTheProgramKeepsRunning) {
  MainWndConfig c = Config();
  c.assumeTrayHost = true;
  Open(c);
  ASSERT_TRUE(WaitFor([&] { return Visible(); }));
  // With a tray host assumed, close only hides: the window still exists and the workers keep
  // running.
  Notify("click", Find("closebtn"));
  ProcessUiEvents();
  EXPECT_FALSE(IsWindowVisible(wnd->GetHWND()));
  EXPECT_TRUE(IsWindow(wnd->GetHWND()));
  EXPECT_TRUE(wnd->WorkersRunning());
  // A tray click brings it back.
  talmi::PostMessage(wnd->GetHWND(), UIMSG_TRAYICON, 1, WM_LBUTTONUP);
  // A left-button release on the tray icon shows the window again.
  EXPECT_TRUE(WaitFor([&] { return Visible(); }));
}

TEST_F(Shell, HiddenStartStaysInTheTrayOrStartsMinimisedWithoutOne) {
  // With a tray the hidden start stays hidden; without one it starts minimised.
  for (bool tray : {true, false}) {
    SCOPED_TRACE(tray);
    MainWndConfig c = Config();
    c.startHidden = true;
    c.assumeTrayHost = tray;
    Open(c);
    Settle(200);
    if (tray) {
      EXPECT_FALSE(IsWindowVisible(wnd->GetHWND()));
    } else {
      EXPECT_TRUE(IsIconic(wnd->GetHWND()));
    }
    // A device plugged later brings it up.
    ASSERT_TRUE(sim.Plug(bus, {"headset"}));
    EXPECT_TRUE(WaitFor([&] { return Visible() && EntryShown(Kinds::kHeadset); }));
    // Each pass closes its window and unplugs the headset, so the next pass starts with no
    // devices.
    Close();
    bus.UnplugAll();
  }
}

TEST_F(Shell, ExitFromTheTrayMenuEndsWithEveryWorkerStopped) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard", "headset"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return ShownEntries() == 2; }));
  ASSERT_TRUE(wnd->WorkersRunning());
  const HWND h = wnd->GetHWND();
  // Unlike the close button, Exit destroys the window and stops every worker.
  MenuCmd exit{"exit", "Exit"};
  talmi::SendMessage(h, WM_MENUCLICK, WPARAM(&exit), 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(h); }));
  EXPECT_FALSE(wnd->WorkersRunning());
}

TEST_F(Shell, SuspendSwitchesHostLightingOffAndResumeBackOn) {
  PrivateDbus dbus;
  ASSERT_TRUE(dbus.Start(Root())) << "dbus-daemon did not start";
  FakeLogind logind;
  ASSERT_TRUE(logind.Start(dbus.Address()));
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  MainWndConfig c = Config();
  c.powerEvents = true;
  c.powerBusAddress = dbus.Address();
  Open(c);
  // Pumps the fake login service while waiting; the program must make exactly one inhibit call
  // before suspend is tested.
  ASSERT_TRUE(WaitFor([&] {
    logind.Pump();
    return Attached(Kinds::kKeyboard) && logind.InhibitCalls() == 1;
  }));
  COrvaneUSBDevice* kb = Page(Kinds::kKeyboard);
  ASSERT_TRUE(kb->Session().GetHostLighting());
  // Counts earlier on-frames so only frames sent after resume are measured.
  const size_t before = FramesWithCommand(*sim.keyboard.cable, Command::HostLightingOn);

  // Suspend turns host lighting off and hook messages off, and sends no new on-frame.
  ASSERT_TRUE(logind.Emit(true));
  ASSERT_TRUE(WaitFor([&] { return !wnd->HookMessagesEnabled(); }));
  EXPECT_FALSE(kb->Session().GetHostLighting());
  EXPECT_EQ(FramesWithCommand(*sim.keyboard.cable, Command::HostLightingOn), before);

  ASSERT_TRUE(logind.Emit(false));
  ASSERT_TRUE(WaitFor([&] { return wnd->HookMessagesEnabled(); }));
  EXPECT_TRUE(kb->Session().GetHostLighting());
  // Resume sends exactly one on-frame, and the simulated keyboard takes host lighting again.
  EXPECT_TRUE(WaitFor([&] {
    return FramesWithCommand(*sim.keyboard.cable, Command::HostLightingOn) == before + 1;
  }));
  EXPECT_TRUE(sim.keyboard.keyboard->HostLighting());
}

TEST_F(Shell, DeviceInfoRequestAnswersDovaVireWithTheDeviceKindReport) {
  MainWndConfig c = Config();
  c.messageBus = true;
  Open(c);
  ChildProcess peer;
  // The peer prints a line starting with "ready " once it listens, and the request is sent only
  // after that.
  ASSERT_TRUE(peer.Start({WinmsgTool(), "listen", "--class", "DovaVireClass", "--title", "DovaVire",
                          "--count", "1"}));
  std::string line;
  ASSERT_TRUE(peer.ReadLine(line));
  ASSERT_EQ(line.rfind("ready ", 0), 0u) << line;
  // The request comes from another program, over the bus.
  ChildProcess requester;
  ASSERT_TRUE(requester.Start({WinmsgTool(), "post", "--title", kMainWndTitle,
                               std::string(kDeviceInfoRequestName)}));
  EXPECT_EQ(requester.Wait(), 0);
  std::string answer;
  ASSERT_TRUE(WaitFor([&] { return peer.ReadLine(answer, 5); }));
  // The peer prints each copied message it receives; the first four report bytes, as hex pairs,
  // must appear in it.
  EXPECT_EQ(answer.rfind("copydata 5 1024 ", 0), 0u) << answer;
  const auto report = BuildDeviceKindReport();
  char head[32];
  std::snprintf(head, sizeof head, "%02x%02x%02x%02x", report[0], report[1], report[2], report[3]);
  EXPECT_NE(answer.find(head), std::string::npos);
}

TEST_F(Shell, LightControlRequestIsTakenOnlyWithWParamOne) {
  ASSERT_TRUE(sim.Plug(bus, {"keyboard"}));
  Open();
  ASSERT_TRUE(WaitFor([&] { return Attached(Kinds::kKeyboard); }));
  const UINT request = Messages().lightControlRequest;
  // wParam 0 is ignored and lighting control stays on; with wParam 1, lParam 0 turns host lighting
  // off and lParam 1 turns it back on.
  talmi::SendMessage(wnd->GetHWND(), request, 0, 0);
  EXPECT_TRUE(wnd->LightingControl());
  EXPECT_TRUE(Page(Kinds::kKeyboard)->Session().GetHostLighting());
  talmi::SendMessage(wnd->GetHWND(), request, 1, 0);
  EXPECT_FALSE(wnd->LightingControl());
  EXPECT_FALSE(Page(Kinds::kKeyboard)->Session().GetHostLighting());
  talmi::SendMessage(wnd->GetHWND(), request, 1, 1);
  EXPECT_TRUE(wnd->LightingControl());
  EXPECT_TRUE(Page(Kinds::kKeyboard)->Session().GetHostLighting());
}

TEST(ResizeRule, WorkAreaChoosesTheDpi) {
  const struct {
    int w, h, dpi;
  } cases[] = {{1920, 1040, 144}, {1366, 728, 96}, {1501, 961, 144}, {1500, 961, 96},
               {1501, 960, 96},    {3840, 2100, 144}, {800, 600, 96}};
  // 144 is chosen only when the work area is wider than 1500 and taller than 960: 1501 by 961
  // gives 144, while one pixel less either way gives 96.
  for (const auto& c : cases) EXPECT_EQ(ChooseWindowDpi(RECT{0, 0, c.w, c.h}), c.dpi) << c.w << "x" << c.h;
  // Each listed accepted value is a multiple of 24 from 48 to 192.
  for (int dpi : {48, 72, 96, 120, 144, 168, 192}) EXPECT_TRUE(IsAcceptedDpi(dpi));
  for (int dpi : {0, 95, 100, 200}) EXPECT_FALSE(IsAcceptedDpi(dpi));
}

TEST_F(Shell, ResizeSizesTheWindowForItsWorkArea) {
  const struct {
    int w, h, dpi, cx, cy;
  } cases[] = {{1920, 1040, 144, 1500, 960}, {1366, 728, 96, 1000, 640}};
  for (const auto& c : cases) {
    MainWndConfig cfg = Config();
    // The work area comes from the config, not the screen, so both sizes are tested on any
    // monitor.
    cfg.workArea = [c](HWND) { return RECT{0, 0, c.w, c.h}; };
    Open(cfg);
    ASSERT_TRUE(WaitFor([&] { return Visible(); }));
    wnd->Resize();
    EXPECT_EQ(wnd->WindowDpi(), c.dpi);
    RECT rc{};
    GetWindowRect(wnd->GetHWND(), &rc);
    // The window is 1000 by 640 at 96 and 1.5 times that, 1500 by 960, at 144.
    EXPECT_EQ(rc.right - rc.left, c.cx);
    EXPECT_EQ(rc.bottom - rc.top, c.cy);
    Close();
    CPaintManagerUI::SetAllDPI(96);
  }
}

}  // namespace
}  // namespace talmi::test
