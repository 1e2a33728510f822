#pragma once
// The command-line check: plugs the requested simulated devices, matches and
// reads them, prints a summary. Returns the process exit status.
namespace talmi {

int RunDeviceCheck(int argc, char** argv);

}  // namespace talmi
