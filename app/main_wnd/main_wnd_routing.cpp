// The switchboard's actions: what each routed control notification does.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "app/main_wnd/main_wnd.h"
#include "app/routing/kind_routes.h"
#include "app/routing/switchboard.h"
#include "app/startup/app_messages.h"
#include "devices/orvane_usb_device.h"
#include "editors/profile/device_profile_ui.h"
#include "platform/debug_output.h"
#include "platform/winmsg_directory.h"
#include "platform/winmsg_send.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/controls/progress.h"
#include "toolkit/core/notify_pump.h"
#include "ui/message_box.h"

namespace talmi {
namespace {

// The desktop's keyboard (0) and mouse (1) settings: the first program of
// each list found on PATH, with its arguments.
struct SettingsProgram {
  // Looked up on PATH by OpenControlPanel; entries of args that are nullptr are left out of the
  // argument list, so a program takes zero, one or two arguments.
  const char* program;
  const char* args[2];
};
// Tried in this order, and the first program found on PATH is the one started; the mouse list
// works the same way.
constexpr SettingsProgram kKeyboardSettings[] = {
    {"gnome-control-center", {"keyboard", nullptr}},
    {"systemsettings", {"kcm_keyboard", nullptr}},
    {"xfce4-keyboard-settings", {nullptr, nullptr}},
    {"cinnamon-settings", {"keyboard", nullptr}},
    {"mate-keyboard-properties", {nullptr, nullptr}},
    {"lxqt-config-input", {nullptr, nullptr}},
};
constexpr SettingsProgram kMouseSettings[] = {
    {"gnome-control-center", {"mouse", nullptr}},
    {"systemsettings", {"kcm_mouse", nullptr}},
    {"xfce4-mouse-settings", {nullptr, nullptr}},
    {"cinnamon-settings", {"mouse", nullptr}},
    {"mate-mouse-properties", {nullptr, nullptr}},
    {"lxqt-config-input", {nullptr, nullptr}},
};

// Values of row.arg for Route::kSysCommand; any other value restores the window.
constexpr int kMinimise = 0, kMaximise = 1;

// Returns 0 both for a null control and for a control that is not a CProgressUI, so a non-slider
// sender reports 0 rather than failing.
int SliderValue(CControlUI* c) {
  auto* p = c ? dynamic_cast<CProgressUI*>(c) : nullptr;
  return p ? p->GetValue() : 0;
}

}  // namespace

// Each call first resets m_lastRoute to kNotRouted, so a null sender leaves that outcome. A hit in
// the main table goes to Dispatch; a miss falls back to the per-kind table in ToKind.
void CMainWnd::Route(TNotifyUI& msg) {
  m_lastRoute = RouteOutcome::kNotRouted;
  if (!msg.pSender) return;
  const RouteHit hit = LookupRoute(msg.sType.view(), msg.pSender->GetName().view());
  if (!hit) {
    m_lastRoute = ToKind(msg);
    return;
  }
  // A DPI slider move only mirrors its value into an edit field. It is finished here, which is why
  // Dispatch's case for this route does nothing.
  if (hit.row->route == Route::kDpiMoveEdit) {
    ShowDpiValue(hit, msg);
    m_lastRoute = RouteOutcome::kHandled;
    return;
  }
  m_lastRoute = Dispatch(*hit.row, hit.number, msg);
}

// The checks run in this order: a notification absent from the kind table gives kNotRouted, one
// with no selected page gives kNoPage, and one routed but not for this page's kind gives
// kWrongKind. With no page, the lookup gets a null kind.
RouteOutcome CMainWnd::ToKind(TNotifyUI& msg) {
  COrvaneUSBDevice* page = SelectedPage();
  const KindRouteHit hit = LookupKindRoute(msg.sType.view(), msg.pSender->GetName().view(),
                                           page ? page->Kind() : nullptr);
  if (!hit.Routed()) return RouteOutcome::kNotRouted;
  if (!page) return RouteOutcome::kNoPage;
  if (!hit.row) return RouteOutcome::kWrongKind;
  // The page's own notification map takes it (the page classes fill it).
  if (hit.row->editorClass.empty()) {
    page->NotifyPump(msg);
    return RouteOutcome::kHandled;
  }
  return ToEditorClass(page, hit.row->editorClass, msg);
}

// The control of class cls under the page must also be a CNotifyPump; otherwise, or when none is
// found, the result is kNoEditor.
RouteOutcome CMainWnd::ToEditorClass(COrvaneUSBDevice* page, std::string_view cls, TNotifyUI& msg) {
  CControlUI* editor = m_pm.FindSubControlByClass(page, std::string(cls));
  auto* pump = editor ? dynamic_cast<CNotifyPump*>(editor) : nullptr;
  if (!pump) return RouteOutcome::kNoEditor;
  pump->NotifyPump(msg);
  return RouteOutcome::kHandled;
}

// row.editor indexes kEditorClasses, so it must stay within that table's size.
RouteOutcome CMainWnd::ToEditor(const RouteRow& row, TNotifyUI& msg) {
  COrvaneUSBDevice* page = SelectedPage();
  if (!page) return RouteOutcome::kNoPage;
  return ToEditorClass(page, kEditorClasses[size_t(row.editor)], msg);
}

// Returns kHandled for every route except these: kNoPage when a page-bound route has no selected
// page, and whatever ToEditor returns.
RouteOutcome CMainWnd::Dispatch(const RouteRow& row, int number, TNotifyUI& msg) {
  switch (row.route) {
    case Route::kNone: return RouteOutcome::kHandled;
    case Route::kHideToTray: HideToTray(); break;
    case Route::kHideWindow: ShowWindow(false, false); break;
    case Route::kLightControl: ToggleLightControl(); break;
    case Route::kSysCommand:
      talmi::ShowWindow(m_hWnd, row.arg == kMinimise ? SW_MINIMIZE
                         : row.arg == kMaximise ? SW_SHOWMAXIMIZED
                                                : SW_RESTORE);
      break;
    case Route::kSkinChooser: OpenSkinChooser(); break;
    case Route::kSettingsWindow: OpenSettingsWindow(true); break;
    case Route::kDefaultSettings: RestoreDefaults(); break;
    case Route::kSameMode: SameModeOnAllPages(); break;
    case Route::kSelectStrip: SelectNeighbour(row.arg); break;
    case Route::kCloseBkColor:
      if (!SelectedPage()) return RouteOutcome::kNoPage;
      ClearFirstColourGroup();
      break;
    case Route::kControlPanel: OpenControlPanel(number); break;
    case Route::kDeviceSelect: OnDeviceSelected(msg.pSender); break;
    case Route::kFunctionView:
      if (!SelectedPage()) return RouteOutcome::kNoPage;
      SetFunctionView(row.arg);
      break;
    // Arms kTimerApplyProfile for 400 ms instead of applying the profile on the spot.
    case Route::kProfileTimer: SetTimer(m_hWnd, kTimerApplyProfile, 400); break;
    case Route::kAudioRgb: {
      // The recorder gets the command only when its window is known (nonzero): row.arg as WPARAM
      // and the slider value as the parameter, with a 1000 ms timeout. The send's result is
      // ignored, and the label below is updated either way.
      if (m_recorderWindow != 0) {
        winmsg::LRESULT r = 0;
        [[maybe_unused]] const int rc = winmsg::SendMessageTimeout(
            m_recorderWindow, Messages().audioRecorderCmd, WPARAM(row.arg),
            SliderValue(msg.pSender), 1000, &r);
      }
      const char* labels[] = {"R_light_label", "G_light_label", "B_light_label"};
      const char* formats[] = {"R %d", "G %d", "B %d"};
      // row.arg values 6, 7 and 8 select red, green and blue. For example, arg 7 gives i = 1, so
      // "G_light_label" shows "G 120" for a slider value of 120.
      const int i = row.arg - 6;
      if (CControlUI* label = FindControl(labels[i])) {
        CDuiString text;
        text.Format(formats[i], SliderValue(msg.pSender));
        label->SetText(text);
      }
      break;
    }
    case Route::kDpiMoveEdit: break;
    // A WPARAM of 1 starts a key capture; HideEntryReselect sends 0 to stop one.
    case Route::kKeyCapture: talmi::SendMessage(m_hWnd, kMsgKeyCapture, 1, 0); break;
    case Route::kEditor: return ToEditor(row, msg);
  }
  return RouteOutcome::kHandled;
}

// The new value must be set before ApplyHostLighting reads m_lightingControl, so the host lighting
// follows the flipped state.
void CMainWnd::ToggleLightControl() {
  SetLightingControl(!m_lightingControl, true);
  ApplyHostLighting(m_lightingControl);
}

void CMainWnd::RestoreDefaults() {
  // Only after the user confirmed "message_text_22".
  COrvaneUSBDevice* page = SelectedPage();
  if (!page) return;
  // Only a return of 1 from the confirm box, the confirm button, goes on. After that the profile
  // is reloaded (a failure is reported), then keys and device settings are rewritten; those two
  // results are ignored.
  if (ShowMessageBox(m_hWnd, "", "message_text_22", m_dpi, true, kMsgButtonsConfirmCancel) != 1) return;
  CDeviceSession& session = page->Session();
  page->ReportSaveFailure(session.ReloadProfile());
  [[maybe_unused]] const PageResult keys = session.RewriteKeyAssignments();
  [[maybe_unused]] const PageResult settings = session.WriteDeviceSettings(0, 0, 0, 0, 0);
}

void CMainWnd::ClearFirstColourGroup() {
  COrvaneUSBDevice* page = SelectedPage();
  if (!page) return;
  // Example: colours {5, 9, 12} become {0, 9, 12}. The profile is then flushed before the session
  // is refreshed from it, so the refresh reads the cleared value.
  std::array<int, 3> colours = page->GetLightColourSettings();
  colours[0] = 0;  // the first group black, the rest kept
  page->SetLightColourSettings(colours[0], colours[1], colours[2]);
  page->ReportSaveFailure(page->Session().FlushProfile());
  page->Session().RefreshFromProfile();
}

// The page's function view and its profile selector's tab use the same index, which keeps the two
// in step.
void CMainWnd::SetFunctionView(int view) {
  COrvaneUSBDevice* page = SelectedPage();
  if (!page) return;
  page->SetFunctionView(view);
  if (CDeviceProfileUI* selector = page->GetProfileSelector()) selector->SelectTab(view);
}

// The edit's name comes from the slider row's name plus its number. For example,
// "kelma_DPI_slider_" with number 2 gives "kelma_DPI_edit_2", and any other DPI row with number 2
// gives "DPI_edit_2".
void CMainWnd::ShowDpiValue(const RouteHit& hit, TNotifyUI& msg) {
  const std::string edit = hit.row->name == std::string_view("kelma_DPI_slider_")
                               ? "kelma_DPI_edit_" + std::to_string(hit.number)
                               : "DPI_edit_" + std::to_string(hit.number);
  if (CControlUI* c = FindControl(edit)) {
    CDuiString text;
    text.Format("%d", SliderValue(msg.pSender));
    c->SetText(text);
  }
}

// which = 0 means keyboard and 1 means mouse; any other value does nothing. Only the first program
// found is started, detached; if none is found, only a debug line is written.
void CMainWnd::OpenControlPanel(int which) {
  if (which != 0 && which != 1) return;
  for (const SettingsProgram& p : which == 0 ? kKeyboardSettings : kMouseSettings) {
    const QString exe = QStandardPaths::findExecutable(QString::fromUtf8(p.program));
    if (exe.isEmpty()) continue;
    QStringList args;
    for (const char* a : p.args)
      if (a) args << QString::fromUtf8(a);
    QProcess::startDetached(exe, args);
    return;
  }
  DebugOutput("no settings program found");
}

}  // namespace talmi
