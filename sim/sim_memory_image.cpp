/*
 * Decodes a macro memory image made of a header, a table of 16-bit block offsets, and blocks. Each
 * block holds a 16-bit event count followed by fixed-size events. Every offset and length is
 * checked against the declared total before use. Any failure returns an invalid image with a
 * reason and no blocks.
 */
#include "sim/sim_memory_image.h"

namespace talmi {
namespace {

constexpr size_t kOffMagic = 0;
constexpr size_t kOffTotalLength = 2;
constexpr size_t kOffBlockCount = 4;
constexpr size_t kOffOffsets = kSimImageHeaderSize;

uint16_t U16(std::span<const uint8_t> bytes, size_t at) {
  // Little-endian: bytes 0x34, 0x12 give 0x1234. Callers check that at + 1 is in range.
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

SimMemoryImage Refuse(SimMemoryImage image, std::string why) {
  image.valid = false;
  image.problem = std::move(why);
  // Blocks decoded before the failure are dropped; totalLength, if already read, is kept.
  image.blocks.clear();
  return image;
}

}  // namespace

SimMacroEvent SimDecodeEvent(std::span<const uint8_t, kSimImageEventSize> bytes) {
  SimMacroEvent e;
  e.delay = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  e.type = static_cast<uint8_t>(bytes[2] & ~kSimEventDownBit);
  e.down = (bytes[2] & kSimEventDownBit) != 0;
  e.button = bytes[3];
  return e;
}

SimMemoryImage SimDecodeMemoryImage(std::span<const uint8_t> memory) {
  SimMemoryImage image;
  if (memory.size() < kSimImageHeaderSize) return Refuse(image, "memory smaller than a header");
  if (U16(memory, kOffMagic) != kSimImageMagic) return Refuse(image, "no 0x55AA marker");
  image.totalLength = U16(memory, kOffTotalLength);
  const size_t total = image.totalLength;
  const size_t count = U16(memory, kOffBlockCount);
  if (total > memory.size()) return Refuse(image, "length beyond the memory");
  if (kOffOffsets + 2 * count > total) return Refuse(image, "offset table beyond the length");
  // Bytes past the declared length are ignored, and no read below can reach them.
  const auto data = memory.first(total);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = U16(data, kOffOffsets + 2 * i);
    // A block must start after the offset table and leave room for its header.
    if (at < kOffOffsets + 2 * count || at + kSimImageBlockHeaderSize > total) {
      return Refuse(image, "block " + std::to_string(i) + " offset out of range");
    }
    const size_t events = U16(data, at);
    const size_t first = at + kSimImageBlockHeaderSize;
    if (first + events * kSimImageEventSize > total) {
      return Refuse(image, "block " + std::to_string(i) + " runs past the length");
    }
    std::vector<SimMacroEvent> block;
    block.reserve(events);
    for (size_t e = 0; e < events; ++e) {
      block.push_back(SimDecodeEvent(
          data.subspan(first + e * kSimImageEventSize).first<kSimImageEventSize>()));
    }
    image.blocks.push_back(std::move(block));
  }
  image.valid = true;
  return image;
}

}  // namespace talmi
