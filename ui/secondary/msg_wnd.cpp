/*
 * Runs the modal message window. Its setters fill in title, text, DPI, buttons and danger
 * colouring before it is shown, and clicks end it with a result code. Clicks on the close-type
 * buttons are matched against a table that maps each name to 0 or 1, so only confirm_btn yields 1.
 * Other clicks go to the system-button handler and then the base class. The DPI comes either from
 * the caller, limited to a fixed set, or from the system's DPI-change message, which also moves
 * the window to the rectangle it suggests.
 */
#include "ui/secondary/msg_wnd.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <iterator>

#include "platform/debug_output.h"
#include "toolkit/core/control.h"
#include "ui/secondary/sys_buttons.h"

namespace talmi {
namespace {

struct CloseButton {
  const char* name;
  UINT result;
};
// Names compare case-insensitively, and closebtn counts as cancel.
constexpr CloseButton kCloseButtons[] = {
    {"closebtn", kMsgResultCancel},
    {kMsgConfirmName, kMsgResultConfirm},
    {kMsgCancelName, kMsgResultCancel},
};

// The danger colour and its pressed and hot shades.
constexpr DWORD kDangerColour = 0xFFE5484D;
constexpr DWORD kDangerHotColour = 0xFFEC6A6E;
constexpr DWORD kDangerPushedColour = 0xFFC53A3F;

bool IsAcceptedDpi(int dpi) {
  return std::find(std::begin(kMsgAcceptedDpis), std::end(kMsgAcceptedDpis), dpi) !=
         std::end(kMsgAcceptedDpis);
}

}  // namespace

void CMsgWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const CDuiString name = msg.pSender->GetName();
    for (const CloseButton& b : kCloseButtons)
      if (name.CompareNoCase(b.name) == 0) {
        Close(b.result);
        return;
      }
    if (SendSysButtonCommand(*this, name)) return;
  }
  WindowImplBase::Notify(msg);
}

LRESULT CMsgWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (uMsg == WM_DPICHANGED) {
    OnDpiChanged(wParam, lParam);
    bHandled = true;
    return 0;
  }
  return WindowImplBase::HandleCustomMessage(uMsg, wParam, lParam, bHandled);
}

void CMsgWnd::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  // The new DPI is in the low word of wParam; lParam points at the suggested window rectangle.
  m_dpi = LOWORD(wParam);
  m_pm.SetDPI(m_dpi);
  m_pm.ResetDPIAssets();
  if (const RECT* r = reinterpret_cast<const RECT*>(lParam))
    MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top);
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
}

void CMsgWnd::SetTitle(const CDuiString& text) {
  if (text.IsEmpty()) return;
  if (CControlUI* title = m_pm.FindControl(kMsgTitleName)) title->SetText(text);
}

void CMsgWnd::SetMessage(const CDuiString& text, bool textIsKey) {
  if (text.IsEmpty()) return;
  CControlUI* label = m_pm.FindControl(kMsgTextName);
  if (!label) return;
  label->SetResourceText(textIsKey);
  label->SetText(text);
}

void CMsgWnd::SetMessageDpi(int dpi) {
  // A DPI equal to the current one does nothing, with no asset reset and no debug line; a value
  // such as 110 logs once and becomes 96.
  if (dpi == m_dpi) return;
  if (!IsAcceptedDpi(dpi)) {
    DebugOutput(kMsgDpiError);
    dpi = kMsgDefaultDpi;
  }
  m_dpi = dpi;
  m_pm.SetDPI(dpi);
  m_pm.ResetDPIAssets();
}

void CMsgWnd::SetButtons(int buttons) {
  CControlUI* confirm = m_pm.FindControl(kMsgConfirmName);
  CControlUI* cancel = m_pm.FindControl(kMsgCancelName);
  // Only 0 and 1 change visibility, and for both of them confirm is shown.
  if (buttons != 0 && buttons != 1) return;
  if (confirm) confirm->SetVisible(true);
  if (cancel) cancel->SetVisible(buttons == 1);
}

void CMsgWnd::SetDestructive(bool destructive) {
  if (!destructive) return;
  CControlUI* confirm = m_pm.FindControl(kMsgConfirmName);
  if (!confirm) return;
  const std::pair<const char*, DWORD> colours[] = {
      {"bkcolor", kDangerColour}, {"hotbkcolor", kDangerHotColour}, {"pushedbkcolor", kDangerPushedColour}};
  for (const auto& [attribute, colour] : colours) {
    char text[12];
    // Each colour becomes '#' plus eight hex digits, so kDangerColour gives "#FFE5484D"; with the
    // terminator that is 10 characters, which fits in 12.
    std::snprintf(text, sizeof text, "#%08X", unsigned(colour));
    confirm->SetAttribute(attribute, text);
  }
}

}  // namespace talmi
