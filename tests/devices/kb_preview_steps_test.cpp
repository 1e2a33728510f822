// Frames of the keyboard preview's modes after a number of steps from a
// fresh start, worked out by hand from the wheel, curve and order tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/kb_preview/kb_preview.h"

namespace talmi::kb {
namespace {

constexpr LightColour kUser{200, 100, 50};

struct FrameCase {
  const char* name;
  uint8_t mode;
  bool multi;
  uint8_t direction;
  uint8_t light;
  uint8_t speed;
  int steps;
  uint8_t key;
  LightColour colour;  // expected
  uint8_t brightness;  // expected
};

PreviewFrame RunSteps(const PreviewInput& in, int steps, uint64_t msPerStep = 0) {
  PreviewState s;
  PreviewFrame f{};
  PreviewInput at = in;
  for (int i = 0; i < steps; ++i) {
    at.nowMs = static_cast<uint64_t>(i) * msPerStep;
    StepPreview(s, at, f);
  }
  return f;
}

class PreviewFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PreviewFrames, KeyAfterSteps) {
  const FrameCase& c = GetParam();
  PreviewInput in;
  in.mode = c.mode;
  in.multiColour = c.multi;
  in.direction = c.direction;
  in.light = c.light;
  in.speed = c.speed;
  in.colour = kUser;
  in.external = {9, 8, 7};
  const PreviewFrame f = RunSteps(in, c.steps);
  const PreviewEntry& e = f[c.key];
  EXPECT_EQ((LightColour{e.red, e.green, e.blue}), c.colour);
  EXPECT_EQ(e.brightness, c.brightness);
}

// Wheel samples used below: c[8] = (255,26,0), c[129] = (3,0,255),
// c[15] = (255,73,0), c[89] = (0,255,176), c[25] = (255,176,0),
// c[28] = (255,213,0), c[99] = (0,206,255), c[191] = (255,0,0).
// WaveCurve: [8] = 44, [7] = 41, [5] = 35, [86] = 48 (times 255/256).
const FrameCase kFrameCases[] = {
    // Horizontal wave: column i shows c[t + 1 + 7i], t from 0.
    {"wave_multi_first_step_col1", 1, true, 1, 4, 0, 1, 0, {255, 26, 0}, 255},
    {"wave_multi_third_step_col18", 1, true, 1, 4, 0, 3, 13, {3, 0, 255}, 255},
    {"wave_multi_wraps_at_192", 1, true, 1, 4, 0, 200, 0, {255, 73, 0}, 255},
    {"wave_one_colour_curve", 1, false, 1, 4, 0, 1, 0, kUser, 44},
    {"wave_backward_wraps_to_95", 1, false, 0, 4, 0, 2, 42, kUser, 41},
    {"wave_level_scales", 1, true, 1, 1, 0, 1, 21, {255, 26, 0}, 80},
    // Wide wave: spacing 22 with colours, 25 with the curve.
    {"wide_wave_multi_col4", 2, true, 1, 4, 0, 1, 3, {0, 255, 176}, 255},
    {"wide_wave_curve_col4", 2, false, 1, 4, 0, 1, 3, kUser, 35},
    // Ripple: key n of the ripple order shows c[t + 5n].
    {"ripple_first_key", 4, true, 1, 4, 0, 1, 13, {255, 1, 0}, 255},
    {"ripple_sixth_key", 4, true, 1, 4, 0, 1, 12, {255, 176, 0}, 255},
    {"ripple_curve_second_step", 4, false, 1, 4, 0, 2, 0, kUser, 48},
    // Static.
    {"static_user_colour", 5, false, 1, 2, 0, 1, 50, kUser, 135},
    {"static_non_matrix_key", 5, false, 1, 3, 0, 3, 111, kUser, 195},
    // Breathing over BreathCurve, t from 0.
    {"breath_starts_dark", 6, false, 1, 4, 0, 1, 30, kUser, 0},
    {"breath_top", 6, false, 1, 4, 0, 65, 30, kUser, 254},
    {"breath_level_3", 6, false, 1, 3, 0, 33, 30, kUser, 58},
    {"breath_multi_column_colour", 6, true, 1, 4, 0, 65, 3, {255, 213, 0}, 254},
    // Column ramp: 255 - 13i.
    {"ramp_col1", 7, false, 1, 4, 0, 1, 0, kUser, 241},
    {"ramp_col18_level1", 7, false, 1, 1, 0, 1, 13, kUser, 6},
    // Vertical wave: row i at ramp[t + 1 + 4i], ramp 255..0 in 23 steps.
    {"vertical_row4", 19, false, 1, 4, 0, 1, 84, kUser, 56},
    {"vertical_row0_fifth_step", 19, false, 1, 4, 0, 5, 0, kUser, 196},
    // Four-colour breathing: the next colour when t wraps.
    {"four_breath_first_colour", 26, false, 1, 4, 0, 65, 10, {0, 255, 180}, 254},
    {"four_breath_second_colour", 26, false, 1, 4, 0, 193, 10, {0, 255, 0}, 254},
    {"four_breath_backward_wraps_at_once", 26, false, 0, 4, 0, 2, 10, {0, 255, 0}, 0},
    // All off, external colour, colour cycle, fixed hue.
    {"all_off", 28, true, 1, 4, 0, 3, 60, {0, 0, 0}, 0},
    {"external_colour", 30, false, 1, 2, 0, 1, 60, {9, 8, 7}, 135},
    {"cycle_first", 40, false, 1, 4, 0, 1, 5, {255, 1, 0}, 255},
    {"cycle_hundredth", 40, false, 1, 4, 0, 100, 5, {0, 206, 255}, 255},
    {"cycle_backward", 40, false, 0, 4, 0, 2, 5, {255, 0, 0}, 255},
    {"fixed_hue_speed1", 45, false, 1, 4, 1, 1, 5, {255, 176, 0}, 255},
    {"fixed_hue_speed2", 45, false, 1, 4, 2, 1, 5, {0, 255, 18}, 255},
    {"fixed_hue_speed3", 45, false, 1, 4, 3, 1, 5, {0, 255, 255}, 255},
    {"fixed_hue_speed0", 45, false, 1, 4, 0, 1, 5, {255, 0, 85}, 255},
    {"fixed_hue_speed4", 45, false, 1, 4, 4, 1, 5, {255, 0, 85}, 255},
};

INSTANTIATE_TEST_SUITE_P(Modes, PreviewFrames, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Flash modes: on at the start, toggling once a period has passed, the
// colour moving on at each toggle.
struct FlashCase {
  const char* name;
  uint8_t mode;
  bool multi;
  uint8_t speed;
  uint64_t msPerStep;
  int steps;
  LightColour colour;
  uint8_t brightness;
};

class PreviewFlash : public ::testing::TestWithParam<FlashCase> {};

TEST_P(PreviewFlash, LastFrame) {
  const FlashCase& c = GetParam();
  PreviewInput in;
  in.mode = c.mode;
  in.multiColour = c.multi;
  in.speed = c.speed;
  in.light = 4;
  in.colour = kUser;
  const PreviewFrame f = RunSteps(in, c.steps, c.msPerStep);
  EXPECT_EQ((LightColour{f[40].red, f[40].green, f[40].blue}), c.colour);
  EXPECT_EQ(f[40].brightness, c.brightness);
}

const FlashCase kFlashCases[] = {
    {"on_before_the_period", 23, false, 0, 100, 16, kUser, 255},      // last step at 1500 ms
    {"off_after_1600ms", 23, false, 0, 100, 17, {0, 0, 0}, 0},        // 1600 ms
    {"on_again_after_3200ms", 23, false, 0, 100, 33, kUser, 255},
    {"speed4_every_200ms", 23, false, 4, 100, 3, {0, 0, 0}, 0},
    {"multi_starts_at_wheel_0", 23, true, 4, 100, 1, {255, 1, 0}, 255},
    {"multi_moves_16_per_toggle", 23, true, 4, 100, 5, {248, 255, 0}, 255},  // two toggles: c[32]
    {"four_colour_first", 27, false, 4, 100, 1, {0, 255, 180}, 255},
    {"four_colour_off", 27, false, 4, 100, 3, {0, 0, 0}, 0},
    {"four_colour_third", 27, false, 4, 100, 5, {255, 255, 255}, 255},
};

INSTANTIATE_TEST_SUITE_P(Modes, PreviewFlash, ::testing::ValuesIn(kFlashCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ThresholdCase {
  uint8_t mode;
  std::array<uint8_t, 5> bySpeed;
};

TEST(PreviewThreshold, PerModeAndSpeed) {
  const ThresholdCase cases[] = {
      {1, {10, 8, 5, 3, 1}},  {6, {10, 8, 5, 3, 1}},  {13, {10, 8, 5, 3, 1}}, {16, {3, 3, 3, 3, 3}},
      {18, {3, 3, 3, 3, 3}},  {23, {10, 8, 5, 3, 1}}, {26, {10, 8, 5, 3, 1}}, {27, {10, 8, 5, 3, 1}},
      {29, {2, 2, 2, 2, 2}},  {30, {1, 0, 0, 0, 0}},  {40, {10, 8, 5, 3, 1}}, {45, {10, 8, 5, 3, 1}},
  };
  for (const ThresholdCase& c : cases)
    for (uint8_t speed = 0; speed < 5; ++speed)
      EXPECT_EQ(PreviewThreshold(c.mode, speed), c.bySpeed[speed]) << "mode " << int(c.mode) << " speed " << int(speed);
  // Rows the mode shares.
  for (uint8_t speed = 0; speed < 5; ++speed) {
    EXPECT_EQ(PreviewThreshold(26, speed), PreviewThreshold(6, speed));
    EXPECT_EQ(PreviewThreshold(27, speed), PreviewThreshold(23, speed));
  }
  EXPECT_EQ(PreviewThreshold(1, 9), 1) << "speeds above 4 count as 4";
}

TEST(PreviewModes, WhichHaveSteps) {
  for (uint8_t m : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 29, 30,
                    40, 41, 42, 43, 44, 45})
    EXPECT_TRUE(HasPreviewStep(m)) << int(m);
  for (uint8_t m : {0, 11, 12, 25, 31, 39, 46, 255}) EXPECT_FALSE(HasPreviewStep(m)) << int(m);
}

TEST(PreviewModes, StepWithoutOwnStepChangesNothing) {
  PreviewState s;
  PreviewFrame f{};
  f[3].brightness = 77;
  PreviewInput in;
  in.mode = 12;
  EXPECT_TRUE(StepPreview(s, in, f).none());
  EXPECT_EQ(f[3].brightness, 77);
}

TEST(PreviewModes, ChangesNameTheKeysThatMoved) {
  PreviewState s;
  PreviewFrame f{};
  PreviewInput in;
  in.mode = 7;
  in.colour = kUser;
  const PreviewChanges first = StepPreview(s, in, f);
  EXPECT_TRUE(first[0]);
  EXPECT_TRUE(StepPreview(s, in, f).none()) << "a static ramp changes nothing the second time";
}

TEST(PreviewModes, ResetSetsTheLevelOnEveryKey) {
  PreviewState s;
  PreviewFrame f{};
  PreviewInput in;
  in.mode = 40;
  in.light = 2;
  ResetPreview(s, in, f);
  for (const PreviewEntry& e : f) EXPECT_EQ(e.brightness, 135);
}

TEST(PreviewModes, CustomColoursAtTheirOwnBrightnessTimesTheLevel) {
  std::vector<PreviewEntry> custom(kPreviewKeys);
  custom[22] = {10, 20, 30, 200, 1};
  custom[23] = {40, 50, 60, 255, 0};
  PreviewInput in;
  in.mode = kModeCustom;
  in.light = 3;
  in.custom = custom;
  PreviewState s;
  PreviewFrame f{};
  StepPreview(s, in, f);
  EXPECT_EQ(f[22], (PreviewEntry{10, 20, 30, 152, 1}));
  EXPECT_EQ(f[23], (PreviewEntry{40, 50, 60, 194, 0}));
  EXPECT_EQ(f[24], PreviewEntry{});
}

TEST(PreviewModes, ReactiveKeyRisesThenFalls) {
  PreviewInput in;
  in.mode = 8;
  in.light = 4;
  in.colour = kUser;
  const uint8_t pressed[] = {44};
  PreviewState s;
  PreviewFrame f{};
  in.pressedKeys = pressed;
  StepPreview(s, in, f);
  in.pressedKeys = {};
  EXPECT_EQ(f[44].brightness, 15 * 255 / 256);
  for (int i = 1; i < 17; ++i) StepPreview(s, in, f);  // 17 rises of 15 reach 255
  EXPECT_EQ(s.keyBrightness[44], 255);
  StepPreview(s, in, f);
  EXPECT_EQ(s.keyBrightness[44], 250);
  EXPECT_EQ(f[45].brightness, 0);
}

TEST(PreviewModes, SerpentineFillsOneKeyPerStep) {
  PreviewInput in;
  in.mode = 24;
  in.colour = kUser;
  PreviewState s;
  PreviewFrame f{};
  for (int i = 0; i < 10; ++i) StepPreview(s, in, f);
  int lit = 0;
  for (const PreviewEntry& e : f) lit += e.brightness == 254;
  EXPECT_EQ(lit, 10);
}

// Out-of-range settings and odd inputs (speed and level above 4, a
// direction of 2, keys past the frame, levels far outside their span, a
// short custom list, seed 0): every mode keeps to its tables and the frame
// (the sanitizer builds catch a stray index), and the generator never
// sticks at zero.
TEST(PreviewModes, OddInputsStayInBounds) {
  const int32_t levels[] = {-5000, 0, 99999};
  const uint8_t pressed[] = {0, 169, 170, 255};
  const PreviewEntry custom[] = {{1, 2, 3, 255, 1}, {4, 5, 6, 7, 0}};
  for (int mode = 0; mode <= 50; ++mode) {
    for (uint8_t audio : {0, 1, 2, 3, 4, 5, 6, 7, 200}) {
      if (mode != kModeAudio && audio != 0) continue;
      PreviewInput in;
      in.mode = static_cast<uint8_t>(mode);
      in.speed = 9;
      in.light = 9;
      in.direction = 2;
      in.multiColour = mode % 2 == 0;
      in.audio.mode = audio;
      in.audio.foregroundFromWheel = true;
      in.audioLevels = levels;
      in.pressedKeys = pressed;
      in.custom = custom;
      in.seed = 0;
      PreviewState s;
      PreviewFrame f{};
      for (int i = 0; i < 400; ++i) {
        in.nowMs = static_cast<uint64_t>(i) * 37;
        StepPreview(s, in, f);
      }
      EXPECT_NE(s.random, 0u) << mode;
      if (mode == kModeCustom) {
        EXPECT_EQ(f[5], PreviewEntry{}) << "keys past the custom colours are dark";
      }
    }
  }
}

// A level block from the recorder is outside data: the largest integers
// draw what the ends of the span draw (a silent or a loud column), never a
// product that overflowed.
TEST(PreviewModes, LevelsAtTheIntegerLimitsDrawLikeTheEndsOfTheSpan) {
  for (uint8_t audio : {0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(int(audio));
    auto frameOf = [&](int32_t level) {
      const std::vector<int32_t> levels(kAudioLevels, level);
      PreviewInput in;
      in.mode = kModeAudio;
      in.light = 4;
      in.audio.mode = audio;
      in.audio.background = {1, 2, 3};
      in.audio.foreground = {200, 100, 50};
      in.audioLevels = levels;
      PreviewState s;
      PreviewFrame f{};
      for (int i = 0; i < 3; ++i) StepPreview(s, in, f);
      return f;
    };
    EXPECT_EQ(frameOf(0x7FFFFFFF), frameOf(kAudioLevelSpan));
    EXPECT_EQ(frameOf(INT32_MIN), frameOf(0));
    EXPECT_EQ(frameOf(-600001), frameOf(0));
  }
}

}  // namespace
}  // namespace talmi::kb
