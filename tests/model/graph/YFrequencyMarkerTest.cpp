// The frequency marker: its value read and written in place, the moved event, refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
