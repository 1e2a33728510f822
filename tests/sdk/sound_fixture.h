#pragma once
// A private PipeWire with the headset's null nodes, the real audio library
// loaded through the program's loader, and the bridge initialised on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_bridge.h"
#include "platform/audio/conf_lib_loader.h"
#include "tests/pipewire/pipewire_session.h"

namespace talmi::test {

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
