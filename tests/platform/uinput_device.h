#pragma once
// Virtual input devices for the capture tests, made through uinput, with
// their event nodes made in a folder of the test's own (so the capture
// under test sees only them, and no real keyboard is grabbed).
#include <fcntl.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/platform/test_wait.h"

namespace talmi::test {

// The uinput control node: /dev/uinput, else one made in `folder` (root).
// -1 with `why` filled when virtual devices cannot be made here.
inline int OpenUinput(const std::string& folder, std::string* why) {
  int fd = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) return fd;
  const std::string node = folder + "/uinput";
  if (::mknod(node.c_str(), S_IFCHR | 0600, makedev(10, 223)) != 0 && errno != EEXIST) {
    *why = "no /dev/uinput and no node can be made: " + std::string(std::strerror(errno));
    return -1;
  }
  fd = ::open(node.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) *why = "uinput cannot be opened: " + std::string(std::strerror(errno));
  return fd;
}

// The event node name ("event7") of the input device with this name.
inline std::string FindEventNode(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/sys/class/input", ec)) {
    const std::string base = e.path().filename().string();
    if (base.rfind("event", 0) != 0) continue;
    std::ifstream f(e.path() / "device" / "name");
    std::string n;
    std::getline(f, n);
    if (n == name) return base;
  }
  return {};
}

// Makes `folder`/eventN for the device of this name; its path, or empty.
inline std::string MakeEventNode(const std::string& name, const std::string& folder) {
  std::string node;
  if (!WaitUntil([&] { return !(node = FindEventNode(name)).empty(); })) return {};
  std::ifstream f("/sys/class/input/" + node + "/dev");
  unsigned major = 0, minor = 0;
  char colon = 0;
  if (!(f >> major >> colon >> minor)) return {};
  const std::string path = folder + "/" + node;
  if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(major, minor)) != 0 && errno != EEXIST)
    return {};
  return path;
}

class UinputDevice {
 public:
  ~UinputDevice() {
    if (fd_ < 0) return;
    ::ioctl(fd_, UI_DEV_DESTROY);
    ::close(fd_);
  }
  // A keyboard (keys) or a mouse (buttons and relative axes).
  bool Create(int uinputFd, const std::string& name, std::initializer_list<uint16_t> keys,
              bool pointer) {
    fd_ = uinputFd;
    bool ok = ::ioctl(fd_, UI_SET_EVBIT, EV_KEY) >= 0 && ::ioctl(fd_, UI_SET_EVBIT, EV_SYN) >= 0;
    for (uint16_t k : keys) ok = ok && ::ioctl(fd_, UI_SET_KEYBIT, k) >= 0;
    if (pointer) {
      ok = ok && ::ioctl(fd_, UI_SET_EVBIT, EV_REL) >= 0 && ::ioctl(fd_, UI_SET_RELBIT, REL_X) >= 0 &&
           ::ioctl(fd_, UI_SET_RELBIT, REL_Y) >= 0;
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_USB;
    setup.id.vendor = 0x1234;
    setup.id.product = 0x5678;
    std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    return ok && ::ioctl(fd_, UI_DEV_SETUP, &setup) >= 0 && ::ioctl(fd_, UI_DEV_CREATE) >= 0;
  }
  void Emit(uint16_t type, uint16_t code, int32_t value) {
    input_event ev{};
    ev.type = type;
    ev.code = code;
    ev.value = value;
    [[maybe_unused]] ssize_t n = ::write(fd_, &ev, sizeof ev);
    input_event syn{};
    syn.type = EV_SYN;
    syn.code = SYN_REPORT;
    n = ::write(fd_, &syn, sizeof syn);
  }

 private:
  int fd_ = -1;
};

}  // namespace talmi::test
