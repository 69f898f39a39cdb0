// A 1920 x 1080 window's frame through the OpenGL drawer (BeginFrame and Present of an unchanged
// window: the framebuffer flipped onto the back buffer and swapped) and its read-back, next to the
// software path's paint of that window (one fill through the bitmap drawer) and its copy to the X
// server. The cases skip without DISPLAY; run them under Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x800x24" corvane_bench --benchmark_filter=Frame
#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "gui/controls/YControl.h"
#include "gui/drawers/YDrawerOpenGL.h"
#include "gui/drawers/YDrawerToYBitmap.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YGLXProvider.h"
#include "platform/gui/YPlatformX11Display.h"

namespace {

constexpr int32_t kFrameWidth = 1920;
constexpr int32_t kFrameHeight = 1080;


// A drawer with a context on an X window of the pixel format's visual, attached and past its first
// frame; the process's provider put back at the end.
class YGLBenchWindow {
 public:
  explicit YGLBenchWindow(benchmark::State& state) : saved_(GetOpenGLProcess()) {
    backEnd_ = YX11WindowBackEnd::Open();
    if (backEnd_ == nullptr) {
      state.SkipWithError("no X display (DISPLAY)");
      return;
    }
    provider_ = std::make_unique<YGLXProvider>(backEnd_->GetDisplay());
    GetOpenGLProcess() = YOpenGLProcess{};
    GetOpenGLProcess().provider = provider_.get();
    if (!provider_->ChooseVisual()) {
      state.SkipWithError("no OpenGL pixel format (GLX)");
      return;
    }
    YPlatformX11Display& display = backEnd_->GetDisplay();
    xWindow_ = display.CreateWindow(0, 0, 0, kFrameWidth, kFrameHeight, true);
    display.SetMapped(xWindow_, true);
    if (!drawer_.CreateContext(xWindow_)) {
      state.SkipWithError(drawer_.GetErrorText().ToUTF8().c_str());
      return;
    }
    AttachOpenGLDrawer(drawer_, window_);
    drawer_.BeginFrame({kFrameWidth, kFrameHeight}, 1.0, 1.0);
    drawer_.FillRectangle({0, 0, kFrameWidth - 1, kFrameHeight - 1}, 0xFF336699, kDrawCopy);
    drawer_.Present();
    ready_ = true;
  }
  ~YGLBenchWindow() {
    drawer_.ReleaseContext();
    if (provider_ != nullptr) ShutdownOpenGL();
    if (xWindow_ != 0) backEnd_->GetDisplay().DestroyWindow(xWindow_);
    GetOpenGLProcess() = saved_;
  }
  bool Ready() const noexcept { return ready_; }
  YDrawerOpenGL& Drawer() noexcept { return drawer_; }
  YControl& Window() noexcept { return window_; }

 private:
  YOpenGLProcess saved_;
  std::unique_ptr<YX11WindowBackEnd> backEnd_;
  std::unique_ptr<YGLXProvider> provider_;
  uint64_t xWindow_ = 0;
  YControl window_;
  YDrawerOpenGL drawer_;
  bool ready_ = false;
};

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
