#include "platform/desktop_portal.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace talmi {
namespace {

constexpr uint64_t kAskUsec = 500 * 1000;  // the bus answers at once or is stuck
constexpr const char* kBusService = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kBusInterface = "org.freedesktop.DBus";

sd_bus* OpenBus(const std::string& address) {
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

bool HasOwner(sd_bus* bus) {
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  int owned = 0;
  bool ok = sd_bus_message_new_method_call(bus, &call, kBusService, kBusPath, kBusInterface, "NameHasOwner") >= 0 &&
            sd_bus_message_append(call, "s", kDesktopPortalService) >= 0 &&
            sd_bus_call(bus, call, kAskUsec, nullptr, &reply) >= 0 && sd_bus_message_read(reply, "b", &owned) >= 0;
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return ok && owned;
}

bool CanBeStarted(sd_bus* bus) {
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  bool found = false;
  if (sd_bus_message_new_method_call(bus, &call, kBusService, kBusPath, kBusInterface, "ListActivatableNames") >= 0 &&
      sd_bus_call(bus, call, kAskUsec, nullptr, &reply) >= 0 && sd_bus_message_enter_container(reply, 'a', "s") >= 0) {
    const char* name = nullptr;
    while (!found && sd_bus_message_read(reply, "s", &name) > 0) found = std::strcmp(name, kDesktopPortalService) == 0;
  }
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return found;
}

}  // namespace

bool DesktopPortalAvailable(const std::string& busAddress) {
  sd_bus* bus = OpenBus(busAddress);
  if (!bus) return false;
  const bool available = HasOwner(bus) || CanBeStarted(bus);
  sd_bus_flush_close_unref(bus);
  return available;
}

}  // namespace talmi
