// The software drawer's lines on a 1000 x 1000 bitmap: 10,000 seeded random Line and two-point
// LineToF segments in modes 1 (colour alpha 200) and 12, in ns per painted pixel (the pixels along
// each segment's major axis, its samples for LineToF), beside a horizontal FillRectangle of the
// same pixel count (goals: Line within 4x of it, LineToF within 8x); and a 1000-point PolyLineF
// graph curve, per call. Argument: the mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/YDrawerToYBitmap.h"

namespace {

constexpr int32_t kLineSide = 1000;
constexpr int kSegments = 10000;

struct Segments {
  std::vector<YPoint> ends;
  std::vector<YPointF> endsF;
  int64_t pixels = 0;   // along the major axes of the integer segments
  int64_t samples = 0;  // of the floating-point ones
};

const Segments& RandomSegments() {
  static const Segments segments = [] {
    Segments s;
    std::mt19937 random(42);
    std::uniform_int_distribution<int32_t> coordinate(0, kLineSide - 1);
    std::uniform_real_distribution<double> real(0.0, kLineSide - 1.0);
    for (int i = 0; i < 2 * kSegments; ++i) {
      s.ends.push_back({coordinate(random), coordinate(random)});
      s.endsF.push_back({real(random), real(random)});
    }
    for (int i = 0; i < kSegments; ++i) {
      const YPoint& a = s.ends[2 * i];
      const YPoint& b = s.ends[2 * i + 1];
      s.pixels += std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) + 1;
      const YPointF& p = s.endsF[2 * i];
      const YPointF& q = s.endsF[2 * i + 1];
      s.samples += static_cast<int64_t>(std::hypot(p.x - q.x, p.y - q.y)) + 1;
    }
    return s;
  }();
  return segments;
}

YColor LineColour(YDrawMode mode) { return mode == kDrawAlphaBlend ? 0xC83C9AD2u : 0xFF3C9AD2u; }

void NsPerPixel(benchmark::State& state, int64_t pixels) {
  state.counters["ns/pixel"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9,
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Line(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const Segments& s = RandomSegments();
  YBitmap target(YSize{kLineSide, kLineSide});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const YLineStyle pen{LineColour(mode), 1, mode};
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) drawer.Line(s.ends[2 * i], s.ends[2 * i + 1], pen);
    benchmark::ClobberMemory();
  }
  NsPerPixel(state, s.pixels);
}

void BM_LineToF(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const Segments& s = RandomSegments();
  YBitmap target(YSize{kLineSide, kLineSide});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const YLineStyle pen{LineColour(mode), 1, mode};
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) drawer.LineToF(s.endsF[2 * i], s.endsF[2 * i + 1], pen);
    benchmark::ClobberMemory();
  }
  NsPerPixel(state, s.samples);
}

// Full rows of the bitmap, as many pixels as the integer segments paint along their major axes.
void BM_LineAsHorizontalFill(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const Segments& s = RandomSegments();
  YBitmap target(YSize{kLineSide, kLineSide});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const int64_t rows = s.pixels / kLineSide;
  for (auto _ : state) {
    for (int64_t done = 0; done < rows; done += kLineSide) {
      const auto count = static_cast<int32_t>(std::min<int64_t>(rows - done, kLineSide));
      drawer.FillRectangle({0, 0, kLineSide - 1, count - 1}, LineColour(mode), mode);
    }
    benchmark::ClobberMemory();
  }
  NsPerPixel(state, rows * kLineSide);
}

void BM_PolyLineFGraph(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  YBitmap target(YSize{kLineSide, kLineSide});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  YPointArray curve;
  curve.SetCapacity(kLineSide);
  for (int32_t i = 0; i < kLineSide; ++i) curve[i] = {static_cast<double>(i), 500.0 + 300.0 * std::sin(i / 50.0)};
  curve.SetCount(kLineSide);
  const YLineStyle pen{LineColour(mode), 1, mode};
  for (auto _ : state) {
    drawer.PolyLineF(curve, pen, {0, 0});
    benchmark::ClobberMemory();
  }
}

void LineModes(benchmark::internal::Benchmark* b) {
  for (int64_t mode : {1, 12}) b->Arg(mode);
}

}  // namespace

BENCHMARK(BM_Line)->Apply(LineModes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineToF)->Apply(LineModes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineAsHorizontalFill)->Apply(LineModes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyLineFGraph)->Apply(LineModes)->Unit(benchmark::kMicrosecond);
