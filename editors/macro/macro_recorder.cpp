/*
 * Turns hook records into macro events and works out row delays. Start resets the reference tick
 * and the repeat memories that FromKey and FromMouse filter with. NextDelays is called once per
 * added row and advances the tick in recorded mode.
 */
#include "editors/macro/macro_recorder.h"

#include <algorithm>

namespace talmi {

namespace {

// The right and bottom edges are excluded, so an all-zero rectangle contains nothing.
bool Inside(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

void MacroRecorder::Start(int delayMode, uint32_t now) {
  m_delayMode = delayMode;
  m_reference = now;
  m_hasPrevious = false;
  m_lastDown.reset();
  m_lastMouse.reset();
}

void MacroRecorder::SetFixedDelay(long value) {
  m_fixedDelay = static_cast<int>(std::clamp<long>(value, 0, kMaxMacroDelay));
}

std::optional<MacroEvent> MacroRecorder::FromKey(uint32_t code, const KbHookRecord& in) {
  const bool down = IsHookKeyDown(code);
  const std::pair<uint32_t, bool> key{in.scanCode, in.Extended()};
  if (down) {
    // A held key sends repeated downs; only the first counts, until that key's up clears the
    // memory.
    if (m_lastDown == key) return std::nullopt;  // auto-repeat
  } else if (m_lastDown == key) {
    m_lastDown.reset();
  }
  std::optional<MacroEvent> ev = KeyEventForScanCode(in.scanCode, in.Extended());
  if (!ev) return std::nullopt;
  if (down) m_lastDown = key;
  ev->down = down;
  return ev;
}

std::optional<MacroEvent> MacroRecorder::FromMouse(uint32_t code, const MsHookRecord& in,
                                                   const RECT& stopButton) {
  const std::optional<size_t> row = MouseRowForMessage(code, in.XButton());
  if (!row) return std::nullopt;
  const std::pair<uint32_t, int> seen{code, in.XButton()};
  if (m_lastMouse == seen) return std::nullopt;
  const bool left = code == kHookLButtonDown || code == kHookLButtonUp;
  // The stop click is dropped before m_lastMouse is updated, so it leaves the memory untouched.
  if (left && Inside(stopButton, in.x, in.y)) return std::nullopt;
  m_lastMouse = seen;
  return MouseRowEvent(*row);
}

MacroRecorder::Delays MacroRecorder::NextDelays(uint32_t now, int rows) {
  int worked = 0;
  if (m_delayMode == kDelayRecorded) {
    // Unsigned subtraction survives tick wraparound: a reference of 0xFFFFFFF0 and now of 0x10
    // give 32. Longer gaps are capped at 65535.
    worked = static_cast<int>(std::min<uint32_t>(now - m_reference, kMaxMacroDelay));
    m_reference = now;
  } else if (m_delayMode == kDelayConstant) {
    worked = m_fixedDelay;
  }
  Delays d;
  if (rows == 0) {
    d.newRow = 0;
  } else {
    d.newRow = m_delayMode == kDelayConstant ? m_fixedDelay : 0;
    // Only a row recorded in this run gets the time to the next one; rows
    // that were there before keep what the user gave them.
    d.fillPrevious = m_hasPrevious;
    d.previous = worked;
  }
  // Set after the first row of a run, so that row never fills the row before it.
  m_hasPrevious = true;
  return d;
}

}  // namespace talmi
