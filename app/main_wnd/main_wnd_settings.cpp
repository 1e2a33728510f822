// The settings window: opened from the title bar's "setbtn" (beside the
// main window), the tray menu's "setwnd_menu" and message 3093 (centred),
// one at a time. The main window is its host: languages, the about window
// and the update mark of "setbtn".
#include <optional>
#include <string_view>

#include "app/language/language_combo.h"
#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "devices/orvane_usb_device.h"
#include "platform/folders.h"
#include "platform/settings_store.h"
#include "profiles/profile_folders.h"
#include "ui/device_option_ui.h"
#include "update/check/update_server.h"
#include "update/set_wnd/set_wnd.h"

namespace talmi {
namespace {

// The dot on "setbtn" that announces a newer version.
constexpr const char* kUpdateMarkImage = "file='common/update_dot.png' dest='26,4,34,12'";
constexpr const char* kSettingsButtonName = "setbtn";
constexpr const char* kUpdateDataFolder = "UpdateData";

// The device release number of the interface the page talks through.
uint16_t PageHidVersion(COrvaneUSBDevice* page) {
  if (!page || !page->IsPrimaryChannelOpen()) return 0;
  CDeviceChannel& channel = page->Session().PrimaryChannel();
  std::lock_guard<std::mutex> g(channel.IoLock());
  if (channel.Cable().IsOpen()) return channel.Cable().Attributes().versionNumber;
  if (channel.Receiver().IsOpen()) return channel.Receiver().Attributes().versionNumber;
  return 0;
}

// Rows whose device code names a page kind take that page's version, where
// ever its entry stands (without a mouse page the keyboard's entry moves to
// the first place and would be asked about as the mouse); the others take
// the entry at their own position in the strip.
struct RowKind {
  std::string_view deviceCode;
  std::string_view kindName;
};
constexpr RowKind kRowKinds[] = {{"MS", kKindNameMouse}, {"KB", kKindNameKeyboard}};

std::optional<std::string_view> RowKindName(const UpdateModel& row) {
  for (const RowKind& r : kRowKinds)
    if (r.deviceCode == row.deviceCode) return r.kindName;
  return std::nullopt;
}

}  // namespace

void CSettingsHost::FillLanguages(CPaintManagerUI& pm) { FillLanguageCombo(pm, m_wnd.CurrentLanguage()); }

void CSettingsHost::SelectLanguage(int index) {
  talmi::SendMessage(m_wnd.GetHWND(), kMsgLanguageChanged, WPARAM(index), 0);
}

void CSettingsHost::OpenAbout() { m_wnd.OpenAboutWindow(); }

void CSettingsHost::ShowUpdateMark(bool newer) {
  if (!newer) {
    talmi::SendMessage(m_wnd.GetHWND(), kMsgClearUpdateMark, 0, 0);
    return;
  }
  if (CControlUI* button = m_wnd.FindControl(kSettingsButtonName)) button->SetForeImage(kUpdateMarkImage);
}

void CSettingsHost::SettingsWindowOpen(HWND hwnd, bool open) { m_wnd.KeepSettingsWindow(hwnd, open); }

void CMainWnd::KeepSettingsWindow(HWND hwnd, bool open) {
  if (open) m_setWnd = hwnd;
  else if (m_setWnd == hwnd) m_setWnd = nullptr;
  KeepSecondaryWindow(hwnd, open);
}

std::vector<UpdateModel> CMainWnd::UpdateRows() const {
  const std::vector<CDeviceOptionUI*> entries = Entries();
  std::vector<uint16_t> versions(kUpdateModels.size(), 0);
  for (size_t i = 0; i < kUpdateModels.size(); ++i) {
    const UpdateModel& row = kUpdateModels[i];
    if (row.type == 0) continue;
    COrvaneUSBDevice* page = nullptr;
    if (const std::optional<std::string_view> kind = RowKindName(row)) {
      const std::vector<COrvaneUSBDevice*> pages = Pages(*kind);
      page = pages.empty() ? nullptr : pages.front();
    } else if (i < entries.size() && entries[i]) {
      page = dynamic_cast<COrvaneUSBDevice*>(entries[i]->GetPage());
    }
    versions[i] = PageHidVersion(page);
  }
  return BuildUpdateList(versions, ProgramVersionNumber(InstalledVersion()));
}

void CMainWnd::CloseSettingsWindow() {
  if (m_setWnd && IsWindow(m_setWnd)) talmi::SendMessage(m_setWnd, WM_CLOSE, 0, 0);
}

void CMainWnd::OpenSettingsWindow(bool beside) {
  if (m_setWnd && IsWindow(m_setWnd)) {
    talmi::ShowWindow(m_setWnd, SW_RESTORE);
    return;
  }
  SetWndConfig config{UpdateRows(), UpdateServerBase(), UserDataFolder(true),
                      TempFolder() + "/" + kUpdateDataFolder, m_dpi};
  CSetWnd::Open(m_hWnd, &m_setHost, std::move(config),
                beside ? SetWndPlace::kBeside : SetWndPlace::kCentredOnScreen);
}

}  // namespace talmi
