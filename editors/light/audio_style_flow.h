#pragma once
// What a confirmed audio-light style window changes: the recorder is told
// the chosen style's colour, the styles go to the audio store and are saved.
#include <array>
#include <cstdint>

#include "profiles/audio_store.h"
#include "toolkit/core/win_types.h"

namespace talmi {

// WM_COPYDATA to the audio recorder: the chosen style's colour.
inline constexpr uint64_t kCopyDataStyleColour = 10;
inline constexpr int kStyleColourSendMs = 1500;

struct RecorderColourBlock {
  int32_t red = 0;
  int32_t green = 0;  // never 0: the recorder reads a zero green as "no colour"
  int32_t blue = 0;
  int32_t reserved[7] = {};
};
static_assert(sizeof(RecorderColourBlock) == 40);

RecorderColourBlock ColourBlockOf(const AudioStyleRecord& record);
std::array<uint8_t, sizeof(RecorderColourBlock)> ColourBlockBytes(const AudioStyleRecord& record);

// Where the window's result goes. recorder and sender are message-bus
// handles (0: no recorder known).
struct AudioStyleTargets {
  CAudioStore* store = nullptr;
  uint64_t recorder = 0;
  uint64_t sender = 0;
};

// Shows the style window with the stored styles and applies a confirmed
// result. 1 confirmed, 0 closed (nothing changes).
int RunAudioStyleFlow(const AudioStyleTargets& targets, HWND owner, int dpi);

}  // namespace talmi
