// The equaliser, the voice changer and the noise suppression as PipeWire
// shows them: their nodes, their controls, where they are linked and which
// node the desktop's defaults name.
#include <algorithm>
#include <array>
#include <cmath>

#include "tests/sdk/sound_fixture.h"

namespace talmi::test {
namespace {

// Both map a zero-based band to a one-based name: Band(4) is "EQ_Slider5" and Gain(4) is
// "eq_band_5:Gain", the control on the equaliser node.
std::string Band(int i) { return "EQ_Slider" + std::to_string(i + 1); }
std::string Gain(int i) { return "eq_band_" + std::to_string(i + 1) + ":Gain"; }

class FiltersTest : public SoundFixture {
 protected:
  // A failed ASSERT here ends only this helper, though gtest still marks the test failed.
  void SetBands(const std::array<int, 10>& gains) {
    for (int i = 0; i < 10; ++i) {
      ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, Band(i).c_str(), gains[i]), 0) << i;
    }
  }
  // Waits until each of the ten controls rounds to its gain; a missing control counts as not yet
  // there.
  bool EqShows(const std::array<int, 10>& gains) {
    return NodeReaches(kEqNode, [&](const NodeProps& p) {
      for (int i = 0; i < 10; ++i) {
        auto g = Control(p, Gain(i));
        if (!g || std::lround(*g) != gains[i]) return false;
      }
      return true;
    });
  }
};

TEST_F(FiltersTest, TheEqualiserCarriesTheTenGainsAndIsRoutedToWhileOn) {
  const std::array<int, 10> preset6 = {7, 14, -13, -6, -1, 8, 13, 7, 2, 6};
  SetBands(preset6);  // while off: kept for when it comes on
  EXPECT_EQ(FindNode(pw_.Dump(), kEqNode), nullptr);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1), 0);
  // Gains set while off show on the node once it appears.
  EXPECT_TRUE(EqShows(preset6));
  // On means the desktop's default sink is the equaliser and its output feeds the headset's sink.
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    return DefaultNode(d, "default.audio.sink") == kEqNode &&
           Contains(LinkedInto(d, kTestHeadsetSink), kEqOutputNode);
  }));

  const std::array<int, 10> preset11 = {18, 14, 8, 2, -3, -6, -1, 2, 5, 6};
  SetBands(preset11);
  EXPECT_TRUE(EqShows(preset11));
  int32_t band = 0;
  ASSERT_EQ(bridge_.GetInt(AudioFlow::kOutput, "EQ_Slider1", band), 0);
  // The first band of preset11 reads back as set.
  EXPECT_EQ(band, 18);

  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 0), 0);
  EXPECT_TRUE(NodeGone(kEqNode));
  // Off removes the node and hands the default sink back to the headset.
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    return DefaultNode(d, "default.audio.sink") == kTestHeadsetSink;
  }));
}

TEST_F(FiltersTest, AGainOutOfRangeFailsAndTheFilterKeepsItsValue) {
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "EQ_Slider3", 9), 0);
  // 18 was accepted in the test above, so the upper limit lies between 18 and 25; the refused set
  // leaves band 3 at 9.
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kOutput, "EQ_Slider3", 25), OSCONF_E_ARGUMENT);
  // A switch value of 2 is refused too.
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 2), OSCONF_E_ARGUMENT);
  EXPECT_TRUE(NodeReaches(kEqNode, [](const NodeProps& p) {
    auto g = Control(p, Gain(2));
    return g && std::lround(*g) == 9;
  }));
}

TEST_F(FiltersTest, TheVoiceChangerSitsOnTheMicrophoneWithItsPresetAndGoesWhenOff) {
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "MagicVoice_Selection", 0), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_MAGICVOICE", 1), 0);
  EXPECT_TRUE(NodeReaches(kVoiceInputNode, [](const NodeProps& p) {
    auto semitones = Control(p, "voice:Semitones");
    // Preset 0 shifts four semitones down.
    return semitones && std::lround(*semitones) == -4;
  })) << Describe(kVoiceInputNode);
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    // The voice filter takes the headset's source and becomes the default source.
    return Contains(LinkedInto(d, kVoiceInputNode), kTestHeadsetSource) &&
           DefaultNode(d, "default.audio.source") == kVoiceNode;
  }));
  // The fourth preset: an octave up.
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "MagicVoice_Selection", 3), 0);
  EXPECT_TRUE(NodeReaches(kVoiceInputNode, [](const NodeProps& p) {
    auto octaves = Control(p, "voice:Octaves");
    auto semitones = Control(p, "voice:Semitones");
    return octaves && semitones && std::lround(*octaves) == 1 && std::lround(*semitones) == 0;
  }));
  // 3 was accepted and 4 is refused.
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kInput, "MagicVoice_Selection", 4), OSCONF_E_ARGUMENT);
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_MICECHO", 0), 0);  // echo stays off

  bridge_.ReadAudioState(state_);
  EXPECT_EQ(state_.magicEnable, 1);
  // The state holds the selection plus one: selection 3 reads as 4.
  EXPECT_EQ(state_.magicType, 4);

  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_MAGICVOICE", 0), 0);
  EXPECT_TRUE(NodeGone(kVoiceNode));
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    return DefaultNode(d, "default.audio.source") == kTestHeadsetSource;
  }));
}

TEST_F(FiltersTest, NoiseSuppressionComesBeforeTheVoiceChanger) {
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_ENC_LFX", 1), 0);
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    // With noise suppression alone, its input is fed from the headset's source and it becomes the
    // default source.
    return Contains(LinkedInto(d, kNoiseInputNode), kTestHeadsetSource) &&
           DefaultNode(d, "default.audio.source") == kNoiseNode;
  }));
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_MAGICVOICE", 1), 0);
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    // Adding the voice changer puts it after the noise filter (source, noise, voice), with voice
    // as the default.
    return Contains(LinkedInto(d, kVoiceInputNode), kNoiseNode) &&
           DefaultNode(d, "default.audio.source") == kVoiceNode;
  }));
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_ENC_LFX", 0), 0);
  EXPECT_TRUE(NodeGone(kNoiseNode));
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    // With noise off, the voice changer is fed from the headset's source directly.
    return Contains(LinkedInto(d, kVoiceInputNode), kTestHeadsetSource);
  }));
  int32_t on = -1;
  ASSERT_EQ(bridge_.GetInt(AudioFlow::kInput, "Enable_ENC_LFX", on), 0);
  EXPECT_EQ(on, 0);
}

TEST_F(FiltersTest, FeaturesWithoutAFilterAnswerUnsupportedAndOnlyOffSucceeds) {
  std::string text;
  // Each of these answers unsupported on read and on being turned on, yet setting 0 succeeds.
  for (const char* name : {"Enable_RFX_GFX", "RFX_ENVIRONMENT", "RFX_ROOMSIZE"}) {
    EXPECT_EQ(bridge_.GetText(AudioFlow::kOutput, name, text), OSCONF_E_UNSUPPORTED) << name;
    EXPECT_EQ(bridge_.SetInt(AudioFlow::kOutput, name, 0), 0) << name;
    EXPECT_EQ(bridge_.SetInt(AudioFlow::kOutput, name, 1), OSCONF_E_UNSUPPORTED) << name;
  }
  // Echo likewise: off succeeded in the voice test, on is refused.
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_MICECHO", 1), OSCONF_E_UNSUPPORTED);
}

TEST_F(FiltersTest, ASetOnAnUnpluggedHeadsetFailsAndItsFiltersGoWithIt) {
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1), 0);
  ASSERT_NE(FindNode(pw_.Dump(), kEqNode), nullptr);
  const Json::Value dump = pw_.Dump();
  const Json::Value* sink = FindNode(dump, kTestHeadsetSink);
  ASSERT_NE(sink, nullptr);
  // Destroying the headset's sink takes the equaliser node with it.
  ASSERT_TRUE(pw_.DestroyNode((*sink)["id"].asInt()));
  EXPECT_TRUE(NodeGone(kEqNode));
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kOutput, "EQ_Slider1", 3), OSCONF_E_NO_DEVICE);
  // Plugged in again: the equaliser comes back in front of it.
  ASSERT_GE(pw_.AddNode(HeadsetNodes()[0]), 0);
  // HeadsetNodes()[0] is added again, and the equaliser's output is linked into the headset's sink
  // once more.
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    return Contains(LinkedInto(d, kTestHeadsetSink), kEqOutputNode);
  }));
}

}  // namespace
}  // namespace talmi::test
