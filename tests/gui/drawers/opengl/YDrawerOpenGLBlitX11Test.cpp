// The OpenGL drawer's blits and text on Mesa's software renderer (label "gl", run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1), each scene drawn again by the software drawer on the same background and
// compared in red, green and blue (the framebuffer keeps no alpha). Each test skips without DISPLAY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YGLX11TestSupport.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "support/YRobotoTestFont.h"

namespace {

constexpr int32_t kSide = 64;
constexpr double kPi = 3.14159265358979323846;

// Smooth colours over the whole scene, opaque.
YBitmap Background() {
  YBitmap bitmap(YSize{kSide, kSide});
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      bitmap.Pixels()[y * kSide + x] = 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 |
                                       static_cast<uint32_t>(y * 4) << 8 | static_cast<uint32_t>(160 - x - y);
  return bitmap;
}

// 16 x 16 of smooth colours; alpha 255, or growing along the diagonal. Resampled, its steps of up
// to 10 per pixel show where two samplers place their samples differently.
YBitmap Picture(bool translucent) {
  YBitmap bitmap(YSize{16, 16});
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const uint32_t alpha = translucent ? static_cast<uint32_t>(20 + (x + y) * 7) : 255u;
      bitmap.Pixels()[y * 16 + x] = alpha << 24 | static_cast<uint32_t>(240 - x * 8) << 16 |
                                    static_cast<uint32_t>(40 + y * 10) << 8 | static_cast<uint32_t>(x * 6 + y * 6);
    }
  return bitmap;
}

// 16 x 16 changing by 2 or less a pixel: resamplers that place their samples a little differently
// still agree within 2.
YBitmap GentlePicture() {
  YBitmap bitmap(YSize{16, 16});
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      bitmap.Pixels()[y * 16 + x] = 0xFF000000u | static_cast<uint32_t>(200 - x * 2) << 16 |
                                    static_cast<uint32_t>(60 + y * 2) << 8 | static_cast<uint32_t>(90 + x + y);
  return bitmap;
}

class YDrawerOpenGLBlitX11Test : public gui_test::YGLX11SceneTest {
 protected:
  YDrawerOpenGLBlitX11Test() : YGLX11SceneTest(kSide) { background_ = Background(); }
  static gui_test::YCompared Compare(const YBitmap& a, const YBitmap& b, int32_t tolerance,
                                     const YRect& area = {0, 0, kSide - 1, kSide - 1}, int32_t band = 0) {
    return gui_test::CompareRgb(a, b, tolerance, area, band);
  }
};

using gui_test::YCompared;
using gui_test::YGLTestWindow;
using gui_test::YScene;

TEST_F(YDrawerOpenGLBlitX11Test, UnscaledBlitsMatchTheSoftwareDrawerWithinEachModesTolerance) {
  const YBitmap opaque = Picture(false);
  const YBitmap translucent = Picture(true);
  YBitmap white(YSize{16, 16});
  white.Fill(0xFFFFFFFF);
  struct Case {
    const char* name;
    const YBitmap* picture;
    uint8_t alpha;
    YDrawMode mode;
    int32_t tolerance;
  };
  const Case cases[] = {
      {"copy", &opaque, 255, kDrawCopy, 0},
      {"copy translucent", &translucent, 90, kDrawCopy, 0},
      {"invert white", &white, 255, kDrawInvert, 0},
      {"blend", &translucent, 255, kDrawAlphaBlend, 2},
      {"blend with alpha", &opaque, 100, kDrawAlphaBlend, 2},
      {"add", &translucent, 255, kDrawAdd, 1},
      {"add with alpha", &opaque, 150, kDrawAdd, 1},
      {"modulate", &opaque, 255, kDrawModulate, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YScene scene = [&](YDrawer& drawer) {
      drawer.BitBlt({10, 12, 25, 27}, c.picture, {0, 0}, c.alpha, c.mode);
      drawer.BitBlt({40, 40, 63, 63}, c.picture, {4, 2}, c.alpha, c.mode);
      drawer.PatBlt({2, 36, 37, 45}, c.picture, {0, 0, 15, 15}, c.alpha, c.mode);
    };
    const YCompared result = Compare(DrawWithOpenGL(window_->drawer, scene), DrawWithSoftware(scene), c.tolerance);
    EXPECT_EQ(result.over, 0) << "largest difference " << result.maxDifference;
  }
}

TEST_F(YDrawerOpenGLBlitX11Test, ResampledBlitsAndTextMatchTheSoftwareDrawerOutsideTheirEdges) {
  const YBitmap picture = GentlePicture();
  YRobotoTestFont roboto(-16.0);
  ASSERT_NE(roboto.font.GetFace(), nullptr);
  struct Case {
    const char* name;
    YScene scene;
    YRect area;  // compared without its one-pixel edge band
    int32_t tolerance;
    int32_t cap;  // pixels allowed beyond the tolerance
  };
  const YRect d{8, 6, 55, 53};
  // The software stretch places its samples a little apart from GL's texel centres (up to a third
  // of a source pixel at this 3:1 scale) and truncates its blend: on steps of 2 a pixel that is up to
  // 6. Its sector blit samples the nearest pixel, as GL's fan does not, and both cut the sector's
  // and the turned picture's edges differently.
  const Case cases[] = {
      {"stretched", [&](YDrawer& g) { g.StretchBlt(d, &picture, {0, 0, 15, 15}, 255, kDrawAlphaBlend); }, d, 6, 0},
      {"stretched horizontally", [&](YDrawer& g) { g.StretchBltH(d, &picture, {0, 0, 15, 15}, 255, kDrawAlphaBlend); }, d, 6, 0},
      {"stretched vertically", [&](YDrawer& g) { g.StretchBltV(d, &picture, {0, 0, 15, 15}, 255, kDrawAlphaBlend); }, d, 6, 0},
      {"rotated", [&](YDrawer& g) { g.RotatedBlt(d, &picture, {0, 0, 15, 15}, static_cast<float>(kPi / 6), 255, kDrawAlphaBlend); }, d, 6, 80},
      {"arc", [&](YDrawer& g) { g.StretchBltArc(d, &picture, {0, 0, 15, 15}, 0.3, 4.0, 255, kDrawAlphaBlend); }, d, 2, 30},
      {"text", [&](YDrawer& g) {
         YRect r{2, 2, 61, 61};
         YDrawer::AlignedTextOut(g, &roboto.font, r, YString("Quad Gx 42"), 0, 0xFF102080, kDrawAlphaBlend);
       }, YRect{0, 0, kSide - 1, kSide - 1}, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YCompared result =
        Compare(DrawWithOpenGL(window_->drawer, c.scene), DrawWithSoftware(c.scene), c.tolerance, c.area, 1);
    EXPECT_LE(result.over, c.cap) << "largest difference " << result.maxDifference;
  }
}

TEST_F(YDrawerOpenGLBlitX11Test, AStretchPlacedBetweenPixelsMatchesTheSoftwareDrawerWithinOneLevel) {
  // The picture with the steepest steps (up to 10 a pixel): a placement half a pixel apart shows as
  // differences of several levels, edges included, so the whole scene is compared.
  const YBitmap picture = Picture(false);
  struct Case {
    const char* name;
    double left, top, right, bottom;
    YRect source;
    YDrawMode mode;
  };
  const Case cases[] = {
      {"enlarged", 3.3, 5.8, 47.6, 41.15, {0, 0, 15, 15}, kDrawCopy},
      // Every edge through pixel centres: the rasterizer's rule decides which of them are covered.
      {"edges on pixel centres", 2.5, 3.5, 20.5, 30.5, {0, 0, 15, 15}, kDrawCopy},
      {"enlarged, blended", 10.2, 2.1, 60.9, 30.7, {0, 0, 15, 15}, kDrawAlphaBlend},
      {"part of the picture", 1.7, 33.4, 40.35, 62.2, {3, 5, 12, 13}, kDrawCopy},
      {"reduced", 20.4, 20.9, 27.2, 26.6, {0, 0, 15, 15}, kDrawCopy},
      {"across the window's edge", -9.3, 40.3, 20.8, 75.2, {0, 0, 15, 15}, kDrawAlphaBlend},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YScene scene = [&](YDrawer& g) {
      g.StretchBltF(c.left, c.top, c.right, c.bottom, &picture, c.source, 255, c.mode);
    };
    const YCompared result = Compare(DrawWithOpenGL(window_->drawer, scene), DrawWithSoftware(scene), 1);
    EXPECT_EQ(result.over, 0) << "largest difference " << result.maxDifference;
  }
}

TEST_F(YDrawerOpenGLBlitX11Test, CopyReplacesAddAddsAndOverlayBlendsLikeAlphaBlend) {
  YBitmap red(YSize{16, 16});
  red.Fill(0x80FF0000);
  YBitmap blue(YSize{kSide, kSide});
  blue.Fill(0xFF0000FF);
  const auto probe = [&](YDrawMode mode) {
    const YScene scene = [&](YDrawer& g) {
      g.BitBlt({0, 0, kSide - 1, kSide - 1}, &blue, {0, 0}, 255, kDrawCopy);
      g.BitBlt({20, 20, 35, 35}, &red, {0, 0}, 255, mode);
    };
    return DrawWithOpenGL(window_->drawer, scene).Pixel(28, 28) & 0xFFFFFFu;
  };
  EXPECT_EQ(probe(kDrawCopy), 0xFF0000u);
  const uint32_t add = probe(kDrawAdd);
  EXPECT_NEAR(static_cast<int>(add >> 16), 128, 1);
  EXPECT_EQ(add & 0xFFFFu, 0xFFu);
  const uint32_t blend = probe(kDrawAlphaBlend);
  EXPECT_EQ(probe(kDrawOverlay), blend);
  // The modes drawn as alpha blends: red over blue, half and half.
  for (int32_t mode : {4, 5, 6, 7, 8, 9, 10, 11, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(probe(static_cast<YDrawMode>(mode)), blend);
  }
  EXPECT_NEAR(static_cast<int>(blend >> 16), 128, 1);
  EXPECT_EQ((blend >> 8) & 255, 0u);
  EXPECT_NEAR(static_cast<int>(blend & 255), 127, 1);
}

TEST_F(YDrawerOpenGLBlitX11Test, ATextureUploadedInOneWindowDrawsIdenticallyInAnother) {
  bool ok = false;
  YGLTestWindow second(backEnd_->GetDisplay(), kSide, ok);
  ASSERT_TRUE(ok);
  const YBitmap picture = Picture(true);
  const YScene scene = [&](YDrawer& g) { g.StretchBlt({4, 4, 59, 40}, &picture, {0, 0, 15, 15}, 200, kDrawAlphaBlend); };
  const YBitmap first = DrawWithOpenGL(window_->drawer, scene);
  const uint32_t name = dynamic_cast<YOpenGLTexture*>(picture.GetDerivedObject())->GetName();
  const YBitmap other = DrawWithOpenGL(second.drawer, scene);
  EXPECT_EQ(dynamic_cast<YOpenGLTexture*>(picture.GetDerivedObject())->GetName(), name);
  EXPECT_EQ(Compare(first, other, 0).over, 0);
  // Something was drawn over the background.
  EXPECT_GT(Compare(first, DrawWithSoftware([](YDrawer&) {}), 0).over, 0);
}

}  // namespace
