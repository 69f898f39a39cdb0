// The marker lines' painting, call by call: the before-paint event first, markers outside the view
// skipped, the side lines fading by their distance, whole or fractional pixels, the scaled width.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/threads/YEventReceiver.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YLineStyle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YValueMarkerGraphPainter.h"
#include "model/graph/YFakeGraphSurface.h"
#include "model/graph/YValueMarkerGraph.h"
#include "support/YImageTestSupport.h"

namespace {

// Keeps every line as "Line x0,y0-x1,y1 wW aA" (whole pixels) or "LineF ..." with two decimals.
class YLineRecorder : public YDrawer {
 public:
  std::vector<std::string> calls;

  // The style's colour 1 and a style scale of 2.
  YColor& GetColor(YColor& out, int32_t) override { return out = 0xFF808080; }
  // Doubling makes scaled and plain widths differ, so a width of 3 shows as 6 only when it went
  // through here.
  int32_t Scale(int32_t length) override { return 2 * length; }
  YRect GetClipRect() const override { return clip_; }
  void SetClipRect(const YRect& clip) override { clip_ = clip; }
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& style) override {
    char text[96];
    std::snprintf(text, sizeof text, "Line %d,%d-%d,%d w%d a%u m%d", from.x, from.y, to.x, to.y, style.width,
                  style.colour >> 24, static_cast<int>(style.mode));
    calls.push_back(text);
  }
  void LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) override {
    char text[128];
    std::snprintf(text, sizeof text, "LineF %.2f,%.0f-%.2f,%.0f w%d a%u", from.x, from.y, to.x, to.y, style.width,
                  style.colour >> 24);
    calls.push_back(text);
  }
  using YDrawer::LineToF;

 private:
  YRect clip_{-100000, -100000, 100000, 100000};
};

class YPaintCounter : public YEventReceiver {
 public:
  // The counter is a local of its test and dies before the fixture's marker, so its connection
  // must end here, or the marker's event would keep pointing at a dead object.
  ~YPaintCounter() override { DisconnectAll(); }
  void OnBeforePaint(const YValueMarkerPaintArgs& args) {
    ++count;
    // The owner moves the marker here; the paint reads the new position.
    if (moveTo >= 0.0) args.marker->SetValue(moveTo);
  }
  int32_t count = 0;
  // Negative means the handler leaves the marker where it is; 0.0 is already a position to move
  // to.
  double moveTo = -1.0;
};

class YValueMarkerGraphPainterTest : public ::testing::Test {
 protected:
  YValueMarkerGraphPainterTest() : marker(1, 1.0f, 0xC8102030) {}
  std::vector<std::string> Paint() {
    YLineRecorder drawer;
    PaintValueMarkerGraph(marker, surface, drawer);
    return drawer.calls;
  }
  // The expected alphas come from GetGraphObjectColor, so they follow the marker's colour instead
  // of repeating a fixed number.
  uint32_t Alpha() {
    YLineRecorder drawer;
    return GetGraphObjectColor(marker, drawer) >> 24;
  }

  YValueMarkerGraph marker;
  // With the whole range in view, columns 0 to 100 make a value of 0.25 land at x 25; the lines
  // run from row 10 to row 60.
  model_test::YFakeGraphSurface surface{YRect{0, 10, 100, 60}};
};

TEST_F(YValueMarkerGraphPainterTest, AMarkerOutsideTheViewDrawsNothing) {
  YPaintCounter counter;
  marker.BeforePaint.AddCallback(&counter, &YPaintCounter::OnBeforePaint);
  EXPECT_TRUE(Paint().empty()) << "no marker";
  EXPECT_EQ(counter.count, 1) << "the event comes first, always";
  surface.view.zoomXMin = 0.25;
  surface.view.zoomXMax = 0.75;
  // 0.1 and 0.8 lie in the full range but outside the zoomed part from 0.25 to 0.75; -1.0 and 2.0
  // lie outside both.
  for (const double p : {0.1, 0.8, -1.0, 2.0}) {
    marker.SetValue(p);
    EXPECT_TRUE(Paint().empty()) << p;
  }
  marker.SetValue(0.5);
  EXPECT_EQ(Paint().size(), 1u);
  // The marker still stands at 0.5, which is in view, so the empty result holds only if the
  // position is read after the event has moved it to 0.9.
  counter.moveTo = 0.9;
  EXPECT_TRUE(Paint().empty()) << "moved out by the before-paint event";
}

TEST_F(YValueMarkerGraphPainterTest, WidthsOfOneDrawTheMarkerLineAlone) {
  const uint32_t a = Alpha();
  marker.SetValue(0.25);
  marker.SetWidths(1, 1);
  EXPECT_EQ(Paint(), (std::vector<std::string>{"LineF 25.00,10-25.00,60 w1 a" + std::to_string(a)}));
  marker.SetWholePixels(true);
  marker.SetValue(0.253);
  EXPECT_EQ(Paint(), (std::vector<std::string>{"Line 25,10-25,60 w1 a" + std::to_string(a) + " m1"}));
}

TEST_F(YValueMarkerGraphPainterTest, WidthsOfThreeAddTwoFadingLinesOnEachSide) {
  const uint32_t a = Alpha();
  const std::string full = std::to_string(a);
  // The side line k columns away has the alpha divided by k + 1 in whole numbers: 200 would give
  // 100, then 66.
  const std::string half = std::to_string(a / 2);
  const std::string third = std::to_string(a / 3);
  marker.SetValue(0.5);
  marker.SetWidths(3, 3);
  marker.SetWholePixels(true);
  // The marker's own line comes first, then the left side from the inside out, then the right
  // side.
  EXPECT_EQ(Paint(), (std::vector<std::string>{
                         "Line 50,10-50,60 w1 a" + full + " m1", "Line 49,10-49,60 w1 a" + half + " m1",
                         "Line 48,10-48,60 w1 a" + third + " m1", "Line 51,10-51,60 w1 a" + half + " m1",
                         "Line 52,10-52,60 w1 a" + third + " m1"}));
  marker.SetWholePixels(false);
  marker.SetScaledWidth(true);
  // A width of n adds n - 1 side lines, so 2 gives one on the left, and 0 gives none on the right.
  marker.SetWidths(2, 0);
  YLineRecorder probe;
  const std::string scaled = std::to_string(probe.Scale(3));
  // Only the marker's own line takes the scaled width, 2 x 3 = 6; the side line stays at 1.
  EXPECT_EQ(Paint(), (std::vector<std::string>{"LineF 50.00,10-50.00,60 w" + scaled + " a" + full,
                                               "LineF 49.00,10-49.00,60 w1 a" + half}));
}

TEST_F(YValueMarkerGraphPainterTest, BoundValuesAreReadInTheObjectsRange) {
  std::atomic<double> peak{-12.0};
  // -12 lies halfway between -24 and 0, so the line belongs at column 50.
  marker.SetRanges({-24.0, 0.0}, {0.0, 1.0});
  marker.BindValues(&peak, 1);
  marker.SetWholePixels(true);
  const std::vector<std::string> calls = Paint();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("Line 50,10-50,60", 0), 0u) << calls[0];
}

// The lines in pixels: the marker column opaque, its neighbours fading, nothing beyond them.
TEST_F(YValueMarkerGraphPainterTest, TheSideLinesFadeInThePixels) {
  YBitmap bitmap(YSize{101, 61});
  bitmap.Fill(0xFF000000);
  YDrawerToYBitmap drawer(bitmap);
  // Opaque white over black makes each green value a direct measure of how strongly its line was
  // painted.
  marker.SetColor(0xFFFFFFFF);
  marker.SetValue(0.5);
  // Widths of 4 give three side lines each, columns 47 to 49 and 51 to 53, so 46 and 54 must stay
  // black.
  marker.SetWidths(4, 4);
  marker.SetWholePixels(true);
  PaintValueMarkerGraph(marker, surface, drawer);
  if (const char* out = std::getenv("CORVANE_MARKER_PNG")) WriteImagePNG(bitmap, out);
  const auto green = [&](int32_t x) { return (bitmap.Pixel(x, 30) >> 8) & 0xFF; };
  EXPECT_EQ(green(50), 255u);
  EXPECT_GT(green(49), green(48));
  EXPECT_GT(green(48), green(47));
  EXPECT_GT(green(47), 0u);
  EXPECT_EQ(green(46), 0u);
  EXPECT_EQ(green(51), green(49));
  EXPECT_EQ(green(54), 0u);
  EXPECT_EQ((bitmap.Pixel(50, 5) >> 8) & 0xFF, 0u) << "above the plot";
}

}  // namespace
