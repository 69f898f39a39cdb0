// The software drawer's Rectangle outline of 1000 x 800 pixels in modes 1, 12, 14 and 24, beside
// four one-pixel-wide FillRectangle calls that paint the same sides (the outline should cost no more
// than about 1.2 times those). Colour alpha 200, so AlphaBlend blends rather than stores. Argument:
// the mode.
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

constexpr YRect kOutline{10, 10, 1009, 809};
constexpr YColor kOutlineColour = 0xC83C9AD2u;
// Two rows of 1000 and two columns of 798.
constexpr int64_t kOutlinePixels = 2 * 1000 + 2 * 798;

void ReportOutlinePixels(benchmark::State& state) {
  state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kOutlinePixels) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_Rectangle(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{bench_gui::kWidth, bench_gui::kHeight});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    drawer.Rectangle(kOutline, kOutlineColour, mode);
    benchmark::ClobberMemory();
  }
  ReportOutlinePixels(state);
}

void BM_RectangleAsFourFills(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{bench_gui::kWidth, bench_gui::kHeight});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const YRect& r = kOutline;
  for (auto _ : state) {
    drawer.FillRectangle({r.left, r.top, r.right, r.top}, kOutlineColour, mode);
    drawer.FillRectangle({r.left, r.bottom, r.right, r.bottom}, kOutlineColour, mode);
    drawer.FillRectangle({r.left, r.top + 1, r.left, r.bottom - 1}, kOutlineColour, mode);
    drawer.FillRectangle({r.right, r.top + 1, r.right, r.bottom - 1}, kOutlineColour, mode);
    benchmark::ClobberMemory();
  }
  ReportOutlinePixels(state);
}

void OutlineModes(benchmark::internal::Benchmark* b) {
  for (int64_t mode : {1, 12, 14, 24}) b->Arg(mode);
}

}  // namespace

BENCHMARK(BM_Rectangle)->Apply(OutlineModes)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RectangleAsFourFills)->Apply(OutlineModes)->Unit(benchmark::kNanosecond);
