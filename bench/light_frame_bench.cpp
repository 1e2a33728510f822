// One lighting tick of a device page with 170 lights: an effect step on the
// per-light table plus the frame build of PushLightFrame (510 bytes), the
// work a lighting thread does per step before the stream. Median ns per tick.
//   - the table functions alone, for the breathing and blink steps;
//   - through a page (virtual step, the light table's lock, the frame copy).
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "devices/light_effects.h"
#include "devices/device_session.h"

namespace talmi {
namespace {

constexpr int kLights = 170;

LightParams Colourful() {
  LightParams p;
  p.brightness = 4;
  p.speed = 4;
  p.direction = kDirectionForward;
  p.colourful = 1;
  return p;
}

void BM_BreathingStepAndFrame(benchmark::State& state) {
  std::vector<LightEntry> lights(kLights);
  std::array<uint8_t, kMaxLightFrame> frame{};
  LightEffectState s;
  const LightParams p = Colourful();
  for (auto _ : state) {
    StepBreathingWheel(lights, p, s);
    benchmark::DoNotOptimize(BuildLightFrame(lights, frame));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BreathingStepAndFrame)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BlinkStepAndFrame(benchmark::State& state) {
  std::vector<LightEntry> lights(kLights);
  std::array<uint8_t, kMaxLightFrame> frame{};
  LightEffectState s;
  const LightParams p = Colourful();
  uint64_t now = 0;
  for (auto _ : state) {
    now += 50;
    StepBlinkWheel(lights, p, s, now);
    benchmark::DoNotOptimize(BuildLightFrame(lights, frame));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlinkStepAndFrame)->Repetitions(9)->ReportAggregatesOnly(true);

// Through a session's virtual step and its light table's lock.
void BM_PageBreathingStepAndFrame(benchmark::State& state) {
  CDeviceSession session;
  SessionSetup setup;
  setup.sharedName = "bench";
  setup.page.lightCount = kLights;
  session.Configure(setup);
  session.SetLightSettings(0x01040400u, 0x00000001u, 0, 0);  // level 4, speed 4, forward, colourful
  std::array<uint8_t, kMaxLightFrame> frame{};
  for (auto _ : state) {
    session.StepBreathingWheel();
    benchmark::DoNotOptimize(session.BuildFrame(frame));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PageBreathingStepAndFrame)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace talmi

BENCHMARK_MAIN();
