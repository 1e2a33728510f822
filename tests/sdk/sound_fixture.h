#pragma once
// A private PipeWire with the headset's null nodes, the real audio library
// loaded through the program's loader, and the bridge initialised on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <string>
#include <vector>

#include "platform/audio/audio_bridge.h"
#include "platform/audio/conf_lib_loader.h"
#include "tests/pipewire/pipewire_session.h"

namespace talmi::test {

// Channel selectors: the microphone path, the monitoring path.
inline constexpr int32_t kMicChannel = -1;
inline constexpr int32_t kMonitorChannel = 0;

// The library's own nodes.
inline constexpr const char* kEqNode = "talmi-kt380.equaliser";
inline constexpr const char* kEqOutputNode = "talmi-kt380.equaliser.output";
inline constexpr const char* kVoiceNode = "talmi-kt380.voice";
inline constexpr const char* kVoiceInputNode = "talmi-kt380.voice.input";
inline constexpr const char* kNoiseNode = "talmi-kt380.noise";
inline constexpr const char* kNoiseInputNode = "talmi-kt380.noise.input";
inline constexpr const char* kMonitorNode = "talmi-kt380.monitor";
inline constexpr const char* kMonitorInputNode = "talmi-kt380.monitor.input";

inline bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
inline bool AllNear(const std::vector<float>& v, float want) {
  return !v.empty() &&
         std::all_of(v.begin(), v.end(), [&](float x) { return std::abs(x - want) < 1e-4f; });
}

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PipeWireSession::Installed()) GTEST_SKIP() << "PipeWire is not installed";
    ASSERT_TRUE(pw_.Start(Nodes())) << pw_.Error();
    ASSERT_EQ(loader_.Load(BuiltConfLibPath()), CConfLibLoader::kLoaded) << loader_.LoadError();
    bridge_.InitAudio(state_);
  }
  void TearDown() override {
    loader_.ConfLibUnInit();
    pw_.Stop();
  }
  virtual std::vector<NullNode> Nodes() { return HeadsetNodes(); }

  // Restarts the library in this process, as the program's next start would.
  void RestartLibrary() {
    loader_.ConfLibUnInit();
    state_ = AudioState{};
    bridge_.InitAudio(state_);
  }

  // Waits until PipeWire's view of the node satisfies pred.
  bool NodeReaches(const std::string& name, const std::function<bool(const NodeProps&)>& pred,
                   int timeoutMs = 5000) {
    return pw_.WaitUntil(
        [&](const Json::Value& dump) {
          const Json::Value* n = FindNode(dump, name);
          return n != nullptr && pred(PropsOf(*n));
        },
        timeoutMs);
  }
  // The node's Props as pw-dump shows them, for failure messages.
  std::string Describe(const std::string& name) {
    const Json::Value dump = pw_.Dump();
    const Json::Value* n = FindNode(dump, name);
    return n == nullptr ? name + ": no such node" : (*n)["info"]["params"]["Props"].toStyledString();
  }
  bool NodeGone(const std::string& name) {
    return pw_.WaitUntil([&](const Json::Value& d) { return FindNode(d, name) == nullptr; });
  }

  PipeWireSession pw_;
  CConfLibLoader loader_;
  std::vector<std::string> notices_;
  CAudioBridge bridge_{loader_, [this](const char* text) { notices_.emplace_back(text); }};
  AudioState state_;
};

}  // namespace talmi::test
