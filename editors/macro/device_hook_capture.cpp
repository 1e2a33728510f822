/*
 * Adapts the program's device hook to the recorder's capture interface and maps the source it uses
 * to a language key for the editor.
 */
#include "editors/macro/device_hook_capture.h"

namespace talmi {

namespace {

struct SourceText {
  CaptureSourceKind kind;
  const char* key;
};
constexpr SourceText kSourceTexts[] = {
    {CaptureSourceKind::kNone, "macro_capture_source_none"},
    {CaptureSourceKind::kEvdev, "macro_capture_source_evdev"},
    {CaptureSourceKind::kXInput2, "macro_capture_source_xinput2"},
    {CaptureSourceKind::kOwnWindow, "macro_capture_source_window"},
    {CaptureSourceKind::kInjected, "macro_capture_source_injected"},
};

}  // namespace

const char* CaptureSourceTextKey(CaptureSourceKind kind) {
  for (const SourceText& s : kSourceTexts)
    if (s.kind == kind) return s.key;
  // A kind that is missing from the table gets the "none" key.
  return kSourceTexts[0].key;
}

int CDeviceHookCapture::StartMacroCapture(int mode, HWND) {
  // The HWND argument is not used; input goes to the stored hook window, and only a hook result of
  // exactly 1 counts as started.
  return m_hook.Start(0, mode, &m_window, true, true) == 1 ? 1 : 0;
}

void CDeviceHookCapture::StopMacroCapture() { m_hook.Stop(); }

// While recording the source in use, otherwise the one a start would pick.
CaptureSourceKind CDeviceHookCapture::Shown() const {
  return m_hook.Running() ? m_hook.ActiveSource() : m_hook.BestAvailableSource();
}

std::string CDeviceHookCapture::CaptureSourceKey() const { return CaptureSourceTextKey(Shown()); }

bool CDeviceHookCapture::CaptureIsGlobal() const {
  const CaptureSourceKind k = Shown();
  // Global means any source other than the program's own window; having no source also counts as
  // not global.
  return k != CaptureSourceKind::kOwnWindow && k != CaptureSourceKind::kNone;
}

}  // namespace talmi
