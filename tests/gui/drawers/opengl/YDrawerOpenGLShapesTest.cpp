// The OpenGL drawer's lines, rectangles, round shapes, polygons and graphs on the recording GL table:
// the vertices, counts, colours, widths and masks of each edge case, and the grow-only scratch arrays.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/image/YAlphaMask.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YGLFrameTestSupport.h"
#include "gui/drawers/base/YGraphColors.h"

namespace {

using Strings = std::vector<std::string>;
using Vertices = std::vector<std::pair<float, float>>;

// Both numbers pass through float before they are printed, so an expected value computed in double
// goes through the same rounding as a stored vertex. %g keeps six significant digits, which hides
// differences in the last bits: F(10 + s, 9) with s = 0.70710678 gives "(10.7071,9)". A negative
// zero still prints as "-0".
std::string F(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g,%g)", static_cast<double>(static_cast<float>(x)),
                static_cast<double>(static_cast<float>(y)));
  return text;
}

Strings Texts(const Vertices& vertices) {
  Strings out;
  for (const auto& [x, y] : vertices) out.push_back(F(x, y));
  return out;
}

// The arrays cannot be copied: each is filled where it lives.
struct YPoints {
  // Points go in one at a time in list order, because YPointArray cannot take a list or be copied
  // in. Tests therefore hand the array member itself to the drawer.
  YPoints(std::initializer_list<YPointF> points) {
    for (const YPointF& p : points) array.Add(p);
  }
  YPointArray array;
};

class YDrawerOpenGLShapesTest : public gui_test::YGLFrameTest {
 protected:
  // Needs at least one entry in Api().draws, since back() on an empty list is undefined. Tests
  // read it right after the operation they check, before another draw can follow.
  const gui_test::YRecordingGLApi::Draw& LastDraw() { return Api().draws.back(); }
};

TEST_F(YDrawerOpenGLShapesTest, TheRunningLineKeepsItsFirstPensWidthAndModeWhileEachPointBringsItsColour) {
  // The pen colour is 0xAARRGGBB and reaches GL as red, green, blue, alpha: 0xFF102030 becomes
  // Color(16,32,48,255). Begin stays without its End, and that open strip is what
  // GetOpenStripCount counts as 1.
  drawer_.LineTo({1, 2}, {0xFF102030, 3, kDrawAdd});
  EXPECT_EQ(drawer_.GetOpenStripCount(), 1);
  EXPECT_FALSE(Api().Has("End"));
  // Blend mode and width are set before Begin, so this pen's width 7 and copy mode leave no call
  // behind; only its colour, 64,80,96 with alpha 128, is taken. The call without arguments then
  // ends the strip.
  drawer_.LineToF({5.5, 6.25}, {0x80405060, 7, kDrawCopy});
  drawer_.LineToF();
  EXPECT_EQ(Api().calls, (Strings{"Color(16,32,48,255)", "BlendFunc(4,1)", "LineWidth(3)", "Begin(2)", "Vertex(1,2)",
                                  "Color(64,80,96,128)", "VertexF(5.5,6.25)", "End"}));
  EXPECT_EQ(drawer_.GetOpenStripCount(), 0);
  // A released context forgets an open line without ending it.
  drawer_.LineTo({1, 2}, {0xFF000000, 1, kDrawAlphaBlend});
  // The count has to return to 0 here, or the next LineTo would add its vertex to a strip that no
  // longer has a Begin.
  drawer_.ReleaseContext();
  EXPECT_EQ(drawer_.GetOpenStripCount(), 0);
}

TEST_F(YDrawerOpenGLShapesTest, SingleLinesAndPensBelowOneDrawOneWide) {
  drawer_.Line({0, 0}, {9, 9}, {0xFF000000, 5, kDrawAlphaBlend});
  EXPECT_EQ(Primitive(), (Strings{"Begin(1)", "Vertex(0,0)", "Vertex(9,9)"}));
  // Width 0 and the width -3 below are both raised to 1, which the recorded LineWidth calls at the
  // end show in drawing order: 5, 1, 1.
  drawer_.Line({0, 0}, {9, 9}, {0xFF000000, 0, kDrawAlphaBlend});
  // LineToF with two points and a pen is a complete line of its own, with its own Begin(1). It
  // does not continue a running strip as the one-point form does.
  drawer_.LineToF({0.5, 0}, {9, 9.5}, {0xFF000000, -3, kDrawAlphaBlend});
  EXPECT_EQ(Primitive(), (Strings{"Begin(1)", "VertexF(0.5,0)", "VertexF(9,9.5)"}));
  EXPECT_EQ(All("LineWidth"), (Strings{"LineWidth(5)", "LineWidth(1)", "LineWidth(1)"}));
}

TEST_F(YDrawerOpenGLShapesTest, RectanglesSwapReversedCornersAndGradientsRunByDirection) {
  // Leaves the line width at 4, so the rectangle passes only if it sets the width back to 1
  // itself.
  drawer_.Line({0, 0}, {1, 1}, {0xFF000000, 4, kDrawAlphaBlend});
  // Left 9 and right 2 are reversed, as are top 8 and bottom 3. The outline must start at the
  // smaller corner (2,3) and go round from there.
  drawer_.Rectangle({9, 8, 2, 3}, 0xFF000000, kDrawAlphaBlend);
  EXPECT_EQ(Last("LineWidth"), "LineWidth(1)");
  EXPECT_EQ(Primitive(), (Strings{"Begin(3)", "Vertex(2,3)", "Vertex(9,3)", "Vertex(9,8)", "Vertex(2,8)"}));
  // Corners are inclusive and pixel centres lie on whole coordinates, so a fill reaches half a
  // pixel beyond each corner. Equal corners at 5 still cover one pixel, from 4.5 to 5.5.
  drawer_.FillRectangle({5, 5, 5, 5}, 0xFF000000, kDrawAlphaBlend);
  EXPECT_EQ(Primitive(), (Strings{"Begin(7)", "VertexF(4.5,4.5)", "VertexF(5.5,4.5)", "VertexF(5.5,5.5)", "VertexF(4.5,5.5)"}));
  drawer_.FillRectangle({9, 8, 2, 3}, 0xFF000000, kDrawAlphaBlend);
  // After the swap the left edge is 2 and the top 3, so the first vertex is at 2 - 0.5 and 3 -
  // 0.5.
  EXPECT_EQ(Primitive()[1], "VertexF(1.5,2.5)");
  Api().calls.clear();
  // Unlike the plain fill, a gradient does not swap reversed corners: left 9 with right 2 makes no
  // GL call at all, not even one that sets state.
  drawer_.FillRectangleGradient({9, 0, 2, 5}, 0xFF000000, 0xFFFFFFFF, 1, kDrawAlphaBlend);
  EXPECT_TRUE(Api().calls.empty());
  struct Case {
    int32_t direction;
    Strings calls;
  };
  // Each colour is set once and holds for the two vertices after it, so the vertex order decides
  // which way the gradient runs. Here the two top corners share the first colour; for direction 1
  // the order goes down the left edge first. The colour 0x04010203 has alpha 4 and so is recorded
  // as Color(1,2,3,4).
  const Strings topToBottom{"Begin(7)", "Color(1,2,3,4)", "VertexF(-0.5,-0.5)", "VertexF(3.5,-0.5)", "Color(5,6,7,8)",
                            "VertexF(3.5,1.5)", "VertexF(-0.5,1.5)"};
  const Case cases[] = {
      {1, {"Begin(7)", "Color(1,2,3,4)", "VertexF(-0.5,-0.5)", "VertexF(-0.5,1.5)", "Color(5,6,7,8)", "VertexF(3.5,1.5)",
           "VertexF(3.5,-0.5)"}},
      {0, topToBottom},
      {2, topToBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    drawer_.FillRectangleGradient({0, 0, 3, 1}, 0x04010203, 0x08050607, c.direction, kDrawAlphaBlend);
    EXPECT_EQ(Primitive(), c.calls);
  }
}

TEST_F(YDrawerOpenGLShapesTest, RoundOutlinesLimitTheirRadiusAndFallBackToTheRectangle) {
  // The rectangle is a named variable because RoundRectangle puts its corners in order in the
  // caller's own object, which the next check reads back. Radius 0 then gives the same four
  // vertices as a plain outline.
  YRect reversed{9, 5, 0, 0};
  drawer_.RoundRectangle(reversed, 0, 0xFF000000, kDrawAlphaBlend);
  EXPECT_EQ(reversed, (YRect{0, 0, 9, 5}));
  EXPECT_EQ(Primitive(), (Strings{"Begin(3)", "Vertex(0,0)", "Vertex(9,0)", "Vertex(9,5)", "Vertex(0,5)"}));
  // 10 x 6 asked for 20: radius 2, 4r + 8 vertices, the corner points of the arc table.
  YRect box{0, 0, 9, 5};
  drawer_.RoundRectangle(box, 20, 0xFF000000, kDrawAlphaBlend);
  ASSERT_EQ(Last("DrawArrays"), "DrawArrays(3,16)");
  // Each corner gives r + 2 = 4 vertices, which makes 16 for four corners. Index 0 ends the top
  // left arc, indices 1 to 4 are the top right corner from (7,0) to (9,2), and index 15 is the
  // last inner point before the outline closes.
  const Strings vertices = Texts(LastDraw().vertices);
  EXPECT_EQ(vertices[0], F(2, 0));
  EXPECT_EQ(vertices[1], F(7, 0));
  // With radius 2 an arc has two inner points, at 30 and 60 degrees. p1 is 2 * (1 - 0.866) = 0.268
  // and q1 is 2 * (1 - 0.5) = 1, so the first point after (7,0) is (8,0.268).
  const double p1 = 2 * (1 - std::cos(3.14159265358979323846 / 6));
  const double q1 = 2 * (1 - std::sin(3.14159265358979323846 / 6));
  EXPECT_EQ(vertices[2], F(9 - q1, p1));
  EXPECT_EQ(vertices[4], F(9, 2));
  EXPECT_EQ(vertices[15], F(2 * (1 - std::cos(3.14159265358979323846 / 3)), 2 * (1 - std::sin(3.14159265358979323846 / 3))));
  // A circle of radius 1: the axes and the diagonals.
  drawer_.Circle({10, 10}, 1, 0xFF000000, kDrawAlphaBlend);
  // The sine and cosine of 45 degrees, 0.7071. The eight vertices start at the top, (10,9), and go
  // clockwise on the screen, where y grows downward.
  const double s = std::sqrt(0.5);
  EXPECT_EQ(Texts(LastDraw().vertices), (Strings{F(10, 9), F(10 + s, 10 - s), F(11, 10), F(10 + s, 10 + s), F(10, 11),
                                                 F(10 - s, 10 + s), F(9, 10), F(10 - s, 10 - s)}));
  // Radius 0: the centre pixel.
  Api().calls.clear();
  // A circle and a disc of radius 0 both become one point, so neither needs a mask or a vertex
  // array.
  drawer_.Circle({3, 4}, 0, 0xFF000000, kDrawAlphaBlend);
  drawer_.FillCircle({3, 4}, 0, 0xFF000000, kDrawAlphaBlend);
  EXPECT_EQ(All("Vertex"), (Strings{"Vertex(3,4)", "Vertex(3,4)"}));
  EXPECT_EQ(All("Begin"), (Strings{"Begin(0)", "Begin(0)"}));
}

TEST_F(YDrawerOpenGLShapesTest, CirclesTheSoftwareDrawerRefusesDrawNothing) {
  // A negative radius, one beyond 46,340, and a centre whose bounding square leaves int32.
  const struct {
    YPoint centre;
    // 46,340 squared is 2,147,395,600 and fits int32, while 46,341 squared is 2,147,488,281 and
    // does not. INT32_MIN is listed because it has no positive counterpart in int32. In the last
    // case x + 5 is three beyond INT32_MAX.
    int32_t radius;
  } cases[] = {{{3, 4}, -1}, {{3, 4}, -4}, {{3, 4}, INT32_MIN}, {{3, 4}, 46341}, {{INT32_MAX - 2, 4}, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.centre.x << " r " << c.radius);
    Api().calls.clear();
    drawer_.Circle(c.centre, c.radius, 0xFF000000, kDrawAlphaBlend);
    drawer_.FillCircle(c.centre, c.radius, 0xFF000000, kDrawAlphaBlend);
    // Both recorded routes are checked, because small shapes go through Begin and larger ones
    // through DrawArrays.
    EXPECT_EQ(All("Begin"), Strings{});
    EXPECT_EQ(All("DrawArrays"), Strings{});
  }
}

TEST_F(YDrawerOpenGLShapesTest, RoundFillsUpToRadius64ComeFromMasksMadeOncePerRadius) {
  YRect box{0, 0, 9, 9};
  drawer_.FillRoundRectangle(box, 1, 0xFF000000, kDrawAlphaBlend);
  // The mask of radius r is 2r by 2r and holds all four corners, one in each quadrant. For radius
  // 1 that is one pixel a corner, each fully covered, so such a rectangle keeps its square
  // corners.
  const YAlphaMask* one = drawer_.GetCornerMask(1);
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->Size(), (YSize{2, 2}));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(one->Mask()[i], 255);
  // Four mask quads and three rectangles tile the shape (all of it inside the clip).
  drawer_.SetClipRect({0, 0, 299, 299});
  YRect large{0, 0, 199, 149};
  Api().calls.clear();
  drawer_.FillRoundRectangle(large, 64, 0xFF000000, kDrawAlphaBlend);
  EXPECT_EQ(Api().Count("Begin(7)"), 7);
  EXPECT_EQ(Api().CountPrefix("TexImage2D(Alpha,128,128)"), 1);
  const YAlphaMask* mask64 = drawer_.GetCornerMask(64);
  ASSERT_NE(mask64, nullptr);
  // Row 0, column 0 lies outside the arc and is empty. Row 63, column 63 is the innermost pixel of
  // the top left quadrant and is fully covered, so it meets the plain rectangles beside it without
  // a seam.
  EXPECT_EQ(mask64->Mask()[0], 0);
  EXPECT_EQ(mask64->Mask()[63 * 128 + 63], 255);
  // Again: the same mask and texture; another radius makes only its own.
  Api().calls.clear();
  drawer_.FillRoundRectangle(large, 64, 0xFF000000, kDrawAlphaBlend);
  EXPECT_FALSE(Api().Has("GenTexture"));
  EXPECT_EQ(drawer_.GetCornerMask(64), mask64);
  // Asking for a mask only looks it up: radius 5 has not been drawn, so the result is null and no
  // mask is made.
  EXPECT_EQ(drawer_.GetCornerMask(5), nullptr);
  // Above 64: a hard-edged strip of 4r + 4 vertices.
  drawer_.FillRoundRectangle(large, 65, 0xFF000000, kDrawAlphaBlend);
  // 4 * 65 + 4 = 264 vertices. The strip starts on the left edge where the top arc begins, at y =
  // -0.5 + 65 = 64.5, and ends on the right edge where the bottom arc begins, at 149.5 - 65 =
  // 84.5.
  EXPECT_EQ(Last("DrawArrays"), "DrawArrays(6,264)");
  EXPECT_EQ(Texts(LastDraw().vertices)[0], F(-0.5, 64.5));
  EXPECT_EQ(Texts(LastDraw().vertices)[263], F(199.5, 149.5 - 65));
  EXPECT_EQ(drawer_.GetCornerMask(65), nullptr);
  // Discs: radius 64 from its mask of 129 x 129, centred.
  Api().calls.clear();
  drawer_.FillCircle({50, 50}, 64, 0xFF000000, kDrawAlphaBlend);
  ASSERT_NE(drawer_.GetDiscMask(64), nullptr);
  // A disc has a centre pixel, so its mask is 2r + 1 = 129 wide and is kept apart from the corner
  // masks of 2r. The quad starts at 50 - 64 - 0.5 = -14.5.
  EXPECT_EQ(drawer_.GetDiscMask(64)->Size(), (YSize{129, 129}));
  EXPECT_EQ(Primitive()[2], "VertexF(-14.5,-14.5)");
}

TEST_F(YDrawerOpenGLShapesTest, DiscsFromRadius65AreAPolygonWithARimFadingOverOnePixel) {
  drawer_.FillCircle({100, 100}, 65, 0x80112233, kDrawAlphaBlend);
  ASSERT_EQ(Api().draws.size(), 2u);
  const auto& polygon = Api().draws[0];
  EXPECT_EQ(polygon.primitive, YGLPrimitive::Polygon);
  // Each quarter has r + 1 = 66 vertices, which makes 264. Index 0 is therefore the top of the
  // disc and index 66 its rightmost point. The polygon stops at radius 64.5, where the rim takes
  // over.
  ASSERT_EQ(polygon.vertices.size(), 264u);
  EXPECT_EQ(F(polygon.vertices[0].first, polygon.vertices[0].second), F(100, 100 - 64.5));
  EXPECT_EQ(F(polygon.vertices[66].first, polygon.vertices[66].second), F(100 + 64.5, 100));
  const auto& rim = Api().draws[1];
  // The rim holds an inner and an outer vertex for each of the 264 polygon points, and then the
  // first pair again to close the ring: 2 * 264 + 2 = 530.
  ASSERT_EQ(rim.vertices.size(), 530u);
  EXPECT_EQ(F(rim.vertices[1].first, rim.vertices[1].second), F(100, 100 - 65.5));
  EXPECT_EQ(rim.vertices[528], rim.vertices[0]);
  EXPECT_EQ(rim.vertices[529], rim.vertices[1]);
  // Colour arrays keep red in the lowest byte, so 0x80112233 is stored as 0x80332211. The outer
  // vertex has the same colour with alpha 0, so that only the opacity fades.
  EXPECT_EQ(rim.colours[0], 0x80332211u);
  EXPECT_EQ(rim.colours[1], 0x00332211u);
  // The colour array must be off again at the end, since later draws that take the current colour
  // would otherwise read it.
  EXPECT_EQ(Api().calls.back(), "DisableArray(Color)");
}

TEST_F(YDrawerOpenGLShapesTest, TooFewPointsDrawNothingAndTheLeastCountDraws) {
  const YLineStyle pen{0xFF000000, 3, kDrawAlphaBlend};
  YGraphColors colours(0xFF00FF00, 0xFF00FF00);
  // Lines and graphs need three points. Both arrays get one more point before the polygons are
  // tried, which therefore see 3 and 4 points and need four. That is why every check compares with
  // n == 3.
  for (int32_t n : {2, 3}) {
    SCOPED_TRACE(n);
    YPointArray points;
    YInlineAlignedArray<YPoint> integers;
    for (int32_t i = 0; i < n; ++i) {
      points.Add({static_cast<double>(i), 5.0 + i});
      integers.Add({i, 5 + i});
    }
    // Counts any recorded call as drawing, so an operation that is refused must not even set a
    // colour or blend mode.
    const auto drew = [&](const std::function<void()>& call) {
      Api().calls.clear();
      call();
      return !Api().calls.empty();
    };
    EXPECT_EQ(drew([&] { drawer_.PolyLine(integers, pen, {}); }), n == 3);
    EXPECT_EQ(drew([&] { drawer_.PolyLineF(points, pen, {}); }), n == 3);
    EXPECT_EQ(drew([&] { drawer_.PaintHorizontalPolyLine(points, pen, {}); }), n == 3);
    EXPECT_EQ(drew([&] { drawer_.PaintHorizontalGraph(points, 50, colours, kDrawAlphaBlend, {}); }), n == 3);
    EXPECT_EQ(drew([&] { drawer_.PaintHorizontalIntervalGraph(points, points, 0xFF000000, kDrawAlphaBlend, {}); }), n == 3);
    points.Add({9.0, 9.0});
    integers.Add({9, 9});
    EXPECT_EQ(drew([&] { drawer_.FillPolygon(points, 0xFF000000, kDrawAlphaBlend, {}); }), n == 3);
    EXPECT_EQ(drew([&] { drawer_.FillPolygon(integers, 0xFF000000, kDrawAlphaBlend, {}); }), n == 3);
  }
  // Three equal points: a degenerate triangle at that point.
  drawer_.FillTriangle({4, 4}, {4, 4}, {4, 4}, 0xFF000000, kDrawAlphaBlend);
  EXPECT_EQ(Primitive(), (Strings{"Begin(4)", "VertexF(4,4)", "VertexF(4,4)", "VertexF(4,4)"}));
}

TEST_F(YDrawerOpenGLShapesTest, WideFloatLinesAreACoreWithOnePixelFringes) {
  struct Case {
    int32_t width;
    double core;    // half-width of the core
    double fringe;  // outer edge of the fringes
  };
  // The core reaches (width - 1) / 2 from the centre line and the fringe one pixel further. For
  // width 6 that is 2.5 and 3.5.
  const Case cases[] = {{2, 0.5, 1.5}, {3, 1.0, 2.0}, {6, 2.5, 3.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Api().draws.clear();
    const YPoints points{{0, 10}, {5, 10}, {10, 10}};
    // The offset {1, 2} is added to each point, so the line at y = 10 is drawn at y = 12 and
    // starts at x = 1.
    drawer_.PolyLineF(points.array, {0xFF204060, c.width, kDrawAlphaBlend}, {1, 2});
    // The first two draws are the fringes on either side and the third is the core. A fringe pairs
    // a transparent outer vertex with an opaque inner one; the core carries no colour array
    // because it has one colour throughout.
    ASSERT_EQ(Api().draws.size(), 3u);
    // Travelling right, the normal points down the screen.
    EXPECT_EQ(Texts(Api().draws[0].vertices)[0], F(1, 12 + c.fringe));
    EXPECT_EQ(Texts(Api().draws[0].vertices)[1], F(1, 12 + c.core));
    EXPECT_EQ(Texts(Api().draws[1].vertices)[0], F(1, 12 - c.fringe));
    EXPECT_EQ(Texts(Api().draws[2].vertices)[4], F(11, 12 + c.core));
    EXPECT_EQ(Texts(Api().draws[2].vertices)[5], F(11, 12 - c.core));
    EXPECT_EQ(Api().draws[0].colours[0], 0x00604020u);
    EXPECT_EQ(Api().draws[0].colours[1], 0xFF604020u);
    EXPECT_TRUE(Api().draws[2].colours.empty());
  }
}

TEST_F(YDrawerOpenGLShapesTest, NormalsPinchAtZeroSegmentsAndKeepTheEndingSegmentsAtAReversal) {
  struct Case {
    const char* name;
    std::vector<YPointF> points;
    Strings normals;
  };
  // At the right angle the two segment normals, (0,1) and (-1,0), add up to (-1,1), which is
  // brought back to length 1 as (-h,h). At the reversal they would add up to zero, so the middle
  // point keeps the normal of the segment that ends there.
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {"straight", {{0, 0}, {10, 0}, {20, 0}}, {F(0, 1), F(0, 1), F(0, 1)}},
      {"zero first segment", {{0, 0}, {0, 0}, {10, 0}}, {F(0, 0), F(0, 1), F(0, 1)}},
      {"reversal", {{0, 0}, {10, 0}, {0, 0}}, {F(0, 1), F(0, 1), F(0, -1)}},
      {"right angle", {{0, 0}, {10, 0}, {10, 10}}, {F(0, 1), F(-h, h), F(-1, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YPointArray points;
    for (const YPointF& p : c.points) points.Add(p);
    drawer_.ComputeNormals(points, 1.0);
    Strings normals;
    // Adding 0.0 turns a negative zero into a plain one, which F would otherwise print as "-0" and
    // so fail the comparison. The index stops at 3 because the scratch array may be longer than
    // the curve.
    for (int32_t i = 0; i < 3; ++i) normals.push_back(F(drawer_.GetNormals().Data()[i].x + 0.0, drawer_.GetNormals().Data()[i].y + 0.0));
    EXPECT_EQ(normals, c.normals);
  }
  const YPoints straight{{0, 0}, {10, 0}, {20, 0}};
  // The second argument is the length given to each normal, so a caller can add the result
  // straight to its points.
  drawer_.ComputeNormals(straight.array, 2.5);
  EXPECT_DOUBLE_EQ(drawer_.GetNormals().Data()[1].y, 2.5);
}

TEST_F(YDrawerOpenGLShapesTest, AThickGraphCurveSpreadsOnlyOverConsecutiveColumns) {
  struct Case {
    const char* name;
    std::vector<double> xs;
    int32_t width;
    Strings band;  // top and bottom of each column
  };
  // Before any spreading, a column covers its y value plus and minus (width - 1) / 2: with width
  // 4, y = 10 gives 8.5 to 11.5. At width 2, the column at x = 1 joins its own 9.5 to 10.5 with
  // -0.5 to 0.5 from x = 0 and ends as -0.5 to 10.5.
  const Case cases[] = {
      {"apart", {0, 2, 4}, 4, {F(0, -1.5), F(0, 1.5), F(2, 8.5), F(2, 11.5), F(4, -1.5), F(4, 1.5)}},
      // One backward pass: each column takes in the one before it.
      {"width 2", {0, 1, 2}, 2, {F(0, -0.5), F(0, 0.5), F(1, -0.5), F(1, 10.5), F(2, -0.5), F(2, 10.5)}},
      // Backward, forward, backward: every span reaches across both neighbours.
      {"width 4", {0, 1, 2}, 4, {F(0, -1.5), F(0, 11.5), F(1, -1.5), F(1, 11.5), F(2, -1.5), F(2, 11.5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Api().draws.clear();
    const YPoints points{{c.xs[0], 0}, {c.xs[1], 10}, {c.xs[2], 0}};
    drawer_.PaintHorizontalPolyLine(points.array, {0xFF000000, c.width, kDrawAlphaBlend}, {});
    ASSERT_EQ(Api().draws.size(), 3u);
    EXPECT_EQ(Texts(Api().draws[2].vertices), c.band);
  }
}

TEST_F(YDrawerOpenGLShapesTest, GraphsFillToTheBaseLineAndIntervalsSpanTheShorterCurve) {
  YPoints graph{{0, 60}, {1, 70}, {2, 65}};
  YPointArray& points = graph.array;
  YNineStopColorSource gradient(255, 0xFF000000);
  drawer_.PaintHorizontalGraph(points, 20, gradient, kDrawAlphaBlend, {10, 5});
  EXPECT_EQ(Texts(LastDraw().vertices), (Strings{F(10, 65), F(10, 25), F(11, 75), F(11, 25), F(12, 70), F(12, 25)}));
  YColor at = 0;
  // Swaps the red and blue bytes and leaves green and alpha alone, to match the order of the
  // recorded colour arrays.
  const auto rgba = [](YColor c) { return ((c >> 16) & 255) | (c & 0xFF00) | ((c & 255) << 16) | (c & 0xFF000000); };
  // The second of three points asks the source at 1/3, that is its index over the number of
  // points, not over the number of gaps. The base line vertex below it gets the same colour.
  EXPECT_EQ(LastDraw().colours[2], rgba(gradient.GetFirstColor(at, 1.0f / 3)));
  EXPECT_EQ(LastDraw().colours[3], LastDraw().colours[2]);
  // A source of two colours: the base line takes the second.
  YGraphColors two(0xFF0000FF, 0xFFFF0000);
  // Blue, 0xFF0000FF, is stored as 0xFFFF0000 on the curve, and red as 0xFF0000FF on the base
  // line.
  drawer_.PaintHorizontalGraph(points, 20, two, kDrawAlphaBlend, {});
  EXPECT_EQ(LastDraw().colours[0], 0xFFFF0000u);
  EXPECT_EQ(LastDraw().colours[1], 0xFF0000FFu);
  // 10 and 4 points: four columns.
  YPointArray ten;
  for (int32_t i = 0; i < 10; ++i) ten.Add({static_cast<double>(i), 1.0});
  const YPoints four{{0, 5}, {1, 5}, {2, 5}, {3, 5}};
  drawer_.PaintHorizontalIntervalGraph(ten, four.array, 0xFF000000, kDrawAlphaBlend, {});
  EXPECT_EQ(Last("DrawArrays"), "DrawArrays(6,8)");
}

TEST_F(YDrawerOpenGLShapesTest, ScratchArraysGrowToPowersOfTwoAndNeverShrink) {
  YRect box{0, 0, 49, 49};
  drawer_.RoundRectangle(box, 2, 0xFF000000, kDrawAlphaBlend);  // 16 vertices
  EXPECT_EQ(drawer_.GetVertices().Count(), 16);
  EXPECT_EQ(drawer_.GetVertices().Capacity(), 16);
  const auto* data = drawer_.GetVertices().Data();
  // The smaller outline needs 4 + 8 = 12 vertices but the array still counts 16, so its count is
  // the largest size asked for so far. The number of vertices to draw has to come from the
  // operation, not from the array.
  drawer_.RoundRectangle(box, 1, 0xFF000000, kDrawAlphaBlend);  // 12
  EXPECT_EQ(drawer_.GetVertices().Count(), 16);
  EXPECT_EQ(drawer_.GetVertices().Data(), data);
  EXPECT_EQ(Last("DrawArrays"), "DrawArrays(3,12)");
  // 20 vertices no longer fit in 16, and the capacity goes to the next power of two. The block
  // also keeps its 32-byte alignment after growing.
  drawer_.RoundRectangle(box, 3, 0xFF000000, kDrawAlphaBlend);  // 20
  EXPECT_EQ(drawer_.GetVertices().Count(), 20);
  EXPECT_EQ(drawer_.GetVertices().Capacity(), 32);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(drawer_.GetVertices().Data()) % 32, 0u);
}

// Lives outside the fixture because the hook is a free function with no access to the test object.
// Each case clears it first.
std::vector<std::string> gShapeReports;
void RecordShapeReport(const YString& text) { gShapeReports.push_back(text.ToUTF8()); }

TEST_F(YDrawerOpenGLShapesTest, AFailureEndsTheOperationQuietlyOrIsReportedWithItsName) {
  // The previous hook is kept and put back at the end. The checks in between use EXPECT and not
  // ASSERT, so a failed one cannot leave the test early with this hook still installed.
  const YSystemExceptionHook old = SetSystemExceptionHook(RecordShapeReport);
  YPoints curve{{0, 0}, {1, 5}, {2, 3}, {3, 4}};
  YInlineAlignedArray<YPoint> integers;
  for (YPoint p : {YPoint{0, 0}, YPoint{9, 0}, YPoint{9, 9}, YPoint{0, 9}}) integers.Add(p);
  const YLineStyle pen{0xFF000000, 3, kDrawAlphaBlend};
  const YGraphColors colours(0xFF000000, 0xFF000000);
  struct Case {
    const char* report;
    std::function<void()> call;
  };
  // Each input is large enough to reach a draw: the curves and the polygon have four points, and
  // radius 70 is beyond the disc masks. An operation that returned early could not fail and would
  // leave the report list empty.
  const Case cases[] = {
      {"YDrawerOpenGL::LineToF", [&] { drawer_.LineToF({0, 0}, {5, 5}, pen); }},
      {"YDrawerOpenGL::FillRectangleGradient", [&] { drawer_.FillRectangleGradient({0, 0, 5, 5}, 0, 0, 1, kDrawAlphaBlend); }},
      {"YDrawerOpenGL::RoundRectangle", [&] { YRect r{0, 0, 20, 20}; drawer_.RoundRectangle(r, 4, 0xFF000000, kDrawAlphaBlend); }},
      {"YDrawerOpenGL::FillCircle", [&] { drawer_.FillCircle({50, 50}, 70, 0xFF000000, kDrawAlphaBlend); }},
      {"YDrawerOpenGL::FillPolygon", [&] { drawer_.FillPolygon(integers, 0xFF000000, kDrawAlphaBlend, {}); }},
      {"YDrawerOpenGL::PolyLineF", [&] { drawer_.PolyLineF(curve.array, pen, {}); }},
      {"YDrawerOpenGL::PaintHorizontalPolyLine", [&] { drawer_.PaintHorizontalPolyLine(curve.array, pen, {}); }},
      {"YDrawerOpenGL::PaintHorizontalGraph", [&] { drawer_.PaintHorizontalGraph(curve.array, 9, colours, kDrawAlphaBlend, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    gShapeReports.clear();
    // With 1 the operation ends without a report; with 2 the hook receives one line that names the
    // operation. In both cases the call returns normally, so no exception reaches the caller.
    Api().throwAtDraw = 1;
    c.call();
    EXPECT_TRUE(gShapeReports.empty());
    Api().throwAtDraw = 2;
    c.call();
    EXPECT_EQ(gShapeReports, (Strings{std::string("SYSTEM EXCEPTION! ") + c.report}));
  }
  // The failure is switched off before the old hook returns, so that no later draw fails on
  // purpose.
  Api().throwAtDraw = 0;
  SetSystemExceptionHook(old);
}

}  // namespace
