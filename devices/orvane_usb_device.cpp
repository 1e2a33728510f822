// The page base: set-up, control binding, the notifier and the lookups
// inside the page.
#include "devices/orvane_usb_device.h"

#include <algorithm>
#include <cstring>

#include "devices/page_tree.h"
#include "devices/page_ui_links.h"
#include "platform/debug_output.h"
#include "toolkit/core/paint_manager.h"
#include "ui/device_key_button_ui.h"

namespace talmi {

namespace {

// Written for every notification the page takes (the text is as it always was).
constexpr const char* kNotifyTakenLine = "测试成功   、n";

}  // namespace

// A null session is replaced by a base CDeviceSession, so m_session is never null afterwards. The
// session then knows this page as its view.
COrvaneUSBDevice::COrvaneUSBDevice(std::unique_ptr<CDeviceSession> session)
    : m_session(session ? std::move(session) : std::make_unique<CDeviceSession>()) {
  m_session->SetView(this);
}

// The session member outlives this body, so its view is cleared first. The page also leaves its
// paint manager's notifier list when it has one.
COrvaneUSBDevice::~COrvaneUSBDevice() {
  m_session->SetView(nullptr);
  if (m_pManager) m_pManager->RemoveNotifier(this);
}

CDuiString COrvaneUSBDevice::GetClass() const { return kOrvaneUSBDeviceClass; }

// The profile-host name yields the IProfileHost subobject, whose address may differ from this.
// Other names go to the layout base.
void* COrvaneUSBDevice::GetInterface(const char* name) {
  if (name && std::strcmp(name, kOrvaneUSBDeviceClass) == 0) return this;
  if (name && std::strcmp(name, kProfileHostInterface) == 0) return static_cast<IProfileHost*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

// Relies on GetInterface returning this for the class name. Any other control gives null.
COrvaneUSBDevice* AsDevicePage(CControlUI* control) {
  if (!control) return nullptr;
  return static_cast<COrvaneUSBDevice*>(control->GetInterface(kOrvaneUSBDeviceClass));
}

// The session is configured before the control tables are sized from its key and light counts.
// BindControls comes last because it fills those tables.
void COrvaneUSBDevice::Configure(const PageSetup& setup) {
  m_mainManager = setup.manager;
  m_mainWindow = setup.mainWindow;
  m_powerIndicator = setup.power;
  m_session->Configure(setup.session);
  m_keyControls.assign(size_t(m_session->GetKeyCount()), nullptr);
  m_lightControls.assign(size_t(m_session->GetLightCount()), nullptr);
  ShowPowerBlockOn(m_powerIndicator, m_session->GetModeFlag());
  BindControls();
}

// Null for an out-of-range index as well as for a slot no control bound.
CControlUI* COrvaneUSBDevice::GetKeyControl(int index) const {
  if (index < 0 || index >= static_cast<int>(m_keyControls.size())) return nullptr;
  return m_keyControls[static_cast<size_t>(index)];
}

CControlUI* COrvaneUSBDevice::GetLightControl(int index) const {
  if (index < 0 || index >= static_cast<int>(m_lightControls.size())) return nullptr;
  return m_lightControls[static_cast<size_t>(index)];
}

// --- binding ----------------------------------------------------------------

void COrvaneUSBDevice::BindKeyButton(CControlUI* control) {
  // The copy is kept alive because the view below points into it.
  const CDuiString owned = control->GetName();  // GetName returns a copy
  const std::string_view name = owned.view();
  // A name such as key_3 fills key slot 3. A number at or past the table size is dropped. A name
  // matching the key prefix is never tried as a light.
  if (int n = NumberAfterPrefix(name, kKeyControlPrefix); n >= 0) {
    if (n < static_cast<int>(m_keyControls.size())) m_keyControls[static_cast<size_t>(n)] = control;
    return;
  }
  if (int n = NumberAfterPrefix(name, kLightControlPrefix); n >= 0) {
    if (n < static_cast<int>(m_lightControls.size())) m_lightControls[static_cast<size_t>(n)] = control;
  }
}

void COrvaneUSBDevice::BindControls() {
  // Cleared first so a rebind keeps no pointer to a control from an earlier tree.
  std::fill(m_keyControls.begin(), m_keyControls.end(), nullptr);
  std::fill(m_lightControls.begin(), m_lightControls.end(), nullptr);
  // Without a shared name, all slots stay null and the panel and switch pointers keep their
  // earlier values.
  if (m_session->GetSharedName().empty()) return;
  m_selectPanel = FindInPage(kSelectPanelName);
  m_functionSwitch = FindTabInPage(kFunctionSwitchName);
  m_keyFunctionSwitch = FindTabInPage(kKeyFunctionSwitchName);
  InitProfileSelector();
  // The switches and the profile selector are still looked up when the page has no selection
  // panel.
  if (!m_selectPanel) return;
  VisitControls(m_selectPanel, [this](CControlUI* c) {
    // Binds only descendants that expose the device key button interface; the panel itself is
    // skipped.
    if (c != m_selectPanel && c->GetInterface(kDeviceKeyButtonClass)) BindKeyButton(c);
  });
}

// --- notifier and lookups ---------------------------------------------------

CControlUI* COrvaneUSBDevice::FindInPage(const CDuiString& name) const {
  // The tree lookup takes a non-const root.
  return FindControlByName(const_cast<COrvaneUSBDevice*>(this), name.view());
}

CTabLayoutUI* COrvaneUSBDevice::FindTabInPage(const CDuiString& name) const {
  CControlUI* c = FindInPage(name);
  // Null when no control has the name or it is not a tab layout.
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
  // Only after both checks does the pump route the message to this page's handlers.
  LoopDispatch(msg);
}

}  // namespace talmi
