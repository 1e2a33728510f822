/*
 * Sizes and builds the macro memory image from encoded event blocks. The length is summed first.
 * The image header and each block header are then encoded through the device record types, and
 * each block's events are copied after its header.
 */
#include "profiles/macro_image.h"

#include <algorithm>
#include <cstdint>

namespace talmi {
namespace {

void PutU16(std::vector<uint8_t>& image, size_t at, size_t value) {
  image[at] = static_cast<uint8_t>(value);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Each block costs its offset-table entry, its header and its events; blocks of 3 and 0 events
// give 16 + 2 x 6 + 3 x 4 = 40 bytes.
size_t BlockBytes(size_t events) {
  return macro_image::kOffsetEntryBytes + macro_image::kBlockHeaderBytes +
         macro_image::kEventBytes * events;
}

}  // namespace

size_t MacroImageLength(std::span<const size_t> eventCounts) {
  size_t total = macro_image::kOffsetTableOffset;
  for (size_t events : eventCounts) total += BlockBytes(events);
  return total;
}

size_t MacroImageLength(std::span<const MacroBlock> blocks) {
  size_t total = macro_image::kOffsetTableOffset;
  for (const MacroBlock& b : blocks) total += BlockBytes(b.size());
  return total;
}

std::vector<uint8_t> BuildMacroImage(std::span<const MacroBlock> blocks) {
  const size_t total = MacroImageLength(blocks);
  if (total > macro_image::kMaxImageBytes) return {};
  std::vector<uint8_t> image(total, 0);
  const MacroImageHeader header{.magic = MacroImageHeader::kMagic,
                                .totalLength = static_cast<uint16_t>(total),
                                .blockCount = static_cast<uint16_t>(blocks.size())};
  if (header.Encode(image) != 1) return {};
  // Blocks start right after the offset table: with two blocks the first is at 20, and after its
  // header and 3 events the second is at 36.
  size_t cursor = macro_image::kOffsetTableOffset + macro_image::kOffsetEntryBytes * blocks.size();
  for (size_t i = 0; i < blocks.size(); ++i) {
    PutU16(image, MacroImageHeader::OffsetEntry(i), cursor);
    const MacroBlockHeader head{.eventCount = static_cast<uint16_t>(blocks[i].size())};
    if (head.Encode(std::span<uint8_t>(image).subspan(cursor)) != 1) return {};
    cursor += macro_image::kBlockHeaderBytes;
    for (const EncodedMacroEvent& e : blocks[i]) {
      std::copy(e.begin(), e.end(), image.begin() + static_cast<std::ptrdiff_t>(cursor));
      cursor += macro_image::kEventBytes;
    }
  }
  return image;
}

int MacroOversizeResult(size_t total, size_t memory) {
  if (total <= memory) return 0;
  // The excess is counted in whole events and one is added: total 1030 against memory 1024 gives 6
  // / 4 + 1 = 2.
  const size_t units = (total - memory) / macro_image::kEventBytes + 1;
  return units > INT32_MAX ? INT32_MAX : static_cast<int>(units);
}

}  // namespace talmi
