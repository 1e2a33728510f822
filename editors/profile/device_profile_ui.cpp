// The profile selector: the control, its skin parts and the list
// operations mirrored into the combo.
#include "editors/profile/device_profile_ui.h"

#include <cstring>

#include "editors/profile/profile_host.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/combo.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/list.h"
#include "toolkit/core/dialog_builder.h"
#include "toolkit/core/paint_manager.h"
#include "ui/device_kind.h"
#include "ui/find_child.h"

namespace talmi {

namespace {

// The name goes into both the row text and its user data; SelectProfile later reads the user data
// back to fill the name edit. The height is in 96-DPI units.
CListLabelElementUI* MakeRow(const std::string& name) {
  auto* row = new CListLabelElementUI;
  row->SetFixedHeight(kProfileRowHeight);
  row->SetText(name);
  row->SetUserData(name);
  return row;
}

}  // namespace

CDeviceProfileUI::CDeviceProfileUI() {
  CDialogBuilder builder;
  // m_built records whether the skin built. When it is false, Find returns empty parts, so every
  // operation that needs the combo returns early.
  m_built = builder.Create(kDeviceProfileXml, "", nullptr, nullptr, this) != nullptr;
  // Each click handler is bound to its button by skin name.
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnAddClicked(); }, kProfileAddBtn);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnDeleteClicked(); }, kProfileDeleteBtn);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnCopyClicked(); }, kProfileCopyBtn);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnImportClicked(); }, kProfileImportBtn);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnExportClicked(); }, kProfileExportBtn);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnResetClicked(); }, kProfileResetBtn);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnRenameClicked(); }, kProfileRenameBtn);
  OnNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI&) { OnMenuClicked(); }, kProfileMenuBtn);
}

CDuiString CDeviceProfileUI::GetClass() const { return "DeviceProfileUI"; }

void* CDeviceProfileUI::GetInterface(const char* name) {
  // FindProfileSelector and register_editors rely on this name answering with the selector itself.
  if (name && std::strcmp(name, kDeviceProfileClass) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

// Depth-first search: the root itself is checked first, then the children of any container in
// order, and the first match wins.
CDeviceProfileUI* FindProfileSelector(CControlUI* root) {
  if (!root) return nullptr;
  if (void* self = root->GetInterface(kDeviceProfileClass)) return static_cast<CDeviceProfileUI*>(self);
  auto* container = static_cast<CContainerUI*>(root->GetInterface(DUI_CTR_CONTAINER));
  if (!container) return nullptr;
  for (int i = 0; i < container->GetCount(); ++i)
    if (CDeviceProfileUI* found = FindProfileSelector(container->GetItemAt(i))) return found;
  return nullptr;
}

// --- skin parts ---------------------------------------------------------------

const CDeviceProfileUI::Parts& CDeviceProfileUI::Find() const {
  // The lookup runs at most once after a successful build. m_found is set first, so a control
  // missing from the skin stays null and is not searched for again.
  if (m_found || !m_built) return m_parts;
  m_found = true;
  m_parts.combo = FindChildAs<CComboUI>(this, kProfileComboName, DUI_CTR_COMBO);
  m_parts.nameEdit = FindChildAs<CEditUI>(this, kProfileNameEditName, DUI_CTR_EDIT);
  m_parts.menu = FindChildByName(this, kProfileMenuName);
  for (int i = 0; i < kFunctionTabCount; ++i)
    m_parts.tabs[i] = FindChildAs<COptionUI>(this, kFunctionTabNames[i], DUI_CTR_OPTION);
  return m_parts;
}

// Rebuilds the combo from the list; the shown selection follows the list's
// without a notification.
void CDeviceProfileUI::Refill() {
  // Without a combo nothing is rebuilt. The rows are rebuilt from scratch, and the selection is
  // set without notification, so the main window hears nothing.
  CComboUI* combo = Find().combo;
  if (!combo) return;
  combo->RemoveAll();
  for (const std::string& name : m_list.Names()) combo->Add(MakeRow(name));
  combo->SelectItem(m_list.SelectedIndex(), false, false);
  combo->Invalidate();
}

// FindProfileHost takes a non-const control and starts from the parent, so the selector itself
// never counts as its host.
IProfileHost* CDeviceProfileUI::Host() const { return FindProfileHost(const_cast<CDeviceProfileUI*>(this)); }

HWND CDeviceProfileUI::OwnerWindow() const {
  if (IProfileHost* host = Host()) return host->ProfileOwnerWindow();
  // Without a host, the paint manager's window is used; with neither, the owner is null.
  return m_pManager ? m_pManager->GetPaintWindow() : nullptr;
}

int CDeviceProfileUI::Dpi() const {
  if (IProfileHost* host = Host()) return host->ProfileDpi();
  // Without a host or paint manager, the DPI falls back to 96.
  return m_pManager ? m_pManager->GetDPI() : 96;
}

// --- set-up -------------------------------------------------------------------

void CDeviceProfileUI::SetDeviceKind(int kind) {
  // The keys a reset keeps come from the kind's descriptor. An unknown kind gets an empty keep
  // list.
  m_list.SetDeviceKind(kind);
  const DeviceKindDescriptor* k = FindKindByCode(kind);
  std::vector<std::string> keeps;
  if (k)
    for (const char* key : k->resetKeeps) keeps.emplace_back(key);
  m_list.SetResetKeeps(std::move(keeps));
}

void CDeviceProfileUI::SetFolders(const std::string& folder, const std::string& templatePath) {
  m_list.SetFolders(folder, templatePath);
}

// The list must be loaded before Refill. SelectProfile then runs without notification so that the
// name edit matches the stored profile. The list's result is passed through unchanged.
int CDeviceProfileUI::InitProfiles() {
  const int result = m_list.InitProfiles();
  Refill();
  SelectProfile(m_list.SelectedIndex(), false);
  ShowTabsOfKind();
  return result;
}

int CDeviceProfileUI::AttachToHost() {
  IProfileHost* host = Host();
  // With no host or an empty folder, the list is left untouched and 0 is returned.
  if (!host) return 0;
  const std::string folder = host->ProfileFolder();
  if (folder.empty()) return 0;
  SetDeviceKind(host->ProfileDeviceKind());
  SetFolders(folder, host->ProfileTemplatePath());
  const int result = InitProfiles();
  SelectTab(1);
  // The id is read after InitProfiles, so the host receives the id of the selected profile.
  host->SetCurrentProfileId(GetCurrentUUID());
  // Only a result of 1 maps to 1; for example, -1 becomes 0.
  return result == 1 ? 1 : 0;
}

void CDeviceProfileUI::ShowTabsOfKind() {
  const Parts& p = Find();
  auto set = [&p](int view, bool visible) {
    // View numbers are 1-based: view 8 maps to tabs[7]. Out-of-range views and missing options are
    // ignored.
    if (view >= 1 && view <= kFunctionTabCount && p.tabs[view - 1]) p.tabs[view - 1]->SetVisible(visible);
  };
  // Which function tabs a kind hides and shows (by view number) is its
  // descriptor's; a kind without tabs keeps the skin's choice.
  const DeviceKindDescriptor* kind = FindKindByCode(m_list.DeviceKind());
  if (!kind) return;
  // Hiding runs before showing, so a view listed in both ends up visible.
  for (int v : kind->profileTabs.hide) set(v, false);
  for (int v : kind->profileTabs.show) set(v, true);
}

// --- selection and small accessors ---------------------------------------------

void CDeviceProfileUI::SelectProfile(int index, bool notify) {
  // If the list refuses the index, neither the combo nor the name edit changes.
  if (m_list.SelectProfile(index) == 0) return;
  const Parts& p = Find();
  if (p.combo) {
    p.combo->SelectItem(index, true, notify);
    // The name edit takes the row's user data, which MakeRow set to the profile name.
    if (CControlUI* row = p.combo->GetItemAt(index)) SetEditedName(row->GetUserData().str());
  }
}

int CDeviceProfileUI::GetSelectedIndex() const {
  const Parts& p = Find();
  return p.combo ? p.combo->GetCurSel() : -1;
}

std::string CDeviceProfileUI::GetEditedName() const {
  const Parts& p = Find();
  return p.nameEdit ? p.nameEdit->GetText().str() : std::string();
}

void CDeviceProfileUI::SetEditedName(const std::string& name) {
  if (CEditUI* edit = Find().nameEdit) edit->SetText(name);
}

void CDeviceProfileUI::ShowProfileMenu(bool visible) {
  if (CControlUI* menu = Find().menu) menu->SetVisible(visible);
}

bool CDeviceProfileUI::IsProfileMenuVisible() const {
  const Parts& p = Find();
  return p.menu && p.menu->IsVisible();
}

void CDeviceProfileUI::SelectTab(int n) {
  const Parts& p = Find();
  // If any of the eight options is missing, none are changed.
  for (COptionUI* tab : p.tabs)
    if (!tab) return;
  // With n = 3, only tabs[2] is selected; n = 0 clears all of them.
  for (int i = 0; i < kFunctionTabCount; ++i) p.tabs[i]->Selected(i + 1 == n, false);
}

// --- list operations --------------------------------------------------------------

int CDeviceProfileUI::AddProfile() {
  // Without a combo, the list itself is not changed.
  if (!Find().combo) return 0;
  const int result = m_list.AddProfile();
  Refill();
  return result;
}

int CDeviceProfileUI::DeleteProfile() {
  if (!Find().combo) return 0;
  const int result = m_list.DeleteProfile();
  // A refused delete leaves the combo as it was.
  if (result == 0) return 0;
  Refill();
  // The deleted profile may be what the page shows: report the new
  // selection like a pick, so the page moves to it.
  const int next = m_list.SelectedIndex();
  if (CComboUI* combo = Find().combo) {
    // Clearing first makes the notifying select a change from no selection, rather than a repeat
    // of the index Refill set silently.
    combo->SelectItem(-1, false, false);
    combo->SelectItem(next, false, true);
  }
  // When the list is empty (next is -1), the name edit is cleared.
  SetEditedName(next >= 0 ? m_list.Names()[static_cast<size_t>(next)] : std::string());
  return result;
}

int CDeviceProfileUI::CopyProfile() {
  if (!Find().combo) return 0;
  const int result = m_list.CopyProfile();
  Refill();
  return result;
}

int CDeviceProfileUI::ImportProfile(const std::string& path) {
  if (!Find().combo) return 0;
  const int result = m_list.ImportProfile(path);
  Refill();
  return result;
}

// Export and reset leave the names unchanged, so the combo is not refilled.
int CDeviceProfileUI::ExportProfile(const std::string& path) { return m_list.ExportProfile(path); }

int CDeviceProfileUI::ResetProfile() { return m_list.ResetProfile(); }

int CDeviceProfileUI::RenameProfile(const std::string& name) {
  // Without a combo, the rename is reported as kRenameTaken.
  if (!Find().combo) return kRenameTaken;
  const int result = m_list.RenameProfile(name);
  // Any outcome other than kRenameDone is returned without touching the combo or the name edit.
  if (result != kRenameDone) return result;
  Refill();
  SetEditedName(name);
  return result;
}

}  // namespace talmi
