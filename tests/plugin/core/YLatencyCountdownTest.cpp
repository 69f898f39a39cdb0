#include "plugin/core/YLatencyCountdown.h"

#include <gtest/gtest.h>

namespace {

// One block's step on a countdown: where it starts, the block's length, whether the check falls due
// and what is left.
struct CountDownCase {
  int32_t start;
  int32_t samples;
  bool due;
  int32_t left;
};

TEST(YLatencyCountdownTest, ABlockCountsDownAndTheCheckFallsDueOnlyWhenTheCountdownIsPassed) {
  const CountDownCase cases[] = {
      {-1, 480, false, -1},    // nothing pending
      {1000, 480, false, 520},
      {480, 480, false, 0},    // reaching 0 is not yet passing it
      {0, 480, true, -1},      // a declined check's 0: the next block checks
      {0, 0, false, 0},        // an empty block passes nothing
      {479, 480, true, -1},
      {1000, -1, false, 1000}, // a negative length counts nothing
  };
  for (const CountDownCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " - " << c.samples);
    YLatencyCountdown countdown;
    countdown.Set(c.start);
    EXPECT_EQ(countdown.CountDown(c.samples), c.due);
    EXPECT_EQ(countdown.Get(), c.left);
  }
}

TEST(YLatencyCountdownTest, ADeclinedCheckTriesAgainUnlessAnotherThreadReArmedMeanwhile) {
  YLatencyCountdown countdown;
  EXPECT_EQ(countdown.Get(), -1);
  countdown.Set(100);
  ASSERT_TRUE(countdown.CountDown(200));
  countdown.Decline();
  EXPECT_EQ(countdown.Get(), 0);

  // A parameter change between the due step and the declined check: its countdown wins.
  countdown.Set(100);
  ASSERT_TRUE(countdown.CountDown(200));
  countdown.Set(12000);
  countdown.Decline();
  EXPECT_EQ(countdown.Get(), 12000);
}

}  // namespace
