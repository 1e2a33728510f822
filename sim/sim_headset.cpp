/*
 * Models the headset's two light controllers on top of the peripheral firmware. HandleOtherReport
 * checks each light report and counts levels above the PWM limit. It then stores the whole report
 * in lastReports_, at the slot RegisterSlot gives for its (target, register) pair. ColoursLocked
 * rebuilds one controller's 13 colours from its six stored reports. mutex_ guards those reports
 * and the counters.
 */
#include "sim/sim_headset.h"

#include <algorithm>

#include "sim/report_descriptors.h"
#include "sim/sim_records.h"

namespace talmi {

namespace {

// Light report layout.
constexpr size_t kLightTarget = 1;
constexpr size_t kLightRegister = 2;
constexpr size_t kLightData = 4;
constexpr size_t kLightsLow = 7;  // registers 0xAA-0xAC carry lights 0-6
constexpr uint8_t kRegFirst = 0xAA;  // red, green, blue of lights 0-6, then of 7-12
constexpr size_t kRegisters = 6;
constexpr size_t kRegistersLow = 3;
constexpr uint8_t kTargets[] = {kSimHeadsetTargetA, kSimHeadsetTargetB};
// The stored-report table has one row per (target, register) pair: 2 targets × 6 registers must
// equal its 12 rows.
static_assert(std::size(kTargets) * kRegisters == kSimHeadsetLightRegisters);

constexpr uint8_t kDeviceTypeHeadset = 0x07;

// Index of a (target, register) pair in the table of last reports, or -1.
int RegisterSlot(uint8_t target, uint8_t reg) {
  // Only registers 0xAA-0xAF pass, checked before the target. Example: target 0x44 (index 1) with
  // register 0xAD gives slot 1 × 6 + 3 = 9.
  if (reg < kRegFirst || reg >= kRegFirst + kRegisters) return -1;
  for (size_t t = 0; t < std::size(kTargets); ++t) {
    if (kTargets[t] == target) return static_cast<int>(t * kRegisters + (reg - kRegFirst));
  }
  return -1;
}

}  // namespace

// A USB headset: always on external power, the default status.
CSimHeadset::CSimHeadset()
    : CSimPeripheral({.deviceType = kDeviceTypeHeadset,
                      .firmware = kSimHeadsetVersion,
                      .lights = kSimHeadsetLights,
                      .settingsSize = kSimHeadsetSettingsSize,
                      .slotStride = kSimHeadsetSlotStride,
                      .blockSize = kSimLightBlockSize}) {}

std::vector<uint8_t> CSimHeadset::SettingsSlot(int slot) const {
  // The stride is passed as both step and length, so the whole 64-byte slot comes back, not only
  // the 21 bytes the host writes.
  return SettingsSlice(slot, kSimHeadsetSlotStride, kSimHeadsetSlotStride);
}

// Caller must hold mutex_. For example, r = 4 is green of lights 7-12, taken from data bytes 4-9
// of the stored report. A register never written leaves zeros.
SimHeadsetColours CSimHeadset::ColoursLocked(size_t controller) const {
  SimHeadsetColours lights{};
  for (size_t r = 0; r < kRegisters; ++r) {
    const auto& report = lastReports_[controller * kRegisters + r];
    const size_t channel = r % kRegistersLow;  // 0 red, 1 green, 2 blue
    const bool high = r >= kRegistersLow;
    const size_t first = high ? kLightsLow : 0;
    const size_t count = high ? kSimHeadsetLights - kLightsLow : kLightsLow;
    for (size_t i = 0; i < count; ++i) {
      SimRgb& light = lights[first + i];
      const uint8_t level = report[kLightData + i];
      (channel == 0 ? light.r : channel == 1 ? light.g : light.b) = level;
    }
  }
  return lights;
}

SimHeadsetColours CSimHeadset::LightColours(uint8_t target) const {
  std::lock_guard lk(mutex_);
  for (size_t t = 0; t < std::size(kTargets); ++t) {
    if (kTargets[t] == target) return ColoursLocked(t);
  }
  // An unknown target yields all-zero colours, the same as a controller holding only dark levels.
  return {};
}

std::optional<SimHeadsetColours> CSimHeadset::ShownColours() const {
  // Both controllers are read under one lock, so no report can land between the two reads.
  std::lock_guard lk(mutex_);
  const SimHeadsetColours left = ColoursLocked(0);
  if (left != ColoursLocked(1)) return std::nullopt;
  return left;
}

std::array<std::array<uint8_t, kSimHeadsetLightReportSize>, kSimHeadsetLightRegisters>
CSimHeadset::LastLightReports() const {
  std::lock_guard lk(mutex_);
  return lastReports_;
}

uint64_t CSimHeadset::LightReports() const {
  std::lock_guard lk(mutex_);
  return lightReports_;
}

uint64_t CSimHeadset::RejectedLightReports() const {
  std::lock_guard lk(mutex_);
  return rejectedLightReports_;
}

uint64_t CSimHeadset::OutOfRangeLevels() const {
  std::lock_guard lk(mutex_);
  return outOfRange_;
}

void CSimHeadset::HandleOtherReport(std::span<const uint8_t> report) {
  std::lock_guard lk(mutex_);
  if (report.size() != kSimHeadsetLightReportSize || report[0] != kSimHeadsetLightReportId) {
    ++rejectedLightReports_;
    return;
  }
  const int slot = RegisterSlot(report[kLightTarget], report[kLightRegister]);
  if (slot < 0) {
    ++rejectedLightReports_;
    return;
  }
  // RegisterSlot has already proved the register is at least 0xAA, so this cannot wrap; 0xAD gives
  // 3, a high register carrying 6 lights.
  const bool high = size_t(report[kLightRegister] - kRegFirst) >= kRegistersLow;
  const size_t count = high ? kSimHeadsetLights - kLightsLow : kLightsLow;
  // Only the data bytes that carry lights are checked; an out-of-range level is counted but still
  // stored below.
  outOfRange_ += static_cast<uint64_t>(
      std::count_if(report.begin() + kLightData, report.begin() + kLightData + count,
                    [](uint8_t level) { return level > kSimHeadsetLevelMax; }));
  // The whole 17-byte report, ID and header included, replaces the earlier one for that pair;
  // ColoursLocked reads from byte 4.
  std::copy(report.begin(), report.end(), lastReports_[static_cast<size_t>(slot)].begin());
  ++lightReports_;
}

std::shared_ptr<CSimDeviceNode> MakeSimHeadsetNode(const std::shared_ptr<CSimHeadset>& headset,
                                                   const std::string& name) {
  std::vector<SimOutputReport> outputs = SimVendorOutputs();
  outputs.push_back(
      {kSimHeadsetLightReportId, static_cast<uint16_t>(kSimHeadsetLightReportSize)});
  return MakeSimCableNode({name, kSimHeadsetVendorId, kSimHeadsetProductId, kSimHeadsetVersion,
                           kSimHeadsetInterface,
                           std::vector<uint8_t>(std::begin(kSimHeadsetInterface3Descriptor),
                                                std::end(kSimHeadsetInterface3Descriptor))},
                          headset, std::move(outputs));
}

}  // namespace talmi
