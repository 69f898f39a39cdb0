// Display spectra at 48 kHz, in µs per spectrum: ComputeDisplaySpectrum of curve slot 0 (the
// average, log averaging on) in single resolution at 4096 points and in super resolution (2048
// points on five octave levels), beside one MapBins of the display map at 4096 points (2048 bins to
// 1024 points), which single resolution adds a curve copy and an exponential to. "receiver" computes
// in a receiver's own scratch, as on the feeding thread; "allocations" counts operator new calls per
// spectrum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "YBenchAllocations.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"

namespace {

void FeedTone(YSpectrumAnalyzer& analyzer) {
  std::vector<float> x(48000);
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0));
  }
  for (size_t at = 0; at < x.size(); at += 512) {
    const float* block = x.data() + at;
    analyzer.Feed(&block, static_cast<int32_t>(std::min<size_t>(512, x.size() - at)), 1, 0);
  }
}

void BM_ComputeDisplaySpectrum(benchmark::State& state) {
  const bool superResolution = state.range(0) != 0;
  const bool receiver = state.range(1) != 0;
  YSpectrumAnalyzer analyzer;
  analyzer.settings.enableWhenHidden = true;
  analyzer.settings.superResolution = superResolution;
  analyzer.Setup(48000.0, true);
  FeedTone(analyzer);
  YDisplayScratch scratch;
  analyzer.PrepareScratch(scratch);
  std::vector<float> out(YSpectralProcessor::kDisplayPoints);
  YAnalyzerSource& source = analyzer.Source(0);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    if (receiver) {
      analyzer.ComputeDisplaySpectrum(source, out.data(), 0, 0.0, scratch);
    } else {
      analyzer.ComputeDisplaySpectrum(source, out.data(), 0, 0.0);
    }
    benchmark::DoNotOptimize(out.data());
  }
  ReportAllocations(state, before);
  state.SetLabel(std::string(superResolution ? "super resolution" : "single, 4096 points") +
                 (receiver ? ", receiver" : ", views"));
}

void BM_MapBins(benchmark::State& state) {
  YSpectrumBinMap map;
  map.Setup(4096, YSpectralProcessor::kDisplayPoints, 48000.0, 20.0, 20000.0);
  std::vector<float> bins(2048);
  for (size_t i = 0; i < bins.size(); ++i) bins[i] = 1e-3f + 1e-4f * static_cast<float>(i % 17);
  std::vector<float> out(YSpectralProcessor::kDisplayPoints);
  for (auto _ : state) {
    map.MapBins(bins.data(), out.data(), 1, 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel("4096 points");
}

}  // namespace

BENCHMARK(BM_ComputeDisplaySpectrum)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapBins)->Unit(benchmark::kMicrosecond);
