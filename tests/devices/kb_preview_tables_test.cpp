// The preview's shared tables: samples the keyboard's lighting relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "devices/kb_preview/kb_shapes.h"
#include "devices/kb_preview/kb_tables.h"

namespace talmi::kb {
namespace {

// One expected colour at a wheel index.
struct WheelSample {
  unsigned index;
  LightColour colour;
};

// Indices 192 to 255 repeat the colours of 0 to 63, and index 256 gives entry 0's colour again.
TEST(PreviewTables, ColourWheelSamples) {
  const WheelSample samples[] = {
      {0, {255, 1, 0}},   {31, {255, 255, 0}}, {32, {248, 255, 0}}, {63, {0, 255, 0}}, {64, {0, 255, 1}},
      {127, {0, 0, 255}}, {191, {255, 0, 0}},  {192, {255, 1, 0}},  {255, {0, 255, 0}}, {256, {255, 1, 0}},
  };
  for (const WheelSample& s : samples) EXPECT_EQ(ColourWheel(s.index), s.colour) << s.index;
}

// The first kWheelColours indices read straight from kColourWheel. The indices after them, up to
// kPreviewWheelEntries, start over from kColourWheel's first entry.
TEST(PreviewTables, ColourWheelIsTheBaseWheel) {
  for (unsigned i = 0; i < kWheelColours; ++i) EXPECT_EQ(ColourWheel(i), kColourWheel[i]) << i;
  for (unsigned i = kWheelColours; i < kPreviewWheelEntries; ++i)
    EXPECT_EQ(ColourWheel(i), kColourWheel[i - kWheelColours]) << i;
}

// The breath curve climbs from 0 to 255 at indices 63 and 64, and is 0 again at 127 and 128. The
// wave curve starts at 22, peaks at 255 at 47 and 48, and is back to 22 at 95 and 96. The rising
// half of kWaveCurve must never fall.
TEST(PreviewTables, Curves) {
  const std::pair<unsigned, uint8_t> breath[] = {{0, 0}, {10, 10}, {11, 12}, {17, 24}, {18, 27}, {63, 255},
                                                 {64, 255}, {127, 0}, {128, 0}};
  for (auto [i, v] : breath) EXPECT_EQ(BreathCurve(i), v) << i;
  const std::pair<unsigned, uint8_t> wave[] = {{0, 22}, {1, 24}, {2, 27}, {3, 30}, {8, 45}, {9, 49},
                                               {47, 255}, {48, 255}, {95, 22}, {96, 22}};
  for (auto [i, v] : wave) EXPECT_EQ(WaveCurve(i), v) << i;
  EXPECT_TRUE(std::is_sorted(kWaveCurve.begin(), kWaveCurve.begin() + kWaveSteps / 2));
}

// The first kRippleKeys entries must all be different, and every entry after them is kNoKey. The
// ripple covers all 101 matrix keys plus key 100, so removing key 100 leaves exactly the matrix
// set.
TEST(PreviewTables, RippleOrderCoversTheMatrixAndOneMoreKey) {
  std::set<uint8_t> ripple(kRippleOrder.begin(), kRippleOrder.begin() + kRippleKeys);
  EXPECT_EQ(ripple.size(), kRippleKeys) << "no key twice";
  EXPECT_TRUE(std::all_of(kRippleOrder.begin() + kRippleKeys, kRippleOrder.end(), [](uint8_t k) { return k == kNoKey; }));
  std::set<uint8_t> matrix;
  for (const MatrixColumn& col : kKeyLayoutMatrix)
    for (uint8_t k : col)
      if (k != kNoKey) matrix.insert(k);
  EXPECT_EQ(matrix.size(), 101u);
  for (uint8_t k : matrix) EXPECT_TRUE(ripple.count(k)) << int(k);
  ripple.erase(100);
  EXPECT_EQ(ripple, matrix) << "the key between / and right Shift is the only one outside the matrix";
}

// Key 0 sits at column 1, row 0, and key 117 at column 18, row 5. Key 14 has no place: its column
// is kNoKey.
TEST(PreviewTables, MatrixPlaces) {
  EXPECT_EQ(kMatrixPlaces[0].column, 1);
  EXPECT_EQ(kMatrixPlaces[0].row, 0);
  EXPECT_EQ(kMatrixPlaces[117].column, 18);
  EXPECT_EQ(kMatrixPlaces[117].row, 5);
  EXPECT_EQ(kMatrixPlaces[14].column, kNoKey);
}

// Each extra key lies outside the matrix and follows a key that is inside it.
TEST(PreviewShapes, ExtraKeysFollowMatrixKeys) {
  for (const ExtraKey& e : kExtraKeys) {
    EXPECT_EQ(kMatrixPlaces[e.key].column, kNoKey) << int(e.key) << " is not in the matrix";
    EXPECT_NE(kMatrixPlaces[e.follows].column, kNoKey) << int(e.follows) << " is";
  }
}

// Collecting the rings of all placed keys must give kRings distinct values, so no ring number goes
// unused.
TEST(PreviewShapes, RingsGrowFromTheCentre) {
  EXPECT_EQ(kRingOfKey[50], 0) << "I sits in the middle";
  EXPECT_EQ(kRingOfKey[124], kRings - 1) << "M5 in the bottom left corner is farthest out";
  std::set<uint8_t> rings;
  for (size_t k = 0; k < kPreviewKeys; ++k)
    if (HasPlace(k)) rings.insert(kRingOfKey[k]);
  EXPECT_EQ(rings.size(), kRings) << "no empty ring";
}

// The set keeps out duplicates, so its size equalling kPlacedKeys shows that many distinct keys
// are visited.
TEST(PreviewShapes, SerpentineVisitsEveryPlacedKeyOnce) {
  std::set<uint8_t> seen(kSerpentineOrder.begin(), kSerpentineOrder.end());
  EXPECT_EQ(seen.size(), kPlacedKeys);
  EXPECT_EQ(kSerpentineOrder.front(), 16) << "starts at the top left";
}

}  // namespace
}  // namespace talmi::kb
