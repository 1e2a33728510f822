#pragma once
// The program's command line.
#include <string>
#include <string_view>
#include <vector>

namespace talmi {

struct AppOptions {
  // Simulated devices to plug (kSimulatedNames).
  std::vector<std::string> simulate;
  bool debug = false;
  bool hidden = false;        // start in the tray
  std::string screenshot;     // save the main window after the first pass
  std::string layoutReport;   // keep what the windows show in this JSON file
  int exitAfterMs = -1;       // close the program after this long
  bool udevRule = false;      // print the udev rule and exit
  bool version = false;
  bool help = false;
  bool check = false;         // the command-line device check
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
// The program could not start: no display, no skin, no window.
inline constexpr int kExitFailure = 1;

// The simulated device names --simulate accepts.
inline constexpr const char* kSimulatedNames[] = {
    "keyboard", "keyboard-receiver", "mouse", "mouse-receiver", "pad", "headset"};

// 1 parsed, negative on a bad argument (error holds the one-line reason).
[[nodiscard]] int ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);
// The comma-separated list of --simulate, appended to out.simulate.
[[nodiscard]] int ParseSimulatedNames(std::string_view list, AppOptions& out, std::string& error);

// The usage text with the program's base name.
std::string AppUsage(const char* argv0);

}  // namespace talmi
