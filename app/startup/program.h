#pragma once
// The process entry: start-up in its order, the message loop, the shut-down.
#include <vector>

#include "app/discovery/device_table.h"
#include "app/options/app_options.h"

namespace talmi {

// Runs the program with parsed options; returns the exit status (0 in
// every case of the start-up, as a second instance too).
int RunProgram(const AppOptions& options, int& argc, char** argv);

// The device IDs the program uses: the device files, then the simulated
// devices' when any are simulated.
std::vector<DeviceIds> ProgramDeviceIds(const AppOptions& options);

}  // namespace talmi
