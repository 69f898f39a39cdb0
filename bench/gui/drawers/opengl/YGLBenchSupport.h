// The OpenGL benchmarks' window: a drawer with a context on an X window of the pixel format's
// visual, attached and past its first frame (a 1920 x 1080 fill); the process's OpenGL state put back
// at the end. Without a display or GLX the benchmark is skipped with the reason.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YGLXProvider.h"
#include "platform/gui/YPlatformX11Display.h"

namespace gl_bench {

inline constexpr int32_t kFrameWidth = 1920;
inline constexpr int32_t kFrameHeight = 1080;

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

}  // namespace gl_bench
