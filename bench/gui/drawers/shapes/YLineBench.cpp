// The software drawer's lines on a 1000 x 1000 bitmap: 10,000 seeded random Line and two-point
// LineToF segments in modes 1 (colour alpha 200) and 12, in ns per painted pixel (the pixels along
// each segment's major axis, its samples for LineToF), beside a horizontal FillRectangle of the
// same pixel count (goals: Line within 4x of it, LineToF within 8x); and a 1000-point PolyLineF
// graph curve, per call. Argument: the mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "core/image/YBitmap.h"
#include "gui/YGuiBenchSupport.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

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

// Where the time goes: the same kinds of segments split by orientation (0 all, 1 mostly horizontal,
// 2 mostly vertical: |dx| <= |dy|) and by bitmap side (1000: 4 MB, beyond L2; 256: 256 KB, inside
// L2; 64: 16 KB, inside L1). Arguments: mode, side, orientation.
struct SplitSegments {
  std::vector<YPoint> ends;
  std::vector<YPointF> endsF;
  int64_t pixels = 0;
  int64_t samples = 0;
};

bool WantedOrientation(double dx, double dy, int64_t orientation) {
  if (orientation == 0) return true;
  const bool shallow = std::fabs(dx) > std::fabs(dy);
  return orientation == 1 ? shallow : !shallow;
}

const SplitSegments& SplitRandomSegments(int32_t side, int64_t orientation) {
  static std::map<std::pair<int32_t, int64_t>, SplitSegments> cache;
  auto [it, added] = cache.try_emplace({side, orientation});
  SplitSegments& s = it->second;
  if (!added) return s;
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> coordinate(0, side - 1);
  std::uniform_real_distribution<double> real(0.0, side - 1.0);
  while (static_cast<int>(s.ends.size()) < 2 * kSegments) {
    const YPoint a{coordinate(random), coordinate(random)}, b{coordinate(random), coordinate(random)};
    if (!WantedOrientation(a.x - b.x, a.y - b.y, orientation)) continue;
    s.ends.push_back(a);
    s.ends.push_back(b);
    s.pixels += std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) + 1;
  }
  while (static_cast<int>(s.endsF.size()) < 2 * kSegments) {
    const YPointF p{real(random), real(random)}, q{real(random), real(random)};
    if (!WantedOrientation(p.x - q.x, p.y - q.y, orientation)) continue;
    s.endsF.push_back(p);
    s.endsF.push_back(q);
    s.samples += static_cast<int64_t>(std::hypot(p.x - q.x, p.y - q.y)) + 1;
  }
  return s;
}

void BM_LineSplit(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const auto side = static_cast<int32_t>(state.range(1));
  const SplitSegments& s = SplitRandomSegments(side, state.range(2));
  YBitmap target(YSize{side, side});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const YLineStyle pen{LineColour(mode), 1, mode};
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) drawer.Line(s.ends[2 * i], s.ends[2 * i + 1], pen);
    benchmark::ClobberMemory();
  }
  NsPerPixel(state, s.pixels);
}

void BM_LineToFSplit(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const auto side = static_cast<int32_t>(state.range(1));
  const SplitSegments& s = SplitRandomSegments(side, state.range(2));
  YBitmap target(YSize{side, side});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const YLineStyle pen{LineColour(mode), 1, mode};
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) drawer.LineToF(s.endsF[2 * i], s.endsF[2 * i + 1], pen);
    benchmark::ClobberMemory();
  }
  NsPerPixel(state, s.samples);
}

// The floor of the integer segments' access pattern: per major step the pixel on the line and its
// neighbour across it, found by a 32.32 fixed-point walk, with nothing but a store (mode 12) or the
// cheapest read-modify-write (mode 1, a halving average). No clipping, no coverage, no call per
// segment: what is left is the memory traffic of the pattern and a few additions.
void BM_LineBareStores(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const auto side = static_cast<int32_t>(state.range(1));
  const SplitSegments& s = SplitRandomSegments(side, state.range(2));
  YBitmap target(YSize{side, side});
  bench_gui::FillRandom(target, 1);
  uint32_t* const pixels = target.Pixels();
  const uint32_t colour = LineColour(mode);
  const uint32_t half = (colour >> 1) & 0x7F7F7F7Fu;
  for (auto _ : state) {
    for (int i = 0; i < kSegments; ++i) {
      const YPoint& a = s.ends[2 * i];
      const YPoint& b = s.ends[2 * i + 1];
      const int64_t dx = b.x - a.x, dy = b.y - a.y;
      const bool xMajor = std::abs(dx) > std::abs(dy);
      const int64_t steps = xMajor ? std::abs(dx) : std::abs(dy);
      const int64_t majorStride = xMajor ? (dx < 0 ? -1 : 1) : (dy < 0 ? -side : side);
      const int64_t minorDelta = xMajor ? dy : dx;
      const int64_t minorStride = (xMajor ? side : 1) * (minorDelta < 0 ? -1 : 1);
      const int64_t slope = steps == 0 ? 0 : (std::abs(minorDelta) << 32) / steps;
      // The neighbour is taken on the side the walk moves toward: below the end, so inside the bitmap.
      const int64_t across = slope == 0 ? 0 : minorStride;
      int64_t minor = 0;
      uint32_t* p = pixels + int64_t{a.y} * side + a.x;
      for (int64_t k = 0; k < steps; ++k) {
        uint32_t* const at = p + k * majorStride + (minor >> 32) * minorStride;
        if (mode == kDrawCopy) {
          at[0] = colour;
          at[across] = colour;
        } else {
          at[0] = ((at[0] >> 1) & 0x7F7F7F7Fu) + half;
          at[across] = ((at[across] >> 1) & 0x7F7F7F7Fu) + half;
        }
        minor += slope;
      }
    }
    benchmark::ClobberMemory();
  }
  NsPerPixel(state, s.pixels);
}

// The horizontal FillRectangle of the split rows: full rows of the side's bitmap, as many pixels as
// all its integer segments paint. Arguments: mode, side.
void BM_LineAsHorizontalFillSplit(benchmark::State& state) {
  const auto mode = static_cast<YDrawMode>(state.range(0));
  const auto side = static_cast<int32_t>(state.range(1));
  const SplitSegments& s = SplitRandomSegments(side, 0);
  YBitmap target(YSize{side, side});
  bench_gui::FillRandom(target, 1);
  YDrawerToYBitmap drawer(target);
  const int64_t rows = s.pixels / side;
  for (auto _ : state) {
    for (int64_t done = 0; done < rows; done += side) {
      const auto count = static_cast<int32_t>(std::min<int64_t>(rows - done, side));
      drawer.FillRectangle({0, 0, side - 1, count - 1}, LineColour(mode), mode);
    }
    benchmark::ClobberMemory();
  }
  NsPerPixel(state, rows * side);
}

void SplitArgs(benchmark::internal::Benchmark* b) {
  for (int64_t mode : {1, 12}) {
    for (int64_t side : {1000, 256, 64}) {
      for (int64_t orientation : {1, 2}) b->Args({mode, side, orientation});
    }
  }
}

void FillSplitArgs(benchmark::internal::Benchmark* b) {
  for (int64_t mode : {1, 12}) {
    for (int64_t side : {1000, 256, 64}) b->Args({mode, side});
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
BENCHMARK(BM_LineSplit)->Apply(SplitArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineToFSplit)->Apply(SplitArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineBareStores)->Apply(SplitArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineAsHorizontalFillSplit)->Apply(FillSplitArgs)->Unit(benchmark::kMillisecond);
