// The tuner display: one content paint of a 300 x 100 display into a software bitmap, the
// single-pitch view (a flat note in the full layout: needle, box, three texts) and the poly view
// (six rows, three strings detected with bars), beside a reference that fills the same area once,
// so the figures read as a multiple of the cheapest paint in the same run. GUI thread only; the poly
// results are read without a lock.
#include <benchmark/benchmark.h>

#include <cmath>

#include "analysis/tuner/YTuner.h"
#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/controls/YControlInputBenchSupport.h"
#include "gui/controls/tuner/YTunerDisplay.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/style/YStyle.h"
#include "support/YRobotoTestFont.h"

namespace {

class TunerBenchStyle final : public YStyle {
 public:
  explicit TunerBenchStyle(YFont& font) : font_(font) {}
  YFont* GetFont(int32_t, const YControl*) override { return &font_; }
  YColor GetColor(int32_t number, const YControl*, uint8_t) override {
    return number == 1 ? 0xFF202020u : 0xFFE0E0E0u;
  }

 private:
  YFont& font_;
};

constexpr YSize kDisplaySize{300, 100};

struct YTunerDisplayBench {
  explicit YTunerDisplayBench(bool poly) : bitmap(kDisplaySize), drawer(bitmap) {
    bench.module.SetGlobalStyle(&style);
    display = new YTunerDisplay(bench.window.get(), YString("Tuner"), &tuner);
    display->SetPosition({0, 0});
    display->SetSize(kDisplaySize);
    if (poly) {
      display->SetFlags(0, YTunerDisplay::kColumns | YTunerDisplay::kAutomaticView);
      tuner.poly.SetResult(1, true, 0.12);
      tuner.poly.SetResult(3, true, -0.04);
      tuner.poly.SetResult(5, true, 0.0);
    } else {
      tuner.detector.SetResult(440.0 * std::pow(2.0, -0.3 / 12.0));
    }
    bench.Show();
    drawer.SetStyle(&style);
    drawer.SetPaintedControl(display);
  }
  ~YTunerDisplayBench() {
    bench.Close();
    bench.module.SetGlobalStyle(nullptr);
  }

  YRobotoTestFont roboto{-13.0};
  TunerBenchStyle style{roboto.font};
  bench_gui::YShownBenchWindow bench{"Tuner", kDisplaySize};
  YTuner tuner;
  YTunerDisplay* display = nullptr;
  YBitmap bitmap;
  YDrawerToYBitmap drawer;
};

// Arg 0: single-pitch view; 1: poly view.
void BM_TunerDisplayPaint(benchmark::State& state) {
  YTunerDisplayBench b(state.range(0) != 0);
  for (auto _ : state) {
    b.display->PaintContent(b.drawer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TunerDisplayPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: one opaque fill of the display's area.
void BM_TunerDisplayPaintReferenceFill(benchmark::State& state) {
  YTunerDisplayBench b(false);
  for (auto _ : state) {
    b.drawer.FillRectangle({0, 0, kDisplaySize.width - 1, kDisplaySize.height - 1}, 0xFF808080u, kDrawAlphaBlend);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TunerDisplayPaintReferenceFill)->Unit(benchmark::kMillisecond);

}  // namespace
