#pragma once
// Whether the desktop's portal (xdg-desktop-portal) answers on the user's
// session bus: then the program asks it for file dialogs (through Qt).
#include <string>

namespace talmi {

inline constexpr const char* kDesktopPortalService = "org.freedesktop.portal.Desktop";

// True when the portal's name has an owner on the bus at busAddress (empty:
// the session bus) or the bus can start it. Waits at most a moment; false
// without a session bus.
bool DesktopPortalAvailable(const std::string& busAddress = {});

}  // namespace talmi
