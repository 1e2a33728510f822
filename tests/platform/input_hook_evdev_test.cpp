// The evdev capture against real kernel devices: a virtual keyboard and
// mouse made with uinput. Where uinput is missing the tests say so and skip.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>

#include "platform/input_hook/device_hook.h"
#include "platform/input_hook/evdev_source.h"
#include "tests/platform/hook_window.h"
#include "tests/platform/uinput_device.h"

namespace talmi {
namespace {

using test::RecordingHookWindow;

// Used both to name the uinput devices and in the accept filter, so only these two devices are
// captured.
constexpr const char* kKeyboardName = "talmi test keyboard";
constexpr const char* kMouseName = "talmi test mouse";

class EvdevCapture : public testing::Test {
 protected:
  void SetUp() override {
    // A folder per test, named by pid and a shared counter, so repeated or parallel runs do not
    // collide.
    folder = std::filesystem::temp_directory_path() /
             ("talmi-evdev-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(folder);
    std::string why;
    const int kbFd = test::OpenUinput(folder, &why);
    // Without uinput the test is skipped, with the reason OpenUinput wrote into why.
    if (kbFd < 0) GTEST_SKIP() << why;
    const int msFd = test::OpenUinput(folder, &why);
    if (msFd < 0) {
      ::close(kbFd);
      GTEST_SKIP() << why;
    }
    // The keyboard declares every key any test here sends; a key not declared could not be
    // emitted.
    ASSERT_TRUE(keyboard.Create(kbFd, kKeyboardName,
                                {KEY_A, KEY_Z, KEY_SPACE, KEY_ENTER, KEY_RIGHTCTRL, KEY_KPENTER,
                                 KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SYSRQ, KEY_CAPSLOCK,
                                 KEY_NUMLOCK, KEY_SCROLLLOCK},
                                false));
    ASSERT_TRUE(mouse.Create(msFd, kMouseName, {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA},
                             true));
    // Nodes are first made in the test's own folder; if these cannot be opened, the system's nodes
    // found by device name are used instead.
    kbNode = test::MakeEventNode(kKeyboardName, folder.string());
    msNode = test::MakeEventNode(kMouseName, folder.string());
    if (!Openable(kbNode) || !Openable(msNode)) {
      // A temporary folder mounted without device files: the system's
      // nodes, with the capture kept to our devices by name.
      scanFolder = "/dev/input";
      kbNode = scanFolder + "/" + test::FindEventNode(kKeyboardName);
      msNode = scanFolder + "/" + test::FindEventNode(kMouseName);
    }
    if (!Openable(kbNode) || !Openable(msNode)) GTEST_SKIP() << "event nodes cannot be opened here";
  }
  // An empty node name counts as not openable, and open is not called for it.
  static bool Openable(const std::string& node) {
    const int fd = node.empty() ? -1 : ::open(node.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  EvdevOptions Options() const {
    EvdevOptions o;
    // Scans either the private folder or /dev/input. In both cases the accept filter keeps the
    // capture to the two test devices, so real devices on the machine are left alone.
    o.folder = scanFolder.empty() ? folder.string() : scanFolder;
    o.accept = [](const std::string& name) { return name == kKeyboardName || name == kMouseName; };
    return o;
  }

  std::unique_ptr<CDeviceHook> MakeHook() {
    std::vector<std::unique_ptr<ICaptureSource>> sources;
    sources.push_back(std::make_unique<CEvdevCaptureSource>(Options()));
    return std::make_unique<CDeviceHook>(std::move(sources));
  }

  // Whether another reader can take the keyboard for itself now.
  bool KeyboardFree() const {
    const int fd = ::open(kbNode.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::ioctl(fd, EVIOCGRAB, 1) == 0;
    if (free) ::ioctl(fd, EVIOCGRAB, 0);
    ::close(fd);
    return free;
  }

  // Shared by every fixture instance, so each SetUp gets a fresh folder name.
  static inline std::atomic<int> serial{0};
  std::filesystem::path folder;
  test::UinputDevice keyboard;
  test::UinputDevice mouse;
  std::string kbNode, msNode;
  std::string scanFolder;  // empty: the test's own folder
  RecordingHookWindow window;
};

struct TypedKey {
  const char* name;
  uint16_t evdev;
  uint32_t scan;
  bool extended;
  uint32_t vk;
};

constexpr TypedKey kTyped[] = {
    {"A", KEY_A, 0x1E, false, 'A'},
    {"RightCtrl", KEY_RIGHTCTRL, 0x1D, true, 163},
    {"KeypadEnter", KEY_KPENTER, 0x1C, true, 0x0D},
    {"Enter", KEY_ENTER, 0x1C, false, 0x0D},
    {"Up", KEY_UP, 0x48, true, 0x26},
    {"Down", KEY_DOWN, 0x50, true, 0x28},
    {"Left", KEY_LEFT, 0x4B, true, 0x25},
    {"Right", KEY_RIGHT, 0x4D, true, 0x27},
    {"PrintScreen", KEY_SYSRQ, 0x37, true, 0x2C},
};

TEST_F(EvdevCapture, TypedKeysArriveAsKeyboardRecords) {
  auto hook = MakeHook();
  ASSERT_EQ(hook->Start(0, 4, &window, true, true), 1);
  EXPECT_EQ(hook->ActiveSource(), CaptureSourceKind::kEvdev);
  for (const TypedKey& k : kTyped) {
    keyboard.Emit(EV_KEY, k.evdev, 1);
    keyboard.Emit(EV_KEY, k.evdev, 0);
  }
  // Capture runs on another thread, so the test waits (bounded) for two messages per key before
  // taking them.
  ASSERT_TRUE(window.WaitFor(std::size(kTyped) * 2));
  const auto events = window.TakeAll(*hook);
  ASSERT_EQ(events.size(), std::size(kTyped) * 2);
  for (size_t i = 0; i < std::size(kTyped); ++i) {
    const TypedKey& k = kTyped[i];
    SCOPED_TRACE(k.name);
    const HookEvent& down = events[2 * i];
    const HookEvent& up = events[2 * i + 1];
    EXPECT_TRUE(down.keyboard);
    EXPECT_EQ(down.code, kHookKeyDown);
    EXPECT_EQ(up.code, kHookKeyUp);
    for (const HookEvent* e : {&down, &up}) {
      EXPECT_EQ(e->key.scanCode, k.scan);
      EXPECT_EQ(e->key.Extended(), k.extended);
      EXPECT_EQ(e->key.vkCode, k.vk);
    }
    // Time never goes backwards from a key's down record to its up record.
    EXPECT_LE(down.key.time, up.key.time);
  }
  hook->Stop();
}

TEST_F(EvdevCapture, MouseButtonsArriveMovesDoNot) {
  auto hook = MakeHook();
  ASSERT_EQ(hook->Start(0, 4, &window, true, true), 1);
  window.cursorX = 300;
  window.cursorY = 200;
  // The relative moves must produce no message; only the four button events do.
  mouse.Emit(EV_REL, REL_X, 10);
  mouse.Emit(EV_REL, REL_Y, -4);
  mouse.Emit(EV_KEY, BTN_LEFT, 1);
  mouse.Emit(EV_KEY, BTN_LEFT, 0);
  mouse.Emit(EV_REL, REL_X, 3);
  mouse.Emit(EV_KEY, BTN_SIDE, 1);
  // A release of BTN_EXTRA with no press before it still gives an up record. BTN_SIDE maps to the
  // back X button and BTN_EXTRA to the forward one.
  mouse.Emit(EV_KEY, BTN_EXTRA, 0);
  ASSERT_TRUE(window.WaitFor(4));
  const auto events = window.TakeAll(*hook);
  ASSERT_EQ(events.size(), 4u);
  const uint32_t codes[] = {kHookLButtonDown, kHookLButtonUp, kHookXButtonDown, kHookXButtonUp};
  const uint16_t xButtons[] = {0, 0, kXButtonBack, kXButtonForward};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(events[i].keyboard);
    EXPECT_EQ(events[i].code, codes[i]);
    EXPECT_EQ(events[i].mouse.XButton(), xButtons[i]);
    // Every position is the window cursor at take time; the REL motion is never added to it.
    EXPECT_EQ(events[i].mouse.x, 300);
    EXPECT_EQ(events[i].mouse.y, 200);
  }
  // The mouse is never grabbed.
  const int fd = ::open(msNode.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::ioctl(fd, EVIOCGRAB, 1), 0);
  ::ioctl(fd, EVIOCGRAB, 0);
  ::close(fd);
}

TEST_F(EvdevCapture, KeyboardIsGrabbedFromStartToStop) {
  auto hook = MakeHook();
  EXPECT_TRUE(KeyboardFree());
  ASSERT_EQ(hook->Start(0, 1, &window, true, true), 1);
  // Exclusive reports that the capture holds the keyboard grab.
  ASSERT_TRUE(hook->Exclusive());
  EXPECT_FALSE(KeyboardFree());
  hook->Stop();
  EXPECT_TRUE(KeyboardFree());
}

TEST_F(EvdevCapture, GrabEndsWhenTheCapturingProcessIsKilled) {
  int ready[2];
  // A one-byte pipe through which the child reports whether its capture started with the keyboard
  // grabbed.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child starts its own capture and keeps the grab until it is killed; Stop is never called.
  if (child == 0) {
    ::close(ready[0]);
    CEvdevCaptureSource source(Options());
    struct : ICaptureSink {
      void OnKeyRecord(uint32_t, const KbHookRecord&) override {}
      void OnMouseRecord(uint32_t, const MsHookRecord&, bool) override {}
    } sink;
    // 'R' only when Start succeeded and the keyboard is held exclusively, otherwise 'F'.
    const char ok = source.Start(CaptureRequest{true, true}, &sink) == 1 && source.Exclusive() ? 'R' : 'F';
    [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
    // The child never leaves this loop, so it never runs the rest of the test body or its cleanup.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char got = 0;
  // Blocks until the child has reported, so the grab check below follows the child's start.
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(got, 'R');
  EXPECT_FALSE(KeyboardFree());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The grab ends with the killed process, though no Stop ran.
  EXPECT_TRUE(KeyboardFree());
}

TEST_F(EvdevCapture, LockKeysStillReachTheDesktop) {
  auto hook = MakeHook();
  ASSERT_EQ(hook->Start(0, 4, &window, true, false), 1);
  ASSERT_TRUE(hook->Exclusive());
  // Caps Lock events are read from the lock-key device the capture provides; its node is located
  // the same way as the test devices'.
  std::string lockNode = test::MakeEventNode(kLockKeyDeviceName, folder.string());
  if (!Openable(lockNode)) lockNode = "/dev/input/" + test::FindEventNode(kLockKeyDeviceName);
  ASSERT_TRUE(Openable(lockNode));
  // Non-blocking, so the read loop below stops as soon as no event is waiting.
  const int lockFd = ::open(lockNode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(lockFd, 0);
  keyboard.Emit(EV_KEY, KEY_A, 1);
  keyboard.Emit(EV_KEY, KEY_A, 0);
  keyboard.Emit(EV_KEY, KEY_CAPSLOCK, 1);
  keyboard.Emit(EV_KEY, KEY_CAPSLOCK, 0);
  ASSERT_TRUE(window.WaitFor(4));  // the lock key is recorded too
  std::vector<std::pair<uint16_t, int>> passed;
  // Each poll drains the waiting events and keeps only EV_KEY ones. KEY_A must not come through
  // here, only Caps Lock down and up.
  ASSERT_TRUE(test::WaitUntil([&] {
    input_event ev;
    while (::read(lockFd, &ev, sizeof ev) == ssize_t(sizeof ev))
      if (ev.type == EV_KEY) passed.emplace_back(ev.code, ev.value);
    return passed.size() >= 2;
  }));
  ::close(lockFd);
  const std::vector<std::pair<uint16_t, int>> expected{{KEY_CAPSLOCK, 1}, {KEY_CAPSLOCK, 0}};
  EXPECT_EQ(passed, expected);
  const auto events = window.TakeAll(*hook);
  ASSERT_EQ(events.size(), 4u);
  // Caps Lock is the third record and carries virtual key 20, the value the key table test expects
  // for it.
  EXPECT_EQ(events[2].key.vkCode, 20u);
}

TEST_F(EvdevCapture, NoKeyboardNoStartForKeys) {
  EvdevOptions o = Options();
  // A filter that accepts only the mouse leaves the source with no keyboard.
  o.accept = [](const std::string& name) { return name == kMouseName; };
  CEvdevCaptureSource source(o);
  RecordingHookWindow w;
  EXPECT_FALSE(source.Available(CaptureRequest{true, false}));
  EXPECT_TRUE(source.Available(CaptureRequest{false, true}));
}

}  // namespace
}  // namespace talmi

namespace talmi {
namespace {

// Folders without usable devices: nothing to capture, nothing started.
TEST(EvdevFolders, NoDeviceNoCapture) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("talmi-evdev-empty-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // A regular file named like an event node, and a directory; neither is an input device.
    std::ofstream notADevice(folder / "event0");
    notADevice << "not an input device";
  }
  std::filesystem::create_directory(folder / "event1");
  struct : ICaptureSink {
    void OnKeyRecord(uint32_t, const KbHookRecord&) override {}
    void OnMouseRecord(uint32_t, const MsHookRecord&, bool) override {}
  } sink;
  // The same checks for a folder that does not exist.
  for (const std::string& dir : {folder.string(), folder.string() + "/missing"}) {
    SCOPED_TRACE(dir);
    EvdevOptions o;
    o.folder = dir;
    CEvdevCaptureSource source(o);
    EXPECT_FALSE(source.Available(CaptureRequest{true, false}));
    EXPECT_FALSE(source.Available(CaptureRequest{false, true}));
    // Start fails with 0 and grabs nothing; the Stop that follows a failed Start must be harmless.
    EXPECT_EQ(source.Start(CaptureRequest{true, true}, &sink), 0);
    EXPECT_FALSE(source.Exclusive());
    source.Stop();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace talmi
