// The XInput2 capture against a virtual X server (Xvfb), typed into through
// XTest. Without Xvfb or XTest the tests say so and skip.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <filesystem>

#include "platform/input_hook/device_hook.h"
#include "platform/input_hook/xinput2_source.h"
#include "tests/platform/child_process.h"
#include "tests/platform/hook_window.h"
#include "tests/platform/temp_env.h"

#if TALMI_TEST_XTEST && TALMI_HAVE_XI2_TEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#endif

namespace talmi {
namespace {

using test::RecordingHookWindow;

#if TALMI_TEST_XTEST && TALMI_HAVE_XI2_TEST

constexpr const char* kXvfb = "/usr/bin/Xvfb";

class XInput2Capture : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kXvfb)) GTEST_SKIP() << "no Xvfb here";
    // Xvfb picks a free display and writes its number to stdout.
    ASSERT_TRUE(server.Start({kXvfb, "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                              "640x480x24"}));
    std::string number;
    if (!server.ReadLine(number)) GTEST_SKIP() << "Xvfb did not start";
    display = ":" + number;
    typist = XOpenDisplay(display.c_str());
    ASSERT_NE(typist, nullptr);
    int ev = 0, err = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(typist, &ev, &err, &major, &minor)) GTEST_SKIP() << "no XTest";
  }
  void TearDown() override {
    if (typist) XCloseDisplay(typist);
    server.Terminate();
  }

  std::unique_ptr<CDeviceHook> MakeHook() {
    std::vector<std::unique_ptr<ICaptureSource>> sources;
    sources.push_back(std::make_unique<CXInput2CaptureSource>(display));
    return std::make_unique<CDeviceHook>(std::move(sources));
  }

  void Key(uint16_t evdev, bool down) {
    XTestFakeKeyEvent(typist, evdev + 8, down ? True : False, CurrentTime);
    XFlush(typist);
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(typist, button, down ? True : False, CurrentTime);
    XFlush(typist);
  }

  // Whether another X client can take the keyboard now.
  bool KeyboardFree() {
    const int r = XGrabKeyboard(typist, DefaultRootWindow(typist), False, GrabModeAsync,
                                GrabModeAsync, CurrentTime);
    if (r == GrabSuccess) XUngrabKeyboard(typist, CurrentTime);
    XSync(typist, False);
    return r == GrabSuccess;
  }

  test::ScopedEnv noWayland{"WAYLAND_DISPLAY", std::nullopt};
  test::ScopedEnv x11Session{"XDG_SESSION_TYPE", std::string("x11")};
  test::ChildProcess server;
  std::string display;
  Display* typist = nullptr;
  RecordingHookWindow window;
};

TEST_F(XInput2Capture, KeysArriveAsKeyboardRecords) {
  auto hook = MakeHook();
  ASSERT_EQ(hook->Start(0, 4, &window, true, true), 1);
  EXPECT_EQ(hook->ActiveSource(), CaptureSourceKind::kXInput2);
  const struct {
    uint16_t evdev;
    uint32_t scan;
    bool extended;
  } keys[] = {{KEY_A, 0x1E, false},  {KEY_RIGHTCTRL, 0x1D, true}, {KEY_KPENTER, 0x1C, true},
              {KEY_UP, 0x48, true},  {KEY_LEFT, 0x4B, true},      {KEY_SYSRQ, 0x37, true}};
  for (const auto& k : keys) {
    Key(k.evdev, true);
    Key(k.evdev, false);
  }
  // The keyboard is held, the pointer is not: its buttons still arrive.
  Button(2, true);
  ASSERT_TRUE(window.WaitFor(std::size(keys) * 2 + 1));
  auto events = window.TakeAll(*hook);
  ASSERT_EQ(events.size(), std::size(keys) * 2 + 1);
  EXPECT_EQ(events.back().code, kHookMButtonDown);
  events.pop_back();
  for (size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[2 * i].code, kHookKeyDown);
    EXPECT_EQ(events[2 * i + 1].code, kHookKeyUp);
    EXPECT_EQ(events[2 * i].key.scanCode, keys[i].scan);
    EXPECT_EQ(events[2 * i].key.Extended(), keys[i].extended);
  }
}

TEST_F(XInput2Capture, ButtonsArriveWithTheCursorPosition) {
  auto hook = MakeHook();
  ASSERT_EQ(hook->Start(0, 16, &window, false, true), 1);
  XTestFakeMotionEvent(typist, 0, 100, 120, CurrentTime);
  XSync(typist, False);
  Button(1, true);
  Button(1, false);
  Button(3, true);
  Button(4, true);  // a wheel step delivers nothing
  Button(8, true);
  Button(9, false);
  ASSERT_TRUE(window.WaitFor(5));
  const auto events = window.TakeAll(*hook);
  ASSERT_EQ(events.size(), 5u);
  const uint32_t codes[] = {kHookLButtonDown, kHookLButtonUp, kHookRButtonDown, kHookXButtonDown,
                            kHookXButtonUp};
  const uint16_t xButtons[] = {0, 0, 0, kXButtonBack, kXButtonForward};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(events[i].keyboard);
    EXPECT_EQ(events[i].mode, 16);
    EXPECT_EQ(events[i].code, codes[i]);
    EXPECT_EQ(events[i].mouse.XButton(), xButtons[i]);
    EXPECT_EQ(events[i].mouse.x, 100);
    EXPECT_EQ(events[i].mouse.y, 120);
  }
}

TEST_F(XInput2Capture, KeyboardIsKeptFromOtherClientsUntilStop) {
  auto hook = MakeHook();
  EXPECT_TRUE(KeyboardFree());
  ASSERT_EQ(hook->Start(0, 1, &window, true, true), 1);
  EXPECT_TRUE(hook->Exclusive());
  EXPECT_FALSE(KeyboardFree());
  hook->Stop();
  EXPECT_TRUE(KeyboardFree());
}

TEST(XInput2Session, NotOfferedUnderWayland) {
  test::ScopedEnv wayland{"WAYLAND_DISPLAY", std::string("wayland-0")};
  CXInput2CaptureSource source(":0");
  EXPECT_FALSE(source.Available(CaptureRequest{true, true}));
  RecordingHookWindow window;
  std::vector<std::unique_ptr<ICaptureSource>> sources;
  sources.push_back(std::make_unique<CXInput2CaptureSource>(":0"));
  CDeviceHook hook(std::move(sources));
  EXPECT_EQ(hook.Start(0, 4, &window, true, true), 0);
}

#else

TEST(XInput2Capture, Skipped) { GTEST_SKIP() << "built without X11, XInput2 or XTest"; }

#endif

}  // namespace
}  // namespace talmi
