// Frequency smoothing of one 1024-point display spectrum, in µs: the smoother's weighted average with
// one kernel of 51.2 points (the default smoothing) and with three kernels of 10 to 40 points
// blended by the envelope, beside one periodic Process of the 51.2-point kernel itself. The view
// update of an analyzer with two shown curves (both sources of curve slot 0, each fetched, weighted,
// tilted and smoothed). "allocations" counts operator new calls per iteration after the first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "YBenchAllocations.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "analysis/spectrum/YSpectrumSmoother.h"
#include "dsp/spectral/YFFTConvolver.h"

namespace {

std::vector<float> SmootherInput() {
  std::vector<float> x(1024);
  for (size_t i = 0; i < x.size(); ++i) x[i] = 1e-3f + 1e-4f * static_cast<float>(i % 23);
  return x;
}

void BM_SmootherApplyAverage(benchmark::State& state) {
  const bool three = state.range(0) != 0;
  YSpectrumSmoother smoother;
  if (three) {
    smoother.Setup(10.0, 40.0);
  } else {
    smoother.Setup(51.2, 51.2);
  }
  std::vector<float> x = SmootherInput();
  smoother.ApplyAverage(x.data(), x.data(), 1024, true);  // sizes the kernels' buffers
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    smoother.ApplyAverage(x.data(), x.data(), 1024, true);
    benchmark::DoNotOptimize(x.data());
  }
  ReportAllocations(state, before);
  state.SetLabel(three ? "three kernels 10 .. 40" : "one kernel 51.2");
}

void BM_SmootherKernelProcess(benchmark::State& state) {
  YFFTConvolver kernel(1);
  kernel.SetGaussian(51.2, 0.0);
  std::vector<float> x = SmootherInput();
  kernel.Process(x.data(), x.data(), 1024, true);
  for (auto _ : state) {
    kernel.Process(x.data(), x.data(), 1024, true);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetLabel("periodic Process, kernel 51.2");
}

void BM_AnalyzerUpdateViews(benchmark::State& state) {
  YSpectrumAnalyzer analyzer;
  analyzer.settings.enableWhenHidden = true;
  analyzer.settings.sourceFlags = YSpectrumAnalyzerSettings::kInputOffered | YSpectrumAnalyzerSettings::kSideChainOffered;
  analyzer.settings.source = 4;  // input on A, side chain on B: curve slot 0 shows two curves
  analyzer.Setup(48000.0, true);
  std::vector<float> x(48000);
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000.0));
  }
  for (int32_t source = 0; source < 2; ++source) {
    for (size_t at = 0; at < x.size(); at += 512) {
      const float* block = x.data() + at;
      analyzer.Feed(&block, static_cast<int32_t>(std::min<size_t>(512, x.size() - at)), 1, source);
    }
  }
  analyzer.UpdateViews();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    analyzer.UpdateViews();
    benchmark::DoNotOptimize(analyzer.normalizationLevel);
  }
  ReportAllocations(state, before);
  state.SetLabel(analyzer.CurveGraph(0, 1).shown ? "two shown curves" : "one shown curve");
}

}  // namespace

BENCHMARK(BM_SmootherApplyAverage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SmootherKernelProcess)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyzerUpdateViews)->Unit(benchmark::kMicrosecond);
