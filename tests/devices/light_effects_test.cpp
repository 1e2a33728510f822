// The effect steps on a small light table: counters, breathing, blinking
// with a driven clock, the decay rules and the frame bytes.
#include <gtest/gtest.h>

#include <vector>

#include "devices/light_effects.h"

namespace talmi {
namespace {

// Every case uses the fixed colour (10, 20, 30), so a fixed colour can be told apart from a wheel
// colour.
LightParams Params(uint8_t level, uint8_t speed, uint8_t direction, bool colourful) {
  LightParams p;
  p.brightness = level;
  p.speed = speed;
  p.direction = direction;
  p.colourful = colourful ? 1 : 0;
  p.red = 10;
  p.green = 20;
  p.blue = 30;
  return p;
}

// Forward steps wrap n-1 to 0 and backward steps wrap 0 to n-1. A position already past n (200
// over 192) goes to 0 going forward, and with n = 1 the counter stays at 0.
TEST(LightEffects, WrappingCounterStepsBothWaysAndWraps) {
  struct Case {
    uint8_t pos;
    unsigned n;
    bool forward;
    uint8_t next;
  };
  const Case cases[] = {
      {0, 128, true, 1},   {127, 128, true, 0}, {0, 128, false, 127}, {5, 128, false, 4},
      {191, 192, true, 0}, {0, 192, false, 191}, {200, 192, true, 0},  {0, 1, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepWrappingCounter(c.pos, c.n, c.forward), c.next)
        << int(c.pos) << " over " << c.n << (c.forward ? " forward" : " backward");
  }
}

// Going backward from 0, the first step wraps to 127 and then walks down to 0. Each arrival at 0
// ends a 128-step pass and moves the colour index on by 16.
TEST(LightEffects, BreathingBackwardWalksDownAndAdvancesColourAtEachZero) {
  std::vector<LightEntry> lights(3);
  const LightParams p = Params(4, 0, kDirectionBackward, true);
  LightEffectState s;  // position 0, colour 0
  for (int pass = 1; pass <= 2; ++pass) {
    for (int expected = 127; expected >= 0; --expected) {
      StepBreathingWheel(lights, p, s);
      ASSERT_EQ(s.position, expected);
      // Level 4 scales by 255, so curve 255 gives 255 * 255 / 256 = 254.
      const uint8_t b = static_cast<uint8_t>(kBreathingCurve[s.position] * 255u / 256);
      ASSERT_EQ(lights[2].brightness, b) << "position " << expected;
    }
    EXPECT_EQ(s.colourIndex, 16 * pass) << "after pass " << pass;
    EXPECT_EQ((LightColour{lights[0].red, lights[0].green, lights[0].blue}), kColourWheel[16 * pass]);
  }
}

TEST(LightEffects, BreathingScalesTheCurveByTheLevel) {
  struct Case {
    uint8_t level;
    uint8_t position;  // before the step (forward: the step lands on position + 1)
    uint8_t brightness;
  };
  // curve[63] = 255, curve[30] = 69; levels 80, 135, 195, 255.
  const Case cases[] = {{4, 62, 254}, {1, 62, 79}, {2, 29, 36}, {3, 29, 52}, {0, 62, 0}, {9, 62, 254}};
  // Each level picks a scale and brightness is curve * scale / 256. For example, level 2 at curve
  // 69 gives 69 * 135 / 256 = 36. Level 0 gives 0, and level 9 gives the same 254 as level 4.
  for (const Case& c : cases) {
    std::vector<LightEntry> lights(1);
    LightEffectState s;
    s.position = c.position;
    StepBreathingWheel(lights, Params(c.level, 0, kDirectionForward, false), s);
    EXPECT_EQ(lights[0].brightness, c.brightness) << "level " << int(c.level);
    EXPECT_EQ(lights[0].red, 10);  // the fixed colour when not colourful
  }
}

TEST(LightEffects, BreathingColourIndexUsesTheClosingEntryThenRestarts) {
  std::vector<LightEntry> lights(1);
  const LightParams p = Params(4, 0, kDirectionBackward, true);
  LightEffectState s;
  s.position = 1;
  s.colourIndex = 176;
  // Index 176 plus 16 is 192, and entry 192 (255, 1, 0) is shown. At the next zero the index
  // restarts at 0 instead of going to 208.
  StepBreathingWheel(lights, p, s);
  EXPECT_EQ(s.colourIndex, 192);
  EXPECT_EQ(lights[0].green, 1);  // (255, 1, 0) closes the wheel
  s.position = 1;
  StepBreathingWheel(lights, p, s);
  EXPECT_EQ(s.colourIndex, 0);
}

TEST(LightEffects, BreathingFourColoursCyclesFourColours) {
  std::vector<LightEntry> lights(1);
  const LightParams p = Params(4, 0, kDirectionForward, true);
  LightEffectState s;
  std::vector<int> seen;
  // Going forward, position 0 comes round once every 128 steps, so 5 * 128 steps see it five
  // times. The index is already 1 the first time and moves on modulo 4.
  for (int i = 0; i < 5 * 128; ++i) {
    StepBreathingFourColours(lights, p, s);
    if (s.position == 0) seen.push_back(s.colourIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
  EXPECT_EQ(lights[0].blue, kFourColours[1].blue);
}

// Toggle times of the blink effect stepped every 50 ms for 5 s.
std::vector<uint64_t> BlinkToggles(uint8_t speed) {
  // There are 101 steps from 100000 to 105000. A toggle is recorded at the step where blinkOn
  // changes. While on, the entry is at full brightness; while off, it is all zero.
  std::vector<LightEntry> lights(2);
  LightEffectState s;
  const LightParams p = Params(4, speed, kDirectionForward, true);
  std::vector<uint64_t> toggles;
  bool last = s.blinkOn;
  for (uint64_t now = 100000; now <= 105000; now += 50) {
    StepBlinkWheel(lights, p, s, now);
    if (s.blinkOn != last) toggles.push_back(now);
    last = s.blinkOn;
    if (s.blinkOn) {
      EXPECT_EQ(lights[1].brightness, 255);
    } else {
      EXPECT_EQ(lights[1], (LightEntry{}));
    }
  }
  return toggles;
}

// In 5 s, 1600 ms gives only 3 toggles and 200 ms gives about 25, which sets the size bounds.
TEST(LightEffects, BlinkTogglesEvery1600MsAtSpeed0And200MsAtSpeed4) {
  const std::vector<uint64_t> slow = BlinkToggles(0);
  ASSERT_GE(slow.size(), 3u);
  for (size_t i = 1; i < slow.size(); ++i) EXPECT_EQ(slow[i] - slow[i - 1], 1600u);
  const std::vector<uint64_t> fast = BlinkToggles(4);
  ASSERT_GE(fast.size(), 20u);
  for (size_t i = 1; i < fast.size(); ++i) EXPECT_EQ(fast[i] - fast[i - 1], 200u);
}

TEST(LightEffects, BlinkColourAdvancesBy16AndRestartsAt192) {
  std::vector<LightEntry> lights(1);
  LightEffectState s;
  s.colourIndex = 176;
  const LightParams p = Params(4, 4, kDirectionForward, true);
  // Unlike breathing, the blink wheel goes from 176 straight back to 0, while the four-colour
  // blink moves 0 to 1.
  StepBlinkWheel(lights, p, s, 1000);
  EXPECT_EQ(s.colourIndex, 0);
  StepBlinkFourColours(lights, p, s, 2000);
  EXPECT_EQ(s.colourIndex, 1);
}

TEST(LightEffects, StaticSpectrumAndOff) {
  std::vector<LightEntry> lights(2);
  // At level 2 the static effect keeps the fixed colour with brightness 135. At level 3 the
  // spectrum shows its own colour (255, 3, 0) even when not colourful.
  StepStatic(lights, Params(2, 0, 0, true));
  EXPECT_EQ(lights[1], (LightEntry{10, 20, 30, 135, {}}));
  LightEffectState s;
  StepSpectrum(lights, Params(3, 0, kDirectionForward, false), s);
  EXPECT_EQ(s.position, 1);
  EXPECT_EQ(lights[0], (LightEntry{255, 3, 0, 195, {}}));
  StepAllOff(lights);
  EXPECT_EQ(lights[0], (LightEntry{}));
}

struct FadeCase {
  int keyCode;
  uint8_t value;
  uint8_t faded;
};

TEST(LightEffects, FadeRulesByKeyCode) {
  // Values fade by different steps, for example key code 0 turns 200 into 160 (-40), 100 into 70
  // (-30) and 40 into 25. The other key codes differ at 40, which becomes 30, and key code 29
  // takes 45 off 200 and 128 but 35 off 96 and 64.
  const FadeCase cases[] = {
      // key code 0
      {0, 200, 160}, {0, 100, 70}, {0, 40, 25}, {0, 20, 12}, {0, 16, 15}, {0, 1, 0}, {0, 0, 0},
      // key code 29: 0x90 is tested first, so 0x80 values lose 45
      {29, 200, 155}, {29, 128, 83}, {29, 96, 61}, {29, 64, 29}, {29, 15, 14}, {29, 8, 7},
      {29, 0, 0},
      // any other key code
      {5, 200, 160}, {5, 100, 70}, {5, 40, 30}, {5, 20, 12}, {5, 16, 15}, {5, 0, 0},
      {-3, 40, 30},
  };
  for (const FadeCase& c : cases) {
    EXPECT_EQ(FadeValue(c.value, c.keyCode), c.faded) << "k " << c.keyCode << " v " << int(c.value);
  }
}

TEST(LightEffects, FadeNeverWrapsAroundToABrightValue) {
  // Under key code 29 these values match a mask whose decrement exceeds them.
  for (uint8_t v : {16, 17, 28, 31, 32, 34}) {
    // All of these end at 0 instead of going below zero and wrapping to a high byte.
    EXPECT_EQ(FadeValue(v, 29), 0) << int(v);
  }
}

TEST(LightEffects, FrameScalesColourByBrightness) {
  std::vector<LightEntry> lights = {{255, 128, 0, 255, {}}, {200, 100, 50, 128, {}}, {9, 9, 9, 0, {}}};
  std::vector<uint8_t> out(9, 0xEE);
  // Each light gives three bytes of colour * brightness / 256, so 255 * 255 / 256 = 254 and 200 *
  // 128 / 256 = 100. Brightness 0 gives zeros, and the 0xEE fill shows that every byte is written.
  ASSERT_EQ(BuildLightFrame(lights, out), 9u);
  EXPECT_EQ(out, (std::vector<uint8_t>{254, 127, 0, 100, 50, 25, 0, 0, 0}));
}

TEST(LightEffects, EntryWordsRoundTrip) {
  // The colour word's bytes, from low to high, are red, green, blue and brightness, and the extra
  // word's bytes fill the four extra slots in the same order.
  const LightEntry e = MakeLightEntry(0x80302010u, 0x04030201u);
  EXPECT_EQ(e, (LightEntry{0x10, 0x20, 0x30, 0x80, {1, 2, 3, 4}}));
  EXPECT_EQ(LightEntryColourWord(e), 0x80302010u);
  EXPECT_EQ(LightEntryExtraWord(e), 0x04030201u);
  // The first word's bytes, from low to high, give mode, brightness, speed and direction. The
  // second word's low byte is colourful, then red, green and blue. 0xFFFFFFFF comes back as extraB
  // -1.
  const LightParams p = UnpackLightSettings(0x01030204u, 0x30201001u, 7, 0xFFFFFFFFu);
  EXPECT_EQ(p.mode, 4);
  EXPECT_EQ(p.brightness, 2);
  EXPECT_EQ(p.speed, 3);
  EXPECT_EQ(p.direction, 1);
  EXPECT_EQ(p.colourful, 1);
  EXPECT_EQ(p.red, 0x10);
  EXPECT_EQ(p.green, 0x20);
  EXPECT_EQ(p.blue, 0x30);
  EXPECT_EQ(p.extraA, 7);
  EXPECT_EQ(p.extraB, -1);
}

}  // namespace
}  // namespace talmi
