// Capture through XInput2 raw events.
#include "platform/input_hook/xinput2_source.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#if TALMI_HAVE_XI2
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#endif

#include "platform/input_hook/key_code_table.h"
#include "platform/input_hook/record_builder.h"

namespace talmi {

bool InWaylandSession() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  if (type && std::strcmp(type, "wayland") == 0) return true;
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return wl && *wl;
}

#if TALMI_HAVE_XI2

namespace {

// X button numbers and the evdev buttons they stand for (4-7 are wheel
// steps, which deliver nothing).
struct XButton {
  int x;
  uint16_t evdev;
};
constexpr XButton kXButtons[] = {
    {1, 0x110 /*BTN_LEFT*/}, {2, 0x112 /*BTN_MIDDLE*/}, {3, 0x111 /*BTN_RIGHT*/},
    {8, 0x113 /*BTN_SIDE*/}, {9, 0x114 /*BTN_EXTRA*/},
};

uint16_t EvdevButton(int xButton) {
  for (const XButton& b : kXButtons)
    if (b.x == xButton) return b.evdev;
  return 0;
}

int XiOpcode(Display* dpy) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(dpy, "XInputExtension", &opcode, &event, &error)) return -1;
  // From 2.1 on raw events keep coming while the keyboard is grabbed.
  int major = 2, minor = 2;
  if (XIQueryVersion(dpy, &major, &minor) != Success || (major == 2 && minor < 1)) return -1;
  return opcode;
}

}  // namespace

struct CXInput2CaptureSource::Connection {
  Display* dpy = nullptr;
  int opcode = -1;
  bool grabbed = false;
  ~Connection() {
    if (!dpy) return;
    if (grabbed) XUngrabKeyboard(dpy, CurrentTime);
    XCloseDisplay(dpy);
  }
};

CXInput2CaptureSource::CXInput2CaptureSource(std::string display) : display_(std::move(display)) {}

CXInput2CaptureSource::~CXInput2CaptureSource() { Stop(); }

bool CXInput2CaptureSource::Available(const CaptureRequest&) const {
  if (InWaylandSession()) return false;
  Display* dpy = XOpenDisplay(display_.empty() ? nullptr : display_.c_str());
  if (!dpy) return false;
  const bool ok = XiOpcode(dpy) >= 0;
  XCloseDisplay(dpy);
  return ok;
}

int CXInput2CaptureSource::Start(const CaptureRequest& request, ICaptureSink* sink) {
  Stop();
  if (sink == nullptr) return -1;
  if (InWaylandSession()) return 0;
  auto conn = std::make_unique<Connection>();
  conn->dpy = XOpenDisplay(display_.empty() ? nullptr : display_.c_str());
  if (!conn->dpy) return 0;
  conn->opcode = XiOpcode(conn->dpy);
  if (conn->opcode < 0) return 0;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (request.keys) {
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
  }
  if (request.buttons) {
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
  }
  XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
  const Window root = DefaultRootWindow(conn->dpy);
  if (XISelectEvents(conn->dpy, root, &mask, 1) != Success) return 0;
  if (request.keys) {
    // Held keys then repeat as presses alone, not as release-press pairs.
    XkbSetDetectableAutoRepeat(conn->dpy, True, nullptr);
    conn->grabbed = XGrabKeyboard(conn->dpy, root, False, GrabModeAsync, GrabModeAsync,
                                  CurrentTime) == GrabSuccess;
  }
  XSync(conn->dpy, False);
  exclusive_ = conn->grabbed;
  conn_ = std::move(conn);
  stop_.Reset();
  thread_ = std::thread([this, request, sink] { Run(request, sink); });
  return 1;
}

void CXInput2CaptureSource::Run(CaptureRequest request, ICaptureSink* sink) {
  Display* dpy = conn_->dpy;
  const Window root = DefaultRootWindow(dpy);
  CKeyRecordBuilder keys;
  for (;;) {
    while (XPending(dpy) > 0) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      // While our connection holds the keyboard the X server sends it the
      // keys as core events instead of raw ones.
      if ((ev.type == KeyPress || ev.type == KeyRelease) && request.keys &&
          ev.xkey.keycode >= unsigned(kX11KeycodeOffset)) {
        KbHookRecord record;
        const uint32_t code = keys.Build(uint16_t(ev.xkey.keycode - kX11KeycodeOffset),
                                         ev.type == KeyPress ? 1 : 0, HookTickNow(), &record);
        if (code != 0) sink->OnKeyRecord(code, record);
        continue;
      }
      XGenericEventCookie* cookie = &ev.xcookie;
      if (cookie->type != GenericEvent || cookie->extension != conn_->opcode) continue;
      if (!XGetEventData(dpy, cookie)) continue;
      const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
      const uint32_t time = HookTickNow();
      const bool press = cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawButtonPress;
      const bool rawKey = cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease;
      if (rawKey && conn_->grabbed) {
        // Delivered as core events above.
      } else if (rawKey && request.keys && raw->detail >= kX11KeycodeOffset) {
        KbHookRecord record;
        const int value = press ? ((raw->flags & XIKeyRepeat) ? 2 : 1) : 0;
        const uint32_t code =
            keys.Build(uint16_t(raw->detail - kX11KeycodeOffset), value, time, &record);
        if (code != 0) sink->OnKeyRecord(code, record);
      } else if (request.buttons) {
        MsHookRecord record;
        const uint32_t code = BuildButtonRecord(EvdevButton(raw->detail), press, time, &record);
        Window r = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int buttons = 0;
        const bool known = XQueryPointer(dpy, root, &r, &child, &rx, &ry, &wx, &wy, &buttons);
        record.x = rx;
        record.y = ry;
        if (code != 0) sink->OnMouseRecord(code, record, known);
      }
      XFreeEventData(dpy, cookie);
    }
    pollfd fds[2] = {{stop_.Fd(), POLLIN, 0}, {ConnectionNumber(dpy), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[0].revents != 0) return;
    if ((fds[1].revents & (POLLERR | POLLHUP)) != 0) return;
  }
}

void CXInput2CaptureSource::Stop() {
  if (thread_.joinable()) {
    stop_.Set();
    thread_.join();
  }
  conn_.reset();
  exclusive_ = false;
}

std::unique_ptr<ICaptureSource> MakeXInput2CaptureSource() {
  return std::make_unique<CXInput2CaptureSource>();
}

#else  // built without X11

struct CXInput2CaptureSource::Connection {};
CXInput2CaptureSource::CXInput2CaptureSource(std::string display) : display_(std::move(display)) {}
CXInput2CaptureSource::~CXInput2CaptureSource() = default;
bool CXInput2CaptureSource::Available(const CaptureRequest&) const { return false; }
int CXInput2CaptureSource::Start(const CaptureRequest&, ICaptureSink*) { return 0; }
void CXInput2CaptureSource::Stop() {}
void CXInput2CaptureSource::Run(CaptureRequest, ICaptureSink*) {}
std::unique_ptr<ICaptureSource> MakeXInput2CaptureSource() { return nullptr; }

#endif

}  // namespace talmi
