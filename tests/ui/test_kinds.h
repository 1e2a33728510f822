#pragma once
// Device kinds as the ui layer's tests know them: four descriptors with the
// strip icons and power indicator rows of the program's kinds (the
// program's own descriptors live above this layer, in devices/, and are
// checked there).
#include <cstdint>

#include "ui/device_kind.h"

namespace talmi::test {

inline constexpr uint16_t kTestKeyboardCodes[] = {1};
inline constexpr uint16_t kTestMouseCodes[] = {2};
inline constexpr uint16_t kTestPadCodes[] = {3};
inline constexpr uint16_t kTestHeadsetCodes[] = {7};
inline constexpr DeviceIconEntry kTestKeyboardIcons[] = {{1, kAnyRole, "kb_device", "kb_device_name_text"}};
inline constexpr DeviceIconEntry kTestMouseIcons[] = {{2, kAnyRole, "ms_device", "ms_device_name_text"}};
inline constexpr DeviceIconEntry kTestPadIcons[] = {{3, 1, "soft_mp_device", "soft_mp_device_name_text"},
                                                    {3, 0, "hard_mp_device", "hard_mp_device_name_text"},
                                                    {3, kAnyRole, nullptr, nullptr}};
inline constexpr DeviceIconEntry kTestHeadsetIcons[] = {{7, kAnyRole, "hd_device", "hd_device_name_text"}};

inline const DeviceKindDescriptor kTestKeyboard{
    .codes = kTestKeyboardCodes, .caps = {.keys = KeyEditorStyle::kKeyboardKeys}, .icons = kTestKeyboardIcons};
inline const DeviceKindDescriptor kTestMouse{.codes = kTestMouseCodes,
                                             .caps = {.keys = KeyEditorStyle::kMouseButtons},
                                             .power = {.wirelessLogo = true},
                                             .icons = kTestMouseIcons};
inline const DeviceKindDescriptor kTestPad{.codes = kTestPadCodes, .power = {.phone = true}, .icons = kTestPadIcons};
inline const DeviceKindDescriptor kTestHeadset{.codes = kTestHeadsetCodes, .icons = kTestHeadsetIcons};

// Only for codes no kind serves yet: a test program that registers the
// program's own kinds keeps them.
inline void RegisterTestKinds() {
  for (const DeviceKindDescriptor* k : {&kTestKeyboard, &kTestMouse, &kTestPad, &kTestHeadset})
    if (!FindKindByCode(k->codes[0])) RegisterDeviceKind(*k);
}

inline void UnregisterTestKinds() {
  for (const DeviceKindDescriptor* k : {&kTestKeyboard, &kTestMouse, &kTestPad, &kTestHeadset})
    UnregisterDeviceKind(*k);
}

}  // namespace talmi::test
