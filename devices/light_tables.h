/*
 * Builds the colour wheel and the breathing curve at compile time from small tables, and holds the
 * four fixed colours, the brightness levels and the blink periods. The wheel has six segments of
 * 32 steps. In each segment, every channel takes one of four values: zero, full, the rising ramp
 * or the falling ramp. The breathing curve lists the runs of kCurveRuns up to 64 values, then
 * mirrors them, so it climbs to 255 and falls back to 0.
 */
#pragma once
// The constant tables of the software lighting effects, declared once. The
// keyboard page uses the same colour wheel for its entries 0-191.
#include <array>
#include <cstddef>
#include <cstdint>

namespace talmi {

// One RGB triple of a table entry.
struct LightColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend constexpr bool operator==(const LightColour&, const LightColour&) = default;
};

inline constexpr size_t kWheelSegmentSteps = 32;
// 6 segments × 32 steps = 192 distinct wheel colours, at indices 0-191.
inline constexpr size_t kWheelColours = 6 * kWheelSegmentSteps;  // 192
// The wheel carries one more entry that closes it.
inline constexpr size_t kWheelEntries = kWheelColours + 1;

// Ends at 255, so a rising channel reaches the same value as a Full one at a segment's last step.
inline constexpr std::array<uint8_t, kWheelSegmentSteps> kWheelRisingRamp = {
    1,  3,  5,  7,  10, 14, 18, 22, 26,  32,  38,  44,  50,  57,  65,  73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
// Ends at 0, so a falling channel meets the Zero value of the next segment.
inline constexpr std::array<uint8_t, kWheelSegmentSteps> kWheelFallingRamp = {
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

namespace detail {
// Which ramp feeds one channel of a wheel segment.
enum class Ramp : uint8_t { Zero, Full, Rising, Falling };
struct WheelSegment {
  Ramp red, green, blue;
};
// Each segment holds one channel at full while one other ramps, so consecutive segments hand over
// without a jump.
inline constexpr std::array<WheelSegment, 6> kWheelSegments = {{
    {Ramp::Full, Ramp::Rising, Ramp::Zero},
    {Ramp::Falling, Ramp::Full, Ramp::Zero},
    {Ramp::Zero, Ramp::Full, Ramp::Rising},
    {Ramp::Zero, Ramp::Falling, Ramp::Full},
    {Ramp::Rising, Ramp::Zero, Ramp::Full},
    {Ramp::Full, Ramp::Zero, Ramp::Falling},
}};

// step must be below kWheelSegmentSteps. The trailing return covers a value outside the enum.
constexpr uint8_t RampValue(Ramp r, size_t step) {
  switch (r) {
    case Ramp::Zero: return 0;
    case Ramp::Full: return 255;
    case Ramp::Rising: return kWheelRisingRamp[step];
    case Ramp::Falling: return kWheelFallingRamp[step];
  }
  return 0;
}

constexpr std::array<LightColour, kWheelEntries> MakeWheel() {
  std::array<LightColour, kWheelEntries> wheel{};
  for (size_t s = 0; s < kWheelSegments.size(); ++s) {
    for (size_t i = 0; i < kWheelSegmentSteps; ++i) {
      const WheelSegment& seg = kWheelSegments[s];
      // Entry s × 32 + i. For example, s = 2 and i = 5 gives index 69 = {0, 255, rising[5] = 14}.
      wheel[s * kWheelSegmentSteps + i] = {RampValue(seg.red, i), RampValue(seg.green, i),
                                           RampValue(seg.blue, i)};
    }
  }
  // Repeats entry 0 ({255, rising[0] = 1, 0}), so a walk over 193 entries ends where it began.
  wheel[kWheelColours] = {255, 1, 0};
  return wheel;
}

// The breathing curve rises in runs of equal steps, then falls the same way.
struct CurveRun {
  uint8_t first, last, step;
};
// The runs yield 11+7+7+11+9+12+7 = 64 values, exactly one half. The n < kCurveHalf guard would
// cut any excess.
inline constexpr std::array<CurveRun, 7> kCurveRuns = {{
    {0, 10, 1}, {12, 24, 2}, {27, 45, 3}, {49, 89, 4}, {94, 134, 5}, {140, 206, 6}, {213, 255, 7}}};

inline constexpr size_t kCurveHalf = 64;

constexpr std::array<uint8_t, 2 * kCurveHalf> MakeBreathingCurve() {
  std::array<uint8_t, 2 * kCurveHalf> curve{};
  size_t n = 0;
  for (const CurveRun& run : kCurveRuns) {
    for (int v = run.first; v <= run.last && n < kCurveHalf; v += run.step) {
      curve[n++] = static_cast<uint8_t>(v);
    }
  }
  // Mirrors the rising half: curve[64] = curve[63] = 255 and curve[127] = curve[0] = 0, so the
  // peak is held for two steps.
  for (size_t i = 0; i < kCurveHalf; ++i) curve[kCurveHalf + i] = curve[kCurveHalf - 1 - i];
  return curve;
}
}  // namespace detail

inline constexpr std::array<LightColour, kWheelEntries> kColourWheel = detail::MakeWheel();

inline constexpr std::array<LightColour, 4> kFourColours = {{
    {0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}}};

// 64 rising steps plus 64 falling steps.
inline constexpr size_t kBreathingSteps = 2 * detail::kCurveHalf;  // 128
inline constexpr std::array<uint8_t, kBreathingSteps> kBreathingCurve = detail::MakeBreathingCurve();
static_assert(kBreathingCurve[detail::kCurveHalf - 1] == 255, "the rising half ends at full");

// Brightness of levels 0-4.
inline constexpr std::array<uint8_t, 5> kBrightnessLevels = {0, 80, 135, 195, 255};
// Blink period of speeds 0-4 (4 is fastest).
inline constexpr uint32_t kBlinkUnitMs = 200;
// 1600, 1200, 800, 400 and 200 ms for speeds 0-4.
inline constexpr std::array<uint32_t, 5> kBlinkPeriodsMs = {
    8 * kBlinkUnitMs, 6 * kBlinkUnitMs, 4 * kBlinkUnitMs, 2 * kBlinkUnitMs, 1 * kBlinkUnitMs};

}  // namespace talmi
