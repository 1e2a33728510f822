/*
 * Computes one step of the synchronised light effect. SyncLightStep picks the mode's helper, which
 * advances the caller's SyncLightState and returns one packed colour; the caller keeps the state
 * between calls and times them with SyncStepIntervalMs. Level and Threshold replace an
 * out-of-range level or speed with index 4.
 */
#include "app/main_wnd/sync_lighting.h"

#include "devices/light_tables.h"

namespace talmi {
namespace {

constexpr uint8_t kWheelAdvance = 16;
constexpr uint8_t kBlinkAdvance = 14;
constexpr uint8_t kBreathingLast = 127;

uint8_t Level(uint8_t level) { return kBrightnessLevels[level < kBrightnessLevels.size() ? level : 4]; }
uint32_t Threshold(uint8_t speed) { return kSyncTickThresholds[speed < 5 ? speed : 4]; }

LightColour Pick(const SyncLightParams& p, uint8_t index) {
  if (!p.colourful) return {p.red, p.green, p.blue};
  return kColourWheel[index % kWheelColours];
}

// Position runs 0 to 127 and wraps either way; whenever it lands on 0 or 1 the wheel index moves
// on by 16, and brightness is the level scaled by the curve entry over 256.
uint32_t Breathing(const SyncLightParams& p, SyncLightState& s) {
  if (p.direction) {
    s.position = s.position >= kBreathingLast ? 0 : uint8_t(s.position + 1);
  } else {
    s.position = s.position == 0 ? kBreathingLast : uint8_t(s.position - 1);
  }
  if (s.position < 2) s.colourIndex = uint8_t((s.colourIndex + kWheelAdvance) % kWheelColours);
  const LightColour c = Pick(p, s.colourIndex);
  const uint8_t bright = uint8_t(Level(p.level) * kBreathingCurve[s.position] / 256);
  return PackSyncColour(c.red, c.green, c.blue, bright);
}

uint32_t Blink(const SyncLightParams& p, SyncLightState& s, uint64_t nowMs) {
  const uint64_t period = uint64_t(Threshold(p.speed)) * kSyncBlinkUnitMs;
  // Unsigned subtraction of the last toggle time; with speed 0 the period is 28 x 200 = 5600 ms,
  // and a fresh state (last toggle 0) toggles on the first call once nowMs reaches it.
  if (nowMs - s.lastToggleMs >= period) {
    s.blinkOn = !s.blinkOn;
    s.lastToggleMs = nowMs;
    s.colourIndex = uint8_t(s.colourIndex + kBlinkAdvance);
    if (s.colourIndex >= kWheelColours) s.colourIndex = 0;
  }
  if (!s.blinkOn) return 0;
  const LightColour c = Pick(p, s.colourIndex);
  return PackSyncColour(c.red, c.green, c.blue, Level(p.level));
}

}  // namespace

uint32_t PackSyncColour(uint8_t r, uint8_t g, uint8_t b, uint8_t brightness) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(brightness) << 24;
}

// Speed 2 gives 18 ticks x 2 ms = 36 ms.
uint32_t SyncStepIntervalMs(uint8_t speed) { return Threshold(speed) * kSyncTickMs; }

uint32_t SyncLightStep(const SyncLightParams& p, SyncLightState& s, uint64_t nowMs) {
  switch (CommonMode(p.mode)) {
    case CommonMode::kBreathing:
      return Breathing(p, s);
    case CommonMode::kStatic:
      return PackSyncColour(p.red, p.green, p.blue, Level(p.level));
    case CommonMode::kBlink:
      return Blink(p, s, nowMs);
    // Spectrum walks the wheel one colour per step and ignores colourful and the user's colour.
    case CommonMode::kSpectrum: {
      s.colourIndex = uint8_t((s.colourIndex + 1) % kWheelColours);
      const LightColour c = kColourWheel[s.colourIndex];
      return PackSyncColour(c.red, c.green, c.blue, Level(p.level));
    }
    case CommonMode::kOff:
      break;
  }
  return 0;
}

}  // namespace talmi
