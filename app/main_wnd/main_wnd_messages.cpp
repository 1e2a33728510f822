// Window messages of the main window: activation, the registered messages,
// power events, the private messages, timers, DPI and display changes.
#include <cstring>

#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "platform/window_message.h"
#include "platform/winmsg_directory.h"
#include "platform/winmsg_send.h"
#include "toolkit/controls/button.h"
#include "toolkit/window/menu.h"
#include "toolkit/window/tray_icon.h"
#include "toolkit/window/window_place.h"
#include "ui/device_option_ui.h"

namespace talmi {
namespace {

constexpr const char* kDovaVireTitle = "DovaVire";
constexpr int kDovaVireSendMs = 1000;
constexpr const char* kLightOnText = "控制灯光";
constexpr const char* kLightOffText = "不控制灯光";
constexpr UINT kRestoreLightingMs = 5000;
constexpr UINT kKeepAliveMs = 5000;
// ChooseWindowDpi checks its result against this list and falls back to 96 for any value not in
// it.
constexpr int kAcceptedDpis[] = {48, 72, 96, 120, 144, 168, 192};
constexpr int kLargeDpi = 144;
constexpr int kLargeWidth = 1500;
constexpr int kLargeHeight = 960;

// Names are looked up on each call, so a message counts only once its name resolves to the same
// number.
bool IsMacroHookMessage(UINT msg) {
  for (std::string_view name : kMacroHookNames)
    if (LookupWindowMessage(name) == msg) return true;
  return false;
}

// Game messages are the kGameMessages names that start at index kFirstGameMessage of
// kHookAndGameNames.
bool IsGameMessage(UINT msg) {
  for (size_t i = kFirstGameMessage; i < kFirstGameMessage + kGameMessages; ++i)
    if (LookupWindowMessage(kHookAndGameNames[i]) == msg) return true;
  return false;
}

}  // namespace

bool IsAcceptedDpi(int dpi) {
  for (int d : kAcceptedDpis)
    if (d == dpi) return true;
  return false;
}

// Both sides must strictly exceed the thresholds. A 1920 by 1040 area gives 144; 1500 by 1040 and
// 1366 by 728 both give 96.
int ChooseWindowDpi(const RECT& workArea) {
  const int w = workArea.right - workArea.left;
  const int h = workArea.bottom - workArea.top;
  const int dpi = (w > kLargeWidth && h > kLargeHeight) ? kLargeDpi : 96;
  if (IsAcceptedDpi(dpi)) return dpi;
  DebugOutput("MAIN_WND DPI SET ERROR");
  return 96;
}

// Returns false before the first sizing, after a DPI change, or while maximised. Otherwise the
// window must be at least the base size scaled by dpi/96, in integer division, and lie wholly
// inside the area. At 144 that means at least 1.5 times kBaseWidth and kBaseHeight.
bool CMainWnd::KeepsUserSize(int dpi, const RECT& area) const {
  // A size the user gave the window (larger than the rule's) stays while
  // the DPI stays and the window still fits its work area.
  if (!m_sized || dpi != m_dpi || IsZoomed(m_hWnd)) return false;
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  return w >= kBaseWidth * dpi / 96 && h >= kBaseHeight * dpi / 96 && w <= area.right - area.left &&
         h <= area.bottom - area.top && rc.left >= area.left && rc.top >= area.top && rc.right <= area.right &&
         rc.bottom <= area.bottom;
}

// A minimised window is restored first so its rectangle and zoom state are real. The area comes
// from the config's workArea callback when set, and from the monitor's work area otherwise.
void CMainWnd::Resize() {
  const bool wasIconic = IsIconic(m_hWnd);
  const bool wasShown = IsWindowVisible(m_hWnd) && !wasIconic;
  if (wasIconic) talmi::ShowWindow(m_hWnd, SW_RESTORE);
  const RECT area = m_config.workArea ? m_config.workArea(m_hWnd) : GetMonitorWorkArea(m_hWnd);
  const int dpi = ChooseWindowDpi(area);
  if (!KeepsUserSize(dpi, area)) {
    // Maximised, the window is sized underneath and maximised again.
    const bool wasZoomed = IsZoomed(m_hWnd);
    if (wasZoomed) talmi::ShowWindow(m_hWnd, SW_RESTORE);
    m_dpi = dpi;
    // The base size is applied while every paint manager is at 96, and the chosen DPI is set only
    // afterwards.
    CPaintManagerUI::SetAllDPI(96);
    RECT rc{};
    GetWindowRect(m_hWnd, &rc);
    MoveWindow(m_hWnd, rc.left, rc.top, kBaseWidth, kBaseHeight);
    CPaintManagerUI::SetAllDPI(m_dpi);
    CenterWindow();
    if (wasZoomed) talmi::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
    m_sized = true;
  }
  // A minimised window goes back to the taskbar, not out of reach.
  if (wasIconic) {
    talmi::ShowWindow(m_hWnd, SW_MINIMIZE);
  } else if (!wasShown) {
    // A window that was hidden before is hidden again after sizing.
    ShowWindow(false, false);
  }
}

// Only pages whose kind has the hostLighting capability are told, and each result is ignored.
void CMainWnd::ApplyHostLighting(bool on) {
  for (COrvaneUSBDevice* p : PagesWith(&KindCapabilities::hostLighting))
    [[maybe_unused]] const PageResult r = p->Session().SetHostLighting(on);
}

// Requests from other programs pass broadcast false, so the new state is not echoed back to them.
void CMainWnd::SetLightingControl(bool on, bool broadcast) {
  m_lightingControl = on;
  if (broadcast) winmsg::BroadcastMessage(Messages().lightControlState, 1, on ? 1 : 0);
  if (CControlUI* c = FindControl(kLightStatusName)) c->SetText(on ? kLightOnText : kLightOffText);
}

// Only wParam 1 is acted on. An lParam of 0 or 1 sets the state; any other lParam just reapplies
// the current state to the pages.
void CMainWnd::OnLightControlRequest(WPARAM wParam, LPARAM lParam) {
  if (wParam != 1) return;
  if (lParam == 0 || lParam == 1) SetLightingControl(lParam == 1, false);
  ApplyHostLighting(m_lightingControl);
}

// Suspend turns the lights off without touching m_lightingControl, so resume restores the user's
// choice. Hook messages are ignored while suspended.
void CMainWnd::OnPowerBroadcast(WPARAM event) {
  if (event == PBT_APMRESUMEAUTOMATIC) {
    m_hookMessagesEnabled = true;
    ApplyHostLighting(m_lightingControl);
  } else if (event == PBT_APMSUSPEND) {
    m_hookMessagesEnabled = false;
    ApplyHostLighting(false);
  }
}

// Does nothing when no window has the peer's title. Otherwise the kind report goes as copy data,
// with the bus handle as wParam, waiting up to kDovaVireSendMs with the result ignored.
void CMainWnd::AnswerDeviceInfo() {
  const winmsg::WindowHandle peer = winmsg::FindWindow(nullptr, kDovaVireTitle);
  if (peer == 0) return;
  const auto report = BuildDeviceKindReport();
  winmsg::LRESULT result = 0;
  [[maybe_unused]] const int rc = winmsg::SendCopyData(peer, winmsg::WPARAM(m_busHandle),
                                                       kCopyDataDeviceKinds, report,
                                                       kDovaVireSendMs, &result);
}

// Only the first page whose kind has audioFeed receives the data. A spectrum block goes to the
// pages only once m_spectrum.Feed accepts it. A levels block is copied into kLevelValues ints: a
// shorter payload leaves the rest zero, and a longer one is cut off.
void CMainWnd::OnCopyData(const COPYDATASTRUCT* cds) {
  if (!cds || cds->cbData == 0 || !cds->lpData) return;
  const auto fed = PagesWith(&KindCapabilities::audioFeed);
  if (fed.empty()) return;
  CDeviceSession& session = fed.front()->Session();
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(cds->lpData), cds->cbData);
  if (cds->dwData == kCopyDataSpectrum) {
    if (!m_spectrum.Feed(bytes)) return;
    const auto bands = m_spectrum.BandBytes();
    session.FeedAudioSpectrum(bands.data(), int(kSpectrumValues));
  } else if (cds->dwData == kCopyDataLevels) {
    std::array<int, kLevelValues> levels{};
    std::memcpy(levels.data(), bytes.data(), std::min(bytes.size(), sizeof levels));
    session.FeedAudioLevels(levels.data(), int(kLevelValues));
  }
}

// An up of 0 hides the entry and reselects. An up of 1 shows the entry only if it is hidden,
// passing whether no entry is shown at all. Any other value is ignored.
void CMainWnd::OnReceiverLinkState(int index, int up) {
  CDeviceOptionUI* entry = EntryAt(index);
  if (!entry) return;
  if (up == 0) {
    DebugOutput("2.4gcesvdfherhue 1");
    HideEntryReselect(index);
    return;
  }
  if (up != 1 || entry->IsVisible()) return;
  const bool noneVisible = CountShownEntries().second == 0;
  ShowStripEntry(index, true, noneVisible);
}

// The new DPI is the low word of wParam. When lParam is non-null, the window first takes the
// suggested rectangle, then is centred.
void CMainWnd::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  m_dpi = LOWORD(wParam);
  m_pm.ResetDPIAssets();
  if (const RECT* r = reinterpret_cast<const RECT*>(lParam))
    MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top);
  CenterWindow();
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
  DebugOutput("界面 DPI 发生变化");
}

// Acts only on wParam 0 to 2 with a page selected, packing one byte per field. For example, lParam
// 0x105 with brightness 3, speed 2 and direction 1 gives w0 = 0x01020305. The restore timer is
// armed even when nothing was sent.
void CMainWnd::OnGameMessage(WPARAM wParam, LPARAM lParam) {
  COrvaneUSBDevice* page = SelectedPage();
  if (page && wParam <= 2) {
    CDeviceSession& session = page->Session();
    session.SetSyncFlag(0);
    const LightParams p = session.GetLightParams();
    const uint32_t w0 = uint32_t(lParam & 0xFF) | uint32_t(p.brightness) << 8 |
                        uint32_t(p.speed) << 16 | uint32_t(p.direction) << 24;
    const uint32_t w1 = uint32_t(p.colourful) | uint32_t(p.red) << 8 | uint32_t(p.green) << 16 |
                        uint32_t(p.blue) << 24;
    session.SetLightSettings(w0, w1, uint32_t(p.extraA), uint32_t(p.extraB));
  }
  SetTimer(m_hWnd, kTimerRestoreLighting, kRestoreLightingMs);
}

// The first pass is an activation with both parameters zero, as the scanner's firstPassDone posts,
// arriving before anything was shown. When starting hidden, it minimises unless a tray host exists
// and skips RunActivation. Every later activation runs it.
bool CMainWnd::HandleRegisteredMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT&) {
  const AppMessages& m = Messages();
  if (uMsg == 0) return false;
  if (uMsg == m.activateInstance) {
    DebugOutputF("软件标示 %u，%lxd%lxd", uMsg, (unsigned long)wParam, (unsigned long)lParam);
    const bool firstPass = !m_firstPassShown && wParam == 0 && lParam == 0;
    if (firstPass) {
      m_firstPassShown = true;
      SelectStartPage();
      if (!m_config.screenshotPath.empty()) SetTimer(m_hWnd, kTimerScreenshot, 300);
      if (m_config.startHidden) {
        if (!m_trayHost) talmi::ShowWindow(m_hWnd, SW_MINIMIZE);
        UpdateNoDeviceHint();
        return true;
      }
    }
    m_firstPassShown = true;
    RunActivation();
    return true;
  }
  if (uMsg == m.settingsRelay) {
    if (m_setWnd) talmi::PostMessage(m_setWnd, uMsg, wParam, lParam);
    return true;
  }
  if (uMsg == m.lightControlRequest) {
    OnLightControlRequest(wParam, lParam);
    return true;
  }
  if (uMsg == m.deviceInfoRequest) {
    AnswerDeviceInfo();
    return true;
  }
  if (IsMacroHookMessage(uMsg) || IsGameMessage(uMsg) ||
      uMsg == LookupWindowMessage("WM_HOOK_KEY_HITKEY_MSG")) {
    // Hook and game messages are consumed even while disabled, so they never fall through to the
    // private handlers.
    if (!m_hookMessagesEnabled) return true;
    if (IsGameMessage(uMsg)) OnGameMessage(wParam, lParam);
    else m_inputHook.OnHookMessage(uMsg, wParam, lParam);
    return true;
  }
  return false;
}

// Every known private message returns true; kMsgNoLastingEffect is only swallowed.
bool CMainWnd::HandlePrivateMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT&) {
  switch (uMsg) {
    case kMsgSettingsProgress:
      if (CControlUI* c = FindControl("setting_progress")) c->SetVisible(true);
      return true;
    case kMsgLanguageChanged: OnLanguageMessage(wParam); return true;
    case kMsgDeviceArrived: OnDeviceArrived(int(wParam)); return true;
    case kMsgDeviceRemoved: OnDeviceRemoved(int(wParam)); return true;
    case kMsgOpenSettings: OpenSettingsWindow(false); return true;
    case kMsgClearUpdateMark:
      if (CControlUI* c = FindControl("setbtn")) c->SetForeImage("");
      return true;
    case kMsgNoLastingEffect: return true;
    case kMsgReceiverLink: OnReceiverLinkState(int(wParam), int(lParam)); return true;
    case kMsgDpiNote: DebugOutput("界面 DPI 1发生变化"); return true;
    case kMsgProfileWasReset: OnProfileWasReset(); return true;
    case kMsgKeyCapture: m_inputHook.OnKeyCapture(wParam); return true;
    default: return false;
  }
}

// One-shot timers kill themselves before their work. Keep-alive re-arms itself, the tray tip keeps
// its timer, and unknown ids are killed.
void CMainWnd::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTimerFirstSize:
      KillTimer(m_hWnd, id);
      Resize();
      m_pm.Invalidate();
      break;
    case kTimerKeepAlive: SetTimer(m_hWnd, id, kKeepAliveMs); break;
    case kTimerTrayMenu:
      KillTimer(m_hWnd, id);
      OpenTrayMenu();
      break;
    case kTimerApplyProfile:
      KillTimer(m_hWnd, id);
      ApplyPickedProfile();
      break;
    // Ends the lighting set by a game message: the sync flag is cleared, the profile reloaded and
    // flushed with failures reported, the page refreshed from it, and the settings written to the
    // device.
    case kTimerRestoreLighting:
      KillTimer(m_hWnd, id);
      if (COrvaneUSBDevice* p = SelectedPage()) {
        CDeviceSession& session = p->Session();
        session.SetSyncFlag(0);
        p->ReportSaveFailure(session.ReloadProfile());
        p->ReportSaveFailure(session.FlushProfile());
        session.RefreshFromProfile();
        [[maybe_unused]] const PageResult written = session.WriteDeviceSettings(0, 0, 0, 0, 0);
      }
      break;
    case kTimerScreenshot:
      KillTimer(m_hWnd, id);
      // The layout is forced before saving so the image shows the current state; the outcome goes
      // to stdout or stderr.
      m_pm.DoLayout(true);
      if (SaveAsPng(m_config.screenshotPath)) {
        std::printf("screenshot: %s\n", m_config.screenshotPath.c_str());
        std::fflush(stdout);
      } else {
        std::fprintf(stderr, "screenshot not saved: %s\n", m_config.screenshotPath.c_str());
      }
      break;
    case kTimerExitAfter:
      KillTimer(m_hWnd, id);
      OnMenuCommand("exit");
      break;
    case kTimerTrayTip: UpdateTrayTooltip(); break;
    default: KillTimer(m_hWnd, id); break;
  }
}

// bHandled starts true. Messages outside the switch try the registered handler, then the private
// one, and are otherwise left unhandled. Power broadcasts and copy data return 1.
LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  LRESULT result = 0;
  bHandled = true;
  switch (uMsg) {
    case WM_ACTIVATE:
    case WM_MOUSELEAVE:
    case WM_MOUSEHOVER: {
      if (uMsg == WM_MOUSELEAVE) DebugOutput("鼠标移出");
      if (uMsg == WM_MOUSEHOVER) DebugOutput("鼠标移入");
      // WM_ACTIVATE with WA_INACTIVE gives false, WM_MOUSELEAVE false, and WM_MOUSEHOVER true.
      m_windowActive = uMsg == WM_ACTIVATE ? wParam != WA_INACTIVE : uMsg == WM_MOUSEHOVER;
      for (COrvaneUSBDevice* p : PagesWith(&KindCapabilities::hostLighting))
        p->Session().SetWindowActive(m_windowActive);
      // Left unhandled so the default processing of these messages still runs after the pages are
      // told.
      bHandled = false;
      return 0;
    }
    case WM_POWERBROADCAST: OnPowerBroadcast(wParam); return 1;
    case WM_DPICHANGED: OnDpiChanged(wParam, lParam); return 0;
    case UIMSG_TRAYICON: OnTrayCallback(lParam); return 0;
    case WM_MENUCLICK:
      if (const MenuCmd* cmd = MenuCmdFrom(wParam)) OnMenuCommand(cmd->szName.str());
      return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_COPYDATA: OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return 1;
    case WM_DISPLAYCHANGE:
      DebugOutput("显示器分辨率发生变化");
      m_displayChanged = true;
      Resize();
      return 0;
    default: break;
  }
  if (HandleRegisteredMessage(uMsg, wParam, lParam, result)) return result;
  if (HandlePrivateMessage(uMsg, wParam, lParam, result)) return result;
  bHandled = false;
  return 0;
}

}  // namespace talmi
