// Waveshaper and harmonics costs per processor tier, in ns per channel sample:
//  - the block kernels of types 0 ("Soft 1"), 4 ("Clip 1") and 6 ("Clip 3"), plain and anti-aliased;
//    the anti-aliased ones evaluate cos/log/cosh/atan in double per sample (the scalar reference
//    that wide kernels are to replace);
//  - YWaveshaper::Process on 512-sample stereo blocks, flat (one kernel call per channel) and ramped
//    (sample by sample), with the set-up call the owners make every block;
//  - YWaveshaper::Process as the preamp's saturator runs it, the gain, shaper and clip in three passes
//    against the one pass that fuses them (LimitedProcess);
//  - YHarmonicsGenerator::Process of order 5 on 512-sample blocks;
//  - BM_Waveshaper/<kernel>/<tier>/512: each named tier kernel in place on a 512-sample block
//    (the four sine kernels at threshold 0.3 where they take one, the eight anti-aliased ones);
//  - BM_WaveshaperTierTable/<kernel>/<n>: the same kernels at 64 and 512 samples with the three
//    tiers timed side by side, round after round in a fresh random order (per-call medians and the
//    ratios AVX2/SSE and AVX512/AVX2, as the tier table of bench/dsp/tier).
// The tier is forced for the whole benchmark (for each timed batch in the tier tables) and detection
// restored afterwards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/synthesis/YHarmonicsGenerator.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YWaveshaperKernels.h"

namespace {

using bench_dsp::TierScope;

constexpr int32_t kBlock = 512;

std::vector<float> Signal(uint32_t seed) {
  std::vector<float> v(kBlock);
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * 1.5f;
  }
  return v;
}

void SetPerSample(benchmark::State& state, double channels) {
  const double samples = static_cast<double>(state.iterations()) * channels * kBlock;
  state.counters["ns/sample"] =
      benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr int32_t kLevels[] = {7, kLevelAvx2, kLevelAvx512};
const char* const kTierNames[] = {"SSE", "AVX2", "AVX512"};

void Kernel(benchmark::State& state) {
  const int32_t tier = static_cast<int32_t>(state.range(0));
  const int32_t type = static_cast<int32_t>(state.range(1));
  const bool aa = state.range(2) != 0;
  TierScope scope(state, kLevels[tier]);
  if (!scope.Available()) return;
  YWaveshaper shaper;
  shaper.Setup(type, 0.0, true, aa);
  YWaveshaperBlockKernel (*select)(uint8_t, uint8_t, uint8_t, int32_t) = tier == 0 ? &tier_sse::SelectWaveshaperKernel
                                                                         : tier == 1
                                                                             ? &tier_avx2::SelectWaveshaperKernel
                                                                             : &tier_avx512::SelectWaveshaperKernel;
  const YWaveshaperBlockKernel kernel = select(aa ? 1 : 0, 0, 0, type);
  YWaveshaper::ChannelState channel{};
  const std::vector<float> in = Signal(1);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    kernel(&shaper, &channel, in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(std::string(kTierNames[tier]) + (aa ? " anti-aliased" : " plain"));
  SetPerSample(state, 1.0);
}

void Process(benchmark::State& state) {
  const int32_t tier = static_cast<int32_t>(state.range(0));
  const int32_t type = static_cast<int32_t>(state.range(1));
  const bool aa = state.range(2) != 0;
  const bool ramp = state.range(3) != 0;
  TierScope scope(state, kLevels[tier]);
  if (!scope.Available()) return;
  YWaveshaper shaper;
  YWaveshaper::ChannelState states[2] = {};
  const std::vector<float> left = Signal(1), right = Signal(2);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  const float* ins[2] = {left.data(), right.data()};
  float* outs[2] = {outLeft.data(), outRight.data()};
  for (auto _ : state) {
    shaper.Setup(type, 0.0, true, aa);
    if (ramp) {
      shaper.Process(states, ins, outs, kBlock, 2, true, 0.5, 1e-4, 0.8, 1e-4, 0.2, 1e-4);
    } else {
      shaper.Process(states, ins, outs, kBlock, 2, false, 1.0, 0.0, 0.8, 0.0, 0.2, 0.0);
    }
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
  }
  state.SetLabel(std::string(kTierNames[tier]) + (aa ? " anti-aliased" : " plain") + (ramp ? " ramped" : " flat"));
  SetPerSample(state, 2.0);
}

// The saturator's road as the strip's preamp runs it ("Soft 2" at threshold 0.048, even 0.5, dry/wet
// 0.379, drive -5 dB, the clip after the shaper, stereo blocks of n read where they lie): the gain's
// pass, the kernel and ClampArray apart (fused 0) against the kernel's one pass (fused 1). Run with
// --benchmark_enable_random_interleaving=true so that the two forms take turns.
void LimitedProcess(benchmark::State& state) {
  const int32_t tier = static_cast<int32_t>(state.range(0));
  const auto n = static_cast<int32_t>(state.range(1));
  const bool fused = state.range(2) != 0;
  TierScope scope(state, kLevels[tier]);
  if (!scope.Available()) return;
  YWaveshaper shaper;
  YWaveshaper::ChannelState states[2] = {};
  const std::vector<float> left = Signal(1), right = Signal(2);
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  const float* ins[2] = {left.data(), right.data()};
  float* outs[2] = {outLeft.data(), outRight.data()};
  const double threshold = 0.0479972533761;
  const double drive = 0.56234132519;
  for (auto _ : state) {
    shaper.Setup(1, threshold * threshold, true, false);
    if (fused) {
      shaper.Process(states, ins, outs, n, 2, false, 0.378929141628, 0.0, drive, 0.0, 0.5, 0.0, true);
    } else {
      shaper.Process(states, ins, outs, n, 2, false, 0.378929141628, 0.0, drive, 0.0, 0.5, 0.0);
      for (float* out : outs) YVectorKernelTable::ClampArray(out, out, n, -1.0f, 1.0f);
    }
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
  }
  state.SetLabel(std::string(kTierNames[tier]) + (fused ? " one pass" : " three passes"));
  const double samples = static_cast<double>(state.iterations()) * 2.0 * n;
  state.counters["ns/sample"] =
      benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Harmonics(benchmark::State& state) {
  const int32_t tier = static_cast<int32_t>(state.range(0));
  TierScope scope(state, kLevels[tier]);
  if (!scope.Available()) return;
  const YHarmonicsGenerator harmonics{1.5, 1.0, 0.3, 0.2, 0.1, 0.05};
  const std::vector<float> in = Signal(3);
  std::vector<float> buffer(kBlock);
  for (auto _ : state) {
    buffer.assign(in.begin(), in.end());
    harmonics.Process(buffer.data(), kBlock);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetLabel(kTierNames[tier]);
  SetPerSample(state, 1.0);
}

// One named kernel of one tier, in place, the record set up as the waveshaper would for it.
struct NamedKernel {
  const char* name;
  int32_t type;
  bool threshold, fold, aa;
  YWaveshaperBlockKernel kernels[3];  // SSE, AVX2, AVX-512
};
#define Y_BENCH_KERNEL(Name, type, threshold, fold, aa) \
  NamedKernel { #Name, type, threshold, fold, aa, {&tier_sse::Name, &tier_avx2::Name, &tier_avx512::Name} }
const NamedKernel kNamedKernels[] = {
    Y_BENCH_KERNEL(ShapeSine, 0, false, false, false),
    Y_BENCH_KERNEL(ShapeSineFold, 0, false, true, false),
    Y_BENCH_KERNEL(ShapeSineThreshold, 0, true, false, false),
    Y_BENCH_KERNEL(ShapeSineThresholdFold, 0, true, true, false),
    Y_BENCH_KERNEL(ShapeSineADAA, 0, false, false, true),
    Y_BENCH_KERNEL(ShapeCubic, 1, false, false, false),
    Y_BENCH_KERNEL(ShapeCubicFold, 7, false, true, false),
    Y_BENCH_KERNEL(ShapeCubicThreshold, 1, true, false, false),
    Y_BENCH_KERNEL(ShapeCubicThresholdFold, 7, true, true, false),
    Y_BENCH_KERNEL(ShapeQuadratic, 2, false, false, false),
    Y_BENCH_KERNEL(ShapeQuadraticFold, 2, false, true, false),
    Y_BENCH_KERNEL(ShapeQuadraticThreshold, 2, true, false, false),
    Y_BENCH_KERNEL(ShapeQuadraticThresholdFold, 2, true, true, false),
    Y_BENCH_KERNEL(ShapeTanh, 4, false, false, false),
    Y_BENCH_KERNEL(ShapeTanhFold, 4, false, true, false),
    Y_BENCH_KERNEL(ShapeTanhThreshold, 4, true, false, false),
    Y_BENCH_KERNEL(ShapeTanhThresholdFold, 4, true, true, false),
    Y_BENCH_KERNEL(ShapeAtan, 6, false, false, false),
    Y_BENCH_KERNEL(ShapeAtanFold, 8, false, true, false),
    Y_BENCH_KERNEL(ShapeAtanThreshold, 6, true, false, false),
    Y_BENCH_KERNEL(ShapeAtanThresholdFold, 8, true, true, false),
    Y_BENCH_KERNEL(ShapeRational, 3, false, false, false),
    Y_BENCH_KERNEL(ShapeRationalFold, 3, false, true, false),
    Y_BENCH_KERNEL(ShapeRationalThreshold, 3, true, false, false),
    Y_BENCH_KERNEL(ShapeRationalThresholdFold, 3, true, true, false),
    Y_BENCH_KERNEL(ShapeRationalTanh, 5, false, false, false),
    Y_BENCH_KERNEL(ShapeRationalTanhFold, 5, false, true, false),
    Y_BENCH_KERNEL(ShapeRationalTanhThreshold, 5, true, false, false),
    Y_BENCH_KERNEL(ShapeRationalTanhThresholdFold, 5, true, true, false),
    Y_BENCH_KERNEL(ShapeCubicADAA, 1, false, false, true),
    Y_BENCH_KERNEL(ShapeQuadraticADAA, 2, false, false, true),
    Y_BENCH_KERNEL(ShapeRationalADAA, 3, false, false, true),
    Y_BENCH_KERNEL(ShapeTanhADAA, 4, false, false, true),
    Y_BENCH_KERNEL(ShapeRationalTanhADAA, 5, false, false, true),
    Y_BENCH_KERNEL(ShapeAtanADAA, 6, false, false, true),
    Y_BENCH_KERNEL(ShapeKnee, 9, false, false, false),
    Y_BENCH_KERNEL(ShapeKneeFold, 9, false, true, false),
    Y_BENCH_KERNEL(ShapeKneeThreshold, 9, true, false, false),
    Y_BENCH_KERNEL(ShapeKneeThresholdFold, 9, true, true, false),
    Y_BENCH_KERNEL(ShapeKneeADAA, 9, false, false, true),
};
#undef Y_BENCH_KERNEL

void NamedKernelBench(benchmark::State& state, const NamedKernel& k, int32_t tier) {
  TierScope scope(state, kLevels[tier]);
  if (!scope.Available()) return;
  YWaveshaper shaper;
  shaper.Setup(k.type, k.threshold ? 0.3 : 0.0, true, k.aa);
  shaper.mix = 0.8f;
  shaper.evenAmount = 0.2f;
  YWaveshaper::ChannelState channel{};
  const std::vector<float> source = Signal(4);
  std::vector<float> buffer = source;
  const YWaveshaperBlockKernel kernel = k.kernels[tier];
  for (auto _ : state) {
    // Restarting from the source keeps the input range steady; the copy is a small part of the cost.
    buffer = source;
    kernel(&shaper, &channel, buffer.data(), buffer.data(), kBlock);
    benchmark::DoNotOptimize(buffer.data());
  }
  SetPerSample(state, 1.0);
}

// The former scalar kernel of the plain sine: the waveshaper's per-sample block function, which
// still runs the same formulas, for comparison with the tier kernels above.
void ReferenceSineBench(benchmark::State& state) {
  YWaveshaper shaper;
  shaper.Setup(0, 0.0, true, false);
  shaper.mix = 0.8f;
  shaper.evenAmount = 0.2f;
  YWaveshaper::ChannelState channel{};
  const std::vector<float> source = Signal(4);
  std::vector<float> buffer = source;
  for (auto _ : state) {
    buffer = source;
    shaper.blockFunction(shaper, channel, buffer.data(), buffer.data(), kBlock);
    benchmark::DoNotOptimize(buffer.data());
  }
  SetPerSample(state, 1.0);
}

void NamedKernelTierTable(benchmark::State& state, const NamedKernel& k, int32_t n) {
  YWaveshaper shaper;
  shaper.Setup(k.type, k.threshold ? 0.3 : 0.0, true, k.aa);
  shaper.mix = 0.8f;
  shaper.evenAmount = 0.2f;
  YWaveshaper::ChannelState channel{};
  const std::vector<float> source = Signal(4);
  std::vector<float> buffer = source;
  int32_t tiers = 0;
  while (tiers < 3 && TierScope(kLevels[tiers]).Available()) ++tiers;
  const int32_t batch = std::max(1, 2048 / n);
  bench_dsp::RunTierTable(state, tiers, 521288629u, [&](int32_t tier) {
    const TierScope scope(kLevels[tier]);
    const YWaveshaperBlockKernel kernel = k.kernels[tier];
    double took = 0.0;
    for (int32_t b = 0; b < batch; ++b) {
      // Restarting from the source keeps the input range steady; the copy stays out of the time.
      std::copy_n(source.begin(), n, buffer.begin());
      const auto start = std::chrono::steady_clock::now();
      kernel(&shaper, &channel, buffer.data(), buffer.data(), n);
      benchmark::DoNotOptimize(buffer.data());
      took += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    return took / batch;
  });
}

[[maybe_unused]] const bool kNamedKernelsRegistered = [] {
  benchmark::RegisterBenchmark("BM_Waveshaper/ScalarReferenceSine/512", &ReferenceSineBench);
  for (const NamedKernel& k : kNamedKernels) {
    for (int32_t tier = 0; tier < 3; ++tier) {
      const std::string name = std::string("BM_Waveshaper/") + k.name + "/" + kTierNames[tier] + "/512";
      benchmark::RegisterBenchmark(name.c_str(), [&k, tier](benchmark::State& state) { NamedKernelBench(state, k, tier); });
    }
  }
  for (const NamedKernel& k : kNamedKernels) {
    for (int32_t n : {64, 512}) {
      const std::string name = std::string("BM_WaveshaperTierTable/") + k.name + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(name.c_str(), [&k, n](benchmark::State& state) { NamedKernelTierTable(state, k, n); })
          ->Iterations(201);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK(Kernel)->ArgNames({"tier", "type", "aa"})->ArgsProduct({{0, 1, 2}, {0, 4, 6}, {0, 1}});
BENCHMARK(Process)->ArgNames({"tier", "type", "aa", "ramp"})->ArgsProduct({{0, 1, 2}, {0, 4}, {0, 1}, {0, 1}});
BENCHMARK(LimitedProcess)->ArgNames({"tier", "n", "fused"})->ArgsProduct({{0, 1}, {64, 256, 512}, {0, 1}});
BENCHMARK(Harmonics)->ArgNames({"tier"})->DenseRange(0, 2);
