// Both passes (the minimum-size measure, then arranging in the owner's area) of the two layouts
// that keep per-cell state: a 4-column grid of 400 controls, each after its plastic label, every
// tenth control spanning the three columns after its label; and a corner layout with 10 controls
// on each of its four edges and a control in each corner. The "per_control" counter is the time of
// both passes divided by the controls (400 for the grid, labels not counted; 40 for the corner).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlBenchSupport.h"
#include "gui/layout/YCornerLayout.h"
#include "gui/layout/YGridLayout.h"
#include "gui/system/YWindowsModule.h"

namespace {

constexpr int32_t kGridControls = 400;
constexpr int32_t kEdgeControls = 40;

// A one-line text of textWidth pixels, wrapped into 12-pixel lines at narrower widths.
class YBenchLabel : public YControl {
 public:
  YBenchLabel(YControl* parent, int32_t textWidth) : YControl(parent, YString("Label")), textWidth_(textWidth) {
    SetFlag(YControlFlag::Plastic, true);
  }
  int32_t ComputePlasticSize(int32_t length, YPlasticAxis axis) override {
    if (axis == YPlasticAxis::Y) return textWidth_;
    const int32_t width = std::max(length, 1);
    return 12 * ((textWidth_ + width - 1) / width);
  }

 private:
  int32_t textWidth_;
};

YControl* BenchControl(YControl* parent, int32_t index) {
  YControl* control = bench_gui::Layered(new YControl(parent, YString("Control")));
  control->SetMinimumClientSize({40 + index % 7, 16});
  control->SetLayoutRatio({index % 2, 0});
  return control;
}

void GridBenchPerControl(benchmark::State& state, int32_t controls) {
  state.counters["per_control"] =
      benchmark::Counter(controls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void GridBenchPasses(benchmark::State& state, YControl& owner, YLayout& layout, const YRect& area) {
  for (auto _ : state) {
    MeasureTotals totals;
    layout.MeasureMinimum(owner, totals);
    YRect rect = area;
    benchmark::DoNotOptimize(layout.Arrange(rect, owner));
    benchmark::DoNotOptimize(totals);
  }
}

void BM_GridLayoutBothPasses(benchmark::State& state) {
  YWindowsModule module;
  std::unique_ptr<YControl> owner(bench_gui::Layered(new YControl(&module.GetRootControl(), YString("Owner"))));
  auto* grid = new YGridLayout(*owner, 4);
  for (int32_t i = 0; i < kGridControls; ++i) {
    grid->AddControlNoSpace(*new YBenchLabel(owner.get(), 50 + 10 * (i % 5)));
    YControl* control = BenchControl(owner.get(), i);
    grid->AddControlNoSpace(*control);
    if (i % 10 == 9) grid->SetSpan(*control, 3, true);
  }
  GridBenchPasses(state, *owner, *grid, {0, 0, 399, 9999});
  GridBenchPerControl(state, kGridControls);
}
BENCHMARK(BM_GridLayoutBothPasses)->Unit(benchmark::kMicrosecond);

void BM_CornerLayoutBothPasses(benchmark::State& state) {
  YWindowsModule module;
  std::unique_ptr<YControl> owner(bench_gui::Layered(new YControl(&module.GetRootControl(), YString("Owner"))));
  auto* frame = new YCornerLayout(*owner);
  for (int32_t corner = YCornerLayout::kTopLeft; corner <= YCornerLayout::kBottomRight; ++corner) {
    YControl* control = BenchControl(owner.get(), corner);
    control->SetMinimumSize({30, 20});
    frame->PlaceControl(*control, corner);
  }
  for (int32_t i = 0; i < kEdgeControls; ++i)
    frame->PlaceControl(*BenchControl(owner.get(), i), YCornerLayout::kLeft + i % 4);
  GridBenchPasses(state, *owner, *frame, {0, 0, 799, 599});
  GridBenchPerControl(state, kEdgeControls);
}
BENCHMARK(BM_CornerLayoutBothPasses)->Unit(benchmark::kMicrosecond);

}  // namespace
