#pragma once
// What the settings window asks of the window that opened it (the main
// window implements it): the language list and the switch, the about
// window, and the mark on the title bar's settings button.
#include "toolkit/core/win_types.h"

namespace talmi {

class CPaintManagerUI;

class ISetWndHost {
 public:
  virtual ~ISetWndHost() = default;
  // Fills "Language_combox_info" of the window and selects the language in
  // force, without a notification.
  virtual void FillLanguages(CPaintManagerUI& pm) = 0;
  // The user chose the language at index.
  virtual void SelectLanguage(int index) = 0;
  virtual void OpenAbout() = 0;
  // A newer version is offered (true), or everything is up to date (false).
  virtual void ShowUpdateMark(bool newer) = 0;
  // The window opened or is going: a language switch must reach it while
  // it is open.
  virtual void SettingsWindowOpen(HWND hwnd, bool open) = 0;
};

}  // namespace talmi
