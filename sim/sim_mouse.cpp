/*
 * Simulates the mouse firmware on top of CSimPeripheral. The constructor adds a key table and a
 * shoot memory sized like the macro memory, writes the sensor's scale into the info record, copies
 * the factory key codes, and gives every profile a factory block, then maps the mouse-only
 * commands. Getters read the settings region through base-class slices. User actions change
 * settings bytes under mutex_ and send their consumer report once the lock is released.
 * PositionFor and SimMouseDpiAt convert between DPI and slider positions, including the
 * two-segment 0x3325 scale.
 */
#include "sim/sim_mouse.h"

#include <algorithm>

#include "sim/report_descriptors.h"

namespace talmi {

namespace {

constexpr uint8_t kDeviceTypeMouse = 0x02;
constexpr size_t kKeyCodeBytes = 3;
// One count byte can name at most 255 slots, so the table is capped at 255 x 3 = 765 bytes.
constexpr size_t kMaxKeyTableBytes = 255 * kKeyCodeBytes;

// Slot order of the firmware's key matrix; the spare slots stay 00 00 00.
constexpr SimKeyCode kFactorySlots[] = {
    {0x10, 0x01, 0x00},  // left
    {0x10, 0x02, 0x00},  // right
    {0x10, 0x04, 0x00},  // middle
    {0x10, 0x08, 0x00},  // back
    {0x10, 0x10, 0x00},  // forward
    {0x13, 0x03, 0x00},  // DPI loop
    {0x13, 0x01, 0x00},  // DPI +
    {0x13, 0x02, 0x00},  // DPI -
    {0x14, 0x78, 0x02},  // fire key
    {0x16, 0x90, 0x01},  // M8 key
    {0xA0, 0x1B, 0x00},  // GM
};
// Keeps the constructor's copy loop inside the 13 x 3 byte table.
static_assert(std::size(kFactorySlots) <= kSimMouseKeySlots);

// Factory stages: 400, 800, 1600, 3200 and 6400 DPI in red, green, blue,
// yellow and magenta, stage 1 active, polling rate option 3.
constexpr uint32_t kFactoryDpi[kSimMouseStages] = {400, 800, 1600, 3200, 6400};
constexpr SimRgb kFactoryStageColours[kSimMouseStages] = {
    {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0xFF, 0x00},
    {0xFF, 0x00, 0xFF}};
// A 0-based index into the five stage records, so the factory mouse plays record 1, the 800 DPI
// stage.
constexpr uint8_t kFactoryActiveStage = 1;
constexpr uint8_t kFactoryPolling = 3;
constexpr uint8_t kFactoryHostFlag = 1;
// Lift-off distance 2 mm, angle snapping off, debounce 4 ms, motion sync on.
constexpr uint8_t kFirmwareBytes[kSimMouseBlockSize - kSimMouseBlockFirmwareBytes] = {
    0x02, 0x00, 0x04, 0x01, 0x00};

// Stage record fields.
constexpr size_t kStageEnabled = 0;
// The nine bytes of a stage record: enabled, separate X/Y, X at 2-3, Y at 4-5, then R, G, B at
// 6-8.
constexpr size_t kStageXY = 1;
constexpr size_t kStageX = 2;  // u16
constexpr size_t kStageY = 4;  // u16
constexpr size_t kStageRed = 6;
constexpr size_t kStageGreen = 7;
constexpr size_t kStageBlue = 8;

// On battery, 85 % charged.
constexpr uint8_t kFactoryBattery = 85;

// Only the mouse-only commands are mapped here; the session, info and settings routes come from
// the base class.
constexpr SimRoute kRoutes[] = {
    {SimCommand::ReadKeyTable, SimAccess::Read, CSimMouse::kKeyTable},
    {SimCommand::WriteKeyTable, SimAccess::Write, CSimMouse::kKeyTable},
    {SimCommand::WriteShoot, SimAccess::Write, CSimMouse::kShoot},
};

// Stores the value little-endian; the caller must keep at + 1 inside the vector, because
// operator[] does no bounds check.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetU16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The slider position that runs closest below a DPI value.
uint16_t PositionFor(const SimMouseSensor& sensor, uint32_t dpi) {
  // The knee is the DPI at position 48; for the 3325 it is 100 x 48 + 200 = 5000. It is computed
  // for every sensor but used only on the two-segment one.
  const uint32_t knee = uint32_t{sensor.dpiStep} * kSimTwoSegmentKnee + sensor.lowestDpi;
  if (sensor.code == kSimSensorTwoSegment && dpi > knee) {
    // Above the knee the 3325 steps 200 DPI per position, so 6400 DPI gives 48 + (6400 - 5000) /
    // 200 = 55.
    return static_cast<uint16_t>(kSimTwoSegmentKnee + (dpi - knee) / kSimTwoSegmentStep);
  }
  // A zero step would divide by zero, so it maps to position 0, as does any DPI at or below the
  // lowest. Integer division rounds down: for the 3389, 400 DPI gives (400 - 50) / 50 = 7.
  if (dpi <= sensor.lowestDpi || sensor.dpiStep == 0) return 0;
  return static_cast<uint16_t>((dpi - sensor.lowestDpi) / sensor.dpiStep);
}

// Writes one profile's factory block at offset area. All five stages are enabled, with X and Y at
// the same position and separate X/Y off; the screen and correction bytes are not touched.
void WriteFactoryArea(std::vector<uint8_t>& settings, size_t area, const SimMouseSensor& sensor) {
  settings[area + kSimMouseBlockPolling] = kFactoryPolling;
  settings[area + kSimMouseBlockActiveStage] = kFactoryActiveStage;
  for (size_t s = 0; s < kSimMouseStages; ++s) {
    const size_t at = area + kSimMouseBlockStages + s * kSimMouseStageSize;
    const uint16_t position = PositionFor(sensor, kFactoryDpi[s]);
    settings[at + kStageEnabled] = 1;
    settings[at + kStageXY] = 0;
    PutU16(settings, at + kStageX, position);
    PutU16(settings, at + kStageY, position);
    settings[at + kStageRed] = kFactoryStageColours[s].r;
    settings[at + kStageGreen] = kFactoryStageColours[s].g;
    settings[at + kStageBlue] = kFactoryStageColours[s].b;
  }
  settings[area + kSimMouseBlockHostFlag] = kFactoryHostFlag;
  // The five firmware bytes fill offsets 66-70, the end of the 71-byte block.
  std::copy(std::begin(kFirmwareBytes), std::end(kFirmwareBytes),
            settings.begin() + static_cast<ptrdiff_t>(area + kSimMouseBlockFirmwareBytes));
}

}  // namespace

// This is the inverse of PositionFor. For the 3325, position 73 gives 4800 + 25 x 200 + 200 =
// 10000; for the 3389, position 319 gives 319 x 50 + 50 = 16000.
uint32_t SimMouseDpiAt(const SimMouseSensor& sensor, uint16_t position) {
  if (sensor.code == kSimSensorTwoSegment && position > kSimTwoSegmentKnee) {
    return uint32_t{sensor.dpiStep} * kSimTwoSegmentKnee +
           uint32_t(position - kSimTwoSegmentKnee) * kSimTwoSegmentStep + sensor.lowestDpi;
  }
  return uint32_t{position} * sensor.dpiStep + sensor.lowestDpi;
}

SimKeyCode SimMouseFactorySlotCode(int slot) {
  // Spare slots 11 and 12 and any out-of-range slot return a default-constructed code.
  if (slot < 0 || slot >= static_cast<int>(std::size(kFactorySlots))) return {};
  return kFactorySlots[slot];
}

CSimMouse::CSimMouse(const SimMouseSensor& sensor)
    : CSimPeripheral({.deviceType = kDeviceTypeMouse,
                      .firmware = kSimMouseVersion,
                      .profiles = kSimMouseProfiles,
                      .keySlots = kSimMouseKeySlots,
                      .macroUnits = kSimMouseMacroUnits,
                      .lights = kSimMouseLights,
                      .settingsSize = size_t{kSimMouseProfiles} * kSimMouseProfileStride,
                      .slotStride = kSimMouseProfileStride,
                      .blockSize = kSimMouseBlockSize,
                      .lightFrameSize = size_t{kSimMouseLights} * 3,
                      .status = {kFactoryBattery, kSimPowerBattery, 0, 0, 0, 0}}),
      sensor_(sensor) {
  // 13 slots x 3 bytes = 39 bytes.
  AddRegion(kKeyTable, size_t{kSimMouseKeySlots} * kKeyCodeBytes);
  // Sized from the info record's macro unit count, 32 x 128 = 4096 bytes. Registering it here
  // means SetMacroUnits resizes it together with the macro memory. The call takes mutex_ itself,
  // so it comes before the locked block below.
  AddMacroSizedRegion(kShoot);
  {
    std::lock_guard lk(mutex_);
    auto& info = RegionLocked(kInfo);
    PutU16(info, kSimInfoSensorCode, sensor.code);
    info[kSimInfoDpiStep] = sensor.dpiStep;
    PutU16(info, kSimInfoDpiMaxPosition, sensor.maxPosition);
    PutU16(info, kSimInfoLowestDpi, sensor.lowestDpi);

    auto& table = RegionLocked(kKeyTable);
    // Only the eleven factory codes are written; the two spare slots keep the region's initial
    // bytes.
    for (size_t slot = 0; slot < std::size(kFactorySlots); ++slot) {
      table[slot * kKeyCodeBytes] = kFactorySlots[slot].kind;
      table[slot * kKeyCodeBytes + 1] = kFactorySlots[slot].p1;
      table[slot * kKeyCodeBytes + 2] = kFactorySlots[slot].p2;
    }

    auto& settings = RegionLocked(kSettings);
    for (size_t p = 0; p < kSimMouseProfiles; ++p) {
      WriteFactoryArea(settings, p * kSimMouseProfileStride, sensor);
    }
    // Byte 0 of profile 0's area doubles as the active-profile byte, so it is set after the areas
    // are written.
    settings[0] = 0;  // active profile
  }
  MapRoutes(kRoutes);
}

SimKeyCode CSimMouse::KeySlot(int slot) const {
  if (slot < 0) return {};
  // A slot past the table, which can shrink through SetKeySlots, yields a slice shorter than three
  // bytes, and then the default code is returned.
  const auto code = RegionSlice(kKeyTable, static_cast<size_t>(slot) * kKeyCodeBytes, kKeyCodeBytes);
  if (code.size() != kKeyCodeBytes) return {};
  return {code[0], code[1], code[2]};
}

void CSimMouse::SetKeySlot(int slot, SimKeyCode code) {
  if (slot < 0) return;
  const uint8_t bytes[] = {code.kind, code.p1, code.p2};
  PatchRegion(kKeyTable, static_cast<size_t>(slot) * kKeyCodeBytes, bytes);
}

// The base class calls this from SetKeySlots with mutex_ held. resize keeps the codes of the lower
// slots and drops the highest slots when the count shrinks.
void CSimMouse::OnKeySlotsChangedLocked(uint8_t count) {
  // The table follows the count the info record reports, up to what one
  // byte of slots can name; new slots are empty.
  RegionLocked(kKeyTable).resize(std::min(size_t{count} * kKeyCodeBytes, kMaxKeyTableBytes), 0);
}

std::vector<uint8_t> CSimMouse::ProfileArea(int profile) const {
  return SettingsSlice(profile, kSimMouseProfileStride, kSimMouseProfileStride);
}

std::vector<uint8_t> CSimMouse::SettingsBlock(int profile) const {
  return SettingsSlice(profile, kSimMouseProfileStride, kSimMouseBlockSize);
}

SimMouseStage CSimMouse::Stage(int profile, int stage) const {
  const auto block = SettingsBlock(profile);
  // A negative profile gives an empty block, so it falls back to the default stage, as does a
  // stage outside 0-4. Stage 4 starts at 14 + 4 x 9 = 50 and ends at 58.
  if (block.empty() || stage < 0 || stage >= static_cast<int>(kSimMouseStages)) return {};
  const size_t at = kSimMouseBlockStages + static_cast<size_t>(stage) * kSimMouseStageSize;
  return {.enabled = block[at + kStageEnabled] != 0,
          .separateXY = block[at + kStageXY] != 0,
          .x = GetU16(block, at + kStageX),
          .y = GetU16(block, at + kStageY),
          .colour = {block[at + kStageRed], block[at + kStageGreen], block[at + kStageBlue]}};
}

// The caller must hold mutex_. A profile byte of 3 gives area 384; a byte of 8 or more gives area
// 0.
size_t CSimMouse::ActiveAreaLocked() {
  const uint8_t profile = RegionLocked(kSettings)[0];
  return size_t{profile < kSimMouseProfiles ? profile : uint8_t{0}} * kSimMouseProfileStride;
}

// This applies the same clamp as ActiveAreaLocked but reads through ActiveProfile, without holding
// the lock.
int CSimMouse::PlayedProfile() const {
  const uint8_t profile = ActiveProfile();
  return profile < kSimMouseProfiles ? profile : 0;
}

uint8_t CSimMouse::ActiveStage() const {
  return SettingsBlock(PlayedProfile())[kSimMouseBlockActiveStage];
}

// With the factory 3389 stage 1, position 15 gives 15 x 50 + 50 = 800 DPI. A stage byte outside
// 0-4 reads a default stage, so the mouse runs at the lowest DPI.
uint32_t CSimMouse::ActiveDpiX() const {
  return SimMouseDpiAt(sensor_, Stage(PlayedProfile(), ActiveStage()).x);
}

uint32_t CSimMouse::ActiveDpiY() const {
  const SimMouseStage stage = Stage(PlayedProfile(), ActiveStage());
  // The Y position counts only when separate X/Y is set.
  return SimMouseDpiAt(sensor_, stage.separateXY ? stage.y : stage.x);
}

bool CSimMouse::SwitchProfile(uint8_t profile) {
  // Only the low nibble is kept, so 8-15 can be stored; those values are played as profile 0.
  profile &= 0x0F;
  {
    std::lock_guard lk(mutex_);
    RegionLocked(kSettings)[0] = profile;
  }
  return SendConsumerUsage(static_cast<uint16_t>(kSimUsageProfileBase | profile));
}

bool CSimMouse::SwitchStage(uint8_t stage) {
  stage &= 0x0F;
  uint8_t profile = 0;
  {
    std::lock_guard lk(mutex_);
    auto& settings = RegionLocked(kSettings);
    // The report carries the low nibble of the stored byte. Stage 2 on profile 1 sends 0x1100 |
    // 0x20 | 0x01 = 0x1121.
    profile = settings[0] & 0x0F;
    settings[ActiveAreaLocked() + kSimMouseBlockActiveStage] = stage;
  }
  return SendConsumerUsage(
      static_cast<uint16_t>(kSimUsageProfileStageBase | (stage << 4) | profile));
}

bool CSimMouse::CycleDpi() {
  uint8_t next = 0;
  {
    std::lock_guard lk(mutex_);
    const auto& settings = RegionLocked(kSettings);
    const size_t area = ActiveAreaLocked();
    const uint8_t current = settings[area + kSimMouseBlockActiveStage];
    bool found = false;
    // Tries current + 1 through current + 4 modulo 5, so the current stage is never chosen again.
    // From stage 4 with stage 0 disabled and stage 1 enabled, it picks 1.
    for (size_t step = 1; step < kSimMouseStages && !found; ++step) {
      next = static_cast<uint8_t>((current + step) % kSimMouseStages);
      found = settings[area + kSimMouseBlockStages + next * kSimMouseStageSize + kStageEnabled] != 0;
    }
    // Returning here releases the lock without sending a report.
    if (!found) return false;
  }
  // SwitchStage takes mutex_ itself, so it is called after the locked scope ends.
  return SwitchStage(next);
}

// The cable and receiver nodes share one CSimMouse, one version and one interface 1 descriptor, so
// a write through either face lands in the same memory.
SimMouseSet MakeSimMouse(const SimMouseOptions& options) {
  SimMouseSet set;
  set.mouse = std::make_shared<CSimMouse>(options.sensor);
  const std::vector<uint8_t> descriptor(kSimMouseInterface1Descriptor.begin(),
                                        kSimMouseInterface1Descriptor.end());
  set.cable = MakeSimCableNode({options.cableName, options.vendorId, options.productId,
                                kSimMouseVersion, kSimMouseInterface, descriptor},
                               set.mouse);
  set.receiver = MakeSimReceiverNode({options.receiverName, options.receiverVendorId,
                                      options.receiverProductId, kSimMouseVersion,
                                      kSimMouseInterface, descriptor},
                                     set.mouse);
  return set;
}

}  // namespace talmi
