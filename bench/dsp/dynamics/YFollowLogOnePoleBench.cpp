// BM_FollowLogOnePole/<tier>/<channels>: slot 158, the attack and release of a follower whose curves
// are both one-pole filters of the envelope's logarithm (the British compressor's follower: 10 ms
// attack, 300 ms release at 48 kHz), over 512-sample blocks of noise levels under a moving level, one
// channel or two in one pass, ns per sample of one channel. Beside it BM_FollowLogOnePolePerSample:
// the per-sample double form the slot replaces (the direction from e < x, then e = exp(le) by the
// run-time library in every step), on the same levels and logarithms. The ratio of the two rows of
// one channel count is the kernel's gain.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/YDspBenchSupport.h"
#include "dsp/dynamics/YLogOnePoleRun.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

constexpr int32_t kFollowBlock = bench_dsp::kBlock;
constexpr int32_t kFollowCycled = 64;

// Levels (amplitudes) and their logarithms ln(x + 1e-15), as the follower's stages hand them over.
struct FollowLevelBlocks {
  explicit FollowLevelBlocks(uint32_t seed) : levels(bench_dsp::Noise(kFollowBlock * kFollowCycled, seed)), logs(levels.size()) {
    for (size_t i = 0; i < levels.size(); ++i) {
      levels[i] = std::fabs(levels[i]) * static_cast<float>(0.6 + 0.5 * std::sin(static_cast<double>(i) * 0.003));
    }
    YSignalKit::AddConstant(logs.data(), levels.data(), 1e-15f, static_cast<int32_t>(levels.size()));
    YSignalKit::Log(logs.data(), logs.data(), static_cast<int32_t>(logs.size()));
  }
  std::vector<float> levels;
  std::vector<float> logs;
};

const double kFollowAttack = std::exp(-1.0 / (0.010 * 48000.0));
const double kFollowRelease = std::exp(-1.0 / (0.300 * 48000.0));

void ReportFollowPerSample(benchmark::State& state, int32_t channels) {
  const double samples = static_cast<double>(state.iterations()) * kFollowBlock * channels;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FollowLogOnePole(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  const auto channels = static_cast<int32_t>(state.range(1));
  const FollowLevelBlocks input[2] = {FollowLevelBlocks(21), FollowLevelBlocks(22)};
  std::vector<float> out[2] = {std::vector<float>(kFollowBlock), std::vector<float>(kFollowBlock)};
  YLogOnePoleRun runs[2];
  for (YLogOnePoleRun& run : runs) {
    run.attack = kFollowAttack;
    run.release = kFollowRelease;
    run.logEnvelope = std::log(1e-15);
  }
  int32_t next = 0;
  for (auto _ : state) {
    float* levels[2];
    const float* logs[2];
    for (int32_t c = 0; c < channels; ++c) {
      std::copy_n(input[c].levels.data() + next * kFollowBlock, kFollowBlock, out[c].data());
      levels[c] = out[c].data();
      logs[c] = input[c].logs.data() + next * kFollowBlock;
      runs[c].first = true;
    }
    YVectorKernelTable::FollowLogOnePole(runs, levels, logs, channels, kFollowBlock);
    benchmark::DoNotOptimize(out[0].data());
    next = next + 1 == kFollowCycled ? 0 : next + 1;
  }
  ReportFollowPerSample(state, channels);
}

void BM_FollowLogOnePolePerSample(benchmark::State& state) {
  const auto channels = static_cast<int32_t>(state.range(0));
  const FollowLevelBlocks input[2] = {FollowLevelBlocks(21), FollowLevelBlocks(22)};
  std::vector<float> out[2] = {std::vector<float>(kFollowBlock), std::vector<float>(kFollowBlock)};
  double envelope[2] = {0.0, 0.0};
  int32_t next = 0;
  for (auto _ : state) {
    for (int32_t c = 0; c < channels; ++c) {
      const float* x = input[c].levels.data() + next * kFollowBlock;
      const float* lx = input[c].logs.data() + next * kFollowBlock;
      float* o = out[c].data();
      double e = envelope[c];
      double le = std::log(e + 1e-15);
      float top = 0.0f;
      for (int32_t i = 0; i < kFollowBlock; ++i) {
        const double l = lx[i];
        le = l + (e < x[i] ? kFollowAttack : kFollowRelease) * (le - l);
        e = std::exp(le);
        o[i] = static_cast<float>(e);
        top = i == 0 || o[i] > top ? o[i] : top;
      }
      envelope[c] = e;
      benchmark::DoNotOptimize(top);
    }
    benchmark::DoNotOptimize(out[0].data());
    next = next + 1 == kFollowCycled ? 0 : next + 1;
  }
  ReportFollowPerSample(state, channels);
}

}  // namespace

BENCHMARK(BM_FollowLogOnePole)->ArgNames({"tier", "channels"})->ArgsProduct({{2, 8, 9}, {1, 2}});
BENCHMARK(BM_FollowLogOnePolePerSample)->ArgName("channels")->Arg(1)->Arg(2);
