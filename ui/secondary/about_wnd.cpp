/*
 * Fills the about window with a translated version line and keeps its maximize and restore buttons
 * matching the window's zoom state. To build the line, a hidden label translates the resource key,
 * its text is read back, and the last entry of kUpdateModels supplies the version text appended to
 * it. The result is set on the visible label as literal text. A language-switch message rebuilds
 * the line the same way.
 */
#include "ui/secondary/about_wnd.h"

#include "toolkit/core/control.h"
#include "transport/supported_devices.h"
#include "ui/secondary/secondary_messages.h"
#include "ui/secondary/sys_buttons.h"

namespace talmi {

void CAboutWnd::InitWindow() {
  ShowVersion();
  ShowZoomButtons();
}

void CAboutWnd::ShowVersion() {
  CControlUI* translate = m_pm.FindControl(kAboutTranslateLabel);
  CControlUI* version = m_pm.FindControl(kAboutVersionLabel);
  if (!version) return;
  CDuiString text;
  // Without the hidden label, the line shows only the version text.
  if (translate) {
    translate->SetResourceText(true);
    translate->SetText(kAboutVersionKey);
    text = translate->GetText();
  }
  text += CDuiString(kUpdateModels.back().versionText);
  // Literal text, so the combined string is not looked up as a key again.
  version->SetResourceText(false);
  version->SetText(text);
}

void CAboutWnd::ShowZoomButtons() {
  const bool zoomed = IsZoomed(m_hWnd);
  if (CControlUI* max = m_pm.FindControl("maxbtn")) max->SetVisible(!zoomed);
  if (CControlUI* restore = m_pm.FindControl("restorebtn")) restore->SetVisible(zoomed);
}

void CAboutWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase("closebtn") == 0) {
      Close(IDOK);
      return;
    }
    if (SendSysButtonCommand(*this, name)) return;
  }
  WindowImplBase::Notify(msg);
}

LRESULT CAboutWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // The default handling does the command; the buttons follow its outcome.
  const bool wasZoomed = IsZoomed(m_hWnd);
  const LRESULT r = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  bHandled = true;
  // A close command may have destroyed the window, and the buttons are reshown only when the zoom
  // state actually changed.
  if (IsWindow(m_hWnd) && IsZoomed(m_hWnd) != wasZoomed) ShowZoomButtons();
  return r;
}

LRESULT CAboutWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (uMsg == kMsgSecondaryLanguage) {
    ShowVersion();
    m_pm.NeedUpdate();
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    bHandled = true;
    return 0;
  }
  return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

}  // namespace talmi
