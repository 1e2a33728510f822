#pragma once
// The page's calls into the strip widgets of the ui layer, kept in one place.
#include "devices/light_effects.h"

namespace talmi {

class CControlUI;
class CMpDevicePowerUI;

// Shows or hides the power block of a page's indicator.
void ShowPowerBlockOn(CMpDevicePowerUI* indicator, bool show);
// Shows a light's colour and brightness on its on-screen key button; other
// controls are left alone.
void ShowLightOn(CControlUI* control, const LightEntry& light);

}  // namespace talmi
