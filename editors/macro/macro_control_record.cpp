// Recording: start and stop, hook records becoming rows, the action menu.
#include <algorithm>
#include <string_view>

#include "editors/macro/macro_control.h"
#include "editors/macro/macro_names.h"
#include "profiles/json_file.h"
#include "profiles/macro_event.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/window_place.h"
#include "ui/find_child.h"
#include "ui/message_box.h"
#include "ui/redio_macro_button_ui.h"

namespace talmi {

using namespace macro_ui;

namespace {

// Message key shown when there is no capture object or StartMacroCapture does not answer 1.
constexpr const char* kCaptureRefusedKey = "macro_capture_refused_text";

// Menu items that start recording: hook mode and delay mode (0: recorded,
// or constant when "macro_check_time" is selected).
struct RecordCommand {
  std::string_view name;
  int hookMode;
  int delayMode;
};
// The first entry whose name matches exactly wins. A delay mode of 0 is settled by the time check
// box at the moment recording starts.
constexpr RecordCommand kRecordCommands[] = {
    {"redio_previous_record_time", kHookModeMacroPrevious, 0},
    {"redio_previous_constant_time", kHookModeMacroPrevious, kDelayConstant},
    {"redio_previous_ignore_time", kHookModeMacroPrevious, kDelayNone},
    {"redio_later_record_time", kHookModeMacroLater, 0},
    {"redio_later_constant_time", kHookModeMacroLater, kDelayConstant},
    {"redio_later_ignore_time", kHookModeMacroLater, kDelayNone},
    {"macro_action_edit", kHookModeMacroSingle, kDelayNone},
};

// Menu items that insert mouse buttons: first table row, and whether the
// up follows the down (a click).
struct InsertCommand {
  std::string_view name;
  size_t row;
  bool click;
};
// Each button's up row follows its down row in the mouse table, so an "_up" entry is the down row
// plus one, and "left_click" inserts row 0 and then row 1.
constexpr InsertCommand kInsertCommands[] = {
    {"left_down", kMouseRowLeftDown, false},       {"left_up", kMouseRowLeftDown + 1, false},
    {"left_click", kMouseRowLeftDown, true},       {"middle_down", kMouseRowMiddleDown, false},
    {"middle_up", kMouseRowMiddleDown + 1, false}, {"middle_click", kMouseRowMiddleDown, true},
    {"right_down", kMouseRowRightDown, false},     {"right_up", kMouseRowRightDown + 1, false},
    {"right_click", kMouseRowRightDown, true},     {"forward_down", kMouseRowForwardDown, false},
    {"forward_up", kMouseRowForwardDown + 1, false}, {"forward_click", kMouseRowForwardDown, true},
    {"back_down", kMouseRowBackDown, false},       {"back_up", kMouseRowBackDown + 1, false},
    {"back_click", kMouseRowBackDown, true},
};

// Only these four hook modes can start a recording; any other value is refused before it reaches
// the capture.
bool IsRecorderMode(int mode) {
  return mode == kHookModeMacro || mode == kHookModeMacroPrevious || mode == kHookModeMacroLater ||
         mode == kHookModeMacroSingle;
}

}  // namespace

// Returns 1 once both the capture and the recorder run. Otherwise it returns 0 with nothing
// changed, and a refused capture also shows a message box.
int CMacroControlUI::StartRecording(int hookMode, int delayMode) {
  if (m_recording || SelectedMacro() < 0 || !IsRecorderMode(hookMode)) return 0;
  CListUI* list = ActionList();
  if (!list) return 0;
  // Previous, later and single modes place rows relative to the selection, so they need one; plain
  // macro mode appends and does not.
  if (hookMode != kHookModeMacro && list->GetCurSel() < 0) return 0;
  if (delayMode == 0) {
    auto* check = FindChildAs<COptionUI>(this, kCheckTime, DUI_CTR_OPTION);
    delayMode = check && check->IsSelected() ? kDelayConstant : kDelayRecorded;
  }
  // Makes NextDelays and the row inserts use the fixed delay typed at this moment.
  if (delayMode == kDelayConstant) FixedDelayChanged();
  IMacroCapture* capture = Capture();
  HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  if (!capture || capture->StartMacroCapture(hookMode, window) != 1) {
    AskBox(kCaptureRefusedKey, kMsgButtonsOk);
    return 0;
  }
  // The reference tick starts only after the capture accepted. OnHookEvent matches incoming events
  // against m_hookMode.
  m_recorder.Start(delayMode, Now());
  m_recording = true;
  m_hookMode = hookMode;
  EnableWhileRecording(false);
  if (auto* stop = static_cast<CRedioMacroButtonUI*>(
          FindChildAs<CControlUI>(this, kBtnStop, kRedioMacroButtonClass)))
    stop->SetRecording(true);
  ShowCaptureSource();
  return 1;
}

// The flag and mode are cleared first, so hook events that arrive late are rejected. Recorded rows
// are written once, by the SaveMacro at the end.
void CMacroControlUI::StopRecording() {
  if (!m_recording) return;
  m_recording = false;
  m_hookMode = 0;
  if (IMacroCapture* capture = Capture()) capture->StopMacroCapture();
  if (auto* stop = static_cast<CRedioMacroButtonUI*>(
          FindChildAs<CControlUI>(this, kBtnStop, kRedioMacroButtonClass)))
    stop->SetRecording(false);
  EnableWhileRecording(true);
  ShowCaptureSource();
  SaveMacro();
}

// Gives the stop button's rectangle in screen terms, so FromMouse can drop the click that ends a
// recording. Without the button or the manager it is all zeros, which contains no point.
RECT CMacroControlUI::StopButtonOnScreen() const {
  CControlUI* stop = Child(kBtnStop);
  if (!stop || !m_pManager) return RECT{};
  RECT r = stop->GetPos();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ClientToScreen(m_pManager->GetPaintWindow(), &tl);
  ClientToScreen(m_pManager->GetPaintWindow(), &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

int CMacroControlUI::OnHookEvent(const HookEvent& event) {
  if (!m_recording || event.mode != m_hookMode) return 0;
  const std::optional<MacroEvent> ev =
      event.keyboard ? m_recorder.FromKey(event.code, event.key)
                     : m_recorder.FromMouse(event.code, event.mouse, StopButtonOnScreen());
  return ev ? AddRecorded(*ev) : 0;
}

// Single mode replaces only the type, button and action of the selected row. The row keeps its
// delay, and the row limit does not apply.
int CMacroControlUI::AddRecorded(const MacroEvent& ev) {
  CListUI* list = ActionList();
  if (!list) return 0;
  const int rows = list->GetCount();
  const int sel = list->GetCurSel();
  if (m_hookMode != kHookModeMacro && sel < 0) return 0;
  if (m_hookMode == kHookModeMacroSingle) {
    CControlUI* row = list->GetItemAt(sel);
    Json::Value event = ParseJsonText(row->GetUserData().str());
    if (!event.isObject()) return 0;
    const Json::Value replaced = MakeMacroEvent(ev.type, ev.button, ev.down, 0);
    event["Type"] = replaced["Type"];
    event["Button"] = replaced["Button"];
    event["Action"] = replaced["Action"];
    RefreshRow(row, event);
    return 1;
  }
  // Past 4000 rows the event is dropped and 0 returned.
  if (rows >= kMaxMacroRows) return 0;
  // Where the row goes, which row comes before it, which is selected after.
  int at = rows;
  // With sel 2, previous mode inserts at 2 and selects 3 (the old row), so the next event lands at
  // 3, still before it. Later mode inserts at 3 and selects it, so events follow in order.
  int select = rows;
  if (m_hookMode == kHookModeMacroPrevious) {
    at = sel;
    select = sel + 1;
  } else if (m_hookMode == kHookModeMacroLater) {
    at = sel + 1;
    select = sel + 1;
  }
  const MacroRecorder::Delays d = m_recorder.NextDelays(Now(), rows);
  // The row before is the one recorded just prior. Example: in recorded mode, events 250 ticks
  // apart write 250 into the first row when the second arrives.
  if (d.fillPrevious && at > 0) SetRowDelay(list->GetItemAt(at - 1), d.previous);
  const Json::Value row = MakeMacroEvent(ev.type, ev.button, ev.down, d.newRow);
  return InsertRow(row, at, select) ? 1 : 0;
}

// Returns true for any name in either table, even when recording was refused. The inserts save
// here; recorded rows are saved by StopRecording.
bool CMacroControlUI::OnMenuCommand(const std::string& name) {
  for (const RecordCommand& c : kRecordCommands) {
    if (c.name != name) continue;
    StartRecording(c.hookMode, c.delayMode);
    return true;
  }
  for (const InsertCommand& c : kInsertCommands) {
    if (c.name != name) continue;
    InsertMouseButton(int(c.row));
    if (c.click) InsertMouseButton(int(c.row + 1));
    SaveMacro();
    return true;
  }
  return false;
}

}  // namespace talmi
