#pragma once
// HID report descriptors of the simulated USB interfaces, byte for byte what
// the firmware hands out. CHidDevice parses them exactly as it parses the
// real ones read from sysfs.
#include <array>
#include <cstddef>
#include <cstdint>

namespace talmi {

// Report IDs and lengths (data bytes, without the report ID byte).
inline constexpr uint8_t kSimSystemReportId = 0x01;
inline constexpr uint8_t kSimKeysReportId = 0x02;
inline constexpr uint8_t kSimConsumerReportId = 0x03;
inline constexpr uint8_t kSimVendorReportId = 0x04;
inline constexpr uint8_t kSimHeadsetButtonsReportId = 0x01;
inline constexpr uint8_t kSimHeadsetLightReportId = 0xFF;

inline constexpr size_t kSimVendorReportData = 63;       // 64 with the ID
inline constexpr size_t kSimConsumerReportData = 2;      // one 16-bit usage
inline constexpr size_t kSimHeadsetLightReportData = 16; // 17 with the ID

inline constexpr uint16_t kSimVendorUsagePage = 0xFF1C;
inline constexpr uint16_t kSimVendorUsage = 0x92;

// Keyboard (and its receiver), interface 1. Four top-level collections, in
// this order: 1 system control, 2 key bitmap (NKRO), 3 consumer control,
// 4 the vendor command channel.
inline constexpr uint8_t kSimKeyboardInterface1Descriptor[] = {
    // 1: Generic Desktop / System Control, report 1: power, sleep, wake.
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x80,        // Usage (System Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x01,        //   Report ID (1)
    0x19, 0x81,        //   Usage Minimum (System Power Down)
    0x29, 0x83,        //   Usage Maximum (System Wake Up)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x03,        //   Report Count (3)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x05,        //   Report Count (5)
    0x81, 0x01,        //   Input (Const)
    0xC0,              // End Collection
    // 2: Generic Desktop / Keyboard, report 2: modifiers + 112-key bitmap.
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x06,        // Usage (Keyboard)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x02,        //   Report ID (2)
    0x05, 0x07,        //   Usage Page (Keyboard/Keypad)
    0x19, 0xE0,        //   Usage Minimum (Left Control)
    0x29, 0xE7,        //   Usage Maximum (Right GUI)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x08,        //   Report Count (8)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x19, 0x04,        //   Usage Minimum (a)
    0x29, 0x73,        //   Usage Maximum (F24)
    0x95, 0x70,        //   Report Count (112)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0xC0,              // End Collection
    // 3: Consumer Control, report 3: one 16-bit usage (array).
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x03,        //   Report ID (3)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x1F,  //   Logical Maximum (0x1FFF)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x1F,  //   Usage Maximum (0x1FFF)
    0x75, 0x10,        //   Report Size (16)
    0x95, 0x01,        //   Report Count (1)
    0x81, 0x00,        //   Input (Data, Array, Abs)
    0xC0,              // End Collection
    // 4: Vendor 0xFF1C / 0x92, report 4: 63-byte frames both ways.
    0x06, 0x1C, 0xFF,  // Usage Page (Vendor 0xFF1C)
    0x09, 0x92,        // Usage (0x92)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x04,        //   Report ID (4)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x01,        //   Usage (0x01)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x02,        //   Usage (0x02)
    0x91, 0x02,        //   Output (Data, Var, Abs)
    0xC0,              // End Collection
};

// Headset, interface 3: a single consumer collection that carries the
// volume buttons (report 1), the vendor frames (report 4, 63 bytes both
// ways) and the light register writes (report 0xFF, 16-byte output).
inline constexpr uint8_t kSimHeadsetInterface3Descriptor[] = {
    0x05, 0x0C,        // Usage Page (Consumer)
    0x09, 0x01,        // Usage (Consumer Control)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x01,        //   Report ID (1)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x09, 0xE9,        //   Usage (Volume Increment)
    0x09, 0xEA,        //   Usage (Volume Decrement)
    0x09, 0xE2,        //   Usage (Mute)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x03,        //   Report Count (3)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x05,        //   Report Count (5)
    0x81, 0x01,        //   Input (Const)
    0x06, 0x1C, 0xFF,  //   Usage Page (Vendor 0xFF1C)
    0x85, 0x04,        //   Report ID (4)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x01,        //   Usage (0x01)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x3F,        //   Report Count (63)
    0x09, 0x02,        //   Usage (0x02)
    0x91, 0x02,        //   Output (Data, Var, Abs)
    0x85, 0xFF,        //   Report ID (0xFF)
    0x95, 0x10,        //   Report Count (16)
    0x09, 0x03,        //   Usage (0x03)
    0x91, 0x02,        //   Output (Data, Var, Abs)
    0xC0,              // End Collection
};

// The keyboard family's firmware exposes this interface on every product of
// the line: the mouse pad, which has neither system keys nor a key bitmap,
// hands out the same four collections, so that its consumer control and
// command channel are collections 3 and 4 like the keyboard's.
inline constexpr const auto& kSimPadInterface1Descriptor = kSimKeyboardInterface1Descriptor;

// Mouse (and its receiver), interface 1: 1 the pointer (report 1: five
// buttons, 16-bit X and Y, wheel), 2 a boot-style keyboard (report 2: the
// keys macros type), then the consumer control and command channel
// collections exactly as the keyboard has them (3 and 4).
inline constexpr uint8_t kSimMousePointerCollection[] = {
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x02,        // Usage (Mouse)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x01,        //   Report ID (1)
    0x09, 0x01,        //   Usage (Pointer)
    0xA1, 0x00,        //   Collection (Physical)
    0x05, 0x09,        //     Usage Page (Button)
    0x19, 0x01,        //     Usage Minimum (1)
    0x29, 0x05,        //     Usage Maximum (5)
    0x15, 0x00,        //     Logical Minimum (0)
    0x25, 0x01,        //     Logical Maximum (1)
    0x75, 0x01,        //     Report Size (1)
    0x95, 0x05,        //     Report Count (5)
    0x81, 0x02,        //     Input (Data, Var, Abs)
    0x95, 0x03,        //     Report Count (3)
    0x81, 0x01,        //     Input (Const)
    0x05, 0x01,        //     Usage Page (Generic Desktop)
    0x09, 0x30,        //     Usage (X)
    0x09, 0x31,        //     Usage (Y)
    0x16, 0x01, 0x80,  //     Logical Minimum (-32767)
    0x26, 0xFF, 0x7F,  //     Logical Maximum (32767)
    0x75, 0x10,        //     Report Size (16)
    0x95, 0x02,        //     Report Count (2)
    0x81, 0x06,        //     Input (Data, Var, Rel)
    0x09, 0x38,        //     Usage (Wheel)
    0x15, 0x81,        //     Logical Minimum (-127)
    0x25, 0x7F,        //     Logical Maximum (127)
    0x75, 0x08,        //     Report Size (8)
    0x95, 0x01,        //     Report Count (1)
    0x81, 0x06,        //     Input (Data, Var, Rel)
    0xC0,              //   End Collection
    0xC0,              // End Collection
};
inline constexpr uint8_t kSimMouseKeysCollection[] = {
    0x05, 0x01,        // Usage Page (Generic Desktop)
    0x09, 0x06,        // Usage (Keyboard)
    0xA1, 0x01,        // Collection (Application)
    0x85, 0x02,        //   Report ID (2)
    0x05, 0x07,        //   Usage Page (Keyboard/Keypad)
    0x19, 0xE0,        //   Usage Minimum (Left Control)
    0x29, 0xE7,        //   Usage Maximum (Right GUI)
    0x15, 0x00,        //   Logical Minimum (0)
    0x25, 0x01,        //   Logical Maximum (1)
    0x75, 0x01,        //   Report Size (1)
    0x95, 0x08,        //   Report Count (8)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x06,        //   Report Count (6)
    0x75, 0x08,        //   Report Size (8)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x19, 0x00,        //   Usage Minimum (0)
    0x2A, 0xFF, 0x00,  //   Usage Maximum (255)
    0x81, 0x00,        //   Input (Data, Array, Abs)
    0xC0,              // End Collection
};

namespace sim_descriptor {

// Where the consumer-control collection starts in the keyboard's descriptor:
// from there on it is the two collections every product of the line shares.
constexpr size_t SharedTailStart() {
  constexpr uint8_t head[] = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01};
  const size_t n = sizeof kSimKeyboardInterface1Descriptor;
  for (size_t at = 0; at + sizeof head <= n; ++at) {
    bool same = true;
    for (size_t i = 0; i < sizeof head && same; ++i) {
      same = kSimKeyboardInterface1Descriptor[at + i] == head[i];
    }
    if (same) return at;
  }
  return n;
}
inline constexpr size_t kTailStart = SharedTailStart();
inline constexpr size_t kTailSize = sizeof kSimKeyboardInterface1Descriptor - kTailStart;
static_assert(kTailSize > 0, "the keyboard descriptor holds the consumer collection");

constexpr auto MouseInterface1() {
  std::array<uint8_t, sizeof kSimMousePointerCollection + sizeof kSimMouseKeysCollection +
                          kTailSize>
      out{};
  size_t n = 0;
  for (uint8_t b : kSimMousePointerCollection) out[n++] = b;
  for (uint8_t b : kSimMouseKeysCollection) out[n++] = b;
  for (size_t i = 0; i < kTailSize; ++i) out[n++] = kSimKeyboardInterface1Descriptor[kTailStart + i];
  return out;
}

}  // namespace sim_descriptor

inline constexpr std::array<uint8_t, sim_descriptor::MouseInterface1().size()>
    kSimMouseInterface1Descriptor = sim_descriptor::MouseInterface1();

}  // namespace talmi
