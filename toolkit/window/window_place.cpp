/*
 * Maps placement and screen queries onto Qt. Each handle is resolved through FindCore to its host
 * widget, whose screen, geometry and flags are then read or changed. WatchScreens hooks every
 * current and later screen once. It turns DPI changes into WM_DPICHANGED for the windows on that
 * screen, and geometry or screen-set changes into WM_DISPLAYCHANGE for all windows. Both messages
 * are delivered at once through Deliver.
 */
#include "toolkit/window/window_place.h"

#include <QCursor>
#include <QWindow>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "toolkit/window/window_core.h"

namespace talmi {
namespace {

inline constexpr WPARAM kBitsPerPixel = 32;

// The right and bottom edges are exclusive. A rect at x 10 with width 100 gives left 10 and right
// 110.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Falls back to the primary screen when the handle is unknown, has no host yet, or its host
// reports no screen.
QScreen* ScreenOf(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  QScreen* s = core && core->host ? core->host->screen() : nullptr;
  return s ? s : QGuiApplication::primaryScreen();
}

int ScreenDpi(QScreen* s) { return s ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96; }

// Works on a snapshot from AllCores and keeps each window's top-left corner. The current size is
// scaled in integer arithmetic: a 400x300 window going from 96 to 144 DPI is suggested 600x450.
// The RECT lives on this stack frame, so a handler may use it only during the call.
void SendDpiChanged(QScreen* screen, int newDpi, int oldDpi) {
  for (const std::shared_ptr<WindowCore>& core : AllCores()) {
    if (core->destroying || !core->host || core->host->screen() != screen) continue;
    const QRect g = core->host->geometry();
    const int w = oldDpi > 0 ? g.width() * newDpi / oldDpi : g.width();
    const int h = oldDpi > 0 ? g.height() * newDpi / oldDpi : g.height();
    RECT suggested{g.left(), g.top(), g.left() + w, g.top() + h};
    Deliver(core, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
  }
}

void SendDisplayChange() {
  QScreen* p = QGuiApplication::primaryScreen();
  const QSize size = p ? p->geometry().size() : QSize();
  for (const std::shared_ptr<WindowCore>& core : AllCores())
    if (!core->destroying) Deliver(core, WM_DISPLAYCHANGE, kBitsPerPixel, MAKELPARAM(size.width(), size.height()));
}

// last lives in a shared_ptr, so the value written by one signal is seen by the next. A repeated
// signal with the same rounded DPI sends nothing. Both connections use the screen as their
// context, so they end when the screen object is destroyed.
void WatchScreen(QScreen* s) {
  // The last DPI seen, to suggest the window's new size.
  auto last = std::make_shared<int>(ScreenDpi(s));
  QObject::connect(s, &QScreen::logicalDotsPerInchChanged, s, [s, last](qreal dpi) {
    const int now = static_cast<int>(dpi + 0.5);
    if (now == *last) return;
    const int old = *last;
    *last = now;
    SendDpiChanged(s, now, old);
  });
  QObject::connect(s, &QScreen::geometryChanged, s, [](const QRect&) { SendDisplayChange(); });
}

}  // namespace

RECT GetMonitorWorkArea(HWND hWnd) {
  QScreen* s = ScreenOf(hWnd);
  return s ? ToRect(s->availableGeometry()) : RECT{0, 0, 1024, 768};
}

bool GetCursorPos(POINT* pt) {
  if (!pt || !QGuiApplication::instance()) return false;
  const QPoint p = QCursor::pos();
  *pt = POINT{p.x(), p.y()};
  return true;
}

bool ClientToScreen(HWND hWnd, POINT* pt) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !pt) return false;
  const QPoint g = core->host->mapToGlobal(QPoint(pt->x, pt->y));
  *pt = POINT{g.x(), g.y()};
  return true;
}

// WindowStaysOnTopHint and the WS_EX_TOPMOST bit are kept in step. A window that was hidden before
// stays hidden.
bool SetTopMost(HWND hWnd, bool topMost) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsUiThread()) return false;
  if (topMost) core->exStyle |= WS_EX_TOPMOST;
  else core->exStyle &= ~WS_EX_TOPMOST;
  const bool visible = core->host->isVisible();
  core->host->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
  if (visible) core->host->show();  // changing flags hides a window
  return true;
}

bool IsTopMost(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  // A pop-up lies above every other window while it is open.
  return core && core->host && ((core->host->windowFlags() & Qt::WindowStaysOnTopHint) || core->popup);
}

bool SetCloseOnDeactivate(HWND hWnd, bool close) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core) return false;
  core->closeOnDeactivate = close;
  return true;
}

// The window flags are replaced outright, which drops earlier ones such as top-most. winId()
// forces a native window on both widgets, since windowHandle() may be null before that. The
// transient parent is set only when both handles exist.
bool SetPopupWindow(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsUiThread()) return false;
  QWidget* host = core->host;
  const bool shown = host->isVisible();
  core->popup = true;
  host->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  // The owner's native window is the pop-up's parent (Wayland places it
  // relative to that).
  std::shared_ptr<WindowCore> owner = FindCore(core->owner);
  if (owner && owner->host) {
    host->winId();
    owner->host->winId();
    if (host->windowHandle() && owner->host->windowHandle())
      host->windowHandle()->setTransientParent(owner->host->windowHandle());
  }
  if (shown) host->show();
  return true;
}

// Anchor corners are converted to screen pixels first, and the area used is the anchor window's
// monitor. A side flips only when it overflows and the opposite side fits; the result is then
// clamped into the area. Example, Below: anchor (100,700)-(200,720), gap 4, height 100, area
// bottom 768. y=724 would overflow, and 700-4-100=596 fits, so y becomes 596.
bool PlaceNextTo(HWND hWnd, HWND anchorWnd, const RECT& anchor, Anchor side, int gap) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsWindow(anchorWnd)) return false;
  POINT tl{anchor.left, anchor.top}, br{anchor.right, anchor.bottom};
  if (!ClientToScreen(anchorWnd, &tl) || !ClientToScreen(anchorWnd, &br)) return false;
  const RECT area = GetMonitorWorkArea(anchorWnd);
  const int w = core->host->width(), h = core->host->height();
  int x = tl.x, y = br.y + gap;
  switch (side) {
    case Anchor::Below:
      if (y + h > area.bottom && tl.y - gap - h >= area.top) y = tl.y - gap - h;
      break;
    case Anchor::Above:
      y = tl.y - gap - h;
      if (y < area.top && br.y + gap + h <= area.bottom) y = br.y + gap;
      break;
    case Anchor::Right:
      x = br.x + gap;
      y = tl.y;
      if (x + w > area.right && tl.x - gap - w >= area.left) x = tl.x - gap - w;
      break;
    case Anchor::Left:
      x = tl.x - gap - w;
      y = tl.y;
      if (x < area.left && br.x + gap + w <= area.right) x = br.x + gap;
      break;
  }
  x = std::clamp(x, static_cast<int>(area.left), std::max(static_cast<int>(area.left), static_cast<int>(area.right) - w));
  y = std::clamp(y, static_cast<int>(area.top), std::max(static_cast<int>(area.top), static_cast<int>(area.bottom) - h));
  core->host->move(x, y);
  return true;
}

// Does nothing after the first successful call, or when called off the UI thread. A newly added
// screen is hooked before the display change is sent.
void WatchScreens() {
  static bool watching = false;
  if (watching || !QGuiApplication::instance() || !IsUiThread()) return;
  watching = true;
  for (QScreen* s : QGuiApplication::screens()) WatchScreen(s);
  auto* app = static_cast<QGuiApplication*>(QGuiApplication::instance());
  QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* s) {
    WatchScreen(s);
    SendDisplayChange();
  });
  QObject::connect(app, &QGuiApplication::screenRemoved, app, [](QScreen*) { SendDisplayChange(); });
}

}  // namespace talmi
