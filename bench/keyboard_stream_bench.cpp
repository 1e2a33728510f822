// Streamed light frames of the keyboard page in the host-driven modes 29
// (audio) and 30 (external colour), with the page's own light thread against
// the simulated keyboard on a USB-paced bus (one report per millisecond each
// way). Reports frames per second and their share of the paced limit: the
// fewer of the step rate of the mode at full speed and the frames the bus
// can carry (measured: the channel streaming back to back on the same bus,
// the page's thread stopped).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "devices/device_kinds.h"
#include "devices/keyboard/orvane_keyboard_device.h"
#include "platform/debug_output.h"
#include "sim/sim_bus.h"
#include "sim/sim_keyboard.h"
#include "tests/support/test_paths.h"
#include "transport/hid_device.h"

namespace talmi {
namespace {

constexpr int kRunMs = 3000;
constexpr double kTickMs = 2.0;  // a tick once the clock moved by more than 1 ms

std::string CablePath() {
  CHidDevice e;
  if (!e.Enumerate()) return {};
  while (const char* p = e.NextPath()) {
    const std::string path(p);
    if (path.rfind("sim:keyboard?", 0) == 0 && path.find("&col04") != std::string::npos) return path;
  }
  return {};
}

// Frames per second the bus carries when nothing else paces them.
double BusFrameRate(COrvaneKeyboardDevice& page, size_t bytes, const SimKeyboardSet& kb) {
  page.Session().StopLightThread();
  const std::vector<uint8_t> frame(bytes, 0x40);
  const uint64_t before = kb.keyboard->LightFrameCount();
  const auto t0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(1000)) {
    [[maybe_unused]] const ChannelResult r = page.Session().PrimaryChannel().StreamLightFrame(frame);
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return double(kb.keyboard->LightFrameCount() - before) / secs;
}

void BM_StreamedFrames(benchmark::State& state) {
  const uint8_t mode = uint8_t(state.range(0));
  SetDebugOutputEnabled(false);
  const auto home = std::filesystem::temp_directory_path() / "talmi-kb-stream-bench";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("TALMI_PROGRAM_DIR", TestSourceDir().c_str(), 1);

  CSimBus bus;
  SimKeyboardSet kb = MakeSimKeyboard();
  bus.SetPacing(true);
  if (!bus.Plug(kb.cable)) {
    state.SkipWithError("keyboard not plugged");
    return;
  }
  RegisterSimBus(bus);
  {
    COrvaneKeyboardDevice page;
    PageSetup setup;
    setup.session = SetupForKind(KeyboardKind(), DeviceIdentity(kSupportedInterfaces[kRowKeyboardVendor]), "keyboard");
    page.Configure(setup);
    if (!page.Session().AttachPrimary(CablePath(), KindCode(DeviceKind::KeyboardCable))) {
      state.SkipWithError("channel not opened");
      UnregisterSimBus();
      return;
    }
    page.StartDevice();
    page.Keyboard().SetLightInfo({.selectItem = mode, .light = 4, .speed = 4, .red = 255});
    const uint32_t colour[6] = {255, 120, 0, 0, 0, 0};
    page.Keyboard().FeedExternalColour(colour);
    const int slots = page.Keyboard().GetKeySlotMap()[kKbFnKey] == kKbNoSlot ? 0 : kSimKeyboardSlots;
    const double stepRate = 1000.0 / (kTickMs * std::max(1, int(kb::PreviewThreshold(mode, 4))));
    const double busRate = BusFrameRate(page, size_t(slots), kb);
    page.StartDevice();
    page.Keyboard().SetLightInfo({.selectItem = mode, .light = 4, .speed = 4, .red = 255});
    for (auto _ : state) {
      const uint64_t before = kb.keyboard->LightFrameCount();
      const auto t0 = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(kRunMs));
      const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const double fps = double(kb.keyboard->LightFrameCount() - before) / secs;
      const double limit = std::min(stepRate, busRate);
      state.counters["frames_per_s"] = fps;
      state.counters["paced_limit"] = limit;
      state.counters["share_pct"] = 100.0 * fps / limit;
    }
    page.Session().StopLightThread();
  }
  UnregisterSimBus();
  bus.UnplugAll();
  std::filesystem::remove_all(home);
}
BENCHMARK(BM_StreamedFrames)->ArgName("mode")->Arg(29)->Arg(30)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace talmi
BENCHMARK_MAIN();
