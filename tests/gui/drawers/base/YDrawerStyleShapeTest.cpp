// Style shapes: the drawer calls of every corner type, border and fill, recorded in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/drawers/base/YStyleShape.h"

namespace {

using drawer_test::YRecordingDrawer;
using drawer_test::Calls;

// Border and fill differ in colour and also in mode, so each recorded call shows which of the two
// it belongs to.
constexpr YColor kBorderColour = 0xFF111111u;
constexpr YColor kFillColour = 0xFF222222u;
// Wide enough that no part of a shape is skipped, and easy to recognise when the clip is compared
// after drawing.
constexpr YRect kWideClip{-1000, -1000, 1000, 1000};

// L 10, T 20, R 59, B 49; the border drawn in mode 1, the fill in mode 3.
YStyleShape Shape(int32_t cornerType, int32_t borderWidth, int32_t cornerSize, YColor border = kBorderColour,
                  YColor fill = kFillColour) {
  YStyleShape s;
  s.rectangle = {10, 20, 59, 49};
  s.borderMode = kDrawAlphaBlend;
  s.fillMode = kDrawModulate;
  s.borderWidth = borderWidth;
  s.cornerSize = cornerSize;
  s.borderColour = border;
  s.fillColour = fill;
  // Equal fill colours keep the fill plain. The gradient test sets a different second colour.
  s.secondFillColour = fill;
  s.cornerType = cornerType;
  return s;
}

// These endings repeat the colours and modes that Shape sets, so the two must change together.
std::string B(const char* what) { return std::string(what) + " FF111111 m1"; }
std::string F(const char* what) { return std::string(what) + " FF222222 m3"; }

}  // namespace

// The fill comes first and the border after it. The fill is inset by the border width, so a width
// of 3 turns 10,20,59,49 into 13,23,56,46; under a transparent border it takes the whole
// rectangle. An unknown corner type still gets the inset fill but no border.
TEST(YDrawerTest, StyleShapeCalls) {
  using S = YStyleShape;
  const struct {
    const char* name;
    YStyleShape shape;
    // For the round exterior each corner is a whole disc of radius 3 centred on a corner of the
    // fill, with the clip narrowed to the 3 x 3 corner square so that only a quarter shows. The
    // caller's clip is set again before the straight bands, which lie outside those squares. The
    // line types leave the corner squares empty: with width 2 the left line runs from row 22 to
    // 47.
    Calls calls;
  } cases[] = {
      {"both transparent", Shape(S::kNormal, 1, 0, 0x00111111u, 0x00222222u), {}},
      {"normal, one pixel", Shape(S::kNormal, 1, 0),
       {F("FillRectangle 11,21,58,48"), B("Rectangle 10,20,59,49")}},
      {"normal, three pixels", Shape(S::kNormal, 3, 0),
       {F("FillRectangle 13,23,56,46"), B("FillRectangle 10,20,12,49"), B("FillRectangle 57,20,59,49"),
        B("FillRectangle 13,20,56,22"), B("FillRectangle 13,47,56,49")}},
      {"transparent border", Shape(S::kNormal, 3, 0, 0x00111111u), {F("FillRectangle 10,20,59,49")}},
      {"border only", Shape(S::kNormal, 1, 0, kBorderColour, 0x00222222u), {B("Rectangle 10,20,59,49")}},
      {"round without corner size", Shape(S::kRound, 1, 0),
       {F("FillRectangle 11,21,58,48"), B("Rectangle 10,20,59,49")}},
      {"round", Shape(S::kRound, 3, 5),
       {F("FillRoundRectangle 10,20,59,49 r5"), B("RoundRectangle 10,20,59,49 r5")}},
      {"triangle as wide as its corner", Shape(S::kTriangle, 4, 4), {F("FillRectangle 14,24,55,45")}},
      {"round left line", Shape(S::kRoundLeftLine, 2, 0),
       {F("FillRectangle 12,22,57,47"), B("FillRectangle 10,22,11,47")}},
      {"round right line, one pixel", Shape(S::kRoundRightLine, 1, 0),
       {F("FillRectangle 11,21,58,48"), B("FillRectangle 59,21,59,48")}},
      {"round left and right lines", Shape(S::kRoundLeftRightLine, 2, 0),
       {F("FillRectangle 12,22,57,47"), B("FillRectangle 10,22,11,47"), B("FillRectangle 58,22,59,47")}},
      {"round top line", Shape(S::kRoundTopLine, 2, 0),
       {F("FillRectangle 12,22,57,47"), B("FillRectangle 12,20,57,21")}},
      {"round bottom line", Shape(S::kRoundBottomLine, 2, 0),
       {F("FillRectangle 12,22,57,47"), B("FillRectangle 12,48,57,49")}},
      {"round top and bottom lines", Shape(S::kRoundTopBottomLine, 2, 0),
       {F("FillRectangle 12,22,57,47"), B("FillRectangle 12,20,57,21"), B("FillRectangle 12,48,57,49")}},
      {"round exterior", Shape(S::kRoundExterior, 3, 0),
       {F("FillRectangle 13,23,56,46"), "SetClip 10,20,12,22", B("FillCircle 13,23 r3") + " clip 10,20,12,22",
        "SetClip 10,47,12,49", B("FillCircle 13,46 r3") + " clip 10,47,12,49", "SetClip 57,47,59,49",
        B("FillCircle 56,46 r3") + " clip 57,47,59,49", "SetClip 57,20,59,22",
        B("FillCircle 56,23 r3") + " clip 57,20,59,22", "SetClip " + drawer_test::Text(kWideClip),
        B("FillRectangle 10,23,12,46"), B("FillRectangle 57,23,59,46"), B("FillRectangle 13,20,56,22"),
        B("FillRectangle 13,47,56,49")}},
      {"triangle, thin border", Shape(S::kTriangle, 1, 5),
       {F("FillPolygon 10,25 10,44 15,49 54,49 59,44 59,25 54,20 15,20") + " @0,0",
        "PolyLine 10,25 10,44 15,49 54,49 59,44 59,25 54,20 15,20 10,25 w1 FF111111 m1 @0,0"}},
      {"triangle, wide border", Shape(S::kTriangle, 3, 6),
       {F("FillPolygon 13,26 13,43 16,46 53,46 57,43 57,26 53,22 16,22") + " @0,0",
        B("FillPolygon 10,26 13,26 17,23 17,20") + " @0,0", B("FillPolygon 10,42 13,42 17,46 17,49") + " @0,0",
        B("FillPolygon 59,42 56,42 53,46 53,49") + " @0,0", B("FillPolygon 59,26 56,26 53,23 53,20") + " @0,0",
        B("FillRectangle 10,27,12,42"), B("FillRectangle 57,27,59,42"), B("FillRectangle 17,20,52,22"),
        B("FillRectangle 17,47,52,49")}},
      {"triangle exterior", Shape(S::kTriangleExterior, 3, 0),
       {F("FillRectangle 13,23,56,46"), B("FillRectangle 12,20,56,20"), B("FillRectangle 12,49,56,49"),
        B("FillRectangle 11,21,57,21"), B("FillRectangle 11,48,57,48"), B("FillRectangle 10,22,58,22"),
        B("FillRectangle 10,47,58,47"), B("FillRectangle 10,23,12,46"), B("FillRectangle 57,23,59,46")}},
      {"unknown corner type", Shape(11, 3, 0), {F("FillRectangle 13,23,56,46")}},
  };
  for (const auto& c : cases) {
    YRecordingDrawer drawer(kWideClip);
    drawer.DrawStyleShape(c.shape);
    EXPECT_EQ(drawer.calls, c.calls) << c.name;
    // Checked for every shape, though only the round exterior records clip changes: the caller
    // must find the clip as it was.
    EXPECT_EQ(drawer.GetClipRect(), kWideClip) << c.name;
    EXPECT_TRUE(drawer.pointsInline) << c.name;
  }
}

TEST(YDrawerTest, StyleShapeGradientFill) {
  YStyleShape shape = Shape(YStyleShape::kNormal, 3, 0);
  // A second colour that differs from the first turns the fill into a gradient over the same inset
  // rectangle. Type 4 gives direction 1 with the colours in their given order.
  shape.secondFillColour = 0xFF333333u;
  shape.gradientType = 4;
  YRecordingDrawer drawer(kWideClip);
  drawer.DrawStyleShape(shape);
  // Stops the test here when nothing was recorded, as the next line reads the first call.
  ASSERT_FALSE(drawer.calls.empty());
  EXPECT_EQ(drawer.calls[0], "Gradient 13,23,56,46 FF222222>FF333333 d1 m3");
}

namespace {

// Fails while painting a corner disc.
class FailingCircleDrawer : public YRecordingDrawer {
 public:
  using YRecordingDrawer::YRecordingDrawer;
  // Other operations still record, so the drawing runs normally up to the first disc.
  void FillCircle(YPoint, int32_t, const YColor&, YDrawMode) override {
    throw YException(YString("circle failed"), kErrorDrawing);
  }
};

}  // namespace

TEST(YDrawerTest, StyleShapeRoundExteriorGivesTheClipBack) {
  // A clip missing every corner square: no disc and no clip change, only the bands.
  YRecordingDrawer inner({30, 30, 40, 40});
  // The clip 30,30,40,40 touches none of the corner squares, such as 10,20,12,22, so the discs are
  // left out along with their clip changes. The bands are not tested against the clip and are
  // issued although they lie outside it. The transparent fill keeps its own call out of the list.
  inner.DrawStyleShape(Shape(YStyleShape::kRoundExterior, 3, 0, kBorderColour, 0x00222222u));
  EXPECT_EQ(inner.calls, (Calls{B("FillRectangle 10,23,12,46"), B("FillRectangle 57,23,59,46"),
                                B("FillRectangle 13,20,56,22"), B("FillRectangle 13,47,56,49")}));
  // A failing disc leaves with the caller's clip.
  FailingCircleDrawer failing(kWideClip);
  // The exception comes while the clip is narrowed to a corner square. Setting it back only after
  // the last disc would not be enough: it has to be restored on the way out of the exception as
  // well.
  EXPECT_THROW(failing.DrawStyleShape(Shape(YStyleShape::kRoundExterior, 3, 0)), YException);
  EXPECT_EQ(failing.GetClipRect(), kWideClip);
}
