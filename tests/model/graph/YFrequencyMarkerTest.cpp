// The frequency marker: its value read and written in place, the moved event, refusals.
#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
