// The value range bar over a 300 x 20 control, segmented (pitch 3) and as one fill (step 1), beside
// one FillRectangle of the same rectangle (the reference of both ratios); a vertical value mark with
// its label (Roboto) beside the two-point LineToF of its line alone.
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YGraphMarkerPainter.h"
#include "gui/graph/YValueRangeBar.h"
#include "model/graph/YFakeGraphSurface.h"
#include "model/graph/YPositionMarker.h"
#include "support/YRobotoTestFont.h"

namespace range_bar_bench {

constexpr YSize kSize{300, 20};
constexpr YRect kRect{0, 0, 299, 19};

class YFontDrawer : public YDrawerToYBitmap {
 public:
  YFontDrawer(YBitmap& bitmap, YFont* font) : YDrawerToYBitmap(bitmap), font_(font) {}
  YFont* GetFont(int32_t) override { return font_; }

 private:
  YFont* font_;
};

void RangeBar(benchmark::State& state, int32_t pitch) {
  YBitmap bitmap(kSize);
  bitmap.Fill(0xFF202020u);
  YDrawerToYBitmap drawer(bitmap);
  YValueRangeBarControl bar;
  bar.rect = kRect;
  bar.pitch = pitch;
  for (auto _ : state) {
    YColor colour = 0xFF3080C0u;
    PaintValueRangeBar(bar, drawer, 0.0, 1.0, colour);
    benchmark::DoNotOptimize(bitmap.Pixels()[0]);
  }
}

void BM_ValueRangeBarPitch3(benchmark::State& state) { RangeBar(state, 3); }
BENCHMARK(BM_ValueRangeBarPitch3)->Unit(benchmark::kMicrosecond);

void BM_ValueRangeBarStep1(benchmark::State& state) { RangeBar(state, 1); }
BENCHMARK(BM_ValueRangeBarStep1)->Unit(benchmark::kMicrosecond);

void BM_ValueRangeBarFillReference(benchmark::State& state) {
  YBitmap bitmap(kSize);
  bitmap.Fill(0xFF202020u);
  YDrawerToYBitmap drawer(bitmap);
  for (auto _ : state) {
    drawer.FillRectangle(kRect, 0xC83080C0u, kDrawAlphaBlend);
    benchmark::DoNotOptimize(bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_ValueRangeBarFillReference)->Unit(benchmark::kMicrosecond);

// A 400 x 200 plot with a mark at 0.3, its label "Start" at the top right of the line.
struct YMarkSetup {
  YMarkSetup() {
    bitmap.Fill(0xFF202020u);
    mark.BindValue(&value);
    mark.SetName(YString("Start"));
    mark.labelSide = 1;
    mark.UpdateMapping(surface);
  }
  YBitmap bitmap{YSize{400, 200}};
  YRobotoTestFont roboto{-11.0};
  YFontDrawer drawer{bitmap, &roboto.font};
  model_test::YFakeGraphSurface surface{YRect{0, 0, 399, 199}};
  YPositionMarker mark;
  double value = 0.3;
};

void BM_VerticalMarkWithLabel(benchmark::State& state) {
  YMarkSetup setup;
  for (auto _ : state) {
    PaintVerticalMarker(setup.mark, setup.surface, setup.drawer);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_VerticalMarkWithLabel)->Unit(benchmark::kMicrosecond);

void BM_VerticalMarkLineReference(benchmark::State& state) {
  YMarkSetup setup;
  const double x = setup.mark.LinePosition();
  const YLineStyle pen{0xE6FFFFFFu, 1, kDrawAlphaBlend};
  for (auto _ : state) {
    setup.drawer.LineToF(YPointF{x, 0.0}, YPointF{x, 199.0}, pen);
    benchmark::DoNotOptimize(setup.bitmap.Pixels()[0]);
  }
}
BENCHMARK(BM_VerticalMarkLineReference)->Unit(benchmark::kMicrosecond);

}  // namespace range_bar_bench
