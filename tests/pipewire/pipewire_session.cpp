/*
 * Runs a private PipeWire session for tests. Start makes a temporary folder, writes PipeWire and
 * wireplumber configuration that declares only null audio nodes, points the XDG, PipeWire and
 * D-Bus environment variables into that folder, then starts dbus-daemon, pipewire and wireplumber
 * in that order, waiting for each one's socket. Stop ends the three in reverse order, restores the
 * environment and deletes the folder, and the destructor calls it. Queries go through Run, which
 * spawns a tool and captures its stdout; Dump parses pw-dump's JSON and WaitUntil polls it until a
 * predicate holds. The free functions read nodes, props, defaults and links out of such a dump,
 * while WriteToneFile, RecordWhilePlaying and SteadyRms produce audio, capture it through pw-cat
 * and measure it.
 */
#include "tests/pipewire/pipewire_session.h"

#include "platform/audio/os_conf_lib.h"
#include "tests/support/test_paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Passed to posix_spawn so children see the variables SetEnv changed.
extern char** environ;

namespace talmi::test {
namespace {

using Clock = std::chrono::steady_clock;

// Start uses this one deadline for both socket waits, and the final WaitUntil gets the same amount
// on its own.
constexpr int kStartMs = 15000;
// The sample rate of the tone file and of the recorder's --rate, and the unit of SteadyRms's frame
// sums.
constexpr int kRate = 48000;

// For example 0x0C76 gives "0x0c76", which NodeArgs puts in quotes as a device property.
std::string Hex(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04x", v);
  return buf;
}

// Any channel count other than 1 gets the two stereo positions.
std::string Positions(int channels) { return channels == 1 ? "[ MONO ]" : "[ FL FR ]"; }

// WriteConfig and AddNode both use these properties, so nodes from the config file and from pw-cli
// are set up the same way. sink false makes an Audio/Source/Virtual, and vendorId 0 leaves out the
// USB properties.
std::string NodeArgs(const NullNode& n) {
  std::string s = "factory.name = support.null-audio-sink node.name = \"" + n.name +
                  "\" node.description = \"" + n.description + "\" media.class = " +
                  (n.sink ? "Audio/Sink" : "Audio/Source/Virtual") +
                  " audio.position = " + Positions(n.channels) +
                  " priority.session = " + std::to_string(n.priority) +
                  " monitor.channel-volumes = true object.linger = true";
  if (n.vendorId != 0) {
    s += " device.vendor.id = \"" + Hex(n.vendorId) + "\" device.product.id = \"" +
         Hex(n.productId) + "\" device.bus = usb";
  }
  return s;
}

// Polls every 10 ms and returns false only when the deadline passes with the child still running.
// An error from waitpid, such as a child that was already reaped, also counts as finished, and
// status is then left as it was.
bool WaitChild(pid_t pid, int timeoutMs, int* status) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Copies the object's bytes as they lie in memory, so numbers go out in host byte order.
void Append(std::vector<char>& out, const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  out.insert(out.end(), c, c + n);
}

}  // namespace

// The configuration library built next to the test binary, under app/SDK.
std::string BuiltConfLibPath() {
  return TestBinaryDir() + "/app/SDK/" + OSCONF_LIBRARY_FILE;
}

// A stereo sink and a mono source that share one USB vendor and product pair, both with session
// priority 2000.
std::vector<NullNode> HeadsetNodes() {
  return {
      {kTestHeadsetSink, "Test headset", true, 2, 0x0C76, 0x1630, 2000},
      {kTestHeadsetSource, "Test headset microphone", false, 1, 0x0C76, 0x1630, 2000},
  };
}

PipeWireSession::~PipeWireSession() { Stop(); }

// All six programs must be executable; callers can use this to skip instead of failing.
bool PipeWireSession::Installed() {
  for (const char* p : {"/usr/bin/pipewire", "/usr/bin/wireplumber", "/usr/bin/dbus-daemon",
                        "/usr/bin/pw-dump", "/usr/bin/pw-cli", "/usr/bin/pw-cat"}) {
    if (::access(p, X_OK) != 0) return false;
  }
  return true;
}

// The old value, or its absence, is saved before overwriting, so RestoreEnv can undo each call.
void PipeWireSession::SetEnv(const char* name, const std::string& value) {
  const char* old = std::getenv(name);
  savedEnv_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
  ::setenv(name, value.c_str(), 1);
}

// Undoes the calls in reverse, so a name set twice ends with the value it had before the first
// SetEnv.
void PipeWireSession::RestoreEnv() {
  for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
  savedEnv_.clear();
}

// The returned result reflects only the pipewire.conf stream; the two wireplumber files are
// written without a check.
bool PipeWireSession::WriteConfig(const std::vector<NullNode>& nodes) {
  const std::string dir = folder_ + "/config/pipewire/pipewire.conf.d";
  std::filesystem::create_directories(dir);
  std::ofstream conf(dir + "/50-talmi-test.conf");
  // No real devices, no realtime: only the null nodes, driven by the dummy driver.
  conf << "context.properties = { module.x11.bell = false }\ncontext.objects = [\n";
  for (const NullNode& n : nodes) conf << "  { factory = adapter args = { " << NodeArgs(n) << " } }\n";
  conf << "]\n";
  // wireplumber: no hardware monitors (ALSA, bluetooth, cameras) in a test.
  const std::string wp = folder_ + "/config/wireplumber/main.lua.d";
  std::filesystem::create_directories(wp);
  std::ofstream(wp + "/90-talmi-test.lua")
      << "alsa_monitor.enabled = false\nlibcamera_monitor.enabled = false\n"
         "v4l2_monitor.enabled = false\n";
  const std::string bt = folder_ + "/config/wireplumber/bluetooth.lua.d";
  std::filesystem::create_directories(bt);
  std::ofstream(bt + "/90-talmi-test.lua") << "bluez_monitor.enabled = false\n";
  return static_cast<bool>(conf);
}

// stdin is /dev/null and stdout truncates the log, with stderr joined to it. posix_spawn does not
// search PATH, so argv[0] must be a full path. The argv strings outlive the call, so the c_str
// pointers stay valid. child.name is set even when the spawn fails.
bool PipeWireSession::Spawn(const std::vector<std::string>& argv, const std::string& log,
                            Child& child) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int rc = ::posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  child.name = argv[0];
  if (rc != 0) {
    child.pid = -1;
    error_ = "cannot start " + argv[0];
    return false;
  }
  return true;
}

// SIGTERM first, then SIGKILL if the child is still running after 3 s. A pid of -1 marks it as
// ended, so a second call does nothing.
void PipeWireSession::End(Child& child) {
  if (child.pid <= 0) return;
  ::kill(child.pid, SIGTERM);
  int status = 0;
  if (!WaitChild(child.pid, 3000, &status)) {
    ::kill(child.pid, SIGKILL);
    WaitChild(child.pid, 3000, &status);
  }
  child.pid = -1;
}

// Stop runs first, so calling Start again replaces the previous session. mkdtemp fills in the
// XXXXXX of tmpl in place. After a failure the folder, the environment and any started children
// stay until Stop or the destructor.
bool PipeWireSession::Start(const std::vector<NullNode>& nodes) {
  Stop();
  std::string tmpl = (std::filesystem::temp_directory_path() / "talmi-pipewire-XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) {
    error_ = "no temporary folder";
    return false;
  }
  folder_ = tmpl;
  const std::string runtime = folder_ + "/runtime";
  for (const char* sub : {"runtime", "state", "data"}) {
    std::filesystem::create_directory(folder_ + "/" + sub);
  }
  ::chmod(runtime.c_str(), 0700);
  if (!WriteConfig(nodes)) return false;
  SetEnv("XDG_RUNTIME_DIR", runtime);
  SetEnv("PIPEWIRE_RUNTIME_DIR", runtime);
  SetEnv("XDG_CONFIG_HOME", folder_ + "/config");
  SetEnv("XDG_STATE_HOME", folder_ + "/state");
  SetEnv("XDG_DATA_HOME", folder_ + "/data");
  SetEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtime + "/bus");
  SetEnv("PIPEWIRE_REMOTE", "pipewire-0");
  SetEnv("DISABLE_RTKIT", "1");
  if (!Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
              "--address=unix:path=" + runtime + "/bus"},
             folder_ + "/dbus.log", dbus_)) {
    return false;
  }
  // A timeout in either socket wait is not a failure by itself; startup goes on and the final
  // WaitUntil decides.
  const auto until = Clock::now() + std::chrono::milliseconds(kStartMs);
  while (::access((runtime + "/bus").c_str(), F_OK) != 0 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!Spawn({"/usr/bin/pipewire"}, folder_ + "/pipewire.log", pipewire_)) return false;
  while (::access((runtime + "/pipewire-0").c_str(), F_OK) != 0 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!Spawn({"/usr/bin/wireplumber"}, folder_ + "/wireplumber.log", wireplumber_)) return false;
  // Up when every null node is there and wireplumber has chosen the defaults.
  const bool up = WaitUntil(
      [&](const Json::Value& dump) {
        for (const NullNode& n : nodes) {
          if (FindNode(dump, n.name) == nullptr) return false;
        }
        return !DefaultNode(dump, "default.audio.sink").empty();
      },
      kStartMs);
  if (!up) error_ = "PipeWire did not come up (logs in " + folder_ + ")";
  return up;
}

// Stops the children in the reverse of their start order. remove_all is given an error_code so a
// failure to delete does not throw.
void PipeWireSession::Stop() {
  End(wireplumber_);
  End(pipewire_);
  End(dbus_);
  RestoreEnv();
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
    folder_.clear();
  }
}

// Returns the exit status, or -1 when spawning fails, the child is killed by a signal, or it is
// not reaped within 2 s, in which case it is killed. out is written only when the child was reaped
// in time.
int PipeWireSession::Run(const std::vector<std::string>& argv, std::string* out, int timeoutMs) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The dup2 onto fd 1 drops O_CLOEXEC for the child's stdout, while the original pipe ends close
  // on exec.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc != 0) {
    ::close(pipeFds[0]);
    return -1;
  }
  std::string text;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    // A poll timeout leads to the deadline check that breaks the loop; a poll error simply polls
    // again.
    if (::poll(&p, 1, left) <= 0) continue;
    char buf[65536];
    ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  if (!WaitChild(pid, 2000, &status)) {
    ::kill(pid, SIGKILL);
    WaitChild(pid, 2000, &status);
    return -1;
  }
  if (out != nullptr) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns a null value when pw-dump fails or its output does not parse, and WaitUntil's isArray
// check rejects that.
Json::Value PipeWireSession::Dump() {
  std::string text;
  if (Run({"/usr/bin/pw-dump"}, &text) != 0) return Json::Value();
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  if (!Json::parseFromStream(builder, in, &root, &errors)) return Json::Value();
  return root;
}

// Dumps at least once, even with no time left. pred sees only arrays, last gets the latest dump
// even on failure, and dumps are 50 ms apart.
bool PipeWireSession::WaitUntil(const std::function<bool(const Json::Value&)>& pred, int timeoutMs,
                                Json::Value* last) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Json::Value dump = Dump();
    const bool ok = dump.isArray() && pred(dump);
    if (last != nullptr) *last = dump;
    if (ok) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// pw-cli's exit status is ignored; success means a node of that name shows up within 5 s. Its id
// comes from the same dump. With duplicate names, FindNode returns the first one it finds.
int PipeWireSession::AddNode(const NullNode& node) {
  std::string out;
  Run({"/usr/bin/pw-cli", "create-node", "adapter", "{ " + NodeArgs(node) + " }"}, &out);
  Json::Value dump;
  if (!WaitUntil([&](const Json::Value& d) { return FindNode(d, node.name) != nullptr; }, 5000,
                 &dump)) {
    return -1;
  }
  return FindNode(dump, node.name)->get("id", -1).asInt();
}

// Done only when no object of any type still has the id.
bool PipeWireSession::DestroyNode(int id) {
  if (Run({"/usr/bin/pw-cli", "destroy", std::to_string(id)}) != 0) return false;
  return WaitUntil([&](const Json::Value& d) {
    for (const Json::Value& o : d) {
      if (o.get("id", -1).asInt() == id) return false;
    }
    return true;
  });
}

// Interleaved stereo 32-bit float with the same value in both channels, behind a 44-byte header.
// For 1 s: 48000 frames, 384000 data bytes, riff 384036, byteRate 384000, align 8 (2 channels of 4
// bytes). Format 3 is IEEE float.
bool PipeWireSession::WriteToneFile(const std::string& path, float hz, float amplitude,
                                    double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * kRate);
  std::vector<char> data;
  for (uint32_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * i / kRate));
    Append(data, &v, 4);
    Append(data, &v, 4);
  }
  std::vector<char> file;
  const uint32_t dataBytes = static_cast<uint32_t>(data.size());
  const uint32_t riff = 36 + dataBytes;
  const uint32_t fmtBytes = 16, rate = kRate, byteRate = kRate * 8;
  const uint16_t floatFormat = 3, channels = 2, align = 8, bits = 32;
  Append(file, "RIFF", 4);
  Append(file, &riff, 4);
  Append(file, "WAVEfmt ", 8);
  Append(file, &fmtBytes, 4);
  Append(file, &floatFormat, 2);
  Append(file, &channels, 2);
  Append(file, &rate, 4);
  Append(file, &byteRate, 4);
  Append(file, &align, 2);
  Append(file, &bits, 2);
  Append(file, "data", 4);
  Append(file, &dataBytes, 4);
  file.insert(file.end(), data.begin(), data.end());
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(out);
}

// Starts the recorder first and gives it 300 ms to connect. With fromSinkMonitor,
// stream.capture.sink records what the target sink plays. Returns the recorded interleaved stereo
// floats, or an empty vector if anything fails.
std::vector<float> PipeWireSession::RecordWhilePlaying(const std::string& file,
                                                       const std::string& playTarget,
                                                       const std::string& recordFrom,
                                                       bool fromSinkMonitor, bool intoSource) {
  const std::string recorded = folder_ + "/recorded.wav";
  ::unlink(recorded.c_str());
  Child recorder;
  if (!Spawn({"/usr/bin/pw-cat", "--record", "--target", recordFrom, "-P",
              fromSinkMonitor ? "{ stream.capture.sink = true }" : "{ }", "--format", "f32",
              "--rate", "48000", "--channels", "2", recorded},
             folder_ + "/pw-cat-record.log", recorder)) {
    return {};
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int played = -1;
  // Target 0 keeps the player from being linked automatically. Its ports appear only after it
  // starts, so pw-link from its FL port to the source's MONO input is retried every 50 ms for up
  // to 5 s. played is the player's exit code, or -1 if it was never linked, did not exit within 60
  // s, or was killed.
  if (intoSource) {
    // Not linked by the session manager: the player waits until linked.
    constexpr const char* kPlayer = "talmi-test.player";
    Child player;
    if (Spawn({"/usr/bin/pw-cat", "--playback", "--target", "0", "-P",
               std::string("{ node.name = ") + kPlayer + " }", file},
              folder_ + "/pw-cat-play.log", player)) {
      const auto until = Clock::now() + std::chrono::milliseconds(5000);
      bool linked = false;
      while (!linked && Clock::now() < until) {
        linked = Run({"/usr/bin/pw-link", std::string(kPlayer) + ":output_FL",
                      playTarget + ":input_MONO"}) == 0;
        if (!linked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      int status = 0;
      played = linked && WaitChild(player.pid, 60000, &status) && WIFEXITED(status)
                   ? WEXITSTATUS(status)
                   : -1;
      if (player.pid > 0 && !linked) End(player);
      player.pid = -1;
    }
  } else {
    std::vector<std::string> play = {"/usr/bin/pw-cat", "--playback"};
    // An empty target leaves routing to the session manager's default.
    if (!playTarget.empty()) play.insert(play.end(), {"--target", playTarget});
    play.push_back(file);
    played = Run(play, nullptr, 60000);
  }
  // The 200 ms tail lets the recorder take in the end of playback before SIGINT stops it; End
  // follows if it has not exited within 3 s.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(recorder.pid, SIGINT);
  int status = 0;
  if (!WaitChild(recorder.pid, 3000, &status)) End(recorder);
  recorder.pid = -1;
  // A failed playback gives no samples even if a recording exists.
  if (played != 0) return {};
  // The recorder's WAV: find the data chunk; a float stereo stream.
  std::ifstream in(recorded, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples;
  // Skips the 12-byte RIFF header and walks the chunks: an 8-byte id and size, then the body
  // padded to an even length. A fmt chunk of 16 bytes at offset 12 puts the next chunk at 36. The
  // data size is clipped to what the file holds and divided into 4-byte floats.
  for (size_t i = 12; i + 8 <= bytes.size();) {
    uint32_t size = 0;
    std::memcpy(&size, &bytes[i + 4], 4);
    if (std::memcmp(&bytes[i], "data", 4) == 0) {
      const size_t n = std::min<size_t>(size, bytes.size() - i - 8) / 4;
      samples.resize(n);
      std::memcpy(samples.data(), &bytes[i + 8], n * 4);
      break;
    }
    i += 8 + size + (size & 1);
  }
  return samples;
}

// Finds the first Node whose info.props node.name matches. The pointer points into dump and is
// valid only while dump lives unchanged.
const Json::Value* FindNode(const Json::Value& dump, const std::string& name) {
  if (!dump.isArray()) return nullptr;
  for (const Json::Value& o : dump) {
    if (o.get("type", "").asString() != "PipeWire:Interface:Node") continue;
    const Json::Value& props = o["info"]["props"];
    if (props.isObject() && props.get("node.name", "").asString() == name) return &o;
  }
  return nullptr;
}

// Merges every entry of the Props list. A later entry replaces channelVolumes and mute, while
// controls gather from each entry's params array of alternating names and values. Pairs of the
// wrong types are skipped, and a lone trailing element is ignored.
NodeProps PropsOf(const Json::Value& node) {
  NodeProps p;
  const Json::Value& list = node["info"]["params"]["Props"];
  if (!list.isArray()) return p;
  for (const Json::Value& entry : list) {
    if (entry.isMember("channelVolumes")) {
      p.channelVolumes.clear();
      for (const Json::Value& v : entry["channelVolumes"]) p.channelVolumes.push_back(v.asFloat());
    }
    if (entry.isMember("mute")) p.mute = entry["mute"].asBool();
    const Json::Value& params = entry["params"];
    if (params.isArray()) {
      for (Json::ArrayIndex i = 0; i + 1 < params.size(); i += 2) {
        if (params[i].isString() && params[i + 1].isNumeric()) {
          p.controls.emplace_back(params[i].asString(), params[i + 1].asFloat());
        }
      }
    }
  }
  return p;
}

// Returns the first control with that name; later duplicates are not looked at.
std::optional<float> Control(const NodeProps& p, const std::string& name) {
  for (const auto& [k, v] : p.controls) {
    if (k == name) return v;
  }
  return std::nullopt;
}

// Looks up key, such as default.audio.sink, in the metadata object named default and returns its
// value's name field, or an empty string.
std::string DefaultNode(const Json::Value& dump, const std::string& key) {
  if (!dump.isArray()) return std::string();
  for (const Json::Value& o : dump) {
    if (o.get("type", "").asString() != "PipeWire:Interface:Metadata") continue;
    if (o["props"].get("metadata.name", "").asString() != "default") continue;
    for (const Json::Value& m : o["metadata"]) {
      if (m.get("key", "").asString() == key) return m["value"].get("name", "").asString();
    }
  }
  return std::string();
}

// Names each node with a link into the named node once, in the order of the first link found.
// Links from ids that are not nodes add nothing. The -2 default keeps an object without an id from
// matching a link without output-node-id.
std::vector<std::string> LinkedInto(const Json::Value& dump, const std::string& name) {
  std::vector<std::string> out;
  const Json::Value* target = FindNode(dump, name);
  if (target == nullptr) return out;
  const int id = (*target)["id"].asInt();
  for (const Json::Value& o : dump) {
    if (o.get("type", "").asString() != "PipeWire:Interface:Link") continue;
    if (o["info"].get("input-node-id", -1).asInt() != id) continue;
    const int from = o["info"].get("output-node-id", -1).asInt();
    for (const Json::Value& n : dump) {
      if (n.get("id", -2).asInt() == from && n.get("type", "").asString() == "PipeWire:Interface:Node") {
        const std::string src = n["info"]["props"].get("node.name", "").asString();
        if (std::find(out.begin(), out.end(), src) == out.end()) out.push_back(src);
      }
    }
  }
  return out;
}

// Samples are interleaved stereo, so kBlock is 48000 / 20 * 2 = 4800 samples, or 50 ms. edge trims
// edgeSeconds * 96000 samples after the first and before the last sample above the threshold. With
// edgeSeconds 0.1 that is 9600, so the signal must span at least 24000 samples. The result is the
// upper median of the blocks' RMS values, and 0 means silence or too short a signal.
double SteadyRms(const std::vector<float>& samples, double edgeSeconds) {
  constexpr float kThreshold = 1e-3f;
  constexpr size_t kBlock = kRate / 20 * 2;  // 50 ms of stereo
  size_t first = samples.size();
  size_t last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > kThreshold) {
      first = std::min(first, i);
      last = i;
    }
  }
  const size_t edge = static_cast<size_t>(edgeSeconds * kRate * 2);
  if (first >= samples.size() || last < first + 2 * edge + kBlock) return 0.0;
  // The median of 50 ms blocks: a dropout on a loaded machine spoils a block
  // or two, not the figure.
  std::vector<double> blocks;
  for (size_t b = first + edge; b + kBlock <= last - edge; b += kBlock) {
    double sum = 0;
    for (size_t i = b; i < b + kBlock; ++i) sum += double(samples[i]) * samples[i];
    blocks.push_back(std::sqrt(sum / kBlock));
  }
  if (blocks.empty()) return 0.0;
  std::nth_element(blocks.begin(), blocks.begin() + blocks.size() / 2, blocks.end());
  return blocks[blocks.size() / 2];
}

}  // namespace talmi::test
