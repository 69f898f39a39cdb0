// The power-curve renderers (slots 98-100 and 130-132) with their blocks, and the vector power of the
// wide tiers (EvaluatePowerCurve), on every tier this processor runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "dsp/synthesis/YCurveBlocks.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/tier/YPowerCurve.h"
#include "dsp/YTierTestSupport.h"

namespace {

using T = YVectorKernelTable;

// The curve of a power block, in long double.
double PowerCurve(const YPowerBlock& b, double x) {
  const long double u = (static_cast<long double>(x) + b.xoff) * b.xscale;
  const long double v = std::max(1.0L - std::pow(u, static_cast<long double>(b.p1)), 0.0L);
  return static_cast<double>(b.yoff + b.yscale * (1.0L - std::pow(v, static_cast<long double>(b.p2))));
}
double DoublePowerCurve(const YDoublePowerBlock& b, double x) {
  return PowerCurve(x >= b.split ? b.second : b.first, x);
}

// The run-time formula of the SSE kernels and of the wide tiers' last elements.
float RunTimeCurve(const YPowerBlock& b, float x, bool fused) {
  const float f[6] = {static_cast<float>(b.xoff), static_cast<float>(b.xscale), static_cast<float>(b.yoff),
                      static_cast<float>(b.yscale), static_cast<float>(b.p1), static_cast<float>(b.p2)};
  const float u = (x + f[0]) * f[1];
  float v = 1.0f - std::pow(u, f[4]);
  if (!(v > 0.0f)) v = 0.0f;
  const float w = 1.0f - std::pow(v, f[5]);
  return fused ? std::fma(w, f[3], f[2]) : w * f[3] + f[2];
}

struct Evaluators {
  void (*curveF)(const float*, float*, const float*, int32_t);
  void (*curveD)(const double*, double*, const double*, int32_t);
  void (*logF)(float*, const float*, int32_t);
  void (*logD)(double*, const double*, int32_t);
  void (*powF)(float*, const float*, float, int32_t);
  void (*powD)(double*, const double*, double, int32_t);
};

Evaluators EvaluatorsOf(int32_t level) {
  if (level >= 9) {
    return {tier_avx512::EvaluatePowerCurve, tier_avx512::EvaluatePowerCurve, tier_avx512::EvaluateLogarithm,
            tier_avx512::EvaluateLogarithm,  tier_avx512::EvaluatePower,      tier_avx512::EvaluatePower};
  }
  return {tier_avx2::EvaluatePowerCurve, tier_avx2::EvaluatePowerCurve, tier_avx2::EvaluateLogarithm,
          tier_avx2::EvaluateLogarithm,  tier_avx2::EvaluatePower,      tier_avx2::EvaluatePower};
}

}  // namespace

class YPowerCurveTest : public YTierTest {};

TEST_P(YPowerCurveTest, BothFormsFollowTheirCurvesInBothTwins) {
  const YPowerBlock one = BuildPowerBlock(0.3, -0.4, 1.7, 1.1, 0.35);
  const YDoublePowerBlock two = BuildDoublePowerBlock(0.3, -0.4, 1.7, 1.1, -0.6);
  const double start = 0.3123, step = (1.4 - 0.03) / kMaxCount;
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      const std::string where = "n=" + std::to_string(n) + " offset=" + std::to_string(offset);
      std::vector<double> xs(n);
      for (int32_t i = 0; i < n; ++i) xs[i] = 0.3 + 1.4 * ((i * 37 % 71) / 71.0);
      const std::vector<float> xf(xs.begin(), xs.end());
      GuardedArray rf(std::vector<float>(n, 9.0f), offset);
      GuardedDoubleArray rd(std::vector<double>(n, 9.0), offset + 1);
      T::RenderPowerRamp(&one, rf.data(), start, step, n);
      T::RenderPowerRampDouble(&one, rd.data(), start, step, n);
      GuardedArray mf(xf, offset + 1), tf(xf, offset);
      GuardedDoubleArray md(xs, offset), td(xs, offset + 1);
      T::RenderPowerMapped(&one, mf.data(), mf.data(), n);  // in place
      T::RenderPowerMappedDouble(&one, md.data(), md.data(), n);
      T::RenderDoublePowerMapped(&two, tf.data(), tf.data(), n);
      T::RenderDoublePowerMappedDouble(&two, td.data(), td.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        const double x = start + i * step;
        ASSERT_NEAR(rf.data()[i], PowerCurve(one, x), 2e-5) << where << " i=" << i;
        ASSERT_NEAR(rd.data()[i], PowerCurve(one, x), 1e-13) << where << " i=" << i;
        ASSERT_NEAR(mf.data()[i], PowerCurve(one, xf[i]), 2e-5) << where << " i=" << i;
        ASSERT_NEAR(md.data()[i], PowerCurve(one, xs[i]), 1e-13) << where << " i=" << i;
        ASSERT_NEAR(td.data()[i], DoublePowerCurve(two, xs[i]), 1e-13) << where << " i=" << i;
        // The float twin of the two-piece form computes in double and rounds once.
        ASSERT_EQ(tf.data()[i], static_cast<float>(DoublePowerCurve(two, xf[i]))) << where << " i=" << i;
      }
      EXPECT_TRUE(rf.GuardsIntact() && rd.GuardsIntact() && mf.GuardsIntact() && md.GuardsIntact() &&
                  tf.GuardsIntact() && td.GuardsIntact())
          << where;
      // Separate output arrays give the bits of the in-place calls.
      std::vector<float> sep(n);
      T::RenderPowerMapped(&one, sep.data(), xf.data(), n);
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(BitsOf(sep[i]), BitsOf(mf.data()[i])) << where;
    }
  }
}

TEST_P(YPowerCurveTest, SteepArcsAtTheDocumentedPoints) {
  const YPowerBlock late = BuildPowerBlock(0, 0, 1, 1, 1.0);
  EXPECT_NEAR(late.p1, 20.085536923187668, 1e-12);
  double x[] = {0.5, 0.0, 1.0, 1.5, 3.0};
  T::RenderPowerMappedDouble(&late, x, x, 5);
  const double atHalf = -std::expm1(std::log1p(-std::pow(0.5, late.p1)) * late.p2);  // about 4.47e-8
  EXPECT_NEAR(x[0], atHalf, atHalf * 1e-6);
  EXPECT_NEAR(x[0], 4.47e-8, 0.01e-8);
  EXPECT_EQ(x[1], 0.0);
  for (int32_t i = 2; i < 5; ++i) EXPECT_EQ(x[i], 1.0) << "beyond the end the curve holds its end value";
  float xf[] = {0.0f, 1.0f, 1.5f};
  T::RenderPowerMapped(&late, xf, xf, 3);
  EXPECT_EQ(xf[0], 0.0f);
  EXPECT_EQ(xf[1], 1.0f);
  EXPECT_EQ(xf[2], 1.0f);

  const YPowerBlock early = BuildPowerBlock(0, 0, 1, 1, -1.0);
  double e[9];
  T::RenderPowerRampDouble(&early, e, 0.001, 0.1, 9);
  for (double v : e) EXPECT_GT(v, 0.9999999);

  // Two-piece power through (0.75, 0.25) and (1.25, 1.75), meeting at (1, 1).
  const YDoublePowerBlock s = BuildDoublePowerBlock(0, 0, 2, 2, 0.5);
  double p[] = {0.75, 1.0, 1.25};
  T::RenderDoublePowerMappedDouble(&s, p, p, 3);
  EXPECT_NEAR(p[0], 0.25, 1e-12);
  EXPECT_NEAR(p[1], 1.0, 1e-12);
  EXPECT_NEAR(p[2], 1.75, 1e-12);
  YDoublePowerBlock marked = s;
  marked.second.yoff += 10.0;
  double atSplit = 1.0;
  T::RenderDoublePowerMappedDouble(&marked, &atSplit, &atSplit, 1);
  EXPECT_NEAR(atSplit, 11.0, 1e-12) << "x = split takes the second half";
}

TEST_P(YPowerCurveTest, RampWithoutStepRendersEverySampleAtStart) {
  const YPowerBlock b = BuildPowerBlock(0, 0, 1, 1, 0.4);
  for (double step : {0.0, 1e-12, -1e-12, std::numeric_limits<double>::quiet_NaN()}) {
    std::vector<float> f(23);
    std::vector<double> d(23);
    T::RenderPowerRamp(&b, f.data(), 0.3, step, 23);
    T::RenderPowerRampDouble(&b, d.data(), 0.3, step, 23);
    for (int32_t i = 1; i < 23; ++i) {
      EXPECT_EQ(f[i], f[0]) << step;
      EXPECT_EQ(d[i], d[0]) << step;
    }
    EXPECT_NEAR(d[0], PowerCurve(b, 0.3), 1e-13);
  }
}

TEST_P(YPowerCurveTest, WideTiersLeaveOnlyTheLastFloatsToTheRunTime) {
  // 19 floats: whole registers (16 in AVX2 and AVX-512) by the vector power, the last 3 by powf with
  // the tier's final multiply-add; the SSE tier takes all of them through powf.
  const YPowerBlock b = BuildPowerBlock(0, 0, 1, 1, 0.7);
  std::vector<float> out(19);
  T::RenderPowerRamp(&b, out.data(), 0.02, 0.05, 19);
  for (int32_t i = 0; i < 19; ++i) {
    const float x = static_cast<float>(0.02 + 0.05 * i);
    const float runTime = RunTimeCurve(b, x, Fused());
    if (i >= 16 || !Fused()) {
      EXPECT_EQ(BitsOf(out[i]), BitsOf(runTime)) << i;
    } else {
      EXPECT_NEAR(out[i], runTime, 2e-6f) << i;
    }
  }
}

TEST_P(YPowerCurveTest, VectorPowerIsExactAtTheEndsAndCloseInBetween) {
  if (!Fused()) GTEST_SKIP() << "the SSE tier has no vector power";
  const Evaluators e = EvaluatorsOf(GetParam().level);
  const float inf = std::numeric_limits<float>::infinity();
  const float specials[] = {-1.0f, -1e-40f, -0.0f, 0.0f, 1e-40f, inf, -inf, std::nanf(""), 1.0f, 2.0f};
  float logs[10];
  e.logF(logs, specials, 10);
  EXPECT_TRUE(std::isnan(logs[0]) && std::isnan(logs[1]));
  EXPECT_EQ(logs[2], -inf);
  EXPECT_EQ(logs[3], -inf);
  EXPECT_EQ(logs[4], -inf) << "a denormal counts as 0";
  EXPECT_EQ(logs[5], inf);
  EXPECT_TRUE(std::isnan(logs[6]) && std::isnan(logs[7]));
  EXPECT_EQ(logs[8], 0.0f);
  EXPECT_NEAR(logs[9], std::log(2.0f), 1e-7f);
  const double infD = std::numeric_limits<double>::infinity();
  const double specialsD[] = {-1.0, -1e-310, 0.0, 1e-310, infD, -infD, std::nan(""), 1.0};
  double logsD[8];
  e.logD(logsD, specialsD, 8);
  EXPECT_TRUE(std::isnan(logsD[0]) && std::isnan(logsD[1]));
  EXPECT_EQ(logsD[2], -infD);
  EXPECT_EQ(logsD[3], -infD);
  EXPECT_EQ(logsD[4], infD);
  EXPECT_TRUE(std::isnan(logsD[5]) && std::isnan(logsD[6]));
  EXPECT_EQ(logsD[7], 0.0);

  // x^p on (0, 1]: 0^p = 0 and 1^p = 1 exactly; elsewhere within (2 + |p ln x|) epsilon relative,
  // since exp(y) magnifies an absolute error of y into a relative one.
  for (double p : {0.0497870683678639, 0.5, 1.0, 3.0, 20.085536923187668, 150.0}) {
    std::vector<float> xf;
    std::vector<double> xd;
    for (int32_t k = 0; k <= 4000; ++k) {
      const double x = std::pow(k / 4000.0, 3.0);
      xf.push_back(static_cast<float>(x));
      xd.push_back(x);
    }
    std::vector<float> yf(xf.size());
    std::vector<double> yd(xd.size());
    e.powF(yf.data(), xf.data(), static_cast<float>(p), static_cast<int32_t>(xf.size()));
    e.powD(yd.data(), xd.data(), p, static_cast<int32_t>(xd.size()));
    EXPECT_EQ(yf.front(), 0.0f);
    EXPECT_EQ(yf.back(), 1.0f);
    EXPECT_EQ(yd.front(), 0.0);
    EXPECT_EQ(yd.back(), 1.0);
    for (size_t k = 1; k < xf.size(); ++k) {
      const float wantF = std::pow(xf[k], static_cast<float>(p));
      // 2^n is built in the exponent field, so results within a factor e^0.35 of the smallest normal
      // float lose their scale: the bound holds from 2^-125 on.
      if (wantF >= std::ldexp(1.0f, -125)) {
        const double boundF = (2.0 + std::fabs(p * std::log(xf[k]))) * std::numeric_limits<float>::epsilon();
        ASSERT_LE(std::fabs(yf[k] - wantF), boundF * wantF) << "p=" << p << " x=" << xf[k];
      }
      const double wantD = std::pow(xd[k], p);
      if (wantD >= std::ldexp(1.0, -1021)) {
        const double boundD = (2.0 + std::fabs(p * std::log(xd[k]))) * std::numeric_limits<double>::epsilon();
        ASSERT_LE(std::fabs(yd[k] - wantD), boundD * wantD) << "p=" << p << " x=" << xd[k];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YPowerCurveTest, testing::ValuesIn(kTierLevels), TierName);
