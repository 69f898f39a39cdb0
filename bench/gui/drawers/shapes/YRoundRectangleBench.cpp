// The software drawer's rounded rectangles: FillRoundRectangle of 400 x 300 with radius 20 in modes
// 1 (colour alpha 200, so it blends) and 12, beside FillRectangle of the same rectangle and mode
// (the rounded fill should cost at most 1.3 times as much); RoundRectangle of the same; and a
// 90,000-pixel square with radius 40,000 seen through a 100 x 100 clip, whose cost should follow the
// clip (at most twice the 400 x 300 fill). Argument: the mode.
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

constexpr YRect kPanel{20, 10, 419, 309};
constexpr int64_t kPanelPixels = 400 * 300;
constexpr int32_t kPanelRadius = 20;
constexpr YColor kColour = 0xC83C9AD2u;

enum class RoundBenchShape { kRoundFill, kRectangleFill, kRoundOutline };

void RunPanel(benchmark::State& state, RoundBenchShape shape) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{440, 320});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  for (auto _ : state) {
    YRect rect = kPanel;
    if (shape == RoundBenchShape::kRoundFill) {
      drawer.FillRoundRectangle(rect, kPanelRadius, kColour, mode);
    } else if (shape == RoundBenchShape::kRectangleFill) {
      drawer.FillRectangle(rect, kColour, mode);
    } else {
      drawer.RoundRectangle(rect, kPanelRadius, kColour, mode);
    }
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPanelPixels) / 1e6, benchmark::Counter::kIsRate);
}

void BM_FillRoundRectangle(benchmark::State& state) { RunPanel(state, RoundBenchShape::kRoundFill); }
void BM_FillRoundRectangleFillRectangle(benchmark::State& state) { RunPanel(state, RoundBenchShape::kRectangleFill); }
void BM_RoundRectangle(benchmark::State& state) { RunPanel(state, RoundBenchShape::kRoundOutline); }

// The top-left arc crosses the clip at 45 degrees, so the clip shows corner rows with their rims.
void BM_FillRoundRectangleHugeBehindClip(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{440, 320});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  drawer.SetClipRect({170, 110, 269, 209});
  const int32_t left = 220 + 28284 - 40000, top = 160 + 28284 - 40000;
  for (auto _ : state) {
    YRect rect{left, top, left + 89999, top + 89999};
    drawer.FillRoundRectangle(rect, 40000, kColour, mode);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FillRoundRectangle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRoundRectangleFillRectangle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundRectangle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRoundRectangleHugeBehindClip)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
