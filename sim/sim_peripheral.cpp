/*
 * Provides the shared base of the simulated peripherals: named byte regions guarded by mutex_,
 * with commands routed to them. The constructor builds the info, settings and status regions from
 * the layout and maps the common commands. It adds a macro memory only when there are macro units,
 * and a light region only when there is a light frame size. Subclasses add regions, react to key
 * slot changes through OnKeySlotsChangedLocked, and send consumer reports with SendConsumerUsage.
 */
#include "sim/sim_peripheral.h"

#include <algorithm>

#include "sim/report_descriptors.h"

namespace talmi {
namespace {

// Session begin and end are only acknowledged; the info and settings commands read and write their
// regions directly.
constexpr SimRoute kCommonRoutes[] = {
    {SimCommand::BeginSession, SimAccess::Ack},
    {SimCommand::EndSession, SimAccess::Ack},
    {SimCommand::ReadInfo, SimAccess::Read, CSimPeripheral::kInfo},
    {SimCommand::ReadSettings, SimAccess::Read, CSimPeripheral::kSettings},
    {SimCommand::WriteSettings, SimAccess::Write, CSimPeripheral::kSettings},
};

constexpr size_t kRgbBytes = 3;

}  // namespace

CSimPeripheral::CSimPeripheral(const SimPeripheralLayout& layout) {
  AddRegion(kInfo, kSimInfoSize);
  AddRegion(kSettings, layout.settingsSize);
  AddRegion(kStatus, kSimStatusSize, layout.status);
  {
    std::lock_guard lk(mutex_);
    auto& info = RegionLocked(kInfo);
    info[kSimInfoDeviceType] = layout.deviceType;
    // The firmware version is stored little-endian in two info bytes.
    info[kSimInfoFirmwareLo] = layout.firmware & 0xFF;
    info[kSimInfoFirmwareHi] = layout.firmware >> 8;
    info[kSimInfoProfiles] = layout.profiles;
    info[kSimInfoKeySlots] = layout.keySlots;
    info[kSimInfoMacroUnits] = layout.macroUnits;
    info[kSimInfoLights] = layout.lights;
    FillSimLightBlocks(RegionLocked(kSettings), layout.slotStride, layout.blockSize,
                       layout.lightSlots);
  }
  MapRoutes(kCommonRoutes);
  // Serves the stored status record but overwrites the link byte in the reply with the path the
  // request took: 1 for the receiver, 0 for the cable. The link byte is patched only when it lies
  // inside the requested range; with the link at byte 3, a read at offset 2 of length 4 puts it at
  // data[1]. The stored record itself is left unchanged.
  MapCommand(SimCommand::ReadStatus, [this](const SimRequest& req, SimReply& reply) {
    reply.status = ReadRegionLocked(kStatus, req, reply);
    // The record tells which way the request came.
    if (reply.status == kSimStatusOk && req.offset <= kSimStatusLink &&
        kSimStatusLink < size_t{req.offset} + req.length) {
      reply.data[kSimStatusLink - req.offset] = req.viaReceiver ? 1 : 0;
    }
  });
  // Registered as macro sized, so SetMacroUnits resizes it too.
  if (layout.macroUnits != 0) {
    AddMacroSizedRegion(kMacro);
    MapWrite(SimCommand::WriteMacro, kMacro);
  }
  if (layout.lightFrameSize != 0) {
    AddRegion(kLight, layout.lightFrameSize);
    MapCommand(SimCommand::StreamLight,
               [this](const SimRequest& req, SimReply& reply) { HandleStream(req, reply); });
  }
}

void CSimPeripheral::HandleStream(const SimRequest& req, SimReply& reply) {
  reply.status = WriteRegionLocked(kLight, req);
  // Only a successful write at offset 0 counts, so a frame sent in several pieces counts once.
  if (reply.status == kSimStatusOk && req.offset == 0) ++lightFrames_;
}

uint8_t CSimPeripheral::ActiveProfile() const {
  const auto head = RegionSlice(kSettings, 0, 1);
  return head.empty() ? 0 : head[0];
}

std::vector<SimRgb> CSimPeripheral::LightFrameColours() const {
  const auto frame = LightFrame();
  std::vector<SimRgb> colours;
  // A trailing partial triple is ignored.
  for (size_t at = 0; at + kRgbBytes <= frame.size(); at += kRgbBytes) {
    colours.push_back({frame[at], frame[at + 1], frame[at + 2]});
  }
  return colours;
}

uint64_t CSimPeripheral::LightFrameCount() const {
  std::lock_guard lk(mutex_);
  return lightFrames_;
}

void CSimPeripheral::SetStatusRecord(std::span<const uint8_t> record) {
  // A record longer than the status size is cut to it.
  PatchRegion(kStatus, 0, record.first(std::min(record.size(), kSimStatusSize)));
}

void CSimPeripheral::SetPower(uint8_t battery, uint8_t powerState) {
  const uint8_t bytes[] = {battery, powerState};
  PatchRegion(kStatus, kSimStatusBattery, bytes);
}

// The info byte and the subclass's table are changed under one lock, so readers never see them
// disagree.
void CSimPeripheral::SetKeySlots(uint8_t count) {
  std::lock_guard lk(mutex_);
  RegionLocked(kInfo)[kSimInfoKeySlots] = count;
  OnKeySlotsChangedLocked(count);
}

void CSimPeripheral::SetMacroUnits(uint8_t units) {
  std::lock_guard lk(mutex_);
  RegionLocked(kInfo)[kSimInfoMacroUnits] = units;
  // Every macro-sized region, including the mouse's shoot memory, is reset to zeros at the new
  // size; its old contents are lost.
  for (const std::string& name : macroSized_) {
    RegionLocked(name).assign(size_t{units} * kSimMacroUnitBytes, 0);
  }
}

void CSimPeripheral::AddMacroSizedRegion(const std::string& name) {
  std::lock_guard lk(mutex_);
  macroSized_.push_back(name);
  const size_t units = RegionLocked(kInfo)[kSimInfoMacroUnits];
  RegionLocked(name).assign(units * kSimMacroUnitBytes, 0);
}

bool CSimPeripheral::SendConsumerUsage(uint16_t usage) {
  // Little-endian after the report ID: 0x0403 is sent as the ID, then 0x03, then 0x04.
  const uint8_t report[] = {kSimConsumerReportId, static_cast<uint8_t>(usage & 0xFF),
                            static_cast<uint8_t>(usage >> 8)};
  return SendUnsolicited(report);
}

std::vector<uint8_t> CSimPeripheral::SettingsSlice(int slot, size_t stride, size_t length) const {
  if (slot < 0) return {};
  return RegionSlice(kSettings, static_cast<size_t>(slot) * stride, length);
}

}  // namespace talmi
