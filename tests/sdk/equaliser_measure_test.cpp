// What the equaliser does to sound: a 1 kHz tone played into it with band 5
// (1 kHz) at +6 and at -6 dB, the other bands at 0, comes out of the
// headset's sink (its monitor) about twice and half as loud as at 0 dB.
#include <cmath>
#include <cstdio>

#include "tests/sdk/sound_fixture.h"

namespace talmi::test {
namespace {

class EqualiserMeasureTest : public SoundFixture {
 protected:
  double LevelWithBand5(int gainDb) {
    EXPECT_EQ(bridge_.SetInt(AudioFlow::kOutput, "EQ_Slider6", gainDb), 0);
    // Played to the default sink, which the equaliser is while it is on.
    std::vector<float> rec = pw_.RecordWhilePlaying(tone_, "", kTestHeadsetSink);
    return SteadyRms(rec);
  }
  std::string tone_;
};

TEST_F(EqualiserMeasureTest, Band5At6DbDoublesA1kHzToneAndAtMinus6HalvesIt) {
  tone_ = pw_.Folder() + "/tone-1k.wav";
  ASSERT_TRUE(PipeWireSession::WriteToneFile(tone_, 1000.f, 0.2f, 1.5));
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1), 0);
  for (int band = 0; band < 10; ++band) {
    ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, ("EQ_Slider" + std::to_string(band + 1)).c_str(), 0), 0);
  }
  ASSERT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    return DefaultNode(d, "default.audio.sink") == kEqNode;
  }));
  const double flat = LevelWithBand5(0);
  ASSERT_GT(flat, 0.1) << "the tone did not reach the headset's sink";
  EXPECT_NEAR(flat, 0.2 / std::sqrt(2.0), 0.02);  // 0 dB everywhere: the tone as played
  const double up = LevelWithBand5(6);
  const double down = LevelWithBand5(-6);
  std::printf("1 kHz through band 5 (flat %.4f): +6 -> %+.2f dB, -6 -> %+.2f dB\n", flat, 20 * std::log10(up / flat),
              20 * std::log10(down / flat));
  EXPECT_NEAR(20 * std::log10(up / flat), 6.0, 1.0) << up << " vs " << flat;
  EXPECT_NEAR(20 * std::log10(down / flat), -6.0, 1.0) << down << " vs " << flat;
}

}  // namespace
}  // namespace talmi::test
