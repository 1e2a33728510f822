// The whole program: start until the window is shown with two simulated
// devices, how fast an arrival is noticed, what the idle program costs, and
// its resident memory after start.
//
//   QT_QPA_PLATFORM=offscreen build/bench/app_bench
//   TALMI_IDLE_SECONDS=30 sets the idle measurement's length (default 10).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/main_wnd/main_wnd.h"
#include "app/startup/app_messages.h"
#include "app/startup/control_classes.h"
#include "app/startup/simulated_devices.h"
#include "devices/orvane_usb_device.h"
#include "platform/hid_backend.h"
#include "sim/sim_bus.h"
#include "tests/platform/child_process.h"
#include "tests/support/test_paths.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/core/resource_manager.h"
#include "toolkit/window/toolkit_app.h"

namespace talmi {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Polls cond, running ProcessUiEvents(1) between tries, until cond holds or boundMs (10 s by
// default) has passed. A condition that is already true returns at once.
bool WaitFor(const std::function<bool()>& cond, int boundMs = 10000) {
  const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
  while (!cond()) {
    if (Clock::now() > end) return false;
    ProcessUiEvents(1);
  }
  return true;
}

// The user's folders of the benchmark, in a temporary folder.
struct BenchFolders {
  BenchFolders() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "talmi-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX with a unique suffix and creates the folder.
    root = ::mkdtemp(tmpl.data());
    for (const char* sub : {"data", "config", "runtime", "dev"}) std::filesystem::create_directory(root + "/" + sub);
    // The runtime folder is made owner-only (0700), the mode an XDG runtime folder is expected to
    // have.
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    // The XDG variables send the program's data, settings and runtime files into the temporary
    // folder, and TALMI_PROGRAM_DIR points the program at the source tree.
    setenv("TALMI_PROGRAM_DIR", TestSourceDir().c_str(), 1);
  }
  ~BenchFolders() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
};

void PrepareSkin() {
  // Releasing first lets each benchmark load the skin index again. The registrations repeat
  // start-up steps 4 to 9 without the fonts and the single-instance mutex.
  CResourceManager::GetInstance()->Release();
  CPaintManagerUI::SetResourceType(UILIB_FILE);
  CPaintManagerUI::SetResourcePath(TestSourceDir() + "/skin/");
  if (!CResourceManager::GetInstance()->LoadResource("res.xml")) std::fprintf(stderr, "skin not found\n");
  RegisterControlClasses();
  RegisterActivateMessage();
  RegisterAppMessages();
  RegisterHookAndGameMessages();
}

MainWndConfig Config(CSimBus& bus, const std::string& root) {
  MainWndConfig c;
  // Only the simulated IDs are known, and power events and the message bus are off, so only the
  // simulated bus takes part.
  c.deviceIds = SimulatedDevices::ExtraIds();
  c.simChangeFd = bus.ChangeFd();
  c.devFolder = root + "/dev";
  c.powerEvents = false;
  c.messageBus = false;
  return c;
}

bool Attached(CMainWnd& w, std::string_view k) {
  // A kind counts as attached when its first page has its primary channel open.
  const auto pages = w.Pages(k);
  return !pages.empty() && pages.front()->IsPrimaryChannelOpen();
}

// Start: window created -> first scan pass done, shown, both devices in the strip.
void BM_StartToWindowShown(benchmark::State& state) {
  BenchFolders folders;
  PrepareSkin();
  CSimBus bus;
  SetHidrawEnumerationEnabled(false);
  RegisterSimBus(bus);
  SimulatedDevices sim;
  sim.Plug(bus, {"keyboard", "headset"});
  // Each of the ten repetitions times one window from construction until the first scan pass is
  // done, the window is visible and both plugged devices are shown.
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto wnd = std::make_unique<CMainWnd>(Config(bus, folders.root));
    wnd->CreateMain();
    const bool ok = WaitFor([&] {
      return wnd->FirstPassDone() && IsWindowVisible(wnd->GetHWND()) &&
             wnd->CountShownEntries().second == 2;
    });
    const auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (!ok) state.SkipWithError("window not shown with both devices");
    // Destroying the window and running pending events lets the next repetition start without it.
    DestroyWindow(wnd->GetHWND());
    ProcessUiEvents();
  }
  bus.UnplugAll();
  UnregisterSimBus();
}
BENCHMARK(BM_StartToWindowShown)->UseManualTime()->Iterations(1)->Repetitions(10)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Arrival: plug -> page attached, p50 and p95 over 40 plugs.
void BM_ArrivalNoticed(benchmark::State& state) {
  BenchFolders folders;
  PrepareSkin();
  CSimBus bus;
  SetHidrawEnumerationEnabled(false);
  RegisterSimBus(bus);
  SimulatedDevices sim;
  auto wnd = std::make_unique<CMainWnd>(Config(bus, folders.root));
  wnd->CreateMain();
  WaitFor([&] { return wnd->FirstPassDone(); });
  std::vector<double> samples;
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      const auto t0 = Clock::now();
      sim.Plug(bus, {"headset"});
      if (!WaitFor([&] { return Attached(*wnd, "HD"); })) {
        state.SkipWithError("arrival not noticed");
        break;
      }
      samples.push_back(Ms(Clock::now() - t0));
      // Unplugging and waiting for the page to detach makes each of the 40 plugs a fresh arrival.
      bus.Unplug("headset");
      WaitFor([&] { return !Attached(*wnd, "HD"); });
    }
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["p50_ms"] = samples[samples.size() / 2];
    // With 40 samples, p50 is samples[20] and p95 is samples[38]; the min keeps the index in range
    // when an early skip left fewer samples.
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
  }
  DestroyWindow(wnd->GetHWND());
  ProcessUiEvents();
  bus.UnplugAll();
  UnregisterSimBus();
}
BENCHMARK(BM_ArrivalNoticed)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real program as its own process.
std::string Program() { return TestBinaryDir() + "/app/talmi-kt380"; }

// utime + stime of a process in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // The command name in parentheses may contain spaces, so parsing starts after the last ')'.
  // Skipping ") " puts the stream at field 3, and fields 14 and 15 are utime and stime.
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

int IdleSeconds() {
  const char* s = std::getenv("TALMI_IDLE_SECONDS");
  // A non-numeric value makes atoi return 0, which is raised to the 1 second minimum.
  return s ? std::max(1, std::atoi(s)) : 10;
}

// CPU of the idle program with no device, its window hidden (state 1) or
// shown (state 0), as a share of one core.
void BM_IdleCpu(benchmark::State& state) {
  BenchFolders folders;
  const bool hidden = state.range(0) == 1;
  const int seconds = IdleSeconds();
  for (auto _ : state) {
    test::ChildProcess p;
    // The program ends itself 3 s after the measured length, which covers 2 s of start-up, the
    // measured seconds and a 1 s margin.
    std::vector<std::string> args = {Program(), "--exit-after=" + std::to_string((seconds + 3) * 1000)};
    if (hidden) args.push_back("--hidden");
    if (!p.Start(args)) {
      state.SkipWithError("program not started");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // start-up done
    const long t0 = CpuTicks(p.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long t1 = CpuTicks(p.Pid());
    // Ticks divided by ticks per second and by the seconds give the share of one core: 50 ticks at
    // 100 per second over 10 s is 5%.
    state.counters["cpu_percent"] = 100.0 * double(t1 - t0) / double(sysconf(_SC_CLK_TCK)) / seconds;
    state.counters["seconds"] = seconds;
    p.Wait();
  }
}
BENCHMARK(BM_IdleCpu)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory of the program 2 s after start with two simulated devices.
void BM_ResidentAfterStart(benchmark::State& state) {
  BenchFolders folders;
  for (auto _ : state) {
    test::ChildProcess p;
    // Exiting after 4 s keeps the program running when its memory is read at 2 s.
    if (!p.Start({Program(), "--simulate=keyboard,headset", "--exit-after=4000"})) {
      state.SkipWithError("program not started");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    state.counters["rss_mb"] = double(RssKb(p.Pid())) / 1024.0;
    p.Wait();
  }
}
BENCHMARK(BM_ResidentAfterStart)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talmi

int main(int argc, char** argv) {
  // Overwrite flag 0 keeps a platform the caller already chose.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // These are static because Qt's application keeps referring to argc and argv for its whole life.
  static int qtArgc = 1;
  static char name[] = "app_bench";
  static char* qtArgv[] = {name, nullptr};
  // The UI application must exist before the in-process benchmarks create windows, and it is ended
  // after all of them have run.
  talmi::InitToolkit(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  talmi::ShutdownToolkit();
  return 0;
}
