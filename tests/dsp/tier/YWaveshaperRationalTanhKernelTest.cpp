// The rational tanh waveshaper's plain kernels (type 5) on every processor tier: selection, a double
// model of their formulas and the scalar oracle (every count, alignment and in place), the curve's
// fixtures, a block's last samples shaped as the widest group, the groups' division by the reciprocal
// estimate against the exact division, and the set-up's full-scale value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/YWaveshaperOracle.h"
#include "dsp/YWaveshaperTestSupport.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YWaveshaperKernels.h"

namespace {

using waveshaper_test::State;

class YWaveshaperRationalTanhKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperRationalTanhKernelTest, testing::ValuesIn(kTierLevels), TierName);

using enum waveshaper_test::FamilyKind;
const char* const kRationalTanhNames[] = {"ShapeRationalTanh", "ShapeRationalTanhFold", "ShapeRationalTanhThreshold",
                                          "ShapeRationalTanhThresholdFold"};

YWaveshaperBlockKernel RationalTanhKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKind ? 1 : 0, kind % 2, 5);
}

double RationalTanhCurve(double v) { return v * (v * v + 27.0) / (9.0 * v * v + 27.0); }

// Type 5 through the set-up: amount 0.3 for the threshold forms, so the knee folds. The set-up never
// asks for the fold forms of type 5; they run on the same record.
YWaveshaper RationalTanhShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(5, kind >= kThresholdKind ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

const waveshaper_test::KernelFamily kRationalTanhFamily = {
    kRationalTanhNames, 5, &RationalTanhKernel, &RationalTanhShaper,
    [](const YWaveshaper& w, double v) { return RationalTanhCurve(v * w.drive) * w.curveScale; }};

TEST_P(YWaveshaperRationalTanhKernelTest, TypeFiveSelectsTheTiersRationalTanhKernels) {
  const int32_t level = GetParam().level;
  using Kernel = YWaveshaperBlockKernel;
  const Kernel sse[] = {&tier_sse::ShapeRationalTanh, &tier_sse::ShapeRationalTanhFold, &tier_sse::ShapeRationalTanhThreshold,
                        &tier_sse::ShapeRationalTanhThresholdFold};
  const Kernel avx2[] = {&tier_avx2::ShapeRationalTanh, &tier_avx2::ShapeRationalTanhFold,
                         &tier_avx2::ShapeRationalTanhThreshold, &tier_avx2::ShapeRationalTanhThresholdFold};
  const Kernel avx512[] = {&tier_avx512::ShapeRationalTanh, &tier_avx512::ShapeRationalTanhFold,
                           &tier_avx512::ShapeRationalTanhThreshold, &tier_avx512::ShapeRationalTanhThresholdFold};
  const Kernel* want = level < kLevelAvx2 ? sse : level == kLevelAvx2 ? avx2 : avx512;
  waveshaper_test::CheckSelection(want, {5});
  EXPECT_EQ(RationalTanhShaper(kPlainKind, 1.0f, 0.0f).kernel, want[kPlainKind]);
  EXPECT_EQ(RationalTanhShaper(kThresholdKind, 1.0f, 0.0f).kernel, want[kThresholdKind]);
}

TEST_P(YWaveshaperRationalTanhKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  waveshaper_test::CheckModelAndOracle(kRationalTanhFamily, Fused());
}

TEST_P(YWaveshaperRationalTanhKernelTest, BlockTailsShapeAsTheWidestGroup) {
  waveshaper_test::CheckTailsShapeAsTheWidestGroup(kRationalTanhFamily);
}

// The quotient alone, at mix 1 without the even term: every group lies within 2 ulp of the
// division (AVX-512's 16-lane groups, with their 14-bit estimate, within 1), and short blocks give
// the bits of a long one.
TEST_P(YWaveshaperRationalTanhKernelTest, GroupsDivideWithinAFewUlpOfTheDivision) {
  waveshaper_test::CheckGroupsDivideByEstimate(
      kRationalTanhFamily, GetParam().level, [&](const YWaveshaper& w, float v) {
        const float a = v * w.drive, a2 = a * a;
        const float den = Fused() ? std::fmaf(a2, 9.0f, 27.0f) : a2 * 9.0f + 27.0f;
        return ((a * (w.curveScale * w.outputScale)) * (a2 + 27.0f)) / den;
      });
}

struct RationalTanhFixture {
  int32_t kind;
  float threshold, inputScale, outputScale, kneeGain;
  std::vector<std::pair<float, double>> cases;  // input, output (C for the clip level)
};

TEST_P(YWaveshaperRationalTanhKernelTest, CurveFixtures) {
  constexpr double C = 0.875;  // the clip level, distinct from every curve value here
  const double third = 0.333333343267, sixth = 0.16666667163372;  // the float scales
  const double c15 = 13.0 / 14.0, c225 = RationalTanhCurve(2.25) * third;  // c(1.5), and |x| 0.75 at A 3
  const RationalTanhFixture fixtures[] = {
      // A 3, B 1/3: c(1.5) = 13/14.
      {kPlainKind,
       0.0f,
       3.0f,
       0.333333343f,
       1.0f,
       {{0.5f, c15 * third},
        {-0.5f, -c15 * third},
        {0.9999f, RationalTanhCurve(2.9997) * third},
        {1.0f, C},
        {3.0f, C},
        {0.0f, 0.0}}},
      {kFoldKind,
       0.0f,
       3.0f,
       0.333333343f,
       1.0f,
       {{1.25f, c225}, {0.75f, c225}, {2.0f, 0.0}, {3.0f, third}, {1.0f, third}, {-1.25f, -c225}, {0.0f, 0.0}}},
      // T 1/2, A 6, B 1/6: 0.75 gives c(1.5) / 6 + 1/2.
      {kThresholdKind,
       0.5f,
       6.0f,
       0.16666667f,
       1.0f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, c15 * sixth + 0.5}, {-0.75f, -(c15 * sixth + 0.5)}, {1.0f, C}, {2.0f, C}}},
      // A threshold above full scale keeps 1 <= u < T linear; the clip level only from T on.
      {kThresholdKind, 1.5f, 6.0f, 0.16666667f, 1.0f, {{1.0f, 1.0}, {1.2f, 1.2}, {-1.4f, -1.4}, {1.5f, C}}},
      // K 2: (|x| - T) K = 2 folds to 0, so 1.5 gives T; 1.25 folds back onto 0.75; at exactly 1 both
      // paths reach the curve's top.
      {kThresholdFoldKind,
       0.5f,
       6.0f,
       0.16666667f,
       2.0f,
       {{0.25f, 0.25},
        {0.75f, c15 * sixth + 0.5},
        {1.25f, c15 * sixth + 0.5},
        {1.5f, 0.5},
        {1.0f, sixth + 0.5},
        {2.0f, sixth + 0.5},
        {-1.5f, -0.5}}},
  };
  for (const RationalTanhFixture& f : fixtures) {
    YWaveshaper w;
    w.Setup(5, 0.0, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    w.threshold = f.threshold;
    w.drive = f.inputScale;
    w.curveScale = f.outputScale;
    w.outputScale = 1.0f;
    w.clipLevel = static_cast<float>(C);
    w.foldScale = f.kneeGain;
    waveshaper_test::CheckFixtureCases(kRationalTanhFamily, f.kind, w, f.cases, Fused());
  }
  EXPECT_NEAR(c15 * third, 0.3095238, 1e-7);
  EXPECT_NEAR(c15 * sixth + 0.5, 0.6547619, 1e-7);
}

TEST_P(YWaveshaperRationalTanhKernelTest, MixZeroSignedZeroNaNAndOddness) {
  waveshaper_test::CheckSymmetry(kRationalTanhFamily);
}

// Normalized, the plain and threshold forms reach the clip level 1 at full scale and the curve meets
// it with zero slope; with a capped knee gain the threshold-fold groups shrink the zone from T to 1
// and so do a block's last samples.
TEST_P(YWaveshaperRationalTanhKernelTest, SetupReachesOneAndACappedKneeShrinksTheFoldZone) {
  waveshaper_test::CheckSetupReachesOne(5, {1.0f, -1.0f, 0.9999999f, -0.9999999f, 1.0f, -1.0f, 0.9999999f});
  YWaveshaper capped;
  capped.Setup(5, 0.999995, true, false);
  waveshaper_test::CheckCappedKnee(
      {5, RationalTanhKernel(kThresholdFoldKind), kRationalTanhFamily.shape, capped.threshold + 1.7e-6f, 4e-7, 1.5e-7},
      Fused());
}

}  // namespace
