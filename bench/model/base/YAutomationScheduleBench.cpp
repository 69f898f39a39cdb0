// Sample-accurate host automation: 64 parameters with 16 points each per 512-sample block through
// HostSetParameter and the three interpolation steps ("ns per frame" at 48 kHz stereo: the block
// time over its 512 frames; "allocations" per block).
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
constexpr int kPointsPerBlock = 16;
using bench_model::kBlock;

class AutomatedPlugin : public YAudioPluginBase {
 public:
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
    RebuildParameterTable();
    SetSampleRate(48000.0);
    MarkBlockProcessed();
  }
  bool HasHostInterface() const override { return true; }

 private:
  std::unique_ptr<YRangeParameterOf<>[]> parameters_;
};

void RunBlock(AutomatedPlugin& plugin, int64_t block) {
  for (int i = 0; i < kParameters; ++i) {
    for (int k = 1; k <= kPointsPerBlock; ++k) {
      const double value = static_cast<double>((block + i + k) % 17) / 16.0;
      plugin.HostSetParameter(k * (kBlock / kPointsPerBlock) - 1, i, value);
    }
  }
  YScopedLock hold(plugin.GetPluginLock());
  int32_t maxLength = kBlock;
  int32_t next = std::max(plugin.InterpolationPrepare(kBlock, maxLength, 32), 1);
  for (int32_t done = 0; done < kBlock;) {
    const int32_t sub = std::min(next, kBlock - done);
    next = plugin.InterpolationProcess(sub, maxLength);
    done += sub;
  }
  plugin.InterpolationFinish();
}

void BM_HostAutomationBlock(benchmark::State& state) {
  bench_model::SystemRunning system;
  AutomatedPlugin plugin;
  int64_t block = 0;
  RunBlock(plugin, block++);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) RunBlock(plugin, block++);
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(kBlock), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostAutomationBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
