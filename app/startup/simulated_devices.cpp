#include "app/startup/simulated_devices.h"

namespace talmi {

std::vector<DeviceIds> SimulatedDevices::ExtraIds() {
  return {{KindCode(DeviceKind::KeyboardReceiver), kSimReceiverVendorId, kSimReceiverProductId}};
}

bool SimulatedDevices::Plug(CSimBus& bus, const std::vector<std::string>& names) {
  bool ok = true;
  for (const std::string& name : names) {
    if (name == "keyboard") {
      ok = bus.Plug(keyboard.cable) && ok;
    } else if (name == "keyboard-receiver") {
      keyboard.receiver->SetLinkUp(true);
      ok = bus.Plug(keyboard.receiver) && ok;
    } else if (name == "headset") {
      ok = bus.Plug(headsetNode) && ok;
    } else {
      ok = false;
    }
  }
  return ok;
}

}  // namespace talmi
