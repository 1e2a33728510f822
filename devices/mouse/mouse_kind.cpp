// The mouse kind: on its cable (2) and through its 2.4 GHz receiver (6),
// one page. Its page class comes with the mouse page; until then the base
// page stands in, so the template builds, attaches and detaches.
#include "devices/device_kinds.h"
#include "devices/orvane_usb_device.h"

namespace talmi {
namespace {

// Both codes belong to the one mouse kind; the descriptor lists them together.
constexpr uint16_t kCodes[] = {KindCode(DeviceKind::MouseCable), KindCode(DeviceKind::MouseReceiver)};

// Each row pairs a notification type with a control name. The rows marked true have names ending
// in an underscore, prefixes of numbered controls such as "key_" for key_1. Only the DPI colour
// row names a further target.
constexpr KindRouteRow kRoutes[] = {
    {KindRouteType::kClick, "key_", true},
    {KindRouteType::kClick, "DPI_color_option_", true, "LightControl"},
    {KindRouteType::kSelectChanged, "pointer_precision_check"},
    {KindRouteType::kSelectChanged, "scrolls_page_check"},
    {KindRouteType::kSelectChanged, "DPI_enable_check_", true},
    {KindRouteType::kSelectChanged, "DPI_select_check_", true},
    {KindRouteType::kSelectChanged, "polling_rate_option_", true},
    {KindRouteType::kSelectChanged, "mouse_device_seting_option_", true},
    {KindRouteType::kValueChanged, "pointer_speed_slider"},
    {KindRouteType::kValueChanged, "scroll_speed_slider"},
    {KindRouteType::kValueChanged, "double_click_slider"},
    {KindRouteType::kValueChanged, "DPI_slider_", true},
    {KindRouteType::kKillFocus, "DPI_edit_", true},
    {KindRouteType::kKillFocus, "kelma_DPI_edit_", true},
    {KindRouteType::kClickSelectEnd, "mouse_device_key_light"},
};

// Only the cable code has an icon row, for any role; the receiver code gets none here.
constexpr DeviceIconEntry kIcons[] = {
    {KindCode(DeviceKind::MouseCable), kAnyRole, "ms_device", "ms_device_name_text"},
};

// Returns the base page with its default session, since the constructor makes a CDeviceSession
// when given none. It is not the COrvaneMouseDevice that pageClass names.
CControlUI* MakePage() { return new COrvaneUSBDevice; }

}  // namespace

// Built once on the first call as a function-local static; every call returns the same object.
const DeviceKindDescriptor& MouseKind() {
  static const DeviceKindDescriptor kind{
      .view = KindView("mouse", 1, kMouseIds, DeviceKind::MouseCable),
      .page = {.lightCount = 15, .keyCount = 11, .modeFlag = 1, .extra = -1,
               .pageXml = "XML\\DeviceXml\\mousedevice.xml", .lightSettingsName = "kelma_light"},
      .pageClass = "COrvaneMouseDevice",
      .createPage = &MakePage,
      .codes = kCodes,
      .caps = {.keys = KeyEditorStyle::kMouseButtons,
               .dpi = true,
               .lighting = true,
               .macros = true,
               .shooting = true,
               .hostLighting = true,
               .createdAtStart = true,
               .setsLinkMode = true},
      .routes = kRoutes,
      .power = {.wirelessLogo = true},
      .icons = kIcons,
      .sameModes = {2, 3, 4, 1, 9},
      .arrivalLine = "添加一个鼠标设备",
      .removalLine = "删除一个鼠标设备",
      .lostLine = "鼠标设备丢失",
  };
  return kind;
}

}  // namespace talmi
