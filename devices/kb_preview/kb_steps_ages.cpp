// The steps that give every key an age running through a rise-and-fall
// curve, and the random sparks.
#include "devices/kb_preview/kb_step_helpers.h"

namespace talmi::kb {

namespace {

constexpr unsigned kLongLife = 192;   // ages 0-191 (modes 15 and 20)
constexpr unsigned kRippleLife = 112; // ages 0-111 (mode 18)
constexpr unsigned kRippleSpacing = 7;
constexpr unsigned kTwinkleAgeStep = 2;
constexpr unsigned kSparksPerStep = 6;
constexpr unsigned kRainbowColumnHue = 8, kRainbowRowHue = 35, kRainbowColumnAge = 6;

// The breathing curve stretched over a life of n ages.
constexpr uint8_t RiseFall(unsigned age, unsigned life) { return BreathCurve(age * kBreathSteps / life); }

// Where each key starts its twinkle: ages spread by a fixed scramble so
// that neighbours are never in step.
constexpr std::array<uint8_t, kPreviewKeys> MakeTwinkleAges() {
  std::array<uint8_t, kPreviewKeys> ages{};
  for (size_t k = 0; k < kPreviewKeys; ++k) {
    // A finaliser-style mix: neighbours in any direction land far apart.
    uint32_t h = static_cast<uint32_t>(k + 1) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    ages[k] = static_cast<uint8_t>((h >> 24) * kLongLife / 256);
  }
  return ages;
}
constexpr std::array<uint8_t, kPreviewKeys> kTwinkleAges = MakeTwinkleAges();

// Ages move on; a key that passes the end of its life starts over in a
// random colour.
void Age(PreviewState& s, unsigned by) {
  for (size_t k = 0; k < kPreviewKeys; ++k) {
    unsigned a = s.keyAge[k] + by;
    if (a >= kLongLife) {
      a -= kLongLife;
      s.keyColour[k] = static_cast<uint8_t>(RandomBelow(s, kWheelColours));
    }
    s.keyAge[k] = static_cast<uint8_t>(a);
    s.keyBrightness[k] = RiseFall(a, kLongLife);
  }
}

}  // namespace

void SeedTwinkle(PreviewState& s) {
  for (size_t k = 0; k < kPreviewKeys; ++k) {
    s.keyAge[k] = kTwinkleAges[k];
    s.keyBrightness[k] = RiseFall(kTwinkleAges[k], kLongLife);
    s.keyColour[k] = static_cast<uint8_t>(k * 37 % kWheelColours);
  }
}

void SeedRainbowAges(PreviewState& s) {
  ForEachPlacedKey([&](size_t k, MatrixPlace p) {
    s.keyColour[k] = static_cast<uint8_t>(-static_cast<int>(kRainbowColumnHue * p.column + kRainbowRowHue * p.row));
    s.keyAge[k] = static_cast<uint8_t>(kRainbowColumnAge * p.column % kLongLife);
  });
}

void SeedRippleAges(PreviewState& s) {
  for (size_t n = 0; n < kRippleKeys; ++n) s.keyAge[kRippleOrder[n]] = static_cast<uint8_t>(kRippleSpacing * n % kRippleLife);
}

// 15: every key breathes on its own clock, like stars.
void StepTwinkle(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  Age(s, kTwinkleAgeStep);
  ShowKeys(s, in, f, in.multiColour);
}

// 20: a rainbow rolling across the board, column by column.
void StepRainbowAges(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  Age(s, 1);
  ShowKeys(s, in, f, true);
  MirrorExtras(f);
}

// 18: a wave running along the ripple order.
void StepRippleAges(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  for (size_t n = 0; n < kRippleKeys; ++n) {
    const uint8_t k = kRippleOrder[n];
    s.keyAge[k] = static_cast<uint8_t>((s.keyAge[k] + 1) % kRippleLife);
    s.keyBrightness[k] = RiseFall(s.keyAge[k], kRippleLife);
    s.keyColour[k] = static_cast<uint8_t>(n * 2);
  }
  ShowKeys(s, in, f, in.multiColour);
  MirrorExtras(f);
}

// 17: six random keys flare up each step, everything fades.
void StepSparks(PreviewState& s, const PreviewInput& in, PreviewFrame& f) {
  FadeKeys(s);
  for (unsigned i = 0; i < kSparksPerStep; ++i) {
    const uint8_t k = kSerpentineOrder[RandomBelow(s, kPlacedKeys)];
    s.keyBrightness[k] = 255;
    s.keyColour[k] = static_cast<uint8_t>(RandomBelow(s, kWheelColours));
  }
  ShowKeys(s, in, f, true);
}

}  // namespace talmi::kb
