#pragma once
// The voice changer's four presets, as the pitch shifter's control ports
// (Debian's rubberband-ladspa, "rubberband-pitchshifter-mono").
#include <array>

namespace talmi::osconf {

struct VoicePreset {
  const char* name;
  int semitones;          // -12..12
  int octaves;            // -2..2
  int formantPreserving;  // 1 keeps the vowel colour: a different voice, not a cartoon
};

inline constexpr std::array<VoicePreset, 4> kVoicePresets = {{
    {"deep", -4, 0, 1},
    {"bright", 5, 0, 1},
    {"monster", 0, -1, 0},
    {"chipmunk", 0, 1, 0},
}};

inline constexpr const char* kPitchShiftFile = "ladspa-rubberband.so";
inline constexpr const char* kPitchShiftLabel = "rubberband-pitchshifter-mono";

}  // namespace talmi::osconf
