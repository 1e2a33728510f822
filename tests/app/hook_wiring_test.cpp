// The main window's capture wiring: message 1054 and the key field's focus
// start and stop the single-key capture, hook messages are taken only while
// the system is not suspending, and the capture ends with the window.
#include <linux/input-event-codes.h>

#include "platform/input_hook/injected_source.h"
#include "tests/app/app_fixture.h"
#include "toolkit/controls/edit.h"
#include "toolkit/window/input_tap.h"

namespace talmi::test {
namespace {

// The window gets one injected capture source. Its availability and exclusivity decide whether the
// hook uses it, falls back to its own window, or adds a guard tap beside it.
class HookWiring : public AppTest {
 protected:
  void OpenWithInjectedSource(bool available = true, bool exclusive = true) {
    MainWndConfig c = Config();
    // source stays null until the window calls this factory during Open.
    c.captureSources = [this, available, exclusive] {
      std::vector<std::unique_ptr<ICaptureSource>> out;
      auto s = std::make_unique<CInjectedCaptureSource>();
      s->SetAvailable(available);
      s->SetExclusive(exclusive);
      source = s.get();
      out.push_back(std::move(s));
      return out;
    };
    Open(std::move(c));
  }
  CDeviceHook& Hook() { return wnd->InputHook().Hook(); }
  // A wParam of 1 starts the single-key capture and 0 stops it.
  void KeyCapture(WPARAM on) { SendMessage(wnd->GetHWND(), kMsgKeyCapture, on, 0); }

  CInjectedCaptureSource* source = nullptr;
};

TEST_F(HookWiring, Message1054StartsAndStopsTheSingleKeyCapture) {
  OpenWithInjectedSource();
  KeyCapture(1);
  EXPECT_TRUE(Hook().Running());
  EXPECT_EQ(Hook().Mode(), kHookModeSingleKey);
  EXPECT_EQ(Hook().ActiveSource(), CaptureSourceKind::kInjected);
  EXPECT_TRUE(source->Started());
  KeyCapture(0);
  EXPECT_FALSE(Hook().Running());
  EXPECT_FALSE(source->Started());
}

TEST_F(HookWiring, WithoutAGlobalSourceTheOwnWindowCaptures) {
  OpenWithInjectedSource(false);
  KeyCapture(1);
  EXPECT_TRUE(Hook().Running());
  EXPECT_EQ(Hook().ActiveSource(), CaptureSourceKind::kOwnWindow);
  EXPECT_TRUE(HasInputTap());
  KeyCapture(0);
  EXPECT_FALSE(HasInputTap());
}

NativeInput TapKey(uint16_t evdev, bool press) {
  NativeInput in;
  in.kind = NativeInput::Kind::kKey;
  in.press = press;
  // Native key codes are evdev codes plus 8, the X11 keycode offset.
  in.nativeKeyCode = evdev + 8u;
  return in;
}

NativeInput TapButton(int button, bool press) {
  NativeInput in;
  in.kind = NativeInput::Kind::kButton;
  in.press = press;
  in.button = button;
  in.globalX = 40;
  in.globalY = 30;
  return in;
}

// In macro mode the own-window tap keeps ordinary and media keys (true). It passes lock keys and
// mouse buttons on (false), yet still records them.
TEST_F(HookWiring, TheOwnWindowKeepsKeysButNotLocksNorButtons) {
  OpenWithInjectedSource(false);
  ASSERT_EQ(Hook().Start(0, kHookModeMacro, &wnd->InputHook(), true, true), 1);
  ASSERT_EQ(Hook().ActiveSource(), CaptureSourceKind::kOwnWindow);
  const struct {
    NativeInput input;
    bool kept;
  } cases[] = {
      {TapKey(KEY_A, true), true},          {TapKey(KEY_A, false), true},
      {TapKey(KEY_CAPSLOCK, true), false},  {TapKey(KEY_NUMLOCK, false), false},
      {TapKey(KEY_SCROLLLOCK, true), false}, {TapKey(KEY_VOLUMEUP, true), true},
      {TapButton(kTapButtonLeft, true), false}, {TapButton(kTapButtonBack, false), false},
  };
  for (const auto& c : cases) EXPECT_EQ(FeedInputTap(c.input), c.kept);
  // Each known key and button became a record posted to the window.
  EXPECT_EQ(Hook().PendingRecords(), 7u);
  // The records drain once the window takes the messages posted for them.
  EXPECT_TRUE(WaitFor([&] { return Hook().PendingRecords() == 0; }));
  Hook().Stop();
  EXPECT_FALSE(HasInputTap());
}

// The source is available but not exclusive, so the tap guards: it swallows ordinary keys and lets
// lock keys through.
TEST_F(HookWiring, TheOwnWindowGuardsForASourceThatCannotKeepKeys) {
  OpenWithInjectedSource(true, false);
  KeyCapture(1);
  ASSERT_EQ(Hook().ActiveSource(), CaptureSourceKind::kInjected);
  EXPECT_TRUE(HasInputTap());
  EXPECT_TRUE(FeedInputTap(TapKey(KEY_A, true)));
  EXPECT_FALSE(FeedInputTap(TapKey(KEY_CAPSLOCK, true)));
  // Guarding records nothing: the keys come from the other source.
  EXPECT_EQ(Hook().PendingRecords(), 0u);
  KeyCapture(0);
  EXPECT_FALSE(HasInputTap());
}

TEST_F(HookWiring, AnExclusiveSourceNeedsNoGuard) {
  OpenWithInjectedSource(true, true);
  KeyCapture(1);
  EXPECT_FALSE(HasInputTap());
}

TEST_F(HookWiring, TheKeyFieldsFocusStartsAndItsLossStopsTheCapture) {
  OpenWithInjectedSource();
  CEditUI field;
  field.SetName(kKeyCaptureEditName);
  Notify("setfocus", &field);
  EXPECT_EQ(Hook().Mode(), kHookModeSingleKey);
  EXPECT_TRUE(source->Started());
  Notify("killfocus", &field);
  EXPECT_FALSE(source->Started());
}

TEST_F(HookWiring, LosingTheKeyFieldsFocusLeavesAMacroRecordingAlone) {
  OpenWithInjectedSource();
  ASSERT_EQ(Hook().Start(0, kHookModeMacro, &wnd->InputHook(), true, true), 1);
  CEditUI field;
  field.SetName(kKeyCaptureEditName);
  Notify("killfocus", &field);
  EXPECT_TRUE(source->Started());
  EXPECT_EQ(Hook().Mode(), kHookModeMacro);
}

TEST_F(HookWiring, HookMessagesAreTakenOnlyWhileNotSuspending) {
  OpenWithInjectedSource();
  KeyCapture(1);
  SendMessage(wnd->GetHWND(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  ASSERT_EQ(source->Key(KEY_A, 1, 10), 1);
  ASSERT_EQ(source->Key(KEY_A, 0, 20), 1);
  Settle(50);
  // Both records stay pending because their messages were ignored while the system was suspending.
  EXPECT_EQ(Hook().PendingRecords(), 2u);
  SendMessage(wnd->GetHWND(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  ASSERT_EQ(source->Key(KEY_B, 1, 30), 1);
  // Taking the new record drops the two whose messages were ignored.
  EXPECT_TRUE(WaitFor([&] { return Hook().PendingRecords() == 0; }));
}

TEST_F(HookWiring, ClosingTheWindowEndsTheCapture) {
  OpenWithInjectedSource();
  KeyCapture(1);
  ASSERT_TRUE(source->Started());
  DestroyWindow(wnd->GetHWND());
  // Processing UI events lets the window's teardown run before the source is checked.
  ProcessUiEvents();
  EXPECT_FALSE(source->Started());
}

}  // namespace
}  // namespace talmi::test
