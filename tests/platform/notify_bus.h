#pragma once
// A private session bus for one test and a fake notification service on it
// that records every Notify call. The service is pumped from the test thread.
#include <systemd/sd-bus.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop_notify.h"
#include "tests/platform/child_process.h"
#include "tests/platform/test_wait.h"

namespace talmi::test {

class PrivateSessionBus {
 public:
  bool Start(const std::string& folder) {
    const std::string config = folder + "/session.conf";
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << folder << R"(/session.sock</listen>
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
    if (!daemon_.Start({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"}))
      return false;
    return daemon_.ReadLine(address_) && !address_.empty();
  }
  const std::string& Address() const { return address_; }

 private:
  ChildProcess daemon_;
  std::string address_;
};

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
    if (sd_bus_new(&bus_) < 0) return false;
    if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0)
      return false;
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
