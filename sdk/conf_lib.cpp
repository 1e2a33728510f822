/*
 * Implements the audio configuration library on a PipeWire graph. Init loads the state file,
 * checks for the pitch-shift plugin and the echo canceller, and starts the graph with a change
 * callback that reconciles and then notifies. CreateDeviceList gives endpoints handles, and each
 * property call is resolved through the property table to a node name and a flow before Get or Set
 * runs under the graph lock. Sets record the wanted value in state_. Reconcile then loads, unloads
 * or reroutes the EQ, monitor, noise and voice modules to match it. When a needed module or node
 * does not appear, the earlier state is put back.
 */
#include "sdk/conf_lib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sdk/filter_args.h"
#include "sdk/plugin_probe.h"
#include "sdk/volume_scale.h"

namespace talmi::osconf {
namespace {

// Timeouts in milliseconds: the graph connection, one answer from the graph, and a filter node
// showing up after its module loads.
constexpr int kConnectMs = 3000;
constexpr int kAnswerMs = 2000;
constexpr int kNodeAppearMs = 2000;
// GetDeviceById stores this word ORed with the flow in an endpoint's reserved field. Resolve
// accepts an endpoint only when the bits above bit 0 equal this word and bit 0 matches the
// handle's flow.
constexpr uint32_t kCheckWord = 0x4F530000;  // "OS" and the flow: a record of ours

// Keys in the library scope of the state file.
constexpr const char* kEqSinkKey = "eq.sink";
constexpr const char* kEqEnabledKey = "eq.enabled";
constexpr const char* kInputKey = "input.source";
constexpr const char* kMonitorMuteKey = "monitor.mute";
constexpr const char* kMonitorVolumeKey = "monitor.volume";
constexpr const char* kVoiceEnabledKey = "voice.enabled";
constexpr const char* kVoicePresetKey = "voice.preset";
constexpr const char* kNoiseEnabledKey = "noise.enabled";
// Keys in an input endpoint's own scope.
constexpr const char* kMicMuteKey = "mic.mute";
constexpr const char* kMicVolumeKey = "mic.volume";

// The monitor level used while none is stored, as a scalar.
constexpr float kDefaultMonitorScalar = 0.5f;

// current is the graph's key for the running default, configured is the key for the chosen
// default, and previous is where the chosen value is saved before it is replaced.
struct RouteKeys {
  const char* current;
  const char* configured;
  const char* previous;  // state key: the configured value before we routed
};
constexpr RouteKeys kSinkRoute = {"default.audio.sink", "default.configured.audio.sink",
                                  "route.sink.previous"};
constexpr RouteKeys kSourceRoute = {"default.audio.source", "default.configured.audio.source",
                                    "route.source.previous"};
// Saved when no default was configured, so Unroute clears the setting instead of restoring one.
constexpr const char* kNoPrevious = "-";

// Bands are counted from 0 in code and from 1 in keys: band 0 is "eq.band1".
std::string EqBandKey(int band) { return "eq.band" + std::to_string(band + 1); }

// Six decimals, so 0.5 gives "0.500000". Format2 below keeps two decimals.
std::string Format(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(v));
  return buf;
}
std::string Format2(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

// Matches names that begin with the prefix of this library's own nodes.
bool IsOurs(const std::string& name) { return name.rfind("talmi-kt380.", 0) == 0; }

// The count of known channel volumes comes first. Otherwise "audio.channels" is used, clamped to
// 1-64, so text that is not a number gives 1. Failing both, the count is 2.
int ChannelCount(const GraphNode& node) {
  if (!node.params.channelVolumes.empty()) return static_cast<int>(node.params.channelVolumes.size());
  auto it = node.props.find("audio.channels");
  if (it != node.props.end()) return std::clamp(std::atoi(it->second.c_str()), 1, 64);
  return 2;
}

// An empty list counts as level 0.
float Loudest(const std::vector<float>& v) {
  return v.empty() ? 0.f : *std::max_element(v.begin(), v.end());
}

// Any key other than the sink's current key selects the source route.
const RouteKeys& Keys(const char* which) {
  return std::strcmp(which, kSinkRoute.current) == 0 ? kSinkRoute : kSourceRoute;
}

}  // namespace

// Starts with an empty path. Init replaces it with the real state file.
CConfLib::CConfLib() : state_(std::string()) {}
CConfLib::~CConfLib() { UnInit(); }

int CConfLib::Init() {
  if (ready_) return OSCONF_OK;
  // Where the state lives is read at every start, not once per process.
  state_ = CStateFile(CStateFile::DefaultPath());
  state_.Load();
  pluginPath_ = FindLadspaPlugin(kPitchShiftFile, kPitchShiftLabel);
  aecAvailable_ = EchoCancellerAvailable();
  // Runs on every graph change: the modules are matched to the graph first, then the client is
  // told.
  if (!graph_.Start([this] {
        Reconcile();
        Notify();
      }, kConnectMs)) {
    return OSCONF_E_NOT_READY;
  }
  // ready_ is set and the first Reconcile runs under the graph lock, so the callback cannot act on
  // a half-set state.
  CPwGraph::Locked lock(graph_);
  ready_ = true;
  // Forgets which nodes already got their stored levels, so those levels are applied again after a
  // restart.
  levelApplied_.clear();
  Reconcile();
  return OSCONF_OK;
}

int CConfLib::UnInit() {
  if (!ready_) return OSCONF_OK;
  {
    CPwGraph::Locked lock(graph_);
    ready_ = false;
    // Modules are unloaded under the lock before the graph stops, so they are not left in the
    // running graph.
    for (LoadedModule* m : {&voice_, &noise_, &monitor_, &eq_}) graph_.UnloadModule(*m);
    eqFor_.clear();
    voiceFor_.clear();
    noiseFor_.clear();
    monitorFor_.clear();
  }
  graph_.Stop();
  // Clears all handles, so endpoints handed out before now fail Resolve until a new list is made.
  handles_.clear();
  lists_[0].clear();
  lists_[1].clear();
  return OSCONF_OK;
}

int CConfLib::RegisterCallback(OsConfCallback callback, void* user) {
  // The same mutex as Notify, so changing the callback never races with a call from the graph
  // thread.
  std::lock_guard<std::mutex> lock(callbackMutex_);
  callback_ = callback;
  callbackUser_ = user;
  return OSCONF_OK;
}

void CConfLib::Notify() {
  std::lock_guard<std::mutex> lock(callbackMutex_);
  if (callback_ != nullptr) callback_(OSCONF_EVENT_DEVICE_LIST_CHANGED, callbackUser_);
}

// ---- endpoints --------------------------------------------------------------

int CConfLib::CreateDeviceList() {
  // Handles stay stable across lists. A node seen before with the same flow and name keeps its
  // handle (its index in handles_ plus 1), and a new one is appended. Example: the first list
  // gives handles 1 and 2. If node 1 leaves and a new node comes, the new node gets 3 and node 2
  // keeps 2.
  if (!ready_) return OSCONF_E_NOT_READY;
  CPwGraph::Locked lock(graph_);
  // Waits for the graph to answer, so the list reflects its current nodes.
  graph_.Sync(kAnswerMs);
  lists_[0].clear();
  lists_[1].clear();
  for (const GraphNode* node : graph_.Nodes()) {
    Flow flow;
    if (!EndpointFlow(node->props, flow)) continue;
    const std::string& name = node->props.at("node.name");
    uint32_t handle = 0;
    for (size_t i = 0; i < handles_.size(); ++i) {
      if (handles_[i].flow == flow && handles_[i].node == name) handle = static_cast<uint32_t>(i + 1);
    }
    if (handle == 0) {
      handles_.push_back({flow, name});
      handle = static_cast<uint32_t>(handles_.size());
    }
    // lists_ is indexed by the Flow value here and by the OSCONF flow number in GetDeviceCount.
    lists_[static_cast<int>(flow)].push_back(handle);
  }
  return OSCONF_OK;
}

int CConfLib::GetDeviceCount(int flow, unsigned* count) {
  if (count == nullptr || (flow != OSCONF_FLOW_OUTPUT && flow != OSCONF_FLOW_INPUT)) {
    return OSCONF_E_ARGUMENT;
  }
  *count = 0;
  if (!ready_) return OSCONF_E_NOT_READY;
  CPwGraph::Locked lock(graph_);
  *count = static_cast<unsigned>(lists_[flow].size());
  return OSCONF_OK;
}

int CConfLib::GetDeviceById(int flow, int index, OsConfEndpoint* endpoint) {
  if (endpoint == nullptr || (flow != OSCONF_FLOW_OUTPUT && flow != OSCONF_FLOW_INPUT)) {
    return OSCONF_E_ARGUMENT;
  }
  if (!ready_) return OSCONF_E_NOT_READY;
  CPwGraph::Locked lock(graph_);
  if (index < 0 || static_cast<size_t>(index) >= lists_[flow].size()) return OSCONF_E_ARGUMENT;
  const uint32_t handle = lists_[flow][static_cast<size_t>(index)];
  const Handle& h = handles_[handle - 1];
  *endpoint = OsConfEndpoint{handle, 0, kCheckWord | static_cast<uint32_t>(flow), 0};
  const GraphNode* node = graph_.NodeByName(h.node);
  if (node == nullptr) return OSCONF_OK;  // gone since the list was made: type 0, not usable
  endpoint->type = EndpointType(h.flow, IdentityOf(node->props, graph_.DeviceProps(*node)));
  // The endpoint counts as active once its node is at least suspended.
  endpoint->state = node->state >= PW_NODE_STATE_SUSPENDED ? 1 : 0;
  return OSCONF_OK;
}

// The name is checked and looked up before the endpoint. An unknown name gives UNSUPPORTED even
// for a bad endpoint, and handle 0 gives NO_DEVICE.
int CConfLib::Resolve(const OsConfEndpoint& endpoint, const wchar_t* name, Target& out) const {
  if (name == nullptr) return OSCONF_E_ARGUMENT;
  std::string narrow;
  for (size_t i = 0; name[i] != 0; ++i) {
    // Only printable ASCII is accepted, and at most 64 characters: the 65th character is refused.
    if (i >= 64 || name[i] < 0x20 || name[i] > 0x7E) return OSCONF_E_UNSUPPORTED;
    narrow += static_cast<char>(name[i]);
  }
  out.row = FindProperty(narrow);
  if (out.row == nullptr) return OSCONF_E_UNSUPPORTED;
  if (endpoint.id == 0) return OSCONF_E_NO_DEVICE;
  if (endpoint.id > handles_.size() || (endpoint.reserved & ~1u) != kCheckWord) {
    return OSCONF_E_ARGUMENT;
  }
  const Handle& h = handles_[endpoint.id - 1];
  // Bit 0 of reserved must match the handle's flow, so an endpoint from one flow cannot be used as
  // the other.
  if (static_cast<uint32_t>(h.flow) != (endpoint.reserved & 1u)) return OSCONF_E_ARGUMENT;
  if (!SideAccepts(out.row->side, h.flow)) return OSCONF_E_UNSUPPORTED;
  out.flow = h.flow;
  out.node = h.node;
  return OSCONF_OK;
}

int CConfLib::PropertyControl(const OsConfEndpoint& endpoint, const wchar_t* name, void** value,
                              void** second, int direction) {
  // *value must point to a buffer: it receives the text for a get and holds the new value for a
  // set.
  if (value == nullptr || *value == nullptr) return OSCONF_E_ARGUMENT;
  if (direction != OSCONF_GET && direction != OSCONF_SET) return OSCONF_E_ARGUMENT;
  if (!ready_) return OSCONF_E_NOT_READY;
  CPwGraph::Locked lock(graph_);
  Target t;
  if (int r = Resolve(endpoint, name, t); r != OSCONF_OK) return r;
  // The channel selector; the surround record's first word is no channel.
  int channel = -1;
  // *second is read as an int channel selector. -1, the default, means all channels.
  if (second != nullptr && *second != nullptr && t.row->prop != Prop::kSurround) {
    std::memcpy(&channel, *second, sizeof channel);
  }
  if (direction == OSCONF_SET) return Set(t, channel, *value);
  std::string text;
  int r = Get(t, channel, text);
  if (r != OSCONF_OK) return r;
  // Text longer than the buffer is cut to OSCONF_VALUE_BUFFER_SIZE - 1 bytes so the terminating
  // NUL always fits.
  const size_t n = std::min(text.size(), static_cast<size_t>(OSCONF_VALUE_BUFFER_SIZE - 1));
  std::memcpy(*value, text.data(), n);
  static_cast<char*>(*value)[n] = '\0';
  return OSCONF_OK;
}

// ---- gets -------------------------------------------------------------------

std::string CConfLib::SupportFeature(const GraphNode& node, Flow flow) const {
  uint32_t flags = 0;
  // Outputs offer only the equaliser. Inputs offer mic level and monitoring, plus noise
  // suppression and the voice changer when they were found at Init.
  if (flow == Flow::kOutput) {
    flags = kFeatureEqualiser;
  } else {
    flags = kFeatureMicLevel | kFeatureMonitor;
    if (aecAvailable_) flags |= kFeatureNoiseSuppression;
    if (!pluginPath_.empty()) flags |= kFeatureVoiceChanger;
  }
  auto rate = node.props.find("audio.rate");
  // flags, channels, rate, EQ bands, voice presets, lowest and highest EQ gain
  return std::to_string(flags) + "," + std::to_string(ChannelCount(node)) + "," +
         (rate != node.props.end() ? rate->second : std::string("48000")) + "," +
         std::to_string(kEqBands) + "," + std::to_string(kVoicePresets.size()) + "," +
         std::to_string(-kEqGainLimitDb) + "," + std::to_string(kEqGainLimitDb);
}

int CConfLib::Get(const Target& t, int channel, std::string& text) {
  const GraphNode* node = graph_.NodeByName(t.node);
  if (node == nullptr) return OSCONF_E_NO_DEVICE;
  switch (t.row->prop) {
    case Prop::kSupportFeature:
      text = SupportFeature(*node, t.flow);
      return OSCONF_OK;
    case Prop::kSurround:
    case Prop::kRoomEnable:
    case Prop::kRoomEnvironment:
    case Prop::kRoomSize:
      return OSCONF_E_UNSUPPORTED;
    case Prop::kMicEcho:
      text = "0";  // no echo effect here: always off
      return OSCONF_OK;
    case Prop::kEqEnable: {
      const std::string* sink = state_.Get(kLibraryScope, kEqSinkKey);
      // Reports enabled only for the sink the EQ was last stored for. Every other sink reads 0.
      text = std::to_string(sink != nullptr && *sink == t.node ? StoredInt(kEqEnabledKey, 0) : 0);
      return OSCONF_OK;
    }
    case Prop::kEqSlider: {
      // PipeWire's own value while the filter runs, else the stored one.
      const GraphNode* eq = eqFor_ == t.node ? graph_.NodeByName(kEqSinkName) : nullptr;
      if (eq != nullptr) {
        auto c = eq->params.controls.find(EqGainControl(t.row->band));
        if (c != eq->params.controls.end()) {
          text = std::to_string(static_cast<int>(std::lround(c->second)));
          return OSCONF_OK;
        }
      }
      text = std::to_string(StoredInt(EqBandKey(t.row->band), 0));
      return OSCONF_OK;
    }
    case Prop::kNoiseSuppression:
      if (!aecAvailable_) return OSCONF_E_UNSUPPORTED;
      text = std::to_string(StoredInt(kNoiseEnabledKey, 0));
      return OSCONF_OK;
    case Prop::kVoiceEnable:
      if (pluginPath_.empty()) return OSCONF_E_UNSUPPORTED;
      text = std::to_string(StoredInt(kVoiceEnabledKey, 0));
      return OSCONF_OK;
    case Prop::kVoiceSelection:
      if (pluginPath_.empty()) return OSCONF_E_UNSUPPORTED;
      text = std::to_string(StoredInt(kVoicePresetKey, 0));
      return OSCONF_OK;
    case Prop::kMicMaxDb:
    case Prop::kMonitorMaxDb:
      text = Format2(kMaxVolumeDb);
      return OSCONF_OK;
    case Prop::kMicMinDb:
    case Prop::kMonitorMinDb:
      text = Format2(kMinVolumeDb);
      return OSCONF_OK;
    case Prop::kMicStepDb:
    case Prop::kMonitorStepDb:
      text = Format2(kVolumeStepDb);
      return OSCONF_OK;
    case Prop::kMicVolumeDb:
    case Prop::kMicMute:
    case Prop::kMicVolumeScalar:
      return GetMic(t, channel, text);
    case Prop::kMonitorVolumeDb:
    case Prop::kMonitorMute:
    case Prop::kMonitorVolumeScalar:
      return GetMonitor(t, text);
  }
  return OSCONF_E_UNSUPPORTED;
}

int CConfLib::GetMic(const Target& t, int channel, std::string& text) {
  const GraphNode* node = graph_.NodeByName(t.node);
  if (node == nullptr) return OSCONF_E_NO_DEVICE;
  // Volumes not yet reported by the node give FAILED, not a guessed level.
  if (!node->params.known) return OSCONF_E_FAILED;
  if (t.row->prop == Prop::kMicMute) {
    text = node->params.mute ? "1" : "0";
    return OSCONF_OK;
  }
  const std::vector<float>& v = node->params.channelVolumes;
  // Channel -1 reports the loudest channel. Example: volumes {0.2, 0.8} give 0.8 before conversion
  // to dB or scalar.
  if (channel >= static_cast<int>(v.size()) || channel < -1) return OSCONF_E_ARGUMENT;
  const float linear = channel < 0 ? Loudest(v) : v[static_cast<size_t>(channel)];
  text = Format(t.row->prop == Prop::kMicVolumeDb ? LinearToDb(linear) : LinearToScalar(linear));
  return OSCONF_OK;
}

int CConfLib::GetMonitor(const Target& t, std::string& text) {
  if (t.row->prop == Prop::kMonitorMute) {
    // With nothing stored, the monitor reads as muted, the same default that ReconcileInput uses.
    text = std::to_string(StoredInt(kMonitorMuteKey, 1));
    return OSCONF_OK;
  }
  // The loopback's own volume while it runs, else the level it will get.
  float linear = ScalarToLinear(StoredFloat(kLibraryScope, kMonitorVolumeKey, kDefaultMonitorScalar));
  const GraphNode* out = monitorFor_ == t.node ? graph_.NodeByName(kMonitorOutputName) : nullptr;
  if (out != nullptr && out->params.known && !out->params.channelVolumes.empty()) {
    linear = Loudest(out->params.channelVolumes);
  }
  text = Format(t.row->prop == Prop::kMonitorVolumeDb ? LinearToDb(linear) : LinearToScalar(linear));
  return OSCONF_OK;
}

// ---- sets -------------------------------------------------------------------

int CConfLib::Set(const Target& t, int channel, const void* value) {
  // Read-only rows are refused before the node check.
  if (t.row->value == Value::kReadOnly) return OSCONF_E_UNSUPPORTED;
  if (graph_.NodeByName(t.node) == nullptr) return OSCONF_E_NO_DEVICE;
  int32_t n = 0;
  // The first four bytes are read as an integer. The float rows read the same bytes again as a
  // float in their own handlers.
  std::memcpy(&n, value, sizeof n);
  switch (t.row->prop) {
    case Prop::kSurround:
    case Prop::kRoomEnable:
    case Prop::kRoomEnvironment:
    case Prop::kRoomSize:
    case Prop::kMicEcho:
      // Not built on this platform: off is what they are, anything else fails.
      return n == 0 ? OSCONF_OK : OSCONF_E_UNSUPPORTED;
    case Prop::kEqEnable:
    case Prop::kEqSlider:
      return SetEq(t, value);
    case Prop::kMicVolumeDb:
    case Prop::kMicMute:
    case Prop::kMicVolumeScalar:
      return SetMic(t, channel, value);
    case Prop::kMonitorVolumeDb:
    case Prop::kMonitorMute:
    case Prop::kMonitorVolumeScalar:
      return SetMonitor(t, value);
    case Prop::kNoiseSuppression:
    case Prop::kVoiceEnable:
    case Prop::kVoiceSelection:
      return SetInputFilter(t, value);
    default:
      return OSCONF_E_UNSUPPORTED;
  }
}

int CConfLib::SetEq(const Target& t, const void* value) {
  int32_t n = 0;
  std::memcpy(&n, value, sizeof n);
  // A copy of the whole state, so a failed change can be undone before anything is saved.
  const CStateFile before = state_;
  Store(kLibraryScope, kEqSinkKey, t.node);
  if (t.row->prop == Prop::kEqEnable) {
    if (n != 0 && n != 1) return OSCONF_E_ARGUMENT;
    Store(kLibraryScope, kEqEnabledKey, std::to_string(n));
    Reconcile();
    // Enabling counts only when the module loads and its sink node appears within kNodeAppearMs.
    // Otherwise the old state is put back and reconciled again, so a half-made filter is removed.
    if (n == 1 && (!eq_.Loaded() || !WaitForNode(kEqSinkName))) {
      state_ = before;
      Reconcile();
      return OSCONF_E_FAILED;
    }
    state_.Save();
    return OSCONF_OK;
  }
  // Band gains are whole dB within plus or minus kEqGainLimitDb.
  if (n < -kEqGainLimitDb || n > kEqGainLimitDb) return OSCONF_E_ARGUMENT;
  Store(kLibraryScope, EqBandKey(t.row->band), std::to_string(n));
  // A filter already running on this sink takes the gain live. Otherwise Reconcile moves the
  // filter to this sink, since the stored sink changed above.
  if (eq_.Loaded() && eqFor_ == t.node) {
    PropsChange change;
    change.controls.emplace_back(EqGainControl(t.row->band), static_cast<float>(n));
    if (int r = graph_.SetProps(kEqSinkName, change, kAnswerMs); r != OSCONF_OK) {
      state_ = before;
      // NO_DEVICE here means the filter node was missing, not the endpoint, so it is reported as
      // FAILED.
      return r == OSCONF_E_NO_DEVICE ? OSCONF_E_FAILED : r;
    }
  } else {
    Reconcile();  // the filter follows the endpoint it was last set on
  }
  state_.Save();
  return OSCONF_OK;
}

int CConfLib::SetMic(const Target& t, int channel, const void* value) {
  const GraphNode* node = graph_.NodeByName(t.node);
  if (node == nullptr) return OSCONF_E_NO_DEVICE;
  PropsChange change;
  if (t.row->prop == Prop::kMicMute) {
    int32_t n = 0;
    std::memcpy(&n, value, sizeof n);
    if (n != 0 && n != 1) return OSCONF_E_ARGUMENT;
    change.mute = n == 1;
  } else {
    float f = 0;
    std::memcpy(&f, value, sizeof f);
    const bool db = t.row->prop == Prop::kMicVolumeDb;
    // Values in dB are bounded only from above. Scalars must lie in 0-1.
    if (!std::isfinite(f) || (db ? f > kMaxVolumeDb : (f < 0.f || f > 1.f))) return OSCONF_E_ARGUMENT;
    const float linear = db ? DbToLinear(f) : ScalarToLinear(f);
    std::vector<float> v = node->params.channelVolumes;
    // With no known volumes, every channel starts at 1.0 before the change.
    if (v.empty()) v.assign(static_cast<size_t>(ChannelCount(*node)), 1.f);
    if (channel < -1 || channel >= static_cast<int>(v.size())) return OSCONF_E_ARGUMENT;
    if (channel < 0) {
      std::fill(v.begin(), v.end(), linear);
    } else {
      v[static_cast<size_t>(channel)] = linear;
    }
    change.channelVolumes = v;
  }
  if (int r = graph_.SetProps(t.node, change, kAnswerMs); r != OSCONF_OK) return r;
  // Stored in the endpoint's own scope. A volume is stored as the scalar of its loudest channel.
  // Example: setting channel 1 to 0.3 on {1.0, 1.0} stores the scalar of 1.0.
  if (change.mute) {
    Store(t.node, kMicMuteKey, *change.mute ? "1" : "0");
  } else {
    Store(t.node, kMicVolumeKey, Format(LinearToScalar(Loudest(*change.channelVolumes))));
  }
  // This endpoint becomes the input that the monitor and the filters follow.
  Store(kLibraryScope, kInputKey, t.node);
  state_.Save();
  return OSCONF_OK;
}

int CConfLib::SetMonitor(const Target& t, const void* value) {
  const CStateFile before = state_;
  Store(kLibraryScope, kInputKey, t.node);
  if (t.row->prop == Prop::kMonitorMute) {
    int32_t n = 0;
    std::memcpy(&n, value, sizeof n);
    if (n != 0 && n != 1) return OSCONF_E_ARGUMENT;
    Store(kLibraryScope, kMonitorMuteKey, std::to_string(n));
    Reconcile();
    // Unmuting counts only when the loopback loads and its output node appears. Otherwise the
    // earlier state is put back.
    if (n == 0 && (!monitor_.Loaded() || !WaitForNode(kMonitorOutputName))) {
      state_ = before;
      Reconcile();
      return OSCONF_E_FAILED;
    }
    // Applies the stored level at most once per loopback node id.
    if (n == 0) ApplyMonitorLevel();
    state_.Save();
    return OSCONF_OK;
  }
  // One level for both ears: the selector (0, 1 or -1) names the same path.
  float f = 0;
  std::memcpy(&f, value, sizeof f);
  const bool db = t.row->prop == Prop::kMonitorVolumeDb;
  if (!std::isfinite(f) || (db ? f > kMaxVolumeDb : (f < 0.f || f > 1.f))) return OSCONF_E_ARGUMENT;
  // A dB value is kept as a scalar, so both forms share the one stored key.
  const float scalar = db ? LinearToScalar(DbToLinear(f)) : f;
  Store(kLibraryScope, kMonitorVolumeKey, Format(scalar));
  if (monitor_.Loaded() && graph_.NodeByName(kMonitorOutputName) != nullptr) {
    PropsChange change;
    change.channelVolumes = std::vector<float>(2, ScalarToLinear(scalar));
    if (int r = graph_.SetProps(kMonitorOutputName, change, kAnswerMs); r != OSCONF_OK) {
      state_ = before;
      return r == OSCONF_E_NO_DEVICE ? OSCONF_E_FAILED : r;
    }
  }
  state_.Save();
  return OSCONF_OK;
}

int CConfLib::SetInputFilter(const Target& t, const void* value) {
  int32_t n = 0;
  std::memcpy(&n, value, sizeof n);
  const Prop prop = t.row->prop;
  const bool noise = prop == Prop::kNoiseSuppression;
  if (noise ? !aecAvailable_ : pluginPath_.empty()) return OSCONF_E_UNSUPPORTED;
  // A preset index runs from 0 to the preset count minus 1. The enable rows accept only 0 or 1.
  const int limit = prop == Prop::kVoiceSelection ? static_cast<int>(kVoicePresets.size()) - 1 : 1;
  if (n < 0 || n > limit) return OSCONF_E_ARGUMENT;
  const CStateFile before = state_;
  Store(kLibraryScope, kInputKey, t.node);
  if (prop == Prop::kVoiceSelection) {
    Store(kLibraryScope, kVoicePresetKey, std::to_string(n));
    // The running voice filter takes the new preset live only when it reads this endpoint
    // directly.
    if (voice_.Loaded() && voiceFor_ == t.node) {
      const VoicePreset& p = kVoicePresets[static_cast<size_t>(n)];
      PropsChange change;
      change.controls = {{VoiceControl("Semitones"), static_cast<float>(p.semitones)},
                         {VoiceControl("Octaves"), static_cast<float>(p.octaves)},
                         {VoiceControl("Formant Preserving"), static_cast<float>(p.formantPreserving)}};
      if (int r = graph_.SetProps(kVoiceInputName, change, kAnswerMs); r != OSCONF_OK) {
        state_ = before;
        return r == OSCONF_E_NO_DEVICE ? OSCONF_E_FAILED : r;
      }
    }
    state_.Save();
    return OSCONF_OK;
  }
  Store(kLibraryScope, noise ? kNoiseEnabledKey : kVoiceEnabledKey, std::to_string(n));
  Reconcile();
  const LoadedModule& m = noise ? noise_ : voice_;
  // Enabling needs the module's source node to appear. Otherwise the earlier state is restored and
  // reconciled.
  if (n == 1 && (!m.Loaded() || !WaitForNode(noise ? kNoiseSourceName : kVoiceSourceName))) {
    state_ = before;
    Reconcile();
    return OSCONF_E_FAILED;
  }
  state_.Save();
  return OSCONF_OK;
}

bool CConfLib::WaitForNode(const char* name) {
  // True once the node is in the graph, or false after kNodeAppearMs.
  return graph_.WaitFor([&] { return graph_.NodeByName(name) != nullptr; }, kNodeAppearMs);
}

// ---- reconciling ------------------------------------------------------------

void CConfLib::Reconcile() {
  // Does nothing before Init has finished or after UnInit.
  if (!ready_) return;
  ReconcileOutput();
  ReconcileInput();
}

void CConfLib::ReconcileOutput() {
  const std::string* stored = state_.Get(kLibraryScope, kEqSinkKey);
  const std::string sink = stored != nullptr ? *stored : std::string();
  const GraphNode* node = sink.empty() ? nullptr : graph_.NodeByName(sink);
  const bool enabled = StoredInt(kEqEnabledKey, 0) == 1;
  const bool want = enabled && node != nullptr;
  // A filter made for another sink, or one no longer wanted, is unloaded before any new one is
  // loaded.
  if (eq_.Loaded() && (!want || eqFor_ != sink)) {
    graph_.UnloadModule(eq_);
    eqFor_.clear();
  }
  // The default sink is restored only when the EQ is turned off. A sink that has gone keeps the
  // routing.
  if (!enabled) Unroute(kSinkRoute.current);
  // Nothing more to do when the filter is not wanted or is already running for this sink.
  if (!want || eq_.Loaded()) return;
  std::array<int, kEqBands> gains{};
  for (int i = 0; i < kEqBands; ++i) gains[static_cast<size_t>(i)] = StoredInt(EqBandKey(i), 0);
  if (!graph_.LoadModule(eq_, "libpipewire-module-filter-chain",
                         EqualiserArgs(sink, ChannelCount(*node), gains))) {
    return;
  }
  eqFor_ = sink;
  // Points the default sink at the filter, so playback passes through the EQ.
  Route(kSinkRoute.current, sink, kEqSinkName);
}

void CConfLib::ReconcileInput() {
  const std::string* stored = state_.Get(kLibraryScope, kInputKey);
  const std::string source = stored != nullptr ? *stored : std::string();
  const GraphNode* node = source.empty() ? nullptr : graph_.NodeByName(source);
  // PipeWire hands out the ids of removed nodes again.
  std::erase_if(levelApplied_, [&](uint32_t id) {
    const auto nodes = graph_.Nodes();
    return std::none_of(nodes.begin(), nodes.end(), [&](const GraphNode* n) { return n->id == id; });
  });
  // The stored mic level is applied once for each appearance of the source node.
  if (node != nullptr && levelApplied_.insert(node->id).second) ApplyStoredMicLevel(*node);

  // Monitoring: the microphone straight into the headset's own output.
  const GraphNode* sink = node != nullptr ? SinkBeside(*node) : nullptr;
  const std::string sinkName = sink != nullptr ? sink->props.at("node.name") : std::string();
  const bool wantMonitor = sink != nullptr && StoredInt(kMonitorMuteKey, 1) == 0;
  // The loopback is keyed on source and sink together, for example "mic|phones", so a change of
  // either one rebuilds it.
  if (monitor_.Loaded() && (!wantMonitor || monitorFor_ != source + "|" + sinkName)) {
    graph_.UnloadModule(monitor_);
    monitorFor_.clear();
  }
  if (wantMonitor && !monitor_.Loaded() &&
      graph_.LoadModule(monitor_, "libpipewire-module-loopback", MonitorArgs(source, sinkName))) {
    monitorFor_ = source + "|" + sinkName;
  }
  // Applies the stored level once to each new loopback output.
  ApplyMonitorLevel();

  // Noise suppression first, then the voice changer on what it leaves.
  const bool wantNoise = node != nullptr && aecAvailable_ && StoredInt(kNoiseEnabledKey, 0) == 1;
  const std::string noiseKey = source + "|" + sinkName;
  // Noise suppression is keyed on the source and sink pair as well.
  if (noise_.Loaded() && (!wantNoise || noiseFor_ != noiseKey)) {
    graph_.UnloadModule(noise_);
    noiseFor_.clear();
  }
  if (wantNoise && !noise_.Loaded() &&
      graph_.LoadModule(noise_, "libpipewire-module-echo-cancel",
                        NoiseSuppressionArgs(source, sinkName))) {
    noiseFor_ = noiseKey;
  }
  const bool wantVoice =
      node != nullptr && !pluginPath_.empty() && StoredInt(kVoiceEnabledKey, 0) == 1;
  // The voice changer reads the noise filter's output while that filter runs, and the raw source
  // otherwise.
  const std::string voiceInput = noise_.Loaded() ? std::string(kNoiseSourceName) : source;
  if (voice_.Loaded() && (!wantVoice || voiceFor_ != voiceInput)) {
    graph_.UnloadModule(voice_);
    voiceFor_.clear();
  }
  if (wantVoice && !voice_.Loaded()) {
    const int preset = std::clamp(StoredInt(kVoicePresetKey, 0), 0,
                                  static_cast<int>(kVoicePresets.size()) - 1);
    if (graph_.LoadModule(voice_, "libpipewire-module-filter-chain",
                          VoiceChangerArgs(voiceInput, pluginPath_,
                                           kVoicePresets[static_cast<size_t>(preset)]))) {
      voiceFor_ = voiceInput;
    }
  }
  // Recording programs hear the last stage.
  const char* last = voice_.Loaded() ? kVoiceSourceName : noise_.Loaded() ? kNoiseSourceName : nullptr;
  if (last != nullptr) {
    Route(kSourceRoute.current, source, last);
  } else if (StoredInt(kVoiceEnabledKey, 0) == 0 && StoredInt(kNoiseEnabledKey, 0) == 0) {
    Unroute(kSourceRoute.current);
  }
}

void CConfLib::ApplyStoredMicLevel(const GraphNode& source) {
  const std::string& name = source.props.at("node.name");
  PropsChange change;
  // Only what is stored for this node is applied. A stored volume scalar goes to every channel.
  if (const std::string* mute = state_.Get(name, kMicMuteKey)) change.mute = *mute == "1";
  if (state_.Get(name, kMicVolumeKey) != nullptr) {
    const float linear = ScalarToLinear(StoredFloat(name, kMicVolumeKey, 1.f));
    change.channelVolumes = std::vector<float>(static_cast<size_t>(ChannelCount(source)), linear);
  }
  if (change.mute || change.channelVolumes) (void)graph_.SetProps(name, change, kAnswerMs);
}

void CConfLib::ApplyMonitorLevel() {
  const GraphNode* out = monitor_.Loaded() ? graph_.NodeByName(kMonitorOutputName) : nullptr;
  // levelApplied_ holds the ids of loopback outputs as well as of sources, so each output gets the
  // stored level only once.
  if (out == nullptr || !levelApplied_.insert(out->id).second) return;
  PropsChange change;
  const float scalar = StoredFloat(kLibraryScope, kMonitorVolumeKey, kDefaultMonitorScalar);
  change.channelVolumes = std::vector<float>(2, ScalarToLinear(scalar));
  (void)graph_.SetProps(kMonitorOutputName, change, kAnswerMs);
}

const GraphNode* CConfLib::SinkBeside(const GraphNode& source) const {
  // The sink of the same device, else of the same USB product, else the default.
  const auto device = source.props.find("device.id");
  const UsbIdentity id = IdentityOf(source.props, graph_.DeviceProps(source));
  const GraphNode* sameProduct = nullptr;
  for (const GraphNode* n : graph_.Nodes()) {
    Flow flow;
    if (!EndpointFlow(n->props, flow) || flow != Flow::kOutput) continue;
    const auto d = n->props.find("device.id");
    // The first output on the same device wins at once.
    if (device != source.props.end() && d != n->props.end() && d->second == device->second) return n;
    const UsbIdentity other = IdentityOf(n->props, graph_.DeviceProps(*n));
    // Failing that, the first output with the same nonzero vendor and the same product is kept.
    if (sameProduct == nullptr && id.vendor != 0 && other.vendor == id.vendor &&
        other.product == id.product) {
      sameProduct = n;
    }
  }
  if (sameProduct != nullptr) return sameProduct;
  const std::string fallback = graph_.DefaultNodeName(kSinkRoute.current);
  // The default sink is the last choice, unless it is one of this library's own nodes.
  const GraphNode* n = fallback.empty() || IsOurs(fallback) ? nullptr : graph_.NodeByName(fallback);
  return n;
}

void CConfLib::Route(const char* which, const std::string& device, const std::string& ours) {
  const RouteKeys& k = Keys(which);
  const std::string current = graph_.DefaultNodeName(k.current);
  // Nothing changes when the default is already ours, or when it is neither the device nor one of
  // our nodes, as after a user picked another device.
  if (current == ours || (current != device && !IsOurs(current))) return;
  // The chosen default is saved only on the first routing, and never when it already names one of
  // our nodes.
  if (state_.Get(kLibraryScope, k.previous) == nullptr) {
    const auto configured = graph_.ConfiguredDefault(k.configured);
    const bool configuredOurs = configured && IsOurs(DefaultNameFromJson(*configured));
    if (!configuredOurs) Store(kLibraryScope, k.previous, configured ? *configured : kNoPrevious);
  }
  graph_.SetConfiguredDefault(k.configured, DefaultJsonForName(ours));
  state_.Save();
}

void CConfLib::Unroute(const char* which) {
  const RouteKeys& k = Keys(which);
  const auto configured = graph_.ConfiguredDefault(k.configured);
  const std::string* previous = state_.Get(kLibraryScope, k.previous);
  // The setting is touched only while it names one of our nodes. It is then restored from the
  // saved value, or cleared when none or kNoPrevious was saved.
  if (configured && IsOurs(DefaultNameFromJson(*configured))) {
    if (previous == nullptr || *previous == kNoPrevious) {
      graph_.SetConfiguredDefault(k.configured, std::nullopt);
    } else {
      graph_.SetConfiguredDefault(k.configured, *previous);
    }
  }
  // The saved value is dropped either way, so the next Route saves afresh.
  if (previous != nullptr) {
    state_.Erase(kLibraryScope, k.previous);
    state_.Save();
  }
}

// ---- helpers ----------------------------------------------------------------

int CConfLib::StoredInt(const std::string& key, int fallback) const {
  const std::string* v = state_.Get(kLibraryScope, key);
  if (v == nullptr) return fallback;
  char* end = nullptr;
  long n = std::strtol(v->c_str(), &end, 10);
  // The whole text must be a number: "12x" or "" give the fallback.
  return end != v->c_str() && *end == '\0' ? static_cast<int>(n) : fallback;
}

float CConfLib::StoredFloat(const std::string& scope, const std::string& key, float fallback) const {
  const std::string* v = state_.Get(scope, key);
  if (v == nullptr) return fallback;
  char* end = nullptr;
  float f = std::strtof(v->c_str(), &end);
  // Text that is only partly a number, or that parses to infinity or NaN, gives the fallback.
  return end != v->c_str() && *end == '\0' && std::isfinite(f) ? f : fallback;
}

void CConfLib::Store(const std::string& scope, const std::string& key, const std::string& value) {
  // Changes only the state in memory. Callers save it once their change has succeeded.
  state_.Set(scope, key, value);
}

}  // namespace talmi::osconf
