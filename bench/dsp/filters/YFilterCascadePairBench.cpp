// BM_FilterCascadePair/<tier>/<sections>/<block>: RunFilterCascadePair, both channels of a stereo
// equalizer's fixed bands (shelves and peaks) in one wave, ns per channel sample. Beside it
// BM_FilterCascadeTwoSingles: the form it replaces, the cascade kernel (slot 157) once per channel,
// on the same sections and audio. The ratio of the two rows with the same arguments is the gain;
// the outputs are the same bit for bit (tests/dsp/filters/YFilterCascadePairTest.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YFilterCascadePair.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

constexpr int32_t kPairFrames = 4096;  // the audio the blocks go through, in order

struct PairChannel {
  explicit PairChannel(int32_t n, double shift) : sections(static_cast<size_t>(n)), states(static_cast<size_t>(n)) {
    const YFilterType types[4] = {YFilterType::LowShelf, YFilterType::Peak, YFilterType::Peak, YFilterType::HighShelf};
    for (int32_t i = 0; i < n; ++i) {
      sections[i].Design(types[i % 4], i % 2 == 0 ? 6.0 : -6.0, 100.0 * std::pow(1.8, i) * shift, 48000.0, 1.0);
      sectionPointers.push_back(&sections[i]);
      statePointers.push_back(&states[i]);
    }
  }
  std::vector<YFilterSection> sections;
  std::vector<YFilterState> states;
  std::vector<YFilterSection*> sectionPointers;
  std::vector<YFilterState*> statePointers;
};

template <bool kPaired>
void RunPairBench(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  const auto n = static_cast<int32_t>(state.range(1));
  const auto block = static_cast<int32_t>(state.range(2));
  PairChannel left(n, 1.0), right(n, 1.1);
  const std::vector<float> source[2] = {bench_dsp::Noise(kPairFrames, 5), bench_dsp::Noise(kPairFrames, 6)};
  std::vector<float> audio[2] = {source[0], source[1]};
  int32_t at = 0;
  for (auto _ : state) {
    const float* in[2] = {source[0].data() + at, source[1].data() + at};
    float* out[2] = {audio[0].data() + at, audio[1].data() + at};
    if constexpr (kPaired) {
      YFilterSection* const* sections[2] = {left.sectionPointers.data(), right.sectionPointers.data()};
      YFilterState* const* states[2] = {left.statePointers.data(), right.statePointers.data()};
      RunFilterCascadePair(sections, states, n, in, out, block);
    } else {
      YVectorKernelTable::ProcessFilterCascadeIndirect(left.sectionPointers.data(), left.statePointers.data(), n, in[0],
                                                       out[0], block, 0);
      YVectorKernelTable::ProcessFilterCascadeIndirect(right.sectionPointers.data(), right.statePointers.data(), n,
                                                       in[1], out[1], block, 0);
    }
    benchmark::DoNotOptimize(out[0]);
    benchmark::DoNotOptimize(out[1]);
    at = at + 2 * block > kPairFrames ? 0 : at + block;
  }
  const double samples = static_cast<double>(state.iterations()) * block * 2.0;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FilterCascadePair(benchmark::State& state) { RunPairBench<true>(state); }
void BM_FilterCascadeTwoSingles(benchmark::State& state) { RunPairBench<false>(state); }

}  // namespace

BENCHMARK(BM_FilterCascadePair)->ArgNames({"tier", "sections", "block"})->ArgsProduct({{2, 8}, {2, 4, 8}, {512, 64}});
BENCHMARK(BM_FilterCascadeTwoSingles)->ArgNames({"tier", "sections", "block"})->ArgsProduct({{2, 8}, {2, 4, 8}, {512, 64}});
