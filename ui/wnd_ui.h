#pragma once
// Hosts a native window inside the skin: the window follows the control's
// position, size and visibility.
#include "toolkit/core/control.h"

namespace talmi {

inline constexpr const char* kWndClass = "Wnd";

class CWndUI : public CControlUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // The hosted window (null: none). It is not destroyed with the control.
  void Attach(HWND wnd);
  HWND Detach();
  HWND GetHostedWindow() const { return m_hosted; }

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetVisible(bool visible = true) override;

 private:
  void Place();
  HWND m_hosted = nullptr;
};

}  // namespace talmi
