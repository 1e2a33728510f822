#include "platform/desktop_portal.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include "platform/session_bus.h"

namespace talmi {
namespace {

constexpr uint64_t kAskUsec = 500 * 1000;  // the bus answers at once or is stuck
constexpr const char* kBusService = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";
constexpr const char* kBusInterface = "org.freedesktop.DBus";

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
  sd_bus* bus = OpenSessionBus(busAddress);
  if (!bus) return false;
  const bool available = HasOwner(bus) || CanBeStarted(bus);
  sd_bus_flush_close_unref(bus);
  return available;
}

}  // namespace talmi
