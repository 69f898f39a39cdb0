// The linear-phase filter of the multiband layer's "Linear-phase" crossover at 48 kHz (a 2048-tap
// band, N = 4096) on 512-sample blocks, per tier, in ns per sample; the goal is at most 10 ns.
// "allocations" counts operator new calls during 1000 blocks after the first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YLinearPhaseCrossover.h"
#include "dsp/runtime/YProcessorLevel.h"

namespace {

using bench_dsp::TierScope;

// Builds a three-band crossover under the requested processor tier, takes one band's filter and
// runs the same noise block through it repeatedly. A first block warms up the channel state, 1000
// more are checked for allocations, and only then does the timed loop start. The filter is used
// through a const reference, while the channel state carries on from block to block without a
// reset.
void LinearPhaseFilterProcess(benchmark::State& state, int32_t level) {
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YLinearPhaseCrossover crossover;
  const double limits[] = {200.0, 2000.0};
  crossover.BuildWindowedSinc(3, limits, 48000.0, 2048, false);
  // Two limits make three bands, so index 1 is the middle one, 200 to 2000 Hz.
  const YLinearPhaseFilter& filter = *crossover.Filters[1];
  YLinearPhaseFilterState channel;
  channel.Reset(filter);
  constexpr int32_t kBlockLength = 512;
  channel.Reserve(filter, kBlockLength);
  const std::vector<float> in = bench_dsp::Noise(kBlockLength, 5);
  std::vector<float> out(kBlockLength);
  // Runs before the counter is read, so one-time work in the first block stays out of the
  // allocation count.
  filter.Process(channel, in.data(), out.data(), kBlockLength);
  const int64_t before = BenchAllocationCount();
  for (int32_t i = 0; i < 1000; ++i) filter.Process(channel, in.data(), out.data(), kBlockLength);
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  for (auto _ : state) {
    filter.Process(channel, in.data(), out.data(), kBlockLength);
    benchmark::DoNotOptimize(out.data());
  }
  const double samples = static_cast<double>(state.iterations()) * kBlockLength;
  // The inverted rate is time over scaled samples: 1000 iterations are 512000 samples, scaled to
  // 0.000512, so 0.00512 s reads as 10 ns.
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LinearPhaseFilter_Process_SSE(benchmark::State& state) { LinearPhaseFilterProcess(state, 7); }
void BM_LinearPhaseFilter_Process_AVX2(benchmark::State& state) { LinearPhaseFilterProcess(state, kLevelAvx2); }
void BM_LinearPhaseFilter_Process_AVX512(benchmark::State& state) { LinearPhaseFilterProcess(state, kLevelAvx512); }

}  // namespace

BENCHMARK(BM_LinearPhaseFilter_Process_SSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearPhaseFilter_Process_AVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinearPhaseFilter_Process_AVX512)->Unit(benchmark::kMicrosecond);
