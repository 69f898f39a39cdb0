// The envelope graph's editing on a 1000-point envelope over a 10000-pixel plot: one step of a point
// drag with live change events (lock, move, normalize, notify) beside YEnvelope::Changed alone on
// the same envelope (the reference of the ratio), and a drawing stroke across the whole envelope.
#include <benchmark/benchmark.h>

#include "YBenchAllocations.h"
#include "core/system/YInputEvent.h"
#include "core/threads/YLock.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "model/graph/YFakeGraphSurface.h"

namespace envelope_graph_input_bench {

constexpr int32_t kPoints = 1000;
constexpr int32_t kWidth = 10000;

struct YListener : YEventReceiver {
  void On(const YEnvelopePointsChangedArgs& args) { sum += args.index; }
  int64_t sum = 0;
};

void FillShape(YEnvelope& envelope) {
  envelope.DeletePoints();
  for (int32_t i = 0; i < kPoints; ++i) envelope.AddPoint(i / (kPoints - 1.0), ((i * 7) % 11) / 10.0).Flags = 0;
  envelope.Changed();
}

struct YSetup {
  YSetup() {
    graph.SetEditable(true);
    graph.GetEnvelope()->OwnerLock = &lock;
    FillShape(*graph.GetEnvelope());
    graph.ViewChanged(surface);
    graph.GetEnvelope()->PointsChanged.AddCallback(&listener, &YListener::On);
  }
  YInputEvent Event(int32_t kind, int32_t x, int32_t y) const {
    YInputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
  }
  model_test::YFakeGraphSurface surface{{0, 0, kWidth - 1, 299}};
  YReadMostlyLock lock;
  YEnvelopeGraph graph;
  YListener listener;
};

void BM_EnvelopeGraphMovePointStep(benchmark::State& state) {
  YSetup setup;
  YEnvelope& e = *setup.graph.GetEnvelope();
  const int32_t column = static_cast<int32_t>(setup.graph.GetMapping().XToPixel(e.GetPoint(500).X));
  const int32_t row = static_cast<int32_t>(setup.graph.GetMapping().YToPixel(e.GetPoint(500).Y));
  YInputEvent press = setup.Event(YInputEvent::kLeftPress, column, row);
  setup.graph.HandleEvent(setup.surface, press);
  // Warm-up: both positions once.
  int32_t step = 0;
  for (; step < 2; ++step) {
    YInputEvent move = setup.Event(YInputEvent::kMove, column + ((step & 1) != 0 ? 3 : -3), row);
    setup.graph.HandleEvent(setup.surface, move);
  }
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    YInputEvent move = setup.Event(YInputEvent::kMove, column + ((step++ & 1) != 0 ? 3 : -3), row);
    benchmark::DoNotOptimize(setup.graph.HandleEvent(setup.surface, move));
  }
  ReportAllocations(state, before);
  if (setup.graph.GetPointer(0).target != 500) state.SkipWithError("the drag lost its point");
}
BENCHMARK(BM_EnvelopeGraphMovePointStep)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeGraphMovePointChangedReference(benchmark::State& state) {
  YSetup setup;
  YEnvelope& e = *setup.graph.GetEnvelope();
  e.Changed();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    e.Changed();
    benchmark::DoNotOptimize(e.Stamp);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_EnvelopeGraphMovePointChangedReference)->Unit(benchmark::kMicrosecond);

// One stroke from the left edge to the right one in 10-pixel steps (a drawn point each, the old
// points in its way removed); the envelope is filled again outside the timing.
void BM_EnvelopeGraphDrawSpanStroke(benchmark::State& state) {
  YSetup setup;
  YEnvelope& e = *setup.graph.GetEnvelope();
  for (auto _ : state) {
    state.PauseTiming();
    FillShape(e);
    state.ResumeTiming();
    int32_t previous = 0;
    for (int32_t x = 0; x < kWidth; x += 10) {
      setup.graph.DrawSpan(setup.surface, 0, x, 150, previous);
      previous = x;
    }
    benchmark::DoNotOptimize(e.GetPointCount());
  }
}
BENCHMARK(BM_EnvelopeGraphDrawSpanStroke)->Unit(benchmark::kMicrosecond);

}  // namespace envelope_graph_input_bench
