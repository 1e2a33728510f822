#pragma once
// The synchronised lighting effect the main window runs for every page in
// "same lighting" mode: five common modes, stepped when the tick count
// reaches the speed's threshold; each step yields one packed colour
// (red | green << 8 | blue << 16 | brightness << 24) for every light.
#include <array>
#include <cstdint>

namespace talmi {

enum class CommonMode : uint8_t { kBreathing = 0, kStatic = 1, kBlink = 2, kSpectrum = 3, kOff = 4 };

struct SyncLightParams {
  uint8_t mode = 0;        // CommonMode
  uint8_t level = 0;       // brightness level 0-4
  uint8_t speed = 0;       // 0-4
  uint8_t direction = 0;   // 1 forward
  uint8_t colourful = 0;   // 1: wheel colours
  uint8_t red = 0, green = 0, blue = 0;
};

struct SyncLightState {
  uint8_t position = 0;      // breathing curve position
  uint8_t colourIndex = 0;   // wheel position
  bool blinkOn = false;
  uint64_t lastToggleMs = 0;
};

// Tick thresholds per speed; a blink phase lasts threshold x 200 ms.
inline constexpr std::array<uint32_t, 5> kSyncTickThresholds = {28, 23, 18, 13, 7};
inline constexpr uint32_t kSyncBlinkUnitMs = 200;
inline constexpr uint32_t kSyncIdleSleepMs = 1000;
// A tick is a pass in which the millisecond counter moved by more than 1:
// about every 2 ms.
inline constexpr uint32_t kSyncTickMs = 2;

// One step of the current mode at time nowMs; returns the packed colour.
uint32_t SyncLightStep(const SyncLightParams& p, SyncLightState& s, uint64_t nowMs);
uint32_t PackSyncColour(uint8_t r, uint8_t g, uint8_t b, uint8_t brightness);
// How long the thread may sleep until the next step is due.
uint32_t SyncStepIntervalMs(uint8_t speed);

}  // namespace talmi
