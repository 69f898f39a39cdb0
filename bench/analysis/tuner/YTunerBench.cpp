// The tuner's block feed at 48 kHz in 512-sample mono blocks, in ns per sample ("ns_per_sample"):
// the single-pitch detector alone and the poly-tuner alone, on a harmonic-rich tone. "allocations"
// counts operator new calls per block: the feed allocates nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "YBenchAllocations.h"
#include "analysis/tuner/YTuner.h"

namespace {

constexpr int32_t kBlock = 512;

std::vector<float> HarmonicTone() {
  std::vector<float> x(48000);
  for (size_t i = 0; i < x.size(); ++i) {
    double v = 0.0;
    for (int32_t h = 1; h <= 12; ++h) v += 0.4 / h * std::sin(2.0 * std::numbers::pi * 110.0 * h * static_cast<double>(i) / 48000.0);
    x[i] = static_cast<float>(v);
  }
  return x;
}

void RunFeed(benchmark::State& state, bool pitch, bool poly) {
  YTuner tuner;
  YLock unused;
  tuner.settings.TunerEnabled = pitch;
  tuner.settings.PolyTunerEnabled = poly;
  tuner.Setup(unused, 48000.0);
  tuner.detector.ApplySettings();
  const std::vector<float> x = HarmonicTone();
  const size_t blocks = x.size() / kBlock;
  for (size_t b = 0; b < blocks; ++b) YTunerFeed(tuner, x.data() + b * kBlock, kBlock);  // warm up
  size_t at = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YTunerFeed(tuner, x.data() + at * kBlock, kBlock);
    at = (at + 1) % blocks;
  }
  ReportAllocations(state, before);
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PitchDetectorFeed(benchmark::State& state) { RunFeed(state, true, false); }
void BM_PolyTunerFeed(benchmark::State& state) { RunFeed(state, false, true); }

BENCHMARK(BM_PitchDetectorFeed);
BENCHMARK(BM_PolyTunerFeed);

}  // namespace
