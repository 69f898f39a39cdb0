// A 1920 x 1080 window's frame through the OpenGL drawer (BeginFrame and Present of an unchanged
// window: the framebuffer flipped onto the back buffer and swapped) and its read-back, next to the
// software path's paint of that window (one fill through the bitmap drawer) and its copy to the X
// server. The cases skip without DISPLAY; run them under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x800x24" corvane_bench --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/opengl/YGLBenchSupport.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YX11WindowBackEnd.h"

namespace {

using gl_bench::kFrameHeight;
using gl_bench::kFrameWidth;
using gl_bench::YGLBenchWindow;


void BM_OpenGLUnchangedFrame(benchmark::State& state) {
  YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  bench.Window().SetFlag(YControlFlag::WindowActive, true);
  for (auto _ : state) {
    bench.Drawer().BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
    bench.Drawer().Present();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenGLUnchangedFrame)->Unit(benchmark::kMillisecond);

void BM_OpenGLFrameReadBack(benchmark::State& state) {
  YGLBenchWindow bench(state);
  if (!bench.Ready()) return;
  YBitmap shot;
  for (auto _ : state) bench.Drawer().GetScreenShot(shot);
  state.SetBytesProcessed(state.iterations() * int64_t{kFrameWidth} * kFrameHeight * 4);
}
BENCHMARK(BM_OpenGLFrameReadBack)->Unit(benchmark::kMillisecond);

void BM_SoftwareFramePaintAndCopy(benchmark::State& state) {
  std::unique_ptr<YX11WindowBackEnd> backEnd = YX11WindowBackEnd::Open();
  if (backEnd == nullptr) {
    state.SkipWithError("no X display (DISPLAY)");
    return;
  }
  YWindowProcedure procedure;
  const YWindowHandle window = backEnd->CreateNativeWindow(procedure, YString("Bench"), YString("Bench"), kNativePopup,
                                                           {0, 0, kFrameWidth - 1, kFrameHeight - 1});
  backEnd->SetVisible(window, true);
  YBitmap buffer;
  buffer.SetSize(kFrameWidth, kFrameHeight);
  YDrawerToYBitmap drawer(buffer);
  const YRect area{0, 0, kFrameWidth - 1, kFrameHeight - 1};
  for (auto _ : state) {
    drawer.FillRectangle(area, 0xFF336699, kDrawCopy);
    backEnd->Present(window, buffer, area);
  }
  state.SetItemsProcessed(state.iterations());
  backEnd->DestroyNativeWindow(window);
}
BENCHMARK(BM_SoftwareFramePaintAndCopy)->Unit(benchmark::kMillisecond);

}  // namespace
