// The splitter and the zoom bar: the layout of a 4 x 4 splitter (the tracks shared and 16 cells
// placed), one divider-drag move after a press routed through a shown window of the headless
// system (the sizes moved, the splitter laid out again with its cells and repainted), and the zoom
// bar's ApplyRange with all four buttons.
#include <benchmark/benchmark.h>

#include "core/text/YString.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/controls/panels/YSplitter.h"
#include "gui/controls/values/YZoomer.h"

namespace {

constexpr int32_t kGrid = 4;

struct SplitterWindow : bench_gui::YShownBenchWindow {
  SplitterWindow() : YShownBenchWindow("Editor", {440, 340}) {
    split = new YSplitter(window.get(), YString("Split"), false);
    split->SetPosition({20, 20});
    split->SetSize({400, 300});
    split->SetGrid(kGrid, kGrid);
    for (int32_t i = 0; i < kGrid * kGrid; ++i) {
      auto* cell = new YControl(split, YString("Cell"));
      cell->SetMinimumClientSize({16, 12});
      split->SetCellControl(i % kGrid, i / kGrid, cell);
    }
    Show();
  }
  YSplitter* split = nullptr;
};

void BM_SplitterLayout4x4(benchmark::State& state) {
  SplitterWindow w;
  for (auto _ : state) {
    w.split->UpdateAppearance();
    benchmark::DoNotOptimize(w.split->GetTrack(YSplitterAxis::Column, 3).size.Get());
  }
  if (w.split->GetCell(3, 3).control->GetSize().width <= 0) state.SkipWithError("the cells were not placed");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitterLayout4x4)->Unit(benchmark::kMicrosecond);

void BM_SplitterDividerDragMove(benchmark::State& state) {
  SplitterWindow w;
  const YPoint origin = w.split->GetWindowOrigin();
  const int32_t x = origin.x + w.split->GetColumnDividerStart(1) + 1;
  const int32_t y = origin.y + 40;
  w.Send(YInputEvent::kLeftPress, {x, y});
  if (w.split->GetDraggedColumnDivider() != 1) state.SkipWithError("the press missed the divider");
  // The moves go to the splitter as the capture routes them while the button is held. The window
  // system's queue is not pumped meanwhile: the headless back end never saw the button go down, and
  // a pump may end the press.
  int32_t step = 0;
  for (auto _ : state) {
    YInputEvent move = w.At(YInputEvent::kMove, {x + (step ^= 24), y});
    benchmark::DoNotOptimize(w.split->HandleEvent(move));
  }
  const double before = w.split->GetTrack(YSplitterAxis::Column, 1).size.Get();
  YInputEvent probe = w.At(YInputEvent::kMove, {x + 40, y});
  w.split->HandleEvent(probe);
  if (w.split->GetTrack(YSplitterAxis::Column, 1).size.Get() == before) state.SkipWithError("the move dragged nothing");
  w.Send(YInputEvent::kLeftRelease, {x, y});
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitterDividerDragMove)->Unit(benchmark::kMicrosecond);

void BM_ZoomerApplyRange(benchmark::State& state) {
  bench_gui::YShownBenchWindow w("Editor", {440, 60});
  auto* bar = new YZoomer(w.window.get(), YString("Zoomer"), YZoomer::kHorizontal, 0.0, 1000.0, YZoomer::kAllButtons, 1.0);
  bar->SetPosition({10, 10});
  bar->SetSize({400, 16});
  w.Show();
  bar->SetRange(0.0, 1000.0, 100.0, 250.0, false);
  double position = 100.0;
  for (auto _ : state) {
    bar->PositionLink().Set(position = 1100.0 - position);  // 1000 (pulled back to 750) and 100
    bar->ApplyRange(false);
    benchmark::DoNotOptimize(bar->GetPosition());
    w.PumpNowAndThen();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ZoomerApplyRange);

}  // namespace
