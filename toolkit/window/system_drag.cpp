/*
 * Hands a move or resize begun by a press to the window manager. On the xcb platform, when built
 * with XCB, it checks that the manager lists _NET_WM_MOVERESIZE in _NET_SUPPORTED, releases the
 * pointer grab and sends the root window a client message with the press point, the direction and
 * the button. Elsewhere Qt's startSystemResize or startSystemMove does the work.
 */
#include "toolkit/window/system_drag.h"

#include <QGuiApplication>
#include <QWindow>

#if TALMI_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#endif

namespace talmi {
namespace {

#if TALMI_HAVE_XCB

// _NET_WM_MOVERESIZE directions.
constexpr uint32_t kSizeTopLeft = 0, kSizeTop = 1, kSizeTopRight = 2, kSizeRight = 3, kSizeBottomRight = 4,
                   kSizeBottom = 5, kSizeBottomLeft = 6, kSizeLeft = 7, kMove = 8;
// The button field holds 1 for the first mouse button, and the source field holds 1 for a request
// from an ordinary application.
constexpr uint32_t kLeftButton = 1;
constexpr uint32_t kSourceApplication = 1;

// Only these exact sets map to a resize; an empty set or one such as Left|Right falls through to a
// move.
uint32_t Direction(Qt::Edges e) {
  if (e == (Qt::TopEdge | Qt::LeftEdge)) return kSizeTopLeft;
  if (e == (Qt::TopEdge | Qt::RightEdge)) return kSizeTopRight;
  if (e == (Qt::BottomEdge | Qt::LeftEdge)) return kSizeBottomLeft;
  if (e == (Qt::BottomEdge | Qt::RightEdge)) return kSizeBottomRight;
  if (e == Qt::TopEdge) return kSizeTop;
  if (e == Qt::BottomEdge) return kSizeBottom;
  if (e == Qt::LeftEdge) return kSizeLeft;
  if (e == Qt::RightEdge) return kSizeRight;
  return kMove;
}

// The atom is created when it does not exist yet (only_if_exists 0); a failed request gives
// XCB_ATOM_NONE. xcb allocates the reply, so it is freed here.
xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.data()), nullptr);
  const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(r);
  return atom;
}

// The window manager lists _NET_WM_MOVERESIZE among what it supports.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t moveResize) {
  const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED");
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  // A missing property, or one whose items are not 32 bits wide, counts as not supported.
  if (r && r->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    // The length is in bytes, so dividing by 4 gives the number of atoms.
    const int n = xcb_get_property_value_length(r) / 4;
    for (int i = 0; i < n && !found; ++i) found = atoms[i] == moveResize;
  }
  free(r);
  return found;
}

bool X11Drag(QWindow* window, QPoint pressGlobal, Qt::Edges edges) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  // The root is taken from the first screen in the connection setup.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const xcb_atom_t moveResize = Atom(c, "_NET_WM_MOVERESIZE");
  // Returning here sends nothing and leaves the grab in place, so the caller can still drag the
  // window itself.
  if (moveResize == XCB_ATOM_NONE || !Supported(c, root, moveResize)) return false;
  // The press's implicit grab goes: the window manager grabs the pointer.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  // The window manager expects native pixels: a press at (100, 50) with a ratio of 2 is sent as
  // (200, 100).
  const QPoint native = pressGlobal * window->devicePixelRatio();
  xcb_client_message_event_t ev;
  // Zeroed so that unused fields and padding go out as zero.
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = xcb_window_t(window->winId());
  ev.type = moveResize;
  ev.data.data32[0] = uint32_t(native.x());
  ev.data.data32[1] = uint32_t(native.y());
  ev.data.data32[2] = Direction(edges);
  ev.data.data32[3] = kLeftButton;
  ev.data.data32[4] = kSourceApplication;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  // Flushed so the request leaves now instead of at Qt's next flush.
  xcb_flush(c);
  return true;
}

#endif

}  // namespace

bool StartSystemDrag(QWindow* window, QPoint pressGlobal, Qt::Edges edges) {
  if (!window) return false;
#if TALMI_HAVE_XCB
  // On xcb, Qt's route is never tried, even when X11Drag returns false.
  if (QGuiApplication::platformName() == "xcb") return X11Drag(window, pressGlobal, edges);
#endif
  // Non-empty edges size the window along them; either call returns whether the platform took the
  // drag.
  return edges ? window->startSystemResize(edges) : window->startSystemMove();
}

}  // namespace talmi
