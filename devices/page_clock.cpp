/*
 * Supplies the real page clock behind IPageClock, with milliseconds from the steady clock and a
 * pause that sleeps. One function-local instance is shared by every caller.
 */
#include "devices/page_clock.h"

#include <chrono>
#include <thread>

namespace talmi {

namespace {

class CSystemPageClock : public IPageClock {
 public:
  uint64_t NowMs() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void PauseMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

}  // namespace

IPageClock& SystemPageClock() {
  static CSystemPageClock clock;
  return clock;
}

}  // namespace talmi
