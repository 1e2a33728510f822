#pragma once
// The USB headset firmware: settings blocks (slot × 64), a status record,
// and 13 lights driven by 17-byte output reports (report ID 0xFF) that two
// LED controllers take as register writes:
//   byte 1 target, byte 2 register, byte 3 0, bytes 4.. data
//   0xAA/0xAB/0xAC: red/green/blue of lights 0-6
//   0xAD/0xAE/0xAF: red/green/blue of lights 7-12
// The controllers (targets 0x22 and 0x44) drive the two ear cups, which
// show the same 13 lights side by side. Their PWM takes levels 0-247; a
// higher level is shown as sent but counted as out of range.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/sim_device_node.h"
#include "sim/sim_peripheral.h"

namespace talmi {

inline constexpr uint16_t kSimHeadsetVendorId = 0x0C76;
inline constexpr uint16_t kSimHeadsetProductId = 0x1630;
inline constexpr uint16_t kSimHeadsetVersion = 0x0210;
inline constexpr uint16_t kSimHeadsetInterface = 3;

inline constexpr size_t kSimHeadsetLights = 13;
inline constexpr size_t kSimHeadsetSlotStride = 64;
inline constexpr size_t kSimHeadsetSettingsSize = 256;  // slots 0-3
inline constexpr size_t kSimHeadsetBlockSize = 21;
inline constexpr uint8_t kSimHeadsetTargetA = 0x22;
inline constexpr uint8_t kSimHeadsetTargetB = 0x44;
inline constexpr size_t kSimHeadsetLightReportSize = 17;
inline constexpr size_t kSimHeadsetLightRegisters = 12;  // 2 targets x 6 registers
inline constexpr uint8_t kSimHeadsetLevelMax = 247;

using SimHeadsetColours = std::array<SimRgb, kSimHeadsetLights>;

class CSimHeadset : public CSimPeripheral {
 public:
  CSimHeadset();

  // The 64 bytes of one slot (the host writes the first 21).
  [[nodiscard]] std::vector<uint8_t> SettingsSlot(int slot) const;

  // The colours one controller holds (target 0x22 or 0x44).
  [[nodiscard]] SimHeadsetColours LightColours(uint8_t target) const;
  // The 13 colours the headset shows: what both ear cups hold, or nothing
  // while the two disagree (a controller missed a report).
  [[nodiscard]] std::optional<SimHeadsetColours> ShownColours() const;
  // The last report taken for each of the twelve (target, register) pairs,
  // in the order 0x22 then 0x44, registers 0xAA-0xAF; all zero until one came.
  [[nodiscard]] std::array<std::array<uint8_t, kSimHeadsetLightReportSize>,
                           kSimHeadsetLightRegisters>
  LastLightReports() const;
  // Light register writes taken / refused (unknown target or register).
  [[nodiscard]] uint64_t LightReports() const;
  [[nodiscard]] uint64_t RejectedLightReports() const;
  // Levels above 247 among the data bytes of taken reports.
  [[nodiscard]] uint64_t OutOfRangeLevels() const;

  void HandleOtherReport(std::span<const uint8_t> report) override;

 private:
  [[nodiscard]] SimHeadsetColours ColoursLocked(size_t controller) const;

  std::array<std::array<uint8_t, kSimHeadsetLightReportSize>, kSimHeadsetLightRegisters>
      lastReports_{};
  uint64_t lightReports_ = 0;
  uint64_t rejectedLightReports_ = 0;
  uint64_t outOfRange_ = 0;
};

// The headset's interface 3 node ("sim:<name>"), not yet plugged.
[[nodiscard]] std::shared_ptr<CSimDeviceNode> MakeSimHeadsetNode(
    const std::shared_ptr<CSimHeadset>& headset, const std::string& name = "headset");

}  // namespace talmi
