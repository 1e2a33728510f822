#pragma once
// CSetWnd ("setwnd.xml"): the settings window. It offers the language
// choice, a way to the about window, and the update list: when it opens it
// asks the update server, on its worker, about the attached devices and the
// program, and shows one entry per row with its installed and offered
// versions. Ticked entries can be confirmed; they then wait for download
// (the program downloads nothing itself). The window is modeless, one at a
// time, and deletes itself when it is closed.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/worker_thread.h"
#include "toolkit/window/window_impl_base.h"
#include "update/check/update_check.h"
#include "update/set_wnd/set_wnd_host.h"

namespace talmi {

class CUpdateInfoListItemUI;

inline constexpr const char* kSetWndClass = "SetWnd";
inline constexpr const char* kSetWndSkin = "setwnd.xml";
inline constexpr const char* kSetWndTitle = "setwnd";

// Skin names.
inline constexpr const char* kSetUpdateList = "device_update_list_info";
inline constexpr const char* kSetStatusText = "Update_Status_text";
inline constexpr const char* kSetStatusRing = "update_status_ring";
inline constexpr const char* kSetStatusImage = "update_status_image";
inline constexpr const char* kSetUpdateButton = "update_fw_and_ap";
inline constexpr const char* kSetConfirmButton = "update_OK_btn";
inline constexpr const char* kSetTabLayout = "get_update_tab_layout";
inline constexpr const char* kSetHintLayout = "update_tishi_layout";
inline constexpr const char* kSetHintButton = "set_in_update_wnd_btn";
inline constexpr const char* kSetLaterButton = "laterbtn";
inline constexpr const char* kSetAboutButton = "about_btn";
inline constexpr const char* kSetLanguageCombo = "Language_combox_info";

// The size the window takes once the hint is put away (96-DPI units).
inline constexpr int kSetWndPlainWidth = 630;
inline constexpr int kSetWndPlainHeight = 500;

// The worker is given this long to end when the window closes.
inline constexpr int kUpdateWorkerStopMs = 100;

// The window's own messages: the worker's events are waiting, and the mark
// of the title bar's settings button is to go (all up to date).
inline constexpr UINT kMsgUpdateEvents = 3200;
inline constexpr UINT kMsgSetClearUpdateMark = 0x0C16;

// Text keys of the overall states.
const char* UpdateStateTextKey(int state);

struct SetWndConfig {
  std::vector<UpdateModel> rows;  // the rows with a version, in order
  std::string serverBase;         // "" asks no server
  std::string userFolder;         // holds updatetime.config
  std::string updateFolder;       // where offered files would be kept
  int dpi = 96;
};

enum class SetWndPlace { kBeside, kCentredOnScreen };

class CSetWnd : public WindowImplBase {
 public:
  // Creates, places and shows the window; null when it could not be built.
  static CSetWnd* Open(HWND owner, ISetWndHost* host, SetWndConfig config, SetWndPlace place);

  CDuiString GetWindowClassName() const override { return kSetWndClass; }
  CDuiString GetSkinFile() override { return kSetWndSkin; }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  void OnFinalMessage(HWND hWnd) override;

  // State, for the tests.
  int State() const { return m_state; }
  bool Checking() const { return m_checking; }
  const std::string& StoredDate() const { return m_date; }
  std::vector<CUpdateInfoListItemUI*> Entries() const;
  WorkerStopResult LastStop() const { return m_lastStop; }

 protected:
  LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  CSetWnd(ISetWndHost* host, SetWndConfig config);
  void Place(HWND owner, SetWndPlace place);

  // The check: started at window start, stopped when the window closes.
  void OpenUpdateCheck();
  void CloseUpdateWindow();
  void TakeEvents();
  void Apply(const UpdateCheckEvent& e);
  void FinishCheck(const UpdateCheckEvent& e);

  void ShowState(int state);
  void ShowStateText();
  void ConfirmUpdates();
  void ShowTab(int page);
  void PutHintAway();
  void OnClick(CControlUI* sender);
  void OnLanguageChanged();
  void OnDpiChanged(WPARAM wParam, LPARAM lParam);
  void TurnRing();

  // What the worker leaves for the UI thread, shared with the worker. Once
  // closed it takes nothing more.
  struct Mailbox {
    std::mutex lock;
    std::deque<UpdateCheckEvent> events;
    HWND hwnd = nullptr;
    bool posted = false;
    bool closed = false;
    void Push(UpdateCheckEvent e);
  };

  ISetWndHost* m_host;
  SetWndConfig m_config;
  std::shared_ptr<Mailbox> m_mailbox = std::make_shared<Mailbox>();
  CWorkerThread m_worker;
  WorkerStopResult m_lastStop = WorkerStopResult::kNotRunning;
  int m_state = kUpdateStateChecking;
  bool m_checking = false;
  std::string m_date;
};

}  // namespace talmi
