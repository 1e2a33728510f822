#include "platform/desktop_notify.h"

#include <systemd/sd-bus.h>

#include "platform/debug_output.h"
#include "platform/session_bus.h"

namespace talmi {

namespace {

// Notify(app_name s, replaces_id u, app_icon s, summary s, body s,
//        actions as, hints a{sv}, expire_timeout i)
int AppendArguments(sd_bus_message* m, const DesktopNotification& n) {
  int r = sd_bus_message_append(m, "susss", n.appName.c_str(), 0u, n.icon.c_str(), n.summary.c_str(),
                                n.body.c_str());
  if (r < 0) return r;
  r = sd_bus_message_append(m, "as", 0);
  if (r < 0) return r;
  r = sd_bus_message_append(m, "a{sv}", 0);
  if (r < 0) return r;
  return sd_bus_message_append(m, "i", n.expireMs);
}

}  // namespace

int SendDesktopNotification(const DesktopNotification& n, const std::string& busAddress) {
  sd_bus* bus = OpenSessionBus(busAddress);
  if (!bus) {
    DebugOutput("desktop notification: no session bus");
    return 0;
  }
  sd_bus_message* m = nullptr;
  int r = sd_bus_message_new_method_call(bus, &m, kNotificationsService, kNotificationsPath,
                                         kNotificationsInterface, kNotifyMethod);
  if (r >= 0) r = AppendArguments(m, n);
  // No reply is awaited: the UI thread must not wait on the service.
  if (r >= 0) r = sd_bus_message_set_expect_reply(m, 0);
  if (r >= 0) r = sd_bus_send(bus, m, nullptr);
  if (r >= 0) r = sd_bus_flush(bus);
  sd_bus_message_unref(m);
  sd_bus_flush_close_unref(bus);
  if (r < 0) {
    DebugOutput("desktop notification: not sent");
    return -1;
  }
  return 1;
}

}  // namespace talmi
