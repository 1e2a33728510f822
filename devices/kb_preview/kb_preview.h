#pragma once
// The keyboard page's lighting preview: one small step function per mode,
// over the shared tables, writing the per-key frame. Pure logic: no UI, no
// device; the page's light thread owns a PreviewState and calls StepPreview
// when PreviewThreshold says the step is due.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/kb_preview/kb_tables.h"

namespace talmi::kb {

// One key of the frame: colour, brightness 0-255, and the custom mode's
// selected flag. Index = key index.
struct PreviewEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t brightness = 0;
  uint8_t selected = 0;
  friend constexpr bool operator==(const PreviewEntry&, const PreviewEntry&) = default;
};
static_assert(sizeof(PreviewEntry) == 5);
using PreviewFrame = std::array<PreviewEntry, kPreviewKeys>;
using PreviewChanges = std::bitset<kPreviewKeys>;

// Modes with a step of their own.
inline constexpr uint8_t kModeCustom = 21;
inline constexpr uint8_t kModeAudio = 29;
inline constexpr uint8_t kModeExternal = 30;

// The audio record of the profile.
struct AudioLook {
  uint8_t mode = 0;  // 0-6
  LightColour background{};
  LightColour foreground{};
  bool foregroundFromWheel = false;  // the foreground follows the colour wheel
};

inline constexpr size_t kAudioLevels = 25;
// Raw levels as the recorder sends them: 0 loud, 2000 and more silent.
inline constexpr int32_t kAudioLevelSpan = 2000;
inline constexpr int32_t kAudioLoudness = 600;

// What a step reads. Everything is a copy or a view the caller keeps alive
// for the call.
struct PreviewInput {
  uint8_t mode = 0;        // the mode of the step table
  uint8_t speed = 0;       // 0-4, 4 fastest
  uint8_t light = 4;       // brightness level 0-4
  uint8_t direction = 1;   // 0 backward, 1 forward
  bool multiColour = false;
  LightColour colour{255, 255, 255};  // the user colour
  AudioLook audio{};
  // Levels handed over since the last audio step (empty: none); the caller
  // clears its store after the step, as a step takes them.
  std::span<const int32_t> audioLevels{};
  // The last colour of the external feed (mode 30).
  LightColour external{};
  // The custom colours of mode 21 (red, green, blue, alpha, selected).
  std::span<const PreviewEntry> custom{};
  // Keys pressed since the last step (reactive modes 8 and 10).
  std::span<const uint8_t> pressedKeys{};
  uint64_t nowMs = 0;     // the flash modes' clock
  uint32_t seed = 1;      // the random modes start from it at reset
};

// Where the running preview stands.
struct PreviewState {
  uint8_t mode = 0xFF;    // mode of the last reset
  uint8_t t = 0;          // step counter
  uint8_t second = 0;     // second counter
  bool flashOn = false;
  uint64_t flashAtMs = 0;
  uint8_t colourIndex = 0;
  std::array<uint8_t, kPreviewKeys> keyColour{};      // index into ColourWheel
  std::array<uint8_t, kPreviewKeys> keyBrightness{};
  std::array<uint8_t, kPreviewKeys> keyAge{};
  std::array<uint8_t, kPreviewKeys> keyState{};       // 0 idle, 1 rising, 2 falling
  std::array<std::array<uint8_t, kMatrixColumns>, 4> bitmaps{};  // bit r = row r
  uint8_t stage = 0;      // mode 13's show
  uint8_t stageStep = 0;
  uint32_t random = 1;    // the random modes' generator
  uint32_t audioSum = 0;  // audio mode 2's accumulated loudness
};

// Clears the state for the input's mode and seeds what that mode starts
// from. Runs when the mode changes, and always for mode 21.
void ResetPreview(PreviewState& state, const PreviewInput& input, PreviewFrame& frame);

// One step of the input's mode (resets first when the mode changed). Returns
// the keys whose entry changed. Modes without a step change nothing.
PreviewChanges StepPreview(PreviewState& state, const PreviewInput& input, PreviewFrame& frame);

// True when the mode has a step; the others play the light effect list.
bool HasPreviewStep(uint8_t mode);

// Ticks the light thread counts before the mode's next step at this speed.
// 0 means a step on every pass.
uint8_t PreviewThreshold(uint8_t mode, uint8_t speed);

}  // namespace talmi::kb
