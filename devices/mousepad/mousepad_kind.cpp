// The mouse pad kind (3). Its page class comes with the pad's page; until
// then the base page stands in.
#include "devices/device_kinds.h"
#include "devices/orvane_usb_device.h"

namespace talmi {
namespace {

// The pad has only this one code.
constexpr uint16_t kCodes[] = {KindCode(DeviceKind::MousePad)};

// Role 1 and role 0 each name their own icon and name text. The kAnyRole row carries no names.
constexpr DeviceIconEntry kIcons[] = {
    {KindCode(DeviceKind::MousePad), 1, "soft_mp_device", "soft_mp_device_name_text"},
    {KindCode(DeviceKind::MousePad), 0, "hard_mp_device", "hard_mp_device_name_text"},
    {KindCode(DeviceKind::MousePad), kAnyRole, nullptr, nullptr},
};

// The base page and its default session.
CControlUI* MakePage() { return new COrvaneUSBDevice; }

}  // namespace

// Built once on the first call. The caps enable lighting only, and no route table is given.
const DeviceKindDescriptor& MousePadKind() {
  static const DeviceKindDescriptor kind{
      .view = KindView("MousePad", 2, kMousePadIds, DeviceKind::MousePad),
      .page = {.lightCount = 15, .keyCount = 0, .modeFlag = 0, .extra = -1,
               .pageXml = "XML\\DeviceXml\\mousepaddevice.xml", .lightSettingsName = "kelma_light"},
      .pageClass = "COrvaneMousePadDevice",
      .createPage = &MakePage,
      .codes = kCodes,
      .caps = {.lighting = true, .hostLighting = true},
      .power = {.phone = true},
      .icons = kIcons,
      .sameModes = {2, 3, 4, 1, 8},
      .profileTabs = {.hide = {5, 3, 4, 2}},
      .arrivalLine = "添加一个鼠标垫设备",
      .removalLine = "删除一个鼠标垫设备",
  };
  return kind;
}

}  // namespace talmi
