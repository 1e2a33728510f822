#pragma once
// A hook window for tests: keeps every posted hook message and turns it
// back into its record through the hook, as the main window does.
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/input_hook/device_hook.h"
#include "tests/platform/test_wait.h"

namespace talmi::test {

struct PostedHook {
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
};

class RecordingHookWindow : public IHookWindow {
 public:
  bool PostHookMessage(uint32_t message, uint64_t wParam, int64_t lParam) override {
    std::lock_guard<std::mutex> guard(lock_);
    posted_.push_back({message, wParam, lParam});
    return true;
  }
  bool CursorPos(int32_t* x, int32_t* y) override {
    *x = cursorX;
    *y = cursorY;
    return true;
  }

  std::vector<PostedHook> Posted() const {
    std::lock_guard<std::mutex> guard(lock_);
    return posted_;
  }
  size_t Count() const {
    std::lock_guard<std::mutex> guard(lock_);
    return posted_.size();
  }
  // Waits (bounded) for at least n messages.
  bool WaitFor(size_t n) const {
    return WaitUntil([&] { return Count() >= n; });
  }
  // Every message so far as the window's thread would take it.
  std::vector<HookEvent> TakeAll(CDeviceHook& hook) {
    std::vector<HookEvent> out;
    for (const PostedHook& p : Posted()) {
      HookEvent e;
      if (hook.TakeRecord(p.message, p.wParam, p.lParam, &e) == 1) out.push_back(e);
    }
    std::lock_guard<std::mutex> guard(lock_);
    posted_.clear();
    return out;
  }

  int32_t cursorX = 0;
  int32_t cursorY = 0;

 private:
  mutable std::mutex lock_;
  std::vector<PostedHook> posted_;
};

}  // namespace talmi::test
