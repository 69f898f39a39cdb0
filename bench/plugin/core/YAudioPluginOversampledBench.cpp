// The block road of an empty plug-in at 48 kHz, stereo, 512-sample blocks, with 8 queued MIDI events
// and 16 automation points in every block: at the host rate and at factor 4 (high quality). Per
// frame (host sample); "allocations" reports operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "model/parameters/YParameterKinds.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/YRoadBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

using bench_plugin::kRoadBlock;
constexpr int32_t kEvents = 8;
constexpr int32_t kPoints = 16;

struct EventsAndPointsRoad : bench_plugin::RoadBench {
  explicit EventsAndPointsRoad(int32_t factor) {
    plugin->PluginSwitches.SleepOnSilence = false;
    target.GetSetting()->SetRange(0.0, 1.0);
    target.WriteLoaded(0.2);
    target.SetFlag(YParameterFlag::Automatable, true);
    DefineRangeParameter(target, plugin, YString("Target"), YString("t"), YTinyString());
    YString prefix;
    plugin->AddParameter(&target, prefix);
    plugin->RebuildParameterTable();
    plugin->SetOversamplingFactor(factor);
    plugin->UpdateLatency();
  }
  ~EventsAndPointsRoad() { ReleasePlugin(); }  // before target, which the plug-in's table shows
  void Block(int32_t round) {
    const uint8_t note[4] = {0x90, 60, 100, 0};
    const int32_t factor = plugin->oversamplingFactor;
    for (int32_t e = 0; e < kEvents; ++e) plugin->ScheduleMIDIEvent((e * kRoadBlock / kEvents + 7) * factor, note);
    for (int32_t p = 0; p < kPoints; ++p) {
      plugin->SetParameterEdited((p + 1) * kRoadBlock / (kPoints + 1) * factor, 0, ((round + p) % 10) / 10.0);
    }
    Process();
  }

  YRangeParameterOf<YValueSetting> target;
};

void BM_Road_EventsAndPoints(benchmark::State& state) {
  EventsAndPointsRoad road(static_cast<int32_t>(state.range(0)));
  int32_t round = 0;
  road.Block(round++);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    road.Block(round++);
    benchmark::DoNotOptimize(road.out[0].data());
  }
  bench_plugin::ReportRoad(state, before);
}
BENCHMARK(BM_Road_EventsAndPoints)->Arg(1)->Arg(4);

}  // namespace
