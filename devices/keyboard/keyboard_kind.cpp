// The keyboard kind: on its cable (1) and through its 2.4 GHz receiver (9),
// one page.
#include "devices/device_kinds.h"
#include "devices/keyboard/keyboard_kind.h"
#include "devices/keyboard/orvane_keyboard_device.h"

namespace talmi {
namespace {

// Both the cable code and the receiver code map to this one descriptor, so a single page serves
// either connection.
constexpr uint16_t kCodes[] = {KindCode(DeviceKind::KeyboardCable), KindCode(DeviceKind::KeyboardReceiver)};

// The third field is set only on the names that end in an underscore: key_, polling_rate_option_
// and repeat_delay_check_.
constexpr KindRouteRow kRoutes[] = {
    {KindRouteType::kClick, "reset_repeat_btn"},
    {KindRouteType::kClick, "key_", true},
    {KindRouteType::kSelectChanged, "winlockflag_option"},
    {KindRouteType::kSelectChanged, "wflag_option"},
    {KindRouteType::kSelectChanged, "6flag_option"},
    {KindRouteType::kSelectChanged, "polling_rate_option_", true},
    {KindRouteType::kSelectChanged, "repeat_delay_check_", true},
    {KindRouteType::kValueChanged, "repeat_rate_slider"},
    {KindRouteType::kClickSelectEnd, "device_key_light"},
};

// Only the cable code has an icon row here; the receiver code has none.
constexpr DeviceIconEntry kIcons[] = {
    {KindCode(DeviceKind::KeyboardCable), kAnyRole, "kb_device", "kb_device_name_text"},
};

// Each call allocates a new page object with new.
CControlUI* MakePage() { return new COrvaneKeyboardDevice; }

}  // namespace

const DeviceKindDescriptor& KeyboardKind() {
  // A function-local static builds the descriptor on the first call and returns that same object
  // on every later call. lightCount and keyCount are both 170, the same as kKbKeyIndices.
  // sameModes lists 6, 23 and 28, which also have their own rows in the keyboard's light rules.
  static const DeviceKindDescriptor kind{
      .view = KindView("keyboard", 0, kKeyboardIds, DeviceKind::KeyboardCable),
      .page = {.lightCount = 170, .keyCount = 170, .modeFlag = 0, .extra = -1,
               .pageXml = "XML\\DeviceXml\\keyboarddevice.xml", .lightSettingsName = "kelma_light"},
      .pageClass = "COrvaneKeyboardDevice",
      .createPage = &MakePage,
      .codes = kCodes,
      .caps = {.keys = KeyEditorStyle::kKeyboardKeys,
               .lighting = true,
               .macros = true,
               .hostLighting = true,
               .audioFeed = true,
               .createdAtStart = true,
               .setsLinkMode = true},
      .routes = kRoutes,
      .lightRules = &kKeyboardLightRules,
      .icons = kIcons,
      .sameModes = {6, 5, 23, 40, 28},
      .profileTabs = {.hide = {5, 0, 0, 0}},
      .arrivalLine = "添加一个键盘设备",
      .removalLine = "删除一个键盘设备",
      .lostLine = "键盘设备丢失",
  };
  return kind;
}

}  // namespace talmi
