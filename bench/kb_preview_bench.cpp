// One keyboard preview step plus the frame built from it, per mode family.
// The frame build scales every key's colour by its brightness into a
// 512-byte buffer, as the page does before streaming.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "devices/kb_preview/kb_effect_player.h"
#include "devices/kb_preview/kb_preview.h"

namespace {

using namespace talmi;
using namespace talmi::kb;

// Each channel is scaled by brightness over 256 with integer division: a channel of 200 at
// brightness 128 gives 200 * 128 / 256 = 100, and 10 at 200 gives 2000 / 256 = 7. Only the first
// kRealKeys entries are written, three bytes each, so 3 * kRealKeys must not exceed 512; bytes
// past that keep whatever the buffer held.
void BuildFrame(const PreviewFrame& f, std::array<uint8_t, 512>& out) {
  for (size_t k = 0; k < kRealKeys; ++k) {
    const PreviewEntry& e = f[k];
    out[3 * k] = static_cast<uint8_t>(e.red * e.brightness / 256);
    out[3 * k + 1] = static_cast<uint8_t>(e.green * e.brightness / 256);
    out[3 * k + 2] = static_cast<uint8_t>(e.blue * e.brightness / 256);
  }
}

// The state, frame and input persist across iterations, so each step continues from the previous
// one rather than starting fresh; the level and custom vectors are locals here and so live for the
// whole loop.
void StepAndBuild(benchmark::State& state, uint8_t mode, uint8_t audioMode, bool multi) {
  PreviewState s;
  PreviewFrame f{};
  PreviewInput in;
  in.mode = mode;
  in.multiColour = multi;
  in.audio.mode = audioMode;
  in.seed = 11;
  // Every audio level is 700 and the seed is fixed, so the work per step depends only on the mode
  // and the clock.
  std::vector<int32_t> levels(kAudioLevels, 700);
  std::vector<PreviewEntry> custom(kPreviewKeys, PreviewEntry{10, 20, 30, 200, 1});
  in.audioLevels = levels;
  in.custom = custom;
  std::array<uint8_t, 512> out{};
  uint64_t now = 0;
  for (auto _ : state) {
    // The clock moves 10 ms per iteration and the first step sees 10, not 0.
    in.nowMs = now += 10;
    benchmark::DoNotOptimize(StepPreview(s, in, f));
    BuildFrame(f, out);
    benchmark::DoNotOptimize(out.data());
  }
}

// Arguments are the raw mode number, the audio mode and the multi-colour flag; the two audio
// benchmarks share mode 29 and differ only in audio mode 0 against 5.
void BM_Wave(benchmark::State& s) { StepAndBuild(s, 1, 0, true); }
void BM_Ripple(benchmark::State& s) { StepAndBuild(s, 4, 0, false); }
void BM_Breathing(benchmark::State& s) { StepAndBuild(s, 6, 0, true); }
void BM_Flash(benchmark::State& s) { StepAndBuild(s, 23, 0, true); }
void BM_Static(benchmark::State& s) { StepAndBuild(s, 5, 0, true); }
void BM_Reactive(benchmark::State& s) { StepAndBuild(s, 8, 0, false); }
void BM_Custom(benchmark::State& s) { StepAndBuild(s, 21, 0, false); }
void BM_Spreading(benchmark::State& s) { StepAndBuild(s, 44, 0, true); }
void BM_Fountain(benchmark::State& s) { StepAndBuild(s, 14, 0, true); }
void BM_Show(benchmark::State& s) { StepAndBuild(s, 13, 0, false); }
void BM_Ages(benchmark::State& s) { StepAndBuild(s, 15, 0, true); }
void BM_Sparks(benchmark::State& s) { StepAndBuild(s, 17, 0, false); }
void BM_AudioColumns(benchmark::State& s) { StepAndBuild(s, 29, 0, false); }
void BM_AudioPulse(benchmark::State& s) { StepAndBuild(s, 29, 5, false); }
void BM_External(benchmark::State& s) { StepAndBuild(s, 30, 0, false); }

// Three steps (wave, breathing, cycle) with equal speed, brightness and time, so the player moves
// between them as it is ticked.
void BM_EffectListTick(benchmark::State& state) {
  std::vector<LightEffectStep> steps(3);
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].mode = i == 0 ? kListWave : i == 1 ? kListBreathing : kListCycle;
    steps[i].speed = 4;
    steps[i].brightness = 4;
    steps[i].multiColor = 1;
    steps[i].time = 500;
  }
  CEffectListPlayer p;
  p.SetSteps(steps);
  PreviewFrame f{};
  std::array<uint8_t, 512> out{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.Tick(f));
    BuildFrame(f, out);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_Wave);
BENCHMARK(BM_Ripple);
BENCHMARK(BM_Breathing);
BENCHMARK(BM_Flash);
BENCHMARK(BM_Static);
BENCHMARK(BM_Reactive);
BENCHMARK(BM_Custom);
BENCHMARK(BM_Spreading);
BENCHMARK(BM_Fountain);
BENCHMARK(BM_Show);
BENCHMARK(BM_Ages);
BENCHMARK(BM_Sparks);
BENCHMARK(BM_AudioColumns);
BENCHMARK(BM_AudioPulse);
BENCHMARK(BM_External);
BENCHMARK(BM_EffectListTick);

}  // namespace

BENCHMARK_MAIN();
