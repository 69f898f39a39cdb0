// The OpenGL drawer's shapes on Mesa's software renderer against the software drawer: fills exact
// inside a one-pixel band along their edges; outlines and smoothed rims by their coverage only (GL
// smooths differently by design). Steady drawing allocates nothing after its first frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YGLX11TestSupport.h"
#include "gui/drawers/base/YGraphColors.h"
#include "support/YAllocationCounter.h"

namespace {

using gui_test::YScene;

// Used for the window, the background and the areas alike, so the inclusive right and bottom edges
// of the full picture are kSide - 1 = 159.
constexpr int32_t kSide = 160;
// With alpha 255 a blended fill replaces what is under it, so inside the edges both drawers must
// give exactly this colour.
constexpr YColor kOpaque = 0xFF305070;
constexpr YColor kBlack = 0xFF000000;

YBitmap ShapesBackground() {
  YBitmap bitmap(YSize{kSide, kSide});
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x)
      bitmap.Pixels()[y * kSide + x] = 0xFF000000u | static_cast<uint32_t>(x + 40) << 16 |
                                       static_cast<uint32_t>(y + 60) << 8 | static_cast<uint32_t>(200 - (x + y) / 2);
  return bitmap;
}

class YDrawerOpenGLShapesX11Test : public gui_test::YGLX11SceneTest {
 protected:
  // The background must have the same side as the window that the base class is given.
  YDrawerOpenGLShapesX11Test() : YGLX11SceneTest(kSide) { background_ = ShapesBackground(); }
};

// How much of black was laid over white: the sum of 255 - green, in pixels.
double Coverage(const YBitmap& picture) {
  // Works only for black drawn over white, where green falls from 255 to 0 as coverage rises. A
  // pixel with green 128 adds 127 / 255, about 0.5.
  double sum = 0;
  for (int32_t y = 0; y < picture.Height(); ++y)
    for (int32_t x = 0; x < picture.Width(); ++x) sum += (255 - ((picture.Pixel(x, y) >> 8) & 255)) / 255.0;
  return sum;
}

TEST_F(YDrawerOpenGLShapesX11Test, FillsMatchTheSoftwareDrawerInsideTheirEdges) {
  struct Case {
    const char* name;
    YScene scene;
    // Two overlapping bars leave out the round corners: for the box 10 to 150 with radius 12 they
    // run from 22 to 138 across and from 82 to 138 down. For a disc of radius 30 the square 60 to
    // 100 has its corners at 28.3 from the centre, still inside. Where one area is enough the
    // second is {} and is skipped.
    YRect areas[2];  // compared without their one-pixel edge band
  };
  const Case cases[] = {
      {"rectangle", [](YDrawer& g) { g.FillRectangle({10, 10, 100, 60}, kOpaque, kDrawAlphaBlend); },
       {{0, 0, kSide - 1, kSide - 1}, {}}},
      {"rounded from masks", [](YDrawer& g) { YRect r{10, 70, 150, 150}; g.FillRoundRectangle(r, 12, kOpaque, kDrawAlphaBlend); },
       {{22, 70, 138, 150}, {10, 82, 150, 138}}},
      {"rounded as a strip", [](YDrawer& g) { YRect r{5, 5, 154, 154}; g.FillRoundRectangle(r, 70, kOpaque, kDrawAlphaBlend); },
       {{75, 5, 84, 154}, {5, 75, 154, 84}}},
      {"disc from its mask", [](YDrawer& g) { g.FillCircle({80, 80}, 30, kOpaque, kDrawAlphaBlend); },
       {{60, 60, 100, 100}, {78, 50, 82, 110}}},
      {"disc as a polygon", [](YDrawer& g) { g.FillCircle({80, 80}, 70, kOpaque, kDrawAlphaBlend); },
       {{32, 32, 128, 128}, {78, 10, 82, 150}}},
      {"triangle", [](YDrawer& g) { g.FillTriangle({20, 20}, {140, 30}, {60, 140}, kOpaque, kDrawAlphaBlend); },
       {{50, 40, 90, 80}, {}}},
      {"polygon", [](YDrawer& g) {
         YInlineAlignedArray<YPoint> points;
         for (YPoint p : {YPoint{20, 20}, YPoint{140, 20}, YPoint{140, 100}, YPoint{20, 140}}) points.Add(p);
         g.FillPolygon(points, kOpaque, kDrawAlphaBlend, {});
       },
       {{21, 21, 139, 99}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YBitmap gl = DrawWithOpenGL(window_->drawer, c.scene);
    const YBitmap software = DrawWithSoftware(c.scene);
    for (const YRect& area : c.areas) {
      if (area.IsEmpty()) continue;
      // Tolerance 0 asks for equal colours, and the last argument leaves out a band of one pixel
      // along the edges of the area.
      const gui_test::YCompared result = gui_test::CompareRgb(gl, software, 0, area, 1);
      EXPECT_EQ(result.over, 0) << "largest difference " << result.maxDifference;
    }
  }
}

TEST_F(YDrawerOpenGLShapesX11Test, OutlinesAndRimsCoverWhatTheSoftwareDrawerCovers) {
  struct Case {
    const char* name;
    YScene scene;
    double tolerance;  // of the software drawer's coverage
  };
  // One pixel wide, because these outlines are compared by how much ink they leave and not pixel
  // by pixel.
  const YLineStyle pen{kBlack, 1, kDrawAlphaBlend};
  const Case cases[] = {
      {"rectangle", [](YDrawer& g) { g.Rectangle({10, 10, 120, 90}, kBlack, kDrawAlphaBlend); }, 0.1},
      {"rounded outline", [](YDrawer& g) { YRect r{10, 10, 140, 120}; g.RoundRectangle(r, 20, kBlack, kDrawAlphaBlend); }, 0.15},
      {"circle", [](YDrawer& g) { g.Circle({80, 80}, 50, kBlack, kDrawAlphaBlend); }, 0.15},
      {"line", [&](YDrawer& g) { g.Line({10, 20}, {150, 90}, pen); }, 0.15},
      // The polygon road's rim fades from r - 0.5 to r + 0.5, the software disc's from r to r + 1.
      {"disc rim", [](YDrawer& g) { g.FillCircle({80, 80}, 70, kBlack, kDrawAlphaBlend); }, 0.02},
      {"rounded strip", [](YDrawer& g) { YRect r{5, 5, 154, 154}; g.FillRoundRectangle(r, 70, kBlack, kDrawAlphaBlend); }, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YScene scene = [&](YDrawer& g) {
      // Coverage counts everything darker than white as ink, so the coloured background has to be
      // covered first.
      g.FillRectangle({0, 0, kSide - 1, kSide - 1}, 0xFFFFFFFF, kDrawCopy);
      c.scene(g);
    };
    const double software = Coverage(DrawWithSoftware(scene));
    const double gl = Coverage(DrawWithOpenGL(window_->drawer, scene));
    // The tolerance is a share of the software coverage. For the disc of radius 70, a rim centred
    // half a pixel further out adds about 220 pixels to some 15,400, or 1.4 percent, which the 2
    // percent allowed takes in.
    EXPECT_NEAR(gl, software, software * c.tolerance);
  }
}

TEST_F(YDrawerOpenGLShapesX11Test, GradientsAndGraphsFollowTheSoftwareDrawer) {
  struct Case {
    const char* name;
    YScene scene;
    YRect area;
    int32_t tolerance;
  };
  // GL shades a gradient linearly across the quad, the software drawer one flat colour a column
  // (row), rounded its own way: up to 4 apart.
  const Case cases[] = {
      {"across", [](YDrawer& g) { g.FillRectangleGradient({10, 10, 137, 40}, 0xFF000000, 0xFFFFFFFF, 1, kDrawAlphaBlend); },
       {10, 10, 137, 40}, 4},
      {"down", [](YDrawer& g) { g.FillRectangleGradient({10, 50, 60, 150}, 0xFF2040FF, 0xFFFF4020, 2, kDrawAlphaBlend); },
       {10, 50, 60, 150}, 4},
      {"graph below its base line", [](YDrawer& g) {
         YPointArray points;
         for (int32_t x = 0; x < 100; ++x) points.Add({x + 30.0, 100.0 - 30.0 * std::sin(x / 15.0)});
         const YGraphColors colours(0xFF806040, 0xFF806040);
         g.PaintHorizontalGraph(points, 140, colours, kDrawAlphaBlend, {});
       },
       {32, 132, 127, 139}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each scene is drawn afresh by both drawers. Unlike the fills, the tolerance comes from the
    // case: 4 levels a channel for the gradients and none for the graph.
    const gui_test::YCompared result =
        gui_test::CompareRgb(DrawWithOpenGL(window_->drawer, c.scene), DrawWithSoftware(c.scene), c.tolerance, c.area, 1);
    EXPECT_EQ(result.over, 0) << "largest difference " << result.maxDifference;
  }
}

TEST_F(YDrawerOpenGLShapesX11Test, AfterTheFirstFrameTheShapesAllocateNothing) {
  YPointArray curve;
  for (int32_t x = 0; x < 150; ++x) curve.Add({x + 5.0, 80.0 + 40.0 * std::sin(x / 20.0)});
  const YGraphColors colours(0x80FF8000, 0x80FF8000);
  // Built once, before counting starts, and run for both frames, so the second frame asks for the
  // same radii and point counts as the first.
  const YScene scene = [&](YDrawer& g) {
    // All twenty rectangles have radius 8 and can share one corner mask. The disc of radius 70 and
    // the three curves go through the scratch arrays instead.
    for (int32_t i = 0; i < 20; ++i) {
      YRect r{i * 7, i * 5, i * 7 + 30, i * 5 + 20};
      g.FillRoundRectangle(r, 8, 0xC0204080, kDrawAlphaBlend);
    }
    g.FillCircle({80, 80}, 70, 0x80FF0000, kDrawAlphaBlend);
    g.PaintHorizontalGraph(curve, 150, colours, kDrawAlphaBlend, {});
    g.PolyLineF(curve, {0xFF000000, 3, kDrawAlphaBlend}, {});
    g.PaintHorizontalPolyLine(curve, {0xFF000000, 4, kDrawAlphaBlend}, {});
  };
  YDrawerOpenGL& drawer = window_->drawer;
  // The first frame makes the mask and its texture and lets the scratch arrays grow to the size
  // this scene needs. Without it the count below would include that work.
  drawer.BeginFrame({kSide, kSide}, 1.0, 1.0);
  scene(drawer);
  drawer.Present();
  drawer.BeginFrame({kSide, kSide}, 1.0, 1.0);
  // Only the drawing calls are counted; BeginFrame and Present stay outside the measured call.
  EXPECT_EQ(test_support::CountAllocations([&] { scene(drawer); }), 0);
  drawer.Present();
}

}  // namespace
