// The OpenGL drawer's blits, text and pixels on the recording GL table: the exact quads, texture
// coordinates, filters, colours and blend factors each operation sends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"
#include "gui/drawers/opengl/YGLFrameTestSupport.h"
#include "gui/drawers/opengl/YGLTestSupport.h"
#include "gui/drawers/opengl/YOpenGLTexture.h"
#include "support/YRobotoTestFont.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A vertex as the recording table writes it.
std::string VertexF(double x, double y) {
  // Two numbers in %g form take about a dozen characters each, so 64 leaves ample room.
  char text[64];
  // Going through float first gives a computed coordinate the rounding of a float vertex, so that
  // its text can equal the recorded one.
  std::snprintf(text, sizeof text, "VertexF(%g,%g)", static_cast<double>(static_cast<float>(x)),
                static_cast<double>(static_cast<float>(y)));
  return text;
}

class YDrawerOpenGLBlitTest : public gui_test::YGLFrameTest {};

// The colour does not matter to these tests, which look at the calls sent. The flag asks for sharp
// pixels when the picture is enlarged.
YBitmap Opaque(int32_t width, int32_t height, bool unfiltered = false) {
  YBitmap bitmap(YSize{width, height});
  bitmap.Fill(0xFF336699);
  bitmap.SetUnfilteredWhenEnlarged(unfiltered);
  return bitmap;
}

TEST_F(YDrawerOpenGLBlitTest, BitBltDrawsOnlyWhatTheImageHoldsFromTheSourcePoint) {
  YBitmap bitmap = Opaque(10, 10);
  // From column 4 the 10 x 10 picture has 6 columns and 10 rows left, so the 100 x 100 destination
  // shrinks to 6 x 10. The left coordinate is 4 / 10 = 0.4, and the quad reaches half a pixel
  // beyond the outer pixel centres, from -0.5 to 5.5.
  drawer_.BitBlt({0, 0, 99, 99}, &bitmap, {4, 0}, 128, kDrawAlphaBlend);
  // The vertex colour is white, so the picture keeps its own colours and the blit's alpha 128
  // alone scales it.
  EXPECT_EQ(Last("Color"), "Color(255,255,255,128)");
  EXPECT_EQ(Primitive(), (std::vector<std::string>{"Begin(7)", "TexCoordF(0.4,0)", "VertexF(-0.5,-0.5)", "TexCoordF(1,0)",
                                "VertexF(5.5,-0.5)", "TexCoordF(1,1)", "VertexF(5.5,9.5)", "TexCoordF(0.4,1)",
                                "VertexF(-0.5,9.5)"}));
  EXPECT_EQ(Api().calls.back(), "BindTexture(0)");
  // A source point past the picture leaves nothing to draw.
  Api().calls.clear();
  // Columns run from 0 to 9, so starting at 10 leaves a width of 0.
  drawer_.BitBlt({0, 0, 99, 99}, &bitmap, {10, 0}, 255, kDrawAlphaBlend);
  EXPECT_FALSE(Api().Has("Begin(7)"));
}

TEST_F(YDrawerOpenGLBlitTest, PatternsRepeatFromTheDestinationCornerAndAxisStretchesRepeatTheOtherAxis) {
  struct Case {
    const char* name;
    // The three blits share one signature, which lets a single loop call them through a member
    // pointer.
    void (YDrawerOpenGL::*blit)(const YRect&, const YBitmap*, const YRect&, uint8_t, YDrawMode);
    YRect destination;
    std::vector<std::string> coordinates;
  };
  // Source: the right half, 16 x 16.
  const Case cases[] = {
      {"PatBlt", &YDrawerOpenGL::PatBlt, {0, 0, 39, 15}, {"TexCoordF(0,0)", "TexCoordF(2.5,0)", "TexCoordF(2.5,1)", "TexCoordF(0,1)"}},
      {"StretchBltH", &YDrawerOpenGL::StretchBltH, {0, 0, 39, 39}, {"TexCoordF(0,0)", "TexCoordF(1,0)", "TexCoordF(1,2.5)", "TexCoordF(0,2.5)"}},
      {"StretchBltV", &YDrawerOpenGL::StretchBltV, {0, 0, 7, 39}, {"TexCoordF(0,0)", "TexCoordF(0.5,0)", "TexCoordF(0.5,1)", "TexCoordF(0,1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Api().calls.clear();
    // A new bitmap for each row, so no row can use a texture that an earlier one left on it.
    // Coordinate 1 stands for the whole 16 x 16 source part: 40 / 16 = 2.5 repeats along the
    // repeated axis, and 8 / 16 = 0.5 for the narrow StretchBltV.
    YBitmap bitmap = Opaque(32, 16);
    (drawer_.*c.blit)(c.destination, &bitmap, {16, 0, 31, 15}, 255, kDrawAlphaBlend);
    std::vector<std::string> coordinates;
    for (const std::string& call : Primitive())
      if (call.rfind("TexCoordF", 0) == 0) coordinates.push_back(call);
    EXPECT_EQ(coordinates, c.coordinates);
    EXPECT_TRUE(Api().Has("Wrap(Repeat)"));
  }
}

TEST_F(YDrawerOpenGLBlitTest, UnfilteredPicturesStaySharpOnlyWhereEnlargedInBothAxes) {
  struct Case {
    YRectF destination;
    bool integer;
    bool unfiltered;
    const char* filter;
  };
  // Integer rectangles include their last pixel: {0, 0, 31, 15} is 32 x 16, enlarged in width
  // alone and therefore smoothed. {0, 0, 16, 16} is 17 x 17 and counts as enlarged, while {0, 0,
  // 15, 15} is the source's own size and does not.
  const Case cases[] = {
      {{0, 0, 31, 31}, true, true, "Filter(Nearest)"},
      {{0, 0, 31, 15}, true, true, "Filter(Linear)"},
      {{0, 0, 16, 16}, true, true, "Filter(Nearest)"},
      {{0, 0, 15, 15}, true, true, "Filter(Linear)"},
      {{0, 0, 31, 31}, true, false, "Filter(Linear)"},
      // The double form compares the destination's span without + 1, strictly.
      {{0, 0, 16, 16}, false, true, "Filter(Linear)"},
      {{0, 0, 16.5, 16.5}, false, true, "Filter(Nearest)"},
      {{0, 0, 16.5, 16}, false, true, "Filter(Linear)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.destination.right << "x" << c.destination.bottom << " " << c.integer);
    YBitmap bitmap = Opaque(16, 16, c.unfiltered);
    const YRect source{0, 0, 15, 15};
    if (c.integer) {
      // The integer rows hold whole numbers, so the cast loses nothing.
      const YRect d{0, 0, static_cast<int32_t>(c.destination.right), static_cast<int32_t>(c.destination.bottom)};
      drawer_.StretchBlt(d, &bitmap, source, 255, kDrawAlphaBlend);
    } else {
      drawer_.StretchBltF(c.destination.left, c.destination.top, c.destination.right, c.destination.bottom, &bitmap,
                          source, 255, kDrawAlphaBlend);
    }
    EXPECT_EQ(Last("Filter"), c.filter);
  }
  // The double form's quad lands between pixels.
  YBitmap bitmap = Opaque(16, 16);
  drawer_.StretchBltF(1.25, 2.5, 10.75, 20.0, &bitmap, {0, 0, 15, 15}, 255, kDrawAlphaBlend);
  // Entry 0 is Begin, and texture coordinates and vertices alternate after it, so 2 is the
  // top-left vertex and 6 the bottom-right. The half pixel is added here too: 1.25 - 0.5 = 0.75
  // and 10.75 + 0.5 = 11.25.
  EXPECT_EQ(Primitive()[2], "VertexF(0.75,2)");
  EXPECT_EQ(Primitive()[6], "VertexF(11.25,20.5)");
}

TEST_F(YDrawerOpenGLBlitTest, EachModeGetsItsBlendFactorsAndTheEquationStaysAddition) {
  // Factor numbers as YGLBlendFactor counts them: 0 Zero, 1 One, 2 SrcColor, 3 OneMinusSrcColor,
  // 4 SrcAlpha, 5 OneMinusSrcAlpha, 6 OneMinusDstColor.
  for (int32_t mode = -1; mode <= 27; ++mode) {
    SCOPED_TRACE(mode);
    // Every mode in the loop without a line of its own below, including -1 and 27, must fall back
    // to plain alpha blending.
    std::string expected = "BlendFunc(4,5)";
    // In these numbers modulate is destination times source colour, and subtract is destination
    // times one minus source colour. Invert is source times one minus destination, so a white
    // source turns the destination into its inverse.
    if (mode == kDrawModulate) expected = "BlendFunc(0,2)";
    if (mode == kDrawCopy) expected = "BlendFunc(1,0)";
    if (mode == kDrawInvert) expected = "BlendFunc(6,0)";
    if (mode == kDrawAdd) expected = "BlendFunc(4,1)";
    if (mode == kDrawSubtract) expected = "BlendFunc(0,3)";
    YBitmap bitmap = Opaque(4, 4);
    drawer_.StretchBlt({0, 0, 7, 7}, &bitmap, {0, 0, 3, 3}, 255, static_cast<YDrawMode>(mode));
    EXPECT_EQ(Last("BlendFunc"), expected);
  }
}

TEST_F(YDrawerOpenGLBlitTest, ARotatedQuadTurnsCounterClockwiseAboutTheDestinationCentre) {
  YBitmap bitmap = Opaque(20, 10);
  // The corner (-0.5, -0.5) lies (-10, -5) from the centre. With y growing downwards, a quarter
  // turn counter-clockwise takes that to (-5, 10), which is the first vertex (4.5, 14.5).
  drawer_.RotatedBlt({0, 0, 19, 9}, &bitmap, {0, 0, 19, 9}, static_cast<float>(kPi / 2), 255, kDrawAlphaBlend);
  // The picture's top-right corner (uR, vT) at the turned quad's top-left; 10 wide, 20 high about (9.5, 4.5).
  EXPECT_EQ(Primitive(), (std::vector<std::string>{"Begin(7)", "TexCoordF(0,0)", "VertexF(4.5,14.5)", "TexCoordF(1,0)",
                                "VertexF(4.5,-5.5)", "TexCoordF(1,1)", "VertexF(14.5,-5.5)", "TexCoordF(0,1)",
                                "VertexF(14.5,14.5)"}));
  Api().calls.clear();
  // At angle 0 the turned quad has to be the same as that of an unrotated blit, half-pixel border
  // included.
  drawer_.RotatedBlt({0, 0, 19, 9}, &bitmap, {0, 0, 19, 9}, 0.0f, 255, kDrawAlphaBlend);
  EXPECT_EQ(Primitive()[2], "VertexF(-0.5,-0.5)");
  EXPECT_EQ(Primitive()[6], "VertexF(19.5,9.5)");
}

TEST_F(YDrawerOpenGLBlitTest, AnArcFansFromTheCentreThroughTheBorderPointsOfItsSector) {
  YBitmap bitmap = Opaque(41, 21);
  const YRect d{0, 0, 40, 20};
  // Collects the vertices of the primitive Primitive() returns at the moment of the call, so it
  // has to be called after each blit.
  const auto vertices = [&] {
    std::vector<std::string> out;
    for (const std::string& call : Primitive())
      if (call.rfind("VertexF", 0) == 0) out.push_back(call);
    return out;
  };
  // The destination is 41 x 21 with its centre at (20, 10). Angle 0 points straight down and grows
  // by way of the left edge to the top at pi. A full turn names its first border point again at
  // the end, which closes the fan.
  drawer_.StretchBltArc(d, &bitmap, {0, 0, 40, 20}, 0.0, 2 * kPi, 255, kDrawAlphaBlend);
  EXPECT_EQ(Primitive().front(), "Begin(5)");
  EXPECT_EQ(vertices(), (std::vector<std::string>{"VertexF(20,10)", "VertexF(20.5,20.5)", "VertexF(-0.5,20.5)", "VertexF(-0.5,10)",
                               "VertexF(-0.5,-0.5)", "VertexF(20,-0.5)", "VertexF(40.5,-0.5)", "VertexF(40.5,10)",
                               "VertexF(40.5,20.5)", "VertexF(20.5,20.5)"}));
  // The left half, the angles either way round.
  drawer_.StretchBltArc(d, &bitmap, {0, 0, 40, 20}, kPi, 0.0, 255, kDrawAlphaBlend);
  // Start and end are given swapped and still yield the sector from 0 to pi. The end angle adds a
  // computed point after the octant's: at pi the fraction is 0.5, so x is 0.5 * 40 - 0.5 = 19.5,
  // right beside the fixed 20.
  EXPECT_EQ(vertices(), (std::vector<std::string>{"VertexF(20,10)", "VertexF(20.5,20.5)", "VertexF(-0.5,20.5)", "VertexF(-0.5,10)",
                               "VertexF(-0.5,-0.5)", "VertexF(20,-0.5)", "VertexF(19.5,-0.5)"}));
  // An end point inside an octant follows its edge: 3pi/8 on the left edge, 9pi/8 on the top.
  const double fy = 0.5 + std::cos(3 * kPi / 8) / std::sin(3 * kPi / 8) / 2;
  // Both fractions come to about 0.7071, half the tangent of pi/8 added to 0.5. That puts the
  // start at y = 0.7071 * 20 + 0.5, about 14.64, and the end at x = 0.7071 * 40 - 0.5, about
  // 27.78.
  const double fx = 0.5 - std::sin(9 * kPi / 8) / std::fabs(std::cos(9 * kPi / 8)) / 2;
  drawer_.StretchBltArc(d, &bitmap, {0, 0, 40, 20}, 3 * kPi / 8, 9 * kPi / 8, 255, kDrawAlphaBlend);
  EXPECT_EQ(vertices(), (std::vector<std::string>{"VertexF(20,10)", VertexF(-0.5, fy * 20 + 0.5), "VertexF(-0.5,10)",
                               "VertexF(-0.5,-0.5)", "VertexF(20,-0.5)", VertexF(fx * 40 - 0.5, -0.5)}));
  Api().calls.clear();
  // Equal angles enclose no sector, so no fan may be started.
  drawer_.StretchBltArc(d, &bitmap, {0, 0, 40, 20}, 1.0, 1.0, 255, kDrawAlphaBlend);
  EXPECT_FALSE(Api().Has("Begin(5)"));
}

TEST_F(YDrawerOpenGLBlitTest, AnAlphaMaskOutsideTheClipMakesNoTexture) {
  YAlphaMask mask;
  mask.Create(YSize{8, 8});
  mask.Fill(200);
  drawer_.SetClipRect({10, 10, 20, 20});
  // The destination begins at column 30, beyond the clip's last column 20, so the call has to give
  // up before it builds a texture.
  drawer_.AlphaMask({30, 10, 37, 17}, &mask, {0, 0}, 0x80FF0000, kDrawAlphaBlend);
  EXPECT_FALSE(Api().Has("GenTexture"));
  EXPECT_FALSE(Api().Has("Begin(7)"));
  EXPECT_EQ(mask.GetDerivedObject(), nullptr);
  // Meeting the clip: the colour as given, the alpha texture, the destination held to the mask from (2, 4).
  drawer_.AlphaMask({15, 15, 40, 40}, &mask, {2, 4}, 0x80FF0000, kDrawAlphaBlend);
  // 0x80 of the colour becomes alpha 128. From (2, 4) the 8 x 8 mask has 6 columns and 4 rows
  // left, so the quad spans 14.5 to 20.5 and 14.5 to 18.5, with coordinates starting at 2 / 8 =
  // 0.25 and 4 / 8 = 0.5.
  EXPECT_EQ(Last("Color"), "Color(255,0,0,128)");
  EXPECT_EQ(Last("TexImage2D"), "TexImage2D(Alpha,8,8)");
  EXPECT_EQ(Primitive(), (std::vector<std::string>{"Begin(7)", "TexCoordF(0.25,0.5)", "VertexF(14.5,14.5)", "TexCoordF(1,0.5)",
                                "VertexF(20.5,14.5)", "TexCoordF(1,1)", "VertexF(20.5,18.5)", "TexCoordF(0.25,1)",
                                "VertexF(14.5,18.5)"}));
  // The scissor box from the new clip, refreshed before the quad; rows counted from the bottom.
  EXPECT_TRUE(Api().Has("Scissor(10,79,11,11)"));
}

TEST_F(YDrawerOpenGLBlitTest, APartOfAnOversizedBitmapIsDrawnFromItsOwnSubTexture) {
  // Set before the blit so that a width of 100 exceeds the limit. The uploaded texture then holds
  // just columns 70 to 89, which is why the coordinates run from 0 to 1 and not from 0.7 to 0.9.
  GetOpenGLProcess().maxTextureSize = 64;
  YBitmap wide = Opaque(100, 10);
  drawer_.BitBlt({0, 0, 19, 9}, &wide, {70, 0}, 255, kDrawCopy);
  EXPECT_EQ(Last("TexImage2D"), "TexImage2D(Bgra,20,10)");
  EXPECT_EQ(Primitive(), (std::vector<std::string>{"Begin(7)", "TexCoordF(0,0)", "VertexF(-0.5,-0.5)", "TexCoordF(1,0)",
                                "VertexF(19.5,-0.5)", "TexCoordF(1,1)", "VertexF(19.5,9.5)", "TexCoordF(0,1)",
                                "VertexF(-0.5,9.5)"}));
}

TEST_F(YDrawerOpenGLBlitTest, TextIsOneMaskQuadPerVisibleGlyphAndNothingWithoutAFace) {
  YRobotoTestFont roboto(-14.0);
  ASSERT_NE(roboto.font.GetFace(), nullptr);
  // The empty string, the font without a face and the null font must each send nothing at all,
  // which is why the whole call list is checked after the three.
  drawer_.AlignedTextOut(&roboto.font, {0, 0, 99, 99}, YString(""), 0, 0xFF000000, kDrawAlphaBlend);
  YFont faceless;
  drawer_.AlignedTextOut(&faceless, {0, 0, 99, 99}, YString("Ab"), 0, 0xFF000000, kDrawAlphaBlend);
  drawer_.AlignedTextOut(nullptr, {0, 0, 99, 99}, YString("Ab"), 0, 0xFF000000, kDrawAlphaBlend);
  EXPECT_TRUE(Api().calls.empty());
  // A space has no mask; a repeated glyph shares its mask's texture.
  drawer_.AlignedTextOut(&roboto.font, {0, 0, 99, 99}, YString("ab a"), 0, 0xFF102030, kDrawAdd);
  // The visible glyphs are a, b and a again: three quads, but two mask textures because the second
  // a uses the first one's. The text colour 0xFF102030 is sent as 16, 32, 48 with alpha 255 for
  // each quad.
  EXPECT_EQ(Api().Count("Begin(7)"), 3);
  EXPECT_EQ(Api().CountPrefix("TexImage2D(Alpha"), 2);
  EXPECT_EQ(Api().Count("Color(16,32,48,255)"), 3);
  EXPECT_EQ(Last("BlendFunc"), "BlendFunc(4,1)");
}

// The hook is a free function without state of its own, so the reports gather here and are cleared
// before each case.
std::vector<std::string> gBlitReports;
void RecordBlitReport(const YString& text) { gBlitReports.push_back(text.ToUTF8()); }

TEST_F(YDrawerOpenGLBlitTest, AFailureEndsTheOperationQuietlyOrIsReportedWithItsName) {
  // The former hook is kept and put back at the end, so that later tests do not report into this
  // list.
  const YSystemExceptionHook old = SetSystemExceptionHook(RecordBlitReport);
  YBitmap bitmap = Opaque(16, 16);
  struct Case {
    const char* report;
    // The lambdas capture the bitmap and the fixture by reference, so they may run only inside
    // this test.
    std::function<void()> call;
  };
  const Case cases[] = {
      // The quad's own guard catches what the blit's would.
      {"YDrawerOpenGL::PaintGLTexture", [&] { drawer_.StretchBlt({0, 0, 9, 9}, &bitmap, {0, 0, 15, 15}, 255, kDrawAlphaBlend); }},
      {"YDrawerOpenGL::RotatedBlt", [&] { drawer_.RotatedBlt({0, 0, 9, 9}, &bitmap, {0, 0, 15, 15}, 1.0f, 255, kDrawAlphaBlend); }},
      {"YDrawerOpenGL::StretchBltArc", [&] { drawer_.StretchBltArc({0, 0, 9, 9}, &bitmap, {0, 0, 15, 15}, 0.0, 1.0, 255, kDrawAlphaBlend); }},
      {"YDrawerOpenGL::SetPixel", [&] { drawer_.SetPixel({1, 1}, 0xFF000000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    gBlitReports.clear();
    // The same operation runs twice with a different failure: value 1 must end it without a
    // report, value 2 must yield exactly one report that carries the operation's name.
    Api().throwAtDraw = 1;
    c.call();
    EXPECT_TRUE(gBlitReports.empty());
    Api().throwAtDraw = 2;
    c.call();
    EXPECT_EQ(gBlitReports, (std::vector<std::string>{std::string("SYSTEM EXCEPTION! ") + c.report}));
  }
  // Switched off again so that no later draw on this table throws.
  Api().throwAtDraw = 0;
  SetSystemExceptionHook(old);
}

TEST_F(YDrawerOpenGLBlitTest, APixelIsAlwaysAlphaBlendedWhateverTheLastMode) {
  YBitmap bitmap = Opaque(4, 4);
  // Leaves the copy factors (1, 0) as the last ones set, so the pixel below has to send its own.
  drawer_.StretchBlt({0, 0, 7, 7}, &bitmap, {0, 0, 3, 3}, 255, kDrawCopy);
  Api().calls.clear();
  drawer_.SetPixel({3, 4}, 0x40010203);
  // 0x40010203 splits into alpha 64 and the colours 1, 2, 3. The vertex is the pixel's own (3, 4),
  // without the half-pixel shift of the quads, and the exact list also rules out any further call.
  EXPECT_EQ(Api().calls, (std::vector<std::string>{"Color(1,2,3,64)", "BlendFunc(4,5)", "Begin(0)", "Vertex(3,4)", "End"}));
}

}  // namespace
