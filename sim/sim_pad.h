#pragma once
// The illuminated mouse pad's firmware: its info record, its settings
// memory, the frame the host streams to its 15 edge lights, and the
// consumer reports it sends on its own.
//
// Memory map (region, command, size):
//   info      0x03 read            34 bytes (4 profiles, 15 lights)
//   settings  0x05 read/0x06 write 256; byte 0 the active profile
//   status    0x1A read            6
//   light     0x12 write           15 lights x 3 (the last streamed frame)
//
// The pad's 21-byte block (byte 0 the byte before it, 1 mode code,
// 2 brightness, 3 4 - speed, 4 direction, 5 multi-colour, 6-8 colour, 9-20
// the pad's own bytes) is read by the host at profile x 25 and written at
// profile x 64. The memory is plain: the pad keeps what is written where it
// is written and reads back what lies where it is read, so both strides
// work and agree for profile 0. Its factory blocks sit at profile x 25.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/sim_device_node.h"
#include "sim/sim_peripheral.h"
#include "sim/sim_records.h"

namespace talmi {

// The pad's real IDs are not known; these are the defaults, overridable.
inline constexpr uint16_t kSimPadVendorId = 0x320F;
inline constexpr uint16_t kSimPadProductId = 0x5070;
inline constexpr uint16_t kSimPadVersion = 0x0103;
inline constexpr uint16_t kSimPadInterface = 1;

inline constexpr uint8_t kSimPadProfiles = 4;
inline constexpr uint8_t kSimPadLights = 15;
inline constexpr size_t kSimPadSettingsSize = 256;
inline constexpr size_t kSimPadBlockSize = 21;
inline constexpr size_t kSimPadReadLength = 26;
inline constexpr size_t kSimPadBlockOwnBytes = 9;  // bytes 9-20 belong to the pad

// The two places the host addresses a profile's block.
enum class SimPadStride : size_t { Read = 25, Write = 64 };

class CSimPad : public CSimPeripheral {
 public:
  CSimPad();

  // The 21 bytes at profile x stride.
  [[nodiscard]] std::vector<uint8_t> SettingsBlock(int profile, SimPadStride stride) const;

  // What a user does on the pad itself; each sends its consumer report
  // (false when no path carries it).
  // The light button: the next mode code in the active profile's block
  // (at profile x 25), then "read my settings again" (0x0401).
  bool PressLightButton();
  bool RequestResync() { return SendConsumerUsage(kSimUsageResync); }
  bool Heartbeat() { return SendConsumerUsage(kSimUsageHeartbeat); }
};

struct SimPadOptions {
  std::string name = "pad";
  uint16_t vendorId = kSimPadVendorId;
  uint16_t productId = kSimPadProductId;
};

struct SimPadSet {
  std::shared_ptr<CSimPad> pad;
  std::shared_ptr<CSimDeviceNode> node;
};
// The pad and its interface 1 node ("sim:<name>"), not yet plugged.
[[nodiscard]] SimPadSet MakeSimPad(const SimPadOptions& options = {});

}  // namespace talmi
