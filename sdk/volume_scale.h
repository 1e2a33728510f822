#pragma once
// Volume scales. PipeWire keeps linear amplitude per channel; the program
// speaks of a slider position 0..1 (the cubic scale desktop mixers show) and
// of decibels.
#include <algorithm>
#include <cmath>

namespace talmi::osconf {

inline constexpr float kMinVolumeDb = -60.f;  // the quietest level the dB scale names
inline constexpr float kMaxVolumeDb = 0.f;
inline constexpr float kVolumeStepDb = 0.5f;

inline float ScalarToLinear(float scalar) {
  const float s = std::clamp(scalar, 0.f, 1.f);
  return s * s * s;
}
inline float LinearToScalar(float linear) { return std::cbrt(std::max(linear, 0.f)); }

inline float LinearToDb(float linear) {
  if (linear <= 0.f) return kMinVolumeDb;
  return std::clamp(20.f * std::log10(linear), kMinVolumeDb, 20.f);
}
inline float DbToLinear(float db) {
  if (db <= kMinVolumeDb) return 0.f;
  return std::pow(10.f, std::min(db, kMaxVolumeDb) / 20.f);
}

}  // namespace talmi::osconf
