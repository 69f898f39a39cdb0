// The software drawer's FillRectangle over a full-HD and a 64 x 64 rectangle in modes 1 (colour
// alpha 128), 3, 7, 12 and 20, beside BitBlt of the same area and mode (the fill reads no source, so
// it should be no slower) and, for Copy, beside the bitmap's own FillRect (the fill's road there).
// Arguments: mode, rectangle side (1920 stands for 1920 x 1080).
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

YRect Area(int64_t side) {
  return side == bench_gui::kWidth ? YRect{0, 0, bench_gui::kWidth - 1, bench_gui::kHeight - 1}
                                   : YRect{0, 0, static_cast<int32_t>(side) - 1, static_cast<int32_t>(side) - 1};
}

int64_t PixelsOf(const YRect& r) { return (int64_t{r.right} - r.left + 1) * (int64_t{r.bottom} - r.top + 1); }

// Alpha 128 for AlphaBlend, so it runs the blending loop rather than the plain fill.
uint8_t AlphaFor(YDrawMode mode) { return mode == kDrawAlphaBlend ? 128 : 200; }

void BM_FillRectangle(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const YRect area = Area(state.range(1));
  YBitmap target(YSize{bench_gui::kWidth, bench_gui::kHeight});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const YColor colour = (YColor{AlphaFor(mode)} << 24) | 0x3C9AD2u;
  for (auto _ : state) {
    drawer.FillRectangle(area, colour, mode);
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * PixelsOf(area)) / 1e6, benchmark::Counter::kIsRate);
}

void BM_FillRectangleBitBlt(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const YRect area = Area(state.range(1));
  YBitmap target(YSize{bench_gui::kWidth, bench_gui::kHeight}), source(YSize{bench_gui::kWidth, bench_gui::kHeight});
  bench_gui::FillRandom(target, 1);
  bench_gui::FillRandom(source, 2);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.BitBlt(area, &source, {0, 0}, AlphaFor(mode), mode);
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * PixelsOf(area)) / 1e6, benchmark::Counter::kIsRate);
}

void BM_FillRectangleBitmapFillRect(benchmark::State& state) {
  const YRect area = Area(state.range(1));
  YBitmap target(YSize{bench_gui::kWidth, bench_gui::kHeight});
  bench_gui::FillRandom(target, 1);
  for (auto _ : state) {
    YRect r = area;
    target.FillRect(r, 0xC83C9AD2u);
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * PixelsOf(area)) / 1e6, benchmark::Counter::kIsRate);
}

void Modes(benchmark::internal::Benchmark* b) {
  for (int64_t mode : {1, 3, 7, 12, 20}) {
    for (int64_t side : {1920, 64}) b->Args({mode, side});
  }
}

}  // namespace

BENCHMARK(BM_FillRectangle)->Apply(Modes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRectangleBitBlt)->Apply(Modes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRectangleBitmapFillRect)->Args({12, 1920})->Args({12, 64})->Unit(benchmark::kMicrosecond);
