// The software drawer's circles: FillCircle of radius 100 in modes 1 (colour alpha 200, so it
// blends) and 12, beside FillRectangle of as many pixels (177 x 177; the disc should cost at most 1.5
// times as much); Circle of radius 100 and of radius 4 (the colour picker's ring), per call; and a
// disc of radius 40,000 seen through a 100 x 100 clip across its rim, whose cost should follow the
// clip (at most twice the radius-100 disc). Argument: the mode.
#include <benchmark/benchmark.h>

#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

constexpr YColor kCircleColour = 0xC83C9AD2u;
constexpr int64_t kDiscPixels = 31417;  // pi x 100^2, near enough

struct CircleBenchTarget {
  YBitmap bitmap{YSize{240, 240}};
  YDrawerToYBitmap drawer{bitmap};
  CircleBenchTarget() { bench_gui::FillRandom(bitmap, 1); }
};

void BM_FillCircle(benchmark::State& state) {
  CircleBenchTarget t;
  const auto mode = static_cast<YDrawMode>(state.range(0));
  for (auto _ : state) {
    t.drawer.FillCircle({120, 120}, 100, kCircleColour, mode);
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kDiscPixels) / 1e6, benchmark::Counter::kIsRate);
}

void BM_FillCircleFillRectangle(benchmark::State& state) {
  CircleBenchTarget t;
  const auto mode = static_cast<YDrawMode>(state.range(0));
  for (auto _ : state) {
    t.drawer.FillRectangle({31, 31, 207, 207}, kCircleColour, mode);
    benchmark::ClobberMemory();
  }
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 177 * 177) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Circle(benchmark::State& state) {
  CircleBenchTarget t;
  const auto radius = static_cast<int32_t>(state.range(1));
  const auto mode = static_cast<YDrawMode>(state.range(0));
  for (auto _ : state) {
    t.drawer.Circle({120, 120}, radius, kCircleColour, mode);
    benchmark::ClobberMemory();
  }
}

// The clip sits on the rim at 45 degrees, so it shows full rows, span ends and interior.
void BM_FillCircleHugeBehindClip(benchmark::State& state) {
  CircleBenchTarget t;
  const auto mode = static_cast<YDrawMode>(state.range(0));
  t.drawer.SetClipRect({70, 70, 169, 169});
  for (auto _ : state) {
    t.drawer.FillCircle({120 + 28284, 120 + 28284}, 40000, kCircleColour, mode);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FillCircle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillCircleFillRectangle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Circle)->Args({1, 100})->Args({12, 100})->Args({1, 4})->Args({12, 4})->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FillCircleHugeBehindClip)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
