// What the DSP benchmarks share: running one benchmark on a forced processor tier, and a repeatable
// noise signal.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "dsp/runtime/YProcessorLevel.h"

namespace bench_dsp {

// The block length the processing benchmarks run, a common host buffer.
constexpr int32_t kBlock = 512;

// Forces a tier for one benchmark and puts detection back at its end. A tier the processor lacks is
// not Available(): the benchmark skips itself.
class TierScope {
 public:
  explicit TierScope(int32_t level) {
    ForceInstructionSetLevelForTesting(-1);
    available_ = level <= GetInstructionSetLevel();
    if (available_) ForceInstructionSetLevelForTesting(level);
  }
  // The same, and a missing tier also marks the benchmark skipped.
  TierScope(benchmark::State& state, int32_t level) : TierScope(level) {
    if (!available_) state.SkipWithError("tier not supported by this processor");
  }
  ~TierScope() { ForceInstructionSetLevelForTesting(-1); }
  TierScope(const TierScope&) = delete;
  TierScope& operator=(const TierScope&) = delete;
  bool Available() const { return available_; }

 private:
  bool available_;
};

// n samples of noise within +-0.5, the same for the same seed.
inline std::vector<float> Noise(int32_t n, uint32_t seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * 0.5f;
  }
  return v;
}

// A tier table: every state iteration times the first `tiers` tiers (0 SSE, 1 AVX2, 2 AVX-512) once
// each, in an order shuffled per round, so that drift of the machine (other loads, clocks) falls
// on every tier alike instead of on whichever ran last. timeOne(tier) runs and times one round of
// the tier and returns ns per call. Reports each tier's median and the ratios of neighbours.
template <typename TimeOne>
void RunTierTable(benchmark::State& state, int32_t tiers, uint32_t seed, TimeOne&& timeOne) {
  std::vector<double> perCall[3];
  for (auto _ : state) {
    int32_t order[3] = {0, 1, 2};
    for (int32_t k = tiers - 1; k > 0; --k) {
      seed ^= seed << 13;
      seed ^= seed >> 17;
      seed ^= seed << 5;
      std::swap(order[k], order[seed % static_cast<uint32_t>(k + 1)]);
    }
    for (int32_t k = 0; k < tiers; ++k) perCall[order[k]].push_back(timeOne(order[k]));
  }
  const char* const labels[3] = {"SSE_ns", "AVX2_ns", "AVX512_ns"};
  double medians[3] = {0.0, 0.0, 0.0};
  for (int32_t t = 0; t < tiers; ++t) {
    std::vector<double>& values = perCall[t];
    if (values.empty()) continue;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    medians[t] = *middle;
    state.counters[labels[t]] = medians[t];
  }
  if (tiers >= 2) state.counters["AVX2/SSE"] = medians[1] / medians[0];
  if (tiers >= 3) state.counters["AVX512/AVX2"] = medians[2] / medians[1];
}

}  // namespace bench_dsp
