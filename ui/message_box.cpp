// Until the message window lands every question is refused (0) and logged,
// so nothing that needs a confirmation is done without one.
#include "ui/message_box.h"

#include <mutex>
#include <utility>

#include "platform/debug_output.h"

namespace talmi {
namespace {
std::mutex g_hookLock;
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}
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
  const MessageBoxRequest req{parent, title, text, dpi, textIsKey, buttons};
  if (hook) return hook(req);
  DebugOutput("message box not available: " + text);
  return 0;
}

}  // namespace talmi
