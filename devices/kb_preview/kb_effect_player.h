#pragma once
// The light effect list player: plays the steps of the profile's light
// effect one after another, each for its duration in ms, with the step's own
// mode, colour, level and speed. Modes without a preview step of their own
// run it. One Tick() per elapsed millisecond of the light thread.
#include <cstdint>
#include <span>
#include <vector>

#include "devices/kb_preview/kb_preview.h"
#include "profiles/profile_records.h"

namespace talmi::kb {

// Modes of an effect-list step.
inline constexpr uint8_t kListBreathing = 0;
inline constexpr uint8_t kListStatic = 1;
inline constexpr uint8_t kListFlash = 2;
inline constexpr uint8_t kListWave = 4;
inline constexpr uint8_t kListCycle = 5;

// Ticks between two frames of a list step at its speed.
uint8_t EffectListThreshold(uint8_t listMode, uint8_t speed);

class CEffectListPlayer {
 public:
  // Replaces the list and starts at its first step. Steps with no positive
  // duration are never played.
  void SetSteps(std::span<const LightEffectStep> steps);
  bool Empty() const { return playable_ == 0; }
  // Back to the first step, all counters cleared.
  void Restart();

  // One millisecond passes: the current step runs when its threshold is
  // reached, and the list moves on when its duration is used up. Returns
  // the keys whose entry changed (none while the list is empty).
  PreviewChanges Tick(PreviewFrame& frame);

  // Ticks until Tick() next changes anything (for a thread that sleeps).
  uint32_t TicksToNextEvent() const;

  size_t CurrentIndex() const { return index_; }
  uint32_t ElapsedInStep() const { return elapsedMs_; }

 private:
  void Enter(size_t index);
  void Advance();
  void RunStep(const LightEffectStep& step, PreviewFrame& frame);

  std::vector<LightEffectStep> steps_;
  size_t playable_ = 0;
  size_t index_ = 0;
  uint32_t elapsedMs_ = 0;  // time spent in the current step
  uint32_t counter_ = 0;    // ticks since the step's last frame
  uint8_t position_ = 0;    // the step's animation position
  uint8_t colourIndex_ = 0;
  bool flashOn_ = false;
  uint32_t flashMs_ = 0;    // time since the last flash toggle
};

}  // namespace talmi::kb
