// The software drawer's polygons on 800 x 600: FillPolygon of a five-pointed star (radius 280) and of
// a 200-point graph polygon, and PaintHorizontalGraph of an 800-point curve, each beside
// FillRectangle of as many pixels on as many rows (the goal is at most twice its time), in modes 1
// (colour alpha 200, so it blends) and 12; and SortEdgeTable of 10,000 edges. Argument: the mode.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/shapes/YBitmapPolygon.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YGraphColors.h"

namespace {

constexpr YColor kPolygonColour = 0xC83C9AD2u;
constexpr int32_t kBenchWidth = 800, kBenchHeight = 600;

struct PolygonBenchTarget {
  YBitmap bitmap{YSize{kBenchWidth, kBenchHeight}};
  YDrawerToYBitmap drawer{bitmap};
  PolygonBenchTarget() { bench_gui::FillRandom(bitmap, 1); }
};

struct Painted {
  int64_t pixels = 0;
  int32_t rows = 0;
};

// The pixels and rows a shape paints, counted once in Copy on a blank target.
template <typename Draw>
Painted PaintedPixels(Draw draw) {
  YBitmap b(YSize{kBenchWidth, kBenchHeight});
  YRect all{0, 0, kBenchWidth - 1, kBenchHeight - 1};
  b.FillRect(all, 0);
  YDrawerToYBitmap d(b);
  draw(d, kDrawCopy);
  Painted painted;
  for (int32_t y = 0; y < kBenchHeight; ++y) {
    int64_t n = 0;
    for (int32_t x = 0; x < kBenchWidth; ++x) n += b.Pixels()[int64_t{y} * kBenchWidth + x] != 0;
    painted.pixels += n;
    painted.rows += n > 0 ? 1 : 0;
  }
  return painted;
}

void Star(YInlineAlignedArray<YPoint>& points) {
  points.SetCapacity(5);
  for (int i = 0; i < 5; ++i) {
    const double a = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    points[i] = {static_cast<int32_t>(400 + 280 * std::cos(a)), static_cast<int32_t>(300 + 280 * std::sin(a))};
  }
  points.SetCount(5);
}

// A curve of n points across the width around y 300, as a meter history or an analyzer shows.
void Curve(YPointArray& points, int n) {
  std::mt19937 random(7);
  points.Truncate(0);
  for (int i = 0; i < n; ++i) {
    const double x = 799.0 * i / (n - 1);
    const double y = 300 + 150 * std::sin(x / 60) + static_cast<double>(random() % 40) - 20;
    points.Add({x, y});
  }
}

// The 200-point graph polygon: the curve closed down to the bottom row.
void GraphPolygon(YPointArray& points) {
  Curve(points, 200);
  points.Add({799, 599});
  points.Add({0, 599});
}

template <typename Draw>
void RunShape(benchmark::State& state, Draw draw) {
  PolygonBenchTarget t;
  const auto mode = static_cast<YDrawMode>(state.range(0));
  for (auto _ : state) {
    draw(t.drawer, mode);
    benchmark::ClobberMemory();
  }
  const Painted painted = PaintedPixels(draw);
  state.counters["pixels"] = static_cast<double>(painted.pixels);
  state.counters["rows"] = painted.rows;
  state.counters["Mpixel/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * painted.pixels) / 1e6, benchmark::Counter::kIsRate);
}

// FillRectangle of about as many pixels on as many rows: per row the same bookkeeping, the same
// mean run.
void RunRectangleOf(benchmark::State& state, Painted shape) {
  const auto width = static_cast<int32_t>(shape.pixels / shape.rows);
  RunShape(state, [&](YDrawerToYBitmap& d, YDrawMode mode) {
    d.FillRectangle({0, 0, width - 1, shape.rows - 1}, kPolygonColour, mode);
  });
}

void BM_FillPolygonStar(benchmark::State& state) {
  YInlineAlignedArray<YPoint> star;
  Star(star);
  RunShape(state, [&](YDrawerToYBitmap& d, YDrawMode mode) { d.FillPolygon(star, kPolygonColour, mode, YPoint{}); });
}
void BM_FillPolygonStarFillRectangle(benchmark::State& state) {
  YInlineAlignedArray<YPoint> star;
  Star(star);
  RunRectangleOf(state, PaintedPixels([&](YDrawerToYBitmap& d, YDrawMode m) { d.FillPolygon(star, kPolygonColour, m, YPoint{}); }));
}

void BM_FillPolygonGraph(benchmark::State& state) {
  YPointArray graph;
  GraphPolygon(graph);
  RunShape(state, [&](YDrawerToYBitmap& d, YDrawMode mode) { d.FillPolygon(graph, kPolygonColour, mode, YPoint{}); });
}
void BM_FillPolygonGraphFillRectangle(benchmark::State& state) {
  YPointArray graph;
  GraphPolygon(graph);
  RunRectangleOf(state, PaintedPixels([&](YDrawerToYBitmap& d, YDrawMode m) { d.FillPolygon(graph, kPolygonColour, m, YPoint{}); }));
}

void BM_PaintHorizontalGraph(benchmark::State& state) {
  YPointArray curve;
  Curve(curve, 800);
  const YGraphColors colours(kPolygonColour, kPolygonColour);
  RunShape(state, [&](YDrawerToYBitmap& d, YDrawMode mode) { d.PaintHorizontalGraph(curve, 599, colours, mode, YPoint{}); });
}
void BM_PaintHorizontalGraphFillRectangle(benchmark::State& state) {
  YPointArray curve;
  Curve(curve, 800);
  const YGraphColors colours(kPolygonColour, kPolygonColour);
  RunRectangleOf(state, PaintedPixels([&](YDrawerToYBitmap& d, YDrawMode m) {
    d.PaintHorizontalGraph(curve, 599, colours, m, YPoint{});
  }));
}

void BM_SortEdgeTable(benchmark::State& state) {
  std::mt19937 random(3);
  std::vector<YPolygonEdge> edges;
  for (int i = 0; i < 10000; ++i) {
    const auto x = static_cast<int32_t>(random() % 800), y = static_cast<int32_t>(random() % 600);
    edges.push_back({x * 65536, x, y, static_cast<int32_t>(random() % 800), y + 1 + static_cast<int32_t>(random() % 50), 1});
  }
  YPolygonEdgeArray table;
  for (auto _ : state) {
    state.PauseTiming();
    table.Clear();
    for (const YPolygonEdge& e : edges) table.Append(e);
    state.ResumeTiming();
    SortEdgeTable(table);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FillPolygonStar)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillPolygonStarFillRectangle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillPolygonGraph)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillPolygonGraphFillRectangle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintHorizontalGraph)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintHorizontalGraphFillRectangle)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortEdgeTable)->Unit(benchmark::kMicrosecond);
