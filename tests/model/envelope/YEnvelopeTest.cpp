// The envelope model: a new envelope, the stamp, ClearToPoint, Normalize and the sort order,
// point look-up and removal, selection, FitY, the shape texts and Assign.
#include "model/envelope/YEnvelope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YRandom.h"

namespace {

using core_test::ExpectThrows;

// The values come in the order the points are held, so one comparison checks both positions and
// sorting.
std::vector<double> Xs(const YEnvelope& e) {
  std::vector<double> xs;
  for (int32_t i = 0; i < e.GetPointCount(); ++i) xs.push_back(e.GetPoint(i).X);
  return xs;
}

std::vector<double> Ys(const YEnvelope& e) {
  std::vector<double> ys;
  for (int32_t i = 0; i < e.GetPointCount(); ++i) ys.push_back(e.GetPoint(i).Y);
  return ys;
}

// Appends unsorted points (x, y) with the given flags.
void Append(YEnvelope& e, std::initializer_list<std::pair<double, double>> points, uint32_t flags = 0x8C) {
  // AppendPoint neither sorts nor refreshes the snapshot. Tests rely on that to see what Normalize
  // and SortPoints do by themselves.
  for (const auto& [x, y] : points) e.AppendPoint(YEnvelopePoint(x, y)).Flags = flags;
}

}  // namespace

// ---- Construction and the stamp -----------------------------------------------------------------------

TEST(YEnvelopeTest, ANewEnvelopeIsEmptyWithTheUnitRangeAndItsDefaults) {
  // The stamp is drawn at random, so one envelope would prove little.
  for (int32_t i = 0; i < 100; ++i) {
    YEnvelope e;
    EXPECT_EQ(e.GetPointCount(), 0);
    EXPECT_EQ(e.MinX, 0.0);
    EXPECT_EQ(e.MaxX, 1.0);
    EXPECT_EQ(e.MinY, 0.0);
    EXPECT_EQ(e.MaxY, 1.0);
    EXPECT_EQ(e.Assignable, 1);
    EXPECT_EQ(e.Options, 0x0A);
    // A stamp of -1 is what an unbuilt segment table holds, so an envelope must not start with it.
    EXPECT_NE(static_cast<uint32_t>(e.Stamp), 0xFFFFFFFFu);
    EXPECT_EQ(e.OwnerLock, nullptr);
    EXPECT_EQ(e.PointsChanged.GetCallbackCount() + e.PointEdited.GetCallbackCount(), 0);
    EXPECT_EQ(e.Snapshot[31].Flags, 0x8Cu);
    EXPECT_EQ(e.Snapshot[31].Type, 1);
  }
  // A state whose next draw has all 32 bits set: that draw becomes stamp 0. Found by stepping the
  // generator back once (Newton's iteration gives the multiplier's inverse modulo 2^64).
  const uint64_t saved = YRandom::State();
  uint64_t inverse = YRandom::kMultiplier;
  // An odd number is its own inverse modulo 8, so the start is right in 3 bits. Each step doubles
  // that: 6, 12, 24, 48, 96, which passes 64 by the fifth step. Unsigned overflow does the modulo.
  for (int32_t i = 0; i < 6; ++i) inverse *= 2 - YRandom::kMultiplier * inverse;
  const uint64_t target = (uint64_t{0xFFFFFFFF} << 16) | 0x1234;
  // Undoes one generator step: take off the increment, multiply by the inverse, then mask to the
  // width of the state. The next draw lands on target, whose bits 16 to 47 are all set.
  YRandom::Seed(((target - YRandom::kIncrement) * inverse) & YRandom::kMask);
  EXPECT_EQ(YEnvelope::DrawStamp(), 0);
  // The generator is shared, so its state is put back for whatever draws next.
  YRandom::Seed(saved);
}

TEST(YEnvelopeTest, TheStampCountsUpWrapsNegativeAndRestartsAtZero) {
  YEnvelope e;
  const struct {
    uint32_t from, to;
  } cases[] = {{5, 6}, {0x7FFFFFFF, 0x80000000}, {0x80000000, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFE, 0}};
  // A stamp of 0 or more counts up, and 0x7FFFFFFF wraps to the one negative value this can
  // produce. From a negative stamp the next is 0, so 0xFFFFFFFE does not step to 0xFFFFFFFF, the
  // value of an unbuilt table.
  for (const auto& c : cases) {
    e.Stamp = static_cast<int32_t>(c.from);
    EXPECT_EQ(static_cast<uint32_t>(e.AdvanceStamp()), c.to) << c.from;
  }
}

TEST(YEnvelopeTest, ClearToPointSpansTheXRangeWithFixedPointsAndAdvancesTheStampTwice) {
  YEnvelope e;
  e.MaxX = 10.0;
  // This point must be gone afterwards; ClearToPoint replaces whatever was there.
  e.AddPoint(0.5, 0.5);
  e.Stamp = 100;
  e.ClearToPoint(0.2, 0.7);
  EXPECT_EQ(e.Stamp, 102);
  ASSERT_EQ(e.GetPointCount(), 2);
  EXPECT_EQ(Xs(e), (std::vector<double>{0.0, 10.0}));
  EXPECT_EQ(Ys(e), (std::vector<double>{0.2, 0.7}));
  for (int32_t i = 0; i < 2; ++i) {
    // 0x8D is the usual 0x8C plus bit 0, which marks the point as fixed.
    EXPECT_EQ(e.GetPoint(i).Flags, 0x8Du);
    EXPECT_EQ(e.GetPoint(i).Type, 1);
    EXPECT_EQ(e.GetPoint(i).Curvature, 0.0);
  }
  EXPECT_EQ(e.Snapshot[1].X, 10.0);  // refreshed
}

// ---- Points ---------------------------------------------------------------------------------------------

TEST(YEnvelopeTest, PointsStayInControlPointOrderAndMoveToTheHeapPastEight) {
  YEnvelope e;
  const double xs[] = {0.5, 0.1, 0.9, 0.3, 0.7, 0.2, 0.8, 0.4, 0.6};
  for (int32_t i = 0; i < 9; ++i) {
    // Each y is the order of insertion, which identifies a point after sorting. AddPoint does not
    // clamp y to the range, so values above MaxY survive.
    e.AddPoint(xs[i], static_cast<double>(i));
    EXPECT_EQ(e.UsesInlinePoints(), i < 8);
  }
  for (int32_t i = 1; i < e.GetPointCount(); ++i) EXPECT_LT(e.GetPoint(i - 1).X, e.GetPoint(i).X);
  e.AddPoint(0.5, 100.0);  // a tie goes after the point already there
  // The nine x run from 0.1 to 0.9, so 0.5 is at index 4. It was added first and has y 0.
  EXPECT_EQ(e.GetPoint(4).Y, 0.0);
  EXPECT_EQ(e.GetPoint(5).Y, 100.0);
}

TEST(YEnvelopeTest, NormalizeClampsOrdersAndKeepsClearOfLockedPoints) {
  struct Case {
    std::string name;
    std::vector<std::pair<double, uint32_t>> in;  // x, flags
    std::vector<double> out;
  };
  // Bit 0 fixes a point and bit 6 locks its x. A free point keeps the side of a locked one that it
  // has in the list: 0.4 listed after a fixed 0.5 moves to 0.5 + 1e-10, and 0.6 listed before a
  // locked 0.5 moves to 0.5 - 1e-10. When both are locked neither may move, so they are only
  // sorted.
  const Case cases[] = {
      {"unsorted", {{0.5, 0x8C}, {0.3, 0x8C}}, {0.3, 0.5}},
      {"clamped", {{0.3, 0x8C}, {1.5, 0x8C}, {-2.0, 0x8C}}, {0.0, 0.3, 1.0}},
      {"after fixed", {{0.5, 0x8D}, {0.4, 0x8C}}, {0.5, 0.5 + 1e-10}},
      {"before x-locked", {{0.6, 0x8C}, {0.5, 0xCC}}, {0.5 - 1e-10, 0.5}},
      {"locked pair keeps", {{0.5, 0x8D}, {0.4, 0xCC}}, {0.4, 0.5}},
  };
  for (const Case& c : cases) {
    YEnvelope e;
    for (const auto& [x, flags] : c.in) e.AppendPoint(YEnvelopePoint(x, 0.5)).Flags = flags;
    const int32_t stamp = e.Stamp;
    e.Normalize();
    EXPECT_EQ(Xs(e), c.out) << c.name;
    // Normalize does not advance the stamp. A caller whose points moved has to do that, or a table
    // built earlier will not see the change.
    EXPECT_EQ(e.Stamp, stamp) << c.name;
  }
  YEnvelope y;
  Append(y, {{0.2, 5.0}, {0.4, -1.0}});
  y.Normalize();
  EXPECT_EQ(Ys(y), (std::vector<double>{1.0, 0.0}));
}

TEST(YEnvelopeTest, NearEqualXSortsTheLeadingPairFirst) {
  YEnvelope e;
  e.AppendPoint(YEnvelopePoint(0.5, 1.0));
  // An x 5e-11 away counts as equal, so the flags decide: the point with 0x8F goes first although
  // its x is slightly larger.
  e.AppendPoint(YEnvelopePoint(0.5 + 5e-11, 2.0)).Flags = 0x8F;
  e.AppendPoint(YEnvelopePoint(0.1, 3.0));
  e.SortPoints();
  EXPECT_EQ(Ys(e), (std::vector<double>{3.0, 2.0, 1.0}));
}

TEST(YEnvelopeTest, NormalizeOfABoundEnvelopeRefreshesTheSnapshotOnlyWhenAnXMoved) {
  YEnvelope e;
  e.Options |= YEnvelope::kOptionBoundToParameters;
  Append(e, {{0.2, 0.5}, {0.8, 0.5}});
  e.Normalize();  // nothing moved: the snapshot keeps its zeros
  EXPECT_EQ(e.Snapshot[1].X, 0.0);
  // 1.5 lies beyond MaxX, so this time Normalize moves an x, to 1, and the snapshot is refreshed.
  e.GetPoint(1).X = 1.5;
  e.Normalize();
  EXPECT_EQ(e.Snapshot[1].X, 1.0);
}

TEST(YEnvelopeTest, FindSegmentGivesTheLastPointAtOrBeforeX) {
  YEnvelope e;
  Append(e, {{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}});
  // Before the first point the result is -1. From the last point on it is the point count, 3, and
  // not the last index, so a caller must test for both ends before using it as an index. An empty
  // envelope gives -1 for any x.
  const std::pair<double, int32_t> cases[] = {{-0.1, -1}, {0.0, 0}, {0.2, 0}, {0.5, 1}, {0.99, 1}, {1.0, 3}, {7.0, 3}};
  for (const auto& [x, index] : cases) EXPECT_EQ(e.FindSegment(x), index) << x;
  EXPECT_EQ(YEnvelope().FindSegment(0.5), -1);
}

TEST(YEnvelopeTest, RemovePointOutOfRangeThrowsAndChangesNothing) {
  YEnvelope e;
  Append(e, {{0.1, 0.1}, {0.2, 0.2}});
  // The nearest bad index on either side: one below the first, and the count itself.
  for (int32_t index : {-1, 2}) {
    ExpectThrows([&] { e.RemovePoint(index); }, "Index out of range.", kErrorInvalidArgument);
    EXPECT_EQ(Xs(e), (std::vector<double>{0.1, 0.2}));
  }
  // The envelope holds pointers to its points, so this one stays valid after it leaves the array.
  // With the arguments below, ownership passes to the caller, who must delete it.
  YEnvelopePoint* kept = &e.GetPoint(0);
  e.RemovePoint(0, true, true);
  EXPECT_EQ(kept->X, 0.1);  // handed to the caller
  delete kept;
  EXPECT_EQ(Xs(e), (std::vector<double>{0.2}));
}

TEST(YEnvelopeTest, RemovalsShrinkTheArrayAndKeepFixedOrProtectedPoints) {
  YEnvelope e;
  // Twelve points are more than the eight held inline, so the removal below has to bring the array
  // back from the heap. 0x9C is 0x8C plus bit 4, the selection.
  for (int32_t i = 0; i < 12; ++i) e.AppendPoint(YEnvelopePoint(i / 12.0, 0.0)).Flags = 0x9C;  // selected
  e.GetPoint(3).Flags |= YEnvelopePoint::kFlagFixed;
  e.GetPoint(7).Flags |= YEnvelopePoint::kFlagProtected;
  EXPECT_EQ(e.CountSelected(), 12);
  e.RemoveSelected();
  EXPECT_EQ(Xs(e), (std::vector<double>{3 / 12.0, 7 / 12.0}));
  EXPECT_TRUE(e.UsesInlinePoints());
  EXPECT_EQ(e.GetPointCapacity(), 2);
  e.DeselectAll();
  EXPECT_EQ(e.CountSelected(), 0);
  // Fixed and protected points can be selected; those flags only keep them from being removed.
  e.SelectAll();
  EXPECT_EQ(e.CountSelected(), 2);

  YEnvelope d;
  // Two points are duplicates when both x and y agree within a small tolerance. The second matches
  // the first and goes. The third shares its x but not its y, and the fourth shares that y at
  // another x, so both stay.
  Append(d, {{0.1, 0.1}, {0.1 + 5e-11, 0.1}, {0.1 + 5e-11, 0.2}, {0.3, 0.2}});
  d.GetPoint(1).Flags = 0x8F;  // removed whatever its flags
  d.RemoveDuplicatePoints();
  EXPECT_EQ(Ys(d), (std::vector<double>{0.1, 0.2, 0.2}));
}

TEST(YEnvelopeTest, IsConstantAndFitY) {
  YEnvelope e;
  EXPECT_TRUE(e.IsConstant(0.3));
  Append(e, {{0.0, 0.2}, {1.0, 0.4}});
  EXPECT_FALSE(e.IsConstant(0.2));
  // The lowest y goes to MinY and the highest to MaxY: 0.2 becomes 0, and 0.4 becomes (0.4 - 0.2)
  // * 5 = 1.
  e.FitY(false);
  EXPECT_EQ(Ys(e), (std::vector<double>{0.0, 1.0}));

  YEnvelope skip;
  skip.MinY = 1.0;
  skip.MaxY = 3.0;
  Append(skip, {{0.0, 0.7}, {0.5, 0.2}, {1.0, 0.4}});
  skip.FitY(true);  // (y + (MinY - lowest)) * scale, the first point kept
  EXPECT_EQ(Ys(skip)[0], 0.7);
  EXPECT_DOUBLE_EQ(Ys(skip)[1], (0.2 + 0.8) * 4.0);
  EXPECT_DOUBLE_EQ(Ys(skip)[2], (0.4 + 0.8) * 4.0);

  YEnvelope flat;
  // The two values differ by only 5e-11. Stretching that over the range would need an enormous
  // factor, so FitY leaves them alone.
  Append(flat, {{0.0, 0.3}, {1.0, 0.3 + 5e-11}});
  flat.FitY(false);
  EXPECT_EQ(Ys(flat), (std::vector<double>{0.3, 0.3 + 5e-11}));
}

TEST(YEnvelopeTest, ScaleAndOffsetMoveThePointsAndOptionallyTheRange) {
  YEnvelope e;
  Append(e, {{0.25, 0.5}, {0.75, 1.0}});
  e.Stamp = 10;
  const int32_t stamp = e.Stamp;
  // Scaling is about zero: x becomes 0.5 and 1.5 and the range 0..2. ScaleY then halves y to 0.25
  // and 0.5 but leaves its range, and Offset shifts points and both ranges, giving x 1.5 and 2.5
  // in 1..3.
  e.ScaleX(2.0, true);
  e.ScaleY(0.5, false);
  e.Offset(1.0, 0.25, true);
  EXPECT_EQ(Xs(e), (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(Ys(e), (std::vector<double>{0.5, 0.75}));
  EXPECT_EQ(e.MinX, 1.0);
  EXPECT_EQ(e.MaxX, 3.0);
  EXPECT_EQ(e.MinY, 0.25);
  EXPECT_EQ(e.MaxY, 1.25);
  EXPECT_EQ(e.Snapshot[1].X, 2.5);
  // Each of the three calls advances the stamp once, so tables rebuild after any of them.
  EXPECT_EQ(static_cast<uint32_t>(e.Stamp), static_cast<uint32_t>(stamp) + 3u);
}

TEST(YEnvelopePointTest, ShapeTextsByType) {
  struct Case {
    int32_t type;
    double c, cx;
    uint32_t flags;
    const char* text;
  };
  // With bit 7 set the counts fit 64 * c * c, rounded, with at least 1: c 0.25 gives 4, 1.0 gives
  // 64, 0.1 gives 0.64 and so 1. The sign of c does not matter. Type 13, which a segment table
  // rejects, simply has no text here.
  const Case cases[] = {
      {1, 0.35, 0, 0x8C, "35%"},        {0, -0.2, 0, 0x8C, "-20%"},      {3, -0.25, 0.5, 0x8C, "50% x -25%"},
      {8, 0.25, 0, 0x8C, "4 stairs"},   {8, 0.1, 0, 0x8C, "1 stair"},    {9, 1.0, 0, 0x8C, "64 pulses"},
      {10, 0.0, 0, 0x8C, "1 tooth"},    {11, 0.125, 0, 0x8C, "1 triangle"}, {12, -0.25, 0, 0x8C, "4 waves"},
      {10, 0.2, 0, 0x0C, "3 teeth"},    {12, 0.0, 0, 0x0C, "1 wave"},    {6, 0.5, 0, 0x8C, ""},
      {7, 0.5, 0, 0x8C, ""},            {13, 0.5, 0, 0x8C, ""},
  };
  for (const Case& c : cases) {
    YEnvelopePoint p(0.0, 0.0, c.c);
    p.CurvatureX = c.cx;
    p.Type = c.type;
    p.Flags = c.flags;
    EXPECT_EQ(p.GetShapeText().ToUTF8(), c.text) << c.type << " " << c.c;
  }
}

TEST(YEnvelopePointTest, ResetShapeAndCopyShapeFlagsTouchOnlyTheShapeBits) {
  YEnvelopePoint p(0.3, 0.4, 0.5);
  p.CurvatureX = 0.2;
  p.SmoothX1 = p.SmoothX2 = 0.5;
  p.Type = 9;
  p.SmoothingType = 1;
  p.Flags = 0x73;  // bits 0, 1, 4, 5, 6
  p.ResetShape();
  // Bits 0, 1, 4 and 5 come through unchanged, so a reset does not unfix or deselect a point.
  EXPECT_EQ(p.Flags, 0xBFu);  // 2, 3, 7 set, 6 cleared
  EXPECT_EQ(p.Type, 1);
  EXPECT_EQ(p.SmoothingType, 0);
  EXPECT_EQ(p.Curvature + p.CurvatureX + p.SmoothX1 + p.SmoothX2, 0.0);
  EXPECT_EQ(p.X, 0.3);

  YEnvelopePoint source;
  source.Type = 11;
  source.SmoothingType = 1;
  source.Flags = 0x04;
  YEnvelopePoint target;
  target.Flags = 0x9B;
  target.CopyShapeFlags(source);
  // Bits 2, 3 and 7 come from the source, the others stay: 0x9B loses bits 3 and 7 and gains bit
  // 2, which gives 0x17.
  EXPECT_EQ(target.Flags, 0x17u);
  EXPECT_EQ(target.Type, 11);
  EXPECT_EQ(target.SmoothingType, 1);
}

TEST(YEnvelopeTest, AssignCopiesDeeplyWithAFreshStampAndItsOwnOptionBits) {
  YEnvelope source;
  source.MinX = -1.0;
  source.MaxY = 4.0;
  source.BaselineY = 0.5;
  source.OverrideUnitsX = 7;
  source.DrawingMode = 1;
  source.SnapToGridY = 1;
  source.Assignable = 0;
  source.Options = 0x0F;
  source.ClearToPoint(0.1, 0.9);
  YEnvelope copy;
  copy.Options = 0x01;
  const int32_t stamp = copy.Stamp;
  copy.Assign(source);
  EXPECT_EQ(Xs(copy), Xs(source));
  EXPECT_NE(&copy.GetPoint(0), &source.GetPoint(0));
  EXPECT_EQ(copy.MinX, -1.0);
  EXPECT_EQ(copy.MaxY, 4.0);
  EXPECT_EQ(copy.BaselineY, 0.5);
  EXPECT_EQ(copy.OverrideUnitsX, 7);
  EXPECT_EQ(copy.DrawingMode, 1);
  EXPECT_EQ(copy.SnapToGridY, 1);
  // Assignable is not copied: the source has 0, and the copy keeps its own 1.
  EXPECT_EQ(copy.Assignable, 1);
  // Bits 1 to 3 come from the source. Bit 0 is set on both sides and still ends up clear.
  EXPECT_EQ(copy.Options, 0x0E);
  EXPECT_EQ(copy.Snapshot[1].Y, 0.9);
  EXPECT_NE(copy.Stamp, stamp);
  // Changing the source afterwards shows that the copy owns its own points.
  source.GetPoint(0).Y = 0.0;
  EXPECT_EQ(copy.GetPoint(0).Y, 0.1);
}

TEST(YEnvelopeTest, GetValueAtBuildsATemporaryTable) {
  YEnvelope e;
  e.ClearToPoint(0.0, 1.0);
  EXPECT_DOUBLE_EQ(e.GetValueAt(0.25), 0.25);
  // Without points the value is the middle of the y range, whatever x is.
  EXPECT_EQ(YEnvelope().GetValueAt(3.0), 0.5);
}

TEST(YEnvelopeTest, SmoothingLimitsAndSpanOfEachPoint) {
  YEnvelope envelope;
  envelope.AddPoint(0.2, 0.0);
  envelope.AddPoint(0.4, 0.0);
  envelope.AddPoint(1.0, 0.0);
  const uint32_t proportional = YEnvelopePoint::kFlagSymmetricSmoothing, linked = YEnvelopePoint::kFlagLinkedSmoothing;
  // Limits are the widest interval the neighbours allow; the span is the part the widths take. For
  // the point at 0.4 the limits are 0.3 and 0.7, half way to 0.2 and 1.0. SmoothX1 of 0.5 takes
  // half of the 0.1 on the left, so the span starts at 0.35. An end point has one neighbour and
  // mirrors that distance.
  const struct {
    int32_t index;
    uint32_t flags;
    double smooth1, smooth2;
    double left, right;          // limits
    double spanLeft, spanRight;  // span
  } cases[] = {
      {0, 0, 1.0, 1.0, 0.1, 0.3, 0.1, 0.3},                // first: mirrors its right limit
      {1, 0, 0.5, 1.0, 0.3, 0.7, 0.35, 0.7},               // half way to each neighbour
      {2, 0, 1.0, 0.5, 0.7, 1.3, 0.7, 1.15},               // last: mirrors its left limit
      {1, proportional, 1.0, 1.0, 0.3, 0.5, 0.3, 0.5},     // the smaller half-distance both sides
      {0, proportional, 1.0, 1.0, 0.1, 0.3, 0.1, 0.3},     // first: only the right side counts
      {1, linked, 0.5, 0.0, 0.3, 0.7, 0.35, 0.55},         // the right side follows SmoothX1
  };
  for (const auto& c : cases) {
    YEnvelopePoint& p = envelope.GetPoint(c.index);
    // The flags are replaced, not added to, and both widths are set as well, so no case inherits
    // anything from an earlier one on the same point.
    p.Flags = c.flags;
    p.SmoothX1 = c.smooth1;
    p.SmoothX2 = c.smooth2;
    const auto [left, right] = envelope.GetSmoothingLimits(c.index);
    EXPECT_NEAR(left, c.left, 1e-12) << c.index << " " << c.flags;
    EXPECT_NEAR(right, c.right, 1e-12) << c.index << " " << c.flags;
    const auto [spanLeft, spanRight] = envelope.GetSmoothingSpan(c.index);
    EXPECT_NEAR(spanLeft, c.spanLeft, 1e-12) << c.index << " " << c.flags;
    EXPECT_NEAR(spanRight, c.spanRight, 1e-12) << c.index << " " << c.flags;
  }
}
