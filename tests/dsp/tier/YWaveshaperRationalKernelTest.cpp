// The rational waveshaper's plain kernels (type 3) on every processor tier: selection, a double model
// of their formulas and the scalar oracle (every count, alignment and in place), the curve's fixtures,
// a block's last samples shaped as the widest group, the groups' division by the reciprocal estimate
// against the exact division, and the set-up's full-scale value.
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

class YWaveshaperRationalKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperRationalKernelTest, testing::ValuesIn(kTierLevels), TierName);

using enum waveshaper_test::FamilyKind;
const char* const kRationalNames[] = {"ShapeRational", "ShapeRationalFold", "ShapeRationalThreshold",
                                      "ShapeRationalThresholdFold"};

YWaveshaperBlockKernel RationalKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKind ? 1 : 0, kind % 2, 3);
}

// Type 3 through the set-up: amount 0.3 for the threshold forms, so the knee folds. The set-up never
// asks for the fold forms of type 3; they run on the same record.
YWaveshaper RationalShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(3, kind >= kThresholdKind ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

const waveshaper_test::KernelFamily kRationalFamily = {kRationalNames, 3, &RationalKernel, &RationalShaper,
                                                       [](const YWaveshaper& w, double v) {
                                                         const double k = w.drive;
                                                         return v / (1.0 + (k * v) * (k * v));
                                                       }};

TEST_P(YWaveshaperRationalKernelTest, TypeThreeSelectsTheTiersRationalKernels) {
  const int32_t level = GetParam().level;
  using Kernel = YWaveshaperBlockKernel;
  const Kernel sse[] = {&tier_sse::ShapeRational, &tier_sse::ShapeRationalFold, &tier_sse::ShapeRationalThreshold,
                        &tier_sse::ShapeRationalThresholdFold};
  const Kernel avx2[] = {&tier_avx2::ShapeRational, &tier_avx2::ShapeRationalFold,
                         &tier_avx2::ShapeRationalThreshold, &tier_avx2::ShapeRationalThresholdFold};
  const Kernel avx512[] = {&tier_avx512::ShapeRational, &tier_avx512::ShapeRationalFold,
                           &tier_avx512::ShapeRationalThreshold, &tier_avx512::ShapeRationalThresholdFold};
  const Kernel* want = level < kLevelAvx2 ? sse : level == kLevelAvx2 ? avx2 : avx512;
  waveshaper_test::CheckSelection(want, {3});
  EXPECT_EQ(RationalShaper(kPlainKind, 1.0f, 0.0f).kernel, want[kPlainKind]);
  EXPECT_EQ(RationalShaper(kThresholdKind, 1.0f, 0.0f).kernel, want[kThresholdKind]);
}

TEST_P(YWaveshaperRationalKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  waveshaper_test::CheckModelAndOracle(kRationalFamily, Fused());
}

TEST_P(YWaveshaperRationalKernelTest, BlockTailsShapeAsTheWidestGroup) {
  waveshaper_test::CheckTailsShapeAsTheWidestGroup(kRationalFamily);
}

// The quotient alone, at mix 1 without the even term: every group lies within 2 ulp of the
// division (AVX-512's 16-lane groups, with their 14-bit estimate, within 1), and short blocks give
// the bits of a long one.
TEST_P(YWaveshaperRationalKernelTest, GroupsDivideWithinAFewUlpOfTheDivision) {
  waveshaper_test::CheckGroupsDivideByEstimate(kRationalFamily, GetParam().level, [&](const YWaveshaper& w, float v) {
    const float kv = w.drive * v;
    const float den = Fused() ? std::fmaf(kv, kv, 1.0f) : kv * kv + 1.0f;
    return (w.outputScale * v) / den;
  });
}

struct RationalFixture {
  int32_t kind;
  float threshold, inputScale, kneeGain, even;
  std::vector<std::pair<float, double>> cases;  // input, output (C for the clip level)
};

TEST_P(YWaveshaperRationalKernelTest, CurveFixtures) {
  constexpr double C = 0.875;  // the clip level, distinct from every curve value here
  const RationalFixture fixtures[] = {
      // k 1: u / (1 + u^2) rises to its top 1/2 at u = 1.
      {kPlainKind, 0.0f, 1.0f, 1.0f, 0.0f, {{0.5f, 0.4}, {-0.5f, -0.4}, {1.0f, C}, {3.0f, C}, {0.0f, 0.0}}},
      {kFoldKind,
       0.0f,
       1.0f,
       1.0f,
       0.0f,
       {{1.25f, 0.48}, {2.0f, 0.0}, {2.5f, 0.4}, {3.0f, 0.5}, {1.0f, 0.5}, {-1.25f, -0.48}, {0.0f, 0.0}}},
      // t 1/2, k 2 (the set-up's k for amount 1/2): the knee w / (1 + 4 w^2) tops out at 1/4 at u = 1.
      {kThresholdKind,
       0.5f,
       2.0f,
       1.0f,
       0.0f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, 0.7}, {-0.75f, -0.7}, {0.9999f, 0.75}, {1.0f, C}, {2.0f, C}}},
      // With mix 1 and e = 1: d = -0.05, h = 0.05, so 0.7 + 0.0025.
      {kThresholdKind, 0.5f, 2.0f, 1.0f, 1.0f, {{0.75f, 0.7025}, {-0.75f, -0.6975}}},
      // A threshold above full scale keeps 1 <= u < t linear; the clip level only from t on.
      {kThresholdKind, 1.5f, 2.0f, 1.0f, 0.0f, {{1.0f, 1.0}, {1.2f, 1.2}, {-1.4f, -1.4}, {1.5f, C}, {2.0f, C}}},
      // g 2: (u - t) g folds, (1 - t) scales it back; at exactly 1 both paths give w = 1/2.
      {kThresholdFoldKind,
       0.5f,
       2.0f,
       2.0f,
       0.0f,
       {{0.25f, 0.25}, {0.75f, 0.7}, {1.25f, 0.7}, {1.5f, 0.5}, {1.0f, 0.75}, {2.0f, 0.75}, {-1.25f, -0.7}}},
  };
  for (const RationalFixture& f : fixtures) {
    YWaveshaper w;
    w.Setup(3, 0.0, true, false);
    w.mix = 1.0f;
    w.evenAmount = f.even;
    w.threshold = f.threshold;
    w.drive = f.inputScale;
    w.curveScale = 123.0f;  // not read by this curve
    w.outputScale = 1.0f;
    w.clipLevel = static_cast<float>(C);
    w.foldScale = f.kneeGain;
    waveshaper_test::CheckFixtureCases(kRationalFamily, f.kind, w, f.cases, Fused());
  }
}

TEST_P(YWaveshaperRationalKernelTest, MixZeroSignedZeroNaNAndOddness) {
  waveshaper_test::CheckSymmetry(kRationalFamily);
}

// Normalized, the plain and threshold forms reach the clip level 1 at full scale and the curve meets
// it with zero slope; with a capped knee gain the threshold-fold groups shrink the zone from T to 1
// and so do a block's last samples.
TEST_P(YWaveshaperRationalKernelTest, SetupReachesOneAndACappedKneeShrinksTheFoldZone) {
  waveshaper_test::CheckSetupReachesOne(3, {1.0f, -1.0f, 0.9999999f, -0.9999999f, 1.0f, -1.0f, 0.9999999f});
  waveshaper_test::CheckCappedKnee(
      {3, RationalKernel(kThresholdFoldKind), kRationalFamily.shape, 0.9999985f, 5e-7, 2.5e-7}, Fused());
}

}  // namespace
