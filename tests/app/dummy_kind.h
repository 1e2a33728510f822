#pragma once
// A device kind the program does not have, declared the way devices/
// declares one, with a simulated device of its own: a small lamp on its
// cable (kind code 0x21) with a command channel and a consumer-control
// interface. The test registers it and plugs it; nothing in app/, editors/
// or ui/ knows it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/device_kinds.h"
#include "devices/device_session.h"
#include "devices/orvane_usb_device.h"
#include "editors/light/light_control_ui.h"
#include "editors/light/light_host.h"
#include "sim/report_descriptors.h"
#include "sim/sim_bus.h"
#include "sim/sim_device_node.h"
#include "sim/sim_peripheral.h"
#include "toolkit/controls/button.h"
#include "transport/device_records.h"

namespace talmi::test {

inline constexpr uint16_t kLampKind = 0x21;
inline constexpr ProductIds kLampIds{.vendorId = 0x1209, .productId = 0x7A11};
inline constexpr uint16_t kLampVersion = 0x0102;
inline constexpr uint8_t kLampDeviceType = 0x21;
inline constexpr size_t kLampSettingsBytes = 64;
inline constexpr const char* kLampOptionPrefix = "lamp_level_option_";
inline constexpr uint16_t kLampReportResync = 0x0401;

// The lamp's firmware: what every peripheral answers (info, settings,
// status), and reports on its consumer-control interface.
class CSimLamp : public CSimPeripheral {
 public:
  CSimLamp()
      : CSimPeripheral({.deviceType = kLampDeviceType, .firmware = kLampVersion, .lights = 2,
                        .settingsSize = kLampSettingsBytes, .slotStride = kLampSettingsBytes, .blockSize = 21}) {}
  bool SendUsage(uint16_t usage) {
    const uint8_t report[] = {kSimConsumerReportId, uint8_t(usage & 0xFF), uint8_t(usage >> 8)};
    return SendUnsolicited(report);
  }
};

struct SimLampSet {
  std::shared_ptr<CSimLamp> lamp;
  std::shared_ptr<CSimDeviceNode> node;
};

// Interface 1 with the command channel on collection 4 and consumer
// control on collection 3, as the product line's devices have.
inline SimLampSet MakeSimLamp() {
  SimLampSet set;
  set.lamp = std::make_shared<CSimLamp>();
  const std::vector<uint8_t> descriptor(std::begin(kSimKeyboardInterface1Descriptor),
                                        std::end(kSimKeyboardInterface1Descriptor));
  const std::vector<SimOutputReport> outputs = {
      {kSimVendorReportId, static_cast<uint16_t>(kSimVendorReportData + 1)}};
  SimNodeIdentity identity{"lamp", kLampIds.vendorId, kLampIds.productId, kLampVersion, kDeviceInterface,
                           descriptor};
  set.node = std::make_shared<CSimDeviceNode>(identity, outputs, set.lamp);
  set.lamp->AttachNode(set.node);
  return set;
}

// The lamp's session: it reads the info record on attach and writes its
// level into the settings on every change.
class CLampSession : public CDeviceSession {
 public:
  CLampSession() : CDeviceSession({.light = "lamp light thread ends", .listener = "lamp listener ends"}) {}
  ~CLampSession() override { StopThreads(); }

  void StartDevice() override {
    CDeviceChannel& ch = PrimaryChannel();
    if (!ch.IsOpen()) return;
    [[maybe_unused]] const ChannelResult b = ch.BeginSession();
    infoRead = ch.ReadDeviceInfo(m_deviceInfo) == kResultOk;
    [[maybe_unused]] const ChannelResult e = ch.EndSession();
  }
  // The lamp takes no streamed frames.
  void PushLightFrame() override {}
  PageResult WriteDeviceSettings(int profile, int value, int, int, int) override {
    CDeviceChannel& ch = PrimaryChannel();
    if (!ch.IsOpen()) return PageNotAttached();
    const uint8_t level = uint8_t(value);
    return FromChannel(ch.WriteSettings(std::span<const uint8_t>(&level, 1), uint16_t(profile)));
  }
  bool infoRead = false;
};

// The lamp's page: its level options and its lighting editor.
class CLampPage : public COrvaneUSBDevice, public ILightHost {
 public:
  CLampPage() : COrvaneUSBDevice(std::make_unique<CLampSession>()) {
    OnNotify(DUI_MSGTYPE_SELECTCHANGED, [this](TNotifyUI& m) {
      const std::string name = m.pSender->GetName().str();
      if (name.rfind(kLampOptionPrefix, 0) != 0) return;
      lastWrite = Session().WriteDeviceSettings(0, std::stoi(name.substr(std::string(kLampOptionPrefix).size())),
                                                0, 0, 0);
    });
  }
  void* GetInterface(const char* name) override {
    if (name && std::string_view(name) == kLightHostInterface) return static_cast<ILightHost*>(this);
    return COrvaneUSBDevice::GetInterface(name);
  }
  void BindControls() override {
    COrvaneUSBDevice::BindControls();
    if (auto* light = dynamic_cast<CLightControlUI*>(FindInPage("LightControlItem"))) light->InitFromHost();
  }
  int LightDeviceKind() const override { return kLampKind; }
  std::vector<LightModeEntry> LightModes() const override {
    return {{"light_mode_static", true, 0}, {"light_mode_breath", true, 1}, {"light_mode_music", true, 2}};
  }
  int LightBrightnessMax() const override { return 4; }
  int LightSpeedMax() const override { return 4; }
  PageResult ApplyLightInfo(const LightInfo&, LightChange) override { return PageDone(); }
  PageResult ApplyAudioLightInfo(const AudioLightInfo&) override { return PageDone(); }

  PageResult lastWrite = PageNothing();
};

// The lamp kind's rows.
inline constexpr uint16_t kLampCodes[] = {kLampKind};
inline constexpr InterfaceIdentity kLampInterfaces[] = {
    VendorRow(kLampIds, DeviceKind(kLampKind), kNoPartner),
    ConsumerRow(kLampIds, DeviceKind(kLampKind), kNoPartner),
};
inline constexpr KindRouteRow kLampRoutes[] = {
    {KindRouteType::kSelectChanged, kLampOptionPrefix, true},
};
inline constexpr DeviceIconEntry kLampIcons[] = {{kLampKind, kAnyRole, "hub_device", "hub_device_name_text"}};
// Mode 1 (breathing) hides the colour and shows the speed; every other
// mode keeps the colour and hides the speed.
inline constexpr PanelRuleRow kLampRows[] = {
    PanelRow(Modes({1}), {PanelAct::kEnable, PanelAct::kHide, PanelAct::kEnable, PanelAct::kEnable,
                          PanelAct::kShowEnable, PanelAct::kDisable}),
};
inline constexpr PanelRuleSet kLampRules{
    PanelBefore({{PanelGroup::kSameMode, PanelAct::kHide}}, &kLabelsRightLeft, 0), kLampRows,
    PanelRow(0, {PanelAct::kEnable, PanelAct::kShow, PanelAct::kEnable, PanelAct::kEnable,
                 PanelAct::kDisableHide, PanelAct::kDisable})};

inline constexpr const char* kLampPageXml =
    "<LampDevice><VerticalLayout>"
    "<SelectPanel name=\"SelectPanel\" height=\"40\">"
    "<DeviceKeyButton name=\"light_0\" float=\"true\" pos=\"0,0,20,20\"/>"
    "<DeviceKeyButton name=\"light_1\" float=\"true\" pos=\"24,0,44,20\"/>"
    "</SelectPanel>"
    "<HorizontalLayout height=\"30\">"
    "<Option name=\"lamp_level_option_1\" group=\"lamp_level\" width=\"60\"/>"
    "<Option name=\"lamp_level_option_3\" group=\"lamp_level\" width=\"60\"/>"
    "</HorizontalLayout>"
    "<LightControl name=\"LightControlItem\"/>"
    "</VerticalLayout></LampDevice>";

inline CControlUI* MakeLampPage() { return new CLampPage; }

inline const DeviceKindDescriptor kLampKindDescriptor{
    .view = KindView("lamp", 4, kLampIds, DeviceKind(kLampKind)),
    .page = {.lightCount = 2, .keyCount = 0, .modeFlag = 0, .extra = -1, .pageXml = kLampPageXml,
             .lightSettingsName = "kelma_light"},
    .pageClass = "CLampDevice",
    .createPage = &MakeLampPage,
    .codes = kLampCodes,
    .caps = {.lighting = true, .hostLighting = true},
    .routes = kLampRoutes,
    .lightRules = &kLampRules,
    .icons = kLampIcons,
    .sameModes = {1, 0, -1, -1, -1},
    .arrivalLine = "a lamp arrived",
    .removalLine = "a lamp went",
    .interfaces = kLampInterfaces,
};

}  // namespace talmi::test
