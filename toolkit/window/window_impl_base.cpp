/*
 * Implements the usual toolkit window on top of CWindowWnd. On WM_CREATE it binds its own paint
 * manager m_pm to the handle, builds the skin with CDialogBuilder, attaches the root control and
 * sizes the client. HandleMessage passes each message along a chain: m_pm's pre-filter, the
 * window's OnXxx handlers, HandleCustomMessage, m_pm's handler, and finally CWindowWnd. The window
 * registers itself with m_pm as a pre-message filter and as a notifier, and removes both in
 * OnFinalMessage and again in the destructor.
 */
#include "toolkit/window/window_impl_base.h"

#include "platform/debug_output.h"
#include "toolkit/core/attr_parse.h"
#include "toolkit/core/control.h"

namespace talmi {

inline constexpr WPARAM kVkEscape = 0x1B;

WindowImplBase::WindowImplBase() = default;

// Repeats the removals done in OnFinalMessage, so a window destroyed without that message leaves
// no filter or notifier pointing at it.
WindowImplBase::~WindowImplBase() {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

CControlUI* WindowImplBase::CreateControl(const CDuiString&) { return nullptr; }

CDuiString WindowImplBase::QueryControlText(const CDuiString&, const CDuiString&) { return {}; }

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

// Reached as the pre-message filter added in OnCreate. Only WM_KEYDOWN keys go to
// ResponseDefaultKeyEvent, and the result is always 0.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  bHandled = false;
  if (uMsg == WM_KEYDOWN && ResponseDefaultKeyEvent(wParam)) bHandled = true;
  return 0;
}

bool WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
  // Escape dismisses: with 0, so a confirmation is never taken as given.
  if (wParam == kVkEscape) {
    Close(0);
    return true;
  }
  return false;
}

// Init must bind m_pm to the handle before the builder creates controls for it, and the notifier
// is added only after the root is attached. Returning -1 reports a failed creation. With folder
// "skin" and file "main.xml", the skin is JoinPath of the two; an empty folder uses the file
// alone.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = true;
  m_pm.Init(m_hWnd, GetWindowClassName());
  m_pm.AddPreMessageFilter(this);
  CDuiString folder = GetSkinFolder();
  CDuiString file = GetSkinFile();
  CDuiString skin = folder.IsEmpty() ? file : CDuiString(JoinPath(folder.view(), file.view()));
  CDialogBuilder builder;
  CControlUI* root = builder.Create(skin, GetSkinType(), this, &m_pm);
  if (!root) {
    DebugOutputF("WindowImplBase: skin \"%s\" of window \"%s\" not built: %s", skin.GetData(),
                 GetWindowClassName().GetData(), builder.GetLastError().GetData());
    return -1;
  }
  if (!m_pm.AttachDialog(root)) {
    delete root;
    return -1;
  }
  m_pm.AddNotifier(this);
  SIZE init = m_pm.GetInitSize();
  if (init.cx > 0 && init.cy > 0) ResizeClient(m_pm.ScaleValue(init.cx), m_pm.ScaleValue(init.cy));
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT, WPARAM, LPARAM, bool& bHandled) {
  bHandled = false;
  return 0;
}

namespace {

// Controls that answer a click themselves; elsewhere the caption moves the window.
bool TakesClicks(CControlUI* c) {
  return c->GetInterface(DUI_CTR_BUTTON) || (c->GetControlFlags() & UIFLAG_TABSTOP);
}

// A box side of 0 disables that edge, and corners take precedence over sides. With a box of 4 on
// every side, the point (2, 1) lies in both the top and left bands, so the result is HTTOPLEFT.
LRESULT EdgeAt(const RECT& client, const RECT& box, POINT pt) {
  const bool left = box.left > 0 && pt.x < client.left + box.left;
  const bool right = box.right > 0 && pt.x >= client.right - box.right;
  const bool top = box.top > 0 && pt.y < client.top + box.top;
  const bool bottom = box.bottom > 0 && pt.y >= client.bottom - box.bottom;
  if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  return HTCLIENT;
}

}  // namespace

// A zoomed window offers no sizing edges. The caption's left and right values are insets from the
// client edges, while its top and bottom are absolute rows. Inside the caption, a button or
// tab-stop control keeps HTCLIENT so the control still gets its click.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& bHandled) {
  bHandled = true;
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{};
  GetClientRect(m_hWnd, &client);
  if (!IsZoomed(m_hWnd)) {
    const LRESULT edge = EdgeAt(client, m_pm.ScaleRect(m_pm.GetSizeBox()), pt);
    if (edge != HTCLIENT) return edge;
  }
  const RECT caption = m_pm.ScaleRect(m_pm.GetCaptionRect());
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
      pt.y < caption.bottom) {
    CControlUI* c = m_pm.FindControl(pt);
    if (!c || !TakesClicks(c)) return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  if (m_pm.PreMessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  bool handled = true;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, handled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, handled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, handled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, handled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, handled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, handled); break;
    default: handled = false; break;
  }
  if (handled) return lRes;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, handled);
  if (handled) return lRes;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Timers go together with the registrations, so none of them fires into a window whose handle is
// gone.
void WindowImplBase::OnFinalMessage(HWND) {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
  m_pm.RemoveAllTimers();
}

}  // namespace talmi
