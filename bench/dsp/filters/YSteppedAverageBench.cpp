// The saturator's gain estimate for one channel of a 512-sample block at 48 kHz (the ratio of the
// 0.1 s means of the output's and the driven input's magnitudes, as a gain signal), ns per block:
//   BM_SteppedGainEstimate     the form the saturator runs: both means by YSteppedAverage (step sums by
//                              slot 159), the ratio at each of the 32 step ends, held over the steps
//   BM_PerSampleGainEstimate   the form it replaced: both means by YMovingAverage at every sample,
//                              floored, divided and limited sample by sample
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YMovingAverage.h"
#include "dsp/filters/YSteppedAverage.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

constexpr int32_t kEstimateBlock = bench_dsp::kBlock;
constexpr int32_t kEstimateCycled = 32;
constexpr float kEstimateFloor = 1e-8f;

struct EstimateSignals {
  EstimateSignals() : in(bench_dsp::Noise(kEstimateBlock * kEstimateCycled, 5)), out(in.size()) {
    for (size_t i = 0; i < in.size(); ++i) out[i] = std::tanh(2.0f * in[i]) * 0.5f;
  }
  std::vector<float> in, out;
};

void BM_SteppedGainEstimate(benchmark::State& state) {
  const EstimateSignals s;
  YSteppedAverage input, output;
  input.SetLength(4800.0);
  output.SetLength(4800.0);
  std::vector<float> means(kEstimateBlock / YSteppedAverage::kStep + 1), ratios(means.size()), gains(kEstimateBlock);
  int32_t next = 0;
  for (auto _ : state) {
    const float* in = s.in.data() + next * kEstimateBlock;
    const float* out = s.out.data() + next * kEstimateBlock;
    const int32_t k = input.Push(in, kEstimateBlock, 2.0f, ratios.data());
    output.Push(out, kEstimateBlock, 1.0f, means.data());
    int32_t from = 0;
    for (int32_t j = 0; j < k; ++j) {
      const float g = std::max(means[static_cast<size_t>(j)], kEstimateFloor) / std::max(ratios[static_cast<size_t>(j)], kEstimateFloor);
      std::fill(gains.begin() + from, gains.begin() + from + YSteppedAverage::kStep, std::clamp(g, 0.0f, 1.0f));
      from += YSteppedAverage::kStep;
    }
    benchmark::DoNotOptimize(gains.data());
    next = next + 1 == kEstimateCycled ? 0 : next + 1;
  }
}

void BM_PerSampleGainEstimate(benchmark::State& state) {
  const EstimateSignals s;
  YMovingAverage input, output;
  input.SetLength(4800.0);
  output.SetLength(4800.0);
  std::vector<float> a(kEstimateBlock), b(kEstimateBlock);
  int32_t next = 0;
  for (auto _ : state) {
    const float* in = s.in.data() + next * kEstimateBlock;
    const float* out = s.out.data() + next * kEstimateBlock;
    for (int32_t i = 0; i < kEstimateBlock; ++i) {
      a[static_cast<size_t>(i)] = std::fabs(in[i]) * 2.0f;
      b[static_cast<size_t>(i)] = std::fabs(out[i]);
    }
    input.Process(a.data(), a.data(), kEstimateBlock);
    output.Process(b.data(), b.data(), kEstimateBlock);
    YSignalKit::RaiseBelow(a.data(), a.data(), kEstimateFloor, kEstimateBlock);
    YSignalKit::RaiseBelow(b.data(), b.data(), kEstimateFloor, kEstimateBlock);
    YSignalKit::Divide(a.data(), b.data(), a.data(), kEstimateBlock);
    YVectorKernelTable::ClampArray(a.data(), a.data(), kEstimateBlock, 0.0f, 1.0f);
    benchmark::DoNotOptimize(a.data());
    next = next + 1 == kEstimateCycled ? 0 : next + 1;
  }
}

}  // namespace

BENCHMARK(BM_SteppedGainEstimate);
BENCHMARK(BM_PerSampleGainEstimate);
