// The quadratic waveshaper's plain kernels (type 2) on every processor tier: selection, a double
// model of their formulas and the scalar oracle (every count, alignment and in place), the curve's
// fixtures, a block's last samples shaped as the widest group, and the set-up's full-scale value.
#include <gtest/gtest.h>

#include <algorithm>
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
using waveshaper_test::kInf;

class YWaveshaperQuadraticKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperQuadraticKernelTest, testing::ValuesIn(kTierLevels), TierName);

using enum waveshaper_test::FamilyKind;
const char* const kQuadraticNames[] = {"ShapeQuadratic", "ShapeQuadraticFold", "ShapeQuadraticThreshold",
                                       "ShapeQuadraticThresholdFold"};

YWaveshaperBlockKernel QuadraticKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKind ? 1 : 0, kind % 2, 2);
}

// Type 2 through the set-up: amount 0.3 for the threshold forms, so the knee folds. The set-up never
// asks for the fold forms of type 2; they run on the same record.
YWaveshaper QuadraticShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(2, kind >= kThresholdKind ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

const waveshaper_test::KernelFamily kQuadraticFamily = {kQuadraticNames, 2, &QuadraticKernel, &QuadraticShaper,
                                                        [](const YWaveshaper& w, double v) {
                                                          const double a = w.drive;
                                                          return (1.0 - (a * v - 1.0) * (a * v - 1.0)) * w.curveScale;
                                                        }};

TEST_P(YWaveshaperQuadraticKernelTest, TypeTwoSelectsTheTiersQuadraticKernels) {
  const int32_t level = GetParam().level;
  using Kernel = YWaveshaperBlockKernel;
  const Kernel sse[] = {&tier_sse::ShapeQuadratic, &tier_sse::ShapeQuadraticFold, &tier_sse::ShapeQuadraticThreshold,
                        &tier_sse::ShapeQuadraticThresholdFold};
  const Kernel avx2[] = {&tier_avx2::ShapeQuadratic, &tier_avx2::ShapeQuadraticFold,
                         &tier_avx2::ShapeQuadraticThreshold, &tier_avx2::ShapeQuadraticThresholdFold};
  const Kernel avx512[] = {&tier_avx512::ShapeQuadratic, &tier_avx512::ShapeQuadraticFold,
                           &tier_avx512::ShapeQuadraticThreshold, &tier_avx512::ShapeQuadraticThresholdFold};
  const Kernel* want = level < kLevelAvx2 ? sse : level == kLevelAvx2 ? avx2 : avx512;
  waveshaper_test::CheckSelection(want, {2});
  EXPECT_EQ(QuadraticShaper(kPlainKind, 1.0f, 0.0f).kernel, want[kPlainKind]);
  EXPECT_EQ(QuadraticShaper(kThresholdKind, 1.0f, 0.0f).kernel, want[kThresholdKind]);
}

TEST_P(YWaveshaperQuadraticKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  waveshaper_test::CheckModelAndOracle(kQuadraticFamily, Fused());
}

TEST_P(YWaveshaperQuadraticKernelTest, BlockTailsShapeAsTheWidestGroup) {
  waveshaper_test::CheckTailsShapeAsTheWidestGroup(kQuadraticFamily);
}

struct QuadraticFixture {
  int32_t kind;
  float threshold, inputScale, outputScale, clip;
  std::vector<std::pair<float, double>> cases;
};

TEST_P(YWaveshaperQuadraticKernelTest, CurveFixtures) {
  const QuadraticFixture fixtures[] = {
      {kPlainKind, 0.0f, 1.0f, 0.5f, 0.5f, {{0.5f, 0.375}, {-0.5f, -0.375}, {0.0f, 0.0}, {1.0f, 0.5}, {7.0f, 0.5}}},
      {kFoldKind, 0.0f, 1.0f, 0.5f, 0.5f, {{1.5f, 0.375}, {2.5f, 0.375}, {2.0f, 0.0}, {3.0f, 0.5}, {-1.5f, -0.375}}},
      {kThresholdKind,
       0.5f,
       2.0f,
       0.25f,
       0.75f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, 0.6875}, {-0.75f, -0.6875}, {1.0f, 0.75}, {0.0f, 0.0}}},
      // At exactly 1 the unfolded form takes u - T unfolded, the groups fold((u - T)·K)·(1 - T): both 1/2.
      {kThresholdFoldKind,
       0.5f,
       2.0f,
       0.25f,
       0.125f,
       {{0.25f, 0.25},
        {0.75f, 0.6875},
        {1.25f, 0.6875},
        {1.0f, 0.75},
        {2.0f, 0.75},
        {1.5f, 0.5},
        {2.5f, 0.5},
        {-2.5f, -0.5}}},
  };
  for (const QuadraticFixture& f : fixtures) {
    YWaveshaper w;
    w.Setup(2, 0.0, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    w.threshold = f.threshold;
    w.drive = f.inputScale;
    w.curveScale = f.outputScale;
    w.outputScale = 1.0f;
    w.clipLevel = f.clip;
    w.foldScale = 2.0f;
    waveshaper_test::CheckFixtureCases(kQuadraticFamily, f.kind, w, f.cases, Fused());
  }
}

TEST_P(YWaveshaperQuadraticKernelTest, MixZeroSignedZeroNaNAndOddness) {
  waveshaper_test::CheckSymmetry(kQuadraticFamily);
}

// Normalized, the plain and threshold forms reach the clip level 1 at full scale; with a capped knee
// gain the threshold-fold groups shrink the zone from T to 1 and so do a block's last samples.
TEST_P(YWaveshaperQuadraticKernelTest, SetupReachesOneAndACappedKneeShrinksTheFoldZone) {
  waveshaper_test::CheckSetupReachesOne(2, {1.0f, -1.0f, 0.9999999f, -0.9999999f, 1.0f, -1.0f, 0.9999999f});
  waveshaper_test::CheckCappedKnee(
      {2, QuadraticKernel(kThresholdFoldKind), kQuadraticFamily.shape, 0.9999975f, 1e-7, -1.0}, Fused());
}

}  // namespace
