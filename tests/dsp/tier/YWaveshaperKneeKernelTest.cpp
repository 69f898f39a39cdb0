// The hard-knee waveshaper's plain kernels (type 9) on every processor tier: selection, a double
// model of their formulas and the scalar oracle (every count, alignment and in place), the curve's
// analytic values through the set-up and at unit scales, symmetry, NaN and signed zero, the
// full-scale value and the capped knee gain.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

class YWaveshaperKneeKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperKneeKernelTest, testing::ValuesIn(kTierLevels), TierName);

using enum waveshaper_test::FamilyKind;
const char* const kKneeNames[] = {"ShapeKnee", "ShapeKneeFold", "ShapeKneeThreshold", "ShapeKneeThresholdFold"};
constexpr int32_t kKneeType = 9;
constexpr int32_t kKneeCurve = 7;

// The curve in double: w - 0.05 w^2 - 0.1125 w^8; 0.8375 at 1, where its slope is 0.
double Knee(double w) { return w - 0.05 * w * w - 0.1125 * std::pow(w, 8.0); }
constexpr double kKneeTop = 0.8375;

YWaveshaperBlockKernel KneeKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKind ? 1 : 0, kind % 2, kKneeType);
}

// Type 9 through the set-up: amount 0.3 for the threshold forms, so the knee folds. The set-up never
// asks for the fold forms of type 9; they run on the same record.
YWaveshaper KneeShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(kKneeType, kind >= kThresholdKind ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

const waveshaper_test::KernelFamily kKneeFamily = {
    kKneeNames, kKneeCurve, &KneeKernel, &KneeShaper,
    [](const YWaveshaper& w, double v) { return Knee(v * w.drive) * w.curveScale; }};

TEST_P(YWaveshaperKneeKernelTest, TypeNineSelectsTheTiersKneeKernels) {
  const int32_t level = GetParam().level;
  using Kernel = YWaveshaperBlockKernel;
  const Kernel sse[] = {&tier_sse::ShapeKnee, &tier_sse::ShapeKneeFold, &tier_sse::ShapeKneeThreshold,
                        &tier_sse::ShapeKneeThresholdFold};
  const Kernel avx2[] = {&tier_avx2::ShapeKnee, &tier_avx2::ShapeKneeFold, &tier_avx2::ShapeKneeThreshold,
                         &tier_avx2::ShapeKneeThresholdFold};
  const Kernel avx512[] = {&tier_avx512::ShapeKnee, &tier_avx512::ShapeKneeFold, &tier_avx512::ShapeKneeThreshold,
                           &tier_avx512::ShapeKneeThresholdFold};
  const Kernel* want = level < kLevelAvx2 ? sse : level == kLevelAvx2 ? avx2 : avx512;
  waveshaper_test::CheckSelection(want, {kKneeType});
  EXPECT_EQ(KneeShaper(kPlainKind, 1.0f, 0.0f).kernel, want[kPlainKind]);
  EXPECT_EQ(KneeShaper(kThresholdKind, 1.0f, 0.0f).kernel, want[kThresholdKind]);
}

TEST_P(YWaveshaperKneeKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  waveshaper_test::CheckModelAndOracle(kKneeFamily, Fused());
}

TEST_P(YWaveshaperKneeKernelTest, MixZeroSignedZeroNaNAndOddness) { waveshaper_test::CheckSymmetry(kKneeFamily); }

// Normalized: slope 1 / 0.8375 at 0, the curve over its full-scale value below 1, flat into 1.
TEST_P(YWaveshaperKneeKernelTest, SetupGivesTheNormalizedCurve) {
  EXPECT_NEAR(Knee(1.0), kKneeTop, 1e-15);
  EXPECT_NEAR(Knee(0.5) / kKneeTop, 0.5815648, 1e-7);  // (0.5 - 0.0125 - 0.1125 / 256) / 0.8375
  YWaveshaper w;
  w.Setup(kKneeType, 0.0, true, false);
  EXPECT_EQ(w.drive, 1.0f);
  EXPECT_EQ(w.curveScale, 1.0f);
  EXPECT_NEAR(w.outputScale, 1.0 / kKneeTop, 1e-7);
  w.mix = 1.0f;
  w.evenAmount = 0.0f;
  std::vector<std::pair<float, double>> cases;
  for (const float x : {1e-3f, 0.25f, 0.5f, -0.5f, 0.75f, 0.9f, 0.99f, -0.99f}) {
    cases.emplace_back(x, std::copysign(Knee(std::fabs(x)) / kKneeTop, x));
  }
  for (const float x : {1.0f, 1.5f, 40.0f, -1.0f, -7.0f}) cases.emplace_back(x, x < 0.0f ? -1.0 : 1.0);
  waveshaper_test::CheckFixtureCases(kKneeFamily, kPlainKind, w, cases, Fused());
  // The tone level barely matters below the knee, and the last percent below full scale bends by
  // less than 4e-4: the curve meets 1 with slope and curvature 0.
  EXPECT_NEAR(Knee(1e-3) / kKneeTop / 1e-3, 1.0 / kKneeTop, 1e-4);
  EXPECT_LT(1.0 - Knee(0.99) / kKneeTop, 4e-4);
  waveshaper_test::CheckSetupReachesOne(kKneeType, {1.0f, -1.0f, 0.9999999f, -0.9999999f, 1.0f, -1.0f, 0.9999999f});
}

TEST_P(YWaveshaperKneeKernelTest, CurveFixturesAtUnitScales) {
  constexpr double C = 0.875;  // the clip level, distinct from every curve value here
  const double k25 = Knee(0.25), k50 = Knee(0.5), k1 = Knee(1.0), k75 = Knee(0.75);
  struct Fixture {
    int32_t kind;
    float threshold, kneeGain;
    std::vector<std::pair<float, double>> cases;
  };
  const Fixture fixtures[] = {
      {kPlainKind, 0.0f, 1.0f, {{0.5f, k50}, {-0.5f, -k50}, {0.75f, k75}, {1.0f, C}, {7.0f, C}, {0.0f, 0.0}}},
      // The fold maps 1.5, 2.25, 2 and 3 to 0.5, 0.25, 0 and 1.
      {kFoldKind, 0.0f, 1.0f, {{1.5f, k50}, {2.25f, k25}, {2.0f, 0.0}, {3.0f, k1}, {-1.5f, -k50}}},
      {kThresholdKind, 0.5f, 1.0f, {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, k25 + 0.5}, {-0.75f, -(k25 + 0.5)}, {1.0f, C}}},
      {kThresholdFoldKind, 0.5f, 2.0f, {{0.25f, 0.25}, {1.25f, k25 + 0.5}, {2.0f, k50 + 0.5}, {1.5f, 0.5}, {-1.5f, -0.5}}},
  };
  for (const Fixture& f : fixtures) {
    YWaveshaper w;
    w.Setup(kKneeType, 0.0, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    w.threshold = f.threshold;
    w.drive = 1.0f;
    w.curveScale = 1.0f;
    w.outputScale = 1.0f;
    w.clipLevel = static_cast<float>(C);
    w.foldScale = f.kneeGain;
    waveshaper_test::CheckFixtureCases(kKneeFamily, f.kind, w, f.cases, Fused());
  }
}

TEST_P(YWaveshaperKneeKernelTest, CappedKneeGainShrinksTheFoldZone) {
  waveshaper_test::CheckCappedKnee({kKneeType, KneeKernel(kThresholdFoldKind), kKneeFamily.shape, 0.9999975f, 1e-7, -1.0},
                                   Fused());
}

}  // namespace
