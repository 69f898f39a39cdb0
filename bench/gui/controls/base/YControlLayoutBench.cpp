// The layout costs of a 1,000-control window three levels deep: the size pass alone, and the whole
// window layout (sizes detected again, appearance of every control recomputed). The "allocations"
// counter is the operator new calls of one layout of the unchanged tree after the first: it must be 0.
#include <benchmark/benchmark.h>

#include <memory>

#include "YBenchAllocations.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/YControlBenchSupport.h"
#include "gui/layout/YLayout.h"
#include "gui/system/YWindowsModule.h"

namespace {

// A window with 10 panels of 9 groups of 10 controls: 1,000 controls below the window.
std::unique_ptr<YControl> BuildWindow(YWindowsModule& module) {
  std::unique_ptr<YControl> window(bench_gui::Layered(new YControl(&module.GetRootControl(), YString("Window"))));
  window->SetFlag(YControlFlag::MoveToScreenCenter, false);
  window->SetFlag(YControlFlag::AutoSaveState, false);
  window->SetFlag(YControlFlag::AutoSize, true);  // as large as its contents
  auto* windowStack = new bench_gui::YStackLayout(*window);
  for (int32_t p = 0; p < 10; ++p) {
    YControl* panel = bench_gui::Layered(new YControl(window.get(), YString("Panel")));
    windowStack->AddControl(*panel);
    auto* panelStack = new bench_gui::YStackLayout(*panel);
    for (int32_t g = 0; g < 9; ++g) {
      YControl* group = bench_gui::Layered(new YControl(panel, YString("Group")));
      panelStack->AddControl(*group);
      auto* groupStack = new bench_gui::YStackLayout(*group);
      for (int32_t c = 0; c < 10; ++c) {
        YControl* control = bench_gui::Layered(new YControl(group, YString("Control")));
        control->SetMinimumClientSize({40, 12});
        groupStack->AddControl(*control);
      }
    }
  }
  return window;
}

void BM_ControlUpdateLayoutTree(benchmark::State& state) {
  YWindowsModule module;
  std::unique_ptr<YControl> window = BuildWindow(module);
  for (auto _ : state) {
    window->UpdateLayoutTree();
    benchmark::DoNotOptimize(window->GetMinimumSize());
  }
}
BENCHMARK(BM_ControlUpdateLayoutTree)->Unit(benchmark::kMicrosecond);

void BM_ControlRecalculateWindowLayout(benchmark::State& state) {
  YWindowsModule module;
  std::unique_ptr<YControl> window = BuildWindow(module);
  window->RecalculateWindowLayout();
  int64_t allocations = 0;
  for (auto _ : state) {
    window->SetFlag(YControlFlag::SizesDetected, false);
    const int64_t before = BenchAllocationCount();
    window->RecalculateWindowLayout();
    allocations = BenchAllocationCount() - before;
    benchmark::DoNotOptimize(window->GetSize());
  }
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ControlRecalculateWindowLayout)->Unit(benchmark::kMicrosecond);

}  // namespace
