#pragma once
// The macro editor of the keyboard and mouse pages: the macro library as a
// list of names, the selected macro as action rows (event name, down/up or
// distance, delay edit; the event's JSON as the row's user data), recording
// from the capture source, mouse inserts, row moves, import and export.
// Every change is written to the macro's file at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "editors/macro/macro_capture.h"
#include "editors/macro/macro_recorder.h"
#include "platform/input_hook/hook_records.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/notify_pump.h"

namespace talmi {

class CListUI;
class CEditUI;
class CMacroLibrary;
class CMenuWnd;
class IMacroHost;

inline constexpr const char* kMacroControlClass = "MacroControl";
inline constexpr const char* kMacroControlXml = "XML\\CustomControlXML\\MacroControl.xml";
inline constexpr const char* kMacroActionMenuXml = "XML\\Menus\\macro_action_menu.xml";
inline constexpr const char* kMacroActionRowName = "macro_action";
inline constexpr UINT kMacroScrollTimer = 4101;
inline constexpr UINT kMacroScrollDelayMs = 50;

// Row moves.
inline constexpr int kRowUp = 0;
inline constexpr int kRowDown = 1;
inline constexpr int kRowTop = 2;
inline constexpr int kRowBottom = 3;

// Import and export ask for a file through this; "" = cancelled. `save`
// is set for export; `suggested` is the macro's name.
using MacroFileChooser = std::function<std::string(bool save, const std::string& suggested)>;

class CMacroControlUI : public CVerticalLayoutUI, public CNotifyPump {
 public:
  CMacroControlUI();
  ~CMacroControlUI() override;
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;
  void DoInit() override;
  // Showing the editor the first time reads the library: macros kept from
  // an earlier run are listed at once.
  void SetVisible(bool visible = true) override;
  void DoEvent(TEventUI& event) override;

  // Page set-up: reads the library of the host's folder into the name list.
  void LoadList();
  void SetHost(IMacroHost* host) { m_host = host; }
  IMacroHost* Host();

  // A hook record of mode 4, 8, 16 or 32 that the main window took from the
  // device hook. 1 when it became (or changed) a row, 0 when dropped.
  int OnHookEvent(const HookEvent& event);

  // Opens the action menu at the cursor for `owner` (the window its
  // commands go to), closing one still open first. Null when it cannot open.
  CMenuWnd* OpenActionMenu(HWND owner);
  // Commands of the action menu; false for a name that is not one.
  bool OnMenuCommand(const std::string& name);

  // Operations behind the editor's buttons (the notifications call them).
  void SelectMacro(int index);
  void AddMacro();
  void DeleteMacro();
  void RenameMacro();
  int SaveMacro();
  void ReloadMacro();
  void ImportMacro();
  void ExportMacro();
  int StartRecording(int hookMode, int delayMode);
  void StopRecording();
  void MoveRow(int how);
  void DeleteRow();
  void DeleteAllRows();
  void InsertMove(int type, bool down, const char* distanceEdit);
  void InsertMouseButton(int tableIndex);
  void FixedDelayChanged();

  bool IsRecording() const { return m_recording; }
  int HookMode() const { return m_hookMode; }
  const MacroRecorder& Recorder() const { return m_recorder; }
  int SelectedMacro() const;
  std::vector<std::string> MacroNames() const;
  // The events of the action list as they would be saved.
  Json::Value RowEvents() const;

  // Seams for tests and the application.
  void SetTickSource(std::function<uint32_t()> tick) { m_tick = std::move(tick); }
  void SetFileChooser(MacroFileChooser chooser) { m_chooser = std::move(chooser); }
  void SetCapture(IMacroCapture* capture);

  CListUI* ActionList() const;
  CListUI* NameList() const;

 private:
  void BindNotifications();
  bool BuildSubtree();
  CControlUI* Child(const char* name) const;
  IMacroCapture* Capture() const;
  uint32_t Now() const;
  std::string Folder();
  void NamesChanged();
  void EnableMacroControls(bool enable);
  bool DelayBeingTyped() const;
  void EnableWhileRecording(bool idle);
  void ShowCaptureSource();
  void FillActions(const Json::Value& document);
  CControlUI* MakeRow(const Json::Value& event);
  void RefreshRow(CControlUI* row, const Json::Value& event);
  void SetRowDelay(CControlUI* row, int delay);
  bool InsertRow(const Json::Value& event, int at, int selectAfter);
  int AddRecorded(const MacroEvent& ev);
  RECT StopButtonOnScreen() const;
  void ScheduleScroll();
  int AskBox(const char* key, int buttons);

  IMacroHost* m_host = nullptr;
  IMacroCapture* m_capture = nullptr;
  std::unique_ptr<CMacroLibrary> m_library;
  MacroRecorder m_recorder;
  bool m_recording = false;
  int m_hookMode = 0;
  std::function<uint32_t()> m_tick;
  MacroFileChooser m_chooser;
  bool m_built = false;
  // The macro whose rows the action list shows (saves go there, whatever
  // the name list's selection has become meanwhile).
  int m_shownMacro = -1;
  CMenuWnd* m_menu = nullptr;  // valid while m_menuWnd is a window
  HWND m_menuWnd = nullptr;
};

}  // namespace talmi
