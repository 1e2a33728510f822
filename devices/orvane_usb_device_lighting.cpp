// The page's software lighting: effect steps on the per-light table, the
// frame push to the screen and the cable, the lighting-thread tick, and the
// function view's tabs.
#include <array>

#include "devices/orvane_usb_device.h"
#include "devices/page_tree.h"
#include "devices/page_ui_links.h"
#include "toolkit/controls/layouts.h"
#include "toolkit/window/window_wnd.h"

namespace talmi {

namespace {

using StepFn = void (COrvaneUSBDevice::*)();

struct EffectRoute {
  LightEffect effect;
  StepFn step;
};

// Through the virtual steps, so a page class's override runs.
constexpr std::array<EffectRoute, 7> kEffectRoutes = {{
    {LightEffect::BreathingWheel, &COrvaneUSBDevice::StepBreathingWheel},
    {LightEffect::BreathingFourColours, &COrvaneUSBDevice::StepBreathingFourColours},
    {LightEffect::Static, &COrvaneUSBDevice::StepStatic},
    {LightEffect::Spectrum, &COrvaneUSBDevice::StepSpectrum},
    {LightEffect::BlinkWheel, &COrvaneUSBDevice::StepBlinkWheel},
    {LightEffect::BlinkFourColours, &COrvaneUSBDevice::StepBlinkFourColours},
    {LightEffect::AllOff, &COrvaneUSBDevice::StepAllOff},
}};

constexpr int kNoTab = -1;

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

void COrvaneUSBDevice::StepBreathingWheel() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBreathingWheel(l, p, m_effect); });
}

void COrvaneUSBDevice::StepBreathingFourColours() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBreathingFourColours(l, p, m_effect); });
}

void COrvaneUSBDevice::StepStatic() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepStatic(l, p); });
}

void COrvaneUSBDevice::StepSpectrum() {
  const LightParams p = GetLightParams();
  WithLights([&](std::span<LightEntry> l) { talmi::StepSpectrum(l, p, m_effect); });
}

void COrvaneUSBDevice::StepBlinkWheel() {
  const LightParams p = GetLightParams();
  const uint64_t now = m_clock->NowMs();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBlinkWheel(l, p, m_effect, now); });
}

void COrvaneUSBDevice::StepBlinkFourColours() {
  const LightParams p = GetLightParams();
  const uint64_t now = m_clock->NowMs();
  WithLights([&](std::span<LightEntry> l) { talmi::StepBlinkFourColours(l, p, m_effect, now); });
}

void COrvaneUSBDevice::StepAllOff() {
  WithLights([](std::span<LightEntry> l) { talmi::StepAllOff(l); });
}

void COrvaneUSBDevice::ShowLightOnControl(CControlUI* control, const LightEntry& e) {
  ShowLightOn(control, e);
}

size_t COrvaneUSBDevice::BuildFrame(std::span<uint8_t> out) const {
  std::lock_guard<std::mutex> g(m_lightLock);
  return BuildLightFrame(m_lights, out);
}

void COrvaneUSBDevice::PushLightFrame() {
  if (!m_primary.IsOpen()) return;
  std::array<uint8_t, kMaxLightFrame> frame{};
  const size_t bytes = BuildFrame(frame);
  // Controls belong to the UI thread: a worker's push streams only, and the
  // strip entry's frame timer shows the same table on screen.
  std::vector<LightEntry> shown;
  if (IsUiThread()) {
    std::lock_guard<std::mutex> g(m_lightLock);
    shown = m_lights;
  }
  for (size_t i = 0; i < shown.size() && i < m_lightControls.size(); ++i) {
    CControlUI* c = m_lightControls[i];
    if (c && c->IsVisible()) ShowLightOnControl(c, shown[i]);
  }
  if (m_primary.ReceiverMode() || bytes == 0) return;
  if (m_primary.StreamLightFrame(std::span<const uint8_t>(frame.data(), bytes)) != kResultOk) {
    // A dead link is not hammered.
    m_clock->PauseMs(kFailedStreamPauseMs);
  }
}

void COrvaneUSBDevice::RunEffectStep(LightEffect effect) {
  for (const EffectRoute& r : kEffectRoutes) {
    if (r.effect == effect) {
      (this->*r.step)();
      return;
    }
  }
}

bool COrvaneUSBDevice::RunLightingTick(LightEffect effect, uint32_t threshold) {
  if (!m_ticks.Advance(m_clock->NowMs(), threshold)) return false;
  if (m_syncFlag.load()) {
    // The main window's thread writes the lights; this thread only sends them.
    PushLightFrame();
    return false;
  }
  RunEffectStep(effect);
  PushLightFrame();
  return true;
}

void COrvaneUSBDevice::SetFunctionView(int view) {
  m_functionView = view;
  m_functionSwitch = FindTabInPage(kFunctionSwitchName);
  m_keyFunctionSwitch = FindTabInPage(kKeyFunctionSwitchName);
  const bool cableKind =
      m_kind == KindCode(DeviceKind::KeyboardCable) || m_kind == KindCode(DeviceKind::MouseCable);
  ViewTabs tabs = TabsOf(view);
  if (view == kViewCableTab) tabs = cableKind ? kCableView4 : TabsOf(kViewLike4Otherwise);
  SelectTab(m_functionSwitch, tabs.functionTab);
  SelectTab(m_keyFunctionSwitch, tabs.keyFunctionTab);
}

}  // namespace talmi
