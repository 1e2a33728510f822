// The effect tables against values worked out by hand from their
// description (ramps, segments, curve runs, levels, periods).
#include <gtest/gtest.h>

#include "devices/light_tables.h"

namespace talmi {
namespace {

struct WheelCase {
  size_t index;
  LightColour colour;
};

// The wheel runs in six segments of 32 entries, each ramping one channel while the other two hold:
// green rises over 0 to 31, red falls over 32 to 63, then blue rises, green falls, red rises and
// blue falls. Entry 192 closes the circle with the same colour as entry 0. The cases take each
// segment's edges and one point inside.
TEST(LightTables, WheelEntriesAtSegmentEdgesAndInside) {
  const WheelCase cases[] = {
      {0, {255, 1, 0}},     {31, {255, 255, 0}},  {32, {248, 255, 0}},  {45, {94, 255, 0}},
      {63, {0, 255, 0}},    {64, {0, 255, 1}},    {95, {0, 255, 255}},  {96, {0, 248, 255}},
      {127, {0, 0, 255}},   {128, {1, 0, 255}},   {140, {50, 0, 255}},  {159, {255, 0, 255}},
      {160, {255, 0, 248}}, {191, {255, 0, 0}},   {192, {255, 1, 0}},
  };
  ASSERT_EQ(kColourWheel.size(), 193u);
  for (const WheelCase& c : cases) {
    EXPECT_EQ(kColourWheel[c.index], c.colour) << "wheel entry " << c.index;
  }
}

TEST(LightTables, BreathingCurveRunsUpThenMirrorsDown) {
  struct CurveCase {
    size_t index;
    uint8_t value;
  };
  const CurveCase cases[] = {
      {0, 0},    {10, 10},  {11, 12},  {17, 24},  {18, 27},   {24, 45},  {25, 49},  {30, 69},
      {35, 89},  {36, 94},  {44, 134}, {45, 140}, {56, 206},  {57, 213}, {63, 255}, {64, 255},
      {100, 57}, {117, 10}, {127, 0},
  };
  // The 128 entries rise strictly to 255 over the first 64, and the rest mirror them, so entry i
  // equals entry 127 - i (117 matches 10, 127 matches 0, 64 matches 63).
  ASSERT_EQ(kBreathingCurve.size(), 128u);
  for (const CurveCase& c : cases) EXPECT_EQ(kBreathingCurve[c.index], c.value) << "curve " << c.index;
  for (size_t i = 1; i < 64; ++i) EXPECT_GT(kBreathingCurve[i], kBreathingCurve[i - 1]) << i;
}

TEST(LightTables, FourColoursLevelsAndBlinkPeriods) {
  const std::array<LightColour, 4> four = {{{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}}};
  EXPECT_EQ(kFourColours, four);
  EXPECT_EQ(kBrightnessLevels, (std::array<uint8_t, 5>{0, 80, 135, 195, 255}));
  EXPECT_EQ(kBlinkPeriodsMs, (std::array<uint32_t, 5>{1600, 1200, 800, 400, 200}));
}

}  // namespace
}  // namespace talmi
