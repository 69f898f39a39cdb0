// The segment table: coverage and look-up, rebuild decisions, the smooth types, corner smoothing,
// the zero tail, the snapshot, array evaluation (a block against its xs one at a time, bit for bit),
// the owner lock and a failing build.
#include "model/envelope/YEnvelopeSegmentTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "model/YModelTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "core/threads/YLock.h"

namespace {

using core_test::ExpectThrows;

// Appends points (x, y) of one type and curvature, then Changed.
void Fill(YEnvelope& e, std::initializer_list<std::pair<double, double>> points, int32_t type = 1, double c = 0.0) {
  for (const auto& [x, y] : points) {
    YEnvelopePoint& p = e.AppendPoint(YEnvelopePoint(x, y, c));
    p.Type = type;
  }
  e.Stamp = 1;  // a random stamp below 0 would become 0, which no table trusts
  e.Changed();
}

// A lock that records its calls and can refuse.
class ProbeLock final : public YLockable {
 public:
  bool Lock(bool wait, int32_t mode, bool) override {
    lastWait = wait;
    lastMode = mode;
    if (refuse) return false;
    ++held;
    return true;
  }
  void Unlock(int32_t) override { --held; }
  bool refuse = false;
  bool lastWait = false;
  int32_t lastMode = -1;
  int32_t held = 0;
};

}  // namespace

TEST(YEnvelopeSegmentTableTest, ANewTableIsUnbuilt) {
  YEnvelopeSegmentTable t;
  EXPECT_EQ(t.GetCachedStamp(), -1);
  EXPECT_EQ(t.GetCachedEnvelope(), nullptr);
  EXPECT_EQ(t.GetSegmentCount(), 0);
  EXPECT_EQ(t.ValueAt(0.5), 0.0);
}

TEST(YEnvelopeSegmentTableTest, FewPointsAndTheStraightLine) {
  YEnvelope none;
  none.MinY = 2.0;
  none.MaxY = 4.0;
  YEnvelopeSegmentTable t;
  EXPECT_TRUE(t.Build(none, true));
  for (double x : {-1e9, 0.0, 0.5, 1e9}) EXPECT_EQ(t.ValueAt(x), 3.0);

  YEnvelope one;
  Fill(one, {{0.3, 0.8}});
  EXPECT_TRUE(t.Build(one, true));
  EXPECT_EQ(t.GetSegmentCount(), 1);
  for (double x : {-1.0, 0.3, 2.0}) EXPECT_EQ(t.ValueAt(x), 0.8);

  YEnvelope line;
  Fill(line, {{0.0, 0.0}, {1.0, 1.0}});
  EXPECT_TRUE(t.Build(line, true));
  EXPECT_EQ(t.GetSegmentCount(), 3);
  EXPECT_EQ(t.ValueAt(-5.0), 0.0);
  EXPECT_EQ(t.ValueAt(7.0), 1.0);
  EXPECT_DOUBLE_EQ(t.ValueAt(0.25), 0.25);
  EXPECT_DOUBLE_EQ(t.ValueAt(0.75), 0.75);
  EXPECT_DOUBLE_EQ(t.ValueAt(0.1), 0.1);  // backwards
  EXPECT_EQ(t.GetZeroFromX(), YEnvelopeSegmentTable::kFarX);
}

TEST(YEnvelopeSegmentTableTest, PointsAtTheSameXMakeAJump) {
  YEnvelope e;
  Fill(e, {{0.5, 0.0}, {0.5 + 1e-9, 1.0}});
  YEnvelopeSegmentTable t;
  ASSERT_TRUE(t.Build(e, true));
  EXPECT_EQ(t.ValueAt(0.4), 0.0);
  EXPECT_EQ(t.ValueAt(0.5), 0.0);
  EXPECT_EQ(t.ValueAt(0.5 + 1e-9), 1.0);
  EXPECT_EQ(t.ValueAtNoCursor(0.5 + 1e-9), 1.0);
  EXPECT_EQ(t.ValueAt(0.5), 0.0);
}

TEST(YEnvelopeSegmentTableTest, BuildRebuildsOnlyWhenTheEnvelopeOrItsStampChanged) {
  YEnvelope e, other;
  Fill(e, {{0.0, 0.0}, {1.0, 1.0}});
  Fill(other, {{0.0, 1.0}, {1.0, 0.0}});
  YEnvelopeSegmentTable t;
  EXPECT_TRUE(t.Build(e, false));
  EXPECT_FALSE(t.Build(e, false));
  EXPECT_TRUE(t.Build(e, false, true));
  e.Changed();
  EXPECT_TRUE(t.Build(e, false));
  EXPECT_FALSE(t.Build(e, true));
  EXPECT_TRUE(t.Build(other, false));
  EXPECT_EQ(t.GetCachedEnvelope(), &other);
  other.Stamp = 0;  // never trusted
  EXPECT_TRUE(t.Build(other, false));
  EXPECT_TRUE(t.Build(other, false));
  t.Clear();
  other.Changed();
  EXPECT_TRUE(t.Build(other, false));
  // Every call resets the look-up to the start of the range.
  (void)t.ValueAt(0.9);
  EXPECT_FALSE(t.Build(other, false));
  EXPECT_EQ(t.GetCursor(), 0);
}

TEST(YEnvelopeSegmentTableTest, UnchangedBuildAndLookUpAllocateNothing) {
  YEnvelope e;
  for (int32_t i = 0; i < 40; ++i) e.AppendPoint(YEnvelopePoint(i / 39.0, (i % 3) / 2.0, 0.3)).Type = i % 13;
  e.Stamp = 7;  // a random stamp below 0 would become 0, which no table trusts
  e.Changed();
  YEnvelopeSegmentTable t;
  ASSERT_TRUE(t.Build(e, false));
  float xs[64], out[64];
  for (int32_t i = 0; i < 64; ++i) xs[i] = static_cast<float>(i / 63.0);
  const int64_t n = model_test::CountAllocations([&] {
    EXPECT_FALSE(t.Build(e, false));
    double sum = 0.0;
    for (int32_t i = 0; i <= 1000; ++i) sum += t.ValueAt(i / 1000.0);
    t.Evaluate(out, xs, 64);
    EXPECT_TRUE(std::isfinite(sum));
  });
  EXPECT_EQ(n, 0);
  // A forced rebuild of the same points reuses the arrays.
  EXPECT_EQ(model_test::CountAllocations([&] { EXPECT_TRUE(t.Build(e, false, true)); }), 0);
}

TEST(YEnvelopeSegmentTableTest, SmoothTwoGivesFlatTangentsAtPeaksOfTheMeanAndAtValleys) {
  const double h = 1e-6;
  {
    YEnvelope e;
    Fill(e, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}}, 7);
    YEnvelopeSegmentTable t;
    ASSERT_TRUE(t.Build(e, true));
    EXPECT_EQ(t.GetSegment(1).GetKind(), YSegmentKind::Cubic);
    EXPECT_NEAR(t.ValueAt(0.5), 1.0, 1e-12);
    EXPECT_NEAR(t.GetSegment(1).SlopeBefore(0.5), 0.0, 1e-9);  // mean secant slope (2 - 2) / 2
    EXPECT_NEAR(t.GetSegment(2).SlopeAfter(0.5), 0.0, 1e-9);
    EXPECT_NEAR(t.GetSegment(1).SlopeAfter(0.0), 0.0, 1e-9);  // the first segment starts flat
    EXPECT_LT(t.ValueAt(0.5 - h), 1.0);
  }
  {
    YEnvelope e;
    Fill(e, {{0.0, 1.0}, {0.5, 0.0}, {1.0, 1.0}}, 7);
    YEnvelopeSegmentTable t;
    ASSERT_TRUE(t.Build(e, true));
    EXPECT_NEAR(t.ValueAt(0.5), 0.0, 1e-12);
    EXPECT_NEAR(t.GetSegment(1).SlopeBefore(0.5), 0.0, 1e-9);
    EXPECT_NEAR(t.GetSegment(2).SlopeAfter(0.5), 0.0, 1e-9);
    EXPECT_GT(t.ValueAt(0.5 + 0.1), 0.0);
  }
}

TEST(YEnvelopeSegmentTableTest, SmoothOneTakesTheNeighbouringSlopes) {
  YEnvelope e;
  Fill(e, {{0.0, 0.0}, {0.4, 0.4}, {0.6, 0.8}, {1.0, 0.8}});
  e.GetPoint(1).Type = 6;
  e.Changed();
  YEnvelopeSegmentTable t;
  ASSERT_TRUE(t.Build(e, true));
  const YSegmentEvaluator& s = t.GetSegment(2);
  EXPECT_EQ(s.GetKind(), YSegmentKind::Cubic);
  EXPECT_NEAR(s.SlopeAfter(0.4), 1.0, 1e-9);  // the line before it
  EXPECT_NEAR(s.SlopeBefore(0.6), 0.0, 1e-9);  // the flat segment after it
  EXPECT_NEAR(t.ValueAt(0.6), 0.8, 1e-12);
}

TEST(YEnvelopeSegmentTableTest, ASmoothedCornerBecomesABezierOverTheSmoothingInterval) {
  YEnvelope e;
  Fill(e, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
  YEnvelopePoint& corner = e.GetPoint(1);
  corner.SmoothX1 = corner.SmoothX2 = 1.0;
  corner.Flags &= ~YEnvelopePoint::kFlagSymmetricSmoothing;
  e.Changed();
  YEnvelopeSegmentTable t;
  ASSERT_TRUE(t.Build(e, true));
  const auto [xa, xb] = t.GetSmoothingInterval(1);
  EXPECT_EQ(xa, 0.25);
  EXPECT_EQ(xb, 0.75);
  ASSERT_EQ(t.GetSegmentCount(), 5);
  EXPECT_EQ(t.GetSegment(1).GetEndX(), 0.25);
  EXPECT_EQ(t.GetSegment(2).GetEndX(), 0.75);
  // The quadratic Bezier from (0.25, 0.5) over (0.5, 1) to (0.75, 0.5): 0.75 at its middle, and the
  // tangents of both lines at its ends.
  EXPECT_NEAR(t.ValueAt(0.5), 0.75, 1e-12);
  EXPECT_NEAR(t.ValueAt(0.25), 0.5, 1e-12);
  EXPECT_NEAR(t.GetSegment(2).SlopeAfter(0.25), 2.0, 1e-4);
  EXPECT_NEAR(t.GetSegment(2).SlopeBefore(0.75), -2.0, 1e-4);
  EXPECT_NEAR(t.ValueAt(0.9), 0.2, 1e-12);

  // Symmetric: the half-interval is the smaller side's; the first point mirrors its right side.
  YEnvelope s;
  Fill(s, {{0.0, 0.0}, {0.2, 1.0}, {1.0, 0.0}});
  s.GetPoint(1).SmoothX1 = 0.5;
  s.GetPoint(0).SmoothX1 = 1.0;
  s.GetPoint(0).Flags &= ~YEnvelopePoint::kFlagSymmetricSmoothing;
  s.Changed();
  ASSERT_TRUE(t.Build(s, true));
  EXPECT_NEAR(t.GetSmoothingInterval(1).first, 0.15, 1e-15);
  EXPECT_NEAR(t.GetSmoothingInterval(1).second, 0.25, 1e-15);
  EXPECT_NEAR(t.GetSmoothingInterval(0).first, -0.1, 1e-15);
  EXPECT_NEAR(t.GetSmoothingInterval(0).second, 0.1, 1e-15);
}

TEST(YEnvelopeSegmentTableTest, ZeroFromXIsWhereTheEnvelopeStaysZero) {
  struct Case {
    std::vector<std::pair<double, double>> points;
    double zeroFrom;
  };
  const Case cases[] = {
      {{{0.0, 1.0}, {0.6, 0.0}, {1.0, 0.0}}, 0.6},
      {{{0.0, 1.0}, {0.6, 0.0}, {1.0, 0.5}}, YEnvelopeSegmentTable::kFarX},
      {{{0.0, 0.0}, {1.0, 0.0}}, 0.0},
  };
  for (const Case& c : cases) {
    YEnvelope e;
    for (const auto& [x, y] : c.points) e.AppendPoint(YEnvelopePoint(x, y));
    e.Changed();
    YEnvelopeSegmentTable t;
    ASSERT_TRUE(t.Build(e, true));
    EXPECT_EQ(t.GetZeroFromX(), c.zeroFrom);
  }
}

TEST(YEnvelopeSegmentTableTest, ABoundEnvelopeRendersFromItsSnapshotUnlessLive) {
  YEnvelope e;
  Fill(e, {{0.0, 0.0}, {1.0, 1.0}});
  e.Options |= YEnvelope::kOptionBoundToParameters;
  e.GetPoint(1).Y = 0.5;  // an edit the snapshot has not seen
  e.AdvanceStamp();
  YEnvelopeSegmentTable t;
  ASSERT_TRUE(t.Build(e, false));
  EXPECT_EQ(t.ValueAt(2.0), 1.0);
  ASSERT_TRUE(t.Build(e, true, true));
  EXPECT_EQ(t.ValueAt(2.0), 0.5);
  // Curvature and smoothing widths come from the snapshot as well (type and flags from the points).
  e.Snapshot[0].Curvature = 1.0;
  e.Snapshot[1].SmoothX1 = 0.5;
  ASSERT_TRUE(t.Build(e, false, true));
  EXPECT_EQ(t.GetSegment(1).GetKind(), YSegmentKind::Quartic);
  EXPECT_NEAR(t.ValueAt(0.5), 1.0 / 16, 1e-12);
  ASSERT_EQ(t.GetSegmentCount(), 4);  // the last point's corner smoothed over 0.75..1.25
  EXPECT_EQ(t.GetSegment(1).GetEndX(), 0.75);
  EXPECT_EQ(t.GetSegment(2).GetEndX(), 1.25);
  // Snapshot x out of order: the copies are sorted.
  e.Snapshot[0].X = 0.8;
  e.Snapshot[1].X = 0.2;
  e.Snapshot[0].Y = 0.3;
  ASSERT_TRUE(t.Build(e, false, true));
  EXPECT_EQ(t.ValueAt(0.0), 1.0);
  EXPECT_EQ(t.ValueAt(1.0), 0.3);
}

TEST(YEnvelopeSegmentTableTest, EvaluateOverAnArrayEqualsValueAtPerElement) {
  YEnvelope e;
  const int32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
  for (int32_t i = 0; i < 14; ++i) {
    YEnvelopePoint& p = e.AppendPoint(YEnvelopePoint(i / 13.0, ((i * 7) % 5) / 4.0, 0.4));
    p.Type = types[i];
    p.CurvatureX = 0.3;
    p.SmoothX1 = i % 4 == 2 ? 0.5 : 0.0;
  }
  e.Changed();
  YEnvelopeSegmentTable t, probe;
  ASSERT_TRUE(t.Build(e, true));
  ASSERT_TRUE(probe.Build(e, true));
  std::vector<float> xs;
  for (int32_t i = -20; i < 300; ++i) xs.push_back(static_cast<float>(i * 0.0037131 + 0.0001));  // off the step edges
  for (int32_t i = 0; i < 40; ++i) xs.push_back(static_cast<float>(((i * 17) % 40) / 37.3 + 0.0003));  // unordered
  xs.push_back(std::nanf(""));
  xs.push_back(0.5f);
  std::vector<float> out(xs.size());
  t.Evaluate(out.data(), xs.data(), static_cast<int32_t>(xs.size()));
  for (size_t i = 0; i < xs.size(); ++i) {
    if (std::isnan(xs[i])) continue;
    const double expected = probe.ValueAt(xs[i]);
    EXPECT_NEAR(out[i], expected, 2e-5) << i << " x " << xs[i];
    EXPECT_EQ(probe.ValueAtNoCursor(xs[i]), expected) << i;
  }
}

// Evaluate finds its runs eight xs at a time with the bounds rounded to floats: a block gives the bits
// that the same xs give one at a time (each its own run, by the cursor's look-up), for bounds that
// floats cannot hold, bounds beyond the float range and in its denormals (where the block keeps the
// sample-by-sample scan), and xs at each bound and its float neighbours, at rest, sweeping, with
// infinities, NaN, -0 and denormals, in blocks of 0, 1, 7, 8, 9, 255, 256 and 512.
TEST(YEnvelopeSegmentTableTest, ABlockGivesTheBitsOfItsXsOneAtATime) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> points;
  };
  const Case cases[] = {
      {"a compressor's knee in the log domain", {{-690.0, -690.0}, {-2.1, -2.1}, {-1.3, -1.7}, {690.0, 0.0}}},
      {"bounds floats cannot hold", {{0.1, 0.0}, {0.3, 1.0}, {0.7000000000000001, 0.2}, {1.0, 1.0}}},
      {"bounds beyond the float range", {{-1e39, 1.0}, {-3.0, 0.0}, {2.0, 4.0}, {1e39, -1.0}}},
      {"bounds in the float denormals", {{-1e-40, 0.5}, {1e-42, 1.0}, {1e-38, 0.0}, {1.0, 2.0}}},
      {"one point", {{0.25, 0.75}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YEnvelope e;
    e.SetXRange(-1e300, 1e300);
    e.SetYRange(-1e300, 1e300);
    for (const auto& [x, y] : c.points) e.AppendPoint(YEnvelopePoint(x, y, 0.0)).Type = 1;
    e.Stamp = 1;
    e.Changed();
    YEnvelopeSegmentTable block;
    YEnvelopeSegmentTable single;
    ASSERT_TRUE(block.Build(e, true, true));
    ASSERT_TRUE(single.Build(e, true, true));
    std::vector<float> probes;
    for (int32_t k = 0; k < block.GetSegmentCount(); ++k) {
      const auto b = static_cast<float>(block.GetSegment(k).GetEndX());
      // Upwards and downwards, so that a run on either side of the bound meets the floats next to it.
      for (float x : {std::nextafter(b, -INFINITY), b, std::nextafter(b, INFINITY), b, std::nextafter(b, -INFINITY)}) {
        for (int32_t r = 0; r < 9; ++r) probes.push_back(x);
      }
    }
    std::vector<float> xs;
    for (int32_t i = 0; i < 600; ++i) xs.push_back(-0.0f);                                              // at rest
    for (int32_t i = 0; i < 1500; ++i) xs.push_back(static_cast<float>(-700.0 + 1400.0 * i / 1499.0));  // a sweep
    for (int32_t i = 0; i < 700; ++i) xs.push_back(static_cast<float>(0.002 * i - 0.4));                 // a fine one
    xs.insert(xs.end(), probes.begin(), probes.end());
    for (float x : {INFINITY, -INFINITY, NAN, std::numeric_limits<float>::denorm_min(), -1e-41f, 3.0e38f}) {
      for (int32_t r = 0; r < 10; ++r) xs.push_back(x);
      xs.push_back(0.5f);
    }
    const auto total = static_cast<int32_t>(xs.size());
    for (const std::vector<int32_t>& sizes : std::vector<std::vector<int32_t>>{{0, 1, 7, 8, 9, 255, 256, 512}, {512}}) {
      std::vector<float> got(xs.size());
      std::vector<float> want(xs.size());
      for (int32_t done = 0, k = 0; done < total; ++k) {
        const int32_t n = std::min(sizes[static_cast<size_t>(k) % sizes.size()], total - done);
        block.Evaluate(got.data() + done, xs.data() + done, n);
        for (int32_t i = done; i < done + n; ++i) single.Evaluate(&want[static_cast<size_t>(i)], &xs[static_cast<size_t>(i)], 1);
        ASSERT_EQ(block.GetCursor(), single.GetCursor()) << "after the block at " << done;
        done += n;
      }
      for (size_t i = 0; i < xs.size(); ++i) {
        ASSERT_TRUE(std::memcmp(&got[i], &want[i], sizeof(float)) == 0 || (got[i] != got[i] && want[i] != want[i]))
            << "x " << xs[i] << " at " << i << ": " << got[i] << ", one at a time " << want[i];
      }
    }
  }
}

TEST(YEnvelopeSegmentTableTest, AnUnknownTypeThrowsAndLeavesAUsableConstantTable) {
  YEnvelope e;
  e.MinY = -1.0;
  e.MaxY = 3.0;
  Fill(e, {{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
  YEnvelopeSegmentTable t;
  ASSERT_TRUE(t.Build(e, true));  // a good build first
  e.GetPoint(1).Type = 13;
  e.AdvanceStamp();
  ExpectThrows([&] { (void)t.Build(e, true); }, "Invalid control point type.", kErrorInvalidArgument);
  EXPECT_EQ(t.GetSegmentCount(), 1);
  EXPECT_EQ(t.ValueAt(0.7), 1.0);
  EXPECT_EQ(t.GetCachedStamp(), -1);
  EXPECT_EQ(t.GetCachedEnvelope(), nullptr);
  e.GetPoint(1).Type = 1;
  EXPECT_TRUE(t.Build(e, true));
  EXPECT_DOUBLE_EQ(t.ValueAt(0.75), 0.5);
}

TEST(YEnvelopeSegmentTableTest, BuildHoldsTheOwnerLockSharedAndPassesARefusal) {
  YEnvelope e;
  Fill(e, {{0.0, 0.0}, {1.0, 1.0}});
  ProbeLock lock;
  e.OwnerLock = &lock;
  YEnvelopeSegmentTable t;
  EXPECT_TRUE(t.Build(e, true));
  EXPECT_EQ(lock.lastMode, 0);
  EXPECT_TRUE(lock.lastWait);
  EXPECT_EQ(lock.held, 0);
  lock.refuse = true;
  ExpectThrows([&] { (void)t.Build(e, true, true); }, "Could not acquire lock.", kErrorGeneral);
  EXPECT_EQ(lock.held, 0);
  EXPECT_DOUBLE_EQ(t.ValueAt(0.5), 0.5);  // the table is as it was
}

TEST(YEnvelopeSegmentTableTest, CopyFromTakesTheSegmentsButNoEnvelope) {
  YEnvelope e;
  Fill(e, {{0.0, 0.0}, {1.0, 1.0}});
  YEnvelopeSegmentTable t, copy;
  ASSERT_TRUE(t.Build(e, true));
  copy.CopyFrom(t);
  EXPECT_EQ(copy.GetCachedStamp(), -1);
  EXPECT_EQ(copy.GetCachedEnvelope(), nullptr);
  EXPECT_DOUBLE_EQ(copy.ValueAt(0.3), 0.3);
  EXPECT_TRUE(copy.Build(e, true));
}
