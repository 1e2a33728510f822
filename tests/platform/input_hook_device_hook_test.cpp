// CDeviceHook over capture sources: which source serves a start, the
// message of each mode, records taken back by ticket, nothing after Stop.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "platform/input_hook/device_hook.h"
#include "platform/input_hook/injected_source.h"
#include "platform/window_message.h"
#include "tests/platform/hook_window.h"

namespace talmi {
namespace {

using test::RecordingHookWindow;

// A source that can be told what it can serve and delivers mouse records
// without a position, as evdev does.
class ScriptedSource : public ICaptureSource {
 public:
  // A capture source whose abilities are fixed by the two flags, so tests can choose which
  // requests it can serve.
  ScriptedSource(CaptureSourceKind kind, bool keys, bool buttons)
      : kind_(kind), keys_(keys), buttons_(buttons) {}
  CaptureSourceKind Kind() const override { return kind_; }
  // A request is servable when every part it asks for is one this source gives; a request asking
  // for neither part is always servable.
  bool Available(const CaptureRequest& r) const override {
    return (!r.keys || keys_) && (!r.buttons || buttons_);
  }
  // Every attempt is counted, refused ones too, so tests can see which sources the hook tried. On
  // success the sink and request are kept for Click and for later checks.
  int Start(const CaptureRequest& r, ICaptureSink* sink) override {
    ++starts;
    if (!Available(r)) return 0;
    sink_ = sink;
    request = r;
    return 1;
  }
  // Dropping the sink makes any later Click deliver nothing.
  void Stop() override { sink_ = nullptr; }
  void Click(uint32_t code) {
    // A default record with no coordinates set; the hook has to supply the position, which
    // ButtonsWithoutPositionTakeTheWindowsCursor checks.
    MsHookRecord rec;
    if (sink_) sink_->OnMouseRecord(code, rec, false);
  }
  int starts = 0;
  CaptureRequest request;

 private:
  CaptureSourceKind kind_;
  bool keys_, buttons_;
  ICaptureSink* sink_ = nullptr;
};

// Collects sources of mixed types while handing back typed raw pointers to drive them. The
// pointers stay valid after the list is moved into CDeviceHook, because moving the unique_ptrs
// does not move the objects.
struct Sources {
  std::vector<std::unique_ptr<ICaptureSource>> list;
  template <class T>
  T* Add(std::unique_ptr<T> s) {
    T* raw = s.get();
    list.push_back(std::move(s));
    return raw;
  }
};

struct ModeCase {
  int mode;
  const char* keyMessage;    // empty: no key message
  const char* mouseMessage;  // empty: no mouse message
};

// Modes 1 and 2 post only a key message. Modes 4, 8, 16 and 32 post one key message and one mouse
// message. Modes 3 and 64 post nothing.
constexpr ModeCase kModes[] = {
    {1, "WM_HOOK_KEY_SINGLEKEY_MSG", ""},
    {2, "WM_HOOK_KEY_HITKEY_MSG", ""},
    {4, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
    {8, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {16, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
    {32, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
    {3, "", ""},
    {64, "", ""},
};

class HookModes : public testing::TestWithParam<ModeCase> {};

TEST_P(HookModes, RecordsArriveAsTheModesMessages) {
  const ModeCase& c = GetParam();
  Sources s;
  auto* src = s.Add(std::make_unique<CInjectedCaptureSource>());
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  ASSERT_EQ(hook.Start(0, c.mode, &window, true, true), 1);
  EXPECT_EQ(hook.ActiveSource(), CaptureSourceKind::kInjected);
  // Right Ctrl goes down at time 500, then BTN_EXTRA is pressed at (40, 50) at time 600. Posted()
  // is read with no wait, so the injected source must post within these calls.
  src->Key(KEY_RIGHTCTRL, 1, 500);
  src->Button(BTN_EXTRA, true, 40, 50, 600);
  const auto posted = window.Posted();
  std::vector<uint32_t> expected;
  // Expected ids are built in key-then-mouse order, the order in which the two records were sent.
  if (*c.keyMessage) expected.push_back(RegisterWindowMessage(c.keyMessage));
  if (*c.mouseMessage) expected.push_back(RegisterWindowMessage(c.mouseMessage));
  ASSERT_EQ(posted.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(posted[i].message, expected[i]);

  // TakeAll turns each posted message back into its record; the count must equal the number of
  // messages the mode posts.
  const auto events = window.TakeAll(hook);
  ASSERT_EQ(events.size(), expected.size());
  if (*c.keyMessage) {
    EXPECT_TRUE(events[0].keyboard);
    EXPECT_EQ(events[0].mode, c.mode);
    EXPECT_EQ(events[0].code, kHookKeyDown);
    // Right Ctrl has the same scan code as Left Ctrl, 0x1D; only the extended flag tells them
    // apart.
    EXPECT_EQ(events[0].key.scanCode, 0x1Du);
    EXPECT_TRUE(events[0].key.Extended());
    EXPECT_EQ(events[0].key.vkCode, 163u);
    EXPECT_EQ(events[0].key.time, 500u);
  }
  if (*c.mouseMessage) {
    // The mouse record is the last one, because the key was sent first.
    const HookEvent& m = events.back();
    EXPECT_FALSE(m.keyboard);
    EXPECT_EQ(m.code, kHookXButtonDown);
    EXPECT_EQ(m.mouse.XButton(), kXButtonForward);
    EXPECT_EQ(m.mouse.x, 40);
    EXPECT_EQ(m.mouse.y, 50);
  }
}

// Each instance is named after its mode, e.g. "Mode16".
INSTANTIATE_TEST_SUITE_P(Modes, HookModes, testing::ValuesIn(kModes),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(DeviceHook, NothingIsPostedAfterStop) {
  Sources s;
  auto* src = s.Add(std::make_unique<CInjectedCaptureSource>());
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  ASSERT_EQ(hook.Start(0, 4, &window, true, true), 1);
  ASSERT_EQ(src->Key(KEY_A, 1, 1), 1);
  hook.Stop();
  // Stop also stops the source, so a later Key returns 0 and posts nothing.
  EXPECT_FALSE(src->Started());
  EXPECT_EQ(src->Key(KEY_A, 0, 2), 0);
  // Only the key-down sent before Stop was posted.
  EXPECT_EQ(window.Count(), 1u);
  // The record of a message still queued from before Stop is gone.
  EXPECT_TRUE(window.TakeAll(hook).empty());
  EXPECT_FALSE(hook.Running());
  EXPECT_EQ(hook.ActiveSource(), CaptureSourceKind::kNone);
}

TEST(DeviceHook, TheFirstSourceThatServesTheRequestIsUsed) {
  Sources s;
  auto* none = s.Add(std::make_unique<ScriptedSource>(CaptureSourceKind::kEvdev, false, false));
  auto* keysOnly =
      s.Add(std::make_unique<ScriptedSource>(CaptureSourceKind::kXInput2, true, false));
  auto* both = s.Add(std::make_unique<ScriptedSource>(CaptureSourceKind::kOwnWindow, true, true));
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  // Here the keys-only source is reported ahead of the later source that serves both, while Start
  // below picks the one that serves keys and buttons together.
  EXPECT_EQ(hook.BestAvailableSource(), CaptureSourceKind::kXInput2);
  ASSERT_EQ(hook.Start(0, 4, &window, true, true), 1);
  EXPECT_EQ(hook.ActiveSource(), CaptureSourceKind::kOwnWindow);
  // Start tried the sources in list order; refused attempts count too, so each of the three shows
  // one start.
  EXPECT_EQ(none->starts, 1);
  EXPECT_EQ(keysOnly->starts, 1);
  EXPECT_EQ(both->starts, 1);
}

// When no source serves keys and buttons together, Start goes on with a keys-only request to a
// source that can give keys.
TEST(DeviceHook, KeysAloneWhenNoSourceServesKeysAndButtons) {
  Sources s;
  auto* keysOnly = s.Add(std::make_unique<ScriptedSource>(CaptureSourceKind::kEvdev, true, false));
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  ASSERT_EQ(hook.Start(0, 1, &window, true, true), 1);
  EXPECT_EQ(hook.ActiveSource(), CaptureSourceKind::kEvdev);
  // The request the source received has its button part dropped.
  EXPECT_TRUE(keysOnly->request.keys);
  EXPECT_FALSE(keysOnly->request.buttons);
}

struct StartCase {
  const char* name;
  bool sourceKeys, sourceButtons;
  bool ownHook, libraryHook;
  int result;
  bool running;
};

// Columns: what the single source can serve, the two flags passed to Start, the expected result of
// Start, and Running afterwards.
constexpr StartCase kStarts[] = {
    // Keys asked for and nobody can deliver them: the start fails.
    {"KeysWithoutSource", false, false, true, true, 0, false},
    {"KeysOnlyWithoutSource", false, false, true, false, 0, false},
    // The mouse part never decides the result.
    {"ButtonsWithoutSource", false, false, false, true, 1, false},
    {"NothingAskedFor", false, false, false, false, 1, false},
    {"ButtonsServed", false, true, false, true, 1, true},
};

class HookStart : public testing::TestWithParam<StartCase> {};

TEST_P(HookStart, ResultFollowsTheKeyPart) {
  const StartCase& c = GetParam();
  Sources s;
  s.Add(std::make_unique<ScriptedSource>(CaptureSourceKind::kEvdev, c.sourceKeys,
                                         c.sourceButtons));
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  // Mode 4 is used because it posts both key and mouse messages.
  EXPECT_EQ(hook.Start(0, 4, &window, c.ownHook, c.libraryHook), c.result);
  EXPECT_EQ(hook.Running(), c.running);
}

INSTANTIATE_TEST_SUITE_P(Starts, HookStart, testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceHook, ButtonsWithoutPositionTakeTheWindowsCursor) {
  Sources s;
  auto* src = s.Add(std::make_unique<ScriptedSource>(CaptureSourceKind::kEvdev, true, true));
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  ASSERT_EQ(hook.Start(0, 4, &window, true, true), 1);
  // The click is posted before the cursor is set. The record still gets 812 and -20, because the
  // position is filled in when TakeAll takes the record.
  src->Click(kHookLButtonDown);
  window.cursorX = 812;
  window.cursorY = -20;  // a screen left of or above the primary one
  const auto events = window.TakeAll(hook);
  ASSERT_EQ(events.size(), 1u);
  // Negative coordinates pass through unchanged.
  EXPECT_EQ(events[0].mouse.x, 812);
  EXPECT_EQ(events[0].mouse.y, -20);
}

TEST(DeviceHook, RestartStopsTheRunningCaptureFirst) {
  Sources s;
  auto* src = s.Add(std::make_unique<CInjectedCaptureSource>());
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  ASSERT_EQ(hook.Start(0, 1, &window, true, true), 1);
  src->Key(KEY_A, 1, 1);
  // A second Start without Stop replaces the mode-1 capture with a mode-4 one.
  ASSERT_EQ(hook.Start(0, 4, &window, true, true), 1);
  EXPECT_EQ(hook.Mode(), 4);
  src->Key(KEY_A, 0, 2);
  const auto events = window.TakeAll(hook);
  // The mode-1 record went with the first capture.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].mode, 4);
  EXPECT_EQ(events[0].code, kHookKeyUp);
}

TEST(DeviceHook, TicketsThatDoNotMatchTakeNothing) {
  Sources s;
  auto* src = s.Add(std::make_unique<CInjectedCaptureSource>());
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  ASSERT_EQ(hook.Start(0, 4, &window, true, true), 1);
  src->Key(KEY_A, 1, 1);
  const auto p = window.Posted().at(0);
  HookEvent e;
  // Taking a record needs the message, wParam and lParam to match: a changed lParam, and then a
  // changed message id, must each take nothing.
  EXPECT_EQ(hook.TakeRecord(p.message, p.wParam, p.lParam + 1000, &e), 0);
  EXPECT_EQ(hook.TakeRecord(p.message + 1, p.wParam, p.lParam, &e), 0);
  src->Key(KEY_B, 1, 2);
  const auto q = window.Posted().at(1);
  // A wrong wParam, the key-up code on a key-down message, also takes nothing.
  EXPECT_EQ(hook.TakeRecord(q.message, kHookKeyUp, q.lParam, &e), 0);
  EXPECT_EQ(hook.TakeRecord(p.message, p.wParam, p.lParam, &e), 0);  // taken above
}

TEST(DeviceHook, MailboxKeepsTheNewestRecords) {
  Sources s;
  auto* src = s.Add(std::make_unique<CInjectedCaptureSource>());
  CDeviceHook hook(std::move(s.list));
  RecordingHookWindow window;
  // Only keys are sent, so the last flag does not affect what is posted here.
  ASSERT_EQ(hook.Start(0, 4, &window, true, false), 1);
  // Ten more records than the mailbox holds.
  const size_t sent = kHookMailboxSize + 10;
  // Keys alternate down and up, with each time equal to its index: 0, 1, 2 and so on.
  for (size_t i = 0; i < sent; ++i) src->Key(KEY_A, i % 2 ? 0 : 1, uint32_t(i));
  const auto events = window.TakeAll(hook);
  ASSERT_EQ(events.size(), kHookMailboxSize);
  // The ten oldest records (times 0 to 9) were dropped, so the first kept is 10 and the last is
  // sent - 1.
  EXPECT_EQ(events.front().key.time, 10u);
  EXPECT_EQ(events.back().key.time, uint32_t(sent - 1));
}

}  // namespace
}  // namespace talmi
