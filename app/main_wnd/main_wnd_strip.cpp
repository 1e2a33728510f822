// The device strip: showing and hiding entries, selection, the "no device"
// hint and the activation handler that brings the window to the front.
#include <chrono>
#include <thread>

#include "app/main_wnd/main_wnd.h"
#include "app/main_wnd/start_page.h"
#include "app/startup/app_messages.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/window/window_place.h"
#include "ui/device_kind.h"
#include "ui/device_option_ui.h"

namespace talmi {
namespace {

// How long BringToFront keeps the window topmost before clearing the flag.
constexpr int kTopMostPauseMs = 10;
constexpr const char* kNoDeviceTextKey = "%[no_device_text]";
constexpr const char* kNoDeviceTitleKey = "%[no_device_title]";

// Null both for a null entry and for a page that is not a COrvaneUSBDevice.
COrvaneUSBDevice* PageOf(CDeviceOptionUI* entry) {
  return entry ? dynamic_cast<COrvaneUSBDevice*>(entry->GetPage()) : nullptr;
}

// The kind name of an entry's page ("" when its code is no known kind).
std::string KindNameOfEntry(const CDeviceOptionUI* entry) {
  const DeviceKindDescriptor* kind = entry ? FindKindByCode(entry->GetKind()) : nullptr;
  return kind ? std::string(kind->view.kindName) : std::string();
}

}  // namespace

CContainerUI* CMainWnd::Strip() const {
  CControlUI* c = FindControl(kStripName);
  return c ? static_cast<CContainerUI*>(c->GetInterface("Container")) : nullptr;
}

CTabLayoutUI* CMainWnd::Tab(const char* name) const {
  CControlUI* c = FindControl(name);
  return c ? static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout")) : nullptr;
}

// Holds one slot per strip item, in strip order, with nullptr where an item is not a device
// option. Because of that, indexes here match strip positions, and every caller must check for
// null.
std::vector<CDeviceOptionUI*> CMainWnd::Entries() const {
  std::vector<CDeviceOptionUI*> out;
  CContainerUI* strip = Strip();
  if (!strip) return out;
  for (int i = 0; i < strip->GetCount(); ++i) {
    CControlUI* c = strip->GetItemAt(i);
    out.push_back(c ? static_cast<CDeviceOptionUI*>(c->GetInterface(kDeviceOptionClass)) : nullptr);
  }
  return out;
}

// Out-of-range indexes, negative or too large, give nullptr rather than failing.
CDeviceOptionUI* CMainWnd::EntryAt(int index) const {
  const auto entries = Entries();
  return index >= 0 && size_t(index) < entries.size() ? entries[size_t(index)] : nullptr;
}

int CMainWnd::EntryIndex(CDeviceOptionUI* entry) const {
  const auto entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == entry) return int(i);
  return -1;
}

// Returns {index of the first visible entry, number of visible entries}. For example, visible
// entries at 1 and 3 give {1, 2}; none visible gives {-1, 0}.
std::pair<int, int> CMainWnd::CountShownEntries() const {
  int first = -1, count = 0;
  const auto entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i] || !entries[i]->IsVisible()) continue;
    if (first < 0) first = int(i);
    ++count;
  }
  return {first, count};
}

// A selected entry that is hidden does not count; the first entry that is both visible and
// selected wins.
COrvaneUSBDevice* CMainWnd::SelectedPage() const {
  for (CDeviceOptionUI* e : Entries())
    if (e && e->IsVisible() && e->IsSelected()) return PageOf(e);
  return nullptr;
}

void CMainWnd::ShowStripEntry(int index, bool visible, bool select) {
  CDeviceOptionUI* entry = EntryAt(index);
  if (!entry) return;
  // 1. Visibility, and the page and power tabs when selected.
  entry->SetVisible(visible);
  CTabLayoutUI* pages = Tab(kPageSwitchName);
  CTabLayoutUI* powers = Tab(kPowerSwitchName);
  if (select) {
    if (pages) pages->SelectItem(entry->GetBindIndex());
    if (powers) {
      powers->SetVisible(entry->GetPowerIndex() >= 0);
      if (entry->GetPowerIndex() >= 0) powers->SelectItem(entry->GetPowerIndex());
    }
    // Not the user's pick: the strip's own choice is not remembered.
    m_selectingEntry = true;
    entry->Select(true);
    m_selectingEntry = false;
    m_selected = {index, entry->GetKind(), entry->GetRole()};
  }
  // 2.-3. The hint.
  int shown = 0, attached = 0;
  for (CDeviceOptionUI* e : Entries()) {
    if (!e || !e->IsVisible()) continue;
    ++shown;
    if (COrvaneUSBDevice* p = PageOf(e); p && p->IsPrimaryChannelOpen()) ++attached;
  }
  UpdateNoDeviceHint();
  // With nothing shown, both tabs fall back to their first item.
  if (shown == 0) {
    if (powers) powers->SelectItem(0);
    if (pages) pages->SelectItem(0);
  }
  // 4.-5. Synchronised lighting needs two shown devices.
  for (CDeviceOptionUI* e : Entries()) {
    if (!e) continue;
    e->ShowSyncMark(shown >= 2);
    if (attached < 2) e->SetSync(false);
    if (shown < 2)
      if (COrvaneUSBDevice* p = PageOf(e)) p->Session().SetSyncFlag(0);
  }
  UpdateTrayTooltip();
}

// The replacement is the visible entry with the lowest index other than this one, and it is looked
// for only when the hidden entry was the visible selection. The old entry is hidden before the
// replacement is shown, so the hint counts see the final state.
void CMainWnd::HideEntryReselect(int index) {
  CDeviceOptionUI* entry = EntryAt(index);
  if (!entry) return;
  int other = -1;
  if (entry->IsVisible() && entry->IsSelected()) {
    // Secondary windows close with the selection; a key capture stops.
    talmi::SendMessage(m_hWnd, kMsgKeyCapture, 0, 0);
    const auto entries = Entries();
    for (size_t i = 0; i < entries.size() && other < 0; ++i)
      if (int(i) != index && entries[i] && entries[i]->IsVisible()) other = int(i);
  }
  entry->Select(false);
  ShowStripEntry(index, false, false);
  if (other >= 0) ShowStripEntry(other, true, true);
}

void CMainWnd::UpdateNoDeviceHint() {
  CControlUI* hint = FindControl(kNoDeviceName);
  if (!hint) return;
  // The hint shows only when no entry is visible; the page tabs are hidden at exactly the same
  // time.
  const bool none = CountShownEntries().second == 0;
  hint->SetVisible(none);
  // The hint lies over the skin's background, not over a page.
  if (CTabLayoutUI* pages = Tab(kPageSwitchName)) pages->SetVisible(!none);
  // No battery of a device that is not there.
  if (CTabLayoutUI* powers = Tab(kPowerSwitchName); powers && none) powers->SetVisible(false);
  // m_scanner may be null, which counts as not denied. Denied access swaps in the permission texts
  // in place of the "no device" keys.
  const bool denied = m_scanner && m_scanner->PermissionDenied();
  if (CControlUI* title = FindControl(kNoDeviceTitleName))
    title->SetText(denied ? kNoPermissionTitle : kNoDeviceTitleKey);
  if (CControlUI* text = FindControl(kNoDeviceTextName))
    text->SetText(denied ? kNoPermissionText : kNoDeviceTextKey);
}

void CMainWnd::SetWindowHiddenOnPages(bool hidden) {
  // Only a kind whose device reports its power keeps the flag.
  for (COrvaneUSBDevice* p : AllPages()) p->Session().SetWindowHidden(hidden);
}

// Restoring and then showing brings the window back from minimised or hidden. Setting topmost
// briefly raises it above other windows, and clearing the flag then lets them cover it again. The
// sleep blocks the calling thread for kTopMostPauseMs.
void CMainWnd::BringToFront() {
  talmi::ShowWindow(m_hWnd, SW_RESTORE);
  talmi::ShowWindow(m_hWnd, SW_SHOW);
  SetTopMost(m_hWnd, true);
  std::this_thread::sleep_for(std::chrono::milliseconds(kTopMostPauseMs));
  SetTopMost(m_hWnd, false);
}

void CMainWnd::RunActivation() {
  UpdateNoDeviceHint();
  SetWindowHiddenOnPages(false);
  // Before the first scan pass has shown the window, only the hint and the pages' hidden flag are
  // updated.
  if (!m_firstPassShown) return;  // the first scan pass shows the window
  BringToFront();
}

void CMainWnd::SelectStartPage() {
  const auto entries = Entries();
  std::vector<std::string> kinds;
  // Kinds line up with the entries by index, and hidden entries give "". ChooseStartEntry returns
  // a negative value when it has no target.
  for (CDeviceOptionUI* e : entries) kinds.push_back(e && e->IsVisible() ? KindNameOfEntry(e) : std::string());
  const int target = ChooseStartEntry(kinds, RememberedShownPage());
  // Nothing changes when the target is already selected. Otherwise every selection is cleared
  // first, so only the target ends up selected.
  if (target < 0 || entries[size_t(target)]->IsSelected()) return;
  for (CDeviceOptionUI* e : entries)
    if (e && e->IsSelected()) e->Select(false);
  ShowStripEntry(target, true, true);
}

void CMainWnd::OnDeviceSelected(CControlUI* sender) {
  // The sender is the entry's "device_select" option; its entry is above it.
  CDeviceOptionUI* entry = nullptr;
  // The walk goes up from the sender through its parents until it reaches a control that answers
  // to kDeviceOptionClass.
  for (CControlUI* c = sender; c && !entry; c = c->GetParent())
    entry = static_cast<CDeviceOptionUI*>(c->GetInterface(kDeviceOptionClass));
  if (!entry || !entry->IsSelected()) return;
  m_selected = {EntryIndex(entry), entry->GetKind(), entry->GetRole()};
  if (!m_selectingEntry) RememberShownPage(KindNameOfEntry(entry));
  CTabLayoutUI* powers = Tab(kPowerSwitchName);
  if (!powers) return;
  powers->SetVisible(entry->GetPowerIndex() >= 0);
  if (entry->GetPowerIndex() >= 0) powers->SelectItem(entry->GetPowerIndex());
}

// The sign of step sets the direction, and hidden entries are skipped. Example: current 2, step
// +1, entry 3 hidden and entry 4 visible selects entry 4. If no visible entry lies that way,
// nothing changes.
void CMainWnd::SelectNeighbour(int step) {
  const auto entries = Entries();
  int current = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] && entries[i]->IsVisible() && entries[i]->IsSelected()) current = int(i);
  if (current < 0) return;
  // No wrapping: the first and last entries stay where they are.
  for (int i = current + step; i >= 0 && size_t(i) < entries.size(); i += step) {
    if (!entries[size_t(i)] || !entries[size_t(i)]->IsVisible()) continue;
    entries[size_t(current)]->Select(false);
    ShowStripEntry(i, true, true);
    RememberShownPage(KindNameOfEntry(entries[size_t(i)]));
    return;
  }
}

}  // namespace talmi
