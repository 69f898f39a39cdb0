// The automatic equalization's fitting: the dictionary build for one rate, and greedy fits of a
// fixed correction (a low shelf, two peaks and a high shelf) with each algorithm. Both run on the
// command's thread while the editor waits, never on the audio thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "modules/equalizer/YAdaptionDictionary.h"

namespace {

std::vector<float> BenchCorrection() {
  std::vector<float> curve(YAdaptionDictionary::kBins);
  for (int32_t k = 0; k < YAdaptionDictionary::kBins; ++k) {
    const double x = k / 1023.0;
    curve[k] = static_cast<float>(-4.0 / (1.0 + std::exp((x - 0.2) * 30.0)) + 3.0 * std::exp(-std::pow((x - 0.45) * 12.0, 2.0)) -
                                  2.0 * std::exp(-std::pow((x - 0.7) * 20.0, 2.0)) + 2.5 / (1.0 + std::exp((0.88 - x) * 25.0)));
  }
  return curve;
}

void BM_AutoEq_DictionaryBuild(benchmark::State& state) {
  YAdaptionDictionary dictionary;
  for (auto _ : state) {
    dictionary.Build(48000.0);
    benchmark::DoNotOptimize(dictionary.Templates().data());
  }
}
BENCHMARK(BM_AutoEq_DictionaryBuild)->Unit(benchmark::kMillisecond);

void BM_AutoEq_Fit(benchmark::State& state, YAdaptionAlgorithm algorithm) {
  YAdaptionDictionary dictionary;
  dictionary.Build(48000.0);
  const std::vector<float> correction = BenchCorrection();
  const int32_t bands = static_cast<int32_t>(state.range(0));
  std::vector<YAdaptionBand> result;
  result.reserve(32);
  for (auto _ : state) {
    std::vector<float> curve = correction;
    result.clear();
    dictionary.FitBands(curve.data(), 48000.0, result, bands, false, algorithm, 20.0);
    benchmark::DoNotOptimize(result.data());
  }
}
BENCHMARK_CAPTURE(BM_AutoEq_Fit, Default, YAdaptionAlgorithm::Default)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutoEq_Fit, Optimized, YAdaptionAlgorithm::Optimized)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
