#pragma once
// The one way every part of the program asks a question or reports a
// refusal: a modal message window (CMsgWnd, "XML_MSG"). 1 only when the user
// pressed "confirm_btn"; 0 for "cancel_btn", "closebtn" or no window.
#include <functional>
#include <string>

#include "toolkit/core/win_types.h"

namespace talmi {

inline constexpr int kMsgButtonsOk = 0;             // one OK button
inline constexpr int kMsgButtonsConfirmCancel = 1;  // confirm or cancel

struct MessageBoxRequest {
  HWND parent = nullptr;
  std::string title;
  std::string text;
  int dpi = 96;
  bool textIsKey = true;
  int buttons = kMsgButtonsOk;
};

int ShowMessageBox(HWND parent, const std::string& title, const std::string& text, int dpi,
                   bool textIsKey, int buttons);

// Tests answer message boxes without a modal loop: while a hook is set it
// gets every request instead of a window, and its result is returned.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace talmi
