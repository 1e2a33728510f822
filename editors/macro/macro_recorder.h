#pragma once
// The recorder's rules without any control: which hook input becomes an
// event (key repeat, identical mouse messages, the stop click), and the
// delays of a new row and of the row before it.
#include <cstdint>
#include <optional>

#include "editors/macro/macro_tables.h"
#include "toolkit/core/win_types.h"

namespace talmi {

inline constexpr int kDelayRecorded = 1;  // real time between events
inline constexpr int kDelayConstant = 2;  // the fixed delay
inline constexpr int kDelayNone = 3;      // no time
inline constexpr int kMaxMacroDelay = 65535;
inline constexpr int kDefaultFixedDelay = 50;
inline constexpr int kMaxMacroRows = 4000;

class MacroRecorder {
 public:
  // A recording begins: the reference tick is `now`; memories cleared.
  void Start(int delayMode, uint32_t now);
  int DelayMode() const { return m_delayMode; }

  int FixedDelay() const { return m_fixedDelay; }
  // Limited to 0..65535.
  void SetFixedDelay(long value);

  // The event for a key record (code 0x0100/0x0104 down, else up), or
  // nothing (a repeat or an unknown key).
  std::optional<MacroEvent> FromKey(uint32_t code, const KbHookRecord& in);
  // The event for a mouse message, or nothing (unknown, identical to the
  // previous one, or a left press/release inside `stopButton`).
  std::optional<MacroEvent> FromMouse(uint32_t code, const MsHookRecord& in, const RECT& stopButton);

  struct Delays {
    int newRow = 0;
    bool fillPrevious = false;  // write `previous` into the row before
    int previous = 0;
  };
  // Delays for a row added `now` to a list of `rows` rows; moves the
  // reference tick in recorded mode.
  Delays NextDelays(uint32_t now, int rows);

 private:
  int m_delayMode = kDelayRecorded;
  int m_fixedDelay = kDefaultFixedDelay;
  uint32_t m_reference = 0;
  bool m_hasPrevious = false;
  std::optional<std::pair<uint32_t, bool>> m_lastDown;  // scan code, extended
  std::optional<std::pair<uint32_t, int>> m_lastMouse;  // message, X button
};

}  // namespace talmi
