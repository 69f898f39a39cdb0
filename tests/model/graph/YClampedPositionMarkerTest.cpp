// The clamped position marker: both mappings clamped to the threshold's range, the bound value moved in
// place with the moved event, refusals.
#include "model/graph/YClampedPositionMarker.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks the clamped position marker alone, with no graph surface: first its two mappings, which
// must agree for each input, then writes through MoveTo into a bound double. The listener counts
// the moved events and keeps the last value, so a move that was announced can be told from a
// refused one.
class ThresholdListener : public YEventReceiver {
 public:
  void OnMoved(const YClampedPositionMarkerArgs& args) {
    ++calls;
    last = args.value;
  }
  int32_t calls = 0;
  double last = 0.0;
};

TEST(YClampedPositionMarkerTest, BothMappingsClampToTheThresholdRange) {
  struct Case {
    double in;
    double out;
  };
  const YClampedPositionMarker marker{};
  // Finite inputs go to the nearer end of 0.01 to 1.0, but NaN and positive infinity both take the
  // low end, so infinity does not become 1.0.
  for (const Case c : {Case{0.5, 0.5}, Case{0.01, 0.01}, Case{1.0, 1.0}, Case{0.0, 0.01}, Case{-3.0, 0.01},
                       Case{1.5, 1.0}, Case{std::numeric_limits<double>::quiet_NaN(), 0.01},
                       Case{std::numeric_limits<double>::infinity(), 0.01}}) {
    EXPECT_EQ(marker.ValueToGraph(c.in), c.out) << c.in;
    EXPECT_EQ(marker.GraphToValue(c.in), c.out) << c.in;
  }
}

TEST(YClampedPositionMarkerTest, MovesTheBoundThresholdClampedAndTellsItsReceivers) {
  YClampedPositionMarker marker;
  ThresholdListener listener;
  marker.valueChanged.AddCallback(&listener, &ThresholdListener::OnMoved);
  EXPECT_FALSE(marker.HasValue());
  EXPECT_EQ(marker.GetValue(), 0.0);
  EXPECT_FALSE(marker.MoveTo(0.5));  // unbound: nothing to move
  EXPECT_EQ(listener.calls, 0);

  double threshold = 0.5;
  marker.BindValue(&threshold);
  EXPECT_EQ(marker.GetValue(), 0.5);
  EXPECT_TRUE(marker.MoveTo(0.25));
  EXPECT_EQ(threshold, 0.25);
  // An out-of-range move still succeeds: 2.0 is stored as 1.0, and the event carries the stored
  // value.
  EXPECT_TRUE(marker.MoveTo(2.0));
  EXPECT_EQ(threshold, 1.0);
  EXPECT_EQ(listener.calls, 2);
  EXPECT_EQ(listener.last, 1.0);
  // MoveTo is stricter than the mappings: NaN is refused here, not turned into 0.01.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(marker.MoveTo(bad));
  }
  EXPECT_EQ(threshold, 1.0);
  EXPECT_EQ(listener.calls, 2);
}

}  // namespace
