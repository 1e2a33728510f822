#pragma once
// Record layouts the simulated devices share: the head of the info record,
// the status record, the lighting block that opens every settings slot, the
// consumer report codes and the colour and key-code records tests read back.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace talmi {

// Info record (command 0x03).
inline constexpr size_t kSimInfoSize = 34;
inline constexpr size_t kSimInfoDeviceType = 0;
inline constexpr size_t kSimInfoFirmwareLo = 1;
inline constexpr size_t kSimInfoFirmwareHi = 2;
inline constexpr size_t kSimInfoProfiles = 4;
inline constexpr size_t kSimInfoKeySlots = 5;
inline constexpr size_t kSimInfoMacroUnits = 6;  // macro memory in 128-byte units
inline constexpr size_t kSimInfoLights = 7;
inline constexpr size_t kSimMacroUnitBytes = 128;

// Status record (command 0x1A): battery %, power state (0 = external
// power), -, link (0 cable, 1 receiver), -, -.
inline constexpr size_t kSimStatusSize = 6;
inline constexpr size_t kSimStatusBattery = 0;
inline constexpr size_t kSimStatusPowerState = 1;
inline constexpr size_t kSimStatusLink = 3;
inline constexpr uint8_t kSimDefaultStatus[kSimStatusSize] = {100, 0, 0, 0, 0, 0};
inline constexpr uint8_t kSimPowerExternal = 0;
inline constexpr uint8_t kSimPowerCharging = 1;
inline constexpr uint8_t kSimPowerBattery = 2;

// Lighting block at the start of a settings slot; byte 0 belongs to the byte
// before the record.
inline constexpr size_t kSimBlockMode = 1;
inline constexpr size_t kSimBlockBrightness = 2;
inline constexpr size_t kSimBlockSpeed = 3;
inline constexpr size_t kSimBlockDirection = 4;
inline constexpr size_t kSimBlockMultiColour = 5;
inline constexpr size_t kSimBlockRed = 6;
inline constexpr size_t kSimBlockGreen = 7;
inline constexpr size_t kSimBlockBlue = 8;
inline constexpr size_t kSimLightBlockSize = 9;

inline constexpr uint8_t kSimDefaultMode = 0x01;
inline constexpr uint8_t kSimDefaultBrightness = 4;
inline constexpr uint8_t kSimDefaultWireSpeed = 2;  // the wire carries 4 - speed

// Factory lighting (mode 1, full brightness, white, multi-colour) in every
// slot of `stride` bytes that holds a whole block of `blockSize` bytes, or
// in the first `slotLimit` of them.
inline void FillSimLightBlocks(std::vector<uint8_t>& settings, size_t stride, size_t blockSize,
                               size_t slotLimit = SIZE_MAX) {
  if (stride == 0) return;
  for (size_t base = 0; base + blockSize <= settings.size() && slotLimit > 0;
       base += stride, --slotLimit) {
    settings[base + kSimBlockMode] = kSimDefaultMode;
    settings[base + kSimBlockBrightness] = kSimDefaultBrightness;
    settings[base + kSimBlockSpeed] = kSimDefaultWireSpeed;
    settings[base + kSimBlockMultiColour] = 1;
    settings[base + kSimBlockRed] = 0xFF;
    settings[base + kSimBlockGreen] = 0xFF;
    settings[base + kSimBlockBlue] = 0xFF;
  }
}

// Consumer reports (report ID 3, one 16-bit usage) a device sends on its own.
inline constexpr uint16_t kSimUsageResync = 0x0401;       // "read my settings again"
inline constexpr uint16_t kSimUsageHeartbeat = 0x0404;
inline constexpr uint16_t kSimUsageProfileBase = 0x1000;  // | profile (low 4 bits)

// One assignment code of a key slot (kind, parameter 1, parameter 2).
struct SimKeyCode {
  uint8_t kind = 0, p1 = 0, p2 = 0;
  bool operator==(const SimKeyCode&) const = default;
};

struct SimRgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const SimRgb&) const = default;
};

}  // namespace talmi
