#pragma once
// Shape tables of the preview effects beyond the key layout matrix: where
// the board's other keys take their part in column effects, the twelve
// rings around the centre, and the serpentine order.
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/kb_preview/kb_tables.h"

namespace talmi::kb {

// Keys the board has outside the matrix, and the matrix key whose light
// they follow in the column, ring and ripple effects.
struct ExtraKey {
  uint8_t key;
  uint8_t follows;
  MatrixPlace place;  // their place for the column and ring effects
};
inline constexpr std::array<ExtraKey, 12> kExtraKeys = {{
    {14, 13, {18, 0}},    // Scroll Lock beside Print Screen
    {15, 13, {18, 0}},    // Pause
    {36, 35, {14, 0}},    // Home beside Insert
    {57, 56, {15, 0}},    // End beside Delete
    {111, 110, {11, 5}},  // App beside FN
    {100, 94, {12, 4}},   // the key between / and right Shift
    {16, 0, {0, 0}},      // GM at the head of the macro column
    {120, 21, {0, 1}},    // M1-M5 down the left edge
    {121, 42, {0, 2}},
    {122, 63, {0, 3}},
    {123, 84, {0, 4}},
    {124, 105, {0, 5}},
}};

namespace detail {
constexpr std::array<MatrixPlace, kPreviewKeys> MakeEffectPlaces() {
  std::array<MatrixPlace, kPreviewKeys> places = kMatrixPlaces;
  for (const ExtraKey& e : kExtraKeys) places[e.key] = e.place;
  return places;
}
}  // namespace detail
// Column and row of every key that takes part in the board-shaped effects.
inline constexpr std::array<MatrixPlace, kPreviewKeys> kEffectPlaces = detail::MakeEffectPlaces();
constexpr bool HasPlace(size_t key) { return key < kPreviewKeys && kEffectPlaces[key].column != kNoKey; }

// Twelve rings around the board's centre (between columns 9 and 10, rows 2
// and 3); rows count a little more than columns, as keys are as tall as wide
// but the board is far wider than high.
inline constexpr size_t kRings = 12;
namespace detail {
constexpr unsigned ISqrt(unsigned v) {
  unsigned r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}
constexpr uint8_t RingOf(MatrixPlace p) {
  const int dx = p.column * 2 - 19;
  const int dy = (p.row * 2 - 5) * 12 / 5;
  // The nearest keys are 2 away, the farthest corner 22.
  const unsigned d = ISqrt(static_cast<unsigned>(dx * dx + dy * dy));
  const unsigned ring = (d > 2 ? d - 2 : 0) * kRings / 21;
  return static_cast<uint8_t>(ring < kRings ? ring : kRings - 1);
}
constexpr std::array<uint8_t, kPreviewKeys> MakeRings() {
  std::array<uint8_t, kPreviewKeys> rings{};
  for (size_t k = 0; k < kPreviewKeys; ++k) rings[k] = HasPlace(k) ? RingOf(kEffectPlaces[k]) : kNoKey;
  return rings;
}

inline constexpr size_t kPlacedKeys = [] {
  size_t n = 0;
  for (size_t k = 0; k < kPreviewKeys; ++k) n += HasPlace(k) ? 1 : 0;
  return n;
}();

// Row by row, left to right on even rows and back on odd ones.
constexpr std::array<uint8_t, kPlacedKeys> MakeSerpentine() {
  std::array<uint8_t, kPlacedKeys> order{};
  size_t n = 0;
  for (size_t r = 0; r < kMatrixRows; ++r) {
    for (size_t i = 0; i < kMatrixColumns; ++i) {
      const size_t c = (r % 2 == 0) ? i : kMatrixColumns - 1 - i;
      for (size_t k = 0; k < kPreviewKeys; ++k)
        if (kEffectPlaces[k].row == r && kEffectPlaces[k].column == c) order[n++] = static_cast<uint8_t>(k);
    }
  }
  return order;
}
}  // namespace detail

inline constexpr std::array<uint8_t, kPreviewKeys> kRingOfKey = detail::MakeRings();
inline constexpr size_t kPlacedKeys = detail::kPlacedKeys;
inline constexpr std::array<uint8_t, kPlacedKeys> kSerpentineOrder = detail::MakeSerpentine();

}  // namespace talmi::kb
