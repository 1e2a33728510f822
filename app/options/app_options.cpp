/*
 * Turns argv into AppOptions and builds the usage text. Plain flags are found in kFlags and set
 * through member pointers; "--name=value" options go to their own parsers, which report failure by
 * a negative return with a one-line reason in error. Parsing stops at the first bad argument, and
 * fields set by earlier arguments stay set in out. Arguments are taken from index 1, so argv[0] is
 * never parsed.
 */
#include "app/options/app_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace talmi {
namespace {

constexpr std::string_view kSimulate = "--simulate=";
constexpr std::string_view kScreenshot = "--screenshot=";
constexpr std::string_view kExitAfter = "--exit-after=";
constexpr std::string_view kLayoutReport = "--layout-report=";

// Flags without a value, and the field each sets.
struct Flag {
  std::string_view name;
  // A pointer to member, so the one loop in SetFlag can set any of the bool fields.
  bool AppOptions::*field;
};
// Matching is exact: "--debug=1" is no flag here and ends as an unknown option.
constexpr Flag kFlags[] = {
    {"--debug", &AppOptions::debug},       {"--hidden", &AppOptions::hidden},
    {"--udev-rule", &AppOptions::udevRule}, {"--version", &AppOptions::version},
    {"--help", &AppOptions::help},         {"-h", &AppOptions::help},
    {"--check", &AppOptions::check},
};

// substr clamps to the string's length, so a string shorter than the prefix compares unequal.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool KnownSimulated(std::string_view name) {
  for (const char* n : kSimulatedNames)
    if (name == n) return true;
  return false;
}

}  // namespace

// Empty items are skipped: "mouse,,pad," appends "mouse" and "pad", and an empty list appends
// nothing and returns 1; an unknown name returns -1 with the names before it already appended.
int ParseSimulatedNames(std::string_view list, AppOptions& out, std::string& error) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (!name.empty()) {
      if (!KnownSimulated(name)) {
        error = "unknown simulated device: " + std::string(name);
        return -1;
      }
      out.simulate.emplace_back(name);
    }
    // npos means the item just taken was the last one.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return 1;
}

namespace {

int ParseExitAfter(std::string_view value, AppOptions& out, std::string& error) {
  int ms = -1;
  // The end check rejects trailing text: "250" gives 250, while "250ms", "" and a value too large
  // for int all set error and return -1.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
  if (ec != std::errc{} || end != value.data() + value.size() || ms < 0) {
    error = "bad value for --exit-after: " + std::string(value);
    return -1;
  }
  out.exitAfterMs = ms;
  return 1;
}

bool SetFlag(std::string_view arg, AppOptions& out) {
  for (const Flag& f : kFlags) {
    if (arg != f.name) continue;
    out.*(f.field) = true;
    return true;
  }
  return false;
}

}  // namespace

int ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    // Flags are tried before the "=" options.
    if (SetFlag(arg, out)) continue;
    int rc = 1;
    if (StartsWith(arg, kSimulate)) {
      rc = ParseSimulatedNames(arg.substr(kSimulate.size()), out, error);
    } else if (StartsWith(arg, kScreenshot) && arg.size() > kScreenshot.size()) {
      out.screenshot = std::string(arg.substr(kScreenshot.size()));
    } else if (StartsWith(arg, kLayoutReport) && arg.size() > kLayoutReport.size()) {
      out.layoutReport = std::string(arg.substr(kLayoutReport.size()));
    } else if (StartsWith(arg, kExitAfter)) {
      rc = ParseExitAfter(arg.substr(kExitAfter.size()), out, error);
    } else {
      error = "unknown option: " + std::string(arg);
      rc = -1;
    }
    if (rc < 0) return rc;
  }
  return 1;
}

std::string AppUsage(const char* argv0) {
  const char* slash = argv0 ? std::strrchr(argv0, '/') : nullptr;
  // Uses the part after the last '/', so "/usr/bin/x" gives "x"; a null argv0 uses the built-in
  // name.
  const std::string name = slash ? slash + 1 : (argv0 ? argv0 : "talmi-kt380");
  return "usage: " + name + " [options]\n"
         "  --simulate=LIST     plug simulated devices (keyboard, keyboard-receiver, mouse,\n"
         "                      mouse-receiver, pad, headset)\n"
         "  --debug             diagnostic lines on stderr (also TALMI_DEBUG=1)\n"
         "  --hidden            start in the tray\n"
         "  --screenshot=FILE   save the main window as PNG after the first device scan\n"
         "  --exit-after=MS     close the program after MS milliseconds\n"
         "  --layout-report=FILE  keep a JSON account of what the windows show (for tests)\n"
         "  --udev-rule         print the udev rule for every known device ID and exit\n"
         "  --check             command-line check of the (simulated) devices and exit\n"
         "  --version           print the version and exit\n"
         "  --help, -h          print this text and exit\n";
}

}  // namespace talmi
