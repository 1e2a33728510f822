/*
 * Turns each power reading into a warning flag and, at most once per armed period, a notification.
 */
#include "ui/low_battery_watch.h"

#include "transport/device_records.h"

namespace talmi {

LowBatteryStep CLowBatteryWatch::Update(uint8_t powerState, int level) {
  const bool onBattery = powerState == StatusRecord::kPowerBattery;
  // External power or a level above 20 re-arms; for example, level 18 on battery stays disarmed.
  if (!onBattery || level > kLowBatteryRearmPercent) m_armed = true;
  LowBatteryStep step;
  step.warn = onBattery && level <= kLowBatteryPercent;
  if (step.warn && m_armed) {
    step.notify = true;
    m_armed = false;
  }
  return step;
}

}  // namespace talmi
