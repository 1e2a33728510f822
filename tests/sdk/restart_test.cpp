// The values last set come back when the library starts again, as a driver
// keeps its settings: filters, their values and the microphone's level.
#include <cmath>
#include <fstream>

#include "tests/sdk/sound_fixture.h"

namespace talmi::test {
namespace {

using RestartTest = SoundFixture;

TEST_F(RestartTest, TheValuesLastSetAreAppliedAgainAtTheNextStart) {
  ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", 0.7f, &kMicChannel), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "MuteControl", 1), 0);
  ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "AAVolumeScalarControl", 0.2f, &kMonitorChannel), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "AAMuteControl", 0), 0);
  // Selection 1 comes back after the restart as magicType 2 and five semitones up.
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "MagicVoice_Selection", 1), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_MAGICVOICE", 1), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "EQ_Slider2", -7), 0);
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "EQ_Slider10", 12), 0);

  // The library stops without resetting state_ here, so the outside change below happens while it
  // is stopped.
  loader_.ConfLibUnInit();
  // The filters live only while the library runs.
  EXPECT_TRUE(NodeGone(kEqNode));
  EXPECT_TRUE(NodeGone(kVoiceNode));
  EXPECT_TRUE(NodeGone(kMonitorNode));
  // Meanwhile somebody else turns the microphone up and unmutes it.
  const Json::Value dump = pw_.Dump();
  const Json::Value* mic = FindNode(dump, kTestHeadsetSource);
  ASSERT_NE(mic, nullptr);
  // pw-cli sets the node's Props directly, unmuted at full volume, so the restart has to override
  // it.
  ASSERT_EQ(pw_.Run({"/usr/bin/pw-cli", "set-param", std::to_string((*mic)["id"].asInt()), "Props",
                     "{ mute: false, channelVolumes: [ 1.0 ] }"}),
            0);
  EXPECT_TRUE(NodeReaches(kTestHeadsetSource, [](const NodeProps& p) { return !p.mute; }));

  RestartLibrary();
  // Muted again and at 0.7 cubed, 0.343, replacing the outside 1.0.
  EXPECT_TRUE(NodeReaches(kTestHeadsetSource, [](const NodeProps& p) {
    return p.mute && !p.channelVolumes.empty() && std::abs(p.channelVolumes[0] - 0.343f) < 1e-4f;
  })) << Describe(kTestHeadsetSource);
  EXPECT_TRUE(NodeReaches(kEqNode, [](const NodeProps& p) {
    auto b2 = Control(p, "eq_band_2:Gain");
    auto b10 = Control(p, "eq_band_10:Gain");
    return b2 && b10 && std::lround(*b2) == -7 && std::lround(*b10) == 12;
  }));
  EXPECT_TRUE(NodeReaches(kVoiceInputNode, [](const NodeProps& p) {
    auto semitones = Control(p, "voice:Semitones");
    return semitones && std::lround(*semitones) == 5;
  }));
  EXPECT_TRUE(NodeReaches(kMonitorNode, [](const NodeProps& p) {
    // The monitoring level is 0.2 cubed, 0.008, on both channels.
    return p.channelVolumes.size() == 2 && std::abs(p.channelVolumes[0] - 0.008f) < 1e-4f;
  })) << Describe(kMonitorNode);
  // RestartLibrary cleared state_, so these values are what InitAudio read back from the saved
  // state.
  EXPECT_EQ(state_.micOn, 0);
  EXPECT_EQ(state_.micLevel, 70);
  EXPECT_EQ(state_.monitorOn, 1);
  EXPECT_EQ(state_.monitorLevel, 20);
  EXPECT_EQ(state_.magicEnable, 1);
  EXPECT_EQ(state_.magicType, 2);
}

TEST_F(RestartTest, ABrokenStateFileStartsFromTheDefaults) {
  loader_.ConfLibUnInit();
  // The state file sits under the private session's folder.
  const std::string path = pw_.Folder() + "/state/talmi-kt380/osConfLib.state";
  // Lines with no fields, a non-numeric value and no tabs at all; none of it may switch a filter
  // on.
  std::ofstream(path) << "garbage\n\t\t\nlibrary\teq.enabled\tnot-a-number\nno tabs at all\n";
  RestartLibrary();
  EXPECT_EQ(FindNode(pw_.Dump(), kEqNode), nullptr);
  int32_t on = -1;
  ASSERT_EQ(bridge_.GetInt(AudioFlow::kOutput, "Enable_EQ_GFX", on), 0);
  EXPECT_EQ(on, 0);
  // A set after the broken start rewrites the state as tab-separated fields: library, name and
  // value.
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1), 0);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("library\teq.enabled\t1\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace talmi::test
