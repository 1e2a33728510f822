// The light effect list player: each step for its duration, in order, with
// its own mode, level and speed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/kb_preview/kb_effect_player.h"

namespace talmi::kb {
namespace {

// Builds a step with direction fixed at 1. The defaults are speed 0, level 4, colour (10,20,30)
// and one colour. timeMs is the step's duration, and one Tick uses up one millisecond of it.
LightEffectStep Step(uint8_t mode, int32_t timeMs, uint8_t speed = 0, uint8_t level = 4, LightColour c = {10, 20, 30},
                     uint8_t multi = 0) {
  LightEffectStep s;
  s.mode = mode;
  s.brightness = level;
  s.speed = speed;
  s.direction = 1;
  s.multiColor = multi;
  s.red = c.red;
  s.green = c.green;
  s.blue = c.blue;
  s.time = timeMs;
  return s;
}

// Runs n ticks on the same frame and throws away each returned change set, so only the final frame
// and the player's position can be checked.
void TickN(CEffectListPlayer& p, PreviewFrame& f, int n) {
  for (int i = 0; i < n; ++i) p.Tick(f);
}

// One row: the number of ticks run from a fresh SetSteps, then the expected step index and the
// time already spent in that step.
struct DurationCase {
  const char* name;
  int ticks;
  size_t index;
  uint32_t elapsed;
};

class PlayerDurations : public ::testing::TestWithParam<DurationCase> {};

// 300 ms static, 500 ms cycle, a step without duration, 200 ms flash.
TEST_P(PlayerDurations, StepAfterTicks) {
  // Only 300 + 500 + 200 = 1000 ms is playable. After 800 ticks the player is at index 3, not 2,
  // because the zero-length step is skipped. 1350 ticks is one full round of 1000 plus 300 for the
  // first step, which leaves 50 ms into step 1.
  const std::vector<LightEffectStep> steps = {Step(kListStatic, 300), Step(kListCycle, 500), Step(kListStatic, 0),
                                              Step(kListFlash, 200)};
  CEffectListPlayer p;
  p.SetSteps(steps);
  PreviewFrame f{};
  TickN(p, f, GetParam().ticks);
  EXPECT_EQ(p.CurrentIndex(), GetParam().index);
  EXPECT_EQ(p.ElapsedInStep(), GetParam().elapsed);
}

const DurationCase kDurations[] = {
    {"start", 0, 0, 0},
    {"inside_first", 299, 0, 299},
    {"first_used_up", 300, 1, 0},
    {"inside_second", 799, 1, 499},
    {"zero_duration_skipped", 800, 3, 0},
    {"last_step", 999, 3, 199},
    {"wraps_to_first", 1000, 0, 0},
    {"second_round", 1350, 1, 50},
};

// The name lambda turns each row's name into the test name, so names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(List, PlayerDurations, ::testing::ValuesIn(kDurations),
                         [](const auto& info) { return std::string(info.param.name); });

// Per speed 0 to 4, the breathing, static, flash and wave list modes share one tick threshold row.
// The cycle mode uses a slower row.
TEST(EffectListPlayer, ThresholdsBySpeed) {
  const uint8_t list[5] = {8, 6, 4, 2, 1}, cycle[5] = {10, 8, 5, 3, 1};
  for (uint8_t s = 0; s < 5; ++s) {
    for (uint8_t m : {kListBreathing, kListStatic, kListFlash, kListWave}) EXPECT_EQ(EffectListThreshold(m, s), list[s]);
    EXPECT_EQ(EffectListThreshold(kListCycle, s), cycle[s]);
  }
}

// The cycle at speed 0 has threshold 10. Ticks 1 to 9 leave the frame untouched, tick 10 draws
// wheel colour (255,1,0), and tick 20 draws (255,3,0).
TEST(EffectListPlayer, FramesComeAtTheStepsThreshold) {
  const std::vector<LightEffectStep> steps = {Step(kListCycle, 10000, 0), Step(kListStatic, 1000)};
  CEffectListPlayer p;
  p.SetSteps(steps);
  PreviewFrame f{};
  TickN(p, f, 9);
  EXPECT_EQ(f[0], PreviewEntry{}) << "nothing before the tenth tick at speed 0";
  TickN(p, f, 1);
  EXPECT_EQ(f[0], (PreviewEntry{255, 1, 0, 255, 0}));
  TickN(p, f, 10);
  EXPECT_EQ(f[0], (PreviewEntry{255, 3, 0, 255, 0})) << "the cycle's next wheel colour";
  EXPECT_EQ(p.TicksToNextEvent(), 10u);
}

// Five 5 ms ticks enter the second step. Its colour and level 2 (brightness 135) appear at once,
// even though static's speed-0 threshold of 8 ticks has not passed.
TEST(EffectListPlayer, EnteringAStepShowsItAtOnce) {
  const std::vector<LightEffectStep> steps = {Step(kListStatic, 5, 0, 4, {1, 2, 3}), Step(kListStatic, 5, 0, 2, {4, 5, 6})};
  CEffectListPlayer p;
  p.SetSteps(steps);
  PreviewFrame f{};
  TickN(p, f, 5);
  EXPECT_EQ(f[7], (PreviewEntry{4, 5, 6, 135, 0}));
}

// The brightness stays at 255 through tick 199, drops to 0 at tick 200 and is back at 255 by tick
// 400.
TEST(EffectListPlayer, FlashUsesTheFlashPeriod) {
  const std::vector<LightEffectStep> steps = {Step(kListFlash, 100000, 4)};  // 200 ms period
  CEffectListPlayer p;
  p.SetSteps(steps);
  PreviewFrame f{};
  TickN(p, f, 199);
  EXPECT_EQ(f[3].brightness, 255);
  TickN(p, f, 1);
  EXPECT_EQ(f[3].brightness, 0);
  TickN(p, f, 200);
  EXPECT_EQ(f[3].brightness, 255);
}

// At speed 4 the first tick draws at once. Key 0 takes wheel entry 0 and key 2 takes entry 24,
// which is 2 × 12.
TEST(EffectListPlayer, WaveSpacesLightsTwelveApart) {
  const std::vector<LightEffectStep> steps = {Step(kListWave, 1000, 4, 4, {0, 0, 0}, 1)};
  CEffectListPlayer p;
  p.SetSteps(steps);
  PreviewFrame f{};
  TickN(p, f, 1);
  EXPECT_EQ(f[0], (PreviewEntry{255, 1, 0, 255, 0}));
  EXPECT_EQ(f[2], (PreviewEntry{255, 164, 0, 255, 0})) << "c[24]";
}

// Steps lasting 0 or −5 ms can't be played, so the list counts as empty. Ticks then report no
// changes, and so does a list set to nothing.
TEST(EffectListPlayer, ListWithoutPlayableStepsDoesNothing) {
  CEffectListPlayer p;
  const std::vector<LightEffectStep> steps = {Step(kListStatic, 0), Step(kListStatic, -5)};
  p.SetSteps(steps);
  EXPECT_TRUE(p.Empty());
  PreviewFrame f{};
  EXPECT_TRUE(p.Tick(f).none());
  p.SetSteps({});
  EXPECT_TRUE(p.Tick(f).none());
}

}  // namespace
}  // namespace talmi::kb
