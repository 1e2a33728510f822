#pragma once
// The main window's part of the keyboard and mouse capture: it owns the
// device hook (evdev, XInput2, then the window itself), answers message
// 1054 (single-key capture for the key editor), takes each hook message's
// record and hands it to the key editor (mode 1) or the macro editor
// (modes 4-32) of the selected page, and gives the macro editor the hook.
#include <functional>
#include <memory>
#include <vector>

#include "editors/macro/device_hook_capture.h"
#include "platform/input_hook/device_hook.h"
#include "toolkit/core/ui_defs.h"
#include "toolkit/core/win_types.h"

namespace talmi {

class CMainWnd;
class CPaintManagerUI;
class COwnWindowCaptureSource;

// Tests give their own sources; empty: the real ones.
using CaptureSourceFactory = std::function<std::vector<std::unique_ptr<ICaptureSource>>()>;

class CMainWndHook : public IHookWindow, public INotifyUI {
 public:
  CMainWndHook(CMainWnd& wnd, const CaptureSourceFactory& sources);
  ~CMainWndHook() override;
  CMainWndHook(const CMainWndHook&) = delete;
  CMainWndHook& operator=(const CMainWndHook&) = delete;

  // Message 1054: 1 starts the single-key capture, 0 stops any capture.
  void OnKeyCapture(WPARAM on);
  // A registered hook message (the caller has checked the suspend flag).
  // 1 handed to an editor, 0 not.
  int OnHookMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The window closes: nothing stays captured.
  void StopAll();

  CDeviceHook& Hook() { return m_hook; }
  COwnWindowCaptureSource* OwnWindowSource() const { return m_own; }

  // IHookWindow
  bool PostHookMessage(uint32_t message, uint64_t wParam, int64_t lParam) override;
  bool CursorPos(int32_t* x, int32_t* y) override;
  // INotifyUI: the key edit losing the focus ends the single-key capture.
  void Notify(TNotifyUI& msg) override;

 private:
  CMainWnd& m_wnd;
  CDeviceHook m_hook;
  COwnWindowCaptureSource* m_own = nullptr;
  CDeviceHookCapture m_capture;
  CPaintManagerUI* m_notifierOn = nullptr;
};

// The skin name of the key editor's key field.
inline constexpr const char* kKeyCaptureEditName = "keyset_keyboard_text_edit";

}  // namespace talmi
