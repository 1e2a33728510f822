// The preview steps whose frames follow directly from the shared tables.
#include <algorithm>

#include "devices/kb_preview/kb_step_helpers.h"
#include "devices/light_effects.h"

namespace talmi::kb {

namespace {

constexpr unsigned kWheelCycle = kWheelColours;  // 192
constexpr unsigned kRampSteps = 23;              // the vertical wave's ramp
constexpr unsigned kColumnRampStep = 13;
constexpr uint8_t kRingsColourRed = 0, kRingsColourGreen = 180, kRingsColourBlue = 255;
constexpr unsigned kRingWheelSpacing = 12;
constexpr unsigned kBreathColumnSpacing = 7;
constexpr unsigned kFlashWheelStep = 16;
constexpr uint8_t kFillBrightness = 254;
constexpr uint8_t kRiseStep = 15;
constexpr uint8_t kFallStep = 5;

// Falls linearly over 23 indices, from 255 at 0 to 0 at 22, then wraps; e.g. i = 34 becomes 11,
// giving 255 * 11 / 22 = 127.
constexpr uint8_t VerticalRamp(unsigned i) {
  i %= kRampSteps;
  return static_cast<uint8_t>(255 * (kRampSteps - 1 - i) / (kRampSteps - 1));
}

// The wave modes' column spacing: multi-colour, then one-colour.
struct Spacing {
  uint8_t wheel, wave;
};
// Mode 2 sets columns 22 wheel steps (multi-colour) or 25 curve steps (one colour) apart; any
// other mode uses 7, so column 3 is offset by 66 or 21.
constexpr Spacing WaveSpacing(uint8_t mode) { return mode == 2 ? Spacing{22, 25} : Spacing{7, 7}; }

// Flash toggles once its period has passed; returns true on a toggle.
bool FlashToggle(PreviewState& s, const PreviewInput& in) {
  // Returns false while nowMs lies before the last toggle or fewer than FlashPeriodMs(speed) ms
  // have passed since it; on a toggle the period restarts from nowMs.
  if (in.nowMs < s.flashAtMs || in.nowMs - s.flashAtMs < FlashPeriodMs(in.speed)) return false;
  s.flashOn = !s.flashOn;
  s.flashAtMs = in.nowMs;
  return true;
}

}  // namespace

// Each key reads the wheel or wave curve at s.t + 1 plus its column's offset, so the pattern moves
// one step per frame. If multiColour changes mid-run, s.t may lie outside the new range; Advance
// then wraps it to 0 going up or to n - 1 going down.
void StepWave(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  const Spacing sp = WaveSpacing(in.mode);
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    if (in.multiColour) Paint(f, k, ColourWheel(s.t + 1u + sp.wheel * p.column), level);
    else Paint(f, k, in.colour, Scale(level, WaveCurve(s.t + 1u + sp.wave * p.column)));
  });
  // Runs after the painting, so each extra key copies the light its followed key got in this
  // frame.
  MirrorExtras(f);
  s.t = Advance(s.t, in.multiColour ? kWheelCycle : kWaveSteps, in.direction);
}

// Rings are 11 curve steps apart, and s.t moves two steps per frame. Keys without a place are not
// painted and keep the previous frame's light.
void StepRings(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  const LightColour colour{kRingsColourRed, kRingsColourGreen, kRingsColourBlue};
  ForEachPlacedKey([&](size_t k, MatrixPlace) { Paint(f, k, colour, Scale(level, WaveCurve(s.t + 11u * kRingOfKey[k]))); });
  s.t = Advance(Advance(s.t, kWaveSteps, in.direction), kWaveSteps, in.direction);
}

// Consecutive keys in the ripple order are 5 steps apart on the wheel or curve.
void StepRipple(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  for (size_t n = 0; n < kRippleKeys; ++n) {
    const uint8_t k = kRippleOrder[n];
    if (in.multiColour) Paint(f, k, ColourWheel(s.t + 5u * n), level);
    else Paint(f, k, in.colour, Scale(level, WaveCurve(s.t + 5u * n)));
  }
  MirrorExtras(f);
  s.t = Advance(s.t, in.multiColour ? kWheelCycle : kWaveSteps, in.direction);
}

// Keeps no state. In multi-colour each ring is 12 wheel steps further round, so ring 11 shows hue
// 132; one colour paints every frame entry, placed or not.
void StepStaticLook(PreviewState&, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  if (!in.multiColour) {
    PaintAll(f, in.colour, level);
    return;
  }
  ForEachPlacedKey([&](size_t k, MatrixPlace) { Paint(f, k, ColourWheel(kRingWheelSpacing * kRingOfKey[k]), level); });
}

// All keys share one brightness, BreathCurve(s.t); in multi-colour only the hue varies, by 7 per
// column.
void StepBreathing(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t b = Scale(PreviewLevel(in.light), BreathCurve(s.t));
  if (in.multiColour) {
    ForEachPlacedKey([&](size_t k, MatrixPlace p) { Paint(f, k, ColourWheel(kBreathColumnSpacing * p.column), b); });
    MirrorExtras(f);
  } else {
    PaintAll(f, in.colour, b);
  }
  s.t = Advance(s.t, kBreathSteps, in.direction);
}

// Brightness falls by 13 per column: column 0 gets 255, column 18 gets 21. The max keeps columns
// past 19 at 0 instead of going negative.
void StepColumnRamp(PreviewState&, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    const int ramp = std::max(0, 255 - static_cast<int>(kColumnRampStep * p.column));
    Paint(f, k, in.colour, Scale(level, static_cast<unsigned>(ramp)));
  });
  MirrorExtras(f);
}

// Per-key states: 0 idle, 1 rising by 15, 2 falling by 5. A press starting from dark reaches 255
// after 17 steps and goes dark 51 steps later; a new press during the fall rises again from the
// current brightness. Indices at or beyond kPreviewKeys are skipped.
void StepReactive(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  for (uint8_t k : in.pressedKeys) {
    if (k >= kPreviewKeys) continue;
    s.keyState[k] = 1;
    s.keyColour[k] = static_cast<uint8_t>(RandomBelow(s, kWheelCycle));
  }
  for (size_t k = 0; k < kPreviewKeys; ++k) {
    uint8_t& v = s.keyBrightness[k];
    if (s.keyState[k] == 1) {
      // v is promoted to int here, so v + 15 cannot wrap before the clamp to 255.
      v = static_cast<uint8_t>(std::min(255, v + kRiseStep));
      if (v == 255) s.keyState[k] = 2;
    } else if (s.keyState[k] == 2) {
      v = static_cast<uint8_t>(v > kFallStep ? v - kFallStep : 0);
      if (v == 0) s.keyState[k] = 0;
    }
  }
  ShowKeys(s, in, f, in.multiColour);
}

// Each row starts the ramp 4 steps later, so the light runs down the board one row per four
// frames.
void StepVerticalWave(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  ForEachPlacedKey([&](size_t k, MatrixPlace p) { Paint(f, k, in.colour, Scale(level, VerticalRamp(s.t + 1u + 4u * p.row))); });
  s.t = Advance(s.t, kRampSteps, in.direction);
}

// Copies whole entries, selection included; keys beyond in.custom come out all zero.
void StepCustom(PreviewState&, const PreviewInput& in, PreviewFrame& f) {
  const uint8_t level = PreviewLevel(in.light);
  for (size_t k = 0; k < kPreviewKeys; ++k) {
    const PreviewEntry c = k < in.custom.size() ? in.custom[k] : PreviewEntry{};
    f[k] = c;
    f[k].brightness = Scale(level, c.brightness);
  }
}

// The hue moves 16 wheel steps on every toggle, on or off, and wraps to 0 once it reaches 192 (176
// + 16), giving 12 hues.
void StepFlash(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  if (FlashToggle(s, in)) {
    s.colourIndex = static_cast<uint8_t>(s.colourIndex + kFlashWheelStep);
    if (s.colourIndex >= kWheelCycle) s.colourIndex = 0;
  }
  if (!s.flashOn) {
    PaintAll(f, {}, 0);
    return;
  }
  PaintAll(f, in.multiColour ? ColourWheel(s.colourIndex) : in.colour, PreviewLevel(in.light));
}

// s.second counts keys already lit. At 0 the frame is cleared; after that each step adds one key
// without clearing, so the frame must persist between steps. Direction 0 fills from the end of the
// order. The fixed 254 is not scaled by the light level.
void StepSerpentine(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  if (s.second >= kPlacedKeys) s.second = 0;
  if (s.second == 0) PaintAll(f, {}, 0);
  const size_t n = in.direction ? s.second : kPlacedKeys - 1 - s.second;
  Paint(f, kSerpentineOrder[n], in.colour, kFillBrightness);
  ++s.second;
}

// The colour moves to the next of the four when the breath index wraps: going up, next drops below
// s.t; going down, next rises above it.
void StepFourBreathing(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  PaintAll(f, kFourColours[s.colourIndex % kFourColours.size()], Scale(PreviewLevel(in.light), BreathCurve(s.t)));
  const uint8_t next = Advance(s.t, kBreathSteps, in.direction);
  const bool wrapped = in.direction ? next < s.t : next > s.t;
  if (wrapped) s.colourIndex = static_cast<uint8_t>((s.colourIndex + 1) % kFourColours.size());
  s.t = next;
}

// The colour changes on every toggle, so successive on phases show every other colour of the four.
void StepFourFlash(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  if (FlashToggle(s, in)) s.colourIndex = static_cast<uint8_t>((s.colourIndex + 1) % kFourColours.size());
  if (!s.flashOn) {
    PaintAll(f, {}, 0);
    return;
  }
  PaintAll(f, kFourColours[s.colourIndex % kFourColours.size()], PreviewLevel(in.light));
}

void StepAllDark(PreviewState&, const PreviewInput&, PreviewFrame& f) { PaintAll(f, {}, 0); }

void StepExternal(PreviewState&, const PreviewInput& in, PreviewFrame& f) {
  PaintAll(f, in.external, PreviewLevel(in.light));
}

void StepCycle(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  PaintAll(f, ColourWheel(s.t), PreviewLevel(in.light));
  s.t = Advance(s.t, kWheelCycle, in.direction);
}

// Speeds 1, 2 and 3 pick hues 25, 70 and 95; any other speed gives 174.
void StepFixedHue(PreviewState&, const PreviewInput& in, PreviewFrame& f) {
  unsigned hue = 174;
  if (in.speed == 1) hue = 25;
  else if (in.speed == 2) hue = 70;
  else if (in.speed == 3) hue = 95;
  PaintAll(f, ColourWheel(hue), PreviewLevel(in.light));
}

// Shared by the spreading and reactive steps.
bool BitmapEmpty(const ColumnBitmap& b) {
  // Only rows 0-5 count, so a bitmap lit only in row 6, below the board, is empty.
  return std::all_of(b.begin(), b.end(), [](uint8_t v) { return (v & 0x3F) == 0; });
}

void FadeKeys(PreviewState& s) {
  for (uint8_t& v : s.keyBrightness) v = FadeValue(v, 0);
}

// Each key's stored brightness is scaled by the light level; wheel picks the key's own wheel index
// over the user colour.
void ShowKeys(const PreviewState& s, const PreviewInput& in, PreviewFrame& f, bool wheel) {
  const uint8_t level = PreviewLevel(in.light);
  for (size_t k = 0; k < kPreviewKeys; ++k)
    Paint(f, k, wheel ? ColourWheel(s.keyColour[k]) : in.colour, Scale(level, s.keyBrightness[k]));
}

}  // namespace talmi::kb
