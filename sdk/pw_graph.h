#pragma once
// The library's view of the PipeWire graph: its own thread loop, context and
// connection, every audio node and device with their full properties and
// current Props (volumes, mute, filter controls), the "default" metadata, and
// the modules loaded into this process. Everything here runs under the loop
// lock: callers take it with CPwGraph::Locked.
#include <pipewire/pipewire.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sdk/endpoint_rules.h"

struct pw_impl_module;

namespace talmi::osconf {

// A node's Props as PipeWire last reported them.
struct NodeParams {
  bool known = false;
  std::vector<float> channelVolumes;
  bool mute = false;
  std::map<std::string, float> controls;  // filter-chain controls ("eq_band_1:Gain")
};

struct GraphNode {
  uint32_t id = 0;
  Props props;       // info properties, full
  int state = 0;     // pw_node_state
  bool infoKnown = false;
  NodeParams params;
  uint32_t errors = 0;  // error events PipeWire sent about this node
  class CPwGraph* graph = nullptr;
  pw_proxy* proxy = nullptr;
  spa_hook nodeListener{};
  spa_hook proxyListener{};
};

// A change of a node's Props; fields left empty stay as they are.
struct PropsChange {
  std::optional<std::vector<float>> channelVolumes;
  std::optional<bool> mute;
  std::vector<std::pair<std::string, float>> controls;
};

// A module loaded into this process; cleared when it goes away by itself.
struct LoadedModule {
  pw_impl_module* module = nullptr;
  spa_hook listener{};
  bool Loaded() const { return module != nullptr; }
};

class CPwGraph {
 public:
  CPwGraph();
  ~CPwGraph();
  CPwGraph(const CPwGraph&) = delete;
  CPwGraph& operator=(const CPwGraph&) = delete;

  // Connects to the user's PipeWire and reads the graph; onChange runs on
  // the loop thread (lock held) whenever nodes come or go, never inside a
  // PipeWire callback. false when the server cannot be reached.
  bool Start(std::function<void()> onChange, int timeoutMs);
  // Unloads nothing by itself: the owner unloads its modules first.
  void Stop();
  bool Running() const { return loop_ != nullptr; }

  class Locked {
   public:
    explicit Locked(CPwGraph& g);
    ~Locked();
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    CPwGraph& g_;
  };

  // A round trip to the server (lock held; released while waiting).
  bool Sync(int timeoutMs);
  // Waits until pred() holds, re-checking after every event (lock held).
  bool WaitFor(const std::function<bool()>& pred, int timeoutMs);
  bool Connected() const { return core_ != nullptr && !disconnected_; }

  std::vector<const GraphNode*> Nodes() const;  // by id
  const GraphNode* NodeByName(const std::string& name) const;
  const Props* DeviceProps(const GraphNode& node) const;

  // Sends the change and waits for the server: OSCONF_OK, or OSCONF_E_FAILED
  // when it reported an error or did not answer, OSCONF_E_NO_DEVICE when the
  // node is gone.
  int SetProps(const std::string& nodeName, const PropsChange& change, int timeoutMs);

  // The "default" metadata: default.audio.sink and friends, as node names.
  std::string DefaultNodeName(const char* key) const;
  std::optional<std::string> ConfiguredDefault(const char* key) const;  // raw JSON value
  // Sets default.configured.* to name (null: removes the key).
  int SetConfiguredDefault(const char* key, const std::optional<std::string>& json);

  bool LoadModule(LoadedModule& slot, const char* name, const std::string& args);
  void UnloadModule(LoadedModule& slot);

  // Called by the C callbacks; not for other users.
  struct Impl;

 private:
  friend struct Impl;
  void Signal();
  void NoteChange();
  void BindNode(uint32_t id);
  void BindDevice(uint32_t id);
  void BindMetadata(uint32_t id);

  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_registry* registry_ = nullptr;
  spa_hook coreListener_{};
  spa_hook registryListener_{};
  spa_source* changeEvent_ = nullptr;
  std::function<void()> onChange_;
  bool disconnected_ = false;
  std::set<int> doneSeqs_;

  std::map<uint32_t, std::unique_ptr<GraphNode>> nodes_;
  struct Device {
    uint32_t id = 0;
    Props props;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
    spa_hook proxyListener{};
  };
  std::map<uint32_t, std::unique_ptr<Device>> devices_;
  struct Metadata {
    uint32_t id = 0;
    pw_proxy* proxy = nullptr;
    spa_hook listener{};
    spa_hook proxyListener{};
    std::map<std::string, std::string> values;  // subject 0
  };
  std::unique_ptr<Metadata> metadata_;
};

// {"name":"x"} → x; empty when there is no name.
std::string DefaultNameFromJson(const std::string& json);
std::string DefaultJsonForName(const std::string& name);

}  // namespace talmi::osconf
