// The value marks' painting: label geometry by side and position, the text's contrast colour, the
// painted line and label box against a reference, the stored label rectangle, the clip and the
// readout while dragged.
#include "gui/graph/YGraphMarkerPainter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/font/YFont.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/drawers/YShapeReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YStandardGraphPainters.h"
#include "model/graph/YFakeGraphSurface.h"
#include "model/graph/YHorizontalValueMarker.h"
#include "model/graph/YLevelMarker.h"
#include "model/graph/YPositionMarker.h"
#include "support/YImageTestSupport.h"
#include "support/YRobotoTestFont.h"

namespace marker_paint_test {

using model_test::YFakeGraphSurface;

// Copies the Count() items into a vector so that they can be printed and compared; an empty
// polygon gives an empty vector.
std::vector<YPoint> Points(const YInlineAlignedArray<YPoint>& polygon) {
  return std::vector<YPoint>(polygon.Items(), polygon.Items() + polygon.Count());
}

// Joins the points with single spaces and puts none at either end, so "no polygon" reads as the
// empty string that the horizontal table expects for an unknown side.
std::string Text(const std::vector<YPoint>& points) {
  std::string out;
  for (const YPoint& p : points) out += (out.empty() ? "" : " ") + drawer_test::Text(p);
  return out;
}

// With text 30 x 12 the bottom is always top + th + 7 = top + 19. Beside the line the right edge
// is left + tw + 2 = 32 further; centred on it, the label starts 16 to the left and its right edge
// is 31 further. At position 0 the label starts at the line's top, at 1 it ends at its bottom, and
// in between its top is 10 above the point. Side 7 shows that an unknown side is treated as right.
TEST(YGraphMarkerPainterTest, AVerticalLabelSitsBySideAndPosition) {
  const YSize text{30, 12};
  const struct {
    YRect line;
    double position;
    int8_t side;
    YRect expected;
  } cases[] = {
      // Plots 100 and 101 high: the middle is top + 50 in both (50.5 rounds to even).
      {{40, 10, 40, 109}, 0.5, 1, {40, 10 + 50 - 10, 40 + 32, 10 + 50 - 10 + 19}},
      {{40, 10, 40, 110}, 0.5, 1, {40, 10 + 50 - 10, 40 + 32, 10 + 50 - 10 + 19}},
      {{40, 10, 40, 109}, 0.0, 0, {40 - 16, 10, 40 - 16 + 31, 10 + 19}},
      {{40, 10, 40, 109}, 1.0, -1, {40 - 32, 109 - 19, 40, 109}},
      {{40, 10, 40, 109}, 0.25, 7, {40, 10 + 25 - 10, 40 + 32, 10 + 25 - 10 + 19}},
  };
  for (const auto& c : cases) {
    YInlineAlignedArray<YPoint> polygon;
    const YRect r = ComputeMarkerLabel(c.line, true, c.position, c.side, text, polygon);
    EXPECT_EQ(drawer_test::Text(r), drawer_test::Text(c.expected)) << c.position << " " << int(c.side);
    // A vertical mark's label is a plain rectangle, so the polygon has to stay empty; only
    // horizontal marks fill it.
    EXPECT_EQ(polygon.Count(), 0);
  }
}

// The rectangle covers the plate without its arrow tips, which reach 7 pixels further: at position
// 0 the plate ends at 137 and the tip is at 144. Side -1 hangs the plate below the line (50 to
// 64), side 1 puts it above (36 to 50) and side 0 lays it across (43 to 56, tip at 49). In the
// middle, 100 + 100 = 200 is the centre, so the plate runs from 181 to 219 and has a tip on both
// sides.
TEST(YGraphMarkerPainterTest, AHorizontalLabelIsAPlateWithArrowEnds) {
  const YSize text{30, 12};
  const YRect line{100, 50, 299, 50};  // 200 wide: the middle is 100 + 100
  const struct {
    double position;
    int8_t side;
    YRect rect;
    std::string points;
  } cases[] = {
      {0.0, -1, {100, 50, 137, 64}, "100,50 100,64 137,64 144,50"},
      {0.0, 1, {100, 36, 137, 50}, "100,36 100,50 144,50 137,36"},
      {0.0, 0, {100, 43, 137, 56}, "100,43 100,56 137,56 144,49 137,43"},
      {1.0, -1, {262, 50, 299, 64}, "299,50 299,64 262,64 255,50"},
      {1.0, 0, {262, 43, 299, 56}, "299,43 299,56 262,56 255,49 262,43"},
      {0.5, -1, {181, 50, 219, 64}, "181,64 219,64 226,50 174,50"},
      {0.5, 0, {181, 43, 219, 56}, "181,56 219,56 226,49 219,43 181,43 174,49"},
      {0.5, 1, {181, 36, 219, 50}, "181,36 219,36 226,50 174,50"},
      {0.5, 5, {181, 50, 219, 50}, ""},  // an unknown side in the middle: no plate
  };
  for (const auto& c : cases) {
    YInlineAlignedArray<YPoint> polygon;
    const YRect r = ComputeMarkerLabel(line, false, c.position, c.side, text, polygon);
    SCOPED_TRACE(std::to_string(c.position) + " side " + std::to_string(c.side));
    EXPECT_EQ(drawer_test::Text(r), drawer_test::Text(c.rect));
    EXPECT_EQ(Text(Points(polygon)), c.points);
  }
  // At the ends the plate is tw + 8 wide, in the middle tw + 9.
  YInlineAlignedArray<YPoint> polygon;
  // Only the width matters here. Coordinates are inclusive: 100 to 137 is 38 wide, and 181 to 219
  // is 39.
  EXPECT_EQ(ComputeMarkerLabel(line, false, 0.0, 0, text, polygon).Width(), 38);
  EXPECT_EQ(ComputeMarkerLabel(line, false, 0.5, 0, text, polygon).Width(), 39);
}

// The change from white to black lies between the greys 0x80 and 0x81. The fill's alpha never
// affects that choice; it is only carried over, as in 0x40000000 giving 0x40FFFFFF.
TEST(YGraphMarkerPainterTest, TextIsWhiteOnDarkAndBlackOnLightFillsWithTheFillsAlpha) {
  const struct {
    YColor fill, text;
  } cases[] = {
      {0xFF808080u, 0xFFFFFFFFu}, {0xFF818181u, 0xFF000000u}, {0x40000000u, 0x40FFFFFFu},
      {0x80FFFFFFu, 0x80000000u}, {0xFF00FF00u, 0xFF000000u},  // green: 255 x 38469 >> 23 = 1
      {0xFF0000FFu, 0xFFFFFFFFu},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkerTextColor(c.fill), c.text) << std::hex << c.fill;
}

// A bitmap drawer whose style colour 2 is opaque orange and which has no font: a label is then a
// box of text size 0.
class YMarkDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  // Null unless a test sets it; GetFont then answers null and the label is measured as 0 x 0.
  const YFont* font = nullptr;
  YFont* GetFont(int32_t) override { return const_cast<YFont*>(font); }
  YColor& GetColor(YColor& out, int32_t number) override {
    // Every number but 2 answers black, so a mark painted with the wrong style colour fails the
    // pixel comparison.
    out = number == 2 ? 0xFFFF8000u : 0xFF000000u;
    return out;
  }
  // Lengths pass unscaled, so the expected coordinates are plain pixels.
  int32_t Scale(int32_t length) override { return length; }
};

constexpr YColor kBackground = 0xFF102040u;

// The expected image is built from the reference fill instead of the drawer, so an error in the
// drawer's own filling can't cancel out.
TEST(YGraphMarkerPainterTest, AVerticalMarkPaintsItsLineAndLabelBoxInThePlotOnly) {
  YPositionMarker mark;
  // Full alpha keeps the style's orange opaque, which is why the reference folds use 0xFFFF8000
  // unchanged.
  mark.SetAlphaFactor(1.0f);
  double value = 0.25;
  mark.BindValue(&value);
  mark.SetName(YString("x"));
  mark.labelSide = 1;
  YFakeGraphSurface surface({10, 5, 90, 44});  // 80 wide: 0.25 is column 30
  // Painting relies on the position computed here: 10 + 0.25 x 80 = 30.
  ASSERT_TRUE(mark.UpdateMapping(surface));

  YBitmap actual(YSize{100, 50});
  actual.Fill(kBackground);
  YMarkDrawer drawer(actual);
  drawer.SetClipRect({0, 0, 99, 30});  // the plot's lower part is clipped off
  PaintVerticalMarker(mark, surface, drawer);
  // The painter narrows the clip to the plot while it draws, and has to put the caller's clip back
  // afterwards.
  EXPECT_EQ(drawer_test::Text(drawer.GetClipRect()), "0,0,99,30");

  // Label: tw = th = 0, side right, position 0: (30, 5, 32, 12) grown by 2 and 1.
  EXPECT_EQ(drawer_test::Text(mark.labelRect), "30,5,32,12");
  YBitmap expected(YSize{100, 50});
  expected.Fill(kBackground);
  // The plot 10,5,90,44 cut by the drawer's clip 0,0,99,30. Both the line and the box are limited
  // to it.
  const YRect clip{10, 5, 90, 30};
  shape_test::Fold(expected, shape_test::RectVisits({30, 5, 30, 44}), 0xFFFF8000u, 1, clip, shape_test::RefFill);
  // The box is the label rectangle 30,5,32,12 grown to 28,4,34,13. Its row 4 lies above the plot
  // and must not appear.
  shape_test::Fold(expected, shape_test::RectVisits({28, 4, 34, 13}), 0xFFFF8000u, 1, clip, shape_test::RefFill);
  ExpectSameImage(actual, expected, 0);

  // Without the label flag (or a name) nothing but the line, and the stored rectangle is empty.
  mark.SetFlags(static_cast<uint8_t>(mark.GetFlags() & ~YGraphMarker::kShowsLabel));
  actual.Fill(kBackground);
  PaintVerticalMarker(mark, surface, drawer);
  // The earlier paint stored 30,5,32,12, so this also proves that a repaint without a label clears
  // the old rectangle.
  EXPECT_TRUE(mark.labelRect.IsEmpty());
  expected.Fill(kBackground);
  shape_test::Fold(expected, shape_test::RectVisits({30, 5, 30, 44}), 0xFFFF8000u, 1, clip, shape_test::RefFill);
  ExpectSameImage(actual, expected, 0);

  // Unbound, or with a plot outside the clip: nothing at all.
  actual.Fill(kBackground);
  // The plot now starts at row 35, below the clip's last row 30.
  surface.view.plot = {10, 35, 90, 44};
  PaintVerticalMarker(mark, surface, drawer);
  mark.BindValue(nullptr);
  // The plot is visible again, so the missing value alone must stop this paint. The bitmap isn't
  // refilled between the two paints, so one comparison covers both.
  surface.view.plot = {10, 5, 90, 44};
  PaintVerticalMarker(mark, surface, drawer);
  expected.Fill(kBackground);
  ExpectSameImage(actual, expected, 0);
}

// First the bare line is compared pixel by pixel, then the named mark is checked through the
// recorded drawer calls, since text pixels would depend on the font.
TEST(YGraphMarkerPainterTest, AHorizontalMarkAndItsPlate) {
  YLevelMarker mark;
  mark.SetAlphaFactor(1.0f);
  double decibels = -40.0;  // 0.5 of the plot's height
  mark.BindValue(&decibels);
  YFakeGraphSurface surface({10, 10, 90, 50});
  ASSERT_TRUE(mark.UpdateMapping(surface));
  // Half of the way from 10 to 50 is row 30, which the reference line and the plate below both
  // use.
  ASSERT_DOUBLE_EQ(mark.LinePosition(), 30.0);

  YBitmap actual(YSize{100, 60});
  actual.Fill(kBackground);
  YMarkDrawer drawer(actual);
  PaintHorizontalMarker(mark, surface, drawer);  // no name: no plate
  EXPECT_TRUE(mark.labelRect.IsEmpty());
  YBitmap expected(YSize{100, 60});
  expected.Fill(kBackground);
  shape_test::Fold(expected, shape_test::RectVisits({10, 30, 90, 30}), 0xFFFF8000u, 1, {0, 0, 99, 59},
                   shape_test::RefFill);
  ExpectSameImage(actual, expected, 0);

  // A thick line asks the drawer for Scale(3) pixels of width.
  mark.thickLine = true;

  // The plate goes to FillPolygon as integer points in the fill colour, then the centred text.
  YRobotoTestFont roboto(-12.0);
  mark.SetName(YString("On"));
  mark.labelSide = 1;
  // Adds to the recording what the base class is not relied on for here: the line's width and the
  // text's flags, rectangle and content. Every colour number answers orange.
  struct Recorder : drawer_test::YRecordingDrawer {
    const YFont* font = nullptr;
    YFont* GetFont(int32_t) override { return const_cast<YFont*>(font); }
    YColor& GetColor(YColor& out, int32_t) override {
      out = 0xFFFF8000u;
      return out;
    }
    int32_t Scale(int32_t length) override { return length; }
    // The end points are left out of the record; the pixel comparison above has already checked
    // where the line runs.
    void LineToF(const YPointF&, const YPointF&, const YLineStyle& s) override {
      calls.push_back("LineToF w" + std::to_string(s.width) + drawer_test::Tail(s.colour, s.mode));
    }
    void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                        YDrawMode mode) override {
      calls.push_back("Text " + drawer_test::Text(r) + " f" + std::to_string(flags) + drawer_test::Tail(colour, mode) +
                      " [" + text.ToUTF8() + "]");
    }
  } record;
  record.font = &roboto.font;
  PaintHorizontalMarker(mark, surface, record);
  const YSize size = roboto.font.MeasureText(YString("On"));
  YInlineAlignedArray<YPoint> polygon;
  // The plate's geometry is taken from the function that the tables above check, so this part
  // tests only that the painter passes it the right line, position, side and text size.
  const YRect plate = ComputeMarkerLabel({10, 30, 90, 30}, false, 0.0, 1, size, polygon);
  EXPECT_EQ(drawer_test::Text(mark.labelRect), drawer_test::Text(plate));
  // The order counts: the plate covers the line, and the text has to come last to stay readable on
  // the plate.
  const std::vector<std::string> expectedCalls = {
      "LineToF w3 FFFF8000 m1",
      "FillPolygon " + Text(Points(polygon)) + " FFFF8000 m1 @0,0",
      "Text " + drawer_test::Text(plate) + " f25 FF000000 m1 [On]",  // black on orange
  };
  EXPECT_EQ(record.Drawn(), expectedCalls);
}

TEST(YGraphMarkerPainterTest, WhileDraggedTheReadoutShowsTheValue) {
  YHorizontalValueMarker mark;
  double value = 0.5;
  mark.BindValue(&value);
  YFakeGraphSurface surface({0, 0, 99, 99});
  ASSERT_TRUE(mark.UpdateMapping(surface));
  YBitmap bitmap(YSize{100, 100});
  YMarkDrawer drawer(bitmap);
  // Painted before any press, so no readout may be set yet.
  PaintGraphMarker(mark, surface, drawer);
  EXPECT_EQ(surface.readouts, 0);
  YInputEvent press;
  press.kind = YInputEvent::kLeftPress;
  press.x = 50;
  // The press lands on the line itself, so the mark takes it and the drag begins.
  press.y = static_cast<int32_t>(mark.LinePosition());
  ASSERT_TRUE(mark.HandleInput(surface, press));
  // No release was sent, so the mark is still being dragged in this paint and in the next one.
  PaintGraphMarker(mark, surface, drawer);
  EXPECT_EQ(surface.readouts, 1);
  EXPECT_EQ(surface.readout.ToUTF8(), surface.FormatY(0.5).ToUTF8());
  mark.showReadout = false;
  // The drag goes on, but with showReadout off the count must stay at 1.
  PaintGraphMarker(mark, surface, drawer);
  EXPECT_EQ(surface.readouts, 1);
}

// Addresses are compared, so all three kinds must share the one painter object that
// GraphMarkerPainter() returns.
TEST(YGraphMarkerPainterTest, TheEditorsTableKnowsEveryMarkKind) {
  YPositionMarker position;
  YLevelMarker level;
  YHorizontalValueMarker horizontal;
  // The casts give the list's elements one common type; with three different pointer types the
  // loop's list could not be deduced.
  for (const YGraphObject* object : {static_cast<const YGraphObject*>(&position), static_cast<const YGraphObject*>(&level),
                                     static_cast<const YGraphObject*>(&horizontal)})
    EXPECT_EQ(YGraphEditor::FindPainter(*object), &GraphMarkerPainter());
}

}  // namespace marker_paint_test
