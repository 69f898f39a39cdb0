// A whole host-table rebuild of a plug-in with 16 MultiParameters and 32 MIDI controllers and 32
// note controllers, each controller naming a target: both change events, the link parameters, the
// collection, the table and the targets found again.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "model/YModelBenchSupport.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

void BM_RebuildParameters(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  for (int32_t i = 0; i < 16; ++i) plugin.AddMultiParameter();
  plugin.SetControllerCount(32);
  plugin.CreateControllers();
  plugin.RebuildParameterTable(true);
  // Every controller names a MultiParameter's row, so each rebuild looks all of them up.
  const int32_t rows = plugin.GetHostParameterCount();
  for (int32_t i = 0; i < plugin.GetMIDIControllerCount(); ++i) {
    plugin.GetMIDIController(i)->targetName = plugin.GetParameterKey(i % rows);
    plugin.GetNoteController(i)->targetName = plugin.GetParameterKey((i * 7) % rows);
  }
  for (auto _ : state) benchmark::DoNotOptimize(plugin.RebuildParameters(false));
  state.counters["rows"] = static_cast<double>(plugin.GetHostParameterCount());
  state.SetLabel("16 MultiParameters, 32 + 32 controllers");
}
BENCHMARK(BM_RebuildParameters)->Unit(benchmark::kMicrosecond);

}  // namespace
