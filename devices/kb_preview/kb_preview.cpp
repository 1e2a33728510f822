/*
 * Maps each preview mode to its step function and the threshold row that times it, and runs one
 * step at a time on the caller's frame. StepPreview looks the mode up and resets the state when
 * the mode differs from the last reset. It then runs the step and returns the keys whose entry now
 * differs. A mode with no rule returns no changes and leaves state and frame alone.
 */
#include "devices/kb_preview/kb_preview.h"

#include <algorithm>

#include "devices/kb_preview/kb_step_helpers.h"

namespace talmi::kb {

namespace {

using ThresholdRow = std::array<uint8_t, 5>;
// Rows are indexed by speed 0-4. The steady and audio rows ignore speed. The external row is 1 at
// speed 0 and 0 above, and 0 means a step on every pass.
inline constexpr ThresholdRow kCommonRow = {10, 8, 5, 3, 1};
inline constexpr ThresholdRow kSteadyRow = {3, 3, 3, 3, 3};
inline constexpr ThresholdRow kAudioRow = {2, 2, 2, 2, 2};
inline constexpr ThresholdRow kExternalRow = {1, 0, 0, 0, 0};

struct ModeRule {
  uint8_t mode;
  StepFn step;
  ThresholdRow thresholds;
};

// Mode → step and step timing.
inline constexpr ModeRule kModeRules[] = {
    {1, StepWave, kCommonRow},          {2, StepWave, kCommonRow},
    {3, StepRings, kCommonRow},         {4, StepRipple, kCommonRow},
    {5, StepStaticLook, kCommonRow},    {6, StepBreathing, kCommonRow},
    {7, StepColumnRamp, kCommonRow},    {8, StepReactive, kCommonRow},
    {9, StepColourBursts, kCommonRow},  {10, StepReactive, kCommonRow},
    {13, StepShow, kCommonRow},         {14, StepFountain, kCommonRow},
    {15, StepTwinkle, kCommonRow},      {16, StepMeteors, kSteadyRow},
    {17, StepSparks, kCommonRow},       {18, StepRippleAges, kSteadyRow},
    {19, StepVerticalWave, kCommonRow}, {20, StepRainbowAges, kCommonRow},
    {21, StepCustom, kCommonRow},       {22, StepCornerSweep, kCommonRow},
    {23, StepFlash, kCommonRow},        {24, StepSerpentine, kCommonRow},
    {26, StepFourBreathing, kCommonRow},  // the row of mode 6
    {27, StepFourFlash, kCommonRow},      // the row of mode 23
    {28, StepAllDark, kCommonRow},      {29, StepAudio, kAudioRow},
    {30, StepExternal, kExternalRow},   {40, StepCycle, kCommonRow},
    {41, StepRain, kCommonRow},         {42, StepCrossBurst, kCommonRow},
    {43, StepScanner, kCommonRow},      {44, StepRipples, kCommonRow},
    {45, StepFixedHue, kCommonRow},
};

const ModeRule* FindRule(uint8_t mode) {
  for (const ModeRule& r : kModeRules)
    if (r.mode == mode) return &r;
  return nullptr;
}

PreviewChanges Differences(const PreviewFrame& before, const PreviewFrame& after) {
  PreviewChanges changed;
  for (size_t k = 0; k < kPreviewKeys; ++k) changed[k] = !(before[k] == after[k]);
  return changed;
}

}  // namespace

bool HasPreviewStep(uint8_t mode) { return FindRule(mode) != nullptr; }

uint8_t PreviewThreshold(uint8_t mode, uint8_t speed) {
  const ModeRule* rule = FindRule(mode);
  // A mode with no rule still gets a threshold from kCommonRow, so a caller may ask about any
  // mode.
  const ThresholdRow& row = rule ? rule->thresholds : kCommonRow;
  // Speeds above 4 clamp to 4: mode 16 gives 3 at any speed.
  return row[std::min<uint8_t>(speed, 4)];
}

void ResetPreview(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  // A zero seed becomes 1, so the random generator never starts from zero.
  const uint32_t seed = in.seed ? in.seed : 1u;
  s = PreviewState{};
  s.mode = in.mode;
  s.random = seed;
  s.flashOn = true;
  s.flashAtMs = in.nowMs;
  // Modes with state of their own seed it here. Mode 21 instead draws its custom frame and
  // returns, skipping the brightness fill below.
  switch (in.mode) {
    case 13: SeedShow(s); break;
    case 14: SeedFountain(s); break;
    case 15: SeedTwinkle(s); break;
    case 18: SeedRippleAges(s); break;
    case 20: SeedRainbowAges(s); break;
    case 21: StepCustom(s, in, f); return;
    case 22: SeedCornerSweep(s); break;
    default: break;
  }
  // Every other mode starts with all keys at the user's brightness level.
  const uint8_t level = PreviewLevel(in.light);
  for (PreviewEntry& e : f) e.brightness = level;
}

PreviewChanges StepPreview(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const PreviewFrame before = f;
  const ModeRule* rule = FindRule(in.mode);
  // The rule is checked before any reset, so an unknown mode leaves the previous state untouched.
  if (!rule) return {};
  if (s.mode != in.mode) ResetPreview(s, in, f);
  rule->step(s, in, f);
  return Differences(before, f);
}

}  // namespace talmi::kb
