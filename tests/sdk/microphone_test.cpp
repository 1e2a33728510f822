// The microphone's level and mute on the headset's source node, and the
// monitoring loopback from the microphone into the headset's output.
#include <algorithm>
#include <cmath>

#include "tests/sdk/sound_fixture.h"

namespace talmi::test {
namespace {

using MicrophoneTest = SoundFixture;

TEST_F(MicrophoneTest, LevelAndMuteReachTheSourceNodeAndReadBack) {
  // The slider's 40 is the cubic scale: 0.4^3 of the amplitude.
  ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", 0.40f, &kMicChannel), 0);
  // 0.4 cubed is 0.064, on every channel of the node.
  EXPECT_TRUE(NodeReaches(kTestHeadsetSource,
                          [](const NodeProps& p) { return AllNear(p.channelVolumes, 0.064f); }));
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "MuteControl", 1), 0);
  EXPECT_TRUE(NodeReaches(kTestHeadsetSource, [](const NodeProps& p) { return p.mute; }));

  bridge_.ReadAudioState(state_);
  // Muted reads as micOn 0, and the level reads back as the slider's 40, not the node's 0.064.
  EXPECT_EQ(state_.micOn, 0);
  EXPECT_EQ(state_.micLevel, 40);

  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "MuteControl", 0), 0);
  EXPECT_TRUE(NodeReaches(kTestHeadsetSource, [](const NodeProps& p) { return !p.mute; }));
  float db = 0;
  ASSERT_EQ(bridge_.GetFloat(AudioFlow::kInput, "VolumeControl", db, &kMicChannel), 0);
  // The dB reading is 20·log10(0.064), about -23.9.
  EXPECT_NEAR(db, 20 * std::log10(0.064f), 0.01);
}

TEST_F(MicrophoneTest, EveryLevelReadsBackAsTheLevelSet) {
  // A truncating read would lose one step on the way through the cube root
  // for some levels, and the level would creep down at every start.
  for (int level = 0; level <= 100; ++level) {
    // Each level from 0 to 100 goes in as a fraction and must read back as the same whole number.
    ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", level / 100.f,
                               &kMicChannel),
              0);
    bridge_.ReadAudioState(state_);
    ASSERT_EQ(state_.micLevel, level);
  }
}

TEST_F(MicrophoneTest, TheLoopbackAppearsWithItsLevelFollowsItAndGoesWhenMuted) {
  // Monitoring is off at start: no loopback node and monitorOn 0.
  EXPECT_EQ(FindNode(pw_.Dump(), kMonitorNode), nullptr);  // monitoring starts off
  bridge_.ReadAudioState(state_);
  EXPECT_EQ(state_.monitorOn, 0);

  ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "AAVolumeScalarControl", 0.30f, &kMonitorChannel), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "AAMuteControl", 0), 0);
  // Unmuting starts monitoring, and the loopback node shows the level set before it: 0.3 cubed,
  // 0.027.
  EXPECT_TRUE(NodeReaches(kMonitorNode, [](const NodeProps& p) { return AllNear(p.channelVolumes, 0.027f); }));
  Json::Value dump;
  EXPECT_TRUE(pw_.WaitUntil(
      [](const Json::Value& d) {
        // The loopback takes the headset's source and plays into the headset's sink.
        return Contains(LinkedInto(d, kTestHeadsetSink), kMonitorNode) &&
               Contains(LinkedInto(d, kMonitorInputNode), kTestHeadsetSource);
      },
      5000, &dump));

  ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "AAVolumeScalarControl", 0.60f, &kMonitorChannel), 0);
  // A new level follows on the running loopback: 0.6 cubed is 0.216.
  EXPECT_TRUE(NodeReaches(kMonitorNode, [](const NodeProps& p) { return AllNear(p.channelVolumes, 0.216f); }));
  bridge_.ReadAudioState(state_);
  EXPECT_EQ(state_.monitorOn, 1);
  EXPECT_EQ(state_.monitorLevel, 60);

  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "AAMuteControl", 1), 0);
  // Muting removes both of the loopback's nodes.
  EXPECT_TRUE(NodeGone(kMonitorNode));
  EXPECT_TRUE(NodeGone(kMonitorInputNode));
  bridge_.ReadAudioState(state_);
  EXPECT_EQ(state_.monitorOn, 0);
  EXPECT_EQ(state_.monitorLevel, 60);  // kept for the next time it is switched on
}

TEST_F(MicrophoneTest, BadValuesAreRefusedAndChangeNothing) {
  // 0.5 gives 0.125 on the node, which each refused call below must leave as it is, unmuted.
  ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", 0.5f, &kMicChannel), 0);
  // Scalars above 1 and NaN are refused.
  EXPECT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", 1.5f, &kMicChannel),
            OSCONF_E_ARGUMENT);
  EXPECT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", NAN, &kMicChannel),
            OSCONF_E_ARGUMENT);
  const int32_t noSuchChannel = 5;
  // Channel 5 is neither kMicChannel nor kMonitorChannel.
  EXPECT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", 0.2f, &noSuchChannel),
            OSCONF_E_ARGUMENT);
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kInput, "MuteControl", 2), OSCONF_E_ARGUMENT);
  // On the output side mute is unsupported, as is an unknown name on the input side.
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kOutput, "MuteControl", 1), OSCONF_E_UNSUPPORTED);
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kInput, "NoSuchProperty", 1), OSCONF_E_UNSUPPORTED);
  EXPECT_TRUE(NodeReaches(kTestHeadsetSource, [](const NodeProps& p) {
    return AllNear(p.channelVolumes, 0.125f) && !p.mute;
  }));
}

}  // namespace
}  // namespace talmi::test
