#pragma once
// The keyboard preview's constant tables. The colour wheel and the breathing
// curve are the page base's own tables (devices/light_tables.h), looked up
// here, never copied.
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/light_tables.h"

namespace talmi::kb {

inline constexpr size_t kPreviewKeys = 170;  // key indices 0-169
inline constexpr size_t kRealKeys = 126;     // 0-125 may exist on a board
inline constexpr uint8_t kNoKey = 170;

// The 256-entry wheel the preview indexes with a byte: entries 0-191 are the
// base's wheel, 192-255 repeat 0-63 so that short runs past 191 stay smooth.
inline constexpr size_t kPreviewWheelEntries = 256;
constexpr LightColour ColourWheel(unsigned index) {
  const unsigned i = index % kPreviewWheelEntries;
  return kColourWheel[i < kWheelColours ? i : i - kWheelColours];
}

inline constexpr size_t kBreathSteps = kBreathingSteps;  // 128
constexpr uint8_t BreathCurve(unsigned index) { return kBreathingCurve[index % kBreathSteps]; }

namespace detail {
inline constexpr size_t kWaveHalf = 48;
constexpr std::array<uint8_t, 2 * kWaveHalf> MakeWaveCurve() {
  std::array<uint8_t, 2 * kWaveHalf> wave{};
  size_t n = 0;
  for (uint8_t v : {22, 24, 27}) wave[n++] = v;
  for (size_t i = 0; i < kBreathSteps / 2 && n < kWaveHalf; ++i)
    if (kBreathingCurve[i] >= 30) wave[n++] = kBreathingCurve[i];
  for (size_t i = 0; i < kWaveHalf; ++i) wave[kWaveHalf + i] = wave[kWaveHalf - 1 - i];
  return wave;
}
}  // namespace detail

inline constexpr size_t kWaveSteps = 2 * detail::kWaveHalf;  // 96
inline constexpr std::array<uint8_t, kWaveSteps> kWaveCurve = detail::MakeWaveCurve();
static_assert(kWaveCurve[detail::kWaveHalf - 1] == 255, "the wave's rising half ends at full");
constexpr uint8_t WaveCurve(unsigned index) { return kWaveCurve[index % kWaveSteps]; }

// The keyboard surface for the sweeping effects: 23 columns of 6 rows.
inline constexpr size_t kMatrixColumns = 23;
inline constexpr size_t kMatrixRows = 6;
using MatrixColumn = std::array<uint8_t, kMatrixRows>;
inline constexpr std::array<MatrixColumn, kMatrixColumns> kKeyLayoutMatrix = {{
    {170, 170, 170, 170, 170, 170},
    {0, 21, 42, 63, 84, 105},
    {1, 22, 43, 64, 102, 106},
    {2, 23, 44, 65, 85, 107},
    {3, 24, 45, 66, 86, 170},
    {4, 25, 46, 67, 87, 170},
    {5, 26, 47, 68, 88, 108},
    {6, 27, 48, 69, 89, 170},
    {7, 28, 49, 70, 90, 170},
    {8, 29, 50, 71, 91, 170},
    {9, 30, 51, 72, 92, 109},
    {10, 31, 52, 73, 93, 110},
    {11, 32, 53, 74, 94, 112},
    {12, 33, 54, 62, 95, 113},
    {35, 34, 55, 75, 96, 114},
    {56, 38, 59, 76, 97, 115},
    {37, 39, 60, 77, 98, 170},
    {58, 40, 61, 78, 99, 116},
    {13, 41, 170, 119, 118, 117},
    {170, 170, 170, 170, 170, 170},
    {170, 170, 170, 170, 170, 170},
    {170, 170, 170, 170, 170, 170},
    {170, 170, 170, 170, 170, 170},
}};

// The sweep order of the ripple effects: the board's 102 keys, then fillers.
inline constexpr size_t kRippleKeys = 102;
inline constexpr size_t kRippleEntries = 126;
inline constexpr std::array<uint8_t, kRippleEntries> kRippleOrder = {
    13,  58,  37,  56,  35,  12,  11,  10,  9,   8,   7,   6,   5,   4,   3,   2,   1,   0,
    21,  42,  63,  84,  105, 106, 107, 108, 109, 110, 112, 113, 114, 115, 116, 117, 118, 119,
    41,  40,  39,  38,  34,  33,  32,  31,  30,  29,  28,  27,  26,  25,  24,  23,  22,  43,
    64,  102, 85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  100, 95,  96,  97,  98,  99,
    78,  61,  60,  59,  55,  54,  53,  52,  51,  50,  49,  48,  47,  46,  45,  44,  65,  66,
    67,  68,  69,  70,  71,  72,  73,  74,  62,  75,  76,  77,  170, 170, 170, 170, 170, 170,
    170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170, 170};

// Where a key sits in the matrix; column kNoKey when it is not placed.
struct MatrixPlace {
  uint8_t column = kNoKey;
  uint8_t row = kNoKey;
};
namespace detail {
constexpr std::array<MatrixPlace, kPreviewKeys> MakeMatrixPlaces() {
  std::array<MatrixPlace, kPreviewKeys> places{};
  for (size_t c = 0; c < kMatrixColumns; ++c)
    for (size_t r = 0; r < kMatrixRows; ++r)
      if (kKeyLayoutMatrix[c][r] < kPreviewKeys)
        places[kKeyLayoutMatrix[c][r]] = {static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
  return places;
}
}  // namespace detail
inline constexpr std::array<MatrixPlace, kPreviewKeys> kMatrixPlaces = detail::MakeMatrixPlaces();

// Flash periods of speeds 0-4: the base's blink periods.
constexpr uint32_t FlashPeriodMs(uint8_t speed) { return kBlinkPeriodsMs[speed < 4 ? speed : 4]; }
constexpr uint8_t PreviewLevel(uint8_t light) { return kBrightnessLevels[light < 4 ? light : 4]; }

}  // namespace talmi::kb
