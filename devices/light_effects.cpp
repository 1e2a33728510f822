/*
 * Computes one step of each built-in lighting effect into a span of LightEntry, with
 * LightEffectState carrying the counter, colour index and blink timing between calls. Breathing
 * and blinking share helpers that pick either the colour wheel or four fixed colours, or the
 * profile's fixed colour when colourful is off. The file also packs and unpacks entries and
 * settings words, and decays values through per-key fade tables. BuildLightFrame turns entries
 * into brightness-scaled bytes for the device.
 */
#include "devices/light_effects.h"

#include <algorithm>

namespace talmi {

namespace {

constexpr unsigned kWheelStride = 16;  // colour index step of the wheel effects
constexpr unsigned kFourStride = 1;
constexpr uint8_t kFourLast = 3;

// n selects the byte, with 0 the lowest.
uint8_t Byte(uint32_t w, int n) { return static_cast<uint8_t>(w >> (8 * n)); }

void Fill(std::span<LightEntry> lights, LightColour c, uint8_t brightness) {
  for (LightEntry& e : lights) {
    e.red = c.red;
    e.green = c.green;
    e.blue = c.blue;
    e.brightness = brightness;
  }
}

LightColour FixedColour(const LightParams& p) { return {p.red, p.green, p.blue}; }

// An index past the wheel is clamped to its last entry.
LightColour WheelOrFixed(const LightParams& p, uint8_t index) {
  if (!p.colourful) return FixedColour(p);
  return kColourWheel[std::min<size_t>(index, kWheelEntries - 1)];
}

LightColour FourOrFixed(const LightParams& p, uint8_t index) {
  if (!p.colourful) return FixedColour(p);
  return kFourColours[std::min<size_t>(index, kFourColours.size() - 1)];
}

// Breathing passes restart the wheel once it has gone beyond the closing
// entry; blinking restarts as soon as it reaches it.
uint8_t AdvancePast(uint8_t index, unsigned stride, unsigned last) {
  // With the four colours (stride 1, last 3), 3 becomes 0, so all four entries cycle. AdvanceFrom
  // resets one step earlier, when next equals the limit.
  unsigned next = index + stride;
  return next > last ? 0 : static_cast<uint8_t>(next);
}
uint8_t AdvanceFrom(uint8_t index, unsigned stride, unsigned limit) {
  unsigned next = index + stride;
  return next >= limit ? 0 : static_cast<uint8_t>(next);
}

void Breathe(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s, bool four) {
  // The colour advances only when the counter lands on 0, which happens once per pass in either
  // direction.
  s.position = StepWrappingCounter(s.position, kBreathingSteps, p.direction != kDirectionBackward);
  if (s.position == 0) {
    s.colourIndex = four ? AdvancePast(s.colourIndex, kFourStride, kFourLast)
                         : AdvancePast(s.colourIndex, kWheelStride, kWheelColours);
  }
  const LightColour c = four ? FourOrFixed(p, s.colourIndex) : WheelOrFixed(p, s.colourIndex);
  // The curve value scales the level's brightness; a curve value of 128 with a level brightness of
  // 200 gives 100.
  const unsigned b = unsigned{kBreathingCurve[s.position]} * LevelBrightness(p.brightness) / 256;
  Fill(lights, c, static_cast<uint8_t>(b));
}

void Blink(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s, uint64_t nowMs,
           bool four) {
  // The colour index advances on both the on and the off toggle, so successive lit phases are two
  // steps apart; with four colours, only two of them ever show lit.
  if (nowMs - s.lastToggleMs >= BlinkPeriodMs(p.speed)) {
    s.blinkOn = !s.blinkOn;
    s.lastToggleMs = nowMs;
    s.colourIndex = four ? AdvancePast(s.colourIndex, kFourStride, kFourLast)
                         : AdvanceFrom(s.colourIndex, kWheelStride, kWheelColours);
  }
  if (!s.blinkOn) {
    Fill(lights, LightColour{}, 0);
    return;
  }
  Fill(lights, four ? FourOrFixed(p, s.colourIndex) : WheelOrFixed(p, s.colourIndex),
       LevelBrightness(p.brightness));
}

// One decay rule: a mask rule holds when any of its bits is set in the
// value, a threshold rule when the value is above it.
struct FadeRule {
  enum Test : uint8_t { Mask, Above } test;
  uint8_t operand;
  uint8_t decrement;
};
struct FadeTable {
  int keyCode;  // -1: every other code
  std::array<FadeRule, 9> rules;
  // Only the first count rules are tested; the rest of the array is unused.
  size_t count;
};

constexpr int kAnyKeyCode = -1;
// The rules of a table are tried in order, and the first that holds sets the decrement.
constexpr std::array<FadeTable, 3> kFadeTables = {{
    {0,
     {{{FadeRule::Mask, 0x80, 40}, {FadeRule::Mask, 0x40, 30}, {FadeRule::Mask, 0x20, 15},
       {FadeRule::Above, 16, 8}, {FadeRule::Above, 0, 1}}},
     5},
    {29,
     {{{FadeRule::Mask, 0x90, 45}, {FadeRule::Mask, 0x80, 40}, {FadeRule::Mask, 0x70, 35},
       {FadeRule::Mask, 0x60, 30}, {FadeRule::Mask, 0x50, 25}, {FadeRule::Mask, 0x40, 20},
       {FadeRule::Mask, 0x20, 10}, {FadeRule::Above, 16, 5}, {FadeRule::Above, 0, 1}}},
     9},
    {kAnyKeyCode,
     {{{FadeRule::Mask, 0x80, 40}, {FadeRule::Mask, 0x40, 30}, {FadeRule::Mask, 0x20, 10},
       {FadeRule::Above, 16, 8}, {FadeRule::Above, 0, 1}}},
     5},
}};

const FadeTable& FadeTableFor(int keyCode) {
  for (const FadeTable& t : kFadeTables) {
    if (t.keyCode == keyCode) return t;
  }
  // A key code not listed falls back to the last table.
  return kFadeTables.back();
}

}  // namespace

uint32_t LightEntryColourWord(const LightEntry& e) {
  // Red is the lowest byte and brightness the highest; MakeLightEntry reverses this layout.
  return uint32_t{e.red} | uint32_t{e.green} << 8 | uint32_t{e.blue} << 16 |
         uint32_t{e.brightness} << 24;
}

uint32_t LightEntryExtraWord(const LightEntry& e) {
  return uint32_t{e.extra[0]} | uint32_t{e.extra[1]} << 8 | uint32_t{e.extra[2]} << 16 |
         uint32_t{e.extra[3]} << 24;
}

LightEntry MakeLightEntry(uint32_t colourWord, uint32_t extraWord) {
  return LightEntry{Byte(colourWord, 0), Byte(colourWord, 1), Byte(colourWord, 2),
                    Byte(colourWord, 3),
                    {Byte(extraWord, 0), Byte(extraWord, 1), Byte(extraWord, 2), Byte(extraWord, 3)}};
}

LightParams UnpackLightSettings(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
  LightParams p;
  p.mode = Byte(w0, 0);
  p.brightness = Byte(w0, 1);
  p.speed = Byte(w0, 2);
  p.direction = Byte(w0, 3);
  p.colourful = Byte(w1, 0);
  p.red = Byte(w1, 1);
  p.green = Byte(w1, 2);
  p.blue = Byte(w1, 3);
  // The last two words are kept whole as signed values.
  p.extraA = static_cast<int32_t>(w2);
  p.extraB = static_cast<int32_t>(w3);
  return p;
}

uint8_t LevelBrightness(uint8_t level) {
  // Levels past the table use its last entry; BlinkPeriodMs clamps the speed the same way.
  return kBrightnessLevels[std::min<size_t>(level, kBrightnessLevels.size() - 1)];
}

uint32_t BlinkPeriodMs(uint8_t speed) {
  return kBlinkPeriodsMs[std::min<size_t>(speed, kBlinkPeriodsMs.size() - 1)];
}

uint8_t StepWrappingCounter(uint8_t position, unsigned n, bool forward) {
  // A zero count or an out-of-range position restarts at 0. With n = 4, forward takes 3 to 0 and
  // backward takes 0 to 3.
  if (n == 0) return 0;
  if (position >= n) return 0;
  if (forward) return position + 1u >= n ? 0 : static_cast<uint8_t>(position + 1);
  return position == 0 ? static_cast<uint8_t>(n - 1) : static_cast<uint8_t>(position - 1);
}

void StepBreathingWheel(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s) {
  Breathe(lights, p, s, false);
}

void StepBreathingFourColours(std::span<LightEntry> lights, const LightParams& p,
                              LightEffectState& s) {
  Breathe(lights, p, s, true);
}

void StepStatic(std::span<LightEntry> lights, const LightParams& p) {
  Fill(lights, FixedColour(p), LevelBrightness(p.brightness));
}

void StepSpectrum(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s) {
  // The spectrum steps the counter itself through the wheel, one entry per call, and does not use
  // colourIndex.
  s.position = StepWrappingCounter(s.position, kWheelColours, p.direction != kDirectionBackward);
  Fill(lights, kColourWheel[s.position], LevelBrightness(p.brightness));
}

void StepBlinkWheel(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s,
                    uint64_t nowMs) {
  Blink(lights, p, s, nowMs, false);
}

void StepBlinkFourColours(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s,
                          uint64_t nowMs) {
  Blink(lights, p, s, nowMs, true);
}

void StepAllOff(std::span<LightEntry> lights) { Fill(lights, LightColour{}, 0); }

// With key 0: 200 has bit 0x80 set and becomes 160; 48 matches 0x20 and becomes 33; 10 only passes
// "above 0" and becomes 9; 0 matches no rule and stays 0.
uint8_t FadeValue(uint8_t value, int keyCode) {
  const FadeTable& table = FadeTableFor(keyCode);
  for (size_t i = 0; i < table.count; ++i) {
    const FadeRule& r = table.rules[i];
    const bool holds = r.test == FadeRule::Mask ? (value & r.operand) != 0 : value > r.operand;
    if (!holds) continue;
    // A decrement larger than the value ends at dark instead of wrapping
    // round to a bright value.
    return value > r.decrement ? static_cast<uint8_t>(value - r.decrement) : 0;
  }
  return value;
}

size_t BuildLightFrame(std::span<const LightEntry> lights, std::span<uint8_t> out) {
  // The count is limited by both the entries and the whole slots in out.
  const size_t count = std::min(lights.size(), out.size() / kFrameBytesPerLight);
  for (size_t i = 0; i < count; ++i) {
    // The slot of kSkippedLight keeps whatever out already held, yet it is still counted in the
    // returned length.
    if (i == kSkippedLight) continue;
    const LightEntry& e = lights[i];
    uint8_t* p = out.data() + kFrameBytesPerLight * i;
    // Each channel is scaled by brightness / 256, so red 255 at brightness 128 gives 127. Only the
    // first three bytes of each slot are written.
    p[0] = static_cast<uint8_t>(unsigned{e.red} * e.brightness / 256);
    p[1] = static_cast<uint8_t>(unsigned{e.green} * e.brightness / 256);
    p[2] = static_cast<uint8_t>(unsigned{e.blue} * e.brightness / 256);
  }
  return count * kFrameBytesPerLight;
}

}  // namespace talmi
