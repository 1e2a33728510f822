#pragma once
// When a device on battery drops to the warning level the indicator turns
// the warning colour and the user is told once per discharge; the notice is
// armed again once the device charges (or runs on external power) or climbs
// back above the re-arm level, so a level hovering at the threshold does not
// repeat it.
#include <cstdint>

namespace talmi {

inline constexpr int kLowBatteryPercent = 15;
inline constexpr int kLowBatteryRearmPercent = 20;

struct LowBatteryStep {
  bool warn = false;    // show the warning colour
  bool notify = false;  // send the one notice of this discharge now
};

class CLowBatteryWatch {
 public:
  // powerState as in the status record (2 = on battery), level in percent.
  LowBatteryStep Update(uint8_t powerState, int level);
  bool IsArmed() const { return m_armed; }

 private:
  bool m_armed = true;
};

}  // namespace talmi
