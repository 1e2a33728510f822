// Every question goes through one modal message window (CMsgWnd), unless a
// test hook answers it.
#include "ui/message_box.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/debug_output.h"
#include "ui/secondary/msg_wnd.h"

namespace talmi {
namespace {

// Every read and write of the hook goes under this lock; ShowMessageBox copies it here and calls
// the copy without holding the lock.
std::mutex g_hookLock;
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// Questions whose "yes" throws something away.
constexpr std::string_view kDestructiveKeys[] = {"message_text_22", "message_text_4",
                                                 "message_text_2"};

// Only keyed text counts, so a literal sentence that equals a key is not treated as destructive.
bool IsDestructive(const std::string& text, bool textIsKey) {
  return textIsKey &&
         std::find(std::begin(kDestructiveKeys), std::end(kDestructiveKeys), text) != std::end(kDestructiveKeys);
}

constexpr DWORD kMsgStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kMsgExStyle = WS_EX_TOOLWINDOW;

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> g(g_hookLock);
  Hook() = std::move(hook);
}

int ShowMessageBox(HWND parent, const std::string& title, const std::string& text, int dpi,
                   bool textIsKey, int buttons) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> g(g_hookLock);
    hook = Hook();
  }
  // The hook replaces the window entirely: there is no thread check and no window, and its int is
  // returned unchanged.
  if (hook) return hook(MessageBoxRequest{parent, title, text, dpi, textIsKey, buttons});
  // Off the UI thread nothing is shown and the answer is 0, the same as cancel.
  if (!IsUiThread()) {
    DebugOutput("message box asked off the UI thread: " + text);
    return 0;
  }
  CMsgWnd wnd;
  // A window that cannot be made also answers 0.
  if (!wnd.Create(parent, kMsgWndTitle, kMsgStyle, kMsgExStyle)) {
    DebugOutput("message box not built: " + text);
    return 0;
  }
  wnd.SetTitle(title);
  wnd.SetMessage(text, textIsKey);
  wnd.SetMessageDpi(dpi);
  wnd.SetButtons(buttons);
  wnd.SetDestructive(IsDestructive(text, textIsKey));
  wnd.CenterWindow();
  // Any other end of the modal loop, such as closebtn or cancel_btn, maps to 0.
  return wnd.ShowModal() == kMsgResultConfirm ? 1 : 0;
}

}  // namespace talmi
