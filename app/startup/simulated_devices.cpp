/*
 * Lists the extra device IDs the simulated devices need and plugs named simulated nodes into a
 * bus. A receiver's link is turned up before its node is plugged.
 */
#include "app/startup/simulated_devices.h"

namespace talmi {

std::vector<DeviceIds> SimulatedDevices::ExtraIds() {
  return {
      {KindCode(DeviceKind::KeyboardReceiver), kSimReceiverVendorId, kSimReceiverProductId},
      {KindCode(DeviceKind::MouseCable), kSimMouseVendorId, kSimMouseProductId},
      {KindCode(DeviceKind::MouseReceiver), kSimMouseReceiverVendorId, kSimMouseReceiverProductId},
      {KindCode(DeviceKind::MousePad), kSimPadVendorId, kSimPadProductId},
  };
}

bool SimulatedDevices::Plug(CSimBus& bus, const std::vector<std::string>& names) {
  const struct {
    const char* name;
    std::shared_ptr<CSimNode> node;
    std::shared_ptr<CSimReceiverNode> receiver;
  } nodes[] = {
      {"keyboard", keyboard.cable, nullptr},
      {"keyboard-receiver", keyboard.receiver, keyboard.receiver},
      {"mouse", mouse.cable, nullptr},
      {"mouse-receiver", mouse.receiver, mouse.receiver},
      {"pad", pad.node, nullptr},
      {"headset", headsetNode, nullptr},
  };
  bool ok = true;
  for (const std::string& name : names) {
    bool known = false;
    for (const auto& n : nodes) {
      if (name != n.name) continue;
      known = true;
      if (n.receiver) n.receiver->SetLinkUp(true);
      // The bus call comes first, so every known name is plugged even after an earlier failure.
      ok = bus.Plug(n.node) && ok;
    }
    // An unknown name makes the result false, but the remaining names are still tried.
    ok = ok && known;
  }
  return ok;
}

}  // namespace talmi
