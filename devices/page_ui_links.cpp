/*
 * Forwards page state to the ui widgets and does nothing for a null widget or a control that is no
 * key button.
 */
#include "devices/page_ui_links.h"

#include "ui/device_key_button_ui.h"
#include "ui/device_power_ui.h"

namespace talmi {

void ShowPowerBlockOn(CMpDevicePowerUI* indicator, bool show) {
  if (indicator) indicator->ShowPowerBlock(show);
}

void ShowLightOn(CControlUI* control, const LightEntry& light) {
  if (!control) return;
  auto* key = static_cast<CDeviceKeyButtonUI*>(control->GetInterface(kDeviceKeyButtonClass));
  if (!key) return;
  // Colour is packed as 0xRRGGBB, so red 255, green 128 and blue 0 give 0xFF8000. Brightness is
  // set separately as the alpha.
  key->SetLightColor(DWORD{light.red} << 16 | DWORD{light.green} << 8 | DWORD{light.blue});
  key->SetLightAlpha(light.brightness);
}

}  // namespace talmi
