// The block road at 48 kHz, stereo, 512-sample blocks: an empty plug-in through
// YAudioPluginInterface::ProcessAudio (per frame, beside one memcpy of the block for scale), a
// sleeping plug-in's block, and the latency check with both plug-in locks. "allocations" reports
// operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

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

// The scale for the one above and the adapters' process benchmarks: one copy of the stereo block,
// channel by channel, between buffers laid out as theirs.
void BM_ProcessAudio_MemcpyOfTheBlock(benchmark::State& state) {
  bench_plugin::StereoBlockBuffers block(0.25f, 0.0f);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) std::memcpy(block.outputs[c], block.inputs[c], block.kChannelBytes);
    benchmark::DoNotOptimize(block.outputs[0]);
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
