#pragma once
// The equaliser's ten bands: octave-spaced peaking filters, gain in dB.
#include <array>

namespace talmi::osconf {

inline constexpr int kEqBands = 10;
inline constexpr std::array<float, kEqBands> kEqBandHz = {31.f,   62.f,   125.f,  250.f,  500.f,
                                                          1000.f, 2000.f, 4000.f, 8000.f, 16000.f};
// One octave wide: Q = sqrt(2).
inline constexpr float kEqBandQ = 1.41421356f;
// Gains beyond this would clip almost any material; the biquads stay stable.
inline constexpr int kEqGainLimitDb = 24;

}  // namespace talmi::osconf
