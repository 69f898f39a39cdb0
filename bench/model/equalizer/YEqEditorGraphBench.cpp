// The equalizer editor graph's drag. BM_EqEditor_Drag: one move event of a point drag with ten
// bands, five of them selected (group mode), under the plug-in lock the audio thread waits for;
// every band notified at once, as by default.
#include <benchmark/benchmark.h>

#include "YBenchAllocations.h"
#include "core/threads/YLock.h"
#include "model/YModelBenchSupport.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqEditorGraph.h"

namespace {

using bench_model::SystemRunning;

// An editor of 600 x 300 pixels at scale 1 that only answers.
class BenchSurface final : public YGraphSurface {
 public:
  YGraphView GetView() const override { return {{0, 0, 600, 300}}; }
  YRect GetGraphRect() const override { return {0, 0, 600, 300}; }
  YRect GetHitRect() const override { return {0, 0, 600, 300}; }
  YPoint GetPosition() const override { return {}; }
  void SetReadout(const YString&, double) override {}
  YString FormatReadout(double, double) const override { return YString(); }
  void Invalidate() override { ++invalidations; }
  int32_t ScaleLength(int32_t length) const override { return length; }
  int32_t GetGrabDistance() const override { return 4; }
  YPoint SetCursorPos(YPoint, YPoint current, bool) override { return current; }
  int64_t invalidations = 0;
};

class ChangeCounter : public YEventReceiver {
 public:
  void OnChanged(const YEqEditorBandArgs&) { ++changes; }
  int64_t changes = 0;
};

void BM_EqEditor_Drag(benchmark::State& state) {
  SystemRunning system;
  YLock lock;
  YDynamicBandEqualizerCore eq;
  eq.lock = &lock;
  eq.SetSampleRate(2, 48000.0);
  eq.Update();
  BenchSurface surface;
  YEqEditorGraph& graph = eq.editorGraph;
  graph.UpdateMapping(surface);
  for (int32_t i = 0; i < 10; ++i) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    band->X = eq.bands.mapping.PixelToX(50.0 + 50.0 * i);
    band->Y = 0.0;
    band->Selected = i < 5;
  }
  ChangeCounter counter;
  graph.OnBandChanged.AddCallback(&counter, &ChangeCounter::OnChanged);
  YInputEvent event;
  event.kind = YInputEvent::kLeftPress;
  event.x = 50;
  event.y = 150;
  graph.HandleInput(surface, event);
  event.kind = YInputEvent::kMove;
  int32_t step = 1;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    event.x += step;  // back and forth, so the band stays in range
    if (event.x >= 60 || event.x <= 40) step = -step;
    benchmark::DoNotOptimize(graph.HandleInput(surface, event));
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["notified"] = benchmark::Counter(static_cast<double>(counter.changes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EqEditor_Drag)->Unit(benchmark::kNanosecond);

}  // namespace
