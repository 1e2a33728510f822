// Capture from the program's own windows.
#include "app/main_wnd/own_window_source.h"

#include <linux/input-event-codes.h>

#include "platform/input_hook/key_code_table.h"
#include "toolkit/window/input_tap.h"

namespace talmi {
namespace {

// Pairs the toolkit tap's button codes with Linux evdev button codes; the five rows cover left,
// right, middle, back and forward.
struct TapButtonCode {
  int tap;
  uint16_t evdev;
};
constexpr TapButtonCode kTapButtons[] = {
    {kTapButtonLeft, BTN_LEFT},  {kTapButtonRight, BTN_RIGHT}, {kTapButtonMiddle, BTN_MIDDLE},
    {kTapButtonBack, BTN_SIDE},  {kTapButtonForward, BTN_EXTRA},
};

// Linear search of kTapButtons; a tap button not in the table gives 0.
uint16_t EvdevButton(int tap) {
  for (const TapButtonCode& b : kTapButtons)
    if (b.tap == tap) return b.evdev;
  return 0;
}

// The key's evdev code; 0 when the platform gave none.
uint16_t EvdevKey(const NativeInput& in) {
  // The native code is the evdev code shifted up by kX11KeycodeOffset, so subtracting the offset
  // gives it back; a native code below the offset has no evdev code and yields 0.
  if (in.nativeKeyCode < uint32_t(kX11KeycodeOffset)) return 0;
  return uint16_t(in.nativeKeyCode - uint32_t(kX11KeycodeOffset));
}

// False also when the key table has no entry for the code, so an unknown key counts as not a lock
// key and is kept.
bool IsLockEvdevKey(uint16_t evdev) {
  const auto k = FindKeyByEvdev(evdev);
  return k && IsLockKey(k->virtualKey);
}

}  // namespace

// Clearing m_guard first lets Stop, through UpdateTap, see neither a sink nor a guard and remove
// the tap, so the callback that captures this is not left installed.
COwnWindowCaptureSource::~COwnWindowCaptureSource() {
  m_guard = false;
  Stop();
}

bool COwnWindowCaptureSource::Available(const CaptureRequest&) const {
  // The tap needs the UI application; any window of ours can then take part.
  return InputTapAvailable();
}

// Returns -1 for a null sink, 1 once the tap is installed, 0 when it is not, and then drops the
// sink so Capturing() stays false; the key builder is reset so state from an earlier capture is
// not carried into this one.
int COwnWindowCaptureSource::Start(const CaptureRequest& request, ICaptureSink* sink) {
  if (sink == nullptr) return -1;
  m_sink = sink;
  m_request = request;
  m_keys = CKeyRecordBuilder{};
  UpdateTap();
  if (HasInputTap()) return 1;
  m_sink = nullptr;
  return 0;
}

void COwnWindowCaptureSource::Stop() {
  m_sink = nullptr;
  UpdateTap();
}

void COwnWindowCaptureSource::Guard(bool on) {
  m_guard = on;
  UpdateTap();
}

// Called after every change of m_sink or m_guard: the tap stays while either one needs it.
void COwnWindowCaptureSource::UpdateTap() {
  if (m_sink == nullptr && !m_guard) {
    if (HasInputTap()) SetInputTap(nullptr);
    return;
  }
  SetInputTap([this](const NativeInput& in) { return OnInput(in); });
}

// The return value tells the tap whether to keep the event from the windows; button events always
// return false.
bool COwnWindowCaptureSource::OnInput(const NativeInput& in) {
  if (in.kind == NativeInput::Kind::kButton) {
    if (m_sink == nullptr || !m_request.buttons) return false;
    MsHookRecord record;
    const uint32_t code = BuildButtonRecord(EvdevButton(in.button), in.press, HookTickNow(), &record);
    if (code == 0) return false;
    record.x = in.globalX;
    record.y = in.globalY;
    m_sink->OnMouseRecord(code, record, true);
    return false;
  }
  const bool capturingKeys = m_sink != nullptr && m_request.keys;
  if (!capturingKeys && !m_guard) return false;
  const uint16_t evdev = EvdevKey(in);
  if (capturingKeys) {
    KbHookRecord record;
    // 2 for an auto-repeat, 1 for a press, 0 for a release, the evdev key values.
    const int value = in.press ? (in.repeat ? 2 : 1) : 0;
    const uint32_t code = m_keys.Build(evdev, value, HookTickNow(), &record);
    if (code != 0) m_sink->OnKeyRecord(code, record);
  }
  // Lock keys go on to the desktop's handling; the rest is kept.
  return !IsLockEvdevKey(evdev);
}

}  // namespace talmi
