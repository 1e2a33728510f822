#pragma once
// The input capture the recorder starts and stops. The application hands
// the editor one over the program's device hook; tests hand it a fake.
// Captured input does not come back through this interface: the main
// window passes each hook message to CMacroControlUI::OnHookMessage.
#include <string>

#include "toolkit/window/win_types.h"

namespace talmi {

// Hook modes of the recorder: append, insert before the selected row,
// insert after it, replace its event.
inline constexpr int kHookModeAppend = 4;
inline constexpr int kHookModeBefore = 8;
inline constexpr int kHookModeAfter = 16;
inline constexpr int kHookModeReplace = 32;

class IMacroCapture {
 public:
  virtual ~IMacroCapture() = default;
  // Starts keyboard and mouse capture in `mode`, delivered to `window`.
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
