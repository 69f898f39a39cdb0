// Envelopes as far as the level followers need them: the new envelope, ClearToPoint, point order and
// storage, and the change counter.
#include "model/YEnvelope.h"

#include <gtest/gtest.h>

#include <cstdint>

// ---- Envelopes ----------------------------------------------------------------------------------------------

TEST(YEnvelopeTest, ANewEnvelopeIsEmptyWithTheUnitRange) {
  YEnvelope e;
  EXPECT_EQ(e.GetPointCount(), 0);
  EXPECT_EQ(e.GetMinX(), 0.0);
  EXPECT_EQ(e.GetMaxX(), 1.0);
  EXPECT_EQ(e.GetMinY(), 0.0);
  EXPECT_EQ(e.GetMaxY(), 1.0);
  EXPECT_EQ(e.GetChangeCount(), 0);
}

TEST(YEnvelopeTest, ClearToPointSpansTheXRangeAndReturnsTheCountBeforeItsLastStep) {
  YEnvelope e;
  e.SetXRange(-2.0, 3.0);
  e.AddPoint(0.5, 0.5);
  const int32_t before = e.GetChangeCount();
  const int32_t result = e.ClearToPoint(0.25, 0.75);
  EXPECT_EQ(result + 1, e.GetChangeCount());
  EXPECT_GE(result, before + 1);  // advanced before the points changed, too
  ASSERT_EQ(e.GetPointCount(), 2);
  EXPECT_EQ(e.GetPoint(0).x, -2.0);
  EXPECT_EQ(e.GetPoint(0).y, 0.25);
  EXPECT_EQ(e.GetPoint(1).x, 3.0);
  EXPECT_EQ(e.GetPoint(1).y, 0.75);
  EXPECT_EQ(e.GetPoint(0).typeAndFlags, YEnvelopePoint::kNewPointFlags);
}

TEST(YEnvelopeTest, PointsStayInControlPointOrderAndMoveToTheHeapPastEight) {
  YEnvelope e;
  const double xs[] = {0.5, 0.1, 0.9, 0.3, 0.7, 0.2, 0.8, 0.4, 0.6};
  for (int32_t i = 0; i < 9; ++i) {
    e.AddPoint(xs[i], static_cast<double>(i));
    EXPECT_EQ(e.UsesInlinePoints(), i < 8);
  }
  for (int32_t i = 1; i < e.GetPointCount(); ++i) EXPECT_LT(e.GetPoint(i - 1).x, e.GetPoint(i).x);
  e.AddPoint(0.5, 100.0);  // a tie goes after the point already there
  EXPECT_EQ(e.GetPoint(4).y, 0.0);
  EXPECT_EQ(e.GetPoint(5).y, 100.0);
}

TEST(YEnvelopeTest, EveryChangeAdvancesTheCounterByOne) {
  YEnvelope e;
  int32_t last = e.GetChangeCount();
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t next = e.AdvanceChangeCount();
    EXPECT_EQ(next, last + 1);
    last = next;
  }
}
