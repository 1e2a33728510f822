/*
 * Keeps a live mirror of the PipeWire graph: audio nodes with their props and Props params, audio
 * devices and the "default" metadata, filled in by callbacks on a pw_thread_loop thread, and loads
 * filter modules into the same context. Start connects and waits for two core syncs so the first
 * listing is complete; each global of interest gets a proxy and listener, freed again on removal.
 * Other threads use the mirror under Locked; WaitFor and Sync sleep on the loop's condition, which
 * callbacks wake through Signal.
 */
#include "sdk/pw_graph.h"

#include <pipewire/extensions/metadata.h>
#include <pipewire/impl-module.h>
#include <spa/param/audio/raw.h>
#include <spa/param/props.h>
#include <spa/pod/builder.h>
#include <spa/pod/iter.h>
#include <spa/pod/parser.h>
#include <spa/utils/dict.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sdk/filter_args.h"

namespace talmi::osconf {
namespace {

// Name of the metadata object that holds the default sink and source.
constexpr const char* kDefaultMetadata = "default";
// Cap on the controls taken from one params struct, so a huge pod can't grow the map without
// bound.
constexpr size_t kMaxControls = 256;

bool StartsWith(const char* s, const char* prefix) {
  // Tolerates null, since spa_dict_lookup returns null for a missing key.
  return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

Props ToProps(const spa_dict* dict) {
  Props out;
  if (dict == nullptr) return out;
  const spa_dict_item* item;
  spa_dict_for_each(item, dict) {
    // Items with a null key or value are skipped; a repeated key keeps the last value.
    if (item->key != nullptr && item->value != nullptr) out[item->key] = item->value;
  }
  return out;
}

// Nodes worth following: endpoints (audio sinks and sources) and the
// streams of our own filters, whose volumes the library sets.
bool WantNode(const spa_dict* props) {
  const char* cls = spa_dict_lookup(props, "media.class");
  // Prefix match, so longer classes such as "Audio/Source/Virtual" count too.
  if (StartsWith(cls, "Audio/Sink") || StartsWith(cls, "Audio/Source")) return true;
  // Our own filter streams carry stream classes, so they are matched by the node name prefix
  // instead.
  return StartsWith(spa_dict_lookup(props, "node.name"), "talmi-kt380.");
}

void ParseControls(const spa_pod* pod, std::map<std::string, float>& out) {
  spa_pod_parser parser;
  spa_pod_frame frame;
  spa_pod_parser_pod(&parser, pod);
  // Controls arrive as a struct of alternating name and value pods; anything else leaves out
  // unchanged.
  if (spa_pod_parser_push_struct(&parser, &frame) < 0) return;
  while (out.size() < kMaxControls) {
    const char* name = nullptr;
    spa_pod* value = nullptr;
    // Stops at the end of the struct or at the first pair that isn't a string followed by a pod.
    if (spa_pod_parser_get_string(&parser, &name) < 0 || name == nullptr) break;
    if (spa_pod_parser_get_pod(&parser, &value) < 0 || value == nullptr) break;
    float f = 0;
    double d = 0;
    int32_t i = 0;
    bool b = false;
    // A value of any other type is skipped, but its pair is consumed, so parsing goes on with the
    // next name.
    if (spa_pod_get_float(value, &f) == 0) {
      out[name] = f;
    } else if (spa_pod_get_double(value, &d) == 0) {
      out[name] = static_cast<float>(d);
    } else if (spa_pod_get_int(value, &i) == 0) {
      out[name] = static_cast<float>(i);
    } else if (spa_pod_get_bool(value, &b) == 0) {
      out[name] = b ? 1.f : 0.f;
    }
  }
}

void ParseProps(const spa_pod* param, NodeParams& out) {
  if (param == nullptr || !spa_pod_is_object_type(param, SPA_TYPE_OBJECT_Props)) return;
  const auto* obj = reinterpret_cast<const spa_pod_object*>(param);
  const spa_pod_prop* prop;
  SPA_POD_OBJECT_FOREACH(obj, prop) {
    switch (prop->key) {
      case SPA_PROP_channelVolumes: {
        float v[SPA_AUDIO_MAX_CHANNELS];
        // Returns the count copied, at most SPA_AUDIO_MAX_CHANNELS, and 0 for a pod that is no
        // float array, which empties channelVolumes.
        uint32_t n = spa_pod_copy_array(&prop->value, SPA_TYPE_Float, v, SPA_AUDIO_MAX_CHANNELS);
        out.channelVolumes.assign(v, v + n);
        break;
      }
      case SPA_PROP_mute: {
        bool m = false;
        // mute keeps its last value when the pod is no bool.
        if (spa_pod_get_bool(&prop->value, &m) == 0) out.mute = m;
        break;
      }
      case SPA_PROP_params:
        ParseControls(&prop->value, out.controls);
        break;
      default:
        break;
    }
  }
  // Set after any Props object, even one without the keys above, so known means a Props param has
  // arrived.
  out.known = true;
}

}  // namespace

// The C callbacks, with access to the graph's members.
struct CPwGraph::Impl {
  // Answers to pw_core_sync: the sequence is recorded for Sync to find; the set is cleared past 64
  // entries so replies nobody waits for don't pile up.
  static void CoreDone(void* data, uint32_t id, int seq) {
    auto* g = static_cast<CPwGraph*>(data);
    if (id == PW_ID_CORE) {
      if (g->doneSeqs_.size() > 64) g->doneSeqs_.clear();
      g->doneSeqs_.insert(seq);
    }
    g->Signal();
  }

  static void CoreError(void* data, uint32_t id, int /*seq*/, int res, const char* /*message*/) {
    auto* g = static_cast<CPwGraph*>(data);
    // Only a broken connection (-EPIPE on the core) counts as disconnection; WaitFor then gives up
    // at once instead of waiting out its timeout.
    if (id == PW_ID_CORE && res == -EPIPE) {
      g->disconnected_ = true;
      g->NoteChange();
    }
    g->Signal();
  }

  static void NodeInfo(void* data, const pw_node_info* info) {
    GraphNode& n = *static_cast<GraphNode*>(data);
    CPwGraph* g = n.graph;
    // The owner hears of a node when its first info arrives, later only on state changes; a change
    // of props alone doesn't notify.
    const bool first = !n.infoKnown;
    // Props are replaced only when the mask says they changed; otherwise the ones held stay.
    if (info->change_mask & PW_NODE_CHANGE_MASK_PROPS) n.props = ToProps(info->props);
    n.state = info->state;
    n.infoKnown = true;
    if (first || (info->change_mask & PW_NODE_CHANGE_MASK_STATE)) g->NoteChange();
    g->Signal();
  }

  static void NodeParam(void* data, int /*seq*/, uint32_t id, uint32_t /*index*/,
                        uint32_t /*next*/, const spa_pod* param) {
    auto* n = static_cast<GraphNode*>(data);
    // Each Props param updates params in place, so keys missing from a later param keep their
    // earlier values.
    if (id == SPA_PARAM_Props) ParseProps(param, n->params);
    n->graph->Signal();
  }

  static void NodeProxyError(void* data, int /*seq*/, int /*res*/, const char* /*message*/) {
    // Only counted: SetProps compares the count before and after its sync to tell whether its
    // set_param failed.
    static_cast<GraphNode*>(data)->errors++;
  }

  static void DeviceInfo(void* data, const pw_device_info* info) {
    auto* g = static_cast<CPwGraph*>(data);
    auto it = g->devices_.find(info->id);
    // Info for a device that isn't in devices_ is ignored.
    if (it == g->devices_.end()) return;
    if (info->change_mask & PW_DEVICE_CHANGE_MASK_PROPS) {
      it->second->props = ToProps(info->props);
      g->NoteChange();
    }
    g->Signal();
  }

  static int MetadataProperty(void* data, uint32_t subject, const char* key, const char* /*type*/,
                              const char* value) {
    auto* g = static_cast<CPwGraph*>(data);
    // Only global (PW_ID_CORE) entries of the bound metadata are mirrored.
    if (g->metadata_ == nullptr || subject != PW_ID_CORE) return 0;
    // A null key clears every value of the subject; a null value removes one key.
    if (key == nullptr) {
      g->metadata_->values.clear();
    } else if (value == nullptr) {
      g->metadata_->values.erase(key);
    } else {
      g->metadata_->values[key] = value;
    }
    g->NoteChange();
    g->Signal();
    return 0;
  }

  static void Global(void* data, uint32_t id, uint32_t /*permissions*/, const char* type,
                     uint32_t /*version*/, const spa_dict* props) {
    auto* g = static_cast<CPwGraph*>(data);
    // Nodes and devices are bound by class; only the first metadata named "default" is bound, and
    // others are ignored while it lives.
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0 && WantNode(props)) {
      g->BindNode(id);
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Device) == 0 &&
               StartsWith(spa_dict_lookup(props, "media.class"), "Audio/")) {
      g->BindDevice(id);
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0 &&
               StartsWith(spa_dict_lookup(props, PW_KEY_METADATA_NAME), kDefaultMetadata) &&
               std::strcmp(spa_dict_lookup(props, PW_KEY_METADATA_NAME), kDefaultMetadata) == 0 &&
               g->metadata_ == nullptr) {
      g->BindMetadata(id);
    }
    g->Signal();
  }

  static void GlobalRemove(void* data, uint32_t id) {
    auto* g = static_cast<CPwGraph*>(data);
    if (auto it = g->nodes_.find(id); it != g->nodes_.end()) {
      // Each kind is looked up by id; listeners and proxy go before the map entry, which owns the
      // struct holding the hooks.
      DropNode(*it->second);
      g->nodes_.erase(it);
      g->NoteChange();
    }
    if (auto it = g->devices_.find(id); it != g->devices_.end()) {
      spa_hook_remove(&it->second->listener);
      pw_proxy_destroy(it->second->proxy);
      g->devices_.erase(it);
    }
    if (g->metadata_ != nullptr && g->metadata_->id == id) {
      spa_hook_remove(&g->metadata_->listener);
      pw_proxy_destroy(g->metadata_->proxy);
      g->metadata_.reset();
    }
    g->Signal();
  }

  static void DropNode(GraphNode& n) {
    // Listeners are removed before the proxy is destroyed, so no callback reaches the GraphNode
    // during destruction.
    spa_hook_remove(&n.nodeListener);
    spa_hook_remove(&n.proxyListener);
    pw_proxy_destroy(n.proxy);
    n.proxy = nullptr;
  }

  static void ModuleDestroyed(void* data) {
    auto* slot = static_cast<LoadedModule*>(data);
    // PipeWire is destroying the module itself: the slot only forgets it, so LoadModule and
    // UnloadModule see it as unloaded.
    spa_hook_remove(&slot->listener);
    slot->module = nullptr;
  }

  static void ChangeEvent(void* data, uint64_t /*count*/) {
    auto* g = static_cast<CPwGraph*>(data);
    // Runs on the loop thread when the event queued by NoteChange is dispatched; count is ignored,
    // so several notes before dispatch give one call.
    if (g->onChange_) g->onChange_();
  }

  // Event tables: every member not named stays null.
  static pw_core_events CoreEvents() {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.done = CoreDone;
    e.error = CoreError;
    return e;
  }
  static pw_registry_events RegistryEvents() {
    pw_registry_events e{};
    e.version = PW_VERSION_REGISTRY_EVENTS;
    e.global = Global;
    e.global_remove = GlobalRemove;
    return e;
  }
  static pw_node_events NodeEvents() {
    pw_node_events e{};
    e.version = PW_VERSION_NODE_EVENTS;
    e.info = NodeInfo;
    e.param = NodeParam;
    return e;
  }
  static pw_proxy_events NodeProxyEvents() {
    pw_proxy_events e{};
    e.version = PW_VERSION_PROXY_EVENTS;
    e.error = NodeProxyError;
    return e;
  }
  static pw_device_events DeviceEvents() {
    pw_device_events e{};
    e.version = PW_VERSION_DEVICE_EVENTS;
    e.info = DeviceInfo;
    return e;
  }
  static pw_metadata_events MetadataEvents() {
    pw_metadata_events e{};
    e.version = PW_VERSION_METADATA_EVENTS;
    e.property = MetadataProperty;
    return e;
  }
  static pw_impl_module_events ModuleEvents() {
    pw_impl_module_events e{};
    e.version = PW_VERSION_IMPL_MODULE_EVENTS;
    e.destroy = ModuleDestroyed;
    return e;
  }
  // Built once; each attached hook points at these tables, so they must outlive every listener.
  static inline const pw_core_events kCoreEvents = CoreEvents();
  static inline const pw_registry_events kRegistryEvents = RegistryEvents();
  static inline const pw_node_events kNodeEvents = NodeEvents();
  static inline const pw_proxy_events kNodeProxyEvents = NodeProxyEvents();
  static inline const pw_device_events kDeviceEvents = DeviceEvents();
  static inline const pw_metadata_events kMetadataEvents = MetadataEvents();
  static inline const pw_impl_module_events kModuleEvents = ModuleEvents();
};

CPwGraph::CPwGraph() = default;
// Destruction stops the loop and frees everything Start made.
CPwGraph::~CPwGraph() { Stop(); }

CPwGraph::Locked::Locked(CPwGraph& g) : g_(g) {
  // Without a running loop (before Start or after Stop) Locked takes no lock.
  if (g_.loop_ != nullptr) pw_thread_loop_lock(g_.loop_);
}
CPwGraph::Locked::~Locked() {
  if (g_.loop_ != nullptr) pw_thread_loop_unlock(g_.loop_);
}

bool CPwGraph::Start(std::function<void()> onChange, int timeoutMs) {
  // A second Start does nothing and returns true; the first onChange stays.
  if (loop_ != nullptr) return true;
  pw_init(nullptr, nullptr);
  onChange_ = std::move(onChange);
  disconnected_ = false;
  loop_ = pw_thread_loop_new("talmi-osconf", nullptr);
  if (loop_ == nullptr) return false;
  context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
  // Stop undoes whatever was created so far and tolerates a null context.
  if (context_ == nullptr || pw_thread_loop_start(loop_) < 0) {
    Stop();
    return false;
  }
  // The loop thread already runs, so everything touching core objects happens under its lock.
  pw_thread_loop_lock(loop_);
  core_ = pw_context_connect(context_, nullptr, 0);
  bool ok = core_ != nullptr;
  if (ok) {
    pw_core_add_listener(core_, &coreListener_, &Impl::kCoreEvents, this);
    registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registry_, &registryListener_, &Impl::kRegistryEvents, this);
    // Registered before the syncs, so changes seen during startup already reach onChange.
    changeEvent_ = pw_loop_add_event(pw_thread_loop_get_loop(loop_), Impl::ChangeEvent, this);
    // The globals, then the information of everything bound.
    ok = Sync(timeoutMs) && Sync(timeoutMs);
  }
  pw_thread_loop_unlock(loop_);
  // Stop is called after unlocking, since it takes the lock itself.
  if (!ok) Stop();
  return ok;
}

void CPwGraph::Stop() {
  // Does nothing when not started. Proxies, registry, core and the change event go under the lock;
  // the thread is stopped before context and loop are destroyed, so no callback runs on freed
  // objects.
  if (loop_ == nullptr) return;
  pw_thread_loop_lock(loop_);
  for (auto& [id, n] : nodes_) Impl::DropNode(*n);
  nodes_.clear();
  for (auto& [id, d] : devices_) {
    spa_hook_remove(&d->listener);
    pw_proxy_destroy(d->proxy);
  }
  devices_.clear();
  if (metadata_ != nullptr) {
    spa_hook_remove(&metadata_->listener);
    pw_proxy_destroy(metadata_->proxy);
    metadata_.reset();
  }
  if (registry_ != nullptr) {
    spa_hook_remove(&registryListener_);
    pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    registry_ = nullptr;
  }
  if (core_ != nullptr) {
    spa_hook_remove(&coreListener_);
    pw_core_disconnect(core_);
    core_ = nullptr;
  }
  if (changeEvent_ != nullptr) {
    pw_loop_destroy_source(pw_thread_loop_get_loop(loop_), changeEvent_);
    changeEvent_ = nullptr;
  }
  pw_thread_loop_unlock(loop_);
  pw_thread_loop_stop(loop_);
  if (context_ != nullptr) pw_context_destroy(context_);
  context_ = nullptr;
  pw_thread_loop_destroy(loop_);
  loop_ = nullptr;
  onChange_ = nullptr;
}

// Wakes every thread in WaitFor; each rechecks its predicate, so wakeups without a change do no
// harm.
void CPwGraph::Signal() { pw_thread_loop_signal(loop_, false); }

void CPwGraph::NoteChange() {
  // Called from loop-thread callbacks; onChange runs later from ChangeEvent.
  if (changeEvent_ != nullptr) pw_loop_signal_event(pw_thread_loop_get_loop(loop_), changeEvent_);
}

void CPwGraph::BindNode(uint32_t id) {
  // A global announced twice keeps its first binding.
  if (nodes_.count(id) != 0) return;
  auto n = std::make_unique<GraphNode>();
  n->id = id;
  n->graph = this;
  n->proxy = static_cast<pw_proxy*>(
      pw_registry_bind(registry_, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
  // A failed bind drops the node; nothing retries it for this id.
  if (n->proxy == nullptr) return;
  pw_node_add_listener(reinterpret_cast<pw_node*>(n->proxy), &n->nodeListener, &Impl::kNodeEvents,
                       n.get());
  pw_proxy_add_listener(n->proxy, &n->proxyListener, &Impl::kNodeProxyEvents, n.get());
  uint32_t ids[] = {SPA_PARAM_Props};
  // Subscribing makes PipeWire send the current Props and every later change through NodeParam.
  pw_node_subscribe_params(reinterpret_cast<pw_node*>(n->proxy), ids, 1);
  // unique_ptr keeps the GraphNode at a fixed address, which both listeners hold as their data.
  nodes_[id] = std::move(n);
}

void CPwGraph::BindDevice(uint32_t id) {
  if (devices_.count(id) != 0) return;
  auto d = std::make_unique<Device>();
  d->id = id;
  d->proxy = static_cast<pw_proxy*>(
      pw_registry_bind(registry_, id, PW_TYPE_INTERFACE_Device, PW_VERSION_DEVICE, 0));
  if (d->proxy == nullptr) return;
  // The device listener gets the graph, not the Device; DeviceInfo finds the entry by info->id.
  pw_device_add_listener(reinterpret_cast<pw_device*>(d->proxy), &d->listener,
                         &Impl::kDeviceEvents, this);
  devices_[id] = std::move(d);
}

void CPwGraph::BindMetadata(uint32_t id) {
  auto m = std::make_unique<Metadata>();
  m->id = id;
  m->proxy = static_cast<pw_proxy*>(
      pw_registry_bind(registry_, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
  if (m->proxy == nullptr) return;
  pw_metadata_add_listener(reinterpret_cast<pw_metadata*>(m->proxy), &m->listener,
                           &Impl::kMetadataEvents, this);
  metadata_ = std::move(m);
}

// The caller holds the loop lock (Locked); the timed wait releases it while sleeping and takes it
// back.
bool CPwGraph::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
  // On the loop thread waiting would block the very callbacks that change the state, and without a
  // loop nothing changes, so the predicate is checked once.
  if (loop_ == nullptr || pw_thread_loop_in_thread(loop_)) return pred();
  timespec deadline{};
  // The deadline is absolute, timeoutMs from now, so wakeups don't stretch the total wait.
  pw_thread_loop_get_time(loop_, &deadline, static_cast<int64_t>(timeoutMs) * SPA_NSEC_PER_MSEC);
  while (!pred()) {
    if (disconnected_) return false;
    // On timeout the predicate gets one last check.
    if (pw_thread_loop_timed_wait_full(loop_, &deadline) != 0) return pred();
  }
  return true;
}

bool CPwGraph::Sync(int timeoutMs) {
  if (!Connected() || pw_thread_loop_in_thread(loop_)) return false;
  // The done for seq comes after the server has handled everything sent before it, so replies to
  // earlier binds have arrived by then.
  const int seq = pw_core_sync(core_, PW_ID_CORE, 0);
  const bool done = WaitFor([&] { return doneSeqs_.count(seq) != 0; }, timeoutMs);
  // The seq is erased whether or not it arrived.
  doneSeqs_.erase(seq);
  return done;
}

std::vector<const GraphNode*> CPwGraph::Nodes() const {
  std::vector<const GraphNode*> out;
  for (const auto& [id, n] : nodes_) {
    // Nodes whose first info hasn't arrived have no props yet and are left out.
    if (n->infoKnown) out.push_back(n.get());
  }
  return out;
}

const GraphNode* CPwGraph::NodeByName(const std::string& name) const {
  for (const auto& [id, n] : nodes_) {
    if (!n->infoKnown) continue;
    auto it = n->props.find("node.name");
    // If two nodes share a name the first in id order wins.
    if (it != n->props.end() && it->second == name) return n.get();
  }
  return nullptr;
}

const Props* CPwGraph::DeviceProps(const GraphNode& node) const {
  auto it = node.props.find("device.id");
  if (it == node.props.end()) return nullptr;
  char* end = nullptr;
  unsigned long id = std::strtoul(it->second.c_str(), &end, 10);
  // device.id must be a whole decimal number: "12x" or "" gives null, as does a device that isn't
  // bound.
  if (end == it->second.c_str() || *end != '\0') return nullptr;
  auto d = devices_.find(static_cast<uint32_t>(id));
  return d == devices_.end() ? nullptr : &d->second->props;
}

int CPwGraph::SetProps(const std::string& nodeName, const PropsChange& change, int timeoutMs) {
  const GraphNode* found = NodeByName(nodeName);
  // Results: 0 done, -2 no such node, -1 pod didn't fit, -5 set_param failed, sync timed out or
  // the node reported an error.
  if (found == nullptr) return -2;
  // NodeByName returns const; the mutable entry is fetched by id.
  GraphNode* node = nodes_.at(found->id).get();
  // The buffer bounds the pod; when the changes don't fit, pop returns null and the call gives -1.
  uint8_t buffer[8192];
  spa_pod_builder b;
  spa_pod_builder_init(&b, buffer, sizeof buffer);
  spa_pod_frame f;
  spa_pod_builder_push_object(&b, &f, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
  if (change.channelVolumes) {
    const auto& v = *change.channelVolumes;
    spa_pod_builder_prop(&b, SPA_PROP_channelVolumes, 0);
    // Volumes beyond SPA_AUDIO_MAX_CHANNELS are cut off.
    spa_pod_builder_array(&b, sizeof(float), SPA_TYPE_Float,
                          static_cast<uint32_t>(std::min<size_t>(v.size(), SPA_AUDIO_MAX_CHANNELS)),
                          v.data());
  }
  if (change.mute) {
    spa_pod_builder_prop(&b, SPA_PROP_mute, 0);
    spa_pod_builder_bool(&b, *change.mute);
  }
  if (!change.controls.empty()) {
    spa_pod_frame s;
    spa_pod_builder_prop(&b, SPA_PROP_params, 0);
    spa_pod_builder_push_struct(&b, &s);
    // Alternating name and float, the layout ParseControls reads back.
    for (const auto& [name, value] : change.controls) {
      spa_pod_builder_string(&b, name.c_str());
      spa_pod_builder_float(&b, value);
    }
    spa_pod_builder_pop(&b, &s);
  }
  auto* pod = static_cast<spa_pod*>(spa_pod_builder_pop(&b, &f));
  if (pod == nullptr) return -1;
  // Saved because the sync below lets callbacks run, which may remove the node.
  const uint32_t errorsBefore = node->errors;
  const uint32_t id = node->id;
  if (pw_node_set_param(reinterpret_cast<pw_node*>(node->proxy), SPA_PARAM_Props, 0, pod) < 0) {
    return -5;
  }
  // From a PipeWire callback there is no waiting: the change is on its way.
  if (pw_thread_loop_in_thread(loop_)) return 0;
  // An error for the set_param would arrive before the done of this sync.
  if (!Sync(timeoutMs)) return -5;
  auto it = nodes_.find(id);
  // The node went away during the wait.
  if (it == nodes_.end()) return -2;
  return it->second->errors == errorsBefore ? 0 : -5;
}

// Empty when there is no metadata, no entry for key, or no readable name in the JSON.
std::string CPwGraph::DefaultNodeName(const char* key) const {
  if (metadata_ == nullptr) return std::string();
  auto it = metadata_->values.find(key);
  return it == metadata_->values.end() ? std::string() : DefaultNameFromJson(it->second);
}

// The raw JSON, so a caller can later restore it as it was through SetConfiguredDefault; nullopt
// means no entry.
std::optional<std::string> CPwGraph::ConfiguredDefault(const char* key) const {
  if (metadata_ == nullptr) return std::nullopt;
  auto it = metadata_->values.find(key);
  if (it == metadata_->values.end()) return std::nullopt;
  return it->second;
}

// Returns 0 once the request is sent; the mirror changes only when the server reports it through
// MetadataProperty. nullopt removes the key.
int CPwGraph::SetConfiguredDefault(const char* key, const std::optional<std::string>& json) {
  if (metadata_ == nullptr) return -5;
  auto* m = reinterpret_cast<pw_metadata*>(metadata_->proxy);
  if (json) {
    pw_metadata_set_property(m, PW_ID_CORE, key, "Spa:String:JSON", json->c_str());
  } else {
    pw_metadata_set_property(m, PW_ID_CORE, key, nullptr, nullptr);
  }
  return 0;
}

bool CPwGraph::LoadModule(LoadedModule& slot, const char* name, const std::string& args) {
  // A loaded slot is left alone and reports success.
  if (slot.Loaded()) return true;
  slot.module = pw_context_load_module(context_, name, args.c_str(), nullptr);
  if (slot.module == nullptr) return false;
  // The slot is the listener's data, so it must keep its address while loaded.
  pw_impl_module_add_listener(slot.module, &slot.listener, &Impl::kModuleEvents, &slot);
  return true;
}

void CPwGraph::UnloadModule(LoadedModule& slot) {
  if (!slot.Loaded()) return;
  pw_impl_module* m = slot.module;
  // Listener removed and slot cleared before destroy, so ModuleDestroyed doesn't run for it.
  spa_hook_remove(&slot.listener);
  slot.module = nullptr;
  pw_impl_module_destroy(m);
}

// A minimal scan: finds the first "name" key, goes to the next quote after its colon and copies up
// to the closing quote, dropping each backslash and keeping the character after it. Example:
// {"name": "a\"b"} gives a"b; an unterminated string gives empty.
std::string DefaultNameFromJson(const std::string& json) {
  const size_t key = json.find("\"name\"");
  if (key == std::string::npos) return std::string();
  // +6 skips "name" with its two quotes.
  size_t i = json.find(':', key + 6);
  if (i == std::string::npos) return std::string();
  i = json.find('"', i);
  if (i == std::string::npos) return std::string();
  std::string out;
  for (++i; i < json.size() && json[i] != '"'; ++i) {
    if (json[i] == '\\' && i + 1 < json.size()) ++i;
    out += json[i];
  }
  return i < json.size() ? out : std::string();
}

std::string DefaultJsonForName(const std::string& name) {
  // e.g. a"b gives {"name":"a\"b"}, which DefaultNameFromJson turns back into a"b.
  return "{\"name\":" + SpaQuote(name) + "}";
}

}  // namespace talmi::osconf
