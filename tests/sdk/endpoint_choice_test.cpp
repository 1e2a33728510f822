// The endpoints the library lists and the ones the program picks from them,
// among other sinks and sources, as PipeWire sees them.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tests/platform/temp_env.h"
#include "tests/sdk/sound_fixture.h"

namespace talmi::test {
namespace {

constexpr const char* kSpeakers = "talmi-test.speakers";
constexpr const char* kVendorSink = "talmi-test.vendor-sink";
constexpr const char* kUsbSink = "talmi-test.usb-dac";
constexpr const char* kWebcam = "talmi-test.webcam-mic";

class EndpointChoiceTest : public SoundFixture {
 protected:
  // The headset's nodes are joined by other sinks and a microphone, so the tests show the library
  // choosing among them.
  std::vector<NullNode> Nodes() override {
    std::vector<NullNode> nodes = {
        {kSpeakers, "Speakers", true, 2, 0, 0, 3000},                 // the default sink
        {kVendorSink, "Another device of the vendor", true, 2, 0x0C76, 0x0001, 2500},
        {kUsbSink, "USB DAC", true, 2, 0x1234, 0x5678, 2500},
        {kWebcam, "Webcam microphone", false, 1, 0x046D, 0x0825, 3000},  // the default source
    };
    // The headset's nodes come after the other devices, while the default sink and source are
    // other devices.
    for (const NullNode& n : HeadsetNodes()) nodes.push_back(n);
    return nodes;
  }

  // Sorting makes the check independent of the order in which the library lists endpoints; every
  // listed endpoint must read back with state 1.
  std::vector<uint32_t> Types(int flow) {
    unsigned count = 0;
    EXPECT_EQ(loader_.GetDeviceCount(flow, &count), 0);
    std::vector<uint32_t> types;
    for (unsigned i = 0; i < count; ++i) {
      OsConfEndpoint e{};
      EXPECT_EQ(loader_.GetDeviceById(flow, static_cast<int>(i), &e), 0);
      EXPECT_EQ(e.state, 1u);
      types.push_back(e.type);
    }
    std::sort(types.begin(), types.end());
    return types;
  }
};

TEST_F(EndpointChoiceTest, TheHeadsetsOwnNodesAreListedWithTheTypesPickedFirst) {
  EXPECT_EQ(Types(OSCONF_FLOW_OUTPUT), (std::vector<uint32_t>{1, 4, 7, 12}));
  EXPECT_EQ(Types(OSCONF_FLOW_INPUT), (std::vector<uint32_t>{2, 3}));
  // The bridge picks type 1 for output and type 2 for input, the lowest of each sorted list.
  EXPECT_EQ(bridge_.Output().record.type, 1u);
  EXPECT_EQ(bridge_.Input().record.type, 2u);
  // No notice reached the callback the fixture gives the bridge.
  EXPECT_TRUE(notices_.empty());
}

TEST_F(EndpointChoiceTest, TheChosenRecordsReachTheHeadsetsNodesAndNoOther) {
  // The same -1 that the fixture names kMicChannel.
  const int32_t all = -1;
  ASSERT_EQ(bridge_.SetInt(AudioFlow::kInput, "MuteControl", 1), 0);
  ASSERT_EQ(bridge_.SetFloat(AudioFlow::kInput, "VolumeScalarControl", 0.5f, &all), 0);
  // A scalar of 0.5 reaches the node as 0.5 cubed, 0.125.
  EXPECT_TRUE(NodeReaches(kTestHeadsetSource, [](const NodeProps& p) {
    return p.mute && !p.channelVolumes.empty() && std::abs(p.channelVolumes[0] - 0.125f) < 1e-4f;
  }));
  Json::Value dump = pw_.Dump();
  ASSERT_NE(FindNode(dump, kWebcam), nullptr);
  // The webcam, the default source, keeps its mute off.
  EXPECT_FALSE(PropsOf(*FindNode(dump, kWebcam)).mute);

  ASSERT_EQ(bridge_.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1), 0);
  EXPECT_TRUE(pw_.WaitUntil([](const Json::Value& d) {
    const auto into = LinkedInto(d, kTestHeadsetSink);
    return std::find(into.begin(), into.end(), kEqOutputNode) != into.end();
  }));
  // Nothing is linked into the speakers; the equaliser feeds only the headset's sink.
  EXPECT_TRUE(LinkedInto(pw_.Dump(), kSpeakers).empty());
}

TEST_F(EndpointChoiceTest, FeatureAnswersHaveSevenFieldsAndNameTheVoiceChangerWhenItsPluginIsThere) {
  std::string text;
  ASSERT_EQ(bridge_.GetText(AudioFlow::kInput, "GetSupportFeature", text), 0);
  // Seven comma-separated fields means six commas.
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 6) << text;
  EXPECT_NE(bridge_.Input().featureFlags & kVoiceChangerFeature, 0u) << text;
  EXPECT_EQ(bridge_.Input().feature4, 4u);  // the voice presets
  ASSERT_EQ(bridge_.GetText(AudioFlow::kOutput, "GetSupportFeature", text), 0);
  // The output answer lacks the voice changer flag.
  EXPECT_EQ(bridge_.Output().featureFlags & kVoiceChangerFeature, 0u);
}

TEST_F(EndpointChoiceTest, WithoutThePitchShifterTheVoiceChangerIsUnsupportedAndItsSettingsStay) {
  // An empty directory as LADSPA_PATH hides the pitch shifter plugin, and the restart initialises
  // the library again under it.
  const std::string empty = pw_.Folder() + "/no-ladspa";
  std::filesystem::create_directory(empty);
  ScopedEnv ladspa("LADSPA_PATH", empty);
  RestartLibrary();
  EXPECT_EQ(bridge_.Input().featureFlags & kVoiceChangerFeature, 0u);
  // Other features are still reported.
  EXPECT_NE(bridge_.Input().featureFlags, 0u);
  // The profile's values survive the read.
  state_.magicEnable = 1;
  state_.magicType = 3;
  bridge_.ReadAudioState(state_);
  EXPECT_EQ(state_.magicEnable, 1);
  EXPECT_EQ(state_.magicType, 3);
  // Turning it on is refused and no voice node appears.
  EXPECT_EQ(bridge_.SetInt(AudioFlow::kInput, "Enable_MAGICVOICE", 1), OSCONF_E_UNSUPPORTED);
  EXPECT_EQ(FindNode(pw_.Dump(), kVoiceNode), nullptr);
}

}  // namespace
}  // namespace talmi::test
