#pragma once
// CMsgWnd: the modal message window ("XML_MSG") through which the program
// asks for confirmation or reports a refusal. It ends with 1 only for
// "confirm_btn"; "cancel_btn" and "closebtn" end it with 0.
#include "toolkit/window/window_impl_base.h"

namespace talmi {

inline constexpr const char* kMsgWndClass = "MsgWnd";
inline constexpr const char* kMsgWndSkin = "XML_MSG";
inline constexpr const char* kMsgWndTitle = "msgwnd";
inline constexpr const char* kMsgTitleName = "MessageTitle";
inline constexpr const char* kMsgTextName = "MessageText";
inline constexpr const char* kMsgConfirmName = "confirm_btn";
inline constexpr const char* kMsgCancelName = "cancel_btn";
inline constexpr const char* kMsgDpiError = "MSG_WND DPI SET ERROR";
inline constexpr int kMsgDefaultDpi = 96;
inline constexpr int kMsgAcceptedDpis[] = {48, 72, 96, 120, 144, 168, 192};

inline constexpr UINT kMsgResultConfirm = 1;
inline constexpr UINT kMsgResultCancel = 0;

class CMsgWnd : public WindowImplBase {
 public:
  CMsgWnd() = default;

  CDuiString GetWindowClassName() const override { return kMsgWndClass; }
  CDuiString GetSkinFile() override { return kMsgWndSkin; }
  void Notify(TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // Empty text leaves the skin's text in place.
  void SetTitle(const CDuiString& text);
  void SetMessage(const CDuiString& text, bool textIsKey);
  // One of kMsgAcceptedDpis, else 96 (with a debug line).
  void SetMessageDpi(int dpi);
  // 0: only the confirm button; 1: confirm and cancel; others: as the skin.
  void SetButtons(int buttons);
  // The confirm button of a destructive question is drawn in the danger
  // colour.
  void SetDestructive(bool destructive);
  int Dpi() const { return m_dpi; }

 private:
  void OnDpiChanged(WPARAM wParam, LPARAM lParam);
  int m_dpi = kMsgDefaultDpi;
};

}  // namespace talmi
