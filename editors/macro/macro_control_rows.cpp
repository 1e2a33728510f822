// Action rows: building them from events, saving them, moves, deletes and
// the mouse inserts.
#include <algorithm>
#include <cstdlib>

#include "editors/macro/macro_control.h"
#include "editors/macro/macro_host.h"
#include "editors/macro/macro_names.h"
#include "profiles/json_file.h"
#include "profiles/json_styled.h"
#include "profiles/macro_event.h"
#include "profiles/macro_library.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/paint_manager.h"
#include "ui/find_child.h"

namespace talmi {

using namespace macro_ui;

namespace {

// Keys of the event objects whose styled text each row keeps as user data.
constexpr const char* kTypeKey = "Type";
constexpr const char* kButtonKey = "Button";
constexpr const char* kActionKey = "Action";
constexpr const char* kDelayKey = "Delay";

// The distance of a cursor move is one byte.
constexpr int kMaxMoveDistance = 255;

// For move events the button field holds the distance, which RefreshRow shows as the state text.
bool IsMove(int type) { return type == kMacroEventMoveX || type == kMacroEventMoveY; }

// Returns child i of a row as a label, or nullptr when the row is no container or has too few
// children. MakeRow's order is name, state, then delay edit.
CLabelUI* Column(CControlUI* row, int i) {
  auto* c = static_cast<CContainerUI*>(row->GetInterface(DUI_CTR_CONTAINER));
  return c && c->GetCount() > i ? static_cast<CLabelUI*>(c->GetItemAt(i)) : nullptr;
}

CEditUI* DelayOf(CControlUI* row) {
  CLabelUI* c = Column(row, 2);
  return c ? static_cast<CEditUI*>(c->GetInterface(DUI_CTR_EDIT)) : nullptr;
}

std::string DelayText(int delay) { return std::to_string(std::clamp(delay, 0, kMaxMacroDelay)); }

// The delay edit's text as a number ("" and junk read as 0).
int ReadDelay(const CEditUI* edit) {
  if (!edit) return 0;
  // strtol reads only leading digits, so "12ab" gives 12; values below 0 or above 65535 are
  // clamped.
  const long v = std::strtol(edit->GetText().c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, 0, kMaxMacroDelay));
}

Json::Value EventJson(const MacroEvent& ev, int delay) {
  return MakeMacroEvent(ev.type, ev.button, ev.down, std::clamp(delay, 0, kMaxMacroDelay));
}

}  // namespace

// The stored user data is the row's source of truth: RowEvents, MoveRow, SetRowDelay and
// single-mode recording all parse it back. Missing columns leave the row untouched.
void CMacroControlUI::RefreshRow(CControlUI* row, const Json::Value& event) {
  CLabelUI* name = Column(row, 0);
  CLabelUI* state = Column(row, 1);
  if (!name || !state) return;
  const int type = event.get(kTypeKey, 0).asInt();
  const int button = event.get(kButtonKey, 0).asInt();
  const bool down = MacroEventIsPress(event);
  const bool keyboard = type == kMacroEventKey || type == kMacroEventModifier;
  name->ApplyAttributeList(keyboard ? kStyleKeyboard : kStyleMouse);
  // The name column always shows a language key.
  name->SetResourceText(true);
  name->SetText(MacroEventNameKey(type, button, down));
  // Moves show the distance as literal text, and types 2 and 3 an empty state. Other types show
  // the down or up key, translated through the styles' resourcetext attribute.
  if (IsMove(type) || type == 2 || type == 3) {
    state->SetResourceText(false);
    state->ApplyAttributeList(kStyleText);
    state->SetText(IsMove(type) ? std::to_string(button).c_str() : "");
  } else {
    state->ApplyAttributeList(down ? kStyleDown : kStyleUp);
    state->SetText(down ? kDownTextKey : kUpTextKey);
  }
  row->SetUserData(StyledLayoutText(event).c_str());
}

// Writes the delay into both the edit and the stored event, as a string, as RowEvents does. A row
// without a parsable event gets only the edit text.
void CMacroControlUI::SetRowDelay(CControlUI* row, int delay) {
  if (CEditUI* edit = DelayOf(row)) edit->SetText(DelayText(delay).c_str());
  Json::Value event = ParseJsonText(row->GetUserData().str());
  if (!event.isObject()) return;
  event[kDelayKey] = DelayText(delay);
  row->SetUserData(StyledLayoutText(event).c_str());
}

// Builds the three columns in the order Column and DelayOf expect. The delay edit is filled from
// the event before RefreshRow stores it.
CControlUI* CMacroControlUI::MakeRow(const Json::Value& event) {
  auto* row = new CListContainerElementUI;
  row->SetName(kMacroActionRowName);
  row->SetFixedHeight(30);
  row->SetChildPadding(4);
  row->Add(new CLabelUI);
  row->Add(new CLabelUI);
  auto* delay = new CEditUI;
  delay->SetName(kDelayEdit);
  delay->ApplyAttributeList(kStyleDelay);
  delay->SetText(DelayText(MacroEventDelay(event)).c_str());
  row->Add(delay);
  RefreshRow(row, event);
  return row;
}

// Appends to any rows already in the list. At most 4000 entries are read, and entries that are not
// objects are skipped.
void CMacroControlUI::FillActions(const Json::Value& document) {
  CListUI* list = ActionList();
  if (!list || !document.isObject()) return;
  const Json::Value& events = document["Events"];
  if (!events.isArray()) return;
  const Json::ArrayIndex n = std::min<Json::ArrayIndex>(events.size(), kMaxMacroRows);
  for (Json::ArrayIndex i = 0; i < n; ++i)
    if (events[i].isObject()) list->Add(MakeRow(events[i]));
}

// Each row's typed delay replaces the stored one, so unsaved edits are kept. The first row with
// empty or unparsable user data ends the list, and the rows after it are dropped.
Json::Value CMacroControlUI::RowEvents() const {
  Json::Value events(Json::arrayValue);
  CListUI* list = ActionList();
  if (!list) return events;
  for (int i = 0; i < list->GetCount(); ++i) {
    CControlUI* row = list->GetItemAt(i);
    const std::string text = row->GetUserData().str();
    if (text.empty()) break;  // a row without an event ends the macro
    Json::Value event = ParseJsonText(text);
    if (!event.isObject()) break;
    event[kDelayKey] = std::to_string(ReadDelay(DelayOf(row)));
    events.append(event);
  }
  return events;
}

// Writes the rows of the shown macro, not the selected one. Returns 0 without a library or shown
// macro, -1 after a message box on a failed write, and 1 after telling the host.
int CMacroControlUI::SaveMacro() {
  const int index = m_shownMacro;
  if (!m_library || index < 0) return 0;
  if (m_library->SaveMacro(size_t(index), RowEvents()) != 1) {
    AskBox("macro_file_not_written_text", 0);
    return -1;
  }
  if (IMacroHost* h = Host()) h->OnMacroSaved(size_t(index));
  return 1;
}

void CMacroControlUI::ReloadMacro() { SelectMacro(SelectedMacro()); }

// Returns false at 4000 rows or when AddAt fails. Positions are clamped: at 7 in a list of 3
// appends at 3, and the selection is clamped to the new last row.
bool CMacroControlUI::InsertRow(const Json::Value& event, int at, int selectAfter) {
  CListUI* list = ActionList();
  if (!list || list->GetCount() >= kMaxMacroRows) return false;
  at = std::clamp(at, 0, list->GetCount());
  if (!list->AddAt(MakeRow(event), at)) return false;
  list->SelectItem(std::clamp(selectAfter, 0, list->GetCount() - 1), false, false);
  ScheduleScroll();
  return true;
}

void CMacroControlUI::ScheduleScroll() {
  if (m_pManager) m_pManager->SetTimer(this, kMacroScrollTimer, kMacroScrollDelayMs);
}

void CMacroControlUI::MoveRow(int how) {
  CListUI* list = ActionList();
  if (!list || SelectedMacro() < 0) return;
  const int from = list->GetCurSel();
  const int last = list->GetCount() - 1;
  if (from < 0) return;
  int to = from;
  if (how == kRowUp) to = from - 1;
  if (how == kRowDown) to = from + 1;
  if (how == kRowTop) to = 0;
  if (how == kRowBottom) to = last;
  // An unknown `how` leaves `to` equal to `from` and does nothing; moving up from row 0 also stops
  // here.
  if (to < 0 || to > last || to == from) return;
  // Rebuilt from its event text (with the delay typed so far).
  CControlUI* row = list->GetItemAt(from);
  Json::Value event = ParseJsonText(row->GetUserData().str());
  if (!event.isObject()) return;
  event[kDelayKey] = std::to_string(ReadDelay(DelayOf(row)));
  list->SelectItem(-1, false, false);
  // Inserting at `to` after the removal puts the row at final index `to`. Example: moving row 1 to
  // 3 in five rows leaves four, and the rebuilt row enters at 3.
  list->RemoveAt(from);
  list->AddAt(MakeRow(event), to);
  list->SelectItem(to, false, false);
  list->EnsureVisible(to);
  SaveMacro();
}

void CMacroControlUI::DeleteRow() {
  CListUI* list = ActionList();
  if (!list || SelectedMacro() < 0) return;
  const int at = list->GetCurSel();
  if (at < 0) return;
  list->SelectItem(-1, false, false);
  list->RemoveAt(at);
  // The same index stays selected, or the new last row: deleting row 2 of 3 selects row 1.
  if (list->GetCount() > 0) list->SelectItem(std::min(at, list->GetCount() - 1), false, false);
  SaveMacro();
}

void CMacroControlUI::DeleteAllRows() {
  CListUI* list = ActionList();
  if (!list || SelectedMacro() < 0) return;
  list->SelectItem(-1, false, false);
  list->RemoveAll();
  SaveMacro();
}

// Inserted actions go right after the selected row (after row 0 without a
// selection, as row 0 into an empty list) and carry the fixed delay.
void CMacroControlUI::InsertMouseButton(int tableIndex) {
  CListUI* list = ActionList();
  if (!list || SelectedMacro() < 0) return;
  const int sel = list->GetCurSel();
  const int at = list->GetCount() == 0 ? 0 : (sel < 0 ? 1 : sel + 1);
  // Uses the recorder's fixed delay and does not save; OnMenuCommand saves after one or two
  // inserts. The new row is selected, so a click's up row lands after its down row.
  InsertRow(EventJson(MouseRowEvent(size_t(tableIndex)), m_recorder.FixedDelay()), at, at);
}

void CMacroControlUI::InsertMove(int type, bool down, const char* distanceEdit) {
  CListUI* list = ActionList();
  if (!list || SelectedMacro() < 0) return;
  auto* edit = FindChildAs<CEditUI>(this, distanceEdit, DUI_CTR_EDIT);
  const long typed = edit ? std::strtol(edit->GetText().c_str(), nullptr, 10) : 0;
  // A missing edit gives 0; "300" becomes 255 and "-4" becomes 0.
  const int distance = static_cast<int>(std::clamp<long>(typed, 0, kMaxMoveDistance));
  const int sel = list->GetCurSel();
  const int at = list->GetCount() == 0 ? 0 : (sel < 0 ? 1 : sel + 1);
  if (InsertRow(EventJson(MacroEvent{type, distance, down}, m_recorder.FixedDelay()), at, at)) SaveMacro();
}

void CMacroControlUI::FixedDelayChanged() {
  auto* edit = FindChildAs<CEditUI>(this, kFixedTimeEdit, DUI_CTR_EDIT);
  if (!edit) return;
  const unsigned long typed = std::strtoul(edit->GetText().c_str(), nullptr, 10);
  // An unchanged value returns early, so "050" with a delay of 50 stays as typed.
  if (typed == static_cast<unsigned long>(m_recorder.FixedDelay())) return;
  // Values above 65535, and "-1" (which strtoul reads as the largest unsigned long), are both
  // stored as 65535, and the edit is rewritten to show that.
  m_recorder.SetFixedDelay(static_cast<long>(std::min<unsigned long>(typed, kMaxMacroDelay)));
  const std::string shown = std::to_string(m_recorder.FixedDelay());
  if (edit->GetText().str() != shown) edit->SetText(shown.c_str());
}

}  // namespace talmi
