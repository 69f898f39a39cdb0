// Buttons: a press and release routed through a shown native window of the headless system until
// the deferred click has run, beside the change event run at once (ExecuteOnChange) alone; a flat
// button's highlight (PaintFrame, hovered) beside one FillRectangle of its size.
#include <benchmark/benchmark.h>

#include "gui/controls/YControlInputBenchSupport.h"
#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/controls/buttons/YButton.h"
#include "gui/controls/base/YControlEvents.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

constexpr YPoint kButtonPoint{40, 15};
constexpr YSize kButtonSize{80, 24};

using bench_gui::YControlEventCounter;

struct YButtonBenchWindow : bench_gui::YShownBenchWindow {
  YButtonBenchWindow() : YShownBenchWindow("Dialog", {200, 60}) {
    button = new YButton(window.get(), YString("Ok"), YCaptionRef(YString("Ok"), 24));
    button->SetPosition({10, 5});
    button->SetSize(kButtonSize);
    Show();
  }
  YButton* button = nullptr;
};

void BM_ButtonPressReleaseUntilTheClickRan(benchmark::State& state) {
  YButtonBenchWindow bench;
  YControlEventCounter listener;
  bench.button->ButtonClicked.AddCallback(&listener, &YControlEventCounter::OnClick);
  bench.button->Changed.AddCallback(&listener, &YControlEventCounter::OnChanged);
  bench.Hover(kButtonPoint);
  for (auto _ : state) {
    bench.PressAndRelease(kButtonPoint);
    GetDeferredCallQueue().Flush();  // what the window manager's tick does
    bench.PumpNowAndThen();
  }
  if (listener.clicks != state.iterations() || listener.changes != state.iterations())
    state.SkipWithError("not every press and release clicked");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ButtonPressReleaseUntilTheClickRan);

void BM_ButtonExecuteOnChange(benchmark::State& state) {
  YButtonBenchWindow bench;
  YControlEventCounter listener;
  bench.button->Changed.AddCallback(&listener, &YControlEventCounter::OnChanged);
  for (auto _ : state) benchmark::DoNotOptimize(ExecuteOnChange(*bench.button));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ButtonExecuteOnChange);

// The flat button hovered, so its highlight is filled: alpha ((255 + 1) x 30) >> 8 = 30.
struct YFlatButtonBench {
  YFlatButtonBench() : bitmap(kButtonSize), drawer(bitmap) {
    button.SetFramed(false);
    button.SetHighlightColor(0xFF2060C0);
    button.SetSize(kButtonSize);
    button.SetFlag(YControlFlag::MouseInside, true);
    bitmap.Fill(0xFFC0C0C0);
  }
  YControl window;
  YButton button{&window, YString("Flat"), YCaptionRef()};
  YBitmap bitmap;
  YDrawerToYBitmap drawer;
};

void BM_FlatButtonPaintFrame(benchmark::State& state) {
  YFlatButtonBench bench;
  if ((bench.button.GetPaintState() & 4) == 0) state.SkipWithError("the button is not hovered");
  for (auto _ : state) benchmark::DoNotOptimize(bench.button.PaintFrame(bench.drawer));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlatButtonPaintFrame);

void BM_FlatButtonFillRectangleAlone(benchmark::State& state) {
  YFlatButtonBench bench;
  const YRect rect{0, 0, kButtonSize.width - 1, kButtonSize.height - 1};
  for (auto _ : state) {
    bench.drawer.FillRectangle(rect, 0x1E2060C0, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlatButtonFillRectangleAlone);

}  // namespace
