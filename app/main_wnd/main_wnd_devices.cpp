// Device discovery on the UI thread: pages per page kind, arrival, removal,
// attach and the switch between cable and receiver.
#include <chrono>
#include <thread>

#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "devices/keyboard/orvane_keyboard_device.h"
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

bool IsCableKind(uint16_t kind) {
  return kind == KindCode(DeviceKind::KeyboardCable) || kind == KindCode(DeviceKind::MouseCable);
}

bool IsReceiverKind(uint16_t kind) {
  const DeviceKindInfo* info = FindDeviceKind(kind);
  return info && info->receiver;
}

int PageKindOf(uint16_t kind) {
  const DeviceKindInfo* info = FindDeviceKind(kind);
  return info ? static_cast<int>(info->page) : -1;
}

const char* ArrivalLine(uint16_t kind) {
  switch (PageKind(PageKindOf(kind))) {
    case PageKind::Keyboard: return "添加一个键盘设备";
    case PageKind::Mouse: return "添加一个鼠标设备";
    case PageKind::MousePad: return "添加一个鼠标垫设备";
    default: return nullptr;
  }
}

const char* RemovalLine(uint16_t kind) {
  switch (PageKind(PageKindOf(kind))) {
    case PageKind::Keyboard: return "删除一个键盘设备";
    case PageKind::Mouse: return "删除一个鼠标设备";
    case PageKind::MousePad: return "删除一个鼠标垫设备";
    default: return nullptr;
  }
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

COrvaneUSBDevice* CMainWnd::FindPage(int pageKind, const DeviceIdentity& identity) const {
  std::lock_guard lk(m_pagesLock);
  if (pageKind < 0 || size_t(pageKind) >= m_pages.size()) return nullptr;
  for (COrvaneUSBDevice* page : m_pages[size_t(pageKind)])
    if (SameInterface(page->GetIdentity(), identity)) return page;
  return nullptr;
}

bool CMainWnd::PartnerInUse(const DeviceIdentity& slot, int index) const {
  if (!slot.hasPartner) return false;
  const DeviceIdentity partner = m_slots.Get(slot.partnerIndex);
  return partner.IsAttached() && !partner.path.empty() && partner.partnerIndex == index;
}

int CMainWnd::CreatePage(int slotIndex) {
  DeviceIdentity slot = m_slots.Get(slotIndex);
  // 1. The page kind's key: the mouse folds its receiver kind onto the cable
  //    kind and takes the partner's IDs.
  uint16_t kind = slot.kind;
  uint16_t vid = slot.vendorId, pid = slot.productId;
  if (kind == KindCode(DeviceKind::MouseReceiver)) {
    kind = KindCode(DeviceKind::MouseCable);
    if (slot.hasPartner) {
      const DeviceIdentity partner = m_slots.Get(slot.partnerIndex);
      vid = partner.vendorId;
      pid = partner.productId;
    }
  }
  const int row = FindKindKey(m_table, vid, pid, kind, kRolePrimary);
  if (row < 0) return -1;
  const DeviceKindView& view = kDeviceKindViews[size_t(row)];
  const DevicePageTemplate& tpl = kDevicePageTemplates[size_t(row)];

  // 2. Three trees; nothing is added unless all three were built.
  CDialogBuilder b1, b2, b3;
  CControlUI* powerCtl = b1.Create(kPowerIndicatorXml, "", this, &m_pm);
  CControlUI* entryCtl = b2.Create(std::string(view.stripXml), "", this, &m_pm);
  CControlUI* pageCtl = b3.Create(std::string(tpl.pageXml), "", this, &m_pm);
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
  // 4. The page's set-up calls, in order.
  page->SetMainManager(&m_pm);
  page->SetPageXml(std::string(tpl.pageXml));
  page->SetMainWindow(m_hWnd);
  page->SetKeyCount(tpl.keyCount);
  page->SetLightCount(tpl.lightCount);
  page->SetKindRow(row);
  page->SetModeFlag(tpl.modeFlag);
  page->SetExtraValue(tpl.extra);
  page->SetSharedName(kSharedName);
  page->SetKindName(std::string(view.kindName));
  page->SetPowerIndicator(power);
  page->SetIdentity(slot);
  page->SetViewParam(view.pageParam);
  page->SetLightSettingsName(std::string(tpl.lightSettingsName));
  page->BindControls();
  // 5. The page.
  pages->Add(page);
  {
    std::lock_guard lk(m_pagesLock);
    m_pages[size_t(row)].push_back(page);
  }
  page->SetWindowActive(m_windowActive);
  page->SetHostLighting(m_lightingControl);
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
  Line(ArrivalLine(slot.kind));
  const DeviceIdentity identity = PageIdentityFor(slot);
  if (slot.role == kRolePrimary && !FindPage(PageKindOf(slot.kind), identity)) {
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
  COrvaneUSBDevice* page = FindPage(PageKindOf(slot.kind), identity);
  if (!page) return;
  if (slot.role == kRoleSecondary) {
    // The keyboard listens to its notification interface with its own threads.
    if (auto* kb = static_cast<COrvaneKeyboardDevice*>(page->GetInterface(kOrvaneKeyboardDeviceClass))) {
      kb->OpenSyncInterface(slot.path, IsReceiverKind(slot.kind) ? kKbSyncReceiver : kKbSyncCable);
      return;
    }
    page->AttachListener(slot.path, IsReceiverKind(slot.kind));
    return;
  }
  if (PartnerInUse(slot, a)) {
    // A receiver arriving while the cable is in use changes nothing.
    if (IsCableKind(slot.kind)) LinkSwitch(page, a, slot.partnerIndex);
    return;
  }
  if (!page->IsPrimaryChannelOpen()) {
    if (page->AttachPrimary(slot.path, slot.kind) != 1) {
      DebugOutputF("channel of %s not opened", slot.path.c_str());
      return;
    }
    page->SetIdentity(identity);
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
    if (page->PrimaryChannel().QueryReceiverLink() == 1) break;
    DebugOutput("获取2.4G模式失败");
    std::this_thread::sleep_for(std::chrono::milliseconds(kReceiverLinkRetryMs));
  }
  DebugOutput("获取2");
}

void CMainWnd::LinkSwitch(COrvaneUSBDevice* page, int cableSlot, int receiverSlot) {
  const bool toReceiver = !page->IsOnReceiver();
  const DeviceIdentity target = m_slots.Get(toReceiver ? receiverSlot : cableSlot);
  if (page->SwitchPrimaryLink(target.path, toReceiver) != 1) {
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
  Line(RemovalLine(slot.kind));
  if (slot.role == kRolePrimary) {
    const int page = PageKindOf(slot.kind);
    if (page == static_cast<int>(PageKind::Keyboard)) DebugOutput("键盘设备丢失");
    if (page == static_cast<int>(PageKind::Mouse)) DebugOutput("鼠标设备丢失");
  }
  const DeviceIdentity identity = PageIdentityFor(slot);
  COrvaneUSBDevice* page = FindPage(PageKindOf(slot.kind), identity);
  if (!page) return;
  if (slot.role == kRoleSecondary) {
    page->DetachListener();
    return;
  }
  if (PartnerInUse(slot, a)) {
    if (IsCableKind(slot.kind)) LinkSwitch(page, a, slot.partnerIndex);
    return;
  }
  // The link that went must be the one the page uses: a receiver pulled
  // while its keyboard talks over the cable leaves the page alone.
  if (page->IsPrimaryChannelOpen() && page->IsOnReceiver() != IsReceiverKind(slot.kind)) return;
  page->DetachPrimary();
  if (CDeviceOptionUI* entry = page->GetOptionEntry()) HideEntryReselect(EntryIndex(entry));
}

}  // namespace talmi
