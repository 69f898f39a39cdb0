// The level follower's ProcessBlock over 512-sample blocks of squared noise under a moving level at
// 48 kHz, in ns per sample of one channel: four detector forms (peak, one-pole RMS 10 ms, true RMS
// 10 ms, peak with a 50 ms sliding hold) by three curve pairs (Fast/Fast: linear attack and log
// release; Slowest/Extreme: log attack and adaptive-log release; Custom/Custom with three-point
// shapes). The "allocs" counter must read 0: nothing allocates per block after set-up.
//
// Then the linked stereo detector with linear attack and release (a peak detector, fixed release) on
// each forced processor tier, beside one fused scalar loop of the same arithmetic written here: the
// follower should stay within 1.1 times the loop on every tier.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "dsp/YDspBenchSupport.h"
#include "dsp/kit/YSignalKit.h"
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

namespace {

constexpr int32_t kTiers[] = {2, 8, 9};  // SSE2, AVX2, AVX-512

YDetectorSettings LinkedLinearSettings() {
  YDetectorSettings s;
  s.SetDefaults();
  s.SampleRate = 48000.0;
  s.AttackMode = static_cast<int32_t>(YDetectorCurve::Fast);  // linear attack
  s.ReleaseMode = static_cast<int32_t>(YDetectorCurve::Slow);  // linear release
  return s;
}

// Two channels of noise under a moving level, cycled block by block.
struct StereoInput {
  StereoInput() : left(bench_dsp::Noise(kBlock * kCycledBlocks, 11)), right(bench_dsp::Noise(kBlock * kCycledBlocks, 12)) {
    for (int32_t i = 0; i < kBlock * kCycledBlocks; ++i) {
      const auto level = static_cast<float>(1.2 + std::sin(i * 0.003));
      left[static_cast<size_t>(i)] *= level;
      right[static_cast<size_t>(i)] *= level;
    }
  }
  std::vector<float> left, right;
};

void LevelFollowerLinkedLinear(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  YLevelFollower follower;
  follower.Setup(LinkedLinearSettings());
  YLevelFollowerState channels[2];
  for (YLevelFollowerState& channel : channels) {
    channel.Prepare();
    follower.InitFollowerState(channel);
  }
  const StereoInput input;
  std::vector<float> out0(kBlock), out1(kBlock);
  float* outputs[2] = {out0.data(), out1.data()};
  int32_t next = 0;
  for (auto _ : state) {
    const float* inputs[2] = {input.left.data() + next * kBlock, input.right.data() + next * kBlock};
    follower.ProcessChannels(inputs, outputs, kBlock, 2, channels, 1.0);
    benchmark::DoNotOptimize(out0.data());
    benchmark::DoNotOptimize(out1.data());
    next = next + 1 == kCycledBlocks ? 0 : next + 1;
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The yardstick: the mean square of the two channels, its root, the one-pole step towards it with the
// attack or release coefficient, both outputs and the block maximum, in one loop.
void LevelFollowerLinkedLinearFusedLoop(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  YLevelFollower follower;
  follower.Setup(LinkedLinearSettings());
  const double attack = follower.AttackCoefficient, release = follower.ReleaseCoefficient;
  const StereoInput input;
  std::vector<float> out0(kBlock), out1(kBlock);
  double e = 0.0;
  float maximum = 0.0f;
  int32_t next = 0;
  for (auto _ : state) {
    const float* a = input.left.data() + next * kBlock;
    const float* b = input.right.data() + next * kBlock;
    float* o0 = out0.data();
    float* o1 = out1.data();
    float m = 0.0f;
    for (int32_t i = 0; i < kBlock; ++i) {
      const double x = std::sqrt((a[i] * a[i] + b[i] * b[i]) * 0.5f);
      const double c = e < x ? attack : release;
      e = x + c * (e - x);
      const auto level = static_cast<float>(e);
      o0[i] = level;
      o1[i] = level;
      m = level > m ? level : m;
    }
    maximum = m;
    benchmark::DoNotOptimize(out0.data());
    benchmark::DoNotOptimize(out1.data());
    benchmark::DoNotOptimize(maximum);
    next = next + 1 == kCycledBlocks ? 0 : next + 1;
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(LevelFollowerLinkedLinear)->Name("BM_LevelFollower_LinkedLinear")->ArgName("tier")->Arg(kTiers[0])->Arg(kTiers[1])->Arg(kTiers[2]);
BENCHMARK(LevelFollowerLinkedLinearFusedLoop)
    ->Name("BM_LevelFollower_LinkedLinearFusedLoop")
    ->ArgName("tier")
    ->Arg(kTiers[0])
    ->Arg(kTiers[1])
    ->Arg(kTiers[2]);

// BM_LevelFollower_LinearHold/<tier>: one channel with linear attack and release behind the
// exponential hold (stage 4 is FollowLinearLevels, e' = c e + (1 - c) x with both candidates taken
// and one picked), ns per sample. Beside it BM_LevelFollower_LinearHoldSubtractForm: the same stages
// written here with the form FollowLinearLevels replaces, x + c (e - x) with the coefficient picked
// first, on the same powers; the stages before it (the hold and the square root) are the same in
// both, so the ratio of the two rows understates the recursion's own gain. And
// BM_LevelFollower_LinearHoldBranchForm: the candidate form written as a conditional, on which the
// compiler branches (noise mispredicts it), the reason FollowLinearLevels selects by a mask.
namespace {

YDetectorSettings LinearHoldSettings() {
  YDetectorSettings s = LinkedLinearSettings();
  s.RMSLength = 0.0;
  s.PeakHold = 0.002;
  s.TrueHold = false;
  return s;
}

// A follower set up with LinearHoldSettings and its one bound channel.
struct LinearHoldChannel {
  LinearHoldChannel() {
    follower.Setup(LinearHoldSettings());
    channel.Prepare();
    follower.InitFollowerState(channel);
  }
  YLevelFollower follower;
  YLevelFollowerState channel;
};

void LevelFollowerLinearHold(benchmark::State& state) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  LinearHoldChannel setUp;
  YLevelFollower& follower = setUp.follower;
  YLevelFollowerState& channel = setUp.channel;
  const std::vector<float> input = Powers(kBlock * kCycledBlocks, 5);
  std::vector<float> block(kBlock);
  int32_t next = 0;
  for (auto _ : state) {
    std::copy_n(input.data() + next * kBlock, kBlock, block.data());
    follower.ProcessBlock(channel, block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    next = next + 1 == kCycledBlocks ? 0 : next + 1;
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The stages of the linear hold written out by hand (hold, square root, recursion), with the
// recursion's step as given: the forms the kernel is measured against.
template <class Step>
void LevelFollowerLinearHoldWrittenOut(benchmark::State& state, Step step) {
  const bench_dsp::TierScope tier(state, static_cast<int32_t>(state.range(0)));
  if (!tier.Available()) return;
  LinearHoldChannel setUp;
  YLevelFollower& follower = setUp.follower;
  YLevelFollowerState& channel = setUp.channel;
  const double hc = follower.HoldCoefficient;
  const double attack = channel.AttackCoefficient;
  const double release = channel.ReleaseCoefficient;
  const std::vector<float> input = Powers(kBlock * kCycledBlocks, 5);
  std::vector<float> block(kBlock);
  double held = 0.0;
  double e = 0.0;
  float maximum = 0.0f;
  int32_t next = 0;
  for (auto _ : state) {
    std::copy_n(input.data() + next * kBlock, kBlock, block.data());
    float* q = block.data();
    double a = held;
    for (int32_t i = 0; i < kBlock; ++i) {
      const double h = a * hc;
      const double x = q[i];
      a = x > h ? x : h;
      q[i] = static_cast<float>(a);
    }
    held = a;
    YSignalKit::Sqrt(q, q, kBlock);
    double envelope = e;
    float highest = 0.0f;
    for (int32_t i = 0; i < kBlock; ++i) {
      envelope = step(envelope, static_cast<double>(q[i]), attack, release);
      const auto level = static_cast<float>(envelope);
      q[i] = level;
      highest = i == 0 || level > highest ? level : highest;
    }
    e = envelope;
    maximum = highest;
    benchmark::DoNotOptimize(block.data());
    benchmark::DoNotOptimize(maximum);
    next = next + 1 == kCycledBlocks ? 0 : next + 1;
  }
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  state.counters["ns/sample"] = benchmark::Counter(samples / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The form the kernel replaced: x + c (e - x), the coefficient chosen first.
void LevelFollowerLinearHoldSubtractForm(benchmark::State& state) {
  LevelFollowerLinearHoldWrittenOut(state, [](double envelope, double x, double attack, double release) {
    const double c = envelope < x ? attack : release;
    return x + c * (envelope - x);
  });
}

// The kernel's candidate form written as a conditional.
void LevelFollowerLinearHoldBranchForm(benchmark::State& state) {
  LevelFollowerLinearHoldWrittenOut(state, [](double envelope, double x, double attack, double release) {
    const double rising = attack * envelope + (1.0 - attack) * x;
    const double falling = release * envelope + (1.0 - release) * x;
    return envelope < x ? rising : falling;
  });
}

}  // namespace

BENCHMARK(LevelFollowerLinearHold)->Name("BM_LevelFollower_LinearHold")->ArgName("tier")->Arg(kTiers[0])->Arg(kTiers[1]);
BENCHMARK(LevelFollowerLinearHoldSubtractForm)
    ->Name("BM_LevelFollower_LinearHoldSubtractForm")
    ->ArgName("tier")
    ->Arg(kTiers[0])
    ->Arg(kTiers[1]);
BENCHMARK(LevelFollowerLinearHoldBranchForm)->Name("BM_LevelFollower_LinearHoldBranchForm")->ArgName("tier")->Arg(kTiers[0])->Arg(kTiers[1]);
