// The cubic soft-clip waveshaper's plain kernels (types 1 and 7) on every processor tier: selection,
// a double model of their formulas and the scalar oracle (every count, alignment and in place), the
// curve's fixtures, a block's last samples shaped as the widest group, and the set-up's full-scale value.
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

class YWaveshaperCubicKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperCubicKernelTest, testing::ValuesIn(kTierLevels), TierName);

using enum waveshaper_test::FamilyKind;
const char* const kCubicNames[] = {"ShapeCubic", "ShapeCubicFold", "ShapeCubicThreshold", "ShapeCubicThresholdFold"};

YWaveshaperBlockKernel CubicKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKind ? 1 : 0, kind % 2, kind % 2 != 0 ? 7 : 1);
}

double CubicCurve(double v) { return v - 0.15 * v * v - 0.15 * v * v * v; }

// Type 1 or 7 through the set-up: amount 0.3 for the threshold forms, so the knee folds.
YWaveshaper CubicShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(kind % 2 != 0 ? 7 : 1, kind >= kThresholdKind ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

const waveshaper_test::KernelFamily kCubicFamily = {
    kCubicNames, 1, &CubicKernel, &CubicShaper,
    [](const YWaveshaper& w, double v) { return CubicCurve(v * w.drive) * w.curveScale; }};

TEST_P(YWaveshaperCubicKernelTest, TypesOneAndSevenSelectTheTiersCubicKernels) {
  const int32_t level = GetParam().level;
  using Kernel = YWaveshaperBlockKernel;
  const Kernel sse[] = {&tier_sse::ShapeCubic, &tier_sse::ShapeCubicFold, &tier_sse::ShapeCubicThreshold,
                        &tier_sse::ShapeCubicThresholdFold};
  const Kernel avx2[] = {&tier_avx2::ShapeCubic, &tier_avx2::ShapeCubicFold, &tier_avx2::ShapeCubicThreshold,
                         &tier_avx2::ShapeCubicThresholdFold};
  const Kernel avx512[] = {&tier_avx512::ShapeCubic, &tier_avx512::ShapeCubicFold, &tier_avx512::ShapeCubicThreshold,
                           &tier_avx512::ShapeCubicThresholdFold};
  const Kernel* want = level < kLevelAvx2 ? sse : level == kLevelAvx2 ? avx2 : avx512;
  waveshaper_test::CheckSelection(want, {1, 7});
  // Through the set-up: type 7 folds, type 1 does not; the amount chooses the threshold form.
  for (int32_t kind = 0; kind < 4; ++kind)
    EXPECT_EQ(CubicShaper(kind, 1.0f, 0.0f).kernel, want[kind]) << kCubicNames[kind];
}

TEST_P(YWaveshaperCubicKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  waveshaper_test::CheckModelAndOracle(kCubicFamily, Fused());
}

// Groups end at the last multiple of 4: 31 samples of one value give the group value at 0-27 and the
// single-sample value at 28-30, whatever the tier's group widths.
TEST_P(YWaveshaperCubicKernelTest, BlockTailsShapeAsTheWidestGroup) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    const YWaveshaper w = CubicShaper(kind, 0.6f, 0.3f);
    for (const float x : {0.37f, -0.81f, 1.7f}) {
      std::vector<float> group(4, x), single(3, x), block(31, x);
      State state{};
      CubicKernel(kind)(&w, &state, group.data(), group.data(), 4);
      CubicKernel(kind)(&w, &state, single.data(), single.data(), 3);
      CubicKernel(kind)(&w, &state, block.data(), block.data(), 31);
      for (int32_t i = 0; i < 31; ++i) {
        EXPECT_EQ(BitsOf(block[static_cast<size_t>(i)]), BitsOf(i < 28 ? group[0] : single[0]))
            << kCubicNames[kind] << " " << x << " " << i;
      }
    }
  }
}

struct CubicFixture {
  int32_t kind;
  float threshold, inputScale, kneeGain;
  std::vector<std::pair<float, double>> cases;  // input, output (C for the clip level)
};

TEST_P(YWaveshaperCubicKernelTest, CurveFixtures) {
  constexpr double C = 0.875;  // the clip level, distinct from every curve value here
  const double peak = 0.7248232177119183, c75 = 0.6023437500, c25 = 0.23828125, c50 = 0.44375;
  const CubicFixture fixtures[] = {
      // u·a = 1 gives C(1) = 0.7; u·a = v* gives the maximum.
      {kPlainKind, 0.0f, 2.0f, 1.0f, {{0.5f, 0.7}, {-0.5f, -0.7}, {1.0f, C}, {-1.0f, -C}, {7.0f, C}, {0.0f, 0.0}}},
      {kPlainKind, 0.0f, 2.3883838f, 1.0f, {{0.5f, peak}, {-0.5f, -peak}}},
      {kFoldKind,
       0.0f,
       1.0f,
       1.0f,
       {{1.25f, c75}, {2.25f, c25}, {3.0f, 0.7}, {2.0f, 0.0}, {1.0f, 0.7}, {-1.25f, -c75}, {0.0f, 0.0}}},
      {kThresholdKind,
       0.5f,
       1.0f,
       1.0f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, c25 + 0.5}, {-0.75f, -(c25 + 0.5)}, {1.0f, C}, {2.0f, C}, {0.0f, 0.0}}},
      // At exactly 1 the unfolded form takes w = 1 - t unfolded, the groups F(1) = 1: both 0.5.
      {kThresholdFoldKind,
       0.5f,
       1.0f,
       2.0f,
       {{0.25f, 0.25},
        {0.5f, 0.5},
        {0.75f, c25 + 0.5},
        {1.25f, c25 + 0.5},
        {1.0f, c50 + 0.5},
        {2.0f, c50 + 0.5},
        {1.5f, 0.5},
        {-1.5f, -0.5},
        {0.0f, 0.0}}},
  };
  for (const CubicFixture& f : fixtures) {
    YWaveshaper w;
    w.Setup(1, 0.0, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    w.threshold = f.threshold;
    w.drive = f.inputScale;
    w.curveScale = 1.0f;
    w.outputScale = 1.0f;
    w.clipLevel = static_cast<float>(C);
    w.foldScale = f.kneeGain;
    waveshaper_test::CheckFixtureCases(kCubicFamily, f.kind, w, f.cases, Fused());
  }
  // The set-up's scales: the curve's argument reaches v* at full scale.
  EXPECT_NEAR(CubicCurve(1.1941919f), peak, 1e-7);
}

TEST_P(YWaveshaperCubicKernelTest, MixZeroSignedZeroNaNAndOddness) { waveshaper_test::CheckSymmetry(kCubicFamily); }

TEST_P(YWaveshaperCubicKernelTest, SetupReachesOneAndACappedKneeShrinksTheFoldZone) {
  waveshaper_test::CheckSetupReachesOne(1, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f});
  waveshaper_test::CheckSetupReachesOne(7, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f}, 1.2e-7f);
  waveshaper_test::CheckCappedKnee({7, CubicKernel(kThresholdFoldKind), kCubicFamily.shape, 0.9999975f, 1e-7, -1.0},
                                   Fused());
}

}  // namespace
