/*
 * A control that keeps a native window over its own rectangle. Attach, SetPos and SetVisible each
 * end in Place, which hides the window when the control is hidden or empty and otherwise moves it
 * to the control's rectangle in screen coordinates.
 */
#include "ui/wnd_ui.h"

#include <cstring>

#include "toolkit/core/paint_manager.h"
#include "toolkit/window/window_place.h"
#include "toolkit/window/window_wnd.h"

namespace talmi {

CDuiString CWndUI::GetClass() const { return "WndUI"; }

void* CWndUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kWndClass) == 0) return this;
  return CControlUI::GetInterface(name);
}

void CWndUI::Attach(HWND wnd) {
  m_hosted = wnd;
  Place();
}

HWND CWndUI::Detach() {
  HWND old = m_hosted;
  m_hosted = nullptr;
  return old;
}

void CWndUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  Place();
}

void CWndUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  Place();
}

void CWndUI::Place() {
  if (!m_hosted || !IsWindow(m_hosted)) return;
  if (!IsVisible() || IsRectEmpty(m_rcItem)) {
    ShowWindow(m_hosted, SW_HIDE);
    return;
  }
  // The control's rectangle is in the client area of its window.
  POINT origin{m_rcItem.left, m_rcItem.top};
  if (m_pManager) ClientToScreen(m_pManager->GetPaintWindow(), &origin);
  MoveWindow(m_hosted, origin.x, origin.y, RectWidth(m_rcItem), RectHeight(m_rcItem));
  // Shown without activation, so the focus stays where it was.
  ShowWindow(m_hosted, SW_SHOWNOACTIVATE);
}

}  // namespace talmi
