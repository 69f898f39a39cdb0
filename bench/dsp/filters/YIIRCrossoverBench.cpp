// The analog crossover's band run per tier: three bands at 24 dB/oct (limits 200 Hz and 2 kHz at
// 48 kHz), all three bands of one 512-sample block per iteration, in ns per input sample for the
// three together; beside it the bare slot-156 cascade over contiguous copies of the same sections
// (fused, as the block processing runs chains). "allocations" counts operator new calls over 1000
// blocks after the first, with Prepare at the unchanged count inside each block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YIIRCrossover.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

using bench_dsp::kBlock;
using bench_dsp::TierScope;

constexpr int32_t kCrossoverBands = 3;

void DesignThreeBands(YIIRCrossover& crossover) {
  const double limits[] = {200.0, 2000.0};
  crossover.Design(kCrossoverBands, limits, 48000.0, 3);
}

void SetCrossoverPerSample(benchmark::State& state) {
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] =
      benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_IIRCrossover_RunBand(benchmark::State& state) {
  TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  YIIRCrossover crossover;
  DesignThreeBands(crossover);
  YIIRCrossoverState channel;
  const std::vector<float> input = bench_dsp::Noise(kBlock, 7);
  std::vector<float> bands[kCrossoverBands] = {std::vector<float>(kBlock), std::vector<float>(kBlock),
                                      std::vector<float>(kBlock)};
  const auto block = [&] {
    channel.Prepare(kCrossoverBands);
    for (int32_t b = 0; b < kCrossoverBands; ++b) crossover.RunBand(channel, b, input.data(), bands[b].data(), kBlock);
  };
  block();
  const int64_t before = BenchAllocationCount();
  for (int32_t i = 0; i < 1000; ++i) block();
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  for (auto _ : state) {
    block();
    benchmark::DoNotOptimize(bands[kCrossoverBands - 1].data());
  }
  SetCrossoverPerSample(state);
}

// Each band's sections in order (every chain twice), copied into one contiguous cascade.
void BM_IIRCrossover_BareCascade(benchmark::State& state) {
  TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  YIIRCrossover crossover;
  DesignThreeBands(crossover);
  std::vector<YFilterSection> cascades[kCrossoverBands];
  for (int32_t b = 0; b < kCrossoverBands; ++b) {
    auto add = [&](const YFilterChain& chain) {
      for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t k = 0; k < chain.SectionCount; ++k) cascades[b].emplace_back().CopyDesignOf(chain.Sections[k]);
      }
    };
    if (b >= 1) add(crossover.HighPass(b - 1));
    for (int32_t l = b; l <= kCrossoverBands - 2; ++l) add(crossover.LowPass(l));
    cascades[b][0].Fusable = 1;
    YFilterSection::PrepareCascade(cascades[b].data(), static_cast<int32_t>(cascades[b].size()));
  }
  std::vector<YFilterState> states[kCrossoverBands];
  for (int32_t b = 0; b < kCrossoverBands; ++b) states[b].resize(cascades[b].size());
  const std::vector<float> input = bench_dsp::Noise(kBlock, 7);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    for (int32_t b = 0; b < kCrossoverBands; ++b) {
      YVectorKernelTable::ProcessFilterCascade(cascades[b].data(), states[b].data(),
                                               static_cast<int32_t>(cascades[b].size()), input.data(), out.data(),
                                               kBlock, 1);
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetCrossoverPerSample(state);
}

}  // namespace

BENCHMARK(BM_IIRCrossover_RunBand)->Arg(7)->Arg(kLevelAvx2)->Arg(kLevelAvx512);
BENCHMARK(BM_IIRCrossover_BareCascade)->Arg(7)->Arg(kLevelAvx2)->Arg(kLevelAvx512);
