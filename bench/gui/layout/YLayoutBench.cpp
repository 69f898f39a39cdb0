// Both layout passes over a 1,000-control window whose controls sit in nested side and linear
// layouts (a strip and a column or row at every level), next to the same tree under the plain
// stacking layout of the control benchmarks. The "per_control" counter is the time of one pass
// divided by the 1,000 controls.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlBenchSupport.h"
#include "gui/layout/YLinearLayout.h"
#include "gui/layout/YSideLayout.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kControls = 1000;

// The first child of each level goes to a strip, the others to a column (a row for the leaves).
struct YSideAndLinear {
  YLayout* strip;
  YLayout* rest;
  YSideAndLinear(YControl& owner, int32_t side, int32_t direction)
      : strip(new YSideLayout(owner, side)), rest(new YLinearLayout(owner, direction)) {}
  void Add(YControl& child, int32_t index) { (index == 0 ? strip : rest)->AddControl(child); }
};

struct YPlainStack {
  YLayout* stack;
  YPlainStack(YControl& owner, int32_t, int32_t) : stack(new bench_gui::YStackLayout(owner)) {}
  void Add(YControl& child, int32_t) { stack->AddControl(child); }
};

// 10 panels of 9 groups of 10 controls: 1,000 controls below the window.
template <typename Layouts>
std::unique_ptr<YControl> BuildWindow(YWindowsModule& module) {
  std::unique_ptr<YControl> window(bench_gui::Layered(new YControl(&module.GetRootControl(), YString("Window"))));
  window->SetFlag(YControlFlag::MoveToScreenCenter, false);
  window->SetFlag(YControlFlag::AutoSaveState, false);
  window->SetFlag(YControlFlag::AutoSize, true);
  Layouts windowLayouts(*window, YSideLayout::kTop, YLinearLayout::kVertical);
  for (int32_t p = 0; p < 10; ++p) {
    YControl* panel = bench_gui::Layered(new YControl(window.get(), YString("Panel")));
    windowLayouts.Add(*panel, p);
    Layouts panelLayouts(*panel, YSideLayout::kLeft, YLinearLayout::kVertical);
    for (int32_t g = 0; g < 9; ++g) {
      YControl* group = bench_gui::Layered(new YControl(panel, YString("Group")));
      panelLayouts.Add(*group, g);
      Layouts groupLayouts(*group, YSideLayout::kTop, YLinearLayout::kHorizontal);
      for (int32_t c = 0; c < 10; ++c) {
        YControl* control = bench_gui::Layered(new YControl(group, YString("Control")));
        control->SetMinimumClientSize({40, 12});
        control->SetLayoutRatio({c % 3, c % 2});
        groupLayouts.Add(*control, c);
      }
    }
  }
  return window;
}

void PerControl(benchmark::State& state) {
  state.counters["per_control"] =
      benchmark::Counter(kControls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Layouts>
void BM_LayoutMinimumSizePass(benchmark::State& state) {
  YWindowsModule module;
  std::unique_ptr<YControl> window = BuildWindow<Layouts>(module);
  for (auto _ : state) {
    window->UpdateLayoutTree();
    benchmark::DoNotOptimize(window->GetMinimumSize());
  }
  PerControl(state);
}
BENCHMARK_TEMPLATE(BM_LayoutMinimumSizePass, YSideAndLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LayoutMinimumSizePass, YPlainStack)->Unit(benchmark::kMicrosecond);

// The whole window layout: both passes with the sizes detected again.
template <typename Layouts>
void BM_LayoutBothPasses(benchmark::State& state) {
  YWindowsModule module;
  std::unique_ptr<YControl> window = BuildWindow<Layouts>(module);
  window->RecalculateWindowLayout();
  for (auto _ : state) {
    window->SetFlag(YControlFlag::SizesDetected, false);
    window->RecalculateWindowLayout();
    benchmark::DoNotOptimize(window->GetSize());
  }
  PerControl(state);
}
BENCHMARK_TEMPLATE(BM_LayoutBothPasses, YSideAndLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LayoutBothPasses, YPlainStack)->Unit(benchmark::kMicrosecond);

}  // namespace
