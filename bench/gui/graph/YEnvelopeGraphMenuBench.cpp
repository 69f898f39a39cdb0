// The envelope graph's context menu over a 100-point envelope: building the whole menu (controls,
// preset bar, the 13 curvature icons) beside drawing the icons alone (the reference of the ratio),
// and one per-point property command on all 100 points (lock, write, notify, repaint) beside
// YEnvelope::Changed on the same envelope.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/threads/YLock.h"
#include "gui/controls/base/YControl.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeGraphMenu.h"

namespace envelope_graph_menu_bench {

constexpr int32_t kPoints = 100;

struct YSetup {
  YSetup() {
    YEnvelope& e = *graph.GetEnvelope();
    e.OwnerLock = &lock;
    for (int32_t i = 0; i < kPoints; ++i) e.AddPoint(i / (kPoints - 1.0), ((i * 7) % 11) / 10.0);
    e.Changed();
    graph.CollectPointSet(points);
  }
  YControl owner{nullptr, YString("Graph")};
  YReadMostlyLock lock;
  YEnvelopeGraph graph;
  std::vector<YEnvelopePoint*> points;
};

void BM_EnvelopeGraphMenuBuild(benchmark::State& state) {
  YSetup setup;
  for (auto _ : state) {
    YEnvelopeGraphMenu menu(setup.owner, setup.graph, YPoint{10, 10}, setup.points, true);
    benchmark::DoNotOptimize(menu.GetCurvatureSelector());
  }
  YEnvelopeGraphMenu check(setup.owner, setup.graph, YPoint{10, 10}, setup.points, true);
  if (check.GetCurvatureSelector() == nullptr) state.SkipWithError("the menu was not built");
}
BENCHMARK(BM_EnvelopeGraphMenuBuild)->Unit(benchmark::kMillisecond);

void BM_EnvelopeGraphMenuIconsReference(benchmark::State& state) {
  YAlphaMask mask;
  for (auto _ : state) {
    for (int32_t type = 0; type < YEnvelopeGraphMenu::kTypeCount; ++type) {
      YEnvelopeGraphMenu::DrawCurvatureIcon(mask, type);
      benchmark::DoNotOptimize(mask.Mask());
    }
  }
}
BENCHMARK(BM_EnvelopeGraphMenuIconsReference)->Unit(benchmark::kMillisecond);

void BM_EnvelopeGraphMenuPropertyCommand(benchmark::State& state) {
  YSetup setup;
  YEnvelopeGraphMenu menu(setup.owner, setup.graph, YPoint{10, 10}, setup.points, true);
  for (auto _ : state) {
    menu.OnClearSmoothing();
    benchmark::DoNotOptimize(setup.graph.GetEnvelope()->Stamp);
  }
  if (!menu.GetLastError().IsEmpty()) state.SkipWithError("the command failed");
}
BENCHMARK(BM_EnvelopeGraphMenuPropertyCommand)->Unit(benchmark::kMicrosecond);

void BM_EnvelopeGraphMenuChangedReference(benchmark::State& state) {
  YSetup setup;
  YEnvelope& e = *setup.graph.GetEnvelope();
  for (auto _ : state) {
    e.Changed();
    benchmark::DoNotOptimize(e.Stamp);
  }
}
BENCHMARK(BM_EnvelopeGraphMenuChangedReference)->Unit(benchmark::kMicrosecond);

}  // namespace envelope_graph_menu_bench
