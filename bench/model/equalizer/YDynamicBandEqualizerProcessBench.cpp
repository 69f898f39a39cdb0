// The dynamic equalizer engine's block processing, stereo at 48 kHz in blocks of 512, in ns per
// stereo frame: eight static peaks, eight dynamic peaks linked and unlinked, eight static peaks with
// "Analog" at 0.5, and eight bands switched off (in place); beside them the bare cascade kernel over
// the same eight peaks, the follower alone (its share of a dynamic band), and one dynamic peak's
// per-sample re-design, designed sample by sample or precomputed for the block.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "YBenchAllocations.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace dyneq_process_bench {

using bench_model::SystemRunning;

constexpr double kBenchRate = 48000.0;
constexpr int32_t kBenchBlock = 512;
constexpr int32_t kBenchBands = 8;

enum ProcessCase : int32_t { kStatic, kDynamicLinked, kDynamicUnlinked, kStaticAnalog, kAllOff };

class BenchOwner : public YAudioPluginBase {};

double BandFrequency(int32_t i) { return 100.0 * std::pow(2.0, i); }

struct Stereo {
  Stereo() : left(kBenchBlock), right(kBenchBlock) {
    for (int32_t i = 0; i < kBenchBlock; ++i) {
      left[i] = static_cast<float>(0.3 * std::sin(i * 0.05) + 0.2 * std::sin(i * 0.31));
      right[i] = static_cast<float>(0.25 * std::sin(i * 0.07) + 0.2 * std::sin(i * 0.23));
    }
  }
  std::vector<float> left, right;
};

void BM_DynEq_Process(benchmark::State& state) {
  SystemRunning system;
  const auto which = static_cast<ProcessCase>(state.range(0));
  BenchOwner owner;
  YDynamicBandEqualizer eq;
  for (int32_t i = 0; i < kBenchBands; ++i) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    band->X = std::log10(BandFrequency(i));
    band->Y = 3.0;
    band->Enabled = which != kAllOff;
    const bool dynamic = which == kDynamicLinked || which == kDynamicUnlinked;
    band->Dynamics.Depth = dynamic ? -6.0 : 0.0;
    band->Dynamics.Threshold = 0.05;
    band->Dynamics.LinkChannels = which == kDynamicUnlinked ? 0.0 : 1.0;
    band->TakeOverSettings();
  }
  eq.bandCount = kBenchBands;
  if (which == kStaticAnalog) {
    eq.analog.Register(&owner, YString("Analog"), YString("Analog"), YTinyString());
    eq.analog.WriteLoaded(0.5);
  }
  eq.SetSampleRate(2, kBenchRate);
  eq.Update();
  Stereo signal;
  std::vector<float> left(kBenchBlock), right(kBenchBlock);
  float* out[2] = {left.data(), right.data()};
  const float* in[2] = {left.data(), right.data()};
  // One warm-up block grows what the first block grows.
  left = signal.left;
  right = signal.right;
  eq.Process(in, nullptr, out, kBenchBlock, 2);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    left = signal.left;
    right = signal.right;
    eq.Process(in, nullptr, out, kBenchBlock, 2);
    benchmark::DoNotOptimize(left.data());
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["caches"] = eq.sectionCount;
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBenchBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  static const char* const kLabels[] = {"8 static", "8 dynamic linked", "8 dynamic unlinked", "8 static analog 0.5",
                                        "all off"};
  state.SetLabel(kLabels[which]);
}
BENCHMARK(BM_DynEq_Process)->DenseRange(kStatic, kAllOff);

// The slot-156 cascade over the same eight peaks, both channels: the floor of the static case.
void BM_DynEq_BareCascade(benchmark::State& state) {
  YFilterSection sections[kBenchBands];
  for (int32_t i = 0; i < kBenchBands; ++i) {
    sections[i].Design(YFilterType::Peak, 3.0, BandFrequency(i), kBenchRate, 0.7071067811865476);
  }
  YFilterSection::PrepareCascade(sections, kBenchBands);
  YFilterState states[2][kBenchBands] = {};
  Stereo signal;
  std::vector<float> left(kBenchBlock), right(kBenchBlock);
  for (auto _ : state) {
    left = signal.left;
    right = signal.right;
    YVectorKernelTable::ProcessFilterCascade(sections, states[0], kBenchBands, left.data(), left.data(), kBenchBlock,
                                             0);
    YVectorKernelTable::ProcessFilterCascade(sections, states[1], kBenchBands, right.data(), right.data(),
                                             kBenchBlock, 0);
    benchmark::DoNotOptimize(left.data());
  }
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBenchBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DynEq_BareCascade);

// One band's follower over a block of summed power (what a linked dynamic band runs once).
void BM_DynEq_Follower(benchmark::State& state) {
  SystemRunning system;
  YDynamicBandEqualizer eq;
  auto* band = new YEqualizerBand(YBandKind::DynamicBand);
  eq.bands.Add(band);
  band->X = 3.0;
  band->Dynamics.Depth = -6.0;
  band->TakeOverSettings();
  eq.bandCount = 1;
  eq.SetSampleRate(2, kBenchRate);
  eq.Update();
  YBandFollowerState& follower = eq.channelStates[0]->FollowerStates[0];
  Stereo signal;
  std::vector<float> x(kBenchBlock);
  for (auto _ : state) {
    for (int32_t i = 0; i < kBenchBlock; ++i) x[i] = signal.left[i] * signal.left[i];
    eq.followers[0].ProcessBlock(follower.Follower, x.data(), kBenchBlock);
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBenchBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DynEq_Follower);

// One peak re-designed at every sample over both channels: 0 designs and steps sample by sample,
// 1 precomputes the block's coefficient sets.
void BM_ProcessModulated(benchmark::State& state) {
  const bool precomputed = state.range(0) != 0;
  YBandResponse r;
  r.Begin(0);
  r.AddSection(YFilterType::Peak, 0.0, 1000.0, kBenchRate, 0.7071067811865476, 1.0);
  YSectionStateArray a, b;
  YSectionStateArray* states[2] = {&a, &b};
  Stereo signal;
  std::vector<float> left(kBenchBlock), right(kBenchBlock), gains(kBenchBlock), amplitudes(kBenchBlock);
  for (int32_t i = 0; i < kBenchBlock; ++i) gains[i] = static_cast<float>(-6.0 + 3.0 * std::sin(i * 0.01));
  float* buffers[2] = {left.data(), right.data()};
  float* results[2] = {};
  for (auto _ : state) {
    left = signal.left;
    right = signal.right;
    if (precomputed) {
      r.ProcessModulated(states, results, buffers, kBenchBlock, 2, gains.data(), amplitudes.data(), 0.0);
    } else {
      r.ProcessModulatedPerSample(states, results, buffers, kBenchBlock, 2, gains.data(), amplitudes.data(), 0.0);
    }
    benchmark::DoNotOptimize(left.data());
  }
  a.Release();
  b.Release();
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBenchBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(precomputed ? "precomputed" : "per sample");
}
BENCHMARK(BM_ProcessModulated)->Arg(0)->Arg(1);

}  // namespace dyneq_process_bench
