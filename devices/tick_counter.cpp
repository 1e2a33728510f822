/*
 * Counts clock ticks toward a step threshold and picks the threshold for a speed.
 */
#include "devices/tick_counter.h"

#include <algorithm>

namespace talmi {

bool CTickCounter::Advance(uint64_t nowMs, uint32_t threshold) {
  if (!m_started) {
    m_started = true;
    m_lastMs = nowMs;
    return false;
  }
  // The first call only records the time. After a last tick at 100, a call at 101 is ignored and
  // 102 counts.
  if (nowMs <= m_lastMs + 1) return false;
  m_lastMs = nowMs;
  ++m_ticks;
  if (m_ticks < threshold) return false;
  m_ticks = 0;
  return true;
}

uint32_t ThresholdFor(const TickThresholds& t, uint8_t speed) {
  return t[std::min<size_t>(speed, t.size() - 1)];
}

}  // namespace talmi
