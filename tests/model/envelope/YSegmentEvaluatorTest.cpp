// Segment evaluators: the shapes of the thirteen segment types against their definitions, the
// repetition counts, the two-piece split, exact against numeric slopes, and every block operation
// against Evaluate per sample on every processor tier (counts 0 to 70 and 600).
#include "model/envelope/YSegmentEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "core/YCoreTestSupport.h"

namespace {

using S = YSegmentEvaluator;
using core_test::ExpectThrows;

// The evaluator for a point of the given type from (x0, y0) to (x1, y1), as the segment table
// sets it up.
S ForType(int32_t type, double x0, double y0, double x1, double y1, double c, double cx = 0.0, bool whole = true) {
  switch (type) {
    case 0: return S::Quadratic(x0, y0, x1, y1, c);
    case 1: return S::Quartic(x0, y0, x1, y1, c);
    case 2: return S::Power(x0, y0, x1, y1, c);
    case 3: return S::Bezier(x0, y0, x1, y1, cx, c);
    case 4: return S::DoubleQuartic(x0, y0, x1, y1, c);
    case 5: return S::DoublePower(x0, y0, x1, y1, c);
    default: return S::Pattern(type, x0, y0, x1, y1, c, whole);
  }
}

}  // namespace

// ---- Shapes ---------------------------------------------------------------------------------------------

TEST(YSegmentEvaluatorTest, CurvatureZeroIsTheStraightLineAndRepetitionsCountOneOrAHalf) {
  const double x0 = 0.3, y0 = -0.4, x1 = 1.7, y1 = 1.1;
  const auto line = [&](double x) { return y0 + (y1 - y0) * (x - x0) / (x1 - x0); };
  // Types 0 to 5 and the one-tooth saw and one-triangle rise are the line itself.
  for (int32_t type : {0, 1, 2, 3, 4, 5, 10, 11}) {
    const S s = ForType(type, x0, y0, x1, y1, 0.0);
    EXPECT_EQ(s.GetEndX(), x1) << type;
    for (int32_t i = 0; i < 14; ++i) {
      const double x = x0 + (x1 - x0) * i / 14.0;
      EXPECT_NEAR(s.Evaluate(x), line(x), 1e-12) << "type " << type << " x " << x;
    }
  }
  struct Case {
    int32_t type;
    bool whole;
    double at;  // fraction of the width
    double value;  // fraction of the rise
  };
  const Case cases[] = {
      {8, true, 0.9, 0.0},   // one stair: the constant y0
      {9, true, 0.4, 0.0},   {9, true, 0.6, 1.0},   // one pulse: two halves
      {12, true, 0.5, 0.5},  // half a wave
      {8, false, 0.9, 0.0},  {10, false, 1.0, 0.5},  // half a tooth
      {11, false, 0.9, 0.0},                          // no rise at all
  };
  for (const Case& c : cases) {
    const S s = ForType(c.type, x0, y0, x1, y1, 0.0, 0.0, c.whole);
    EXPECT_NEAR(s.Evaluate(x0 + c.at * (x1 - x0)), y0 + c.value * (y1 - y0), 1e-12) << c.type << " " << c.whole;
  }
}

TEST(YSegmentEvaluatorTest, ShapesAgainstTheirDefinitions) {
  struct Case {
    std::string name;
    S segment;
    std::vector<std::pair<double, double>> values;  // x, expected
  };
  const Case cases[] = {
      {"quartic +1", S::Quartic(0, 2, 2, 4, 1.0), {{1.0, 2 + 2.0 / 16}}},
      {"quartic -1", S::Quartic(0, 2, 2, 4, -1.0), {{1.0, 2 + 2 * 15.0 / 16}}},
      {"quadratic +1 starts flat", S::Quadratic(0, 0, 1, 1, 1.0), {{0.5, 0.25}}},
      {"stairs", S::Pattern(8, 0, 0, 1, 1, 0.25, true),
       {{0.0, 0.0}, {0.1, 0.0}, {0.3, 0.25}, {0.6, 0.5}, {0.8, 0.75}, {0.999, 0.75}}},
      {"pulses", S::Pattern(9, 0, 0, 1, 1, 0.25, true),
       {{0.05, 1.0}, {0.15, 0.0}, {0.3, 1.0}, {0.45, 0.0}, {0.55, 1.0}, {0.95, 0.0}}},
      {"pulses negative", S::Pattern(9, 0, 0, 1, 1, -0.25, true), {{0.05, 0.0}, {0.15, 1.0}}},
      {"sines", S::Pattern(12, 0, 0, 1, 1, 0.125, true), {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}, {0.25, 0.5 - std::sqrt(0.5) / 2}}},
      {"triangles", S::Pattern(11, 0, 0, 1, 1, 0.125, true), {{0.0, 0.0}, {0.25, 0.25}, {0.5, 0.5}, {1.0, 1.0}}},
      {"triangles 2", S::Pattern(11, 0, 0, 1, 1, 0.177, true), {{0.0, 0.0}, {1.0 / 3, 1.0}, {2.0 / 3, 0.0}, {1.0, 1.0}}},
      {"saw 2.56", S::Pattern(10, 0, 0, 1, 1, 0.2, false), {{0.5, 0.28}, {1.0, 0.56}}},
      {"saw reversed", S::Pattern(10, 0, 0, 1, 1, -0.125, true), {{0.0, 1.0}, {0.5, 0.5}}},
      {"bezier through", S::BezierThrough(0.25, 0.5, 0.5, 1.0, 0.75, 0.5), {{0.5, 0.75}, {0.25, 0.5}, {0.75, 0.5}}},
      {"cubic", S::Cubic(0, 0, 0, 1, 1, 0), {{0.5, 0.5}, {0.25, 3 * 0.0625 - 2 * 0.015625}}},
      {"double quartic mid", S::DoubleQuartic(0, 0, 1, 1, 1.0), {{0.5, 0.5}, {0.25, 0.5 / 16}, {0.75, 0.5 + 0.5 * 15 / 16}}},
      {"double power c0", S::DoublePower(0, 0, 1, 1, 0.0), {{0.3, 0.3}, {0.7, 0.7}}},
  };
  for (const Case& c : cases) {
    for (const auto& [x, y] : c.values) EXPECT_NEAR(c.segment.Evaluate(x), y, 1e-12) << c.name << " x " << x;
  }
  EXPECT_EQ(S::Pattern(8, 0, 0, 1, 1, 0.1, true).GetKind(), YSegmentKind::Constant);
  ExpectThrows([] { (void)S::Pattern(7, 0, 0, 1, 1, 0.5, true); }, "Invalid control point type.", kErrorInvalidArgument);
}

TEST(YSegmentEvaluatorTest, DoubleTypesSplitAtMidX) {
  for (int32_t type : {4, 5}) {
    const S s = ForType(type, 0.0, 0.0, 1.0, 2.0, 0.6);
    // The first half alone: the type-1 quartic with c, or the power curve with the exponent
    // ln 2 / ln(1 / ((1 + c) / 2)), which S::Power takes as exp(3 c').
    const double p1 = std::log(2.0) / std::log(1.0 / 0.8);
    const S first = type == 4 ? S::Quartic(0.0, 0.0, 0.5, 1.0, 0.6) : S::Power(0.0, 0.0, 0.5, 1.0, std::log(p1) / 3.0);
    EXPECT_EQ(s.GetMidX(), 0.5);
    // At MidX the second half applies; both halves meet there.
    EXPECT_NEAR(s.Evaluate(0.5), 1.0, 1e-12) << type;
    EXPECT_NEAR(s.Evaluate(0.25), first.Evaluate(0.25), 1e-12) << type;
    // A block from 0.1 in steps of 0.1: trunc((0.5 - 0.1) / 0.1) + 1 = 5 samples from the first half.
    double block[9];
    s.RenderDouble(block, 0.1, 0.1, 9);
    for (int32_t i = 0; i < 9; ++i) {
      const double x = 0.1 + i * 0.1;
      const double expected = i < 5 ? first.Evaluate(x) : s.Evaluate(x);
      EXPECT_NEAR(block[i], expected, 1e-12) << type << " i " << i;
    }
  }
}

TEST(YSegmentEvaluatorTest, ExactSlopesMatchNumericOnes) {
  const S segments[] = {S::Constant(1.0, 0.3),        S::Linear(0.3, -0.4, 1.7, 1.1), S::Quadratic(0.3, -0.4, 1.7, 1.1, 0.6),
                        S::Quartic(0.3, -0.4, 1.7, 1.1, 0.7), S::Quartic(0.3, -0.4, 1.7, 1.1, -0.7),
                        S::Cubic(0.3, -0.4, 2.0, 1.7, 1.1, -1.0), S::Power(0.3, -0.4, 1.7, 1.1, 0.4),
                        S::Bezier(0.3, -0.4, 1.7, 1.1, 0.5, -0.3)};
  for (const S& s : segments) {
    for (double x : {0.5, 0.9, 1.3}) {
      const double numeric = (s.Evaluate(x + 1e-6) - s.Evaluate(x - 1e-6)) / 2e-6;
      EXPECT_NEAR(s.SlopeAfter(x), numeric, 1e-5) << static_cast<int>(s.GetKind()) << " x " << x;
      EXPECT_NEAR(s.SlopeBefore(x), numeric, 1e-5) << static_cast<int>(s.GetKind()) << " x " << x;
    }
  }
}

TEST(YSegmentEvaluatorTest, BezierRadicandIsClampedAtBothEnds) {
  // cx = -1 puts the control point over the start: the root's argument is 0 at x0 and rounding can
  // take it below. Evaluate clamps it like the kernels, so no NaN appears at either end.
  for (double c : {-1.0, 0.0, 0.7}) {
    const S s = S::Bezier(0.1, 0.2, 0.7, 0.9, -1.0, c);
    for (double x : {0.1, std::nextafter(0.1, 0.0), 0.7, std::nextafter(0.7, 1.0), 0.1 - 1e-12}) {
      const double y = s.Evaluate(x);
      EXPECT_TRUE(std::isfinite(y)) << c << " x " << x;
      double mapped = 0.0;
      s.MapDouble(&mapped, &x, 1);
      // Next to the vertex of the root the value is ill-conditioned (the radicand cancels), so the
      // tier's fused multiply-add moves it by up to a few 1e-9.
      EXPECT_NEAR(mapped, y, 1e-8) << c << " x " << x;
    }
    EXPECT_NEAR(s.Evaluate(0.1), 0.2, 1e-7);
    EXPECT_NEAR(s.Evaluate(0.7), 0.9, 1e-12);
  }
}

// ---- Block operations on every tier -----------------------------------------------------------------------

class YSegmentEvaluatorTierTest : public YTierTest {};

TEST_P(YSegmentEvaluatorTierTest, EveryBlockOperationEqualsEvaluatePerSample) {
  const double x0 = 0.3, y0 = -0.4, x1 = 1.7, y1 = 1.1;
  struct Kind {
    std::string name;
    S segment;
    double tolerance;  // double results; formulas with a vector power or sine carry a little more
    bool steps;        // discontinuous: a float position may fall on the other side of a step
  };
  const Kind kinds[] = {
      {"constant", S::Constant(x1, 0.7), 0.0, false},
      {"linear", S::Linear(x0, y0, x1, y1), 1e-14, false},
      {"quadratic", S::Quadratic(x0, y0, x1, y1, 0.6), 1e-14, false},
      {"quartic", S::Quartic(x0, y0, x1, y1, -0.7), 1e-14, false},
      {"power", S::Power(x0, y0, x1, y1, 0.5), 1e-12, false},
      {"bezier", S::Bezier(x0, y0, x1, y1, 0.5, -0.3), 1e-14, false},
      {"bezier direct", S::Bezier(x0, y0, x1, y1, 0.0, -0.3), 1e-14, false},
      {"double quartic", S::DoubleQuartic(x0, y0, x1, y1, 0.8), 1e-14, false},
      {"double power", S::DoublePower(x0, y0, x1, y1, -0.4), 1e-12, false},
      {"cubic", S::Cubic(x0, y0, 1.5, x1, y1, -2.0), 1e-14, false},
      {"stairs", S::Pattern(8, x0, y0, x1, y1, 0.3, true), 1e-14, true},
      {"pulses", S::Pattern(9, x0, y0, x1, y1, 0.3, true), 0.0, true},
      {"saw", S::Pattern(10, x0, y0, x1, y1, 0.3, false), 1e-14, true},
      {"triangles", S::Pattern(11, x0, y0, x1, y1, -0.3, true), 1e-13, false},
      {"sines", S::Pattern(12, x0, y0, x1, y1, 0.3, true), 1e-12, false},
  };
  std::vector<int32_t> counts;
  for (int32_t n = 0; n <= kMaxCount; ++n) counts.push_back(n);
  counts.push_back(600);
  for (const Kind& k : kinds) {
    // Float results: the float twins compute in single precision; a stepped form may land on the
    // neighbouring step where a position lies within rounding of a step edge.
    // The float sine works on a phase of up to 40 radians in single precision.
    const double floatTolerance = k.name == "sines" ? 2e-5 : 2e-6;
    const auto floatMatches = [&](float got, double x) {
      if (std::fabs(got - static_cast<float>(k.segment.Evaluate(x))) <= floatTolerance) return true;
      if (!k.steps) return false;
      return std::fabs(got - k.segment.Evaluate(x - 1e-5)) <= floatTolerance ||
             std::fabs(got - k.segment.Evaluate(x + 1e-5)) <= floatTolerance;
    };
    // Ramps advance their positions by additions, so after 600 steps a position may differ from
    // start + i * step by some 1e-13: they get that much more room.
    const auto doubleMatches = [&](double got, double x, double extra) {
      const double tolerance = k.tolerance + extra;
      if (std::fabs(got - k.segment.Evaluate(x)) <= tolerance) return true;
      if (!k.steps) return false;
      return std::fabs(got - k.segment.Evaluate(x - 1e-9)) <= tolerance ||
             std::fabs(got - k.segment.Evaluate(x + 1e-9)) <= tolerance;
    };
    for (int32_t n : counts) {
      const int32_t offset = n % 2;
      const std::string where = k.name + " n=" + std::to_string(n);
      const double start = x0 + 0.0123;
      const double step = (x1 - x0 - 0.03) / std::max(n, 1);
      std::vector<double> xs(n);
      for (int32_t i = 0; i < n; ++i) xs[i] = x0 + (x1 - x0) * ((i * 37 % 71) / 70.0);
      const std::vector<float> xf(xs.begin(), xs.end());

      GuardedArray rf(std::vector<float>(n, 9.0f), offset);
      GuardedDoubleArray rd(std::vector<double>(n, 9.0), offset + 1);
      GuardedArray mf(std::vector<float>(n, 9.0f), offset + 1);
      GuardedDoubleArray md(std::vector<double>(n, 9.0), offset);
      k.segment.RenderFloat(rf.data(), start, step, n);
      k.segment.RenderDouble(rd.data(), start, step, n);
      k.segment.MapFloat(mf.data(), xf.data(), n);
      k.segment.MapDouble(md.data(), xs.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        const double x = start + i * step;
        ASSERT_TRUE(doubleMatches(md.data()[i], xs[i], 0.0)) << where << " map i=" << i << " " << md.data()[i];
        ASSERT_TRUE(doubleMatches(rd.data()[i], x, 1e-11)) << where << " render i=" << i << " " << rd.data()[i];
        ASSERT_TRUE(floatMatches(mf.data()[i], static_cast<double>(xf[i]))) << where << " map i=" << i;
        ASSERT_TRUE(floatMatches(rf.data()[i], x)) << where << " render i=" << i;
        // Without fused multiply-adds the double map runs Evaluate's own operations: the same bits.
        if (!Fused() && !k.steps && k.name.find("power") == std::string::npos && k.name != "sines") {
          ASSERT_EQ(BitsOf(md.data()[i]), BitsOf(k.segment.Evaluate(xs[i]))) << where << " map i=" << i;
        }
      }
      EXPECT_TRUE(rf.GuardsIntact() && rd.GuardsIntact() && mf.GuardsIntact() && md.GuardsIntact()) << where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSegmentEvaluatorTierTest, testing::ValuesIn(kTierLevels), TierName);

namespace {

double QuarticAt(const YQuarticBlock& b, double x) {
  const double u = x + b.xoff;
  return (((b.c4 * u + b.c3) * u + b.c2) * u + b.c1) * u + b.c0;
}

// The normalised forms of type 1 at curvature t: q(v) = v + t (v^4 - v), and its mirrored form.
YQuarticBlock NormalisedQuartic(double t) {
  if (t > 0.0) return {0.0, t, 0.0, 0.0, 1.0 - t, 0.0};
  return {0.0, t, -4.0 * t, 6.0 * t, 1.0 - 3.0 * t, 0.0};
}

}  // namespace

TEST(SegmentQuarticCoefficientsTest, ThePreviewMeetsBothEndPointsAndMovesThePoints) {
  for (const double t : {0.5, -0.5, 1.0, 0.0}) {
    YQuarticBlock block = NormalisedQuartic(t);
    YSegmentPoint start{2.0, 0.0};
    YSegmentPoint end{6.0, 1.0};
    SegmentQuarticCoefficients(block, start, end);
    EXPECT_EQ(start.x, 0.0);
    EXPECT_EQ(end.x, 4.0);
    EXPECT_EQ(block.xoff, -2.0);
    EXPECT_NEAR(QuarticAt(block, 2.0), 0.0, 1e-12) << t;
    EXPECT_NEAR(QuarticAt(block, 6.0), 1.0, 1e-12) << t;
    // The same curve the segment builder makes for the points.
    const YQuarticBlock built = BuildQuarticBlock(2.0, 0.0, 6.0, 1.0, t);
    for (const double x : {2.5, 4.0, 5.5}) EXPECT_NEAR(QuarticAt(block, x), QuarticAt(built, x), 1e-12) << t;
  }
}

TEST(SegmentQuarticCoefficientsTest, AZeroLengthSegmentScalesByTheMinimumWidthAndStaysFinite) {
  YQuarticBlock block{0.0, 1.0, 0.0, 0.0, 0.5, 0.25};
  YSegmentPoint start{3.0, 1.0};
  YSegmentPoint end{3.0, 3.0};
  SegmentQuarticCoefficients(block, start, end);
  EXPECT_EQ(end.x, 0.0);
  const double k = 1e5;
  EXPECT_DOUBLE_EQ(block.c4, 2.0 * k * k * k * k);
  EXPECT_DOUBLE_EQ(block.c1, 0.5 * 2.0 * k);
  EXPECT_DOUBLE_EQ(block.c0, 0.25 * 2.0 + 1.0);
  EXPECT_TRUE(std::isfinite(QuarticAt(block, 3.0)));
}
