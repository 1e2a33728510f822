#pragma once
// Desktop notifications (org.freedesktop.Notifications.Notify on the user's
// session bus). Sending never waits for the notification service: the call
// is queued and flushed, and where there is no session bus or no service
// nothing happens and nothing is reported as an error to the user.
#include <string>

namespace talmi {

inline constexpr const char* kNotificationsService = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
inline constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";
inline constexpr const char* kNotifyMethod = "Notify";

// One notification as the service receives it.
struct DesktopNotification {
  std::string appName;
  std::string icon;
  std::string summary;
  std::string body;
  int expireMs = -1;  // -1: the service's default
};

// Sends it on the bus at busAddress (empty: the session bus, found the usual
// way through $DBUS_SESSION_BUS_ADDRESS or the runtime folder).
// 1 handed to the bus, 0 no session bus, <0 the bus refused the message.
[[nodiscard]] int SendDesktopNotification(const DesktopNotification& n, const std::string& busAddress = {});

}  // namespace talmi
