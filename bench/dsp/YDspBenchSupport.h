// What the DSP benchmarks share: running one benchmark on a forced processor tier, and a repeatable
// noise signal.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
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

}  // namespace bench_dsp
