// The polar form of a pitch-analysis frame's spectrum (8192 pairs, a 16384-sample frame), in ns per
// pair: the library's hypot and atan2 per pair, the form CartesianToPolar had before its vector
// kernels, against the kit on each tier the processor has. Every state iteration times each form
// once in a rotated order, so drift of a loaded machine falls on all of them alike; the counters are
// each form's median and its ratio to the library form.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/kit/YSignalKit.h"

namespace {

constexpr int32_t kPairs = 8192;

void LibraryPolar(float* magnitude, float* phase, const float* complex, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const float re = complex[2 * i];
    const float im = complex[2 * i + 1];
    magnitude[i] = std::hypot(re, im);
    phase[i] = std::atan2(im, re);
  }
}

void BM_CartesianToPolar(benchmark::State& state) {
  const std::vector<float> z = bench_dsp::Noise(2 * kPairs, 7u);
  std::vector<float> magnitude(kPairs), phase(kPairs);
  ForceInstructionSetLevelForTesting(-1);
  const int32_t best = GetInstructionSetLevel();
  // Form 0 the library loop, then the tiers at levels 7 (SSE), 8 (AVX2), 9 (AVX-512) the processor has.
  std::vector<int32_t> levels = {0};
  for (int32_t level = 7; level <= kLevelAvx512; ++level) {
    if (level <= best) levels.push_back(level);
  }
  const size_t forms = levels.size();
  std::vector<std::vector<double>> perPair(forms);
  size_t rotation = 0;
  constexpr int32_t kRounds = 8;
  for (auto _ : state) {
    for (size_t k = 0; k < forms; ++k) {
      const size_t form = (k + rotation) % forms;
      if (levels[form] != 0) ForceInstructionSetLevelForTesting(levels[form]);
      const auto start = std::chrono::steady_clock::now();
      for (int32_t r = 0; r < kRounds; ++r) {
        if (levels[form] == 0) {
          LibraryPolar(magnitude.data(), phase.data(), z.data(), kPairs);
        } else {
          YSignalKit::CartesianToPolar(magnitude.data(), phase.data(), z.data(), kPairs);
        }
        benchmark::DoNotOptimize(magnitude.data());
        benchmark::DoNotOptimize(phase.data());
        benchmark::ClobberMemory();
      }
      const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
      perPair[form].push_back(ns / (kRounds * kPairs));
    }
    ForceInstructionSetLevelForTesting(-1);
    ++rotation;
  }
  const char* const names[] = {"library", "SSE", "AVX2", "AVX512"};
  double library = 0.0;
  for (size_t form = 0; form < forms; ++form) {
    std::vector<double>& values = perPair[form];
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    const int32_t name = levels[form] == 0 ? 0 : levels[form] - 6;
    state.counters[std::string(names[name]) + "_ns_per_pair"] = *middle;
    if (form == 0) {
      library = *middle;
    } else {
      state.counters[std::string(names[name]) + "/library"] = *middle / library;
    }
  }
}

BENCHMARK(BM_CartesianToPolar)->Unit(benchmark::kMillisecond);

}  // namespace
