/*
 * Drives an X server the way a user would: XTest fakes pointer motion, button and key events,
 * XGetImage reads the root window into ARGB pixels, and root-window EWMH properties report the
 * window manager and its client list. Open must succeed before any other call, because every
 * method casts display_ straight back to a Display* and uses it. Close, also run by the
 * destructor, releases it. Each input step ends in Pause, which flushes the request queue with
 * XSync before sleeping, so events reach the server in order and the program under test has time
 * to react.
 */
#include "tests/desktop/x_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace talmi::desktop {
namespace {

// The header stores display_ as void* so Xlib's headers stay out of it; this cast recovers the
// Display*.
Display* D(void* p) { return static_cast<Display*>(p); }

// Reads _NET_WM_NAME as UTF8_STRING, asking for up to 1024 32-bit units; if the call fails or
// returns no data, the title is empty.
std::string TitleOf(Display* d, Window w) {
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    // With an 8-bit property, count is the byte length, so the title is copied by length rather
    // than up to a terminator.
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

}  // namespace

XInput::~XInput() { Close(); }

// display_ is reset after closing, so a second call, or the destructor after an explicit Close,
// does nothing more.
void XInput::Close() {
  if (display_) XCloseDisplay(D(display_));
  display_ = nullptr;
}

bool XInput::Open(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  int ev = 0, err = 0, major = 0, minor = 0;
  // A server without XTest is closed again at once, so display_ only ever holds a display that can
  // fake input.
  if (!XTestQueryExtension(d, &ev, &err, &major, &minor)) {
    XCloseDisplay(d);
    return false;
  }
  display_ = d;
  return true;
}

// XSync with discard False waits until the server has processed everything sent so far; the sleep
// (40 ms by default) starts after that.
void XInput::Pause(int ms) {
  XSync(D(display_), False);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void XInput::MoveTo(int x, int y) {
  // Screen -1 tells XTest to use the screen the pointer is currently on; x and y are absolute
  // coordinates on that screen.
  XTestFakeMotionEvent(D(display_), -1, x, y, CurrentTime);
  Pause();
}

void XInput::Press(int button) {
  XTestFakeButtonEvent(D(display_), unsigned(button), True, CurrentTime);
  Pause();
}

void XInput::Release(int button) {
  XTestFakeButtonEvent(D(display_), unsigned(button), False, CurrentTime);
  Pause();
}

// Move, press and release each end in a pause, so one click takes three pauses (120 ms at the
// default).
void XInput::Click(int x, int y, int button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

// The two clicks go out with only a 60 ms pause between them and none inside each click. Calling
// Press and Release would add 40 ms after each event and stretch the pair.
void XInput::DoubleClick(int x, int y) {
  MoveTo(x, y);
  XTestFakeButtonEvent(D(display_), 1, True, CurrentTime);
  XTestFakeButtonEvent(D(display_), 1, False, CurrentTime);
  Pause(60);
  XTestFakeButtonEvent(D(display_), 1, True, CurrentTime);
  XTestFakeButtonEvent(D(display_), 1, False, CurrentTime);
  Pause();
}

void XInput::Drag(int fromX, int fromY, int toX, int toY, int steps) {
  MoveTo(fromX, fromY);
  Press(1);
  // A hand starts with a pixel: a window manager that takes over the drag
  // may use the first motion as its start.
  MoveTo(fromX + (toX > fromX) - (toX < fromX), fromY + (toY > fromY) - (toY < fromY));
  // Integer division puts step i at from + (to-from)*i/steps, so the last step lands exactly on
  // to. Example: from (10,10) to (50,10) with 4 steps gives the nudge to (11,10), then (20,10),
  // (30,10), (40,10), (50,10).
  for (int i = 1; i <= steps; ++i) MoveTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
  // Holds the button at the target for 100 ms before releasing, so the drop happens after the last
  // motion has been handled.
  Pause(100);
  Release(1);
}

// X reports the wheel as buttons 4 (up) and 5 (down). A press and release is one notch, and zero
// notches only moves the pointer.
void XInput::Wheel(int x, int y, int notches) {
  MoveTo(x, y);
  const unsigned button = notches > 0 ? 5 : 4;
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    XTestFakeButtonEvent(D(display_), button, True, CurrentTime);
    XTestFakeButtonEvent(D(display_), button, False, CurrentTime);
    Pause(30);
  }
}

// Modifiers go down before the key and come up in reverse order, so the key event always sees them
// held.
void XInput::Key(const std::string& keysym, bool shift, bool control) {
  Display* d = D(display_);
  const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym.c_str()));
  const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
  const KeyCode controlCode = XKeysymToKeycode(d, XK_Control_L);
  // An unknown keysym name, or a keysym with no keycode on this server, yields keycode 0; then
  // nothing is sent and there is no pause.
  if (!code) return;
  if (shift) XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
  if (control) XTestFakeKeyEvent(d, controlCode, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (control) XTestFakeKeyEvent(d, controlCode, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
  Pause(60);
}

// Reads the root window at its full size. If the image cannot be read, the result is an empty
// Pixels with zero width and height.
Pixels XInput::Grab() {
  Display* d = D(display_);
  const Window root = DefaultRootWindow(d);
  XWindowAttributes a{};
  XGetWindowAttributes(d, root, &a);
  Pixels out;
  XImage* img = XGetImage(d, root, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return out;
  out.width = a.width;
  out.height = a.height;
  out.argb.resize(size_t(a.width) * size_t(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      out.argb[size_t(y) * size_t(a.width) + size_t(x)] = 0xFF000000u | uint32_t(XGetPixel(img, x, y));
  XDestroyImage(img);
  return out;
}

// Counts as ready only when the root window's _NET_SUPPORTING_WM_CHECK holds exactly one value of
// type WINDOW.
bool XInput::WindowManagerReady() {
  Display* d = D(display_);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool ok = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                     &after, &data) == Success && data && count == 1;
  // The buffer is freed even when the count check fails, because Xlib allocated it whenever data
  // is non-null.
  if (data) XFree(data);
  return ok;
}

// Lists the windows named in the root's _NET_CLIENT_LIST (up to 1024 entries). It keeps only those
// that still exist and are viewable, each with its title and root-relative position.
std::vector<TopWindow> XInput::Windows() {
  Display* d = D(display_);
  std::vector<TopWindow> out;
  const Atom list = XInternAtom(d, "_NET_CLIENT_LIST", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), list, 0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) != Success || !data)
    return out;
  // Xlib hands back format-32 properties as an array of long, the same size as Window, so the
  // buffer can be read as Window ids.
  const Window* windows = reinterpret_cast<Window*>(data);
  for (unsigned long i = 0; i < count; ++i) {
    XWindowAttributes a{};
    // A client that has gone away since the list was read makes XGetWindowAttributes fail and is
    // skipped, along with unmapped or hidden ones.
    if (!XGetWindowAttributes(d, windows[i], &a) || a.map_state != IsViewable) continue;
    Window child = 0;
    int x = 0, y = 0;
    // Maps the client window's own origin into root coordinates. Under a reparenting window
    // manager, this is where the client area sits, not the frame.
    XTranslateCoordinates(d, windows[i], DefaultRootWindow(d), 0, 0, &x, &y, &child);
    out.push_back(TopWindow{TitleOf(d, windows[i]), x, y, a.width, a.height});
  }
  XFree(data);
  return out;
}

}  // namespace talmi::desktop
