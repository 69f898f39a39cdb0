// Sample-accurate host automation: 64 parameters with 16 points each per 512-sample block through
// HostSetParameter and the three interpolation steps ("ns per frame" at 48 kHz stereo: the block
// time over its 512 frames; "allocations" per block). The same block with the points given as one
// run (HostPointRun, as the VST3 adapter gives a process call's points), and the run's points
// alone ("point": ns per point, the interpolation outside the timing; compare BareAtomicStore in
// bench/vst2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "core/threads/YLock.h"
#include "model/base/YAudioPluginBase.h"
#include "model/parameters/YParameterKinds.h"

namespace {

constexpr int kParameters = 64;
// SetPoints spreads these evenly over the block: with kBlock at 512 the spacing is 32, so the
// offsets run 31, 63 and so on up to 511, the block's last sample.
constexpr int kPointsPerBlock = 16;
using bench_model::kBlock;

class AutomatedPlugin : public YAudioPluginBase {
 public:
  // The array is sized once and does not grow, so the addresses handed to Register and
  // AddParameter stay valid while the plug-in lives.
  AutomatedPlugin() : parameters_(std::make_unique<YRangeParameterOf<>[]>(kParameters)) {
    for (int i = 0; i < kParameters; ++i) {
      YRangeParameterOf<>& p = parameters_[static_cast<size_t>(i)];
      std::string name = "Gain ";
      name += std::to_string(i);
      p.Register(this, YString::FromUTF8(name), YString(), YTinyString());
      p.SetFlag(YParameterFlag::Automatable, true);
      YString prefix;
      AddParameter(&p, prefix);
    }
    // The parameters are added first so that the rebuilt table has them; SetPoints then addresses
    // them by index, 0 to 63.
    RebuildParameterTable();
    SetSampleRate(48000.0);
    MarkBlockProcessed();
  }
  bool HasHostInterface() const override { return true; }

 private:
  std::unique_ptr<YRangeParameterOf<>[]> parameters_;
};

enum class PointWay { EachCall, OneRun };

// Both ways deliver the same offsets, indices and values, so a difference in time comes from the
// delivery alone. The run ends with this function, before Interpolate takes the plug-in lock.
void SetPoints(AutomatedPlugin& plugin, int64_t block, PointWay way) {
  YAudioPluginBase::HostPointRun run(plugin);
  for (int i = 0; i < kParameters; ++i) {
    for (int k = 1; k <= kPointsPerBlock; ++k) {
      // Sixteen points against a cycle of 17 values keep a parameter's neighbouring points
      // different, also across blocks: block 0, parameter 0 goes from 1/16 up to 16/16, and block
      // 1 starts at 2/16.
      const double value = static_cast<double>((block + i + k) % 17) / 16.0;
      const int32_t offset = k * (kBlock / kPointsPerBlock) - 1;
      if (way == PointWay::OneRun) {
        run.Add(offset, i, value, false);
      } else {
        plugin.HostSetParameter(offset, i, value);
      }
    }
  }
}

void Interpolate(AutomatedPlugin& plugin) {
  YScopedLock hold(plugin.GetPluginLock());
  int32_t maxLength = kBlock;
  // A first length of 0 or less is raised to 1, so the first pass of the loop moves forward.
  int32_t next = std::max(plugin.InterpolationPrepare(kBlock, maxLength, 32), 1);
  for (int32_t done = 0; done < kBlock;) {
    // The last step is cut at the block's end: with 500 of 512 frames done and a next length of
    // 32, it takes 12.
    const int32_t sub = std::min(next, kBlock - done);
    next = plugin.InterpolationProcess(sub, maxLength);
    done += sub;
  }
  plugin.InterpolationFinish();
}

void RunBlock(AutomatedPlugin& plugin, int64_t block, PointWay way) {
  SetPoints(plugin, block, way);
  Interpolate(plugin);
}

void HostAutomationBlock(benchmark::State& state, PointWay way) {
  bench_model::SystemRunning system;
  AutomatedPlugin plugin;
  int64_t block = 0;
  // One block runs before the counter is read, so first-use allocations stay out of the average.
  RunBlock(plugin, block++, way);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) RunBlock(plugin, block++, way);
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  // The inverted rate gives time per frame: a block of 51.2 µs reads as 100 ns.
  state.counters["frames"] = benchmark::Counter(static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

void BM_HostAutomationBlock(benchmark::State& state) { HostAutomationBlock(state, PointWay::EachCall); }
BENCHMARK(BM_HostAutomationBlock)->Unit(benchmark::kMicrosecond);

void BM_HostAutomationBlockOneRun(benchmark::State& state) { HostAutomationBlock(state, PointWay::OneRun); }
BENCHMARK(BM_HostAutomationBlockOneRun)->Unit(benchmark::kMicrosecond);

void BM_HostAutomationPoint(benchmark::State& state) {
  bench_model::SystemRunning system;
  AutomatedPlugin plugin;
  int64_t block = 0;
  RunBlock(plugin, block++, PointWay::OneRun);
  for (auto _ : state) {
    SetPoints(plugin, block++, PointWay::OneRun);
    state.PauseTiming();
    // The points still have to go through the interpolation between passes, so that each timed
    // pass follows a finished block; only its time is left out.
    Interpolate(plugin);
    state.ResumeTiming();
  }
  state.counters["point"] = benchmark::Counter(static_cast<double>(kParameters * kPointsPerBlock),
                                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostAutomationPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
