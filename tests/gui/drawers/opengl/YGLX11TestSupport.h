// The OpenGL drawer against the software drawer on a real X server (label "gl", run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1): a fixture with one window of side x side and an attached OpenGL drawer,
// scenes drawn by both drawers over one background, and their comparison in red, green and blue
// (the framebuffer keeps no alpha). The fixture skips without DISPLAY.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/system/YX11WindowBackEnd.h"
#include "platform/gui/YGLXProvider.h"
#include "platform/gui/YPlatformX11Display.h"

namespace gui_test {

// One X window with an attached OpenGL drawer.
struct YGLTestWindow {
  YGLTestWindow(YPlatformX11Display& display, int32_t side, bool& ok) : display_(display) {
    xWindow = display.CreateWindow(0, 0, 0, side, side, true);
    display.SetMapped(xWindow, true);
    ok = drawer.CreateContext(xWindow);
    if (ok) AttachOpenGLDrawer(drawer, control);
  }
  ~YGLTestWindow() {
    drawer.ReleaseContext();
    display_.DestroyWindow(xWindow);
  }
  YGLTestWindow(const YGLTestWindow&) = delete;
  YGLTestWindow& operator=(const YGLTestWindow&) = delete;

  YPlatformX11Display& display_;
  uint64_t xWindow = 0;
  YControl control;
  YDrawerOpenGL drawer;
};

using YScene = std::function<void(YDrawer&)>;

struct YCompared {
  int32_t maxDifference = 0;  // over the compared pixels
  int32_t over = 0;           // pixels beyond the tolerance
};

// Red, green and blue of a and b inside area, leaving out the pixels within band of its edges.
inline YCompared CompareRgb(const YBitmap& a, const YBitmap& b, int32_t tolerance, const YRect& area, int32_t band = 0) {
  YCompared out;
  for (int32_t y = area.top + band; y <= area.bottom - band; ++y)
    for (int32_t x = area.left + band; x <= area.right - band; ++x) {
      const uint32_t p = a.Pixel(x, y);
      const uint32_t q = b.Pixel(x, y);
      int32_t worst = 0;
      for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int32_t>((p >> shift) & 255) - static_cast<int32_t>((q >> shift) & 255)));
      out.maxDifference = std::max(out.maxDifference, worst);
      if (worst > tolerance) ++out.over;
    }
  return out;
}

class YGLX11SceneTest : public ::testing::Test {
 protected:
  explicit YGLX11SceneTest(int32_t side) : side_(side) {}

  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY";
    saved_ = GetOpenGLProcess();
    backEnd_ = YX11WindowBackEnd::Open();
    ASSERT_NE(backEnd_, nullptr);
    provider_ = std::make_unique<YGLXProvider>(backEnd_->GetDisplay());
    ASSERT_TRUE(provider_->ChooseVisual());
    GetOpenGLProcess() = YOpenGLProcess{};
    GetOpenGLProcess().provider = provider_.get();
    bool ok = false;
    window_ = std::make_unique<YGLTestWindow>(backEnd_->GetDisplay(), side_, ok);
    ASSERT_TRUE(ok) << window_->drawer.GetErrorText().ToUTF8();
    started_ = true;
  }
  void TearDown() override {
    if (!started_) return;
    window_.reset();
    ShutdownOpenGL();
    GetOpenGLProcess() = saved_;
    provider_.reset();
    backEnd_.reset();
  }
  YRect Whole() const { return {0, 0, side_ - 1, side_ - 1}; }
  // The scene over the background in drawer's frame, read back.
  YBitmap DrawWithOpenGL(YDrawerOpenGL& drawer, const YScene& scene) {
    drawer.BeginFrame({side_, side_}, 1.0, 1.0);
    drawer.BitBlt(Whole(), &background_, {0, 0}, 255, kDrawCopy);
    scene(drawer);
    YBitmap shot;
    drawer.GetScreenShot(shot);
    return shot;
  }
  YBitmap DrawWithSoftware(const YScene& scene) {
    YBitmap target(YSize{side_, side_});
    YDrawerToYBitmap drawer(target);
    drawer.SetClipRect(Whole());
    drawer.BitBlt(Whole(), &background_, {0, 0}, 255, kDrawCopy);
    scene(drawer);
    return target;
  }

  const int32_t side_;
  bool started_ = false;
  YOpenGLProcess saved_;
  std::unique_ptr<YX11WindowBackEnd> backEnd_;
  std::unique_ptr<YGLXProvider> provider_;
  std::unique_ptr<YGLTestWindow> window_;
  YBitmap background_;
};

}  // namespace gui_test
