// The level follower's ProcessBlock over 512-sample blocks of squared noise under a moving level at
// 48 kHz, in ns per sample of one channel: four detector forms (peak, one-pole RMS 10 ms, true RMS
// 10 ms, peak with a 50 ms sliding hold) by three curve pairs (Fast/Fast: linear attack and log
// release; Slowest/Extreme: log attack and adaptive-log release; Custom/Custom with three-point
// shapes). The "allocs" counter must read 0: nothing allocates per block after set-up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/dynamics/YLevelFollower.h"

namespace {

using bench_model::kBlock;
constexpr int32_t kCycledBlocks = 64;  // cycled: the envelope keeps attacking and releasing

std::vector<float> Powers(int32_t n, uint32_t seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float s = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0);
    const float level = static_cast<float>(0.6 + 0.5 * std::sin(i * 0.003));
    v[static_cast<size_t>(i)] = level * level * s * s;
  }
  return v;
}

enum Form { kPeak, kOnePoleRMS, kTrueRMS, kHold };
enum Curves { kFastFast, kSlowestExtreme, kCustom };

void LevelFollowerProcessBlock(benchmark::State& state) {
  const auto form = static_cast<Form>(state.range(0));
  const auto curves = static_cast<Curves>(state.range(1));
  YDetectorSettings s;
  s.SetDefaults();
  s.SampleRate = 48000.0;
  s.RMSLength = form == kOnePoleRMS || form == kTrueRMS ? 0.01 : 0.0;
  s.TrueRMS = form == kTrueRMS;
  s.PeakHold = form == kHold ? 0.05 : 0.0;
  s.AttackMode = curves == kFastFast ? 3 : curves == kSlowestExtreme ? 0 : 6;
  s.ReleaseMode = curves == kFastFast ? 3 : curves == kSlowestExtreme ? 5 : 6;
  YLevelFollower follower;
  for (YEnvelope* shape : {&follower.CustomAttackShape, &follower.CustomReleaseShape}) {
    shape->DeletePoints();
    shape->SetYRange(0.0, 4.0);
    shape->AddPoint(0.0, 1.5);
    shape->AddPoint(0.3, 0.5);
    shape->AddPoint(1.0, 2.5);
    shape->Changed();
  }
  follower.Setup(s);
  YLevelFollowerState channel;
  channel.Prepare();
  follower.InitFollowerState(channel);
  const std::vector<float> input = Powers(kBlock * kCycledBlocks, 5);
  std::vector<float> block(kBlock);
  int32_t next = 0;
  follower.ProcessBlock(channel, block.data(), kBlock);  // warm-up: kernel slots resolved
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    std::copy_n(input.data() + next * kBlock, kBlock, block.data());
    follower.ProcessBlock(channel, block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    next = next + 1 == kCycledBlocks ? 0 : next + 1;
  }
  state.counters["allocs"] = static_cast<double>(BenchAllocationCount() - before);
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(LevelFollowerProcessBlock)
    ->Name("BM_LevelFollower_ProcessBlock")
    ->ArgNames({"form", "curves"})
    ->ArgsProduct({{kPeak, kOnePoleRMS, kTrueRMS, kHold}, {kFastFast, kSlowestExtreme, kCustom}});
