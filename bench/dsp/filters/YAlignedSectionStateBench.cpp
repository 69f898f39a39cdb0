// BM_AlignedSectionStereo/<tier>/<block>: YAlignedSectionState::ProcessStereo, the compressor's DC
// blocker (a 10 Hz high pass) on both channels of a stereo block in one call, ns per channel
// sample. Beside it BM_AlignedSectionTwoChannels: the form it replaces, Process once per channel,
// on the same section and audio, in place as the compressor runs it. The ratio of the two rows with
// the same arguments is the gain; the outputs are the same bit for bit
// (tests/dsp/filters/YAlignedSectionStateTest.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/filters/YAlignedSectionState.h"
#include "dsp/filters/YFilterSection.h"

namespace {

constexpr int32_t kAlignedFrames = 4096;  // the audio the blocks go through, in order

template <bool kStereo>
void RunAlignedBench(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  const auto block = static_cast<int32_t>(state.range(1));
  YFilterSection section;
  section.Design(YFilterType::HighPass, 0.0, 10.0, 48000.0, 0.7071067811865476);
  YAlignedSectionState left{}, right{};
  std::vector<float> audio[2] = {bench_dsp::Noise(kAlignedFrames, 5), bench_dsp::Noise(kAlignedFrames, 6)};
  int32_t at = 0;
  for (auto _ : state) {
    float* const buffers[2] = {audio[0].data() + at, audio[1].data() + at};
    if constexpr (kStereo) {
      YAlignedSectionState::ProcessStereo(section, left, right, buffers, buffers, block);
    } else {
      left.Process(section, buffers[0], buffers[0], block);
      right.Process(section, buffers[1], buffers[1], block);
    }
    benchmark::DoNotOptimize(buffers[0]);
    benchmark::DoNotOptimize(buffers[1]);
    at = at + 2 * block > kAlignedFrames ? 0 : at + block;
  }
  const double samples = static_cast<double>(state.iterations()) * block * 2.0;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AlignedSectionStereo(benchmark::State& state) { RunAlignedBench<true>(state); }
void BM_AlignedSectionTwoChannels(benchmark::State& state) { RunAlignedBench<false>(state); }

}  // namespace

BENCHMARK(BM_AlignedSectionStereo)->ArgNames({"tier", "block"})->ArgsProduct({{2, 8}, {512, 64, 7}});
BENCHMARK(BM_AlignedSectionTwoChannels)->ArgNames({"tier", "block"})->ArgsProduct({{2, 8}, {512, 64, 7}});
