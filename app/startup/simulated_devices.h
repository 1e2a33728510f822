#pragma once
// The simulated devices of --simulate: the keyboard (cable and receiver
// faces) and the headset, plugged into a simulated bus. The receiver's IDs
// are not in the built-in table; they join the device IDs so that the
// demo can show the switch between cable and receiver.
#include <memory>
#include <string>
#include <vector>

#include "app/discovery/device_table.h"
#include "sim/sim_bus.h"
#include "sim/sim_headset.h"
#include "sim/sim_keyboard.h"

namespace talmi {

struct SimulatedDevices {
  SimKeyboardSet keyboard = MakeSimKeyboard();
  std::shared_ptr<CSimHeadset> headset = std::make_shared<CSimHeadset>();
  std::shared_ptr<CSimDeviceNode> headsetNode = MakeSimHeadsetNode(headset);

  // The IDs the simulated devices bring beyond the built-in table.
  static std::vector<DeviceIds> ExtraIds();
  // Plugs the named devices ("keyboard", "keyboard-receiver", "headset");
  // false for an unknown name.
  bool Plug(CSimBus& bus, const std::vector<std::string>& names);
};

}  // namespace talmi
