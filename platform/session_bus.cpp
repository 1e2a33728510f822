#include "platform/session_bus.h"

namespace talmi {

sd_bus* OpenSessionBus(const std::string& address) {
  sd_bus* bus = nullptr;
  if (address.empty()) return sd_bus_open_user(&bus) >= 0 ? bus : nullptr;
  if (sd_bus_new(&bus) < 0) return nullptr;
  if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
      sd_bus_start(bus) < 0) {
    sd_bus_unref(bus);
    return nullptr;
  }
  return bus;
}

}  // namespace talmi
