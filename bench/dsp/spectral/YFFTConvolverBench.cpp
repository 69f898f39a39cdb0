// The FFT convolver on the signal generator's workload: one 8192-value table smoothed by a kernel of
// half-length 256, per tier, by the FFT path and by direct summation (the FFT path should be at least
// ten times faster). "allocations" counts operator new calls over 100 blocks after the first.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "YBenchAllocations.h"
#include "dsp/spectral/YFFTConvolver.h"
#include "dsp/runtime/YProcessorLevel.h"

namespace {

using bench_dsp::TierScope;

constexpr int32_t kTable = 8192;

std::vector<float> Table() {
  std::vector<float> v(kTable);
  uint32_t seed = 99;
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
  }
  return v;
}

void Smooth(benchmark::State& state, int32_t level, bool fft) {
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YFFTConvolver convolver(1);
  convolver.SetGaussian(256.0, 0.0);
  const std::vector<float> in = Table();
  std::vector<float> out(kTable);
  convolver.Process(out.data(), in.data(), kTable, fft);
  const int64_t before = BenchAllocationCount();
  for (int32_t i = 0; i < 100; ++i) convolver.Process(out.data(), in.data(), kTable, fft);
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  for (auto _ : state) {
    convolver.Process(out.data(), in.data(), kTable, fft);
    benchmark::DoNotOptimize(out.data());
  }
}

void FFTPathSSE(benchmark::State& state) { Smooth(state, 7, true); }
void FFTPathAVX2(benchmark::State& state) { Smooth(state, kLevelAvx2, true); }
void FFTPathAVX512(benchmark::State& state) { Smooth(state, kLevelAvx512, true); }
void DirectPathSSE(benchmark::State& state) { Smooth(state, 7, false); }
void DirectPathAVX2(benchmark::State& state) { Smooth(state, kLevelAvx2, false); }
void DirectPathAVX512(benchmark::State& state) { Smooth(state, kLevelAvx512, false); }

}  // namespace

BENCHMARK(FFTPathSSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(FFTPathAVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK(FFTPathAVX512)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectPathSSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectPathAVX2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectPathAVX512)->Unit(benchmark::kMicrosecond);
