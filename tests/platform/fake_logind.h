#pragma once
// A logind stand-in on a private bus: hands out inhibitor fds and emits
// PrepareForSleep.
#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/power_events.h"
#include "tests/platform/private_dbus.h"

namespace talmi::test {

// Plays logind: owns its name, hands out inhibitor fds, emits PrepareForSleep.
// Driven from the test thread only (Pump), as sd-bus connections are not
// shared between threads.
class FakeLogind {
 public:
  ~FakeLogind() {
    for (int fd : lockReadEnds_) ::close(fd);
    sd_bus_slot_unref(slot_);
    sd_bus_flush_close_unref(bus_);
  }
  bool Start(const std::string& address) {
    bus_ = ConnectToBus(address);
    if (bus_ == nullptr) return false;
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Inhibit", "ssss", "h", &FakeLogind::OnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    return sd_bus_add_object_vtable(bus_, &slot_, kLogindPath, kLogindManager, vtable, this) >= 0 &&
           sd_bus_request_name(bus_, kLogindService, 0) >= 0;
  }
  void Pump() {
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
  }
  bool Emit(bool goingToSleep) {
    int r = sd_bus_emit_signal(bus_, kLogindPath, kLogindManager, kPrepareForSleep, "b",
                               goingToSleep ? 1 : 0);
    return r >= 0 && sd_bus_flush(bus_) >= 0;
  }
  bool EmitMalformed() {
    int r = sd_bus_emit_signal(bus_, kLogindPath, kLogindManager, kPrepareForSleep, "s", "yes");
    return r >= 0 && sd_bus_flush(bus_) >= 0;
  }
  int InhibitCalls() const { return static_cast<int>(lockReadEnds_.size()); }
  // Whether the holder of the latest inhibitor still holds it.
  bool LatestLockHeld() const {
    if (lockReadEnds_.empty()) return false;
    pollfd p{lockReadEnds_.back(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;  // readable = end of file = released
  }
  std::string lastWhat, lastMode;

 private:
  static int OnInhibit(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeLogind*>(userdata);
    const char *what, *who, *why, *mode;
    if (sd_bus_message_read(m, "ssss", &what, &who, &why, &mode) < 0) return -EINVAL;
    self->lastWhat = what;
    self->lastMode = mode;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -errno;
    self->lockReadEnds_.push_back(fds[0]);
    int r = sd_bus_reply_method_return(m, "h", fds[1]);
    ::close(fds[1]);  // the reply carries its own copy
    return r;
  }

  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  std::vector<int> lockReadEnds_;
};

}  // namespace talmi::test
