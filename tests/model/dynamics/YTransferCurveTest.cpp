// The transfer curve: BuildTransferCurve against curves worked out by hand from its node rules
// (hard and soft knees, a knee that dips below the floor, the gate, extrapolation), and the stable
// node sort it relies on, against std::stable_sort and on a small thread stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/YAllocationCounter.h"
#include "model/envelope/YEnvelope.h"
#include "model/dynamics/YTransferCurve.h"

namespace {

double Db(double db) { return std::pow(10.0, db / 20.0); }

struct Point {
  double x, y;
};

::testing::AssertionResult HasPoints(const YEnvelope& shape, const std::vector<Point>& expected) {
  const int32_t n = shape.GetPointCount();
  std::string got;
  for (int32_t i = 0; i < n; ++i) {
    got += " (" + std::to_string(shape.GetPoint(i).X) + ", " + std::to_string(shape.GetPoint(i).Y) + ")";
  }
  if (n != static_cast<int32_t>(expected.size())) return ::testing::AssertionFailure() << n << " points:" << got;
  for (int32_t i = 0; i < n; ++i) {
    const YEnvelopePoint& p = shape.GetPoint(i);
    const Point& e = expected[static_cast<size_t>(i)];
    if (std::fabs(p.X - e.x) > 1e-9 * std::max(1.0, e.x) || std::fabs(p.Y - e.y) > 1e-9 * std::max(1.0, e.y)) {
      return ::testing::AssertionFailure() << "point " << i << " differs:" << got;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    const bool fixed = (shape.GetPoint(i).Flags & YEnvelopePoint::kFlagFixed) != 0;
    if (fixed != (i == 0 || i == n - 1)) return ::testing::AssertionFailure() << "lock of point " << i << " is " << fixed;
  }
  return ::testing::AssertionSuccess();
}

struct CurveCase {
  const char* name;
  std::vector<YTransferSegment> segments;
  bool withGate;
  YTransferGate gate;
  YTransferExtrapolation extrapolate;
  std::vector<Point> points;
};

}  // namespace

TEST(YTransferCurveTest, BuildsTheCurvesWorkedOutFromTheNodeRules) {
  const CurveCase cases[] = {
      // Ratio 20 is an infinite ratio: nothing below the threshold, a step at it, flat above it.
      {"hard infinite knee", {{0.1, 20.0, 0.0, 96.0}}, false, {}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {0.1, 0.0}, {0.1, 0.1}, {1.0, 0.1}}},
      {"ratio 20 within 1e-10", {{0.1, 20.0 + 5e-11, 0.0, 96.0}}, false, {}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {0.1, 0.0}, {0.1, 0.1}, {1.0, 0.1}}},
      // Falls 4 dB per dB from (-20, -20) to the floor at -50 dB, rises 1 dB per 4 dB above.
      {"hard knee ratio 4", {{0.1, 4.0, 0.0, 96.0}}, false, {}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {0.0031622776601683794, 0.0}, {0.1, 0.1}, {1.0, 0.17782794100389226}}},
      // The line above continues to +64 dB: -15 dB + 64 dB / 4 = +1 dB.
      {"extrapolated", {{0.1, 4.0, 0.0, 96.0}}, false, {}, YTransferExtrapolation::On,
       {{0.0, 0.0}, {0.0031622776601683794, 0.0}, {0.1, 0.1}, {1.0, 0.17782794100389226},
        {1584.893192461113, Db(1.0)}}},
      // A 10 dB knee: its start (-30 dB, -60 dB) is a node of its own, the line above keeps ratio 1.
      {"soft knee", {{0.1, 4.0, 0.0, 10.0}}, false, {}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {Db(-30.0), Db(-60.0)}, {0.1, 0.1}, {1.0, 1.0}}},
      // A 25 dB knee starts at -120 dB, below the line from the floor: everything before it drops by
      // 40 dB, and the floor then cuts the first line at -76.67 dB.
      {"knee below the floor", {{0.1, 4.0, 0.0, 25.0}}, false, {}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {Db(-140.0 + 40.0 * 95.0 / 60.0), 0.0}, {Db(-45.0), Db(-120.0)}, {0.1, 0.1}, {1.0, 1.0}}},
      // The gate on the identity: (-64 dB, floor -60 dB) and (-40 dB, -40 dB) after the start node.
      {"gate", {}, true, {0.01, 0.0, 24.0, 0.001}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {Db(-64.0), 0.001}, {0.01, 0.01}, {1.0, 1.0}}},
      // Segments in any order. A plain break point at -10 dB with a 5 dB stretch: ratio 1 up to -5 dB,
      // then the ratio of the line that reached it (4) again.
      {"unsorted with a plain node",
       {{0.316227766016838, 1.0, 0.0, 5.0, YTransferSegmentKind::Plain}, {0.1, 4.0, 0.0, 96.0}}, false,
       {}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {0.0031622776601683794, 0.0}, {0.1, 0.1}, {Db(-10.0), Db(-17.5)}, {Db(-5.0), Db(-12.5)},
        {1.0, Db(-11.25)}}},
      // A compressor leaves the line below its threshold alone and takes its ratio as given (20 is 20).
      {"compressor", {{0.1, 4.0, 0.0, 96.0, YTransferSegmentKind::Compressor}}, false, {},
       YTransferExtrapolation::Off, {{0.0, 0.0}, {0.1, 0.1}, {1.0, Db(-15.0)}}},
      {"compressor ratio 20", {{0.1, 20.0, 0.0, 96.0, YTransferSegmentKind::Compressor}}, false, {},
       YTransferExtrapolation::Off, {{0.0, 0.0}, {0.1, 0.1}, {1.0, Db(-19.0)}}},
      // A 6 dB range above -24 dB: ratio 2 up to -18 dB (-21 dB out), then 1 again.
      {"compressor with a range", {{Db(-24.0), 2.0, 0.0, 6.0, YTransferSegmentKind::Compressor}}, false, {},
       YTransferExtrapolation::Off, {{0.0, 0.0}, {Db(-24.0), Db(-24.0)}, {Db(-18.0), Db(-21.0)}, {1.0, Db(-3.0)}}},
      // An expander falls 2 dB per dB below -12.04 dB, to the floor at -76.02 dB, and keeps ratio 1 above.
      {"expander", {{0.25, 2.0, 0.0, 96.0, YTransferSegmentKind::Expander}}, false, {}, YTransferExtrapolation::Off,
       {{0.0, 0.0}, {0.000158113883008419, 0.0}, {0.25, 0.25}, {1.0, 1.0}}},
  };
  for (const CurveCase& c : cases) {
    SCOPED_TRACE(c.name);
    YEnvelope shape;
    shape.AddPoint(0.5, 0.5);  // replaced
    const double lowest = BuildTransferCurve(c.segments.data(), static_cast<int32_t>(c.segments.size()),
                                             c.withGate ? &c.gate : nullptr, shape, 0.0, c.extrapolate);
    EXPECT_TRUE(HasPoints(shape, c.points));
    double expectedLowest = 1.7e308;
    for (const YTransferSegment& s : c.segments) expectedLowest = std::min(expectedLowest, s.Level);
    EXPECT_EQ(lowest, expectedLowest);
  }
}

TEST(YTransferCurveTest, EachCurvePointTakesItsNodesCurvatureAsItsSmoothing) {
  const YTransferSegment segment{0.1, 4.0, 0.3, 10.0};
  YEnvelope shape;
  BuildTransferCurve(&segment, 1, nullptr, shape, 0.0, YTransferExtrapolation::Off);
  ASSERT_EQ(shape.GetPointCount(), 4);
  // The knee start and the segment node carry the segment's curvature; the start and top nodes none.
  // The lines between them stay straight.
  const double expected[] = {0.0, 0.3, 0.3, 0.0};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shape.GetPoint(i).SmoothX1, expected[i]) << i;
    EXPECT_EQ(shape.GetPoint(i).SmoothX2, expected[i]) << i;
    EXPECT_EQ(shape.GetPoint(i).Curvature, 0.0) << i;
    EXPECT_EQ(shape.GetPoint(i).CurvatureX, 0.0) << i;
  }
  // Smoothed, the corner at the threshold rounds off below the straight lines' meeting point, and
  // the curve still meets both lines away from it.
  EXPECT_LT(shape.GetValueAt(0.1), 0.1 - 1e-4);
  EXPECT_NEAR(shape.GetValueAt(0.5), 0.5, 1e-12);
}

TEST(YTransferCurveTest, OddSegmentsStillGiveASortedCurveWithLockedEnds) {
  const std::vector<std::vector<YTransferSegment>> lists = {
      {{0.0, 4.0, 0.0, 96.0}},                                      // a level of 0
      {{std::nan(""), 2.0, 0.0, 96.0}},                                    // NaN level
      {{10.0, 4.0, 0.0, 96.0}},                                     // above the top
      {{0.1, 4.0, 0.0, 96.0}, {0.1, 4.0, 0.0, 96.0}},        // the same threshold twice
      {{0.1, 1.0, 0.0, 200.0}, {0.01, 1.5, -0.5, 3.0, YTransferSegmentKind::Plain}},  // a knee wider than the floor
      {{0.1, 4.0, 0.0, 500.0, YTransferSegmentKind::Compressor}, {0.2, 0.5, 0.0, 3.0, YTransferSegmentKind::Expander}},
  };
  for (size_t i = 0; i < lists.size(); ++i) {
    SCOPED_TRACE(i);
    YEnvelope shape;
    BuildTransferCurve(lists[i].data(), static_cast<int32_t>(lists[i].size()), nullptr, shape, 0.0,
                       YTransferExtrapolation::On);
    const int32_t n = shape.GetPointCount();
    ASSERT_GE(n, 2);
    for (int32_t p = 0; p < n; ++p) {
      EXPECT_TRUE(std::isfinite(shape.GetPoint(p).X) && std::isfinite(shape.GetPoint(p).Y)) << p;
      if (p > 0) {
        EXPECT_LE(shape.GetPoint(p - 1).X, shape.GetPoint(p).X + 1e-10) << p;
      }
    }
    EXPECT_NE(shape.GetPoint(0).Flags & YEnvelopePoint::kFlagFixed, 0u);
    EXPECT_NE(shape.GetPoint(n - 1).Flags & YEnvelopePoint::kFlagFixed, 0u);
  }
}

TEST(YTransferCurveTest, AKeptWorkspaceGivesTheSameCurvesWithoutAllocating) {
  // Curves of changing point counts, one after the other into the same shape.
  const YTransferGate gate{0.02, 0.3, 12.0, 0.0001};
  const struct {
    std::vector<YTransferSegment> segments;
    bool withGate;
    YTransferExtrapolation extrapolate;
  } cases[] = {
      {{{0.1, 4.0, 0.25, 96.0}}, false, YTransferExtrapolation::Off},
      {{{0.1, 4.0, 0.25, 6.0}, {0.3, 0.5, 0.1, 12.0}}, true, YTransferExtrapolation::On},
      {{}, true, YTransferExtrapolation::Off},
      {{{0.05, 20.0, 0.0, 96.0}, {0.2, 2.0, 0.5, 3.0}}, false, YTransferExtrapolation::On},
      {{}, false, YTransferExtrapolation::Off},
  };
  YTransferCurveWorkspace work;
  work.Reserve(2);
  YEnvelope kept;
  kept.SetPointCapacity(32);
  for (int32_t round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(i);
      const auto& c = cases[i];
      YEnvelope plain;
      const double expected = BuildTransferCurve(c.segments.data(), static_cast<int32_t>(c.segments.size()),
                                                 c.withGate ? &gate : nullptr, plain, 0.0, c.extrapolate);
      double lowest = 0.0;
      const int64_t allocations = test_support::CountAllocations([&] {
        lowest = BuildTransferCurve(c.segments.data(), static_cast<int32_t>(c.segments.size()),
                                    c.withGate ? &gate : nullptr, kept, 0.0, c.extrapolate, work);
      });
      if (round == 1) {
        EXPECT_EQ(allocations, 0);
      }
      EXPECT_EQ(lowest, expected);
      ASSERT_EQ(kept.GetPointCount(), plain.GetPointCount());
      for (int32_t p = 0; p < plain.GetPointCount(); ++p) {
        const YEnvelopePoint& a = plain.GetPoint(p);
        const YEnvelopePoint& b = kept.GetPoint(p);
        EXPECT_EQ(a.X, b.X) << p;
        EXPECT_EQ(a.Y, b.Y) << p;
        EXPECT_EQ(a.SmoothX1, b.SmoothX1) << p;
        EXPECT_EQ(a.SmoothX2, b.SmoothX2) << p;
        EXPECT_EQ(a.Flags, b.Flags) << p;
        EXPECT_EQ(a.Type, b.Type) << p;
      }
    }
  }
}

// ---- Node sort -------------------------------------------------------------------------------------------

namespace {

// Nodes with the given keys; each node's Y is its input position, so the order shows stability.
std::vector<YTransferNode> NodesWithKeys(const std::vector<double>& keys) {
  std::vector<YTransferNode> nodes;
  for (size_t i = 0; i < keys.size(); ++i) {
    YTransferNode node;
    node.X = keys[i];
    node.Y = static_cast<double>(i);
    node.Curvature = keys[i] * 3.0;
    nodes.push_back(node);
  }
  return nodes;
}

std::vector<double> Positions(const std::vector<YTransferNode>& nodes) {
  std::vector<double> positions;
  for (const YTransferNode& node : nodes) positions.push_back(node.Y);
  return positions;
}

// Integer keys with many repeats: the tolerance never joins distinct keys, so std::stable_sort with
// the same rule is a valid reference.
std::vector<YTransferNode> RandomNodes(int32_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> key(-150, 20);
  std::vector<double> keys;
  for (int32_t i = 0; i < n; ++i) keys.push_back(key(random));
  return NodesWithKeys(keys);
}

std::vector<double> ReferencePositions(std::vector<YTransferNode> nodes) {
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const YTransferNode& a, const YTransferNode& b) { return b.X - a.X > 1e-10; });
  return Positions(nodes);
}

}  // namespace

TEST(YTransferCurveTest, SortKeepsTheInputOrderOfKeysWithinTheTolerance) {
  struct Case {
    std::vector<double> keys;
    std::vector<double> positions;  // input positions in sorted order
  };
  const Case cases[] = {
      {{0.0, -140.0, -140.0 + 5e-11, -140.0}, {1, 2, 3, 0}},
      {{5.0, 5.0 + 2e-10}, {0, 1}},
      {{5.0 + 2e-10, 5.0}, {1, 0}},
      {{3.0, 1.0, 2.0}, {1, 2, 0}},
      {{7.0}, {0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<YTransferNode> nodes = NodesWithKeys(c.keys);
    SortNodesStable(nodes.data(), static_cast<int32_t>(nodes.size()));
    EXPECT_EQ(Positions(nodes), c.positions);
    for (const YTransferNode& node : nodes) EXPECT_EQ(node.Curvature, node.X * 3.0);  // the fields travel along
  }
}

TEST(YTransferCurveTest, SortMatchesStableSortOnEitherSideOfTheStackLimit) {
  for (const int32_t n : {2, 63, kSortStackNodes, kSortStackNodes + 1, 1000, 4266, 4267}) {
    SCOPED_TRACE(n);
    std::vector<YTransferNode> nodes = RandomNodes(n, static_cast<uint32_t>(n));
    const std::vector<double> expected = ReferencePositions(nodes);
    YTransferNode* storage = nodes.data();
    const int64_t allocations = test_support::CountAllocations([&] { SortNodesStable(nodes.data(), n); });
    EXPECT_EQ(Positions(nodes), expected);
    EXPECT_EQ(nodes.data(), storage);
    if (n <= kSortStackNodes) {
      EXPECT_EQ(allocations, 0);
    }
  }
}

namespace {

struct SmallStackSort {
  std::vector<YTransferNode>* nodes;
};

void* SortOnSmallStack(void* argument) {
  auto* run = static_cast<SmallStackSort*>(argument);
  SortNodesStable(run->nodes->data(), static_cast<int32_t>(run->nodes->size()));
  return nullptr;
}

}  // namespace

TEST(YTransferCurveTest, SortOfManyNodesRunsOnASmallStack) {
  std::vector<YTransferNode> nodes = RandomNodes(4266, 11);
  const std::vector<double> expected = ReferencePositions(nodes);
  SmallStackSort run{&nodes};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, SortOnSmallStack, &run), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(Positions(nodes), expected);
}
