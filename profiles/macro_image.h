#pragma once
// The macro memory image the devices take for macros (command 0x15) and for
// shooting patterns (command 0x17). Little-endian:
//   0   u16  0x55AA
//   2   u16  total length in bytes
//   4   u16  number of blocks n
//   6   10 reserved zero bytes
//   16  n x u16 offset of each block from the image start
//   then the blocks: u16 event count, u16 reserved, 4 bytes per event.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "profiles/macro_event.h"
#include "transport/device_records.h"

namespace talmi {

namespace macro_image {
// The header layouts belong to the device records; these name the parts
// the image builder sizes.
inline constexpr size_t kOffsetTableOffset = MacroImageHeader::kOffOffsetTable;
inline constexpr size_t kOffsetEntryBytes = MacroImageHeader::kOffsetEntryBytes;
inline constexpr size_t kBlockHeaderBytes = MacroBlockHeader::kWireSize;
inline constexpr size_t kEventBytes = sizeof(EncodedMacroEvent);
static_assert(kEventBytes == MacroBlockHeader::kEventBytes);
inline constexpr size_t kMaxImageBytes = MacroImageHeader::kMaxImageBytes;
// The device's macro memory is this many bytes per unit of its info byte 6.
inline constexpr size_t kMemoryUnitBytes = DeviceInfoRecord::kMacroUnitBytes;
}  // namespace macro_image

using MacroBlock = std::vector<EncodedMacroEvent>;

// 16 + 6 n + 4 x (all events).
size_t MacroImageLength(std::span<const size_t> eventCounts);
size_t MacroImageLength(std::span<const MacroBlock> blocks);

// The image of the blocks in order; empty when it would exceed
// kMaxImageBytes (its length and offsets could not be written).
[[nodiscard]] std::vector<uint8_t> BuildMacroImage(std::span<const MacroBlock> blocks);

// Macro memory of a device whose information record has byte 6 = units.
constexpr size_t MacroMemoryBytes(uint8_t units) {
  return size_t{units} * macro_image::kMemoryUnitBytes;
}

// 0 when an image of total bytes fits memory bytes; otherwise the excess in
// whole 4-byte units plus one (the "events too many plus one" result).
int MacroOversizeResult(size_t total, size_t memory);

}  // namespace talmi
