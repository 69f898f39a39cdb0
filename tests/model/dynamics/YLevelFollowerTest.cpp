// The level follower's construction: the flat custom shapes and empty compiled tables of a new
// follower, its initial values, and resetting grown shapes.
#include "model/dynamics/YLevelFollower.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

::testing::AssertionResult IsFlatDefaultShape(const YEnvelope& shape) {
  // The count is checked before anything else because the two reads below take points 0 and 1
  // without a test of their own.
  if (shape.GetPointCount() != 2) return ::testing::AssertionFailure() << shape.GetPointCount() << " points";
  const YEnvelopePoint& a = shape.GetPoint(0);
  const YEnvelopePoint& b = shape.GetPoint(1);
  if (a.X != 0.0 || a.Y != 1.0 || b.X != 1.0 || b.Y != 1.0) {
    return ::testing::AssertionFailure() << "points (" << a.X << ", " << a.Y << ") (" << b.X << ", " << b.Y << ")";
  }
  // The ranges are held apart from the points, so a shape with the right two points could still
  // carry the wrong limits. The line lies at Y 1 inside a range of 0 to 4.
  if (shape.MinX != 0.0 || shape.MaxX != 1.0 || shape.MinY != 0.0 || shape.MaxY != 4.0) {
    return ::testing::AssertionFailure() << "ranges x " << shape.MinX << ".." << shape.MaxX << " y "
                                         << shape.MinY << ".." << shape.MaxY;
  }
  if (!shape.UsesInlinePoints()) return ::testing::AssertionFailure() << "point array on the heap";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsEmptyTable(const YEnvelopeSegmentTable& table) {
  if (table.GetSegmentCount() != 0 || table.GetCachedEnvelope() != nullptr || table.GetSegmentCapacity() != 0) {
    return ::testing::AssertionFailure() << "not empty";
  }
  // A stamp of -1 goes with the null envelope above: an empty table remembers no shape and no
  // state of one.
  if (table.GetCachedStamp() != -1) {
    return ::testing::AssertionFailure() << "cached stamp " << table.GetCachedStamp();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------------------

TEST(YLevelFollowerTest, ANewFollowerHasFlatShapesEmptyTablesAndItsInitialValues) {
  const YLevelFollower f;
  EXPECT_TRUE(IsFlatDefaultShape(f.CustomAttackShape));
  EXPECT_TRUE(IsFlatDefaultShape(f.CustomReleaseShape));
  EXPECT_TRUE(IsEmptyTable(f.CompiledAttackShape));
  EXPECT_TRUE(IsEmptyTable(f.CompiledReleaseShape));
  EXPECT_TRUE(f.TrueRMS);
  EXPECT_TRUE(f.SlidingHold);
  EXPECT_FALSE(f.PeakOnly);
  EXPECT_FALSE(f.LimitLevel);
  EXPECT_FALSE(f.AttackInLog);
  EXPECT_FALSE(f.ReleaseInLog);
  // The list holds copies of the fields, so a failure prints the value but not which field it came
  // from.
  for (const double v : {f.SampleRate, f.RMSSamples, f.AverageGain, f.AverageFeedback, f.HoldCoefficient,
                         f.AttackCoefficient, f.LevelFloor, f.ReleaseCoefficient, f.ReleaseParameters[0],
                         f.ReleaseParameters[1], f.ReleaseParameters[2], f.ReleaseParameters[3], f.ReleaseParameters[4],
                         f.ReleaseParameters[5]}) {
    EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(f.HoldSamples, 0);
  EXPECT_EQ(f.ReleaseTimeMode, 0);
  EXPECT_EQ(f.ReleaseRule, 0);
  EXPECT_EQ(f.AttackCurve, 0);
  EXPECT_EQ(f.ReleaseCurve, 0);
}

TEST(YLevelFollowerTest, ResettingAGrownShapeFreesItsHeapArrayAndAdvancesTheCounter) {
  YLevelFollower f;
  for (YEnvelope* shape : {&f.CustomAttackShape, &f.CustomReleaseShape}) {
    shape->DeletePoints();
    // X runs from 0/11 = 0 to 11/11 = 1 in twelve points, more than the inline storage holds.
    for (int32_t i = 0; i < 12; ++i) shape->AddPoint(i / 11.0, 0.5);
    shape->SetYRange(-1.0, 9.0);
    // This is fatal because a shape still on its inline points would let the heap check after the
    // reset pass without proving anything.
    ASSERT_FALSE(shape->UsesInlinePoints());
  }
  // The stamps are read after the growing edits, so a difference below can come only from the
  // reset.
  const int32_t attackBefore = f.CustomAttackShape.Stamp;
  const int32_t releaseBefore = f.CustomReleaseShape.Stamp;
  f.ResetCustomShapes();
  EXPECT_TRUE(IsFlatDefaultShape(f.CustomAttackShape));
  EXPECT_TRUE(IsFlatDefaultShape(f.CustomReleaseShape));
  // Only a change is required, not a particular step, since what counts is that the old stamp no
  // longer matches.
  EXPECT_NE(f.CustomAttackShape.Stamp, attackBefore);
  EXPECT_NE(f.CustomReleaseShape.Stamp, releaseBefore);
}
