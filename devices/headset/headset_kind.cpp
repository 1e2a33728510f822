// The headset kind (7). Its page class comes with the headset's page; until
// then the base page stands in.
#include "devices/device_kinds.h"
#include "devices/orvane_usb_device.h"
#include "profiles/hs6533_profiledata.h"

namespace talmi {
namespace {

constexpr uint16_t kCodes[] = {KindCode(DeviceKind::Headset)};

constexpr DeviceIconEntry kIcons[] = {
    {KindCode(DeviceKind::Headset), kAnyRole, "hd_device", "hd_device_name_text"},
};

// A reset keeps the user's own equaliser presets.
constexpr const char* kResetKeeps[] = {kCustomEqNamesKey, kCustomEqValuesKey};

CControlUI* MakePage() { return new COrvaneUSBDevice; }

}  // namespace

const DeviceKindDescriptor& HeadsetKind() {
  static const DeviceKindDescriptor kind{
      .view = KindView("HD", 3, kHeadsetIds, DeviceKind::Headset),
      .page = {.lightCount = 13, .keyCount = 0, .modeFlag = 0, .extra = -1,
               .pageXml = "XML\\DeviceXml\\hs6533device.xml", .lightSettingsName = "kelma_light"},
      .pageClass = "COrvaneHS6533Device",
      .createPage = &MakePage,
      .codes = kCodes,
      .caps = {.lighting = true, .sound = true},
      .icons = kIcons,
      .sameModes = {2, 3, 4, 1, 8},
      .profileTabs = {.hide = {5, 3, 4, 2}, .show = {6, 7, 8}},
      .resetKeeps = kResetKeeps,
  };
  return kind;
}

}  // namespace talmi
