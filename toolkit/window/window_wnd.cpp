/*
 * Implements the handle-based window calls on top of Qt. Each handle is looked up with FindCore,
 * which gives a WindowCore holding the owner, class name, styles, paint manager and a frameless
 * CHostWidget, and the calls act on that widget. CWindowWnd::Create registers the core, builds and
 * sizes the widget, delivers WM_CREATE and shows the window when its style asks for it.
 * DestroyWindow tears the window down in a fixed order that ends with OnFinalMessage. Most calls
 * that change a window return early when they run off the UI thread or when the handle has no core
 * or widget.
 */
#include "toolkit/window/window_wnd.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "platform/debug_output.h"
#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/window/window_core.h"
#include "toolkit/window/window_place.h"

namespace talmi {
namespace {

// Qt::Tool replaces Qt::Window rather than adding to it, and the style argument has no effect on
// the flags.
Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle) {
  Qt::WindowFlags f = Qt::Window;
  if (exStyle & WS_EX_TOOLWINDOW) f = Qt::Tool;
  // The skins draw their own title bars.
  f |= Qt::FramelessWindowHint;
  if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  if (exStyle & WS_EX_NOACTIVATE) f |= Qt::WindowDoesNotAcceptFocus;
  (void)style;
  return f;
}

// Deletes the native widget now, or after the event it is handling.
void DropHost(WindowCore& core) {
  // core.host is cleared before the widget is hidden, so the core never points at a widget that is
  // being deleted.
  CHostWidget* host = core.host;
  core.host = nullptr;
  if (!host) return;
  host->hide();
  if (host->Depth() > 0) host->deleteLater();
  else delete host;
}

// Qt holds back resize events of hidden widgets; windows get WM_SIZE
// whether shown or not.
void ResizeHost(const std::shared_ptr<WindowCore>& core, const QRect& geometry) {
  QWidget* w = core->host;
  const QSize before = w->size();
  w->setGeometry(geometry);
  // Visible widgets are left to Qt's own resize handling. A hidden widget gets WM_SIZE here, with
  // the new width and height packed into lParam, and only when its size really changed.
  if (!w->isVisible() && w->size() != before)
    Deliver(core, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width(), w->height()));
}

// Teardown without any message: the window object itself is going away.
void SilentDestroy(const std::shared_ptr<WindowCore>& core) {
  // Unlike DestroyWindow, this sends no WM_DESTROY, WM_NCDESTROY or OnFinalMessage, and it leaves
  // owned windows alone.
  MarkDestroying(core);
  KillAllTimers(*core);
  DropHost(*core);
  UnregisterCore(core);
}

}  // namespace

CWindowWnd::CWindowWnd() = default;

CWindowWnd::~CWindowWnd() {
  // When DestroyWindow has already run, the core is gone and nothing more is needed.
  if (!m_hWnd) return;
  if (std::shared_ptr<WindowCore> core = FindCore(m_hWnd)) SilentDestroy(core);
  m_hWnd = nullptr;
}

HWND CWindowWnd::Create(HWND hwndParent, const CDuiString& name, DWORD style, DWORD exStyle, const RECT& rc) {
  return Create(hwndParent, name, style, exStyle, rc.left, rc.top, RectWidth(rc), RectHeight(rc));
}

HWND CWindowWnd::Create(HWND hwndParent, const CDuiString& name, DWORD style, DWORD exStyle, int x, int y, int cx,
                        int cy) {
  if (!IsUiThread()) {
    DebugOutput("CWindowWnd::Create: not on the UI thread");
    return nullptr;
  }
  // A second Create on a live window returns the existing handle and changes nothing.
  if (m_hWnd && IsWindow(m_hWnd)) return m_hWnd;
  WatchScreens();
  std::shared_ptr<WindowCore> core = RegisterCore(this);
  core->owner = hwndParent;
  core->className = GetWindowClassName();
  core->style = style;
  core->exStyle = exStyle;
  // m_hWnd is set before WM_CREATE is delivered, so the WM_CREATE handler can already use the
  // handle.
  m_hWnd = core->hwnd;
  auto* host = new CHostWidget(core);
  core->host = host;
  host->setWindowFlags(FlagsFor(style, exStyle));
  host->setWindowTitle(QString::fromUtf8(name.GetData()));
  host->setMouseTracking(true);
  host->setAttribute(Qt::WA_OpaquePaintEvent, true);
  // CW_USEDEFAULT or a non-positive size falls back to 640 x 480. The position is set only when
  // both x and y are given; otherwise Qt places the window.
  const int w = cx == CW_USEDEFAULT || cx <= 0 ? 640 : cx;
  const int h = cy == CW_USEDEFAULT || cy <= 0 ? 480 : cy;
  host->resize(w, h);
  if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) host->move(x, y);
  // When WM_CREATE returns -1, the window is destroyed through the normal path, so WM_DESTROY and
  // OnFinalMessage still run.
  if (Deliver(core, WM_CREATE, 0, 0) == -1) {
    DebugOutputF("CWindowWnd::Create: window \"%s\" refused its creation", core->className.GetData());
    DestroyWindow(core->hwnd);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window itself. In that case null is returned and
  // nothing is shown.
  if (!IsWindow(core->hwnd)) return nullptr;
  if (style & WS_VISIBLE) ::talmi::ShowWindow(core->hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  return m_hWnd;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  ::talmi::ShowWindow(m_hWnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
  std::shared_ptr<WindowCore> core = FindCore(m_hWnd);
  // Returns 0 without running a loop when there is no window, when the window is being destroyed,
  // or when the call is off the UI thread.
  if (!core || core->destroying || !IsUiThread()) return 0;
  std::shared_ptr<WindowCore> owner = FindCore(core->owner);
  // The owner is disabled while the loop runs. Afterwards it is enabled and activated again,
  // provided it still has a widget.
  if (owner && owner->host) owner->host->setEnabled(false);
  ::talmi::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  UINT code = RunModalLoop(core);
  if (owner && owner->host) {
    owner->host->setEnabled(true);
    owner->host->activateWindow();
  }
  return code;
}

void CWindowWnd::Close(UINT nRet) {
  if (!IsWindow(m_hWnd)) return;
  // WM_CLOSE is posted rather than sent, so the window closes from the queue after the current
  // handler returns. HandleMessage then turns WM_CLOSE into DestroyWindow.
  PostMessage(WM_CLOSE, nRet, 0);
}

void CWindowWnd::CenterWindow() {
  std::shared_ptr<WindowCore> core = FindCore(m_hWnd);
  if (!core || !core->host) return;
  QRect area;
  std::shared_ptr<WindowCore> owner = FindCore(core->owner);
  // A hidden or minimised owner is not used; the primary screen's work area is used instead.
  // Example: an area with left 0 and width 1920 and a window 800 wide give x = 0 + (1920 - 800) /
  // 2 = 560.
  if (owner && owner->host && owner->host->isVisible() && !owner->host->isMinimized()) {
    area = owner->host->frameGeometry();
  } else {
    RECT wa = GetWorkArea();
    area = QRect(wa.left, wa.top, RectWidth(wa), RectHeight(wa));
  }
  QSize size = core->host->size();
  core->host->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void CWindowWnd::SetIcon(UINT nRes) {
  std::shared_ptr<WindowCore> core = FindCore(m_hWnd);
  if (!core || !core->host) return;
  CDuiString id;
  // The resource number is looked up by its decimal text, so 101 becomes "101". The file name that
  // comes back is relative to the paint manager's resource path.
  id.Format("%u", nRes);
  CDuiString file = CResourceManager::GetInstance()->GetIconPath(id);
  if (file.IsEmpty()) {
    DebugOutputF("CWindowWnd::SetIcon: no icon resource %u", nRes);
    return;
  }
  std::string path = JoinPath(CPaintManagerUI::GetResourcePath().view(), file.view());
  QIcon icon(QString::fromStdString(path));
  if (icon.isNull()) {
    DebugOutputF("CWindowWnd::SetIcon: cannot load \"%s\"", path.c_str());
    return;
  }
  core->host->setWindowIcon(icon);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
  std::shared_ptr<WindowCore> core = FindCore(m_hWnd);
  if (!core || !core->host) return;
  QRect g = core->host->geometry();
  // A negative cx or cy keeps that dimension as it is, while zero is passed through unchanged. The
  // top-left corner stays where it was.
  ResizeHost(core, QRect(g.topLeft(), QSize(cx < 0 ? g.width() : cx, cy < 0 ? g.height() : cy)));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::talmi::SendMessage(m_hWnd, uMsg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::talmi::PostMessage(m_hWnd, uMsg, wParam, lParam);
}

bool CWindowWnd::SaveAsPng(const CDuiString& path) {
  std::shared_ptr<WindowCore> core = FindCore(m_hWnd);
  if (!core) return false;
  // A window with a paint manager is saved by that paint manager. Only a window without one falls
  // back to grabbing the widget's pixels.
  if (core->pm) return core->pm->SaveToPng(path);
  if (!core->host) return false;
  return core->host->grab().save(QString::fromUtf8(path.GetData()), "PNG");
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM) {
  switch (uMsg) {
    case WM_CLOSE:
      DestroyWindow(m_hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are masked off before it is matched.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // SC_CLOSE is routed through WM_CLOSE, so an override that handles WM_CLOSE also sees
          // closes that come from the system menu.
          return SendMessage(WM_CLOSE);
        case SC_MINIMIZE:
          ::talmi::ShowWindow(m_hWnd, SW_MINIMIZE);
          return 0;
        case SC_MAXIMIZE:
          ::talmi::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
          return 0;
        case SC_RESTORE:
          ::talmi::ShowWindow(m_hWnd, SW_RESTORE);
          return 0;
        default:
          return 0;
      }
    default:
      return 0;
  }
}

void CWindowWnd::OnFinalMessage(HWND) {}

bool DestroyWindow(HWND hWnd) {
  if (!IsUiThread()) return false;
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  // A second call during teardown, from a handler or an owned window, returns false, so each
  // window goes through this sequence only once.
  if (!core || core->destroying) return false;
  // Senders waiting on this window return now, before its handlers run:
  // the destroy handler may wait for those very threads.
  MarkDestroying(core);
  // Owned windows are destroyed first, each through this same sequence, before this window's own
  // handlers run.
  for (auto& owned : OwnedCores(hWnd)) DestroyWindow(owned->hwnd);
  KillAllTimers(*core);
  CWindowWnd* wnd = core->wnd;
  if (wnd) wnd->HandleMessage(WM_DESTROY, 0, 0);
  // Timers are killed both before WM_DESTROY and after it, because the WM_DESTROY handler may
  // start new ones.
  KillAllTimers(*core);  // the handler may have started some
  DropHost(*core);
  // core->wnd is read again here instead of reusing wnd, so a change made during WM_DESTROY takes
  // effect.
  if (core->wnd) core->wnd->HandleMessage(WM_NCDESTROY, 0, 0);
  wnd = core->wnd;
  // The core is unregistered and the object's handle is cleared before OnFinalMessage, which may
  // delete the object. Nothing touches wnd after that call.
  UnregisterCore(core);
  if (wnd) {
    WindowAccess::SetHandle(wnd, nullptr);
    wnd->OnFinalMessage(hWnd);
  }
  return true;
}

bool ShowWindow(HWND hWnd, int nCmdShow) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsUiThread()) return false;
  QWidget* w = core->host;
  // The return value is whether the widget was visible before the call, not whether the command
  // succeeded.
  const bool wasVisible = w->isVisible();
  switch (nCmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->showMinimized(); break;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_RESTORE:
      // From minimised, back to what it was before (maximised or normal).
      if (w->isMinimized() && w->isMaximized()) w->showMaximized();
      else w->showNormal();
      break;
    case SW_SHOWNOACTIVATE:
      // The attribute is set only around this one show, so later shows activate the window again.
      w->setAttribute(Qt::WA_ShowWithoutActivating, true);
      w->show();
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    // Every other command, SW_SHOW and SW_SHOWNORMAL included, brings a minimised window back to
    // normal. It then raises and activates the window, unless the window was created with
    // WS_EX_NOACTIVATE.
    default:
      if (w->isMinimized()) w->showNormal();
      else w->show();
      if (!(core->exStyle & WS_EX_NOACTIVATE)) {
        w->raise();
        w->activateWindow();
      }
      break;
  }
  return wasVisible;
}

bool IsWindowVisible(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  return core && core->host && core->host->isVisible();
}

bool IsIconic(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  return core && core->host && core->host->isMinimized();
}

bool IsZoomed(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  // A minimised window keeps its maximised state underneath; it is not zoomed then.
  return core && core->host && core->host->isMaximized() && !core->host->isMinimized();
}

bool GetWindowRect(HWND hWnd, RECT* rc) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !rc) return false;
  // This is the frame geometry with an exclusive right and bottom edge: left 100 and width 300
  // give right 400.
  QRect g = core->host->frameGeometry();
  *rc = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return true;
}

// Client coordinates always start at 0, 0, and the size is the widget's size.
bool GetClientRect(HWND hWnd, RECT* rc) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !rc) return false;
  *rc = RECT{0, 0, core->host->width(), core->host->height()};
  return true;
}

bool MoveWindow(HWND hWnd, int x, int y, int cx, int cy, bool repaint) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsUiThread()) return false;
  // A width or height of zero or less becomes 1 pixel.
  ResizeHost(core, QRect(x, y, cx > 0 ? cx : 1, cy > 0 ? cy : 1));
  if (repaint) core->host->update();
  return true;
}

bool SetWindowText(HWND hWnd, const CDuiString& text) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsUiThread()) return false;
  core->host->setWindowTitle(QString::fromUtf8(text.GetData()));
  return true;
}

CDuiString GetWindowText(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host) return {};
  return core->host->windowTitle().toStdString();
}

HWND GetWindowOwner(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  return core ? core->owner : nullptr;
}

HWND FindWindow(const CDuiString& className, const CDuiString& title) {
  if (!IsUiThread()) return nullptr;
  // The first match in AllCores order wins. An empty class name or title matches any window, and
  // windows being destroyed are skipped.
  for (auto& core : AllCores()) {
    if (core->destroying) continue;
    if (!className.IsEmpty() && !(core->className == className)) continue;
    if (!title.IsEmpty() && !(GetWindowText(core->hwnd) == title)) continue;
    return core->hwnd;
  }
  return nullptr;
}

RECT GetWorkArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  // Without a primary screen, a fixed 1024 x 768 area at the origin is returned.
  if (!s) return RECT{0, 0, 1024, 768};
  QRect g = s->availableGeometry();
  return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void AttachPaintManager(HWND hWnd, CPaintManagerUI* pm) {
  if (std::shared_ptr<WindowCore> core = FindCore(hWnd)) core->pm = pm;
}

void DetachPaintManager(HWND hWnd, CPaintManagerUI* pm) {
  // The pointer is cleared only when this same paint manager is still attached, so detaching an
  // old one never drops a newer one.
  if (std::shared_ptr<WindowCore> core = FindCore(hWnd))
    if (core->pm == pm) core->pm = nullptr;
}

void InvalidateWindow(HWND hWnd, const RECT* rc) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsUiThread()) return;
  // A rectangle repaints only that part of the client area, while a null rectangle repaints the
  // whole widget.
  if (rc) core->host->update(QRect(rc->left, rc->top, RectWidth(*rc), RectHeight(*rc)));
  else core->host->update();
}

void SetWindowSizeLimits(HWND hWnd, SIZE min, SIZE max) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  if (!core || !core->host || !IsUiThread()) return;
  // Negative minimums become 0. A maximum of 0 or less means there is no limit in that direction.
  core->host->setMinimumSize(std::max<int>(0, min.cx), std::max<int>(0, min.cy));
  core->host->setMaximumSize(max.cx > 0 ? max.cx : QWIDGETSIZE_MAX, max.cy > 0 ? max.cy : QWIDGETSIZE_MAX);
}

SIZE ClientSize(HWND hWnd) {
  std::shared_ptr<WindowCore> core = FindCore(hWnd);
  // A missing window or widget gives a zero size.
  if (!core || !core->host) return SIZE{};
  return SIZE{core->host->width(), core->host->height()};
}

}  // namespace talmi
