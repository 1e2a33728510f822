// The macro list: load, select, add, rename, delete, import, export.
#include "editors/macro/macro_control.h"
#include "editors/macro/macro_host.h"
#include "editors/macro/macro_names.h"
#include "platform/debug_output.h"
#include "profiles/macro_library.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/paint_manager.h"
#include "ui/find_child.h"
#include "ui/message_box.h"

namespace talmi {

using namespace macro_ui;

namespace {

constexpr const char* kDuplicateNameKey = "message_text_5";
constexpr const char* kConfirmDeleteKey = "message_text_4";
constexpr const char* kConfirmInUseKey = "message_text_2";
constexpr const char* kNotWrittenKey = "macro_file_not_written_text";
constexpr const char* kLimitKey = "macro_limit_text";
constexpr const char* kImportRefusedKey = "macro_import_refused_text";

// The row shows the name and carries the macro's guid as user data.
CListLabelElementUI* MakeNameRow(const MacroRow& row) {
  auto* item = new CListLabelElementUI;
  item->SetFixedHeight(30);
  item->SetText(row.name.c_str());
  item->SetUserData(row.guid.c_str());
  return item;
}

}  // namespace

void CMacroControlUI::LoadList() {
  const std::string folder = Folder();
  // Each call replaces the library object; a load failure leaves an empty library rather than no
  // library.
  m_library = std::make_unique<CMacroLibrary>(folder);
  (void)m_library->Load();  // missing or broken: an empty library
  CListUI* names = NameList();
  if (!names) return;
  m_shownMacro = -1;
  // The selection is cleared before the rows are removed, so no selection points at a removed row.
  names->SelectItem(-1, false, false);
  names->RemoveAll();
  for (const MacroRow& row : m_library->Rows()) names->Add(MakeNameRow(row));
  SelectMacro(-1);
  // The host gets the new name list so the pages can follow it.
  if (IMacroHost* h = Host()) h->OnMacroNamesChanged(m_library->Names());
}

int CMacroControlUI::SelectedMacro() const {
  CListUI* names = NameList();
  return names ? names->GetCurSel() : -1;
}

std::vector<std::string> CMacroControlUI::MacroNames() const {
  return m_library ? m_library->Names() : std::vector<std::string>();
}

bool CMacroControlUI::DelayBeingTyped() const {
  CControlUI* focus = m_pManager ? m_pManager->GetFocus() : nullptr;
  if (!focus || focus->GetName() != kDelayEdit) return false;
  // Only a delay edit inside the action list counts; a control of the same name elsewhere does
  // not.
  for (CControlUI* p = focus->GetParent(); p; p = p->GetParent())
    if (p == ActionList()) return true;
  return false;
}

void CMacroControlUI::SelectMacro(int index) {
  // A row's list does not take the focus, so a delay still being typed has
  // not been saved by its focus loss: save it to its own macro first.
  if (m_shownMacro >= 0 && index != m_shownMacro && DelayBeingTyped()) SaveMacro();
  // Kept at -1 while rows are replaced and set only after the new rows are in, so a save in
  // between targets no macro.
  m_shownMacro = -1;
  CListUI* names = NameList();
  if (names && names->GetCurSel() != index) names->SelectItem(index, false, false);
  CListUI* actions = ActionList();
  if (actions) actions->RemoveAll();
  // -1 or an index past the end leaves the action list empty and the macro controls disabled.
  const bool valid = m_library && index >= 0 && size_t(index) < m_library->Count();
  EnableMacroControls(valid);
  if (!valid) return;
  FillActions(m_library->ReadMacro(size_t(index)));
  m_shownMacro = index;
}

void CMacroControlUI::NamesChanged() {
  if (IMacroHost* h = Host()) h->OnMacroNamesChanged(m_library->Names());
}

void CMacroControlUI::AddMacro() {
  if (!m_library) LoadList();
  // 0 means the library is full, a negative value means the file could not be written, and 1 means
  // a row was appended at the end.
  const int rc = m_library->AddMacro();
  if (rc == 0) {
    AskBox(kLimitKey, kMsgButtonsOk);
    return;
  }
  if (rc < 0) {
    AskBox(kNotWrittenKey, kMsgButtonsOk);
    return;
  }
  const MacroRow& row = m_library->Rows().back();
  CListUI* names = NameList();
  if (names) names->Add(MakeNameRow(row));
  SelectMacro(int(m_library->Count()) - 1);
  NamesChanged();
}

void CMacroControlUI::RenameMacro() {
  const int index = SelectedMacro();
  auto* edit = FindChildAs<CEditUI>(this, kNameEdit, DUI_CTR_EDIT);
  if (!m_library || index < 0 || !edit) return;
  const std::string name = edit->GetText().str();
  const int rc = m_library->RenameMacro(size_t(index), name);
  // 0 is a duplicate name and a negative value a write failure; only success renames the row in
  // the list.
  if (rc == 2) return;  // blank: nothing to do
  if (rc == 0) {
    AskBox(kDuplicateNameKey, kMsgButtonsOk);
    return;
  }
  if (rc < 0) {
    AskBox(kNotWrittenKey, kMsgButtonsOk);
    return;
  }
  if (CListUI* names = NameList())
    if (CControlUI* row = names->GetItemAt(index)) row->SetText(name.c_str());
  NamesChanged();
}

void CMacroControlUI::DeleteMacro() {
  const int index = SelectedMacro();
  if (!m_library || index < 0) return;
  // 1 is the confirm answer; anything else leaves the macro in place.
  if (AskBox(kConfirmDeleteKey, kMsgButtonsConfirmCancel) != 1) return;
  IMacroHost* host = Host();
  // Both questions come before anything changes, so a "no" to the second
  // leaves every profile and the library as they were.
  if (host && host->MacroInUse(uint8_t(index)) &&
      AskBox(kConfirmInUseKey, kMsgButtonsConfirmCancel) != 1)
    return;
  // A delay still being typed is saved first, while the macro it belongs to still exists.
  if (DelayBeingTyped()) SaveMacro();
  m_shownMacro = -1;  // its rows must not be saved over the next macro
  if (m_library->DeleteMacro(size_t(index)) != 1) {
    // On failure the macro is still there, so the list goes on showing its rows.
    m_shownMacro = index;
    AskBox(kNotWrittenKey, kMsgButtonsOk);
    return;
  }
  if (CListUI* names = NameList()) {
    names->SelectItem(-1, false, false);
    names->RemoveAt(index);
  }
  SelectMacro(-1);
  NamesChanged();
  // Profiles that used the deleted index are remapped by the host; a partial remap is only logged.
  if (host && !host->OnMacroDeleted(uint8_t(index)).Ok())
    DebugOutput("macro editor: profiles not all remapped after deleting macro " + std::to_string(index));
}

void CMacroControlUI::ExportMacro() {
  const int index = SelectedMacro();
  if (!m_library || index < 0 || !m_chooser) return;
  // The current rows are saved first so the exported file includes them; a negative result stops
  // the export.
  if (SaveMacro() < 0) return;
  const std::string path = m_chooser(true, m_library->Rows()[size_t(index)].name);
  if (path.empty()) return;
  if (m_library->ExportMacro(size_t(index), path) != 1) AskBox(kNotWrittenKey, kMsgButtonsOk);
}

void CMacroControlUI::ImportMacro() {
  if (!m_chooser) return;
  if (!m_library) LoadList();
  const std::string path = m_chooser(false, "");
  if (path.empty()) return;
  const int rc = m_library->ImportMacro(path);
  if (rc != 1) {
    // 0 means the file was refused as a macro; other failures are write errors.
    AskBox(rc == 0 ? kImportRefusedKey : kNotWrittenKey, kMsgButtonsOk);
    return;
  }
  // An imported macro is appended like a new one and selected.
  if (CListUI* names = NameList()) names->Add(MakeNameRow(m_library->Rows().back()));
  SelectMacro(int(m_library->Count()) - 1);
  NamesChanged();
}

}  // namespace talmi
