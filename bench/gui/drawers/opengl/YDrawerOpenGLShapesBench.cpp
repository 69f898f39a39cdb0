// The OpenGL drawer's shapes in a 1920 x 1080 frame, next to the software drawer on the same scene:
// 1,000 rounded-rectangle fills of radius 8, a 1,024-point PaintHorizontalGraph and a 1,024-point
// PolyLineF of width 3. An OpenGL frame is BeginFrame, the shapes and Present; the software frame the
// shapes into the window's back buffer. After the first frame neither allocates. The cases skip
// without DISPLAY; run them under Xvfb:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1920x1080x24" corvane_bench --benchmark_filter=OpenGLShapes
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/opengl/YGLBenchSupport.h"
#include "gui/drawers/base/YGraphColors.h"

namespace {

using gl_bench::kFrameHeight;
using gl_bench::kFrameWidth;
using gl_bench::YGLBenchWindow;

constexpr int32_t kRoundFills = 1000;
constexpr int32_t kCurvePoints = 1024;

void FillCurve(YPointArray& curve) {
  for (int32_t i = 0; i < kCurvePoints; ++i) curve.Add({100.0 + i * 1.5, 540.0 + 300.0 * std::sin(i / 60.0)});
}

// Half a frame of rounded rectangles, spread.
void PaintRoundFills(YDrawer& drawer) {
  for (int32_t i = 0; i < kRoundFills; ++i) {
    const int32_t x = (i * 41) % (kFrameWidth - 80);
    const int32_t y = (i * 29) % (kFrameHeight - 40);
    YRect r{x, y, x + 79, y + 39};
    drawer.FillRoundRectangle(r, 8, 0xC0406080, kDrawAlphaBlend);
  }
}

void PaintGraph(YDrawer& drawer, YPointArray& curve) {
  const YGraphColors colours(0x80FF8000, 0x80FF8000);
  drawer.PaintHorizontalGraph(curve, 1000, colours, kDrawAlphaBlend, {});
}

void PaintWideLine(YDrawer& drawer, const YPointArray& curve) {
  drawer.PolyLineF(curve, {0xFF102030, 3, kDrawAlphaBlend}, {});
}

template <class Paint>
void RunOpenGL(benchmark::State& state, Paint&& paint, int64_t items) {
  YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  YDrawerOpenGL& drawer = bench.Drawer();
  for (auto _ : state) {
    drawer.BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
    paint(drawer);
    drawer.Present();
  }
  state.SetItemsProcessed(state.iterations() * items);
}

template <class Paint>
void RunSoftware(benchmark::State& state, Paint&& paint, int64_t items) {
  YBitmap buffer(YSize{kFrameWidth, kFrameHeight});
  buffer.Fill(0xFF336699);
  YDrawerToYBitmap drawer(buffer);
  drawer.SetClipRect({0, 0, kFrameWidth - 1, kFrameHeight - 1});
  for (auto _ : state) {
    paint(drawer);
    benchmark::DoNotOptimize(buffer.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * items);
}

void BM_OpenGLShapes1000RoundFills(benchmark::State& state) { RunOpenGL(state, PaintRoundFills, kRoundFills); }
BENCHMARK(BM_OpenGLShapes1000RoundFills)->Unit(benchmark::kMillisecond);
void BM_SoftwareShapes1000RoundFills(benchmark::State& state) { RunSoftware(state, PaintRoundFills, kRoundFills); }
BENCHMARK(BM_SoftwareShapes1000RoundFills)->Unit(benchmark::kMillisecond);

void BM_OpenGLShapesGraph1024(benchmark::State& state) {
  YPointArray curve;
  FillCurve(curve);
  RunOpenGL(state, [&](YDrawer& d) { PaintGraph(d, curve); }, kCurvePoints);
}
BENCHMARK(BM_OpenGLShapesGraph1024)->Unit(benchmark::kMillisecond);
void BM_SoftwareShapesGraph1024(benchmark::State& state) {
  YPointArray curve;
  FillCurve(curve);
  RunSoftware(state, [&](YDrawer& d) { PaintGraph(d, curve); }, kCurvePoints);
}
BENCHMARK(BM_SoftwareShapesGraph1024)->Unit(benchmark::kMillisecond);

void BM_OpenGLShapesPolyLineF1024Width3(benchmark::State& state) {
  YPointArray curve;
  FillCurve(curve);
  RunOpenGL(state, [&](YDrawer& d) { PaintWideLine(d, curve); }, kCurvePoints);
}
BENCHMARK(BM_OpenGLShapesPolyLineF1024Width3)->Unit(benchmark::kMillisecond);
void BM_SoftwareShapesPolyLineF1024Width3(benchmark::State& state) {
  YPointArray curve;
  FillCurve(curve);
  RunSoftware(state, [&](YDrawer& d) { PaintWideLine(d, curve); }, kCurvePoints);
}
BENCHMARK(BM_SoftwareShapesPolyLineF1024Width3)->Unit(benchmark::kMillisecond);

}  // namespace
