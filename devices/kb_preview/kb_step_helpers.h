#pragma once
// What the preview's step functions share (internal to devices/kb_preview).
#include <cstdint>

#include "devices/kb_preview/kb_preview.h"
#include "devices/kb_preview/kb_shapes.h"

namespace talmi::kb {

using StepFn = void (*)(PreviewState&, const PreviewInput&, PreviewFrame&);

// Brightness scaled by the level (0-255 each).
constexpr uint8_t Scale(uint8_t level, unsigned value) {
  return static_cast<uint8_t>(level * (value > 255 ? 255 : value) / 256);
}

inline void Paint(PreviewFrame& f, size_t key, LightColour c, uint8_t brightness) {
  if (key >= f.size()) return;
  f[key].red = c.red;
  f[key].green = c.green;
  f[key].blue = c.blue;
  f[key].brightness = brightness;
}

inline void PaintAll(PreviewFrame& f, LightColour c, uint8_t brightness) {
  for (size_t k = 0; k < f.size(); ++k) Paint(f, k, c, brightness);
}

// One step over 0..n-1 in the input's direction, wrapping at both ends.
constexpr uint8_t Advance(uint8_t t, unsigned n, uint8_t direction) {
  if (n == 0) return 0;
  if (direction != 0) return static_cast<uint8_t>((t + 1u) % n);
  return static_cast<uint8_t>(t == 0 || t >= n ? n - 1 : t - 1);
}

// The extra keys take the light of the matrix key they follow.
inline void MirrorExtras(PreviewFrame& f) {
  for (const ExtraKey& e : kExtraKeys) {
    const uint8_t selected = f[e.key].selected;
    f[e.key] = f[e.follows];
    f[e.key].selected = selected;
  }
}

// xorshift32: small, fast, the same sequence for the same seed.
inline uint32_t NextRandom(PreviewState& s) {
  uint32_t x = s.random ? s.random : 1u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  s.random = x;
  return x;
}
inline unsigned RandomBelow(PreviewState& s, unsigned n) { return n ? NextRandom(s) % n : 0; }

// A column bitmap's bit for a row.
constexpr uint8_t RowBit(unsigned row) { return static_cast<uint8_t>(1u << row); }

// The keys of a matrix column and row, through the effect places.
template <typename F>
void ForEachPlacedKey(F&& f) {
  for (size_t k = 0; k < kPreviewKeys; ++k)
    if (HasPlace(k)) f(k, kEffectPlaces[k]);
}

// Steps by family (kb_steps_*.cpp).
void StepWave(PreviewState&, const PreviewInput&, PreviewFrame&);          // 1, 2
void StepRings(PreviewState&, const PreviewInput&, PreviewFrame&);         // 3
void StepRipple(PreviewState&, const PreviewInput&, PreviewFrame&);        // 4
void StepStaticLook(PreviewState&, const PreviewInput&, PreviewFrame&);    // 5
void StepBreathing(PreviewState&, const PreviewInput&, PreviewFrame&);     // 6
void StepColumnRamp(PreviewState&, const PreviewInput&, PreviewFrame&);    // 7
void StepReactive(PreviewState&, const PreviewInput&, PreviewFrame&);      // 8, 10
void StepVerticalWave(PreviewState&, const PreviewInput&, PreviewFrame&);  // 19
void StepCustom(PreviewState&, const PreviewInput&, PreviewFrame&);        // 21
void StepFlash(PreviewState&, const PreviewInput&, PreviewFrame&);         // 23
void StepSerpentine(PreviewState&, const PreviewInput&, PreviewFrame&);    // 24
void StepFourBreathing(PreviewState&, const PreviewInput&, PreviewFrame&); // 26
void StepFourFlash(PreviewState&, const PreviewInput&, PreviewFrame&);     // 27
void StepAllDark(PreviewState&, const PreviewInput&, PreviewFrame&);       // 28
void StepExternal(PreviewState&, const PreviewInput&, PreviewFrame&);      // 30
void StepCycle(PreviewState&, const PreviewInput&, PreviewFrame&);         // 40
void StepFixedHue(PreviewState&, const PreviewInput&, PreviewFrame&);      // 45

void StepColourBursts(PreviewState&, const PreviewInput&, PreviewFrame&);  // 9
void StepShow(PreviewState&, const PreviewInput&, PreviewFrame&);          // 13
void StepFountain(PreviewState&, const PreviewInput&, PreviewFrame&);      // 14
void StepMeteors(PreviewState&, const PreviewInput&, PreviewFrame&);       // 16
void StepCornerSweep(PreviewState&, const PreviewInput&, PreviewFrame&);   // 22
void StepRain(PreviewState&, const PreviewInput&, PreviewFrame&);          // 41
void StepCrossBurst(PreviewState&, const PreviewInput&, PreviewFrame&);    // 42
void StepScanner(PreviewState&, const PreviewInput&, PreviewFrame&);       // 43
void StepRipples(PreviewState&, const PreviewInput&, PreviewFrame&);       // 44

void StepTwinkle(PreviewState&, const PreviewInput&, PreviewFrame&);       // 15
void StepSparks(PreviewState&, const PreviewInput&, PreviewFrame&);        // 17
void StepRippleAges(PreviewState&, const PreviewInput&, PreviewFrame&);    // 18
void StepRainbowAges(PreviewState&, const PreviewInput&, PreviewFrame&);   // 20

void StepAudio(PreviewState&, const PreviewInput&, PreviewFrame&);         // 29

// Start states (kb_steps_*.cpp) used by ResetPreview.
void SeedShow(PreviewState&);
void SeedFountain(PreviewState&);
void SeedTwinkle(PreviewState&);
void SeedRippleAges(PreviewState&);
void SeedRainbowAges(PreviewState&);
void SeedCornerSweep(PreviewState&);

// Bitmap helpers of the spreading patterns.
using ColumnBitmap = std::array<uint8_t, kMatrixColumns>;
bool BitmapEmpty(const ColumnBitmap& b);
// Keys under any set bit of the bitmap (rows 0-5 only).
template <typename F>
void ForEachLitKey(const ColumnBitmap& b, F&& f) {
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    if (b[p.column] & RowBit(p.row)) f(k);
  });
}
// Every key's stored brightness fades one step.
void FadeKeys(PreviewState& s);
// Shows the stored per-key brightness, colour by the per-key wheel index or
// the user colour.
void ShowKeys(const PreviewState& s, const PreviewInput& in, PreviewFrame& f, bool wheel);

}  // namespace talmi::kb
