// What the page base shows of its session: the lights on their controls,
// the status on the power indicator, the function tabs, the selected key
// and the light editor's colour settings.
#include <algorithm>
#include <array>

#include "devices/orvane_usb_device.h"
#include "devices/page_ui_links.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/window/window_wnd.h"
#include "transport/device_records.h"
#include "ui/device_option_ui.h"
#include "ui/device_power_ui.h"

namespace talmi {

namespace {

constexpr int kNoTab = -1;
// The re-sync the threads ask for runs this long after on the UI thread.
constexpr unsigned kResyncDelayMs = 50;

// Function view -> tab of "device_function_switch" and of
// "device_key_function_switch" (kNoTab leaves that switch as it is).
struct ViewTabs {
  int view;
  int functionTab;
  int keyFunctionTab;
};
constexpr int kViewOtherwise = 0;
constexpr int kViewCableTab = 4;  // its own tab on keyboards and mice on the cable
constexpr std::array<ViewTabs, 7> kViewTabs = {{
    {2, 0, 1}, {6, 0, 1}, {3, 1, kNoTab}, {8, 1, kNoTab}, {7, 0, 2}, {5, 2, kNoTab},
    {kViewOtherwise, 0, 0},
}};
constexpr ViewTabs kCableView4 = {kViewCableTab, 3, kNoTab};
constexpr int kViewLike4Otherwise = 7;

ViewTabs TabsOf(int view) {
  for (const ViewTabs& t : kViewTabs) {
    if (t.view == view) return t;
  }
  return kViewTabs.back();
}

void SelectTab(CTabLayoutUI* tab, int index) {
  if (tab && index != kNoTab) tab->SelectItem(index);
}

}  // namespace

void COrvaneUSBDevice::ShowLightOnControl(CControlUI* control, const LightEntry& e) {
  ShowLightOn(control, e);
}

void COrvaneUSBDevice::TakeSessionRequests() {
  if (m_session->TakeRefreshRequest()) m_session->RefreshFromProfile();
  if (!m_optionEntry) return;
  if (m_session->TakeResyncRequest()) m_optionEntry->ArmTimer(kTimerResync, kResyncDelayMs);
}

void COrvaneUSBDevice::PushLightFrame() {
  TakeSessionRequests();
  if (!m_session->IsPrimaryChannelOpen()) return;
  const std::vector<LightEntry> shown = m_session->LightsSnapshot();
  for (size_t i = 0; i < shown.size() && i < m_lightControls.size(); ++i) {
    CControlUI* c = m_lightControls[i];
    if (c && c->IsVisible()) ShowLightOnControl(c, shown[i]);
  }
  m_session->PushLightFrame();
}

void COrvaneUSBDevice::ShowStatus(std::span<const uint8_t> record) {
  if (m_powerIndicator) m_powerIndicator->ShowStatus(record);
  StatusRecord s;
  std::array<uint8_t, StatusRecord::kWireSize> bytes{};
  std::copy_n(record.begin(), std::min(record.size(), bytes.size()), bytes.begin());
  if (StatusRecord::Decode(bytes, s) != 1) return;
  if (m_mainWindow) PostMessage(m_mainWindow, kMsgDeviceStatus, WPARAM(s.notice), 0);
}

void COrvaneUSBDevice::SetFunctionView(int view) {
  m_functionView = view;
  m_functionSwitch = FindTabInPage(kFunctionSwitchName);
  m_keyFunctionSwitch = FindTabInPage(kKeyFunctionSwitchName);
  const int kind = m_session->GetKind();
  const bool cableKind =
      kind == KindCode(DeviceKind::KeyboardCable) || kind == KindCode(DeviceKind::MouseCable);
  ViewTabs tabs = TabsOf(view);
  if (view == kViewCableTab) tabs = cableKind ? kCableView4 : TabsOf(kViewLike4Otherwise);
  SelectTab(m_functionSwitch, tabs.functionTab);
  SelectTab(m_keyFunctionSwitch, tabs.keyFunctionTab);
}

void COrvaneUSBDevice::SelectKey(int index) { m_selectedKey = index; }

void COrvaneUSBDevice::SetLightColourSettings(int a, int b, int c) {
  m_colourSettings = {a, b, c};
  if (m_lightEditor) m_lightEditor->SetColourSettings(a, b, c);
}

std::array<int, 3> COrvaneUSBDevice::GetLightColourSettings() {
  if (m_lightEditor) m_colourSettings = m_lightEditor->GetColourSettings();
  return m_colourSettings;
}

}  // namespace talmi
