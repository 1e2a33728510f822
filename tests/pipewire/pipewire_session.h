#pragma once
// A private PipeWire for one test: its own runtime folder and D-Bus session,
// pipewire and wireplumber started by the test, null sink and source nodes
// (by default the headset's, carrying its USB IDs 0x0C76/0x1630), and
// everything stopped and removed at the end. While it runs, this process's
// XDG_RUNTIME_DIR, PIPEWIRE_RUNTIME_DIR, XDG_CONFIG_HOME, XDG_STATE_HOME,
// XDG_DATA_HOME and DBUS_SESSION_BUS_ADDRESS point at it, so libpipewire in
// the test process, and every tool it starts, meet this server only.
//
//   PipeWireSession pw;
//   if (!PipeWireSession::Installed()) GTEST_SKIP() << "PipeWire is not installed";
//   ASSERT_TRUE(pw.Start());                        // HeadsetNodes()
//   Json::Value dump = pw.Dump();                   // pw-dump: PipeWire's own view
//   const Json::Value* sink = FindNode(dump, kTestHeadsetSink);
//   pw.WriteToneFile(path, 1000.f, 0.25f, 2.0);     // a tone to play
//   auto rec = pw.RecordWhilePlaying(path, "", kTestHeadsetSink);  // the sink's monitor
//
// Logs of the three servers stay in Folder() until Stop().
#include <json/json.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talmi::test {

inline constexpr const char* kTestHeadsetSink = "talmi-test.headset-sink";
inline constexpr const char* kTestHeadsetSource = "talmi-test.headset-source";

struct NullNode {
  std::string name;
  std::string description;
  bool sink = true;  // false: an audio source
  int channels = 2;
  uint16_t vendorId = 0;  // 0: no USB IDs
  uint16_t productId = 0;
  int priority = 1000;  // priority.session: the highest becomes the default
};

// The audio library of this build (build/app/SDK/libosConfLib.so).
std::string BuiltConfLibPath();

// The headset's sink (stereo) and microphone (mono).
std::vector<NullNode> HeadsetNodes();

class PipeWireSession {
 public:
  PipeWireSession() = default;
  ~PipeWireSession();
  PipeWireSession(const PipeWireSession&) = delete;
  PipeWireSession& operator=(const PipeWireSession&) = delete;

  // pipewire, wireplumber, dbus-daemon, pw-dump, pw-cli and pw-cat are there.
  static bool Installed();

  // false (with Error() set) when a server did not come up within 15 s.
  bool Start(const std::vector<NullNode>& nodes = HeadsetNodes());
  void Stop();
  const std::string& Folder() const { return folder_; }
  const std::string& Error() const { return error_; }

  // pw-dump's whole answer (an array of objects); null when it failed.
  Json::Value Dump();
  // Dumps until pred holds or timeoutMs passed; the last dump in *last.
  bool WaitUntil(const std::function<bool(const Json::Value&)>& pred, int timeoutMs = 5000,
                 Json::Value* last = nullptr);

  // Another null node at run time (stays after pw-cli ends); its id or -1.
  int AddNode(const NullNode& node);
  bool DestroyNode(int id);

  // Runs a program with this session's environment: exit code; stdout in *out.
  int Run(const std::vector<std::string>& argv, std::string* out = nullptr, int timeoutMs = 10000);

  // Stereo float WAV of a sine.
  static bool WriteToneFile(const std::string& path, float hz, float amplitude, double seconds);
  // Plays file to playTarget while recording recordFrom. playTarget is a
  // sink's node name (empty: the default sink), or with intoSource a virtual
  // source's, whose input the player is linked to by hand (the session
  // manager links players to sinks only): a tone "spoken" into a microphone.
  // recordFrom is a sink (its monitor) or, without fromSinkMonitor, a source.
  // Interleaved stereo samples at 48 kHz, empty on failure.
  std::vector<float> RecordWhilePlaying(const std::string& file, const std::string& playTarget,
                                        const std::string& recordFrom, bool fromSinkMonitor = true,
                                        bool intoSource = false);

 private:
  struct Child {
    pid_t pid = -1;
    std::string name;
  };
  bool Spawn(const std::vector<std::string>& argv, const std::string& log, Child& child);
  void End(Child& child);
  void SetEnv(const char* name, const std::string& value);
  void RestoreEnv();
  bool WriteConfig(const std::vector<NullNode>& nodes);

  std::string folder_;
  std::string error_;
  Child dbus_, pipewire_, wireplumber_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

// The node object of that node.name in a dump, or null.
const Json::Value* FindNode(const Json::Value& dump, const std::string& name);
// The node's Props as PipeWire reports them.
struct NodeProps {
  std::vector<float> channelVolumes;
  bool mute = false;
  std::vector<std::pair<std::string, float>> controls;  // filter-chain "params"
};
NodeProps PropsOf(const Json::Value& node);
std::optional<float> Control(const NodeProps& p, const std::string& name);
// The node name a "default" metadata key names ("default.audio.sink").
std::string DefaultNode(const Json::Value& dump, const std::string& key);
// Node names linked into (input of) the node named name.
std::vector<std::string> LinkedInto(const Json::Value& dump, const std::string& name);
// The level of a recorded tone (48 kHz stereo): the median root-mean-square
// of 50 ms blocks between the first and the last sample above the noise,
// leaving out edgeSeconds at each end.
double SteadyRms(const std::vector<float>& samples, double edgeSeconds = 0.2);

}  // namespace talmi::test
