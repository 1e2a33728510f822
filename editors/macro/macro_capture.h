#pragma once
// The input capture the recorder starts and stops. The application hands
// the editor one over the program's device hook; tests hand it a fake.
// Captured input does not come back through this interface: the main
// window passes each hook record to CMacroControlUI::OnHookEvent.
#include <string>

#include "toolkit/core/win_types.h"

namespace talmi {

class IMacroCapture {
 public:
  virtual ~IMacroCapture() = default;
  // Starts keyboard and mouse capture in hook `mode` (platform/input_hook/
  // hook_records.h: 4 append, 8 before, 16 after, 32 replace), delivered to
  // `window`.
  // 1 started, 0 refused (nothing captured).
  virtual int StartMacroCapture(int mode, HWND window) = 0;
  virtual void StopMacroCapture() = 0;
  // Language text key naming the source that captures (shown by the editor).
  virtual std::string CaptureSourceKey() const = 0;
  // false when only input to the program's own window can be captured.
  virtual bool CaptureIsGlobal() const = 0;
};

// The process's capture (the application sets it at start-up; null: none).
void SetMacroCapture(IMacroCapture* capture);
IMacroCapture* GetMacroCapture();

}  // namespace talmi
