#pragma once
// A private session bus for one test and a fake notification service on it
// that records every Notify call. The service is pumped from the test thread.
#include <systemd/sd-bus.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop_notify.h"
#include "tests/platform/private_dbus.h"
#include "tests/platform/test_wait.h"

namespace talmi::test {

using PrivateSessionBus = PrivateDbus;

class FakeNotificationService {
 public:
  struct Call {
    std::string app, icon, summary, body;
    int expire = 0;
  };
  ~FakeNotificationService() {
    sd_bus_slot_unref(slot_);
    sd_bus_flush_close_unref(bus_);
  }
  bool Start(const std::string& address) {
    bus_ = ConnectToBus(address);
    if (bus_ == nullptr) return false;
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &FakeNotificationService::OnNotify,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    return sd_bus_add_object_vtable(bus_, &slot_, kNotificationsPath, kNotificationsInterface, vtable, this) >= 0 &&
           sd_bus_request_name(bus_, kNotificationsService, 0) >= 0;
  }
  void Pump() {
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
  }
  // Pumps until n calls arrived (or the bound passed).
  bool WaitForCalls(size_t n) {
    return WaitUntil([&] {
      Pump();
      return calls.size() >= n;
    });
  }
  // Pumps for a short while and reports whether the count stayed at n. The
  // sender flushes before it returns, so anything sent is already queued at
  // the daemon; a ping round trip makes sure the daemon handed it over.
  bool StillAt(size_t n) {
    sd_bus_message* reply = nullptr;
    sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Peer", "Ping",
                       nullptr, &reply, "");
    sd_bus_message_unref(reply);
    Pump();
    return calls.size() == n;
  }
  std::vector<Call> calls;

 private:
  static int OnNotify(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeNotificationService*>(userdata);
    const char *app, *icon, *summary, *body;
    uint32_t replaces = 0;
    if (sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body) < 0) return -EINVAL;
    if (sd_bus_message_skip(m, "asa{sv}") < 0) return -EINVAL;
    int32_t expire = 0;
    if (sd_bus_message_read(m, "i", &expire) < 0) return -EINVAL;
    self->calls.push_back({app, icon, summary, body, expire});
    return sd_bus_reply_method_return(m, "u", static_cast<uint32_t>(self->calls.size()));
  }

  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
};

}  // namespace talmi::test
