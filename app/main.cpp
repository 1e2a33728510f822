// talmi-kt380: the configuration utility of the TALMI KT-380 devices.
#include <cstdio>
#include <string>
#include <vector>

#include "app/device_check.h"
#include "app/discovery/device_table.h"
#include "app/options/app_options.h"
#include "app/startup/program.h"

namespace {

// The command-line check takes the other options itself.
int RunCheck(int argc, char** argv) {
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i)
    if (std::string(argv[i]) != "--check") args.push_back(argv[i]);
  return talmi::RunDeviceCheck(int(args.size()), args.data());
}

}  // namespace

int main(int argc, char** argv) {
  talmi::AppOptions options;
  std::string error;
  // A parse error prints the message and then the usage to stderr before any other option is
  // looked at.
  if (talmi::ParseAppOptions(argc, argv, options, error) < 0) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), talmi::AppUsage(argv[0]).c_str());
    return talmi::kExitUsage;
  }
  // The options take effect in a fixed precedence: help, then version, then the udev rule, then
  // the check, and only otherwise the window program.
  if (options.help) {
    std::fputs(talmi::AppUsage(argv[0]).c_str(), stdout);
    return talmi::kExitOk;
  }
  if (options.version) {
    std::printf("talmi-kt380 %s\n", TALMI_VERSION);
    return talmi::kExitOk;
  }
  if (options.udevRule) {
    std::fputs(talmi::BuildUdevRule(talmi::BuildDeviceTable(talmi::ProgramDeviceIds(options))).c_str(),
               stdout);
    return talmi::kExitOk;
  }
  if (options.check) return RunCheck(argc, argv);
  return talmi::RunProgram(options, argc, argv);
}
