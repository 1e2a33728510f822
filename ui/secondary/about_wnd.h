#pragma once
// CAboutWnd ("AboutWnd.xml"): the program's name and version. The main
// window opens one at a time, modally.
#include "toolkit/window/window_impl_base.h"

namespace talmi {

inline constexpr const char* kAboutWndClass = "AboutWnd";
inline constexpr const char* kAboutWndSkin = "AboutWnd.xml";
inline constexpr const char* kAboutWndTitle = "  ";
inline constexpr const char* kAboutVersionLabel = "software_ver_label";
inline constexpr const char* kAboutTranslateLabel = "text_test";
inline constexpr const char* kAboutVersionKey = "software_rev_text";
inline constexpr int kAboutCreateWidth = 800;
inline constexpr int kAboutCreateHeight = 572;

class CAboutWnd : public WindowImplBase {
 public:
  CDuiString GetWindowClassName() const override { return kAboutWndClass; }
  CDuiString GetSkinFile() override { return kAboutWndSkin; }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 protected:
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  // "software_rev_text" translated through the hidden label, followed by
  // the program's version text.
  void ShowVersion();
  void ShowZoomButtons();
};

}  // namespace talmi
