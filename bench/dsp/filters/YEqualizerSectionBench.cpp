// DesignBand for a peak band with sixteen harmonic copies (linear series from 100 Hz, depth 0.9, so
// every copy is made: seventeen biquad designs), in microseconds per band; the section list keeps its
// sections, so designing again allocates nothing (the "allocs" counter must read 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "YBenchAllocations.h"
#include "dsp/filters/YEqualizerSection.h"

namespace {

void DesignBandSixteenCopies(benchmark::State& state) {
  YEqualizerDesignSettings settings;
  settings.SampleRate = 48000.0;
  YEqualizerBandDesign band;
  band.Type = static_cast<int32_t>(YFilterType::Peak);
  band.LogFrequency = 2.0;
  band.Gain = 6.0;
  band.HarmonicsDepth = 0.9;
  band.HarmonicsLinear = true;
  YEqualizerSectionList sections;
  DesignBand(settings, band, sections, 1.0f);
  if (sections.Count() != 17) state.SkipWithError("expected seventeen sections");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    sections.Clear();
    DesignBand(settings, band, sections, 1.0f);
    benchmark::DoNotOptimize(sections[16].Filter.B0);
  }
  state.counters["us/band"] = benchmark::Counter(static_cast<double>(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
}

}  // namespace

BENCHMARK(DesignBandSixteenCopies);
