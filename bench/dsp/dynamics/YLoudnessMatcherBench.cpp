// The loudness matcher per tier: AnalyzeInput plus ProcessOutput on 512-sample stereo blocks at
// 48 kHz, K-weighted and plain, in ns per sample (per channel sample, 1024 per block). Each also
// reports "allocations": the operator new calls during 1000 blocks after the first, counted by the
// benchmark program's replaced global operator new (YBenchAllocations.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "YBenchAllocations.h"
#include "dsp/dynamics/YLoudnessMatcher.h"
#include "dsp/runtime/YProcessorLevel.h"

namespace {

using bench_dsp::TierScope;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

std::vector<float> Signal(int32_t n, uint32_t seed) { return bench_dsp::Noise(n, seed); }

// state.range(0): 1 for K-weighting.
void MatchBlock(benchmark::State& state, int32_t level) {
  TierScope tier(level);
  if (!tier.Available()) {
    state.SkipWithError("tier not supported by this processor");
    return;
  }
  YLoudnessMatcher matcher;
  matcher.SetKWeighting(state.range(0) != 0 ? YKWeighting::On : YKWeighting::Off);
  matcher.Setup(2, kRate);
  const std::vector<float> inputs[2] = {Signal(kBlock, 1), Signal(kBlock, 2)};
  std::vector<float> outputs[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
  const float* ins[2] = {inputs[0].data(), inputs[1].data()};
  float* outs[2] = {outputs[0].data(), outputs[1].data()};
  const auto block = [&] {
    matcher.AnalyzeInput(ins, kBlock, 2);
    // The plug-in's processing in between: the output is the input (the gain settles at 1).
    for (int32_t c = 0; c < 2; ++c) std::copy(inputs[c].begin(), inputs[c].end(), outputs[c].begin());
    matcher.ProcessOutput(outs, kBlock, 2);
  };

  block();
  const int64_t before = BenchAllocationCount();
  for (int32_t i = 0; i < 1000; ++i) block();
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);

  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(outputs[0].data());
    benchmark::DoNotOptimize(outputs[1].data());
  }
  const double samples = static_cast<double>(state.iterations()) * 2.0 * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MatchBlockSSE(benchmark::State& state) { MatchBlock(state, 7); }
void MatchBlockAVX2(benchmark::State& state) { MatchBlock(state, kLevelAvx2); }
void MatchBlockAVX512(benchmark::State& state) { MatchBlock(state, kLevelAvx512); }

}  // namespace

BENCHMARK(MatchBlockSSE)->ArgName("kweighting")->Arg(1)->Arg(0);
BENCHMARK(MatchBlockAVX2)->ArgName("kweighting")->Arg(1)->Arg(0);
BENCHMARK(MatchBlockAVX512)->ArgName("kweighting")->Arg(1)->Arg(0);
