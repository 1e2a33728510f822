#pragma once
// The time source of a device page and its threads. Pages read the
// millisecond clock and pause through this seam, so tests drive blink
// periods, tick thresholds and the pause after a failed stream with a
// clock of their own instead of sleeping.
#include <cstdint>

namespace talmi {

class IPageClock {
 public:
  virtual ~IPageClock() = default;
  // Milliseconds since an arbitrary start (the steady clock).
  virtual uint64_t NowMs() = 0;
  // Pauses the calling thread.
  virtual void PauseMs(uint32_t ms) = 0;
};

// The steady clock and a real sleep; shared by every page.
IPageClock& SystemPageClock();

}  // namespace talmi
