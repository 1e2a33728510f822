#pragma once
// The simulated devices of --simulate: the keyboard and the mouse (each with
// its cable and receiver faces), the mouse pad and the headset, plugged into
// a simulated bus. The IDs of the receivers, the mouse and the pad are not
// in the built-in table; they join the device IDs as a device file's would.
#include <memory>
#include <string>
#include <vector>

#include "app/discovery/device_table.h"
#include "sim/sim_bus.h"
#include "sim/sim_headset.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_mouse.h"
#include "sim/sim_pad.h"

namespace talmi {

struct SimulatedDevices {
  SimKeyboardSet keyboard = MakeSimKeyboard();
  SimMouseSet mouse = MakeSimMouse();
  SimPadSet pad = MakeSimPad();
  std::shared_ptr<CSimHeadset> headset = std::make_shared<CSimHeadset>();
  std::shared_ptr<CSimDeviceNode> headsetNode = MakeSimHeadsetNode(headset);

  // The IDs the simulated devices bring beyond the built-in table.
  static std::vector<DeviceIds> ExtraIds();
  // Plugs the named devices (kSimulatedNames; a receiver with its link up);
  // false for an unknown name.
  bool Plug(CSimBus& bus, const std::vector<std::string>& names);
};

}  // namespace talmi
