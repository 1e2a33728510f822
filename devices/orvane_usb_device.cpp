// The page base: identity, set-up calls, control binding, the notifier and
// the data folders.
#include "devices/orvane_usb_device.h"

#include <algorithm>
#include <cstring>

#include "devices/page_tree.h"
#include "devices/page_ui_links.h"
#include "platform/debug_output.h"
#include "profiles/profile_folders.h"
#include "toolkit/core/paint_manager.h"
#include "ui/device_key_button_ui.h"

namespace talmi {

namespace {

// Written for every notification the page takes (the text is as it always was).
constexpr const char* kNotifyTakenLine = "测试成功   、n";

int ClampCount(int count, size_t limit) {
  return std::clamp(count, 0, static_cast<int>(limit));
}

}  // namespace

COrvaneUSBDevice::COrvaneUSBDevice() = default;

COrvaneUSBDevice::~COrvaneUSBDevice() {
  if (m_pManager) m_pManager->RemoveNotifier(this);
}

CDuiString COrvaneUSBDevice::GetClass() const { return kOrvaneUSBDeviceClass; }

void* COrvaneUSBDevice::GetInterface(const char* name) {
  if (name && std::strcmp(name, kOrvaneUSBDeviceClass) == 0) return this;
  if (name && std::strcmp(name, kProfileHostInterface) == 0) return static_cast<IProfileHost*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

COrvaneUSBDevice* AsDevicePage(CControlUI* control) {
  if (!control) return nullptr;
  return static_cast<COrvaneUSBDevice*>(control->GetInterface(kOrvaneUSBDeviceClass));
}

// --- set-up calls ---------------------------------------------------------

void COrvaneUSBDevice::SetMainManager(CPaintManagerUI* manager) { m_mainManager = manager; }

void COrvaneUSBDevice::SetPageXml(const std::string& path) { m_pageXml = path; }

void COrvaneUSBDevice::SetMainWindow(HWND hwnd) { m_mainWindow = hwnd; }

void COrvaneUSBDevice::SetKeyCount(int count) {
  m_keyCount = ClampCount(count, kPerKeyBytes);
  m_keyControls.assign(static_cast<size_t>(m_keyCount), nullptr);
}

void COrvaneUSBDevice::SetLightCount(int count) {
  std::lock_guard<std::mutex> g(m_lightLock);
  m_lightCount = ClampCount(count, kMaxLights);
  const auto n = static_cast<size_t>(m_lightCount);
  m_lights.assign(n, LightEntry{});
  m_lightControls.assign(n, nullptr);
  m_lightExtra.assign(n, {});
}

void COrvaneUSBDevice::SetKindRow(int row) { m_kindRow = row; }

void COrvaneUSBDevice::SetModeFlag(int flag) {
  m_modeFlag = flag;
  if (m_powerIndicator) ShowPowerBlockOn(m_powerIndicator, m_modeFlag != 0);
}

void COrvaneUSBDevice::SetExtraValue(int value) { m_extraValue = value; }

void COrvaneUSBDevice::SetSharedName(const std::string& name) { m_sharedName = name; }

void COrvaneUSBDevice::SetKindName(const std::string& name) { m_kindName = name; }

void COrvaneUSBDevice::SetPowerIndicator(CMpDevicePowerUI* indicator) {
  m_powerIndicator = indicator;
  // The mode flag is set before the indicator; hand it over now.
  if (m_powerIndicator) ShowPowerBlockOn(m_powerIndicator, m_modeFlag != 0);
}

void COrvaneUSBDevice::SetIdentity(const DeviceIdentity& identity) {
  m_identity = identity;
  m_kind = identity.kind;
  m_role = identity.role;
}

void COrvaneUSBDevice::SetLightSettingsName(const std::string& name) { m_lightSettingsName = name; }

CControlUI* COrvaneUSBDevice::GetKeyControl(int index) const {
  if (index < 0 || index >= static_cast<int>(m_keyControls.size())) return nullptr;
  return m_keyControls[static_cast<size_t>(index)];
}

CControlUI* COrvaneUSBDevice::GetLightControl(int index) const {
  if (index < 0 || index >= static_cast<int>(m_lightControls.size())) return nullptr;
  return m_lightControls[static_cast<size_t>(index)];
}

// --- binding ----------------------------------------------------------------

void COrvaneUSBDevice::ResetLists() {
  SetKeyCount(0);
  SetLightCount(0);
}

void COrvaneUSBDevice::BindKeyButton(CControlUI* control) {
  const CDuiString owned = control->GetName();  // GetName returns a copy
  const std::string_view name = owned.view();
  if (int n = NumberAfterPrefix(name, kKeyControlPrefix); n >= 0) {
    if (n < static_cast<int>(m_keyControls.size())) m_keyControls[static_cast<size_t>(n)] = control;
    return;
  }
  if (int n = NumberAfterPrefix(name, kLightControlPrefix); n >= 0) {
    if (n < static_cast<int>(m_lightControls.size())) m_lightControls[static_cast<size_t>(n)] = control;
  }
}

void COrvaneUSBDevice::BindControls() {
  if (m_sharedName.empty()) {
    ResetLists();
    return;
  }
  std::fill(m_keyControls.begin(), m_keyControls.end(), nullptr);
  std::fill(m_lightControls.begin(), m_lightControls.end(), nullptr);
  m_selectPanel = FindInPage(kSelectPanelName);
  m_functionSwitch = FindTabInPage(kFunctionSwitchName);
  m_keyFunctionSwitch = FindTabInPage(kKeyFunctionSwitchName);
  InitProfileSelector();
  if (!m_selectPanel) return;
  VisitControls(m_selectPanel, [this](CControlUI* c) {
    if (c != m_selectPanel && c->GetInterface(kDeviceKeyButtonClass)) BindKeyButton(c);
  });
}

// --- notifier and lookups ---------------------------------------------------

CControlUI* COrvaneUSBDevice::FindInPage(const CDuiString& name) const {
  return FindControlByName(const_cast<COrvaneUSBDevice*>(this), name.view());
}

CTabLayoutUI* COrvaneUSBDevice::FindTabInPage(const CDuiString& name) const {
  CControlUI* c = FindInPage(name);
  return c ? static_cast<CTabLayoutUI*>(c->GetInterface(DUI_CTR_TABLAYOUT)) : nullptr;
}

bool COrvaneUSBDevice::ContainsControl(const CControlUI* control) const {
  return IsInsideTree(this, control);
}

void COrvaneUSBDevice::Notify(TNotifyUI& msg) {
  // Pages share control names ("SelectPanel", "key_1"), so a name alone would
  // let one page act on another page's control: the sender itself must be
  // the named control inside this page.
  if (!msg.pSender || msg.pSender->GetName().IsEmpty()) return;
  if (!ContainsControl(msg.pSender)) return;
  DebugOutput(kNotifyTakenLine);
  LoopDispatch(msg);
}

// --- non-virtual operations -------------------------------------------------

int COrvaneUSBDevice::SetHostLighting(bool on) {
  m_hostLighting.store(on);
  if (!on || m_kind != KindCode(DeviceKind::KeyboardCable)) return 0;
  return ResultCode(m_primary.HostLightingOn());
}

void COrvaneUSBDevice::SetWindowHidden(bool hidden) {
  if (!m_modeFlag) return;
  m_windowHidden.store(hidden);
}

std::string COrvaneUSBDevice::DefaultProfilePath() const { return talmi::DefaultProfilePath(m_kindName); }

std::string COrvaneUSBDevice::UserDataFolder() const {
  if (m_kindName.empty()) return {};
  return DataFolderPath(m_kindName);
}

}  // namespace talmi
