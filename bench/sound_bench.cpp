// The audio library on a private PipeWire: what the equaliser and the voice
// changer cost per second of 48 kHz audio (CPU of this process, where the
// filters run, less the same playback without them), and how long a property
// set takes until another PipeWire client sees the new value (p50, p95).
//
//   build/bench/sound_bench
//   TALMI_SOUND_SECONDS=20 sets the length of each CPU measurement (default 10).
#include <benchmark/benchmark.h>
#include <pipewire/pipewire.h>
#include <spa/param/props.h>
#include <spa/pod/iter.h>
#include <spa/pod/parser.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/audio_bridge.h"
#include "platform/audio/conf_lib_loader.h"
#include "tests/pipewire/pipewire_session.h"

namespace talmi {
namespace {

using Clock = std::chrono::steady_clock;
using test::BuiltConfLibPath;
using test::PipeWireSession;

double Seconds() {
  const char* v = std::getenv("TALMI_SOUND_SECONDS");
  const double s = v != nullptr ? std::atof(v) : 10.0;
  return s > 1 ? s : 10.0;
}

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A private PipeWire with the library started on it.
struct SoundRig {
  PipeWireSession pw;
  CConfLibLoader loader;
  CAudioBridge bridge{loader, nullptr};
  AudioState state;
  bool ok = false;
  SoundRig() {
    if (!PipeWireSession::Installed() || !pw.Start()) return;
    if (loader.Load(BuiltConfLibPath()) != CConfLibLoader::kLoaded) return;
    bridge.InitAudio(state);
    ok = bridge.Output().record.type == 1 && bridge.Input().record.type == 2;
  }
  ~SoundRig() { loader.ConfLibUnInit(); }

  // CPU seconds this process spent while pw-cat played file to target and
  // another pw-cat recorded from recordFrom (a sink's monitor or a source);
  // negative when nothing was heard there.
  double CpuWhile(const std::string& file, const std::string& target, const std::string& recordFrom,
                  bool fromSinkMonitor, bool intoSource = false) {
    const double before = CpuSeconds();
    const std::vector<float> heard =
        pw.RecordWhilePlaying(file, target, recordFrom, fromSinkMonitor, intoSource);
    const double spent = CpuSeconds() - before;
    return test::SteadyRms(heard) > 0.01 ? spent : -1;
  }
};

void ReportCpu(benchmark::State& state, double with, double without, double seconds) {
  if (with < 0 || without < 0) return state.SkipWithError("the tone did not come through");
  state.counters["cpu_pct_of_core"] = (with - without) / seconds * 100.0;
  state.counters["cpu_s_with"] = with;
  state.counters["cpu_s_without"] = without;
  state.counters["audio_s"] = seconds;
}

// Ten peaking filters on a 48 kHz stereo tone played into the equaliser.
void BM_EqualiserCpuPerSecondOfAudio(benchmark::State& state) {
  SoundRig rig;
  if (!rig.ok) return state.SkipWithError("no PipeWire or no library");
  const double seconds = Seconds();
  const std::string tone = rig.pw.Folder() + "/tone.wav";
  PipeWireSession::WriteToneFile(tone, 1000.f, 0.2f, seconds);
  const int gains[10] = {7, 14, -13, -6, -1, 8, 13, 7, 2, 6};
  for (auto _ : state) {
    const double without = rig.CpuWhile(tone, test::kTestHeadsetSink, test::kTestHeadsetSink, true);
    rig.bridge.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1);
    for (int i = 0; i < 10; ++i) {
      rig.bridge.SetInt(AudioFlow::kOutput, ("EQ_Slider" + std::to_string(i + 1)).c_str(), gains[i]);
    }
    const double with = rig.CpuWhile(tone, "talmi-kt380.equaliser", test::kTestHeadsetSink, true);
    rig.bridge.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 0);
    ReportCpu(state, with, without, seconds);
  }
}
BENCHMARK(BM_EqualiserCpuPerSecondOfAudio)->Iterations(1)->Unit(benchmark::kSecond);

// The pitch shifter on the microphone: a tone played into the (virtual)
// microphone while the voice changer's output is recorded (mono, as it runs).
void BM_VoiceChangerCpuPerSecondOfAudio(benchmark::State& state) {
  SoundRig rig;
  if (!rig.ok) return state.SkipWithError("no PipeWire or no library");
  const double seconds = Seconds();
  const std::string tone = rig.pw.Folder() + "/voice.wav";
  PipeWireSession::WriteToneFile(tone, 220.f, 0.2f, seconds);
  for (auto _ : state) {
    const double without = rig.CpuWhile(tone, test::kTestHeadsetSource, test::kTestHeadsetSource, false, true);
    rig.bridge.SetInt(AudioFlow::kInput, "MagicVoice_Selection", static_cast<int32_t>(state.range(0)));
    rig.bridge.SetInt(AudioFlow::kInput, "Enable_MAGICVOICE", 1);
    const double with = rig.CpuWhile(tone, test::kTestHeadsetSource, "talmi-kt380.voice", false, true);
    rig.bridge.SetInt(AudioFlow::kInput, "Enable_MAGICVOICE", 0);
    ReportCpu(state, with, without, seconds);
  }
}
// One run per preset (0-3): the formant-preserving ones cost more.
BENCHMARK(BM_VoiceChangerCpuPerSecondOfAudio)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

// Another client's view of one node's filter controls.
class PropsWatcher {
 public:
  bool Start(const std::string& nodeName) {
    name_ = nodeName;
    loop_ = pw_thread_loop_new("props-watch", nullptr);
    context_ = pw_context_new(pw_thread_loop_get_loop(loop_), nullptr, 0);
    pw_thread_loop_start(loop_);
    pw_thread_loop_lock(loop_);
    core_ = pw_context_connect(context_, nullptr, 0);
    if (core_ != nullptr) {
      registry_ = pw_core_get_registry(core_, PW_VERSION_REGISTRY, 0);
      static const pw_registry_events events = [] {
        pw_registry_events e{};
        e.version = PW_VERSION_REGISTRY_EVENTS;
        e.global = Global;
        return e;
      }();
      pw_registry_add_listener(registry_, &registryListener_, &events, this);
    }
    pw_thread_loop_unlock(loop_);
    return core_ != nullptr;
  }
  ~PropsWatcher() {
    if (loop_ == nullptr) return;
    pw_thread_loop_stop(loop_);
    if (node_ != nullptr) pw_proxy_destroy(reinterpret_cast<pw_proxy*>(node_));
    if (registry_ != nullptr) pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry_));
    if (core_ != nullptr) pw_core_disconnect(core_);
    pw_context_destroy(context_);
    pw_thread_loop_destroy(loop_);
  }
  // Waits until control shows value; the moment it was seen.
  bool WaitFor(const std::string& control, float value, Clock::time_point& seen, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pw_thread_loop_lock(loop_);
    bool ok = false;
    while (Clock::now() < deadline) {
      auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& v) { return v.first == control; });
      if (it != values_.end() && std::abs(it->second - value) < 1e-3f) {
        seen = lastSeen_;
        ok = true;
        break;
      }
      pw_thread_loop_timed_wait(loop_, 1);
    }
    pw_thread_loop_unlock(loop_);
    return ok;
  }

 private:
  static void Global(void* data, uint32_t id, uint32_t, const char* type, uint32_t,
                     const spa_dict* props) {
    auto* w = static_cast<PropsWatcher*>(data);
    const char* name = props != nullptr ? spa_dict_lookup(props, "node.name") : nullptr;
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || name == nullptr || w->name_ != name) return;
    w->node_ = static_cast<pw_node*>(pw_registry_bind(w->registry_, id, type, PW_VERSION_NODE, 0));
    static const pw_node_events events = [] {
      pw_node_events e{};
      e.version = PW_VERSION_NODE_EVENTS;
      e.param = Param;
      return e;
    }();
    pw_node_add_listener(w->node_, &w->nodeListener_, &events, w);
    uint32_t ids[] = {SPA_PARAM_Props};
    pw_node_subscribe_params(w->node_, ids, 1);
  }
  static void Param(void* data, int, uint32_t id, uint32_t, uint32_t, const spa_pod* param) {
    auto* w = static_cast<PropsWatcher*>(data);
    if (id != SPA_PARAM_Props || !spa_pod_is_object_type(param, SPA_TYPE_OBJECT_Props)) return;
    const spa_pod_prop* prop = spa_pod_find_prop(param, nullptr, SPA_PROP_params);
    if (prop == nullptr) return;
    spa_pod_parser parser;
    spa_pod_frame frame;
    spa_pod_parser_pod(&parser, &prop->value);
    if (spa_pod_parser_push_struct(&parser, &frame) < 0) return;
    const char* key = nullptr;
    float f = 0;
    while (spa_pod_parser_get_string(&parser, &key) >= 0 && spa_pod_parser_get_float(&parser, &f) >= 0) {
      auto it = std::find_if(w->values_.begin(), w->values_.end(), [&](const auto& v) { return v.first == key; });
      if (it == w->values_.end()) {
        w->values_.emplace_back(key, f);
      } else {
        it->second = f;
      }
    }
    w->lastSeen_ = Clock::now();
    pw_thread_loop_signal(w->loop_, false);
  }

  std::string name_;
  pw_thread_loop* loop_ = nullptr;
  pw_context* context_ = nullptr;
  pw_core* core_ = nullptr;
  pw_registry* registry_ = nullptr;
  pw_node* node_ = nullptr;
  spa_hook registryListener_{};
  spa_hook nodeListener_{};
  std::vector<std::pair<std::string, float>> values_;
  Clock::time_point lastSeen_;
};

// What the user waits for after letting go of a band slider: the set, until
// another client of PipeWire sees the band's new gain.
void BM_BandSetUntilPipeWireReportsIt(benchmark::State& state) {
  SoundRig rig;
  if (!rig.ok) return state.SkipWithError("no PipeWire or no library");
  rig.bridge.SetInt(AudioFlow::kOutput, "Enable_EQ_GFX", 1);
  PropsWatcher watcher;
  if (!watcher.Start("talmi-kt380.equaliser")) return state.SkipWithError("no watcher");
  Clock::time_point seen;
  watcher.WaitFor("eq_band_4:Gain", 0.f, seen, 5000);
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      const int gain = (i % 2 == 0) ? 9 : -9;
      const auto start = Clock::now();
      if (rig.bridge.SetInt(AudioFlow::kOutput, "EQ_Slider4", gain) != 0 ||
          !watcher.WaitFor("eq_band_4:Gain", static_cast<float>(gain), seen, 2000)) {
        return state.SkipWithError("a set was not reported");
      }
      ms.push_back(std::chrono::duration<double, std::milli>(seen - start).count());
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_BandSetUntilPipeWireReportsIt)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talmi

BENCHMARK_MAIN();
