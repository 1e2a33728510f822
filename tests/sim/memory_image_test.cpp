// How the firmware reads a macro or shooting image, and what it refuses.
#include <gtest/gtest.h>

#include "sim/sim_memory_image.h"

namespace talmi {
namespace {

using Bytes = std::vector<uint8_t>;

// Two macros: the first with one event, the second with none; 16 + 4 +
// 4 + 4 + 4 = 32 bytes, in a 64-byte memory.
Bytes TwoMacros() {
  Bytes m = {0xAA, 0x55, 0x20, 0x00, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
             0x14, 0x00, 0x1C, 0x00,              // offsets 20 and 28
             0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x84, 0x0C,  // block 0: 05 00 84 0C
             0x00, 0x00, 0x00, 0x00};             // block 1: empty
  m.resize(64, 0);
  return m;
}

TEST(SimMemoryImage, ReadsBlocksAndEvents) {
  const SimMemoryImage image = SimDecodeMemoryImage(TwoMacros());
  ASSERT_TRUE(image.valid) << image.problem;
  EXPECT_EQ(image.totalLength, 32);
  ASSERT_EQ(image.blocks.size(), 2u);
  EXPECT_EQ(image.blocks[0],
            (std::vector<SimMacroEvent>{{.delay = 5, .type = 4, .down = true, .button = 12}}));
  EXPECT_TRUE(image.blocks[1].empty());
}

TEST(SimMemoryImage, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    size_t at;
    Bytes bytes;
    const char* problem;
  };
  const Case cases[] = {
      {"erased memory", 0, {0x00, 0x00}, "no 0x55AA marker"},
      {"length past the memory", 2, {0x41, 0x00}, "length beyond the memory"},
      {"offset table past the length", 4, {0x09, 0x00}, "offset table beyond the length"},
      {"offset into the header", 16, {0x08, 0x00}, "block 0 offset out of range"},
      {"events past the length", 20, {0x03, 0x00}, "block 0 runs past the length"},
  };
  for (const Case& c : cases) {
    Bytes memory = TwoMacros();
    std::copy(c.bytes.begin(), c.bytes.end(), memory.begin() + static_cast<ptrdiff_t>(c.at));
    const SimMemoryImage image = SimDecodeMemoryImage(memory);
    EXPECT_FALSE(image.valid) << c.what;
    EXPECT_EQ(image.problem, c.problem) << c.what;
    EXPECT_TRUE(image.blocks.empty()) << c.what;
  }
  EXPECT_FALSE(SimDecodeMemoryImage(Bytes(8, 0)).valid);
}

}  // namespace
}  // namespace talmi
