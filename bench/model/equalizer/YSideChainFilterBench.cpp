// The side-chain filter over one channel's 512-sample blocks at 48 kHz, in ns per sample: every stage
// off (a copy), the prefilter bank with the K-weighting, the six-band equalizer (six peak bands in
// use), and three-phase filtering. The "allocs" counter must read 0 once the channel's equalizer
// memory exists (the warm-up block creates it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/equalizer/YSideChainFilter.h"

namespace {

using bench_model::SystemRunning;

constexpr int32_t kBlock = 512;

enum Stages { kOff, kPrefilters, kEqualizer, kThreePhase };

void SideChainFilterProcess(benchmark::State& state) {
  SystemRunning system;
  const auto stages = static_cast<Stages>(state.range(0));
  YSideChainFilter filter;
  filter.Initialize(nullptr);
  filter.DynamicsPsychoAcousticPrefiltering = stages == kPrefilters;
  filter.DynamicsPsychoAcousticPrefilteringITU1770 = stages == kPrefilters;
  filter.SideChainEqEnabled = stages == kEqualizer;
  filter.ThreePhaseFiltering = stages == kThreePhase;
  for (int32_t i = 0; i < filter.Equalizer.bands.Count(); ++i) {
    YEqualizerBand& band = filter.Equalizer.bands[i];
    band.Enabled = true;
    band.Type = 0;
    band.Y = 6.0;
  }
  filter.SetSampleRate(48000.0);
  YSideChainChannelState channel;
  std::vector<float> input(kBlock), output(kBlock);
  for (int32_t i = 0; i < kBlock; ++i) input[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(i * 0.05));
  filter.Process(channel, input.data(), output.data(), kBlock, true);  // warm-up: memory, update, kernels
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    filter.Process(channel, input.data(), output.data(), kBlock, true);
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["sections"] = filter.Equalizer.sectionCount;
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(SideChainFilterProcess)
    ->Name("BM_SideChainFilter_Process")
    ->ArgNames({"stages"})
    ->DenseRange(kOff, kThreePhase);
