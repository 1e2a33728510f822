#pragma once
// The main window as the settings window's host (main_wnd_settings.cpp).
#include "update/set_wnd/set_wnd_host.h"

namespace talmi {

class CMainWnd;

class CSettingsHost : public ISetWndHost {
 public:
  explicit CSettingsHost(CMainWnd& wnd) : m_wnd(wnd) {}
  void FillLanguages(CPaintManagerUI& pm) override;
  void SelectLanguage(int index) override;
  void OpenAbout() override;
  void ShowUpdateMark(bool newer) override;
  void SettingsWindowOpen(HWND hwnd, bool open) override;

 private:
  CMainWnd& m_wnd;
};

}  // namespace talmi
