#pragma once
// A client connection to a D-Bus bus for the desktop services (notifications,
// the portal probe).
#include <systemd/sd-bus.h>

#include <string>

namespace talmi {

// The bus at address (empty: the user's session bus, found the usual way),
// or null when there is none. The caller unrefs it.
sd_bus* OpenSessionBus(const std::string& address);

}  // namespace talmi
