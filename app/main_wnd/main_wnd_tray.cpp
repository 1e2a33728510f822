// The tray icon, its menu, hiding to the tray and the menu commands.
#include "app/main_wnd/main_wnd.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "toolkit/controls/label.h"
#include "toolkit/window/menu.h"
#include "toolkit/window/window_place.h"
#include "ui/device_option_ui.h"
#include "ui/device_power_ui.h"

namespace talmi {
namespace {

constexpr UINT kTrayMenuDelayMs = 10;
constexpr UINT kTrayTipRefreshMs = 5000;
constexpr int kBottomTaskbarLift = 20;
constexpr const char* kCloseTipNoTray = "%[msg_close_tip_text]";

}  // namespace

void CMainWnd::CreateTray() {
  m_trayHost = m_tray.CreateTrayIcon(m_hWnd, kAppIconResource, kMainWndTitle, UIMSG_TRAYICON, 1) ||
               m_config.assumeTrayHost;
  // Without a tray the close button ends the program: its tip says so.
  if (CControlUI* close = FindControl("closebtn"); close && !m_trayHost) close->SetToolTip(kCloseTipNoTray);
}

void CMainWnd::HideToTray() {
  if (!m_trayHost) {
    // Without a notification area a hidden window could never be got back;
    // the close button ends the program, as it does in other programs there.
    Close(0);
    return;
  }
  CloseSettingsWindow();
  ShowWindow(false, false);
  SetWindowHiddenOnPages(true);
}

void CMainWnd::OnTrayCallback(LPARAM lParam) {
  if (lParam == WM_LBUTTONUP) ToggleFromTray();
  if (lParam == WM_RBUTTONUP) SetTimer(m_hWnd, kTimerTrayMenu, kTrayMenuDelayMs);
}

void CMainWnd::ToggleFromTray() {
  UpdateNoDeviceHint();
  CloseSettingsWindow();
  if (IsWindowVisible(m_hWnd) && !IsIconic(m_hWnd)) {
    ShowWindow(false, false);
    SetWindowHiddenOnPages(true);
    return;
  }
  Resize();
  BringToFront();
  m_pm.Invalidate();
  SetWindowHiddenOnPages(false);
  m_pm.NeedUpdate();
}

void CMainWnd::OpenTrayMenu() {
  if (m_trayMenu && IsWindow(m_trayMenu->GetHWND())) m_trayMenu->CloseMenu();
  m_trayMenu = nullptr;
  POINT pt{};
  GetCursorPos(&pt);
  // Where the panel is decides the side: below a top panel, right of a left
  // one, else above and to the left of the pointer.
  const RECT area = GetWorkArea();
  UINT align = eMenuAlignment_Right | eMenuAlignment_Bottom;
  if (pt.y < area.top) {
    align = eMenuAlignment_Right | eMenuAlignment_Top;
  } else if (pt.x < area.left) {
    align = eMenuAlignment_Left | eMenuAlignment_Bottom;
  } else if (pt.y >= area.bottom) {
    pt.y -= kBottomTaskbarLift;
  }
  m_trayMenu = CMenuWnd::Open(m_hWnd, kTrayMenuXml, pt, align);
}

void CMainWnd::OnMenuCommand(const std::string& name) {
  if (m_trayMenu && !IsWindow(m_trayMenu->GetHWND())) m_trayMenu = nullptr;
  if (name == "exit") {
    m_trayMenu = nullptr;
    // The secondary windows close with the main window (they are owned).
    Close(0);
    return;
  }
  if (name == "about_menu") {
    OpenAboutWindow();
    return;
  }
  if (name == "setwnd_menu") {
    OpenSettingsWindow(false);
    return;
  }
  if (MacroMenuCommand(name)) return;
  DebugOutputF("menu command %s", name.c_str());
}

std::string CMainWnd::TrayTooltip() const {
  std::string tip = kMainWndTitle;
  for (CDeviceOptionUI* e : Entries()) {
    auto* page = e ? dynamic_cast<COrvaneUSBDevice*>(e->GetPage()) : nullptr;
    if (!page || !e->IsVisible()) continue;
    tip += "\n" + page->Session().GetKindName();
    CMpDevicePowerUI* power = page->GetPowerIndicator();
    if (!page->GetModeFlag() || !power) continue;
    if (CControlUI* value = m_pm.FindSubControlByName(power, kPowerValueName))
      if (!value->GetText().IsEmpty()) tip += " " + value->GetText().str();
  }
  return tip;
}

void CMainWnd::UpdateTrayTooltip() {
  bool anyBattery = false;
  for (CDeviceOptionUI* e : Entries()) {
    auto* page = e ? dynamic_cast<COrvaneUSBDevice*>(e->GetPage()) : nullptr;
    anyBattery = anyBattery || (page && e->IsVisible() && page->GetModeFlag());
  }
  // Battery levels change without a strip change: refresh only while one is shown.
  if (anyBattery) SetTimer(m_hWnd, kTimerTrayTip, kTrayTipRefreshMs);
  else KillTimer(m_hWnd, kTimerTrayTip);
  if (m_tray.IsCreated()) m_tray.SetTooltipText(TrayTooltip());
}

}  // namespace talmi
