#include "sim/sim_peripheral.h"

#include <algorithm>

#include "sim/sim_records.h"

namespace talmi {
namespace {

constexpr SimRoute kCommonRoutes[] = {
    {SimCommand::BeginSession, SimAccess::Ack},
    {SimCommand::EndSession, SimAccess::Ack},
    {SimCommand::ReadInfo, SimAccess::Read, CSimPeripheral::kInfo},
    {SimCommand::ReadSettings, SimAccess::Read, CSimPeripheral::kSettings},
    {SimCommand::WriteSettings, SimAccess::Write, CSimPeripheral::kSettings},
    {SimCommand::ReadStatus, SimAccess::Read, CSimPeripheral::kStatus},
};

}  // namespace

CSimPeripheral::CSimPeripheral(const SimPeripheralLayout& layout) {
  AddRegion(kInfo, kSimInfoSize);
  AddRegion(kSettings, layout.settingsSize);
  AddRegion(kStatus, kSimStatusSize, kSimDefaultStatus);
  {
    std::lock_guard lk(mutex_);
    WriteSimInfoHead(RegionLocked(kInfo), layout.deviceType, layout.firmware, layout.lights);
    FillSimLightBlocks(RegionLocked(kSettings), layout.slotStride, layout.blockSize);
  }
  MapRoutes(kCommonRoutes);
}

void CSimPeripheral::SetStatusRecord(std::span<const uint8_t> record) {
  PatchRegion(kStatus, 0, record.first(std::min(record.size(), kSimStatusSize)));
}

std::vector<uint8_t> CSimPeripheral::SettingsSlice(int slot, size_t stride, size_t length) const {
  if (slot < 0) return {};
  return RegionSlice(kSettings, static_cast<size_t>(slot) * stride, length);
}

}  // namespace talmi
