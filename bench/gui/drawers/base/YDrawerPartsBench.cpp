// Nine-part images and bitmap parts into a full-HD target. A nine-part image (unscaled corners,
// repeated edges, stretched centre, Copy) is set beside one stretched blit of the whole area, its
// yardstick; the parts draw with each layout. The style shape runs on a drawer that draws nothing,
// to show its point lists stay off the heap. Figures are destination megapixels per second;
// "allocations" is per call and must stay 0.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YStyleShape.h"

namespace {

using bench_gui::FillRandom;
using bench_gui::kHeight;
using bench_gui::kPixels;
using bench_gui::kWidth;

constexpr int32_t kSourceSize = 96;
constexpr int32_t kCorner = 24;

template <typename Call>
void Run(benchmark::State& state, int64_t pixels, Call&& call) {
  for (auto _ : state) {
    call();
    benchmark::ClobberMemory();
  }
  if (pixels > 0) {
    state.counters["MP/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pixels / 1e6, benchmark::Counter::kIsRate);
  }
  const int64_t before = BenchAllocationCount();
  call();
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
}

void BM_DrawResizableBitmap(benchmark::State& state) {
  YBitmap target(YSize{kWidth, kHeight}), source(YSize{kSourceSize, kSourceSize});
  FillRandom(target, 1);
  FillRandom(source, 2);
  YDrawerToYBitmap drawer(target);
  Run(state, kPixels, [&] {
    benchmark::DoNotOptimize(drawer.DrawResizableBitmap({0, 0, kWidth - 1, kHeight - 1}, &source,
                                                        {0, 0, kSourceSize - 1, kSourceSize - 1}, kCorner, kCorner,
                                                        YDrawer::kBitmapLayoutStretch, YDrawer::kBitmapLayoutHPattern,
                                                        YDrawer::kBitmapLayoutVPattern, 255, kDrawCopy, 1.0));
  });
}
BENCHMARK(BM_DrawResizableBitmap)->Unit(benchmark::kMillisecond);

void BM_StretchBltWholeArea(benchmark::State& state) {
  YBitmap target(YSize{kWidth, kHeight}), source(YSize{kSourceSize, kSourceSize});
  FillRandom(target, 1);
  FillRandom(source, 2);
  YDrawerToYBitmap drawer(target);
  Run(state, kPixels, [&] {
    drawer.StretchBlt({0, 0, kWidth - 1, kHeight - 1}, &source, {0, 0, kSourceSize - 1, kSourceSize - 1}, 255,
                      kDrawCopy);
  });
}
BENCHMARK(BM_StretchBltWholeArea)->Unit(benchmark::kMillisecond);

// Arg: layout 0 Stretch, 1 HPattern, 2 VPattern, 3 Pattern.
void BM_DrawBitmapPart(benchmark::State& state) {
  const auto layout = static_cast<uint8_t>(state.range(0));
  YBitmap target(YSize{kWidth, kHeight}), source(YSize{kSourceSize, kSourceSize});
  FillRandom(target, 3);
  FillRandom(source, 4);
  YDrawerToYBitmap drawer(target);
  Run(state, kPixels, [&] {
    drawer.DrawBitmapPart({0, 0, kWidth - 1, kHeight - 1}, &source, {0, 0, kSourceSize - 1, kSourceSize - 1}, layout,
                          200, kDrawAlphaBlend);
  });
}
BENCHMARK(BM_DrawBitmapPart)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Takes every call and draws nothing: what is left is the shape's own work.
class NullDrawer final : public YDrawer {
 public:
  YRect GetClipRect() const override { return {0, 0, kWidth - 1, kHeight - 1}; }
  void SetClipRect(const YRect&) override {}
  void FillRectangle(YRect, YColor, YDrawMode) override {}
  void FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor, YDrawMode, const YPoint&) override {
    benchmark::DoNotOptimize(points.Items());
  }
  void PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle&, const YPoint&) override {
    benchmark::DoNotOptimize(points.Items());
  }
};

// Arg: border width (1: octagon outline, 3: corner pieces and bands).
void BM_DrawStyleShapeTriangle(benchmark::State& state) {
  YStyleShape shape;
  shape.rectangle = {10, 10, 209, 59};
  shape.borderWidth = static_cast<int32_t>(state.range(0));
  shape.cornerSize = 8;
  shape.borderColour = 0xFF404040u;
  shape.fillColour = shape.secondFillColour = 0xFF202020u;
  shape.cornerType = YStyleShape::kTriangle;
  NullDrawer drawer;
  Run(state, 0, [&] { drawer.DrawStyleShape(shape); });
}
BENCHMARK(BM_DrawStyleShapeTriangle)->Arg(1)->Arg(3);

}  // namespace
