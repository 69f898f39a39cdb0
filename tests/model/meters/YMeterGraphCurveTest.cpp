// The time graph's model objects: the curve's transform from a fake editor's graph area and zoom,
// its points, markers and baseline row, and the write cursor's band.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/graph/YGraphSurface.h"
#include "model/meters/YMeterGraphCurve.h"

namespace meter_graph_curve_test {

// An editor reduced to its view. Its three rectangles are the same plot area, lengths are not
// scaled, and the tests set the zoom directly in the public view before they call UpdateTransform.
class FakeSurface : public YGraphSurface {
 public:
  YGraphView GetView() const override { return view; }
  YRect GetGraphRect() const override { return view.plot; }
  YRect GetHitRect() const override { return view.plot; }
  YPoint GetPosition() const override { return {0, 0}; }
  void SetReadout(const YString&, double) override {}
  YString FormatReadout(double, double) const override { return {}; }
  void Invalidate() override {}
  int32_t ScaleLength(int32_t length) const override { return length; }
  int32_t GetGrabDistance() const override { return 3; }
  YPoint SetCursorPos(YPoint, YPoint current, bool) override { return current; }
  // The right column counts as part of the graph, so the width is 109 - 10 + 1 = 100 pixels. The
  // vertical scale uses the distance of the rows, 120 - 20 = 100.
  YGraphView view{{10, 20, 109, 120}};
};

TEST(YMeterGraphCurveTest, TheTransformFollowsTheGraphAreaAndTheZoomWhereTheFlagsAsk) {
  FakeSurface editor;
  editor.view.zoomXMin = 0.5;
  editor.view.zoomYMin = 0.5;
  YMeterGraphCurve curve;
  curve.UpdateTransform(editor);
  const YMeterGraphCurve::YTransform& t = curve.GetTransform();
  EXPECT_EQ(t.xShift, -0.5);
  EXPECT_EQ(t.xOffset, 10.0);
  EXPECT_EQ(t.xScale, 200.0);  // 100 pixels over half the range
  EXPECT_EQ(t.yOffset, 120.0);
  // The sign is negative because rows count downwards: value 0 lies on row 120 and larger values
  // lie above it.
  EXPECT_EQ(t.yScale, -200.0);

  // SetFlags replaces the whole set, so naming only kVisible drops the zoom flags. The same zoomed
  // view then gives the full range of 100 pixels per unit.
  curve.SetFlags(YGraphObject::kVisible);  // follows no zoom
  curve.UpdateTransform(editor);
  EXPECT_EQ(curve.GetTransform().xShift, 0.0);
  EXPECT_EQ(curve.GetTransform().xScale, 100.0);
  EXPECT_EQ(curve.GetTransform().yScale, -100.0);
}

TEST(YMeterGraphCurveTest, PointsSpreadOverTheWidthClampedWithMarkersOffTheBaseline) {
  FakeSurface editor;
  YMeterGraphCurve curve;
  curve.UpdateTransform(editor);
  const YRect graph = editor.GetGraphRect();
  EXPECT_EQ(curve.ComputePoints(graph), 0) << "no values";

  YAlignedArray<float> values;
  values.SetLengthAndFit(4);
  const float in[] = {0.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
  for (int32_t i = 0; i < 4; ++i) values[i] = in[i];
  // The curve keeps the pointer, not a copy. The array can be resized later without another
  // SetValues call, but it must stay alive while points are computed.
  curve.SetValues(&values);
  curve.SetMarkerAlpha(1.0f);
  ASSERT_EQ(curve.ComputePoints(graph), 4);
  const YPointArray& p = curve.GetPoints();
  const double expectedY[] = {120.0, 20.0, 120.0, 70.0};  // above 1 clamped, NaN at the bottom
  for (int32_t i = 0; i < 4; ++i) {
    // The step is the width divided by the number of values, 100 / 4 = 25, so the points lie at
    // 10, 35, 60 and 85 and the last one stops short of the right edge.
    EXPECT_EQ(p[i].x, 10.0 + 25.0 * i) << i;
    EXPECT_EQ(p[i].y, expectedY[i]) << i;
  }
  EXPECT_EQ(curve.GetBaselineRow(), 120);
  // The 0 and the NaN both lie on row 120 and are left out. The markers are therefore those of the
  // points 1 and 3, and index 1 is the one at 70.
  ASSERT_EQ(curve.GetMarkers().Count(), 2) << "the points on the baseline row get none";
  EXPECT_EQ(curve.GetMarkers()[1].y, 70.0);

  // More values than pixels: one per pixel.
  values.SetLengthAndFit(500);
  EXPECT_EQ(curve.ComputePoints(graph), 100);

  // The second curve two pixels higher.
  YAlignedArray<float> second;
  second.SetLengthAndFit(2);
  second[0] = 1.0f;
  second[1] = 0.0f;
  curve.SetSecondValues(&second);
  curve.SetCurveOptions(YMeterGraphCurve::kSecondCurve);
  curve.ComputePoints(graph);
  ASSERT_EQ(curve.GetSecondPoints().Count(), 2);
  // A value of 1 belongs on row 20, and the shift by two pixels puts it on 18, above the top of
  // the graph. The shift comes after the clamping.
  EXPECT_EQ(curve.GetSecondPoints()[0].y, 18.0);
}

TEST(YTimeGraphCursorTest, TheBandEndsAtTheCursorColumnInsideTheGraph) {
  YTimeGraphCursor cursor;
  const YRect graph{10, 0, 109, 50};
  cursor.SetPosition(30);
  // Position 30 is column 10 + 30 = 40, and the band covers the 8 pixels up to it. At position 3
  // it would begin at column 5 and is cut at 10. Position 200 is column 210, beyond the right
  // edge, and leaves no band.
  EXPECT_EQ(cursor.GetBand(graph, 8), (YRect{32, 0, 40, 50}));
  cursor.SetPosition(3);
  EXPECT_EQ(cursor.GetBand(graph, 8), (YRect{10, 0, 13, 50})) << "cut at the left edge";
  cursor.SetPosition(200);
  EXPECT_TRUE(cursor.GetBand(graph, 8).IsEmpty());
  cursor.SetPaused(true);
  EXPECT_TRUE(cursor.IsPaused());
}

}  // namespace meter_graph_curve_test
