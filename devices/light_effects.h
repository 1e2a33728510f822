#pragma once
// The software lighting effects computed on the host: one step per tick
// writes colour and brightness into every entry of a page's per-light table.
// The page's virtual effect steps call these; so can the page classes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/light_tables.h"

namespace talmi {

// One entry of the per-light colour table.
struct LightEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t brightness = 0;
  std::array<uint8_t, 4> extra{};  // free for the page classes
  friend constexpr bool operator==(const LightEntry&, const LightEntry&) = default;
};
static_assert(sizeof(LightEntry) == 8);

// The two 32-bit words an entry is set and read as: red, green, blue and
// brightness from low to high, then the four extra bytes.
uint32_t LightEntryColourWord(const LightEntry& e);
uint32_t LightEntryExtraWord(const LightEntry& e);
LightEntry MakeLightEntry(uint32_t colourWord, uint32_t extraWord);

inline constexpr uint8_t kDirectionBackward = 0;
inline constexpr uint8_t kDirectionForward = 1;

// The page's lighting parameters, set as four 32-bit words.
struct LightParams {
  uint8_t mode = 0;
  uint8_t brightness = 0;  // level 0-4
  uint8_t speed = 0;       // 0-4, 4 fastest
  uint8_t direction = kDirectionBackward;
  uint8_t colourful = 0;  // 1: colours from the wheel
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  int32_t extraA = 0;
  int32_t extraB = 0;
};
// Word 0 packs mode, level, speed, direction from low to high; word 1 the
// colourful flag, red, green, blue; words 2 and 3 are the two further values.
LightParams UnpackLightSettings(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);

// Where the running effect stands.
struct LightEffectState {
  uint8_t position = 0;
  uint8_t colourIndex = 0;
  bool blinkOn = false;
  uint64_t lastToggleMs = 0;
};

// Level 0-4 to brightness; larger levels count as 4.
uint8_t LevelBrightness(uint8_t level);
// Blink period of speed 0-4; larger speeds count as 4.
uint32_t BlinkPeriodMs(uint8_t speed);

// Moves a position over 0..n-1 by one in the direction, wrapping at both ends.
uint8_t StepWrappingCounter(uint8_t position, unsigned n, bool forward);

// The six effect steps and the all-off step. Blink steps need the time.
void StepBreathingWheel(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s);
void StepBreathingFourColours(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s);
void StepStatic(std::span<LightEntry> lights, const LightParams& p);
void StepSpectrum(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s);
void StepBlinkWheel(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s,
                    uint64_t nowMs);
void StepBlinkFourColours(std::span<LightEntry> lights, const LightParams& p, LightEffectState& s,
                          uint64_t nowMs);
void StepAllOff(std::span<LightEntry> lights);

// One decay step of a reactive light's value for the key code of the page.
uint8_t FadeValue(uint8_t value, int keyCode);

// Light index the frame never carries.
inline constexpr size_t kSkippedLight = 170;
inline constexpr size_t kMaxLights = 170;
inline constexpr size_t kFrameBytesPerLight = 3;
inline constexpr size_t kMaxLightFrame = kMaxLights * kFrameBytesPerLight;  // 510

// Three bytes per light (colour scaled by brightness / 256) at 3 × index.
// Returns the bytes used (3 × lights, bounded by out).
size_t BuildLightFrame(std::span<const LightEntry> lights, std::span<uint8_t> out);

}  // namespace talmi
