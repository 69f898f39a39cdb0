// The block road at 48 kHz, stereo, 512-sample blocks: an empty plug-in through
// YAudioPluginInterface::ProcessAudio (per frame, beside one memcpy of the block for scale), a
// sleeping plug-in's block, and the latency check with both plug-in locks. "allocations" reports
// operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "plugin/YRoadBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

using bench_plugin::kRoadBlock;
using bench_plugin::ReportRoad;

// The road bench with sleep on silence chosen.
struct Road : bench_plugin::RoadBench {
  explicit Road(bool sleepOnSilence) { plugin->PluginSwitches.SleepOnSilence = sleepOnSilence; }
  void Block() { Process(); }
};

void BM_ProcessAudio_EmptyPlugin(benchmark::State& state) {
  Road road(false);
  road.Block();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    road.Block();
    benchmark::DoNotOptimize(road.out[0].data());
  }
  ReportRoad(state, before);
}
BENCHMARK(BM_ProcessAudio_EmptyPlugin);

// The scale for the one above: one copy of the stereo block.
void BM_ProcessAudio_MemcpyOfTheBlock(benchmark::State& state) {
  std::vector<float> from(2 * kRoadBlock, 0.25f);
  std::vector<float> to(2 * kRoadBlock, 0.0f);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  ReportRoad(state, before);
}
BENCHMARK(BM_ProcessAudio_MemcpyOfTheBlock);

void BM_ProcessAudio_Sleeping(benchmark::State& state) {
  Road road(true);
  for (auto& channel : road.in) std::memset(channel.data(), 0, channel.size() * sizeof(float));
  road.Block();
  if (!road.plugin->sleeping.load()) state.SkipWithError("the plug-in did not fall asleep");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    road.Block();
    benchmark::DoNotOptimize(road.out[0].data());
  }
  ReportRoad(state, before);
}
BENCHMARK(BM_ProcessAudio_Sleeping);

void BM_CheckLatencyChange_WithLocks(benchmark::State& state) {
  Road road(false);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(road.plugin->CheckLatencyChange(true, true));
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CheckLatencyChange_WithLocks);

}  // namespace
