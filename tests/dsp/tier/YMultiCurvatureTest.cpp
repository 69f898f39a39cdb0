// The multi-curvature segment renderers (slots 101-110 and 133-142) with the pattern blocks that feed
// them, on every tier this processor runs. References are the forms' formulas evaluated as the SSE
// tier does (float twin in single precision with the run time's sinf, double twin in double).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dsp/synthesis/YCurveBlocks.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/YTierTestSupport.h"
#include "core/YCoreTestSupport.h"

namespace {

using T = YVectorKernelTable;

// One row per pattern form. The ramp kernels derive positions from a start and a step, the mapped
// kernels read them from an input array, and each comes in a float and a double version that take
// the same block.
struct Kernels {
  YPatternForm form;
  const char* name;
  RampF rampF;
  MappedF mappedF;
  RampD rampD;
  MappedD mappedD;
};

// A form missing from this table is not covered by the formula test, which walks these rows. The
// other tests name their kernels directly.
const Kernels kForms[] = {
    {YPatternForm::Stairs, "Stairs", T::RenderStairsRamp, T::RenderStairsMapped, T::RenderStairsRampDouble,
     T::RenderStairsMappedDouble},
    {YPatternForm::Pulses, "Pulses", T::RenderPulsesRamp, T::RenderPulsesMapped, T::RenderPulsesRampDouble,
     T::RenderPulsesMappedDouble},
    {YPatternForm::Saw, "Saw", T::RenderSawRamp, T::RenderSawMapped, T::RenderSawRampDouble, T::RenderSawMappedDouble},
    {YPatternForm::Triangles, "Triangles", T::RenderTrianglesRamp, T::RenderTrianglesMapped,
     T::RenderTrianglesRampDouble, T::RenderTrianglesMappedDouble},
    {YPatternForm::Sines, "Sines", T::RenderSinesRamp, T::RenderSinesMapped, T::RenderSinesRampDouble,
     T::RenderSinesMappedDouble},
};

// The rate field and the value of a form at x, in the precision of S (fields rounded to S).
template <typename S>
S PatternAt(YPatternForm form, const YPatternBlock& b, S x) {
  const S startX = static_cast<S>(b.startX);
  // What a field means depends on the form: field[2] is the rate for Stairs and Saw, field[3] the
  // rate for Pulses, Triangles and Sines. Rounding them to S first keeps the float reference from
  // being evaluated in double.
  const S f2 = static_cast<S>(b.field[0]), f3 = static_cast<S>(b.field[1]);
  const S f4 = static_cast<S>(b.field[2]), f5 = static_cast<S>(b.field[3]);
  switch (form) {
    case YPatternForm::Stairs:
      // The cast truncates toward zero, so positions less than one stair before startX still give
      // index 0. The scaled position has to fit an int32_t.
      return static_cast<S>(static_cast<int32_t>((x - startX) * f4)) * f5 + f2;
    case YPatternForm::Pulses:
      // Even half periods give f3's counterpart f2, odd ones f3. With a rate of 16, x - startX =
      // 0.07 scales to 1.12, index 1, and so yields f3.
      return (static_cast<int32_t>((x - startX) * f5) & 1) ? f3 : f2;
    case YPatternForm::Saw: {
      const S u = (x - startX) * f4;
      // Subtracting the floor, not a truncated value, keeps the fraction in 0 to 1 before startX
      // too: u = -0.25 gives 0.75.
      return (u - std::floor(u)) * f3 + f2;
    }
    case YPatternForm::Triangles: {
      const S u = (x - startX) * f5;
      // Folds the fraction of u into a triangle that is 0 at whole u and 1 halfway between: u =
      // 0.25 gives 1 - |0.5 - 1| = 0.5.
      return (S(1) - std::fabs(S(2) * (u - std::floor(u)) - S(1))) * f3 + f2;
    }
    case YPatternForm::Sines: {
      // The quarter turn makes the wave start at its trough, f2 - f3, when x equals startX. The
      // constant is chosen by the size of S so that each reference uses pi/2 in its own precision.
      const S halfPi = sizeof(S) == 4 ? S(1.5707964f) : S(1.5707963267948966);
      return f3 * std::sin((x - startX) * f5 - halfPi) + f2;
    }
  }
  return S(0);
}

// The rate of u, to keep the checks away from the jumps of Stairs, Pulses and Saw, where a position
// one rounding step apart may fall on either side.
double RateOf(YPatternForm form, const YPatternBlock& b) {
  return form == YPatternForm::Stairs || form == YPatternForm::Saw ? b.field[2] : b.field[3];
}
// The margin of 1e-3 is measured in items, not in x. A Saw with 2.5 teeth per unit from startX 1
// has u = 1 at x = 1.4, so that point is skipped. Triangles and Sines are continuous and need no
// exclusion.
bool NearJump(YPatternForm form, const YPatternBlock& b, double x) {
  if (form == YPatternForm::Triangles || form == YPatternForm::Sines) return false;
  const double u = (x - b.startX) * RateOf(form, b);
  return std::fabs(u - std::round(u)) < 1e-3;
}

// Shared segment from (1, 2) to (3, -2). The sign of the curvature matters as well as its size,
// since it can decide which level a pattern starts from. Stairs needs a curvature that gives more
// than one item, or the build returns false and the expectation fails.
YPatternBlock PatternBlock(YPatternForm form, double curvature) {
  YPatternBlock b{};
  EXPECT_TRUE(BuildPatternBlock(b, form, 1.0, 2.0, 3.0, -2.0, curvature, YPatternCount::Integral));
  return b;
}

}  // namespace

class YMultiCurvatureTest : public YTierTest {};

TEST_P(YMultiCurvatureTest, EveryFormFollowsItsFormulaInBothTwins) {
  // 5 items (curvature 0.28: N = 64 * 0.0784 = 5.02, rounded to 5) over x from 1 to 3.
  const double start = 1.0137, step = 0.0271;
  for (const Kernels& k : kForms) {
    const YPatternBlock b = PatternBlock(k.form, -0.28);
    // Single precision: the fused and the separate argument of the sine differ by half an ulp of an
    // argument up to 65 radians, scaled by the amplitude.
    const float floatTolerance = k.form == YPatternForm::Sines ? 3e-5f : 4e-6f;
    for (int32_t offset : kOffsets) {
      // Starting at 0 covers the empty call, and going up one at a time covers the different
      // remainders after whole registers.
      for (int32_t n = 0; n <= kMaxCount; ++n) {
        const std::string where =
            std::string(k.name) + " n=" + std::to_string(n) + " offset=" + std::to_string(offset);
        std::vector<double> xs(n);
        // Because 37 and 71 share no factor, the first 71 positions are distinct and out of order.
        // They run from 0.9 to just under 3.2, so some lie outside the segment on either side: i =
        // 2 gives 3/71 and x = 0.997, before startX.
        for (int32_t i = 0; i < n; ++i) xs[i] = 0.9 + 2.3 * ((i * 37 % 71) / 71.0);
        const std::vector<float> xf(xs.begin(), xs.end());
        // The fill value 9 is far from the segment's levels of 2 and -2, so an element the kernel
        // failed to write shows up in the comparison.
        GuardedArray rf(std::vector<float>(n, 9.0f), offset);
        GuardedDoubleArray rd(std::vector<double>(n, 9.0), offset + 1);
        k.rampF(&b, rf.data(), start, step, n);
        k.rampD(&b, rd.data(), start, step, n);
        // Input and output get different offsets, so the kernel cannot pass merely because both
        // arrays are placed alike.
        GuardedArray mf(std::vector<float>(n, 9.0f), offset + 1), inF(xf, offset);
        GuardedDoubleArray md(std::vector<double>(n, 9.0), offset), inD(xs, offset + 1);
        k.mappedF(&b, mf.data(), inF.data(), n);
        k.mappedD(&b, md.data(), inD.data(), n);
        for (int32_t i = 0; i < n; ++i) {
          // The reference position is computed afresh from the index rather than by repeated
          // addition, so errors accumulated in a kernel's positions would count against the
          // tolerance.
          const double x = start + i * step;
          if (!NearJump(k.form, b, x)) {
            ASSERT_NEAR(rf.data()[i], PatternAt<float>(k.form, b, static_cast<float>(x)), floatTolerance) << where << " i=" << i;
            ASSERT_NEAR(rd.data()[i], PatternAt<double>(k.form, b, x), 1e-13) << where << " i=" << i;
          }
          // The double position decides for both precisions. Rounding x to float moves u by well
          // under 1e-3 here, so it cannot carry a point that passes this check across a jump.
          if (!NearJump(k.form, b, xs[i])) {
            ASSERT_NEAR(mf.data()[i], PatternAt<float>(k.form, b, xf[i]), floatTolerance) << where << " i=" << i;
            ASSERT_NEAR(md.data()[i], PatternAt<double>(k.form, b, xs[i]), 1e-13) << where << " i=" << i;
          }
        }
        EXPECT_TRUE(rf.GuardsIntact() && rd.GuardsIntact() && mf.GuardsIntact() && md.GuardsIntact()) << where;
        EXPECT_EQ(inF.Values(), xf) << where;
        // In place gives the bits of the separate call.
        k.mappedF(&b, inF.data(), inF.data(), n);
        // These calls overwrite the inputs, so they must come after the check that the separate
        // call left its input alone.
        k.mappedD(&b, inD.data(), inD.data(), n);
        for (int32_t i = 0; i < n; ++i) {
          ASSERT_EQ(BitsOf(inF.data()[i]), BitsOf(mf.data()[i])) << where << " in place";
          ASSERT_EQ(BitsOf(inD.data()[i]), BitsOf(md.data()[i])) << where << " in place";
        }
      }
    }
    float untouched = 5.0f;
    // A negative count, like a zero count, must write nothing.
    k.rampF(&b, &untouched, 1.0, 0.1, -3);
    k.mappedF(&b, &untouched, &untouched, 0);
    EXPECT_EQ(untouched, 5.0f) << k.name;
  }
}

TEST_P(YMultiCurvatureTest, PatternsChangeAtTheirBoundaries) {
  // N = 16 over x from 1 to 3, from level 2 to level -2.
  const YPatternBlock stairs = PatternBlock(YPatternForm::Stairs, 0.5);
  EXPECT_EQ(stairs.field[1], 0.125);
  // 1.375 is exact in binary, so the third element sits right on a jump: 0.375 * 8 = 3 selects
  // stair 3, while 1e-9 less truncates to 2. The last one scales to -0.4 and truncates to 0.
  double s[] = {1.0, 1.0 + 3 * 0.125 - 1e-9, 1.0 + 3 * 0.125, 0.95};
  T::RenderStairsMappedDouble(&stairs, s, s, 4);
  EXPECT_EQ(s[0], 2.0);
  EXPECT_EQ(s[1], 2.0 - 2 * 0.25) << "just below the third step: stair 2";
  EXPECT_EQ(s[2], 2.0 - 3 * 0.25);
  EXPECT_EQ(s[3], 2.0) << "T rounds toward zero: one stair before start is still the first";

  const YPatternBlock pulses = PatternBlock(YPatternForm::Pulses, 0.5);
  // At 16 half periods per unit the offsets 0.01, 0.07 and 0.13 scale to 0.16, 1.12 and 2.08,
  // giving indices 0, 1 and 2.
  double p[] = {1.01, 1.07, 1.13};  // half periods of 0.0625
  T::RenderPulsesMappedDouble(&pulses, p, p, 3);
  EXPECT_EQ(p[0], -2.0) << "positive curvature: the first level is the right point's";
  EXPECT_EQ(p[1], 2.0);
  EXPECT_EQ(p[2], -2.0);

  const YPatternBlock saw = PatternBlock(YPatternForm::Saw, 0.5);  // 8 teeth per unit
  // The first value lies on a tooth boundary (u = 2, fraction 0), the second just before it
  // (fraction close to 1), the third in mid tooth (u = 0.5). The slope is 32 per unit of x, so
  // 1e-9 changes the level by about 3.2e-8, inside the tolerance below.
  double w[] = {1.25, 1.25 - 1e-9, 1.0625};
  T::RenderSawMappedDouble(&saw, w, w, 3);
  EXPECT_EQ(w[0], 2.0);
  EXPECT_NEAR(w[1], -2.0, 1e-6);
  EXPECT_NEAR(w[2], 0.0, 1e-12);

  YPatternBlock tri{};
  ASSERT_TRUE(BuildPatternBlock(tri, YPatternForm::Triangles, 0.0, 0.0, 1.0, 1.0, 0.25, YPatternCount::Integral));
  // The rate is (N - 0.5) / width, so x = 1 lands on u = 3.5, a peak, instead of back at the
  // starting level.
  EXPECT_EQ(tri.field[3], 3.5);  // N = 4
  double t[] = {0.0, 1.0 / 7.0, 0.5 / 3.5, 1.0};
  T::RenderTrianglesMappedDouble(&tri, t, t, 4);
  EXPECT_NEAR(t[0], 0.0, 1e-15);
  EXPECT_NEAR(t[1], 1.0, 1e-12) << "u = k + 0.5 is the peak";
  EXPECT_NEAR(t[3], 1.0, 1e-12) << "a whole N ends at the far level";

  YPatternBlock sines{};
  ASSERT_TRUE(BuildPatternBlock(sines, YPatternForm::Sines, 0.0, 1.0, 1.0, 3.0, 0.25, YPatternCount::Integral));
  // Here midLevel is 2 and the amplitude 1, so the wave runs from the trough at 1 to the crest at
  // 3.
  double v[] = {0.0, 1.0};
  T::RenderSinesMappedDouble(&sines, v, v, 2);
  EXPECT_NEAR(v[0], 1.0, 1e-15) << "midLevel - amplitude at startX";
  EXPECT_NEAR(v[1], 3.0, 1e-12);

  // N = 0.5 (fractional counting, curvature 0): Triangles and Sines hold their starting level.
  for (YPatternForm form : {YPatternForm::Triangles, YPatternForm::Sines}) {
    YPatternBlock half{};
    ASSERT_TRUE(BuildPatternBlock(half, form, 0.0, 1.0, 2.0, 5.0, 0.0, YPatternCount::Fractional));
    // N - 0.5 is zero, so the position drops out of both formulas: the triangle stays at its base
    // and the sine at its trough, 3 - 2 = 1.
    EXPECT_EQ(half.field[3], 0.0);
    std::vector<float> out(13);
    std::vector<double> outD(13);
    if (form == YPatternForm::Triangles) {
      T::RenderTrianglesRamp(&half, out.data(), 0.0, 0.17, 13);
      T::RenderTrianglesRampDouble(&half, outD.data(), 0.0, 0.17, 13);
    } else {
      T::RenderSinesRamp(&half, out.data(), 0.0, 0.17, 13);
      T::RenderSinesRampDouble(&half, outD.data(), 0.0, 0.17, 13);
    }
    for (int32_t i = 0; i < 13; ++i) {
      EXPECT_NEAR(out[i], 1.0f, 1e-6f) << i;
      EXPECT_NEAR(outD[i], 1.0, 1e-15) << i;
    }
  }
}

TEST_P(YMultiCurvatureTest, StairsAndSinesRampsBelowTheStepThresholdStayAtStart) {
  const YPatternBlock stairs = PatternBlock(YPatternForm::Stairs, 0.5);
  const YPatternBlock sines = PatternBlock(YPatternForm::Sines, 0.5);
  // The threshold applies to the magnitude, hence the negative step. If the last one were
  // followed, the final position would move by 20 * 9e-11 = 1.8e-9, which the exact comparison of
  // the doubles would reveal.
  for (double step : {0.0, 5e-11, -9e-11}) {
    std::vector<float> a(21), b(21);
    std::vector<double> c(21);
    T::RenderStairsRamp(&stairs, a.data(), 1.3, step, 21);
    T::RenderSinesRamp(&sines, b.data(), 1.3, step, 21);
    T::RenderSinesRampDouble(&sines, c.data(), 1.3, step, 21);
    for (int32_t i = 0; i < 21; ++i) {
      // At 1.3 the scaled position is 2.4, so stair 2 gives 2 - 2 * 0.25 = 1.5 exactly and
      // equality is fair. The sines are compared with their own first element, as their value is
      // only known within a tolerance.
      EXPECT_EQ(a[i], PatternAt<float>(YPatternForm::Stairs, stairs, 1.3f));
      EXPECT_EQ(b[i], b[0]);
      EXPECT_EQ(c[i], c[0]);
    }
    EXPECT_NEAR(c[0], PatternAt<double>(YPatternForm::Sines, sines, 1.3), 1e-13);
  }
  // Exactly 1e-10 takes the ramp fill: positions 1e-10 apart, far below a float's resolution at
  // 1e8 but not at 1e-3 in double.
  std::vector<double> ramp(40);
  YPatternBlock fine{};
  // Curvature 1 gives 64 stairs, each 1e-8 / 64 = 1.5625e-10 wide. The last position, 3.9e-9, is
  // therefore on stair 24, at level 0.375, whereas a held position would leave it at 0.
  ASSERT_TRUE(BuildPatternBlock(fine, YPatternForm::Stairs, 0.0, 0.0, 1e-8, 1.0, 1.0, YPatternCount::Integral));
  T::RenderStairsRampDouble(&fine, ramp.data(), 0.0, 1e-10, 40);
  EXPECT_EQ(ramp[0], 0.0);
  EXPECT_GT(ramp[39], 0.0) << "the positions advanced";
}

TEST_P(YMultiCurvatureTest, WideSinesLeaveOnlyTheRemainderToTheRunTime) {
  const YPatternBlock b = PatternBlock(YPatternForm::Sines, 0.37);
  const float fMid = static_cast<float>(b.field[0]), fAmp = static_cast<float>(b.field[1]);
  const float fRate = static_cast<float>(b.field[3]), fStart = static_cast<float>(b.startX);
  // Eleven floats are one group of eight plus three left over; the five doubles below are four
  // plus one.
  std::vector<float> x(11);
  for (int32_t i = 0; i < 11; ++i) x[i] = 1.0f + 0.173f * i;
  std::vector<float> y(11);
  T::RenderSinesMapped(&b, y.data(), x.data(), 11);
  for (int32_t i = 0; i < 11; ++i) {
    // The reference has to round exactly as the kernel does, because the bits are compared: a
    // fused step rounds once, a separate multiply and add twice.
    const float arg = Fused() ? std::fma(x[i] - fStart, fRate, -1.5707964f) : (x[i] - fStart) * fRate - 1.5707964f;
    const float runTime = Fused() ? std::fma(fAmp, std::sin(arg), fMid) : fAmp * std::sin(arg) + fMid;
    if (i >= 8 || !Fused()) {
      EXPECT_EQ(BitsOf(y[i]), BitsOf(runTime)) << "sinf for element " << i;
    } else {
      EXPECT_NEAR(y[i], runTime, 4 * std::numeric_limits<float>::epsilon() * 4.0f) << i;
    }
  }
  std::vector<double> xd(5), yd(5);
  for (int32_t i = 0; i < 5; ++i) xd[i] = 1.0 + 0.173 * i;
  T::RenderSinesMappedDouble(&b, yd.data(), xd.data(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    const double arg = Fused() ? std::fma(xd[i] - b.startX, b.field[3], -1.5707963267948966)
                               : (xd[i] - b.startX) * b.field[3] - 1.5707963267948966;
    const double runTime = Fused() ? std::fma(b.field[1], std::sin(arg), b.field[0]) : b.field[1] * std::sin(arg) + b.field[0];
    if (i >= 4 || !Fused()) {
      EXPECT_EQ(BitsOf(yd[i]), BitsOf(runTime)) << "sin for element " << i;
    } else {
      EXPECT_NEAR(yd[i], runTime, 8 * std::numeric_limits<double>::epsilon() * 4.0) << i;
    }
  }
}

TEST_P(YMultiCurvatureTest, VectorSineAgreesWithTheRunTimeAndGivesMidLevelPastItsRange) {
  if (!Fused()) GTEST_SKIP() << "the SSE tier calls the run time's sine";
  // Arguments over many turns, in whole registers: within a few ulp of the amplitude.
  YPatternBlock b{};
  b.startX = 0.0;
  b.field[0] = 0.25;   // midLevel
  b.field[1] = 1.0;    // amplitude
  b.field[3] = 1.0;    // phasePerUnit: the argument is x - pi/2
  // 4096 is a multiple of both eight and four, so no element falls to the run time's sine.
  const int32_t n = 4096;
  std::vector<float> xf(n), yf(n);
  std::vector<double> xd(n), yd(n);
  for (int32_t i = 0; i < n; ++i) {
    // Covers about 95 turns, and the small extra term keeps the samples from being evenly spaced.
    xd[i] = -300.0 + 600.0 * i / n + 1e-3 * (i % 7);
    xf[i] = static_cast<float>(xd[i]);
  }
  T::RenderSinesMapped(&b, yf.data(), xf.data(), n);
  T::RenderSinesMappedDouble(&b, yd.data(), xd.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    const float argF = std::fma(xf[i], 1.0f, -1.5707964f);
    ASSERT_NEAR(yf[i], std::fma(1.0f, std::sin(argF), 0.25f), 3 * std::numeric_limits<float>::epsilon()) << xf[i];
    const double argD = std::fma(xd[i], 1.0, -1.5707963267948966);
    ASSERT_NEAR(yd[i], std::fma(1.0, std::sin(argD), 0.25), 3 * std::numeric_limits<double>::epsilon()) << xd[i];
  }
  // |a| * 4/pi beyond 2^31: those lanes give midLevel; their neighbours are unaffected.
  std::vector<float> big(16, 1e10f);
  // 1e10 * 4/pi is about 1.27e10, past the limit of about 2.15e9. This single lane stays in range,
  // where sin(-pi/2) = -1 gives 0.25 - 1 = -0.75.
  big[3] = 0.0f;
  T::RenderSinesMapped(&b, big.data(), big.data(), 16);
  for (int32_t i = 0; i < 16; ++i) {
    if (i == 3) {
      EXPECT_NEAR(big[i], 0.25f - 1.0f, 1e-6f);
    } else {
      EXPECT_EQ(big[i], 0.25f) << i;
    }
  }
  // The same limit on the negative side, in double.
  std::vector<double> bigD(8, -1e12);
  T::RenderSinesMappedDouble(&b, bigD.data(), bigD.data(), 8);
  for (double v : bigD) EXPECT_EQ(v, 0.25);
}

TEST(YCurveBlocksTest, PatternBlocksFollowTheItemCount) {
  // The count is 64 times the squared curvature. Integral counting rounds it and gives at least 1;
  // Fractional keeps the fraction and gives 0.5 at zero curvature.
  EXPECT_EQ(PatternItemCount(0.5, YPatternCount::Integral), 16.0);
  EXPECT_EQ(PatternItemCount(0.1, YPatternCount::Integral), 1.0);  // 0.64 rounds to 1
  EXPECT_EQ(PatternItemCount(0.0, YPatternCount::Integral), 1.0);
  EXPECT_NEAR(PatternItemCount(0.1, YPatternCount::Fractional), 0.64, 1e-15);
  EXPECT_EQ(PatternItemCount(0.0, YPatternCount::Fractional), 0.5);

  // Stairs with N <= 1 is a constant segment: the block is left as it was.
  YPatternBlock untouched{};
  untouched.field[0] = 42.0;
  EXPECT_FALSE(BuildPatternBlock(untouched, YPatternForm::Stairs, 0, 0, 1, 1, 0.1, YPatternCount::Integral));
  EXPECT_EQ(untouched.field[0], 42.0);
  // Fields a form does not set keep their contents.
  YPatternBlock saw{};
  // A marker in the one field Saw does not write. The others follow from levels 1 and 5 over a
  // width of 2 with N = 16: start 5, height 1 - 5 = -4, rate 16 / 2 = 8.
  saw.field[3] = 7.0;
  ASSERT_TRUE(BuildPatternBlock(saw, YPatternForm::Saw, 0, 1, 2, 5, -0.5, YPatternCount::Integral));
  EXPECT_EQ(saw.field[3], 7.0);
  EXPECT_EQ(saw.field[0], 5.0) << "negative curvature starts at the far level";
  EXPECT_EQ(saw.field[1], -4.0);
  EXPECT_EQ(saw.field[2], 8.0);
  EXPECT_EQ(saw.endX, 2.0);
  EXPECT_EQ(saw.startX, 0.0);

  // A form value outside the known patterns has to be reported as an error, not as the false that
  // stands for a constant segment.
  YPatternBlock bad{};
  core_test::ExpectThrows(
      [&] { (void)BuildPatternBlock(bad, static_cast<YPatternForm>(7), 0, 0, 1, 1, 0.5, YPatternCount::Integral); },
      "Invalid control point type.", kErrorInvalidArgument);
}

// Runs each TEST_P above once per entry of kTierLevels. The block test is a plain TEST and runs
// once, as it calls no kernel.
INSTANTIATE_TEST_SUITE_P(Tiers, YMultiCurvatureTest, testing::ValuesIn(kTierLevels), TierName);
