#pragma once
// Which filters this machine can run: the pitch shifter of the voice changer
// (a LADSPA plugin) and the echo canceller behind the noise suppression (an
// SPA plugin of PipeWire).
#include <string>

namespace talmi::osconf {

// The full path of a LADSPA library that holds label, searched in
// $LADSPA_PATH when it is set, else the usual folders; empty when none does.
std::string FindLadspaPlugin(const std::string& file, const char* label);

// true when PipeWire's WebRTC echo canceller is installed.
bool EchoCancellerAvailable();

}  // namespace talmi::osconf
