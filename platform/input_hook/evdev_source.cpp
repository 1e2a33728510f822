// Capture from /dev/input/event* devices.
#include "platform/input_hook/evdev_source.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/debug_output.h"
#include "platform/input_hook/evdev_translator.h"
#include "platform/input_hook/key_code_table.h"

namespace talmi {
namespace {

constexpr size_t kBitsPerLong = sizeof(unsigned long) * 8;
constexpr size_t Longs(size_t bits) { return (bits + kBitsPerLong - 1) / kBitsPerLong; }

bool TestBit(const unsigned long* bits, size_t bit) {
  return (bits[bit / kBitsPerLong] >> (bit % kBitsPerLong)) & 1UL;
}

// Keys that make a device a keyboard (a power button or a headset's volume
// keys are not one).
constexpr uint16_t kKeyboardProbeKeys[] = {KEY_A, KEY_Z, KEY_SPACE, KEY_ENTER};
constexpr uint16_t kLockKeys[] = {KEY_CAPSLOCK, KEY_NUMLOCK, KEY_SCROLLLOCK};

std::string DeviceName(int fd) {
  char name[256] = {};
  if (::ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0) return {};
  return name;
}

bool AnyKeyDown(int fd) {
  unsigned long state[Longs(KEY_CNT)] = {};
  if (::ioctl(fd, EVIOCGKEY(sizeof state), state) < 0) return false;
  for (unsigned long w : state)
    if (w != 0) return true;
  return false;
}

bool IsLockKeyCode(uint16_t code) {
  return std::find(std::begin(kLockKeys), std::end(kLockKeys), code) != std::end(kLockKeys);
}

bool WriteEvent(int fd, uint16_t type, uint16_t code, int32_t value) {
  input_event ev{};
  ev.type = type;
  ev.code = code;
  ev.value = value;
  return ::write(fd, &ev, sizeof ev) == ssize_t(sizeof ev);
}

}  // namespace

EvdevRole ClassifyEvdevDevice(int fd) {
  unsigned long types[Longs(EV_CNT)] = {};
  unsigned long keys[Longs(KEY_CNT)] = {};
  unsigned long rel[Longs(REL_CNT)] = {};
  if (::ioctl(fd, EVIOCGBIT(0, sizeof types), types) < 0) return EvdevRole::kNone;
  if (!TestBit(types, EV_KEY)) return EvdevRole::kNone;
  if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) < 0) return EvdevRole::kNone;
  const bool hasRel = TestBit(types, EV_REL) &&
                      ::ioctl(fd, EVIOCGBIT(EV_REL, sizeof rel), rel) >= 0 && TestBit(rel, REL_X);
  // A pointer with keys (some mice report key presses too) stays a mouse:
  // it must never be grabbed.
  if (hasRel && TestBit(keys, BTN_LEFT)) return EvdevRole::kMouse;
  for (uint16_t k : kKeyboardProbeKeys)
    if (!TestBit(keys, k)) return EvdevRole::kNone;
  return EvdevRole::kKeyboard;
}

CEvdevCaptureSource::CEvdevCaptureSource(EvdevOptions options) : options_(std::move(options)) {}

CEvdevCaptureSource::~CEvdevCaptureSource() { Stop(); }

std::vector<CEvdevCaptureSource::Device> CEvdevCaptureSource::OpenDevices(
    const CaptureRequest& request) const {
  std::vector<Device> out;
  DIR* dir = ::opendir(options_.folder.c_str());
  if (!dir) return out;
  while (dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, "event", 5) != 0) continue;
    const std::string path = options_.folder + "/" + e->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    const std::string name = DeviceName(fd);
    const EvdevRole role = ClassifyEvdevDevice(fd);
    const bool wanted = (role == EvdevRole::kKeyboard && request.keys) ||
                        (role == EvdevRole::kMouse && request.buttons);
    const bool accepted = name != kLockKeyDeviceName && (!options_.accept || options_.accept(name));
    if (!wanted || !accepted) {
      ::close(fd);
      continue;
    }
    out.push_back(Device{fd, role});
  }
  ::closedir(dir);
  return out;
}

bool CEvdevCaptureSource::Available(const CaptureRequest& request) const {
  std::vector<Device> devices = OpenDevices(request);
  bool keyboards = false, mice = false;
  for (const Device& d : devices) {
    keyboards |= d.role == EvdevRole::kKeyboard;
    mice |= d.role == EvdevRole::kMouse;
    ::close(d.fd);
  }
  return (!request.keys || keyboards) && (!request.buttons || mice);
}

int CEvdevCaptureSource::OpenLockKeyDevice() {
  const int fd = ::open(options_.uinputPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  bool ok = ::ioctl(fd, UI_SET_EVBIT, EV_KEY) >= 0 && ::ioctl(fd, UI_SET_EVBIT, EV_SYN) >= 0;
  for (uint16_t k : kLockKeys) ok = ok && ::ioctl(fd, UI_SET_KEYBIT, k) >= 0;
  uinput_setup setup{};
  setup.id.bustype = BUS_VIRTUAL;
  std::strncpy(setup.name, kLockKeyDeviceName, UINPUT_MAX_NAME_SIZE - 1);
  ok = ok && ::ioctl(fd, UI_DEV_SETUP, &setup) >= 0 && ::ioctl(fd, UI_DEV_CREATE) >= 0;
  if (ok) return fd;
  ::close(fd);
  return -1;
}

int CEvdevCaptureSource::Start(const CaptureRequest& request, ICaptureSink* sink) {
  Stop();
  if (sink == nullptr) return -1;
  devices_ = OpenDevices(request);
  bool keyboards = false, mice = false;
  for (const Device& d : devices_) {
    keyboards |= d.role == EvdevRole::kKeyboard;
    mice |= d.role == EvdevRole::kMouse;
  }
  if ((request.keys && !keyboards) || (request.buttons && !mice)) {
    CloseAll();
    return 0;
  }
  const int monotonic = CLOCK_MONOTONIC;
  for (Device& d : devices_) ::ioctl(d.fd, EVIOCSCLOCKID, &monotonic);
  // Grab only where the lock keys can still be handed on.
  if (request.keys) lockFd_ = OpenLockKeyDevice();
  exclusive_ = lockFd_ >= 0;
  if (!exclusive_ && request.keys) DebugOutput("evdev: no virtual keyboard, keys not grabbed");
  for (Device& d : devices_) {
    if (d.role != EvdevRole::kKeyboard || !exclusive_) continue;
    d.grabPending = true;
    TryGrab(d);
  }
  stop_.Reset();
  thread_ = std::thread([this, request, sink] { Run(request, sink); });
  return 1;
}

void CEvdevCaptureSource::TryGrab(Device& d) {
  if (!d.grabPending || AnyKeyDown(d.fd)) return;
  d.grabPending = false;
  d.grabbed = ::ioctl(d.fd, EVIOCGRAB, 1) == 0;
  // Another program holds it: its keys reach that program only, not ours.
  if (!d.grabbed) exclusive_ = false;
}

void CEvdevCaptureSource::ForwardLockKey(uint16_t code, int value) {
  if (lockFd_ < 0) return;
  if (!WriteEvent(lockFd_, EV_KEY, code, value) || !WriteEvent(lockFd_, EV_SYN, SYN_REPORT, 0))
    DebugOutput("evdev: lock key not handed on");
}

bool CEvdevCaptureSource::ReadDevice(Device& d, CEvdevTranslator& translator) {
  input_event events[64];
  for (;;) {
    const ssize_t n = ::read(d.fd, events, sizeof events);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (n == 0) return false;
    const size_t count = size_t(n) / sizeof(input_event);
    for (size_t i = 0; i < count; ++i) {
      const input_event& ev = events[i];
      if (ev.type == EV_SYN && ev.code == SYN_REPORT) TryGrab(d);
      if (ev.type != EV_KEY) continue;
      translator.Feed(ev);
      if (d.grabbed && IsLockKeyCode(ev.code) && ev.value != 2) ForwardLockKey(ev.code, ev.value);
    }
  }
}

void CEvdevCaptureSource::Run(CaptureRequest request, ICaptureSink* sink) {
  CEvdevTranslator translator(request, sink);
  for (;;) {
    std::vector<pollfd> fds{{stop_.Fd(), POLLIN, 0}};
    for (const Device& d : devices_) fds.push_back(pollfd{d.fd, POLLIN, 0});
    if (fds.size() == 1) return;  // every device is gone
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Device& d = devices_[i - 1];
      // A device pulled out reads ENODEV: it leaves the set.
      if ((fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 || !ReadDevice(d, translator)) {
        ::close(d.fd);
        d.fd = -1;
      }
    }
    std::erase_if(devices_, [](const Device& d) { return d.fd < 0; });
  }
}

void CEvdevCaptureSource::CloseAll() {
  for (Device& d : devices_) {
    if (d.grabbed) ::ioctl(d.fd, EVIOCGRAB, 0);
    ::close(d.fd);
  }
  devices_.clear();
  if (lockFd_ >= 0) {
    ::ioctl(lockFd_, UI_DEV_DESTROY);
    ::close(lockFd_);
  }
  lockFd_ = -1;
  exclusive_ = false;
}

void CEvdevCaptureSource::Stop() {
  if (thread_.joinable()) {
    stop_.Set();
    thread_.join();
  }
  CloseAll();
}

std::unique_ptr<ICaptureSource> MakeEvdevCaptureSource() {
  return std::make_unique<CEvdevCaptureSource>();
}

}  // namespace talmi
