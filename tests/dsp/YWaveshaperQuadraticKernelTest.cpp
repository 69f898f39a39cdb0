// The quadratic waveshaper's plain kernels (type 2) on every processor tier: selection, a double
// model of their formulas and the scalar oracle (every count, alignment and in place), the curve's
// fixtures, the split between groups and single samples, and the set-up's full-scale value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "YTierTestSupport.h"
#include "YWaveshaperOracle.h"
#include "YWaveshaperTestSupport.h"
#include "dsp/YProcessorLevel.h"
#include "dsp/YVectorKernelTable.h"
#include "dsp/YWaveshaper.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YWaveshaperKernels.h"

namespace {

using waveshaper_test::FoldModel;
using waveshaper_test::Sweep;
using waveshaper_test::Tolerance;
using waveshaper_test::Ulp;

using State = YWaveshaper::ChannelState;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class YWaveshaperQuadraticKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperQuadraticKernelTest, testing::ValuesIn(kTierLevels), TierName);

// The order carries meaning: the low bit is fold and values from 2 up have a threshold, so kind
// equals threshold * 2 + fold. QuadraticKernel decodes it that way, the selection test indexes its
// tables by it, and kNames and kOracleVariant must list their entries in the same order.
enum QuadraticKind : int32_t { kPlainKernel, kFoldKernel, kThresholdKernel, kThresholdFoldKernel };
const char* const kNames[] = {"ShapeQuadratic", "ShapeQuadraticFold", "ShapeQuadraticThreshold", "ShapeQuadraticThresholdFold"};
// The oracle's variant numbers: plain, threshold, fold, threshold and fold.
constexpr int32_t kOracleVariant[] = {0, 2, 1, 3};

// Looks the kernel up by kind instead of taking the one in a record, so the fold forms can be run
// too. Kind 3 asks for threshold 1 and fold 1; the last argument 2 is the curve type.
YWaveshaperBlockKernel QuadraticKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKernel ? 1 : 0, kind % 2, 2);
}


// The kernels' formulas in double from the record's float fields.
double QuadraticModel(int32_t kind, const YWaveshaper& w, double x) {
  const double u = std::fabs(x), t = w.threshold, g = w.outputScale, a = w.drive, b = w.curveScale;
  // A parabola that is 0 at v = 0 and peaks at 1 where a·v = 1. With a = 1, v = 0.5 gives 1 - 0.25
  // = 0.75, and a curve scale of 0.5 turns that into 0.375.
  const auto Curve = [a](double v) { return 1.0 - (a * v - 1.0) * (a * v - 1.0); };
  double s;
  switch (kind) {
    case kPlainKernel:
      // The clip level replaces the whole product, so neither b nor g scales it. NaN fails the
      // comparison and travels through the curve, staying NaN.
      s = u >= 1.0 ? w.clipLevel : Curve(u) * b * g;
      break;
    case kFoldKernel:
      s = Curve(FoldModel(u)) * b * g;
      break;
    case kThresholdKernel:
      // The threshold is tested before full scale. The pieces meet at u = t, because Curve(0) is 0
      // and leaves t·g, the same as the linear part.
      s = u < t ? g * u : u >= 1.0 ? w.clipLevel : (Curve(u - t) * b + t) * g;
      break;
    default:
      // Above 1 the knee is stretched, folded and shrunk back. With t = 0.5 and foldScale 2, u =
      // 1.25 gives 0.75·2 = 1.5, which folds to 0.5 and scales to 0.25, the same knee position as
      // u = 0.75. From t to 1 this model uses u - t directly, which agrees with the groups' folded
      // form only while foldScale is 1 / (1 - t).
      s = u < t ? g * u : (Curve(u > 1.0 ? FoldModel((u - t) * w.foldScale) * (1.0 - t) : u - t) * b + t) * g;
      break;
  }
  // The shape is computed on the magnitude and the sign put back here. -0 is not below 0, so it
  // keeps the positive result.
  const double y = x < 0.0 ? -s : s;
  double wet = y;
  if (static_cast<double>(w.evenAmount) > 1e-8) {
    // m is 0 where the shape leaves x unchanged or gives 0. Its square is added with the same sign
    // for both polarities, which is what breaks the odd symmetry: x = ±0.75 with y = ±0.6875 has m
    // = 0.0625 either way.
    const double m = std::min(std::fabs(y - x), std::fabs(y));
    wet += w.evenAmount * m * m;
  }
  return x * (1.0 - w.mix) + wet * w.mix;
}




// Type 2 through the set-up: amount 0.3 for the threshold forms, so the knee folds. The set-up never
// asks for the fold forms of type 2; they run on the same record.
YWaveshaper QuadraticShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(2, kind >= kThresholdKernel ? 0.3 : 0.0, true, false);
  // Both fields are written after Setup, so the test's values hold whatever the set-up stored in
  // them.
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

TEST_P(YWaveshaperQuadraticKernelTest, TypeTwoSelectsTheTiersQuadraticKernels) {
  const int32_t level = GetParam().level;
  using Kernel = YWaveshaperBlockKernel;
  const Kernel sse[] = {&tier_sse::ShapeQuadratic, &tier_sse::ShapeQuadraticFold, &tier_sse::ShapeQuadraticThreshold,
                        &tier_sse::ShapeQuadraticThresholdFold};
  const Kernel avx2[] = {&tier_avx2::ShapeQuadratic, &tier_avx2::ShapeQuadraticFold,
                         &tier_avx2::ShapeQuadraticThreshold, &tier_avx2::ShapeQuadraticThresholdFold};
  const Kernel avx512[] = {&tier_avx512::ShapeQuadratic, &tier_avx512::ShapeQuadraticFold,
                           &tier_avx512::ShapeQuadraticThreshold, &tier_avx512::ShapeQuadraticThresholdFold};
  // Every level below AVX2 shares the SSE kernels.
  const Kernel* want = level < kLevelAvx2 ? sse : level == kLevelAvx2 ? avx2 : avx512;
  for (int32_t threshold = 0; threshold < 2; ++threshold) {
    for (int32_t fold = 0; fold < 2; ++fold) {
      // Comparing addresses catches a wrong tier or swapped entry even where two kernels would
      // agree within tolerance.
      EXPECT_EQ(YVectorKernelTable::SelectWaveshaperKernel(0, threshold, fold, 2), want[threshold * 2 + fold])
          << threshold << " " << fold;
    }
  }
  // The pointer stored in the record by the set-up has to match the table's choice as well; only
  // the two forms the set-up asks for are checked.
  EXPECT_EQ(QuadraticShaper(kPlainKernel, 1.0f, 0.0f).kernel, want[kPlainKernel]);
  EXPECT_EQ(QuadraticShaper(kThresholdKernel, 1.0f, 0.0f).kernel, want[kThresholdKernel]);
}

TEST_P(YWaveshaperQuadraticKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  const std::vector<float> sweep = Sweep(kMaxCount, 7, 3.0f);
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const float even : {0.0f, 0.35f}) {
      SCOPED_TRACE(testing::Message() << kNames[kind] << " even " << even);
      const YWaveshaper w = QuadraticShaper(kind, 0.7f, even);
      const YWaveshaperBlockKernel kernel = QuadraticKernel(kind);
      for (int32_t count = 0; count <= kMaxCount; ++count) {
        const std::vector<float> in(sweep.begin(), sweep.begin() + count);
        std::vector<float> oracle(in.size());
        State oracleState{};
        waveshaper_oracle::Run(2, kOracleVariant[kind], w, oracleState, in.data(), oracle.data(), count);
        for (const int32_t offset : kOffsets) {
          YGuardedArray<float> source(in, offset), inPlace(in, offset);
          // The offset 1 - offset differs from the source's, so input and output are placed
          // differently. The fill of 5 stays visible in a sample the kernel fails to write.
          YGuardedArray<float> apart(std::vector<float>(static_cast<size_t>(count), 5.0f), 1 - offset);
          State state{};
          kernel(&w, &state, source.data(), apart.data(), count);
          kernel(&w, &state, inPlace.data(), inPlace.data(), count);
          ASSERT_TRUE(apart.GuardsIntact() && inPlace.GuardsIntact() && source.GuardsIntact()) << count;
          // Count 7 gives 4: samples 0-3 are computed as a group, 4-6 singly. The fused tolerance
          // applies only to the former, and only on tiers with fused arithmetic.
          const int32_t groups = count / 4 * 4;
          for (int32_t i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            const double want = QuadraticModel(kind, w, in[k]);
            const double tolerance = Tolerance(want, Fused() && i < groups);
            ASSERT_NEAR(apart.data()[i], want, tolerance) << count << " " << i << " x " << in[k];
            // Kernel and oracle may each stray from the model by one tolerance, so they may lie
            // two apart.
            ASSERT_NEAR(apart.data()[i], oracle[k], 2.0 * tolerance) << count << " " << i << " x " << in[k];
            // Bit equality, not closeness: writing over the input must not change any result, for
            // instance by reading a sample already replaced.
            ASSERT_EQ(BitsOf(apart.data()[i]), BitsOf(inPlace.data()[i])) << count << " " << i;
            ASSERT_EQ(BitsOf(source.data()[i]), BitsOf(in[k]));
          }
        }
      }
      // Zero and negative counts must return without writing, so all eight fill values and the
      // guards survive.
      for (const int32_t count : {0, -5}) {
        YGuardedArray<float> out(std::vector<float>(8, 5.0f), 0);
        State state{};
        kernel(&w, &state, sweep.data(), out.data(), count);
        for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(out.data()[i], 5.0f);
        EXPECT_TRUE(out.GuardsIntact());
      }
    }
  }
}

// Groups end at the last multiple of 4: 31 samples of one value give the group value at 0-27 and the
// single-sample value at 28-30, whatever the tier's group widths. Only AVX-512's 16-lane fold rounds
// differently from its narrower groups, so samples 0-15 are held to a 16-sample block.
TEST_P(YWaveshaperQuadraticKernelTest, LastCountModFourSamplesGoOneAtATime) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    const YWaveshaper w = QuadraticShaper(kind, 0.6f, 0.3f);
    for (const float x : {0.37f, -0.81f, 1.7f}) {
      std::vector<float> wide(16, x), group(4, x), single(3, x), block(31, x);
      State state{};
      QuadraticKernel(kind)(&w, &state, wide.data(), wide.data(), 16);
      QuadraticKernel(kind)(&w, &state, group.data(), group.data(), 4);
      QuadraticKernel(kind)(&w, &state, single.data(), single.data(), 3);
      QuadraticKernel(kind)(&w, &state, block.data(), block.data(), 31);
      for (int32_t i = 0; i < 31; ++i) {
        const float want = i < 16 ? wide[0] : i < 28 ? group[0] : single[0];
        EXPECT_EQ(BitsOf(block[static_cast<size_t>(i)]), BitsOf(want)) << kNames[kind] << " " << x << " " << i;
      }
      // All 16 lanes must agree, which lets wide[0] stand for the whole block.
      for (const float v : wide) EXPECT_EQ(BitsOf(v), BitsOf(wide[0]));
      // The fold form is left out on every fused tier, since its 16-sample result may round
      // differently there; the other three kinds must match bit for bit.
      if (kind != kFoldKernel || !Fused()) {
        EXPECT_EQ(BitsOf(wide[0]), BitsOf(group[0])) << kNames[kind] << " " << x;
      }
    }
  }
}

// The names do not match the record's: inputScale is stored in drive, outputScale in curveScale
// and clip in clipLevel. The record's own outputScale is held at 1.
struct QuadraticFixture {
  int32_t kind;
  float threshold, inputScale, outputScale, clip;
  std::vector<std::pair<float, double>> cases;
};

TEST_P(YWaveshaperQuadraticKernelTest, CurveFixtures) {
  // In the threshold row, x = 0.75 leaves a knee of 0.25: 1 - (2·0.25 - 1)² = 0.75, times 0.25
  // plus 0.5 is 0.6875. The last row's clip level 0.125 matches none of its outputs, so a kernel
  // that clipped there would fail at x = 1.
  const QuadraticFixture fixtures[] = {
      {kPlainKernel, 0.0f, 1.0f, 0.5f, 0.5f, {{0.5f, 0.375}, {-0.5f, -0.375}, {0.0f, 0.0}, {1.0f, 0.5}, {7.0f, 0.5}}},
      {kFoldKernel, 0.0f, 1.0f, 0.5f, 0.5f, {{1.5f, 0.375}, {2.5f, 0.375}, {2.0f, 0.0}, {3.0f, 0.5}, {-1.5f, -0.375}}},
      {kThresholdKernel,
       0.5f,
       2.0f,
       0.25f,
       0.75f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, 0.6875}, {-0.75f, -0.6875}, {1.0f, 0.75}, {0.0f, 0.0}}},
      // At exactly 1 the single samples take u - T unfolded, the groups fold((u - T)·K)·(1 - T): both 1/2.
      {kThresholdFoldKernel,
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
    // 2 is 1 / (1 - 0.5), the gain that fits the threshold of 0.5, so groups and single samples
    // share one expected value.
    w.foldScale = 2.0f;
    for (const auto& [x, want] : f.cases) {
      // Counts 1 and 3 run single samples only, 4, 8 and 16 groups only, and 19 both.
      for (const int32_t count : {1, 3, 4, 8, 16, 19}) {
        std::vector<float> block(static_cast<size_t>(count), x);
        State state{};
        // The kernel comes from the fixture's kind, not from w.kernel, which the set-up chose for
        // amount 0 before the fields were overwritten.
        QuadraticKernel(f.kind)(&w, &state, block.data(), block.data(), count);
        for (int32_t i = 0; i < count; ++i) {
          EXPECT_NEAR(block[static_cast<size_t>(i)], want, Tolerance(want, Fused() && i < count / 4 * 4))
              << kNames[f.kind] << " x " << x << " count " << count << " at " << i;
        }
      }
    }
  }
}

TEST_P(YWaveshaperQuadraticKernelTest, MixZeroSignedZeroNaNAndOddness) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const float even : {0.0f, 1e-8f, 0.5f}) {
      SCOPED_TRACE(testing::Message() << kNames[kind] << " even " << even);
      for (const int32_t count : {3, 4, 16, 23}) {
        const std::vector<float> in = Sweep(count, 11, 4.0f);
        // mix 0 gives the input exactly.
        const YWaveshaper dry = QuadraticShaper(kind, 0.0f, even);
        std::vector<float> out(in.size());
        State state{};
        QuadraticKernel(kind)(&dry, &state, in.data(), out.data(), count);
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(BitsOf(out[i]), BitsOf(in[i]));
        // -0 and +0 give +0, NaN gives NaN.
        const YWaveshaper w = QuadraticShaper(kind, 0.8f, even);
        std::vector<float> zeros(in.size(), -0.0f), plusZeros(in.size(), 0.0f), nans(in.size(), kNaN);
        QuadraticKernel(kind)(&w, &state, zeros.data(), zeros.data(), count);
        QuadraticKernel(kind)(&w, &state, plusZeros.data(), plusZeros.data(), count);
        QuadraticKernel(kind)(&w, &state, nans.data(), nans.data(), count);
        for (size_t i = 0; i < in.size(); ++i) {
          // Comparing bits tells +0 from -0, which a float comparison treats as equal.
          EXPECT_EQ(BitsOf(zeros[i]), 0u) << i;
          EXPECT_EQ(BitsOf(plusZeros[i]), 0u) << i;
          EXPECT_TRUE(std::isnan(nans[i])) << i;
        }
        // Without the even term (1e-8 as a float lies below 1e-8) negating the block negates the output.
        std::vector<float> plus = in, minus(in.size());
        for (size_t i = 0; i < in.size(); ++i) minus[i] = -in[i];
        QuadraticKernel(kind)(&w, &state, plus.data(), plus.data(), count);
        QuadraticKernel(kind)(&w, &state, minus.data(), minus.data(), count);
        for (size_t i = 0; i < in.size(); ++i) {
          // A zero sum also accepts +0 from both inputs, where comparing the bits of one output
          // with the negated other would fail.
          const double sum = static_cast<double>(plus[i]) + static_cast<double>(minus[i]);
          if (even < 0.1f) {
            EXPECT_EQ(sum, 0.0) << i << " x " << in[i];
          } else {
            // With it, out(x) + out(-x) = 2·e·μ²·mix.
            YWaveshaper shaped = w;
            // With mix 1 and no even term the model returns the bare shape y, which μ is computed
            // from.
            shaped.mix = 1.0f;
            shaped.evenAmount = 0.0f;
            const double y = QuadraticModel(kind, shaped, std::fabs(in[i]));
            const double mu = std::min(std::fabs(y - std::fabs(in[i])), std::fabs(y));
            // The dry part and y are odd and cancel in the sum; only the even term remains, once
            // from each sign.
            EXPECT_NEAR(sum, 2.0 * even * mu * mu * w.mix, 1e-5) << i << " x " << in[i];
          }
        }
      }
    }
  }
}

// Normalized, the plain and threshold forms reach the clip level 1 at full scale; with a capped knee
// gain the threshold-fold groups shrink the zone from T to 1 and the single samples do not.
TEST_P(YWaveshaperQuadraticKernelTest, SetupReachesOneAndACappedKneeSplitsGroupsFromSingles) {
  for (const double amount : {0.0, 0.5, 0.9}) {
    YWaveshaper w;
    w.Setup(2, amount, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    // Seven samples make one group and three singles, so both paths meet full scale. Exactly ±1
    // takes the clip level and must be exact; samples 2, 3 and 6 lie just below 1, go through the
    // curve and get a tolerance.
    std::vector<float> block{1.0f, -1.0f, 0.9999999f, -0.9999999f, 1.0f, -1.0f, 0.9999999f};
    State state{};
    w.kernel(&w, &state, block.data(), block.data(), static_cast<int32_t>(block.size()));
    for (size_t i = 0; i < block.size(); ++i) {
      const float want = i % 2 == 0 ? 1.0f : -1.0f;
      if (i == 2 || i == 3 || i == 6) {
        EXPECT_NEAR(block[i], want, 1e-6) << amount << " " << i;
      } else {
        EXPECT_EQ(block[i], want) << amount << " " << i;
      }
    }
  }
  YWaveshaper w;
  w.Setup(2, 0.999995, true, false);
  // Uncapped, the gain would be about 1 / (1 - 0.999995) = 200000. The split below depends on the
  // cap, so the test stops if it no longer applies.
  ASSERT_EQ(w.foldScale, 100000.0f);
  w.mix = 1.0f;
  w.evenAmount = 0.0f;
  const float x = 0.9999975f;
  // At or below the threshold there would be no knee to shrink, and both paths would give the same
  // value.
  ASSERT_GT(x, w.threshold);
  std::vector<float> block(5, x);
  State state{};
  QuadraticKernel(kThresholdFoldKernel)(&w, &state, block.data(), block.data(), 5);
  const double t = w.threshold, a = w.drive, b = w.curveScale, g = w.outputScale, d = x - t;
  const auto Curve = [a](double v) { return 1.0 - (a * v - 1.0) * (a * v - 1.0); };
  // With a threshold near 0.999995, d is about 2.5e-6: times 100000 is 0.25, times 1 - t about
  // 1.25e-6, half of the d that the single sample uses.
  const double group = (Curve(FoldModel(d * w.foldScale) * (1.0 - t)) * b + t) * g;
  const double single = (Curve(d) * b + t) * g;
  EXPECT_GT(std::fabs(group - single), 1e-7);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(block[static_cast<size_t>(i)], group, Tolerance(group, Fused()) + 1e-6) << i;
  // The fifth sample is the one left after the group of four, so it follows the unshrunk formula
  // and takes the unfused tolerance.
  EXPECT_NEAR(block[4], single, Tolerance(single, false) + 1e-6);
}

}  // namespace
