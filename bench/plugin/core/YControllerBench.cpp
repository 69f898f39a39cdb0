// MIDI controllers on the audio path: one controller value applied to its target per mode
// (continuous with interpolation while blocks run, trigger press and release, toggle), the note
// mapping of a pitch-following note controller, and the routing of one control change and of one
// note-on/off pair through the plug-in's 32 controllers and 32 note controllers (all enabled, all
// matching). "allocations" reports operator new calls per iteration (0 expected).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "model/controllers/YMIDIController.h"
#include "model/controllers/YNoteController.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

enum Mode : int64_t { kContinuous = 0, kTrigger = 1, kToggle = 2 };

void BM_ApplyControllerValue(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  YRangeParameterOf<YValueSetting> target;
  DefineRangeParameter(target, nullptr, YString("Gain"), YString("gain"), YTinyString());
  YString prefix;
  plugin.AddParameter(&target, prefix);
  plugin.CreateControllers();
  plugin.RegisterControllerParameters();
  plugin.RebuildParameterTable();
  YMIDIController& controller = *plugin.GetMIDIController(0);
  controller.targetIndex = 0;
  controller.trigger = state.range(0) == kTrigger;
  controller.toggle = state.range(0) == kToggle;
  plugin.MarkBlockProcessed();
  double x = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    x = x >= 1.0 ? 0.0 : x + 0.125;
    plugin.ApplyControllerValue(controller, x, 0, 1);
    // The block processing would take these; here they only must not pile up.
    plugin.ClearScheduledMIDIEvents();
    plugin.CancelScheduledAutomation(0);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ApplyControllerValue)->Arg(kContinuous)->Arg(kTrigger)->Arg(kToggle)->ArgName("mode");

void BM_MapNote(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  YNoteController controller(&plugin, 0);
  controller.mode = YNoteController::kLogarithmic;
  controller.noteMin = 24;
  controller.noteMax = 96;
  int32_t key = 0;
  double value = 0.0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    key = (key + 7) & 127;
    benchmark::DoNotOptimize(controller.MapNote(key, 0.25, value));
    benchmark::DoNotOptimize(value);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_MapNote);

// A plug-in with 32 enabled controllers (and 32 enabled note controllers), one target.
struct RoutingPlugin {
  YAudioPlugin plugin;
  YRangeParameterOf<YValueSetting> target;
  explicit RoutingPlugin(int32_t source) {
    DefineRangeParameter(target, nullptr, YString("Gain"), YString("gain"), YTinyString());
    YString prefix;
    plugin.AddParameter(&target, prefix);
    plugin.CreateControllers();
    plugin.RegisterControllerParameters();
    plugin.RebuildParameterTable();
    plugin.SetControllersEnabled(true);
    plugin.SetNoteControllersEnabled(true);
    for (int32_t i = 0; i < plugin.GetMIDIControllerCount(); ++i) {
      YMIDIController& c = *plugin.GetMIDIController(i);
      c.GetEnabledParameter().SetValue(true);
      c.GetSourceParameter().GetSetting()->SetIndex(source);
      c.targetIndex = 0;
      c.interpolated = false;
    }
    for (int32_t i = 0; i < plugin.GetNoteControllerCount(); ++i) {
      YNoteController& c = *plugin.GetNoteController(i);
      c.GetEnabledParameter().SetValue(true);
      c.targetIndex = 0;
    }
  }
};

void BM_ProcessMIDIController_32(benchmark::State& state) {
  bench_model::SystemRunning system;
  RoutingPlugin routing(74);
  uint8_t value = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    value = static_cast<uint8_t>((value + 1) & 127);
    routing.plugin.ProcessMIDIEvent(0, YMIDIBytes{0xB0, 74, value, 0});
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_ProcessMIDIController_32);

void BM_NoteRouting_32(benchmark::State& state) {
  bench_model::SystemRunning system;
  RoutingPlugin routing(YMIDIController::kNoteIndex);
  uint8_t key = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    key = static_cast<uint8_t>((key + 7) & 127);
    routing.plugin.ProcessMIDIEvent(0, YMIDIBytes{0x90, key, 100, 0});
    routing.plugin.ProcessMIDIEvent(0, YMIDIBytes{0x80, key, 0, 0});
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_NoteRouting_32);

}  // namespace
