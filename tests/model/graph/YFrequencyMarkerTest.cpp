// The frequency marker: its value read and written in place, the moved event, refusals, its drag.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/system/YPrompts.h"
#include "core/text/YValueText.h"
#include "model/graph/YFakeGraphSurface.h"
#include "model/graph/YFrequencyMarker.h"

namespace {

class MoveCounter : public YEventReceiver {
 public:
  void OnMoved(const YFrequencyMarkerArgs& args) {
    ++calls;
    last = args.value;
  }
  int32_t calls = 0;
  double last = 0.0;
};

TEST(YFrequencyMarkerTest, MovesTheBoundValueAndTellsItsReceivers) {
  YFrequencyMarker marker;
  MoveCounter counter;
  marker.valueChanged.AddCallback(&counter, &MoveCounter::OnMoved);
  EXPECT_FALSE(marker.HasValue());
  EXPECT_EQ(marker.GetValue(), 0.0);
  EXPECT_FALSE(marker.MoveTo(3.0));  // unbound: nothing to move

  double log10Hertz = 2.0;
  marker.BindValue(&log10Hertz);
  EXPECT_EQ(marker.GetValue(), 2.0);
  EXPECT_TRUE(marker.MoveTo(3.0));
  EXPECT_EQ(log10Hertz, 3.0);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.last, 3.0);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(marker.MoveTo(bad));
  }
  EXPECT_EQ(log10Hertz, 3.0);
  EXPECT_EQ(counter.calls, 1);
}

TEST(YFrequencyMarkerTest, MapsTheEqualizerFrequenciesOntoItsAxis) {
  YFrequencyMarker marker;
  const YGraphMarker& base = marker;
  EXPECT_EQ(base.ValueToGraph(std::log10(20.0)), 0.0);
  EXPECT_NEAR(base.ValueToGraph(std::log10(20000.0)), 1.0, 1e-15);
  EXPECT_EQ(base.ValueToGraph(5.0), 1.0);
  EXPECT_EQ(base.ValueToGraph(0.0), 0.0);
  const struct {
    double position;
    double value;
  } cases[] = {{1.2, 4.301029995663981}, {-1.0, 1.3010299956639813}, {0.0, 1.3010299956639813},
               {1.0, 4.301029995663981}, {std::numeric_limits<double>::quiet_NaN(), 1.3010299956639813}};
  for (const auto& c : cases) EXPECT_EQ(base.GraphToValue(c.position), c.value) << c.position;
  EXPECT_NEAR(base.GraphToValue(0.5), 2.801029995663981, 1e-15);
  EXPECT_EQ(base.FormatValue({}, 3.0), FormatFrequency(1000.0));
}

}  // namespace

namespace {

TEST(YFrequencyMarkerTest, TheLineFollowsTheEditorsPlotAndZoom) {
  YFrequencyMarker marker;
  double log10Hertz = 3.0;
  marker.BindValue(&log10Hertz);
  model_test::YFakeGraphSurface surface;
  ASSERT_TRUE(marker.UpdateMapping(surface));
  const double middle = (3.0 - YFrequencyMarker::kLowestValue) /
                        (YFrequencyMarker::kHighestValue - YFrequencyMarker::kLowestValue) * 999.0;
  EXPECT_NEAR(marker.LineX(), middle, 1e-9);
  marker.SetFlags(YGraphObject::kFollowsZoomX);
  surface.view.zoomXMin = 0.5;
  surface.view.zoomXMax = 1.0;
  ASSERT_TRUE(marker.UpdateMapping(surface));
  EXPECT_NEAR(marker.LineX(), (middle / 999.0 - 0.5) * 2.0 * 999.0, 1e-9);
  surface.view.plot = {10, 0, 10, 299};  // no width: the mapping stays
  EXPECT_FALSE(marker.UpdateMapping(surface));
  EXPECT_NEAR(marker.LineX(), (middle / 999.0 - 0.5) * 2.0 * 999.0, 1e-9);
}

}  // namespace

namespace {

YInputEvent Pointer(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0) {
  YInputEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.modifiers = modifiers;
  return event;
}

// A marker at 1 kHz on a 1000-pixel plot whose editor sits at (100, 50) in its window.
class YFrequencyMarkerDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.position = {100, 50};
    marker.BindValue(&log10Hertz);
    marker.valueChanged.AddCallback(&counter, &MoveCounter::OnMoved);
    ASSERT_TRUE(marker.UpdateMapping(surface));
    line = static_cast<int32_t>(std::lround(marker.LineX()));
  }
  // Window x of an editor column.
  int32_t X(int32_t column) const { return column + 100; }

  YFrequencyMarker marker;
  double log10Hertz = 3.0;
  MoveCounter counter;
  model_test::YFakeGraphSurface surface;
  int32_t line = 0;
};

TEST_F(YFrequencyMarkerDragTest, APressNearTheLineDragsItAlongTheAxisUntilTheRelease) {
  // Beyond the tolerance (8 scaled pixels) nothing takes hold; within it (either side) the drag
  // starts. The line's column is the truncated pixel position.
  const int32_t column = static_cast<int32_t>(marker.LineX());
  EXPECT_FALSE(marker.HandleInput(surface, Pointer(YInputEvent::kLeftPress, X(column + 8), 150)));
  EXPECT_EQ(marker.GetCursorKind(surface, {column + 8, 100}), YGraphSurface::kCursorNone);
  EXPECT_EQ(marker.GetCursorKind(surface, {column - 7, 100}), YGraphSurface::kCursorResizeHorizontal);
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kLeftPress, X(column - 7), 150)));
  EXPECT_TRUE(marker.IsDragging());
  EXPECT_EQ(counter.calls, 0);  // the press alone moves nothing
  EXPECT_EQ(marker.GetCursorKind(surface, {0, 100}), YGraphSurface::kCursorResizeHorizontal);  // while dragging

  // The value follows the pointer's column through the axis mapping; the readout shows it.
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kMove, X(999), 150)));
  EXPECT_NEAR(log10Hertz, YFrequencyMarker::kHighestValue, 1e-12);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(surface.readout, FormatFrequency(std::pow(10.0, log10Hertz)));
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kMove, X(-300), 150)));  // beyond the plot
  EXPECT_EQ(log10Hertz, YFrequencyMarker::kLowestValue);
  // Back to the press column: the line keeps its distance to the pointer, so it is back too.
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kMove, X(column - 7), 150)));
  EXPECT_NEAR(log10Hertz, 3.0, 2e-3);

  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kLeftRelease, X(line), 150)));
  EXPECT_FALSE(marker.IsDragging());
  const int32_t calls = counter.calls;
  EXPECT_FALSE(marker.HandleInput(surface, Pointer(YInputEvent::kMove, X(0), 150)));  // no drag: not used
  EXPECT_EQ(counter.calls, calls);
  EXPECT_GE(surface.invalidations, 4);
}

TEST_F(YFrequencyMarkerDragTest, ControlMakesAFineDragFromWhereThePointerWas) {
  surface.cursorMovable = false;  // the pointer stays where it goes: each step counts from the last
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kLeftPress, X(line), 150)));
  const double step = 0.0002 * (YFrequencyMarker::kHighestValue - YFrequencyMarker::kLowestValue);
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kMove, X(line + 10), 150, kKeyModifierControl)));
  EXPECT_NEAR(log10Hertz, 3.0 + 10 * step, 1e-12);
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kMove, X(line + 5), 150, kKeyModifierControl)));
  EXPECT_NEAR(log10Hertz, 3.0 + 5 * step, 1e-12);
  // A fine drag stops at the ends of the axis.
  ASSERT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kMove, X(line + 100000), 150, kKeyModifierControl)));
  EXPECT_EQ(log10Hertz, YFrequencyMarker::kHighestValue);
}

TEST_F(YFrequencyMarkerDragTest, TheLabelTakesHoldOnceItWasPaintedAndAnUnboundMarkerHandlesNothing) {
  const YPoint label{line + 20, 10};
  EXPECT_EQ(marker.GetCursorKind(surface, label), YGraphSurface::kCursorNone);
  marker.labelRect = {line + 10, 0, line + 60, 20};
  EXPECT_EQ(marker.GetCursorKind(surface, label), YGraphSurface::kCursorResizeHorizontal);
  EXPECT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kLeftPress, X(label.x), label.y + 50)));
  EXPECT_TRUE(marker.HandleInput(surface, Pointer(YInputEvent::kLeftRelease, X(label.x), label.y + 50)));

  // Outside the hit rectangle the line does not take hold.
  surface.hitRect = {0, 100, 999, 299};
  EXPECT_FALSE(marker.HandleInput(surface, Pointer(YInputEvent::kLeftPress, X(line), 50 + 50)));

  YFrequencyMarker unbound;
  ASSERT_TRUE(unbound.UpdateMapping(surface));
  EXPECT_FALSE(unbound.HandleInput(surface, Pointer(YInputEvent::kLeftPress, X(0), 150)));
  EXPECT_EQ(unbound.GetCursorKind(surface, {0, 100}), YGraphSurface::kCursorNone);
}

}  // namespace
