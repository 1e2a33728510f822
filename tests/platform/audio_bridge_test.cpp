// The program's side of the audio library against a scripted library loaded
// by the real loader: loading and skipping, the endpoint choice, the feature
// answers, the start-up defaults and the read of the sound state.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_bridge.h"
#include "platform/audio/conf_lib_loader.h"
#include "tests/platform/temp_env.h"
#include "tests/support/test_paths.h"

namespace talmi {
namespace {

// The two stand-ins, built beside this test program.
std::string FakeConfLib() { return TestBinaryDir() + "/tests/platform/libtalmi_fake_conf_lib.so"; }
std::string IncompleteConfLib() {
  return TestBinaryDir() + "/tests/platform/libtalmi_incomplete_conf_lib.so";
}

// Reaches the fake's scripting functions through dlsym. It opens the same path the loader loads,
// so the dynamic loader gives both one mapped copy with one shared state, and what is scripted
// here is what the loader's calls see.
class FakeLibrary {
 public:
  FakeLibrary() {
    handle_ = ::dlopen(FakeConfLib().c_str(), RTLD_NOW | RTLD_LOCAL);
    reset_ = Fn<void (*)()>("FakeConfLibReset");
    initResult_ = Fn<void (*)(int)>("FakeConfLibInitResult");
    add_ = Fn<void (*)(int, uint32_t, uint32_t)>("FakeConfLibAddEndpoint");
    answer_ = Fn<void (*)(int, const char*, int, const char*)>("FakeConfLibAnswer");
    calls_ = Fn<const char* (*)()>("FakeConfLibCalls");
    // Every construction clears that shared state, so each fixture starts with no endpoints, no
    // answers and an empty call log; a second FakeLibrary also wipes the first one's script.
    reset_();
  }
  ~FakeLibrary() { ::dlclose(handle_); }
  void InitResult(int r) { initResult_(r); }
  void Add(int flow, uint32_t type, uint32_t state) { add_(flow, type, state); }
  // Puts text before result so that result can default to 0, a successful answer; the exported
  // function takes them in the other order.
  void Answer(int flow, const char* name, const char* text, int result = 0) {
    answer_(flow, name, result, text);
  }
  std::string Calls() { return calls_(); }
  // The appended newline makes line match only where a logged call ends, so "get 1 Mute" cannot
  // match the line of "get 1 MuteControl".
  bool Called(const std::string& line) { return Calls().find(line + "\n") != std::string::npos; }

 private:
  template <typename F>
  F Fn(const char* name) {
    return reinterpret_cast<F>(::dlsym(handle_, name));
  }
  void* handle_;
  void (*reset_)();
  void (*initResult_)(int);
  void (*add_)(int, uint32_t, uint32_t);
  void (*answer_)(int, const char*, int, const char*);
  const char* (*calls_)();
};

// The fake keeps endpoints in a two-entry array indexed by flow and numbers them flow*100 plus
// their position, so the expected ids below (2 for an output, 102 for an input) show which flow is
// which.
constexpr int kOutFlow = OSCONF_FLOW_OUTPUT;
constexpr int kInFlow = OSCONF_FLOW_INPUT;

class AudioBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(loader_.Load(FakeConfLib()), CConfLibLoader::kLoaded) << loader_.LoadError();
  }
  // The headset as a complete library would answer for it.
  void AnswerLikeAHeadset() {
    // The output gets id 1 and the input id 101, both with state 1, the usable state. Each feature
    // answer has seven comma fields; a later test shows a six-field one is refused.
    fake_.Add(kOutFlow, 1, 1);
    fake_.Add(kInFlow, 2, 1);
    fake_.Answer(kInFlow, "GetSupportFeature", "131184,1,48000,10,4,-24,24");
    fake_.Answer(kOutFlow, "GetSupportFeature", "1,2,48000,10,4,-24,24");
  }

  // Declared before loader_, so the fake is opened and reset before the loader loads, and, being
  // destroyed last, it is closed only after bridge_ and loader_ are gone.
  FakeLibrary fake_;
  CConfLibLoader loader_;
  std::vector<std::string> notices_;
  CAudioBridge bridge_{loader_, [this](const char* t) { notices_.emplace_back(t); }};
  AudioState state_;
};

// Three ways loading fails: no file at the path, a file that is no shared object, and a library
// lacking an export. Each must end as not loaded, with every forwarded call answering
// kConfLibSkipped.
TEST(ConfLibLoaderTest, AMissingBrokenOrIncompleteLibraryLeavesEveryCallSkipped) {
  const std::string folder = std::filesystem::temp_directory_path() / "talmi-conflib-test";
  std::filesystem::create_directories(folder);
  const std::string garbage = folder + "/libosConfLib.so";
  std::ofstream(garbage) << "not a shared object";
  struct Case {
    std::string path;
    CConfLibLoader::LoadResult result;
  };
  for (const Case& c : {Case{folder + "/absent.so", CConfLibLoader::kNoFile},
                        Case{garbage, CConfLibLoader::kUnloadable},
                        Case{IncompleteConfLib(), CConfLibLoader::kUnloadable}}) {
    CConfLibLoader loader;
    EXPECT_EQ(loader.Load(c.path), c.result) << c.path;
    EXPECT_FALSE(loader.Loaded());
    // Preset to 7 so the check below shows a skipped call leaves its out parameter unwritten.
    unsigned count = 7;
    EXPECT_EQ(loader.ConfLibInit(), kConfLibSkipped);
    EXPECT_EQ(loader.GetDeviceCount(0, &count), kConfLibSkipped);
    EXPECT_EQ(count, 7u);
    char buffer[16] = {};
    void* value = buffer;
    EXPECT_EQ(loader.PropertyControl(OsConfEndpoint{}, "MuteControl", &value, nullptr, 0),
              kConfLibSkipped);
    // The page's start-up does nothing and keeps the profile's values.
    std::vector<std::string> notices;
    CAudioBridge bridge(loader, [&](const char* t) { notices.emplace_back(t); });
    // With the library skipped, InitAudio must keep the profile's values, here micLevel 55 and
    // magicType 3, and show no notice.
    AudioState state{1, 3, 1, 55, 0, 20};
    bridge.InitAudio(state);
    EXPECT_FALSE(bridge.Available());
    EXPECT_EQ(state.micLevel, 55);
    EXPECT_EQ(state.magicType, 3);
    EXPECT_TRUE(notices.empty());
  }
  // The load error of the incomplete library names the export it lacks.
  CConfLibLoader incomplete;
  incomplete.Load(IncompleteConfLib());
  EXPECT_NE(incomplete.LoadError().find("PropertyControl"), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST(ConfLibLoaderTest, TheProgramFolderIsSearchedFirst) {
  // With TALMI_PROGRAM_DIR at /opt/talmi, the first candidate must be
  // /opt/talmi/SDK/libosConfLib.so.
  test::ScopedEnv dir("TALMI_PROGRAM_DIR", std::string("/opt/talmi"));
  const auto candidates = ConfLibCandidates();
  ASSERT_FALSE(candidates.empty());
  EXPECT_EQ(candidates.front(), "/opt/talmi/SDK/libosConfLib.so");
  CConfLibLoader loader;
  EXPECT_EQ(loader.LoadFirst({"/nonexistent/SDK/libosConfLib.so"}), CConfLibLoader::kNoFile);
}

// Outputs get ids 1 (type 1, state 0) and 2 (type 12, state 1); inputs get 101, 102 and 103. The
// output is id 2 because the type 1 one is unusable, while the input is 102, the first type 2 one,
// although its state is 0.
TEST_F(AudioBridgeTest, AUsableType12OutputIsChosenOverAnUnusableType1) {
  fake_.Add(kOutFlow, 1, 0);
  fake_.Add(kOutFlow, 12, 1);
  fake_.Add(kInFlow, 3, 1);
  fake_.Add(kInFlow, 2, 0);  // the input's state is not tested
  fake_.Add(kInFlow, 2, 1);
  bridge_.InitAudio(state_);
  EXPECT_EQ(bridge_.Output().record.type, 12u);
  EXPECT_EQ(bridge_.Output().record.id, 2u);
  EXPECT_EQ(bridge_.Input().record.id, 102u);
}

// All four outputs are usable and type 1 was added last, yet it is chosen: the choice follows the
// bridge's order of types, not the order of the list.
TEST_F(AudioBridgeTest, OutputTypesAreLookedForInTheirOrderAndNoneUsableLeavesZero) {
  fake_.Add(kOutFlow, 4, 1);
  fake_.Add(kOutFlow, 7, 1);
  fake_.Add(kOutFlow, 12, 1);
  fake_.Add(kOutFlow, 1, 1);
  bridge_.SelectEndpoints();
  EXPECT_EQ(bridge_.Output().record.type, 1u);

  // Constructing a second FakeLibrary resets the shared script, so the two outputs added next
  // replace the four above.
  FakeLibrary fresh;
  fake_.Add(kOutFlow, 1, 0);
  fake_.Add(kOutFlow, 5, 1);
  CAudioBridge other(loader_, nullptr);
  other.SelectEndpoints();
  // Type 1 is unusable and type 5 is not among the types looked for, so the output stays at id 0
  // and type 0.
  EXPECT_EQ(other.Output().record.id, 0u);
  EXPECT_EQ(other.Output().record.type, 0u);
}

TEST_F(AudioBridgeTest, ASixFieldFeatureAnswerIsReportedAndLeavesNoFlags) {
  AnswerLikeAHeadset();
  // Replaces the input's seven-field answer with six fields: one notice is shown and the input's
  // flags stay 0, while the output's answer still yields flags 1, feature4 4 (its fifth field) and
  // feature6 24 (its seventh).
  fake_.Answer(kInFlow, "GetSupportFeature", "131184,1,48000,10,4,-24");
  bridge_.InitAudio(state_);
  EXPECT_EQ(notices_, std::vector<std::string>{"UpdateAPOAvailable failed!"});
  EXPECT_EQ(bridge_.Input().featureFlags, 0u);
  EXPECT_EQ(bridge_.Output().featureFlags, 1u);
  EXPECT_EQ(bridge_.Output().feature4, 4u);
  EXPECT_EQ(bridge_.Output().feature6, 24u);
}

TEST_F(AudioBridgeTest, AFailingInitIsShownAndTheStartGoesOn) {
  AnswerLikeAHeadset();
  // An init result of -4 brings the notice, yet the endpoint choice still runs and picks the type
  // 1 output.
  fake_.InitResult(-4);
  bridge_.InitAudio(state_);
  EXPECT_EQ(notices_, std::vector<std::string>{"ConfLibInit called failed!"});
  EXPECT_EQ(bridge_.Output().record.type, 1u);
}

TEST_F(AudioBridgeTest, WithoutOutputEndpointsNothingIsAskedAfterTheCount) {
  fake_.Add(kInFlow, 2, 1);
  bridge_.InitAudio(state_);
  // Only an input exists: the call log stays empty, so no property is got or set, and no input is
  // chosen either.
  EXPECT_EQ(fake_.Calls(), "");
  EXPECT_EQ(bridge_.Input().record.id, 0u);
}

TEST_F(AudioBridgeTest, OnlyAFailedGetAtStartUpIsAnsweredWithTheDefault) {
  AnswerLikeAHeadset();
  fake_.Answer(kInFlow, "MuteControl", "0");
  fake_.Answer(kOutFlow, "EQ_Slider3", "5");
  bridge_.InitAudio(state_);
  // Got fine: not set.
  EXPECT_FALSE(fake_.Called("set 1 MuteControl i:0/f:0.000 -")) << fake_.Calls();
  // Looked for by prefix, as any set here would carry the default value rather than 5.
  EXPECT_FALSE(fake_.Calls().find("set 0 EQ_Slider3") != std::string::npos);
  // Failed: set to the default with the same second buffer.
  EXPECT_TRUE(fake_.Called("get 0 VirtualSurroundEffectControl - 4,-1,0")) << fake_.Calls();
  EXPECT_TRUE(fake_.Called("set 0 VirtualSurroundEffectControl i:0/f:0.000 4,-1,0"));
  // Enable_ENC_LFX is got with channel -1 but set without a second buffer; every default set
  // writes a zero word, logged as i:0/f:0.000.
  EXPECT_TRUE(fake_.Called("get 1 Enable_ENC_LFX - -1"));
  EXPECT_TRUE(fake_.Called("set 1 Enable_ENC_LFX i:0/f:0.000 -"));
  // The volume sets carry channel -1 and 0 as second buffers, the slider and selection sets none.
  EXPECT_TRUE(fake_.Called("set 1 VolumeScalarControl i:0/f:0.000 -1"));
  EXPECT_TRUE(fake_.Called("set 1 AAVolumeScalarControl i:0/f:0.000 0"));
  EXPECT_TRUE(fake_.Called("set 0 EQ_Slider10 i:0/f:0.000 -"));
  EXPECT_TRUE(fake_.Called("set 1 MagicVoice_Selection i:0/f:0.000 -"));
}

TEST_F(AudioBridgeTest, TheSoundStateIsReadAsTheLibraryReportsIt) {
  AnswerLikeAHeadset();
  fake_.Answer(kInFlow, "MuteControl", "1");
  fake_.Answer(kInFlow, "VolumeScalarControl", "0.290000");
  fake_.Answer(kInFlow, "GetAAMaxVol", "0.00");
  fake_.Answer(kInFlow, "AAMuteControl", "0");
  fake_.Answer(kInFlow, "AAVolumeScalarControl", "0.75");
  fake_.Answer(kInFlow, "Enable_MAGICVOICE", "1");
  fake_.Answer(kInFlow, "MagicVoice_Selection", "2");
  bridge_.InitAudio(state_);
  // Mute 1 gives micOn 0, volume 0.29 gives micLevel 29, AAMute 0 gives monitorOn 1, AA volume
  // 0.75 gives 75, and selection 2 gives magicType 3; GetAAMaxVol has to answer for the monitor
  // values to be read.
  EXPECT_EQ(state_.micOn, 0);
  EXPECT_EQ(state_.micLevel, 29);
  EXPECT_EQ(state_.monitorOn, 1);
  EXPECT_EQ(state_.monitorLevel, 75);
  EXPECT_EQ(state_.magicEnable, 1);
  EXPECT_EQ(state_.magicType, 3);
}

TEST_F(AudioBridgeTest, UnreportedOrOutOfRangeValuesLeaveTheirSettings) {
  AnswerLikeAHeadset();
  fake_.Answer(kInFlow, "AAMuteControl", "0");  // but GetAAMaxVol fails: not read
  // Selection 5 is out of range and "loud" is no number, so magicType 2 and micLevel 33 must stay
  // as set below.
  fake_.Answer(kInFlow, "MagicVoice_Selection", "5");
  fake_.Answer(kInFlow, "VolumeScalarControl", "loud");
  state_ = AudioState{0, 2, 1, 33, 0, 44};
  bridge_.InitAudio(state_);
  EXPECT_EQ(state_.magicType, 2);
  EXPECT_EQ(state_.monitorOn, 0);
  EXPECT_EQ(state_.monitorLevel, 44);
  EXPECT_EQ(state_.micLevel, 33);
}

}  // namespace
}  // namespace talmi
