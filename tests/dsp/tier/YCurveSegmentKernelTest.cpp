// The polynomial curve-segment renderers (slots 87-97 and 119-129) and the blocks that feed them, on
// every tier this processor runs. Each form is built from two control points by its builder and
// checked against the curve's own definition (not the block's expansion): float and double twins,
// ramps and mapped calls, counts 0 to 70 at aligned and unaligned addresses between guard words,
// start positions that are not multiples of the step, and mapped calls in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "dsp/synthesis/YCurveBlocks.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/YTierTestSupport.h"
#include "core/YCoreTestSupport.h"

namespace {

using T = YVectorKernelTable;
using core_test::ExpectThrows;

constexpr double kX0 = 0.3, kY0 = -0.4, kX1 = 1.7, kY1 = 1.1;

// The shaping functions of the forms, in normalised v = (x - x0) / h.
double QuarticShape(double v, double t) {
  return t > 0 ? v + t * (std::pow(v, 4) - v) : v + t * (std::pow(1 - v, 4) - (1 - v));
}

// A quadratic Bezier from (x0, y0) over (xc, yc) to (x1, y1), evaluated at x by solving for s.
double BezierAt(double x0, double y0, double x1, double y1, double t, double tx, double x) {
  const double xc = x0 + (tx / 2 + 0.5) * (x1 - x0);
  const double yc = y0 + (t + 1) * (y1 - y0) / 2;
  const double g = x0 - 2 * xc + x1;
  const double s = (-(xc - x0) + std::sqrt((xc - x0) * (xc - x0) + g * (x - x0))) / g;
  return (1 - s) * (1 - s) * y0 + 2 * s * (1 - s) * yc + s * s * y1;
}

struct Form {
  std::string name;
  const void* block;
  RampF rampF;  // null: rendered as two one-piece ramps
  RampD rampD;
  MappedF mappedF;
  MappedD mappedD;
  std::function<double(double)> curve;
  double floatTolerance;  // absolute, values are of order 1
};

// Counts 0-70, aligned and unaligned, float and double twins: ramp against the curve at
// start + i * step, mapped against the curve at the (rounded) inputs, in place equal to separate.
void CheckForm(const Form& form) {
  const double start = kX0 + 0.0123;
  const double step = (kX1 - kX0 - 0.03) / kMaxCount;
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      const std::string where = form.name + " n=" + std::to_string(n) + " offset=" + std::to_string(offset);
      std::vector<double> xs(n);
      for (int32_t i = 0; i < n; ++i) xs[i] = kX0 + (kX1 - kX0) * ((i * 37 % 71) / 70.0);
      std::vector<float> xf(xs.begin(), xs.end());

      GuardedArray rf(std::vector<float>(n, 9.0f), offset);
      GuardedDoubleArray rd(std::vector<double>(n, 9.0), offset + 1);
      if (form.rampF != nullptr) {
        form.rampF(form.block, rf.data(), start, step, n);
        form.rampD(form.block, rd.data(), start, step, n);
      }
      GuardedArray mf(std::vector<float>(n, 9.0f), offset + 1);
      GuardedArray inF(xf, offset);
      GuardedDoubleArray md(std::vector<double>(n, 9.0), offset);
      GuardedDoubleArray inD(xs, offset + 1);
      form.mappedF(form.block, mf.data(), inF.data(), n);
      form.mappedD(form.block, md.data(), inD.data(), n);
      EXPECT_EQ(inF.Values(), xf) << where;
      EXPECT_EQ(inD.Values(), xs) << where;

      for (int32_t i = 0; i < n; ++i) {
        const double x = start + i * step;
        if (form.rampF != nullptr) {
          ASSERT_NEAR(rf.data()[i], form.curve(x), form.floatTolerance) << where << " ramp i=" << i;
          ASSERT_NEAR(rd.data()[i], form.curve(x), 1e-12) << where << " ramp i=" << i;
        }
        ASSERT_NEAR(mf.data()[i], form.curve(xf[i]), form.floatTolerance) << where << " mapped i=" << i;
        ASSERT_NEAR(md.data()[i], form.curve(xs[i]), 1e-12) << where << " mapped i=" << i;
      }
      EXPECT_TRUE(rf.GuardsIntact() && rd.GuardsIntact() && mf.GuardsIntact() && md.GuardsIntact()) << where;

      // In place: the same bits as into a separate array.
      form.mappedF(form.block, inF.data(), inF.data(), n);
      form.mappedD(form.block, inD.data(), inD.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(BitsOf(inF.data()[i]), BitsOf(mf.data()[i])) << where << " in place i=" << i;
        ASSERT_EQ(BitsOf(inD.data()[i]), BitsOf(md.data()[i])) << where << " in place i=" << i;
      }
      EXPECT_TRUE(inF.GuardsIntact() && inD.GuardsIntact()) << where;
    }
  }
  // A negative count writes nothing.
  float f = 5.0f;
  double d = 5.0;
  if (form.rampF != nullptr) {
    form.rampF(form.block, &f, 0.5, 0.1, -5);
    form.rampD(form.block, &d, 0.5, 0.1, -5);
  }
  form.mappedF(form.block, &f, &f, -5);
  form.mappedD(form.block, &d, &d, -5);
  EXPECT_EQ(f, 5.0f);
  EXPECT_EQ(d, 5.0);
}

}  // namespace

class YCurveSegmentKernelTest : public YTierTest {};

TEST_P(YCurveSegmentKernelTest, EveryFormFollowsItsCurveInBothTwins) {
  const double h = kX1 - kX0, dy = kY1 - kY0;
  const YLinearBlock linear = BuildLinearBlock(kX0, kY0, kX1, kY1);
  const YQuadraticBlock quadratic = BuildQuadraticBlock(kX0, kY0, kX1, kY1, 0.6);
  const YBezierBlock bezier = BuildBezierBlock(kX0, kY0, kX1, kY1, -0.7, 0.5);
  const YCubicBlock cubic = BuildCubicBlock(kX0, kY0, 2.5, kX1, kY1, -1.5);
  const YQuarticBlock quarticUp = BuildQuarticBlock(kX0, kY0, kX1, kY1, 0.8);
  const YQuarticBlock quarticDown = BuildQuarticBlock(kX0, kY0, kX1, kY1, -0.45);
  const YDoubleQuarticBlock twoPiece = BuildDoubleQuarticBlock(kX0, kY0, kX1, kY1, 0.9);
  ASSERT_EQ(bezier.xIsLinear, 0);

  const auto hermite = [=](double x) {
    const double u = (x - kX0) / h;
    const double h00 = 2 * u * u * u - 3 * u * u + 1, h10 = u * u * u - 2 * u * u + u;
    const double h01 = -2 * u * u * u + 3 * u * u, h11 = u * u * u - u * u;
    return h00 * kY0 + h10 * h * 2.5 + h01 * kY1 + h11 * h * -1.5;
  };
  const double mid = (kX0 + kX1) / 2, ym = (kY0 + kY1) / 2;
  const Form forms[] = {
      {"linear", &linear, T::RenderLinearRamp, T::RenderLinearRampDouble, T::RenderLinearMapped,
       T::RenderLinearMappedDouble, [=](double x) { return kY0 + dy * (x - kX0) / h; }, 1e-6},
      {"quadratic", &quadratic, T::RenderQuadraticRamp, T::RenderQuadraticRampDouble, T::RenderQuadraticMapped,
       T::RenderQuadraticMappedDouble,
       [=](double x) {
         const double v = (x - kX0) / h;
         return kY0 + dy * ((1 - 0.6) * v + 0.6 * v * v);
       },
       2e-6},
      {"bezier", &bezier, T::RenderBezierRamp, T::RenderBezierRampDouble, T::RenderBezierMapped,
       T::RenderBezierMappedDouble, [=](double x) { return BezierAt(kX0, kY0, kX1, kY1, -0.7, 0.5, x); }, 1e-6},
      {"cubic", &cubic, T::RenderCubicRamp, T::RenderCubicRampDouble, T::RenderCubicMapped, T::RenderCubicMappedDouble,
       hermite, 1e-6},
      {"quartic up", &quarticUp, T::RenderQuarticRamp, T::RenderQuarticRampDouble, T::RenderQuarticMapped,
       T::RenderQuarticMappedDouble, [=](double x) { return kY0 + dy * QuarticShape((x - kX0) / h, 0.8); }, 1e-6},
      {"quartic down", &quarticDown, T::RenderQuarticRamp, T::RenderQuarticRampDouble, T::RenderQuarticMapped,
       T::RenderQuarticMappedDouble, [=](double x) { return kY0 + dy * QuarticShape((x - kX0) / h, -0.45); }, 1e-6},
      {"two-piece quartic", &twoPiece, nullptr, nullptr, T::RenderDoubleQuarticMapped,
       T::RenderDoubleQuarticMappedDouble,
       [=](double x) {
         return x < mid ? kY0 + (ym - kY0) * QuarticShape((x - kX0) / (mid - kX0), 0.9)
                        : ym + (kY1 - ym) * QuarticShape((x - mid) / (kX1 - mid), -0.9);
       },
       1e-6},
  };
  for (const Form& form : forms) CheckForm(form);
}

TEST_P(YCurveSegmentKernelTest, ValuesAtTheDocumentedPoints) {
  // Linear: offset 1, slope 2 from 0 in quarter steps.
  const YLinearBlock line{99.0, 1.0, 2.0};
  float lf[5];
  double ld[5];
  T::RenderLinearRamp(&line, lf, 0.0, 0.25, 5);
  T::RenderLinearRampDouble(&line, ld, 0.0, 0.25, 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(lf[i], 1.0f + 0.5f * i);
    EXPECT_EQ(ld[i], 1.0 + 0.5 * i);
  }
  // Quadratic of type 0 over the unit square: x^2 for curvature 1, 2x - x^2 for -1.
  const YQuadraticBlock square = BuildQuadraticBlock(0, 0, 1, 1, 1.0);
  T::RenderQuadraticRampDouble(&square, ld, 0.0, 0.25, 5);
  const double squares[] = {0, 0.0625, 0.25, 0.5625, 1};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(ld[i], squares[i]);
  const YQuadraticBlock early = BuildQuadraticBlock(0, 0, 1, 1, -1.0);
  T::RenderQuadraticRamp(&early, lf, 0.25, 0.25, 1);
  EXPECT_EQ(lf[0], 0.4375f);
  // Quartic of type 1: x^4 and 1 - (1 - x)^4; both reach the end points.
  for (double t : {1.0, -1.0, 0.3, -0.6}) {
    const YQuarticBlock q = BuildQuarticBlock(0, 0, 1, 1, t);
    double x[3] = {0.0, 0.5, 1.0};
    T::RenderQuarticMappedDouble(&q, x, x, 3);
    EXPECT_NEAR(x[0], 0.0, 1e-15) << t;
    EXPECT_NEAR(x[2], 1.0, 1e-15) << t;
    const double middle = 0.5 + t * (0.0625 - 0.5);  // 0.0625 for t = 1, 0.9375 for t = -1
    EXPECT_NEAR(x[1], middle, 1e-15) << t;
  }
  // A segment narrower than 1e-5 is shaped over 1e-5: at its end it has reached q(0.1).
  const YQuarticBlock narrow = BuildQuarticBlock(0, 0, 1e-6, 1, 0.5);
  double end = 1e-6;
  T::RenderQuarticMappedDouble(&narrow, &end, &end, 1);
  EXPECT_NEAR(end, 0.1 + 0.5 * (1e-4 - 0.1), 1e-12);
}

TEST_P(YCurveSegmentKernelTest, TwoPieceQuarticSplitsAtItsMidpoint) {
  YDoubleQuarticBlock s = BuildDoubleQuarticBlock(0, 0, 2, 2, 1.0);
  EXPECT_EQ(s.split, 1.0);
  float x[3] = {0.5f, 1.0f, 1.5f};
  T::RenderDoubleQuarticMapped(&s, x, x, 3);
  EXPECT_NEAR(x[0], 0.0625f, 1e-7f);
  EXPECT_NEAR(x[1], 1.0f, 1e-7f);
  EXPECT_NEAR(x[2], 1.9375f, 1e-7f);

  // Mark the halves apart (the second lifted by 10) to see which one renders each sample.
  s.second.c0 += 10.0;
  double at = 1.0;
  T::RenderDoubleQuarticMappedDouble(&s, &at, &at, 1);
  EXPECT_NEAR(at, 11.0, 1e-12) << "x = split takes the second half";

  double ramp[5];
  RenderTwoPieceRamp(T::RenderQuarticRampDouble, &s.first, &s.second, s.split, ramp, 0.0, 0.5, 5);
  const double want[] = {0.0, 0.0625, 1.0, 1.9375 + 10.0, 12.0};
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(ramp[i], want[i], 1e-12) << i;

  float rampF[5];
  RenderTwoPieceRamp(T::RenderQuarticRamp, &s.first, &s.second, s.split, rampF, 0.0, 0.5, 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(rampF[i], want[i], 1e-6) << i;
}

TEST(YCurveBlocksTest, TwoPieceSplitCountsAreBoundedForEveryStep) {
  struct Case {
    double split, start, step;
    int32_t count, below;
  } const cases[] = {
      {1.0, 0.0, 0.5, 5, 3},       // the sample at split belongs to the first half
      {1.0, 0.0, 0.3, 5, 4},
      {1.0, 1.0, 0.5, 5, 0},       // starting at split: all second half
      {1.0, 0.0, 0.0, 7, 7},       // zero step: every sample at start
      {1.0, 0.0, 1e-300, 7, 7},    // quotient far beyond 32 bits
      {1.0, 0.0, -0.5, 7, 7},      // positions fall away from split
      {1.0, 0.0, 0.5, 0, 0},
      {1.0, 0.0, 0.5, -3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountBelowSplit(c.split, c.start, c.step, c.count), c.below)
        << c.split << " " << c.start << " " << c.step << " " << c.count;
  }
  // Step 0 renders f(start) everywhere instead of nothing.
  const YDoubleQuarticBlock s = BuildDoubleQuarticBlock(0, 0, 2, 2, 1.0);
  std::vector<float> out(9, -7.0f);
  RenderTwoPieceRamp(T::RenderQuarticRamp, &s.first, &s.second, s.split, out.data(), 0.5, 0.0, 9);
  for (float v : out) EXPECT_NEAR(v, 0.0625f, 1e-7f);
}

TEST_P(YCurveSegmentKernelTest, BezierKernelsHitTheEndPointsAndHoldBeyondTheVertex) {
  // Curved through x only (y linear in s), and through y only (x linear: quadratic kernels).
  const YBezierBlock throughX = BuildBezierBlock(1, 2, 3, 5, 0.0, 0.5);
  const YBezierBlock throughY = BuildBezierBlock(1, 2, 3, 5, 0.5, 0.0);
  ASSERT_EQ(throughX.xIsLinear, 0);
  ASSERT_EQ(throughY.xIsLinear, 1);
  double ends[2] = {1.0, 3.0};
  T::RenderBezierMappedDouble(&throughX, ends, ends, 2);
  EXPECT_NEAR(ends[0], 2.0, 1e-12);
  EXPECT_NEAR(ends[1], 5.0, 1e-12);
  double ramp[2];
  T::RenderQuadraticRampDouble(&throughY, ramp, 1.0, 2.0, 2);
  EXPECT_NEAR(ramp[0], 2.0, 1e-12);
  EXPECT_NEAR(ramp[1], 5.0, 1e-12);
  float rampF[2];
  T::RenderBezierRamp(&throughX, rampF, 1.0, 2.0, 2);
  EXPECT_NEAR(rampF[0], 2.0f, 1e-6f);
  EXPECT_NEAR(rampF[1], 5.0f, 1e-6f);

  // Beyond the vertex k1 * x + k0 < 0: the value at s = k3, never NaN, in the vector body and the tail.
  const YBezierBlock b = BuildBezierBlock(0, 0, 1, 1, 0.3, 0.9);
  const double x = -(b.k0 / b.k1) + (b.k1 > 0 ? -1.0 : 1.0);
  ASSERT_LT(b.k1 * x + b.k0, 0.0);
  const double held = (b.a * b.k3 + b.b) * b.k3 + b.c;
  std::vector<double> far(37, x);
  T::RenderBezierMappedDouble(&b, far.data(), far.data(), 37);
  for (double v : far) EXPECT_NEAR(v, held, 1e-12);
}

TEST_P(YCurveSegmentKernelTest, FloatQuadraticRampRoundsItsPositionsButCubicAndQuarticDoNot) {
  // Near x = 100000 floats are 1/128 apart: steps of 0.001 repeat positions, hence values.
  const YQuadraticBlock q{0.0, 1.0, -100000.0};
  const YCubicBlock c{0.0, 0.0, 1.0, -100000.0};
  const YQuarticBlock k{-100000.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  const int32_t n = 40;
  std::vector<float> qv(n), cv(n), kv(n);
  T::RenderQuadraticRamp(&q, qv.data(), 100000.0, 0.001, n);
  T::RenderCubicRamp(&c, cv.data(), 100000.0, 0.001, n);
  T::RenderQuarticRamp(&k, kv.data(), 100000.0, 0.001, n);
  int32_t repeats = 0;
  for (int32_t i = 1; i < n; ++i) {
    repeats += qv[i] == qv[i - 1];
    EXPECT_LT(cv[i - 1], cv[i]) << i;
    EXPECT_LT(kv[i - 1], kv[i]) << i;
  }
  EXPECT_GT(repeats, n / 2);
}

TEST(YCurveBlocksTest, BuildersRejectSegmentsWithoutWidth) {
  for (double x1 : {1.0, 1.0 + 1e-9, 0.5, std::nan("")}) {
    ExpectThrows([&] { (void)BuildQuarticBlock(1.0, 0.0, x1, 1.0, 0.5); },
                 "Segment end points are too close or not finite.", kErrorInvalidArgument);
  }
  ExpectThrows([] { (void)BuildLinearBlock(0, 0, 0, 1); }, "Segment end points are too close or not finite.",
               kErrorInvalidArgument);
  // A constant fill rounds the value once for the float twin.
  float f[3];
  RenderConstant(f, 0.1, 3);
  for (float v : f) EXPECT_EQ(v, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YCurveSegmentKernelTest, testing::ValuesIn(kTierLevels), TierName);
