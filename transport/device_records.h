#pragma once
// Device payloads, declared once: every record a page reads from or writes
// to a device through the command channel, with its wire size, its named
// fields at their offsets, and encode/decode over spans. A span shorter
// than the record is refused (0) and nothing is touched; encoding writes
// only the bytes the record names, so bytes a page keeps as last read
// survive it. The simulated firmware keeps its own copy of these layouts
// on purpose: it is the check on what the host sends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "transport/protocol.h"
#include "transport/wire_layout.h"

namespace talmi {

// One key slot of a key table (commands 0x07 and 0x09): the assignment
// code's kind and two parameters; slot k at bytes 3k to 3k + 2.
struct KeySlotRecord {
  static constexpr size_t kWireSize = 3;
  static constexpr size_t kOffKind = 0;
  static constexpr size_t kOffP1 = 1;
  static constexpr size_t kOffP2 = 2;

  uint8_t kind = 0;
  uint8_t p1 = 0;
  uint8_t p2 = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&KeySlotRecord::kind, kOffKind),
      wire::At(&KeySlotRecord::p1, kOffP1),
      wire::At(&KeySlotRecord::p2, kOffP2),
  };

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const { return wire::Encode(*this, out); }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, KeySlotRecord& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const KeySlotRecord&, const KeySlotRecord&) = default;
};
static_assert(wire::LayoutIsSound<KeySlotRecord>());

// Device information record (command 0x03, 34 bytes from offset 0).
struct DeviceInfoRecord {
  static constexpr size_t kWireSize = kDeviceInfoLength;
  static constexpr size_t kOffKeySlots = 5;     // key slots in the key table
  static constexpr size_t kOffMacroUnits = 6;   // macro memory in 128-byte units
  static constexpr size_t kOffSensorCode = 9;   // u16
  static constexpr size_t kOffDpiStep = 11;     // DPI added per slider position
  static constexpr size_t kOffDpiMaxPosition = 12;  // u16
  static constexpr size_t kOffLowestDpi = 14;   // u16, DPI at slider position 0
  static constexpr size_t kKeySlotBytes = KeySlotRecord::kWireSize;
  static constexpr size_t kMacroUnitBytes = 128;

  uint8_t keySlots = 0;
  uint8_t macroUnits = 0;
  uint16_t sensorCode = 0;
  uint8_t dpiStep = 0;
  uint16_t dpiMaxPosition = 0;
  uint16_t lowestDpi = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&DeviceInfoRecord::keySlots, kOffKeySlots),
      wire::At(&DeviceInfoRecord::macroUnits, kOffMacroUnits),
      wire::At(&DeviceInfoRecord::sensorCode, kOffSensorCode),
      wire::At(&DeviceInfoRecord::dpiStep, kOffDpiStep),
      wire::At(&DeviceInfoRecord::dpiMaxPosition, kOffDpiMaxPosition),
      wire::At(&DeviceInfoRecord::lowestDpi, kOffLowestDpi),
  };

  // Length of the key-table transfers this device asks for.
  constexpr size_t KeyTableBytes() const { return size_t{keySlots} * kKeySlotBytes; }
  constexpr size_t MacroMemoryBytes() const { return size_t{macroUnits} * kMacroUnitBytes; }

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, DeviceInfoRecord& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const DeviceInfoRecord&, const DeviceInfoRecord&) = default;
};
static_assert(wire::LayoutIsSound<DeviceInfoRecord>());

// Status record (command 0x1A, 6 bytes from offset 0), shown by the power
// indicator. Byte 2 is not used.
struct StatusRecord {
  static constexpr size_t kWireSize = 6;
  static constexpr size_t kOffBattery = 0;     // percent
  static constexpr size_t kOffPowerState = 1;
  static constexpr size_t kOffLink = 3;        // the page overwrites it with its own link
  static constexpr size_t kOffNotice = 4;      // passed on with message 0x0D01
  static constexpr size_t kOffPhone = 5;       // mouse pad only

  static constexpr uint8_t kPowerExternal = 0;
  static constexpr uint8_t kPowerCharging = 1;
  static constexpr uint8_t kPowerBattery = 2;
  static constexpr uint8_t kLinkCable = 0;
  static constexpr uint8_t kLinkReceiver = 1;
  static constexpr uint8_t kPhoneIphone = 1;
  static constexpr uint8_t kPhoneSamsung = 2;
  static constexpr uint8_t kPhoneOther = 3;

  uint8_t battery = 0;
  uint8_t powerState = 0;
  uint8_t link = 0;
  uint8_t notice = 0;
  uint8_t phone = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&StatusRecord::battery, kOffBattery),
      wire::At(&StatusRecord::powerState, kOffPowerState),
      wire::At(&StatusRecord::link, kOffLink),
      wire::At(&StatusRecord::notice, kOffNotice),
      wire::At(&StatusRecord::phone, kOffPhone),
  };

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, StatusRecord& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const StatusRecord&, const StatusRecord&) = default;
};
static_assert(wire::LayoutIsSound<StatusRecord>());
static_assert(StatusRecord::kWireSize <= frame::kMaxData, "read in one frame");

// The lighting head every settings block opens with. Byte 0 is the byte
// before the profile's record: the active profile for profile 0.
struct LightingHead {
  static constexpr size_t kWireSize = 9;
  static constexpr size_t kOffActiveProfile = 0;
  static constexpr size_t kOffMode = 1;  // device mode code
  static constexpr size_t kOffBrightness = 2;
  static constexpr size_t kOffWireSpeed = 3;  // 4 - speed
  static constexpr size_t kOffDirection = 4;
  static constexpr size_t kOffMultiColour = 5;
  static constexpr size_t kOffRed = 6;
  static constexpr size_t kOffGreen = 7;
  static constexpr size_t kOffBlue = 8;

  static constexpr uint8_t kSpeedMax = 4;
  static constexpr uint8_t kBrightnessMax = 4;
  // Mode byte of a host-driven (streamed) mode on the keyboard.
  static constexpr uint8_t kModeHostDriven = 0xFE;

  uint8_t activeProfile = 0;
  uint8_t mode = 0;
  uint8_t brightness = 0;
  uint8_t wireSpeed = 0;
  uint8_t direction = 0;
  uint8_t multiColour = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&LightingHead::activeProfile, kOffActiveProfile),
      wire::At(&LightingHead::mode, kOffMode),
      wire::At(&LightingHead::brightness, kOffBrightness),
      wire::At(&LightingHead::wireSpeed, kOffWireSpeed),
      wire::At(&LightingHead::direction, kOffDirection),
      wire::At(&LightingHead::multiColour, kOffMultiColour),
      wire::At(&LightingHead::red, kOffRed),
      wire::At(&LightingHead::green, kOffGreen),
      wire::At(&LightingHead::blue, kOffBlue),
  };

  // The program holds speed 0-4 (4 fastest); the devices the inverse. A
  // wire value beyond the range reads as the slowest speed.
  static constexpr uint8_t SpeedToWire(uint8_t speed) {
    return speed > kSpeedMax ? 0 : static_cast<uint8_t>(kSpeedMax - speed);
  }
  static constexpr uint8_t SpeedFromWire(uint8_t wire) {
    return wire > kSpeedMax ? 0 : static_cast<uint8_t>(kSpeedMax - wire);
  }
  constexpr uint8_t Speed() const { return SpeedFromWire(wireSpeed); }
  constexpr void SetSpeed(uint8_t speed) { wireSpeed = SpeedToWire(speed); }
  // A level beyond the brightest is sent as the brightest: a stored file
  // never carries more than the device takes.
  constexpr void SetBrightness(uint8_t level) { brightness = level > kBrightnessMax ? kBrightnessMax : level; }

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, LightingHead& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const LightingHead&, const LightingHead&) = default;
};
static_assert(wire::LayoutIsSound<LightingHead>());

// The keyboard's settings block: 26 bytes read and written at offset
// profile x 25, so bytes 1-25 are the profile's record and byte 0 the byte
// before it.
struct KeyboardSettingsBlock {
  static constexpr size_t kWireSize = 26;
  static constexpr uint16_t kProfileStride = 25;
  static constexpr size_t kOffHead = 0;
  static constexpr size_t kOffClearedOnRead = 16;  // the page zeroes it after a read
  static constexpr size_t kOffOnboardLight = 17;   // set by Fn+light on the keyboard
  static constexpr size_t kOffZzccLedMode = 18;
  static constexpr size_t kOffWFlag = 19;
  static constexpr size_t kOffKey6Flag = 20;
  static constexpr size_t kOffWinFlag = 21;
  static constexpr size_t kOffPollingRate = 22;  // option 0-3
  static constexpr size_t kOffCustomGroup = 25;
  static constexpr uint8_t kPollingRateMax = 3;

  LightingHead head;
  uint8_t clearedOnRead = 0;
  uint8_t onboardLight = 0;
  uint8_t zzccLedMode = 0;
  uint8_t wFlag = 0;
  uint8_t key6Flag = 0;
  uint8_t winFlag = 0;
  uint8_t pollingRate = 0;
  uint8_t customGroup = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&KeyboardSettingsBlock::head, kOffHead),
      wire::At(&KeyboardSettingsBlock::clearedOnRead, kOffClearedOnRead),
      wire::At(&KeyboardSettingsBlock::onboardLight, kOffOnboardLight),
      wire::At(&KeyboardSettingsBlock::zzccLedMode, kOffZzccLedMode),
      wire::At(&KeyboardSettingsBlock::wFlag, kOffWFlag),
      wire::At(&KeyboardSettingsBlock::key6Flag, kOffKey6Flag),
      wire::At(&KeyboardSettingsBlock::winFlag, kOffWinFlag),
      wire::At(&KeyboardSettingsBlock::pollingRate, kOffPollingRate),
      wire::At(&KeyboardSettingsBlock::customGroup, kOffCustomGroup),
  };

  // Device offset of a profile's block; the active profile byte is at 0.
  static constexpr uint16_t ProfileOffset(uint8_t profile) {
    return static_cast<uint16_t>(profile * kProfileStride);
  }
  // A rate beyond the last option is sent as the last option.
  constexpr void SetPollingRate(uint16_t option) {
    pollingRate = option > kPollingRateMax ? kPollingRateMax : static_cast<uint8_t>(option);
  }

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in,
                                            KeyboardSettingsBlock& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const KeyboardSettingsBlock&,
                                   const KeyboardSettingsBlock&) = default;
};
static_assert(wire::LayoutIsSound<KeyboardSettingsBlock>());

// The mouse pad's settings block, which the headset uses as well: 21 bytes,
// read as the first 21 of 26 bytes at offset profile x 25 and written at
// offset profile x 64. Bytes 9-20 go back as they were read.
struct PadSettingsBlock {
  static constexpr size_t kWireSize = 21;
  static constexpr size_t kReadLength = 26;
  static constexpr uint16_t kReadStride = 25;
  static constexpr uint16_t kWriteStride = 64;
  static constexpr size_t kOffHead = 0;
  static constexpr size_t kOffDeviceBytes = 9;

  LightingHead head;
  std::array<uint8_t, kWireSize - kOffDeviceBytes> deviceBytes{};

  static constexpr auto kFields = std::tuple{
      wire::At(&PadSettingsBlock::head, kOffHead),
      wire::At(&PadSettingsBlock::deviceBytes, kOffDeviceBytes),
  };

  static constexpr uint16_t ReadOffset(uint8_t profile) {
    return static_cast<uint16_t>(profile * kReadStride);
  }
  static constexpr uint16_t WriteOffset(uint8_t profile) {
    return static_cast<uint16_t>(profile * kWriteStride);
  }

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, PadSettingsBlock& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const PadSettingsBlock&, const PadSettingsBlock&) = default;
};
static_assert(wire::LayoutIsSound<PadSettingsBlock>());

// The headset keeps the mouse pad's block.
using HeadsetSettingsBlock = PadSettingsBlock;

// One mouse DPI stage. DPI values are slider positions.
struct DpiStageRecord {
  static constexpr size_t kWireSize = 9;
  static constexpr size_t kOffActive = 0;
  static constexpr size_t kOffXY = 1;
  static constexpr size_t kOffDpiX = 2;  // u16
  static constexpr size_t kOffDpiY = 4;  // u16
  static constexpr size_t kOffRed = 6;
  static constexpr size_t kOffGreen = 7;
  static constexpr size_t kOffBlue = 8;

  uint8_t active = 0;
  uint8_t xy = 0;
  uint16_t dpiX = 0;
  uint16_t dpiY = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&DpiStageRecord::active, kOffActive), wire::At(&DpiStageRecord::xy, kOffXY),
      wire::At(&DpiStageRecord::dpiX, kOffDpiX),     wire::At(&DpiStageRecord::dpiY, kOffDpiY),
      wire::At(&DpiStageRecord::red, kOffRed),       wire::At(&DpiStageRecord::green, kOffGreen),
      wire::At(&DpiStageRecord::blue, kOffBlue),
  };

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, DpiStageRecord& out) {
    return wire::Decode(in, out);
  }
  constexpr std::array<uint8_t, kWireSize> Encode() const {
    std::array<uint8_t, kWireSize> b{};
    wire::Put(std::span<uint8_t>(b), 0, *this);
    return b;
  }
  static constexpr DpiStageRecord Decode(const std::array<uint8_t, kWireSize>& b) {
    DpiStageRecord r;
    wire::Get(std::span<const uint8_t>(b), 0, r);
    return r;
  }
  friend constexpr bool operator==(const DpiStageRecord&, const DpiStageRecord&) = default;
};
static_assert(wire::LayoutIsSound<DpiStageRecord>());

// The mouse's configuration block: the first 71 bytes of the 128-byte area
// of each profile (offset profile x 128). The page reads 71 bytes and
// writes the first 66; bytes 66-70 are read only.
struct MouseSettingsBlock {
  static constexpr size_t kWireSize = 71;
  static constexpr size_t kWriteLength = 66;
  static constexpr uint16_t kProfileStride = 128;
  static constexpr size_t kStageCount = 5;
  static constexpr size_t kOffHead = 0;
  static constexpr size_t kOffPollingRate = 11;  // index 0-4
  static constexpr size_t kOffActiveStage = 12;
  static constexpr size_t kOffStages = 14;       // 5 x 9 bytes
  static constexpr size_t kOffHostFlag = 59;     // 1 from every writer
  static constexpr size_t kOffScreenWidth = 60;  // u16, pixels
  static constexpr size_t kOffScreenHeight = 62; // u16, pixels
  static constexpr size_t kOffCorrectMinSq = 64;
  static constexpr size_t kOffCorrectPixThresh = 65;
  static constexpr size_t kOffReadOnly = 66;

  LightingHead head;
  uint8_t pollingRate = 0;
  uint8_t activeStage = 0;
  std::array<DpiStageRecord, kStageCount> stages{};
  uint8_t hostFlag = 0;
  uint16_t screenWidth = 0;
  uint16_t screenHeight = 0;
  uint8_t correctMinSq = 0;
  uint8_t correctPixThresh = 0;
  std::array<uint8_t, kWireSize - kOffReadOnly> readOnly{};

  static constexpr auto kFields = std::tuple{
      wire::At(&MouseSettingsBlock::head, kOffHead),
      wire::At(&MouseSettingsBlock::pollingRate, kOffPollingRate),
      wire::At(&MouseSettingsBlock::activeStage, kOffActiveStage),
      wire::At(&MouseSettingsBlock::stages, kOffStages),
      wire::At(&MouseSettingsBlock::hostFlag, kOffHostFlag),
      wire::At(&MouseSettingsBlock::screenWidth, kOffScreenWidth),
      wire::At(&MouseSettingsBlock::screenHeight, kOffScreenHeight),
      wire::At(&MouseSettingsBlock::correctMinSq, kOffCorrectMinSq),
      wire::At(&MouseSettingsBlock::correctPixThresh, kOffCorrectPixThresh),
      wire::At(&MouseSettingsBlock::readOnly, kOffReadOnly),
  };

  static constexpr uint16_t ProfileOffset(uint8_t profile) {
    return static_cast<uint16_t>(profile * kProfileStride);
  }

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, MouseSettingsBlock& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const MouseSettingsBlock&, const MouseSettingsBlock&) = default;
};
static_assert(wire::LayoutIsSound<MouseSettingsBlock>());
static_assert(MouseSettingsBlock::kOffStages + MouseSettingsBlock::kStageCount *
                  DpiStageRecord::kWireSize == MouseSettingsBlock::kOffHostFlag);

// The keyboard's custom-mode selection bitmap (command 0x0B, 21 bytes at
// offset 0): slot s sets bit s / 21 of byte s mod 21.
struct CustomSelectionBitmap {
  static constexpr size_t kWireSize = 21;
  static constexpr size_t kOffBits = 0;
  // Eight bits per byte: slots from 168 on have no bit.
  static constexpr unsigned kSlotLimit = kWireSize * 8;

  std::array<uint8_t, kWireSize> bits{};

  static constexpr auto kFields = std::tuple{wire::At(&CustomSelectionBitmap::bits, kOffBits)};

  // 1 when the slot has a bit (now set), 0 when it has none.
  [[nodiscard]] constexpr int Select(unsigned slot) {
    if (slot >= kSlotLimit) return 0;
    const unsigned at = slot % kWireSize;
    bits[at] = static_cast<uint8_t>(bits[at] | (1u << (slot / kWireSize)));
    return 1;
  }
  constexpr bool IsSelected(unsigned slot) const {
    return slot < kSlotLimit && (bits[slot % kWireSize] >> (slot / kWireSize) & 1u) != 0;
  }

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in,
                                            CustomSelectionBitmap& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const CustomSelectionBitmap&,
                                   const CustomSelectionBitmap&) = default;
};
static_assert(wire::LayoutIsSound<CustomSelectionBitmap>());
static_assert(CustomSelectionBitmap::kWireSize <= frame::kMaxData, "sent in one frame");

// The head of the macro memory image (command 0x15; also the shooting
// pattern image, command 0x17): marker, total length, block count, ten
// reserved bytes, then one u16 offset per block from byte 16.
struct MacroImageHeader {
  static constexpr size_t kWireSize = 16;
  static constexpr uint16_t kMagic = 0x55AA;
  static constexpr size_t kOffMagic = 0;
  static constexpr size_t kOffTotalLength = 2;
  static constexpr size_t kOffBlockCount = 4;
  static constexpr size_t kOffOffsetTable = kWireSize;
  static constexpr size_t kOffsetEntryBytes = 2;
  // The length field is 16 bits wide: nothing larger can be described.
  static constexpr size_t kMaxImageBytes = 0xFFFF;

  uint16_t magic = kMagic;
  uint16_t totalLength = 0;
  uint16_t blockCount = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&MacroImageHeader::magic, kOffMagic),
      wire::At(&MacroImageHeader::totalLength, kOffTotalLength),
      wire::At(&MacroImageHeader::blockCount, kOffBlockCount),
  };

  // Byte offset of the table entry that holds block i's offset.
  static constexpr size_t OffsetEntry(size_t block) {
    return kOffOffsetTable + kOffsetEntryBytes * block;
  }

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, MacroImageHeader& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const MacroImageHeader&, const MacroImageHeader&) = default;
};
static_assert(wire::LayoutIsSound<MacroImageHeader>());

// The head of one block of the macro image: its event count and two
// reserved bytes; 4-byte events follow.
struct MacroBlockHeader {
  static constexpr size_t kWireSize = 4;
  static constexpr size_t kOffEventCount = 0;
  static constexpr size_t kEventBytes = 4;

  uint16_t eventCount = 0;

  static constexpr auto kFields = std::tuple{
      wire::At(&MacroBlockHeader::eventCount, kOffEventCount),
  };

  [[nodiscard]] constexpr int Encode(std::span<uint8_t> out) const {
    return wire::Encode(*this, out);
  }
  [[nodiscard]] static constexpr int Decode(std::span<const uint8_t> in, MacroBlockHeader& out) {
    return wire::Decode(in, out);
  }
  friend constexpr bool operator==(const MacroBlockHeader&, const MacroBlockHeader&) = default;
};
static_assert(wire::LayoutIsSound<MacroBlockHeader>());

}  // namespace talmi
