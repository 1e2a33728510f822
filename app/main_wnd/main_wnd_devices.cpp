// Device discovery on the UI thread: pages per page kind, arrival, removal,
// attach and the switch between cable and receiver.
#include <chrono>
#include <thread>

#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "devices/orvane_usb_device.h"
#include "platform/debug_output.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/core/dialog_builder.h"
#include "ui/device_option_ui.h"
#include "ui/device_power_ui.h"

namespace talmi {
namespace {

// The page's shared name: only tested for emptiness by the page base.
constexpr const char* kSharedName = kMainWndTitle;

// The kinds whose link the user may switch to the cable: the first code of
// a kind with a receiver partner.
bool IsCableKind(uint16_t kind) {
  const DeviceKindInfo* info = FindDeviceKind(kind);
  return info && !info->receiver && info->partner != DeviceKind::None;
}

void Line(const char* text) {
  if (text) DebugOutput(text);
}

}  // namespace

DeviceIdentity CMainWnd::PageIdentityFor(const DeviceIdentity& slot) const {
  DeviceIdentity id = slot;
  if (slot.role == kRoleSecondary) {
    const int primary = FindSlotRow(m_table, slot.vendorId, slot.productId, slot.kind, kRolePrimary);
    if (primary >= 0) id = m_slots.Get(primary);
  }
  if (IsReceiverKind(id.kind) && id.hasPartner) id = m_slots.Get(id.partnerIndex);
  return id;
}

COrvaneUSBDevice* CMainWnd::FindPage(const DeviceKindDescriptor* kind, const DeviceIdentity& identity) const {
  std::lock_guard lk(m_pagesLock);
  if (!kind) return nullptr;
  for (const PageEntry& e : m_pages)
    if (e.kind == kind && SameInterface(e.page->Session().GetIdentity(), identity)) return e.page;
  return nullptr;
}

bool CMainWnd::PartnerInUse(const DeviceIdentity& slot, int index) const {
  if (!slot.hasPartner) return false;
  const DeviceIdentity partner = m_slots.Get(slot.partnerIndex);
  return partner.IsAttached() && !partner.path.empty() && partner.partnerIndex == index;
}

int CMainWnd::CreatePage(int slotIndex) {
  DeviceIdentity slot = m_slots.Get(slotIndex);
  // 1. The page kind's key: a receiver kind folds onto its cable kind and
  //    takes the partner's IDs.
  const DeviceKindDescriptor* kind = FindKindByCode(slot.kind);
  if (!kind) return -1;
  uint16_t vid = slot.vendorId, pid = slot.productId;
  if (IsReceiverKind(slot.kind) && slot.kind != kind->view.kind && slot.hasPartner) {
    const DeviceIdentity partner = m_slots.Get(slot.partnerIndex);
    vid = partner.vendorId;
    pid = partner.productId;
  }
  const int lookupKind = IsReceiverKind(slot.kind) ? kind->view.kind : slot.kind;
  const int row = FindKindKey(m_table, vid, pid, lookupKind, kRolePrimary);
  if (row < 0) return -1;
  const DeviceKindDescriptor& found = *DeviceKinds()[size_t(row)];
  const DeviceKindView& view = found.view;

  // 2. Three trees; nothing is added unless all three were built.
  CDialogBuilder b1, b2, b3;
  CControlUI* powerCtl = b1.Create(kPowerIndicatorXml, "", this, &m_pm);
  CControlUI* entryCtl = b2.Create(std::string(view.stripXml), "", this, &m_pm);
  CControlUI* pageCtl = b3.Create(std::string(found.page.pageXml), "", this, &m_pm);
  auto* power = powerCtl ? static_cast<CMpDevicePowerUI*>(powerCtl->GetInterface("MpDevicePower")) : nullptr;
  auto* entry = entryCtl ? static_cast<CDeviceOptionUI*>(entryCtl->GetInterface(kDeviceOptionClass)) : nullptr;
  COrvaneUSBDevice* page = AsDevicePage(pageCtl);
  CContainerUI* strip = Strip();
  CTabLayoutUI* pages = Tab(kPageSwitchName);
  CTabLayoutUI* powers = Tab(kPowerSwitchName);
  if (!power || !entry || !page || !strip || !pages || !powers) {
    DebugOutputF("page of kind %s not created", std::string(view.kindName).c_str());
    delete powerCtl;
    delete entryCtl;
    delete pageCtl;
    return -1;
  }
  // 3. The power indicator.
  powers->Add(power);
  power->SetKind(view.kind, kRolePrimary);
  m_powers.push_back(power);
  const int powerIndex = powers->GetCount() - 1;
  // 4. The page's set-up, then its controls.
  PageSetup setup;
  setup.session = SetupForKind(found, slot, kSharedName);
  setup.manager = &m_pm;
  setup.mainWindow = m_hWnd;
  setup.power = power;
  page->Configure(setup);
  // 5. The page.
  pages->Add(page);
  {
    std::lock_guard lk(m_pagesLock);
    m_pages.push_back({&found, page});
  }
  page->Session().SetWindowActive(m_windowActive);
  [[maybe_unused]] const PageResult lit = page->Session().SetHostLighting(m_lightingControl);
  // 6. Its strip entry, hidden until the device attaches.
  strip->Add(entry);
  entry->Select(false);
  entry->SetGroup(std::string(view.tabHeader));
  entry->BindPage(kPageSwitchName, pages->GetCount() - 1);
  entry->SetPowerArea(std::string(view.powerArea), powerIndex);
  entry->SetKind(view.kind, kRolePrimary);
  entry->SetVisible(false);
  entry->SetName(std::string(view.kindName));
  entry->SetPage(page);
  page->SetStatusIndex(strip->GetCount() - 1);
  return row;
}

void CMainWnd::OnDeviceArrived(int a) {
  if (!m_slots.Valid(a)) return;
  const DeviceIdentity slot = m_slots.Get(a);
  ++m_arrivals;
  const DeviceKindDescriptor* kind = FindKindByCode(slot.kind);
  if (kind) Line(kind->arrivalLine);
  const DeviceIdentity identity = PageIdentityFor(slot);
  // A secondary interface found before its device's primary one makes the
  // page too: else the page made later would never hear its reports.
  if (!FindPage(kind, identity)) {
    const int primary = FindSlotRow(m_table, identity.vendorId, identity.productId, identity.kind,
                                    kRolePrimary);
    CreatePage(primary >= 0 ? primary : a);
  }
  Attach(a);
  RunActivation();
}

void CMainWnd::Attach(int a) {
  const DeviceIdentity slot = m_slots.Get(a);
  const DeviceIdentity identity = PageIdentityFor(slot);
  COrvaneUSBDevice* page = FindPage(FindKindByCode(slot.kind), identity);
  if (!page) return;
  CDeviceSession& session = page->Session();
  if (slot.role == kRoleSecondary) {
    // The kind's session takes the reports of its secondary interface.
    if (!session.OpenListener(slot.path, slot.kind)) DebugOutputF("listener of %s not opened", slot.path.c_str());
    return;
  }
  if (PartnerInUse(slot, a)) {
    // A receiver arriving while the cable is in use changes nothing.
    if (IsCableKind(slot.kind)) LinkSwitch(page, a, slot.partnerIndex);
    return;
  }
  if (!session.IsPrimaryChannelOpen()) {
    if (!session.AttachPrimary(slot.path, slot.kind)) {
      DebugOutputF("channel of %s not opened", slot.path.c_str());
      return;
    }
    session.SetIdentity(identity);
  }
  CDeviceOptionUI* entry = page->GetOptionEntry();
  if (!entry) return;
  if (!IsReceiverKind(slot.kind)) {
    const bool noneVisible = CountShownEntries().second == 0;
    ShowStripEntry(EntryIndex(entry), true, noneVisible);
  }
  entry->StartStatusTimer();
}

void CMainWnd::WaitForReceiverLink(COrvaneUSBDevice* page) {
  for (int attempt = 0; attempt < kReceiverLinkAttempts; ++attempt) {
    if (page->Session().PrimaryChannel().QueryReceiverLink() == 1) break;
    DebugOutput("获取2.4G模式失败");
    std::this_thread::sleep_for(std::chrono::milliseconds(kReceiverLinkRetryMs));
  }
  DebugOutput("获取2");
}

void CMainWnd::LinkSwitch(COrvaneUSBDevice* page, int cableSlot, int receiverSlot) {
  const bool toReceiver = !page->IsOnReceiver();
  const DeviceIdentity target = m_slots.Get(toReceiver ? receiverSlot : cableSlot);
  if (!page->Session().SwitchPrimaryLink(target.path, toReceiver)) {
    DebugOutputF("link switch to %s failed", target.path.c_str());
    return;
  }
  CDeviceOptionUI* entry = page->GetOptionEntry();
  if (toReceiver) {
    if (page->GetModeFlag()) {
      WaitForReceiverLink(page);
      page->PollPowerStatus();
    }
    if (entry) entry->StartLinkWatch(kLinkWatchStartMs);
    return;
  }
  if (entry) entry->StartStatusTimer();
  talmi::SendMessage(m_hWnd, kMsgReceiverLink, WPARAM(page->GetStatusIndex()), 1);
  if (page->GetModeFlag()) page->PollPowerStatus();
}

void CMainWnd::OnDeviceRemoved(int a) {
  if (!m_slots.Valid(a)) return;
  const DeviceIdentity slot = m_slots.Get(a);
  const DeviceKindDescriptor* kind = FindKindByCode(slot.kind);
  if (kind) Line(kind->removalLine);
  if (kind && slot.role == kRolePrimary) Line(kind->lostLine);
  const DeviceIdentity identity = PageIdentityFor(slot);
  COrvaneUSBDevice* page = FindPage(kind, identity);
  if (!page) return;
  if (slot.role == kRoleSecondary) {
    page->Session().CloseListener(slot.kind);
    return;
  }
  if (PartnerInUse(slot, a)) {
    if (IsCableKind(slot.kind)) LinkSwitch(page, a, slot.partnerIndex);
    return;
  }
  // The link that went must be the one the page uses: a receiver pulled
  // while its keyboard talks over the cable leaves the page alone.
  if (page->IsPrimaryChannelOpen() && page->IsOnReceiver() != IsReceiverKind(slot.kind)) return;
  page->Session().DetachPrimary();
  if (CDeviceOptionUI* entry = page->GetOptionEntry()) HideEntryReselect(EntryIndex(entry));
}

}  // namespace talmi
