#pragma once
// How the firmware reads its macro memory (command 0x15) and the mouse its
// shooting memory (command 0x17): marker 0x55AA, total length, block count,
// ten reserved bytes, one u16 offset per block, then the blocks (u16 event
// count, two reserved bytes, 4-byte events: delay lo/hi, type with bit 7 for
// "down", button). The firmware keeps this copy of the layout on purpose: it
// checks the image the host built, it does not share the host's code.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace talmi {

struct SimMacroEvent {
  uint16_t delay = 0;
  uint8_t type = 0;  // without the "down" bit
  bool down = false;
  uint8_t button = 0;
  bool operator==(const SimMacroEvent&) const = default;
};

struct SimMemoryImage {
  bool valid = false;
  std::string problem;  // why the firmware would not play it (empty when valid)
  uint16_t totalLength = 0;
  std::vector<std::vector<SimMacroEvent>> blocks;  // in block (device number) order
};

inline constexpr uint16_t kSimImageMagic = 0x55AA;
inline constexpr size_t kSimImageHeaderSize = 16;
inline constexpr size_t kSimImageBlockHeaderSize = 4;
inline constexpr size_t kSimImageEventSize = 4;
inline constexpr uint8_t kSimEventDownBit = 0x80;

// Reads an image from the start of a memory region. A memory that holds no
// image (still erased, marker missing) or an image whose length, offsets or
// event counts run past its end is reported invalid with the reason.
[[nodiscard]] SimMemoryImage SimDecodeMemoryImage(std::span<const uint8_t> memory);

// The 4 bytes of one event, as the host is to encode it.
[[nodiscard]] SimMacroEvent SimDecodeEvent(std::span<const uint8_t, kSimImageEventSize> bytes);

}  // namespace talmi
