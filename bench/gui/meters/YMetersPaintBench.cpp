// One GUI tick of a meters panel of 8 bar meters and 8 time-graph curves of 1,000 pixels: the
// panel's Update (the meters' bars from their analysers), each curve's history copied in time order
// (Prepare) and drawn as additive anti-aliased segments into a 1000 x 200 graph picture. Times are
// microseconds per tick; the bars' update alone is measured beside it with its allocations (goal:
// 0 per tick). BM_MetersPanelTickOnGraphEditor is the same tick with the curves drawn as the time
// graph draws them: attached to a 1000 x 200 graph editor and painted by PaintMeterGraphCurve (line
// and fill) through the software drawer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/graph/YGraphBenchDrawer.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/meters/YTimeGraphPainters.h"
#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeterView.h"
#include "model/meters/YMeters.h"

namespace meters_paint_bench {

constexpr int32_t kItems = 8;
constexpr int32_t kWidth = 1000;
constexpr int32_t kHeight = 200;

class ShownView : public YMeterView {
 public:
  bool IsShownWithArea() const override { return true; }
  void InvalidateSelf() override {}
};

struct Panel {
  Panel() {
    panel.SetViews(&view, &view);
    for (int32_t i = 0; i < kItems; ++i) {
      auto* history = new YPeakLevelHistory;
      history->SetBarMode(2);
      auto* meter = new YLevelMeter(YString("Level"), history);
      auto* series = new YMeterGraphSeries(YString("Curve"), history);
      series->SetColor(0xFF40A0F0u);
      panel.AddAnalyser(history);
      panel.AddMeterItem(meter);
      panel.AddGraphSeries(series);
      meters.push_back(meter);
      curves.push_back(series);
    }
    panel.SetInUse(true);
    panel.Setup(2, 48000.0);
    panel.Reset();
    for (YMeterGraphSeries* s : curves) s->Prepare(kWidth);
  }
  ShownView view;
  YMeters panel;
  std::vector<YLevelMeter*> meters;
  std::vector<YMeterGraphSeries*> curves;
};

void PaintCurve(YBitmap& target, const YMeterGraphSeries& series, int32_t index) {
  const YAlignedArray<float>& values = series.GetCurveValues();
  const int32_t n = values.GetLength();
  // A test curve where the history is still flat: a sine per curve so every segment is drawn.
  auto y = [&](int32_t x) {
    const double v = x < n ? values[x] : 0.0;
    return (0.5 + 0.4 * std::sin(0.01 * x + index) + 0.05 * v) * (kHeight - 1);
  };
  YPointF p0{0.0, y(0)};
  for (int32_t x = 1; x < kWidth; ++x) {
    YPointF p1{static_cast<double>(x), y(x)};
    const YPointF next = p1;
    target.AddSegmentAA(p0, p1, series.GetColor());
    p0 = next;
  }
}

void BM_MetersPanelTick(benchmark::State& state) {
  Panel p;
  YBitmap graph(YSize{kWidth, kHeight});
  for (auto _ : state) {
    graph.Fill(0xFF000000u);
    p.panel.Update();
    for (int32_t i = 0; i < kItems; ++i) {
      p.curves[static_cast<size_t>(i)]->Prepare(kWidth);
      PaintCurve(graph, *p.curves[static_cast<size_t>(i)], i);
    }
    benchmark::DoNotOptimize(graph.Pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MetersPanelTick)->Unit(benchmark::kMicrosecond);

void BM_MetersPanelTickOnGraphEditor(benchmark::State& state) {
  Panel p;
  bench_gui::YShownBenchWindow bench{"MetersPaint", YSize{kWidth, kHeight}};
  auto* editor = new YGraphEditor(bench.window.get(), YString("TimeGraph"));
  editor->SetPosition({0, 0});
  editor->SetSize(YSize{kWidth, kHeight});
  editor->HideAxes();
  bench.Show();
  editor->UpdateAppearance();
  for (YMeterGraphSeries* s : p.curves) {
    s->SetDisplayValues(0.3f, 1.0f);
    s->ApplyAppearance();
    s->AttachToGraph(*editor);
  }
  YBitmap graph(YSize{kWidth, kHeight});
  graph_bench::YGraphBenchDrawer drawer(graph);
  for (auto _ : state) {
    graph.Fill(0xFF000000u);
    p.panel.Update();
    for (YMeterGraphSeries* s : p.curves) {
      s->Prepare(kWidth);
      PaintMeterGraphCurve(s->GetGraphCurve(), *editor, drawer);
    }
    benchmark::DoNotOptimize(graph.Pixels());
  }
  state.SetItemsProcessed(state.iterations());
  bench.Close();
}
BENCHMARK(BM_MetersPanelTickOnGraphEditor)->Unit(benchmark::kMicrosecond);

void BM_MetersUpdateDisplay(benchmark::State& state) {
  Panel p;
  for (YLevelMeter* m : p.meters) m->UpdateDisplay();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    for (YLevelMeter* m : p.meters) m->UpdateDisplay();
    benchmark::DoNotOptimize(p.meters.front()->GetBars(0).levelEnd);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_MetersUpdateDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace meters_paint_bench
