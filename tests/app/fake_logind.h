/*
 * Runs a private session-type dbus-daemon from a config written into a given folder, and serves a
 * minimal logind manager object on that bus so power-event code can be tested without the system
 * bus. PrivateDbus::Start must succeed first, and its Address() is then passed to
 * FakeLogind::Start, which connects as a bus client, exports an Inhibit method and claims the
 * logind service name. The test thread drives everything: Pump() answers pending calls such as
 * Inhibit, and Emit() sends PrepareForSleep. Each Inhibit hands out one end of a fresh pipe and
 * keeps the other, so Inhibits() counts the locks granted so far.
 */
#pragma once
// A private D-Bus daemon and a logind stand-in that hands out inhibitors and
// emits PrepareForSleep, driven from the test thread.
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/power_events.h"
#include "tests/platform/child_process.h"

namespace talmi::test {

class PrivateDbus {
 public:
  bool Start(const std::string& folder) {
    const std::string config = folder + "/bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << folder
                          << "/bus.sock</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow user=\"*\"/><allow own=\"*\"/>"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "</policy></busconfig>\n";
    if (!daemon_.Start({"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork",
                        "--print-address=1"}))
      return false;
    // The daemon prints its address on its stdout because of --print-address=1, and an empty first
    // line counts as a failed start.
    return daemon_.ReadLine(address_) && !address_.empty();
  }
  const std::string& Address() const { return address_; }

 private:
  ChildProcess daemon_;
  std::string address_;
};

class FakeLogind {
 public:
  ~FakeLogind() {
    for (int fd : locks_) ::close(fd);
    // The slot is released before the connection, which is flushed so that replies still queued go
    // out before it closes.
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
        SD_BUS_METHOD("Inhibit", "ssss", "h", &FakeLogind::OnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    // The vtable is static, and userdata is this, so the object must outlive the connection; the
    // destructor tears down both.
    return sd_bus_add_object_vtable(bus_, &slot_, kLogindPath, kLogindManager, vtable, this) >= 0 &&
           sd_bus_request_name(bus_, kLogindService, 0) >= 0;
  }
  void Pump() {
    // Keeps dispatching until sd_bus_process reports no more work (0) or an error (negative);
    // Inhibit calls are answered only inside this loop.
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
  }
  bool Emit(bool goingToSleep) {
    return sd_bus_emit_signal(bus_, kLogindPath, kLogindManager, kPrepareForSleep, "b",
                              goingToSleep ? 1 : 0) >= 0 &&
           sd_bus_flush(bus_) >= 0;
  }
  int Inhibits() const { return int(locks_.size()); }

 private:
  static int OnInhibit(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeLogind*>(userdata);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -errno;
    // The read end stays in locks_ until destruction, and the write end is closed here once the
    // reply has been built.
    self->locks_.push_back(fds[0]);
    const int r = sd_bus_reply_method_return(m, "h", fds[1]);
    ::close(fds[1]);
    return r;
  }
  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  std::vector<int> locks_;
};

}  // namespace talmi::test
