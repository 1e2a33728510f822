#pragma once
// The library behind the entry points: endpoints are PipeWire nodes, the
// properties are node volumes and filters this process loads, and every value
// set is kept in the state file and applied again at the next start.
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/os_conf_lib.h"
#include "sdk/properties.h"
#include "sdk/pw_graph.h"
#include "sdk/state_file.h"

namespace talmi::osconf {

class CConfLib {
 public:
  CConfLib();
  ~CConfLib();

  int Init();
  int UnInit();
  int CreateDeviceList();
  int GetDeviceCount(int flow, unsigned* count);
  int GetDeviceById(int flow, int index, OsConfEndpoint* endpoint);
  int PropertyControl(const OsConfEndpoint& endpoint, const wchar_t* name, void** value,
                      void** second, int direction);
  int RegisterCallback(OsConfCallback callback, void* user);

 private:
  struct Handle {
    Flow flow;
    std::string node;  // node.name: stable across re-plugging
  };
  struct Target {
    const PropertyRow* row;
    Flow flow;
    std::string node;
  };

  int Resolve(const OsConfEndpoint& endpoint, const wchar_t* name, Target& out) const;
  int Get(const Target& t, int channel, std::string& text);
  int Set(const Target& t, int channel, const void* value);
  int SetEq(const Target& t, const void* value);
  int SetMic(const Target& t, int channel, const void* value);
  int SetMonitor(const Target& t, const void* value);
  int SetInputFilter(const Target& t, const void* value);
  int GetMic(const Target& t, int channel, std::string& text);
  int GetMonitor(const Target& t, std::string& text);
  std::string SupportFeature(const GraphNode& node, Flow flow) const;

  // Brings the loaded filters, routing and re-applied levels in line with
  // the stored values and the nodes present. Never waits: it also runs on
  // the loop thread when nodes come and go.
  void Reconcile();
  void ReconcileOutput();
  void ReconcileInput();
  void ApplyStoredMicLevel(const GraphNode& source);
  void ApplyMonitorLevel();
  const GraphNode* SinkBeside(const GraphNode& source) const;
  void Route(const char* which, const std::string& device, const std::string& ours);
  void Unroute(const char* which);
  // Waits (API thread only) until a filter's node shows up.
  bool WaitForNode(const char* name);

  int StoredInt(const std::string& key, int fallback) const;
  float StoredFloat(const std::string& scope, const std::string& key, float fallback) const;
  void Store(const std::string& scope, const std::string& key, const std::string& value);
  void Notify();

  CPwGraph graph_;
  CStateFile state_;
  std::atomic<bool> ready_{false};
  std::vector<Handle> handles_;
  std::vector<uint32_t> lists_[2];  // handle ids, by flow, in listing order
  LoadedModule eq_, voice_, noise_, monitor_;
  std::string eqFor_, voiceFor_, noiseFor_, monitorFor_;
  std::set<uint32_t> levelApplied_;  // node ids whose stored level was applied
  std::string pluginPath_;
  bool aecAvailable_ = false;
  std::mutex callbackMutex_;
  OsConfCallback callback_ = nullptr;
  void* callbackUser_ = nullptr;
};

}  // namespace talmi::osconf
