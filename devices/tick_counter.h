#pragma once
// The tick counting of the lighting threads: a tick is counted whenever the
// millisecond clock has moved by more than 1 ms since the last counted
// tick; when the count reaches the threshold of the current mode and speed
// the step is due and the count starts again.
#include <array>
#include <cstdint>

namespace talmi {

// Step thresholds by speed 0-4.
using TickThresholds = std::array<uint32_t, 5>;

class CTickCounter {
 public:
  // True when a step is due at nowMs. A threshold of 0 makes a step due at
  // every counted tick.
  bool Advance(uint64_t nowMs, uint32_t threshold);
  void Reset() { m_ticks = 0; }
  uint32_t Ticks() const { return m_ticks; }

 private:
  uint64_t m_lastMs = 0;
  bool m_started = false;
  uint32_t m_ticks = 0;
};

// The threshold of a speed; larger speeds count as 4.
uint32_t ThresholdFor(const TickThresholds& t, uint8_t speed);

}  // namespace talmi
