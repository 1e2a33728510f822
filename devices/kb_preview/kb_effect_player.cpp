/*
 * Plays a profile's list of light effect steps on the preview frame, one Tick per elapsed
 * millisecond. SetSteps copies the list and counts the steps with a positive time. Restart and
 * Advance skip every other step, and Enter clears the per-step counters. Each Tick runs RunStep
 * whenever the tick counter reaches the threshold for the step's mode and speed. Once the step's
 * time is used up, Tick moves on to the next playable step, wrapping to the start. It reports
 * which keys changed by comparing the frame before and after.
 */
#include "devices/kb_preview/kb_effect_player.h"

#include <algorithm>

#include "devices/kb_preview/kb_step_helpers.h"

namespace talmi::kb {

namespace {

// Ticks between two frames, indexed by speed 0-4. kCycleRow serves cycle steps and kListRow serves
// all other modes. Speed 0 waits 8 ticks for a list step, speed 4 only 1.
constexpr std::array<uint8_t, 5> kListRow = {8, 6, 4, 2, 1};
constexpr std::array<uint8_t, 5> kCycleRow = {10, 8, 5, 3, 1};
constexpr unsigned kListWaveSpacing = 12;
constexpr uint8_t kListWheelStep = 16;

bool Playable(const LightEffectStep& s) { return s.time > 0; }

}  // namespace

// Speeds above 4 clamp to 4: a cycle step at speed 9 gets kCycleRow[4] = 1.
uint8_t EffectListThreshold(uint8_t listMode, uint8_t speed) {
  const size_t i = std::min<uint8_t>(speed, 4);
  return listMode == kListCycle ? kCycleRow[i] : kListRow[i];
}

void CEffectListPlayer::SetSteps(std::span<const LightEffectStep> steps) {
  steps_.assign(steps.begin(), steps.end());
  // The other methods rely on playable_: while it is nonzero, the skip loops in Restart and
  // Advance always find a step and end.
  playable_ = static_cast<size_t>(std::count_if(steps_.begin(), steps_.end(), Playable));
  Restart();
}

void CEffectListPlayer::Restart() {
  index_ = 0;
  // With no playable step, index_ stays 0 and nothing is entered.
  if (playable_ == 0) return;
  while (!Playable(steps_[index_])) ++index_;
  Enter(index_);
}

void CEffectListPlayer::Enter(size_t index) {
  index_ = index;
  elapsedMs_ = 0;
  counter_ = 0;
  position_ = 0;
  colourIndex_ = 0;
  flashOn_ = true;
  flashMs_ = 0;
}

void CEffectListPlayer::Advance() {
  size_t next = index_;
  // Searches forward from the step after the current one, wrapping at the end. With one playable
  // step it lands back on that step, which is entered again with fresh counters.
  do {
    next = (next + 1) % steps_.size();
  } while (!Playable(steps_[next]));
  Enter(next);
}

PreviewChanges CEffectListPlayer::Tick(PreviewFrame& frame) {
  if (playable_ == 0) return {};
  const PreviewFrame before = frame;
  ++elapsedMs_;
  ++flashMs_;
  const LightEffectStep& step = steps_[index_];
  // Example: a breathing step (mode 0) at speed 2 has threshold kListRow[2] = 4, so RunStep draws
  // on every fourth tick.
  if (++counter_ >= EffectListThreshold(step.mode, step.speed)) {
    counter_ = 0;
    RunStep(step, frame);
  }
  // When the step's time is spent, the next step is entered and drawn in the same tick, so the
  // switch shows without waiting for the new step's threshold.
  if (elapsedMs_ >= static_cast<uint32_t>(step.time)) {
    Advance();
    RunStep(steps_[index_], frame);
  }
  PreviewChanges changed;
  for (size_t k = 0; k < kPreviewKeys; ++k) changed[k] = !(before[k] == frame[k]);
  return changed;
}

uint32_t CEffectListPlayer::TicksToNextEvent() const {
  if (playable_ == 0) return UINT32_MAX;
  const LightEffectStep& step = steps_[index_];
  const uint32_t threshold = std::max<uint32_t>(1, EffectListThreshold(step.mode, step.speed));
  // Never yields 0: a counter already at the threshold, or a step already past its time, counts as
  // 1 tick.
  const uint32_t toFrame = threshold > counter_ ? threshold - counter_ : 1;
  const uint32_t toEnd = static_cast<uint32_t>(step.time) > elapsedMs_ ? static_cast<uint32_t>(step.time) - elapsedMs_ : 1;
  return std::min(toFrame, toEnd);
}

void CEffectListPlayer::RunStep(const LightEffectStep& step, PreviewFrame& frame) {
  const uint8_t level = PreviewLevel(step.brightness);
  const LightColour own{step.red, step.green, step.blue};
  const uint8_t direction = step.direction ? 1 : 0;
  switch (step.mode) {
    case kListBreathing: {
      // In multicolour breathing the hue comes from the wheel. Each time position_ wraps to 0, the
      // hue moves on by 16 and drops back to 0 once it reaches kWheelColours.
      PaintAll(frame, step.multiColor ? ColourWheel(colourIndex_) : own, Scale(level, BreathCurve(position_)));
      position_ = kb::Advance(position_, kBreathSteps, direction);
      if (position_ == 0) {
        colourIndex_ = static_cast<uint8_t>(colourIndex_ + kListWheelStep);
        if (colourIndex_ >= kWheelColours) colourIndex_ = 0;
      }
      return;
    }
    case kListFlash: {
      // The flash toggles on flashMs_, which counts every tick, not on the frame counter. The on
      // and off times therefore follow FlashPeriodMs regardless of how often the step draws.
      if (flashMs_ >= FlashPeriodMs(step.speed)) {
        flashOn_ = !flashOn_;
        flashMs_ = 0;
        colourIndex_ = static_cast<uint8_t>(colourIndex_ + kListWheelStep);
        if (colourIndex_ >= kWheelColours) colourIndex_ = 0;
      }
      if (!flashOn_) PaintAll(frame, {}, 0);
      else PaintAll(frame, step.multiColor ? ColourWheel(colourIndex_) : own, level);
      return;
    }
    case kListWave: {
      for (size_t k = 0; k < kPreviewKeys; ++k) {
        // Keys sit 12 positions apart along the wave or the wheel, so key k lags key 0 by 12·k
        // positions.
        const unsigned at = position_ + kListWaveSpacing * static_cast<unsigned>(k);
        if (step.multiColor) Paint(frame, k, ColourWheel(at), level);
        else Paint(frame, k, own, Scale(level, WaveCurve(at)));
      }
      position_ = kb::Advance(position_, step.multiColor ? kWheelColours : kWaveSteps, direction);
      return;
    }
    case kListCycle:
      PaintAll(frame, ColourWheel(position_), level);
      position_ = kb::Advance(position_, kWheelColours, direction);
      return;
    default:  // static, and any mode the list does not know
      PaintAll(frame, own, level);
      return;
  }
}

}  // namespace talmi::kb
