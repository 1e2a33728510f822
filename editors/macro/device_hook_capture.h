#pragma once
// The recorder's capture over the program's device hook: starts it with
// keys (own hook) and mouse buttons (library hook) in the recorder's mode,
// and names the source in use for the editor.
#include "editors/macro/macro_capture.h"
#include "platform/input_hook/device_hook.h"

namespace talmi {

class CDeviceHookCapture : public IMacroCapture {
 public:
  CDeviceHookCapture(CDeviceHook& hook, IHookWindow& window) : m_hook(hook), m_window(window) {}
  int StartMacroCapture(int mode, HWND window) override;
  void StopMacroCapture() override;
  std::string CaptureSourceKey() const override;
  bool CaptureIsGlobal() const override;

 private:
  CaptureSourceKind Shown() const;
  CDeviceHook& m_hook;
  IHookWindow& m_window;
};

// Language key naming a capture source.
const char* CaptureSourceTextKey(CaptureSourceKind kind);

}  // namespace talmi
