#pragma once
// A private D-Bus daemon for one test (session or logind stand-in) and a
// client connection to it.
#include <systemd/sd-bus.h>

#include <fstream>
#include <string>

#include "tests/platform/child_process.h"

namespace talmi::test {

class PrivateDbus {
 public:
  bool Start(const std::string& folder) {
    const std::string config = folder + "/bus.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << folder << R"(/bus.sock</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
)";
    if (!daemon_.Start({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork",
                        "--print-address=1"})) {
      return false;
    }
    return daemon_.ReadLine(address_) && !address_.empty();
  }
  const std::string& Address() const { return address_; }

 private:
  ChildProcess daemon_;
  std::string address_;
};

// A client connection to the bus at address, or null.
inline sd_bus* ConnectToBus(const std::string& address) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return nullptr;
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
      sd_bus_start(bus) < 0) {
    sd_bus_unref(bus);
    return nullptr;
  }
  return bus;
}

}  // namespace talmi::test
