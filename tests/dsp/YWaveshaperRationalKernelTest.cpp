// The rational waveshaper's plain kernels (type 3) on every processor tier: selection, a double model
// of their formulas and the scalar oracle (every count, alignment and in place), the curve's fixtures,
// the split between groups and single samples, the groups' division by the reciprocal estimate
// against the single samples' exact one, and the set-up's full-scale value.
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
using waveshaper_test::UlpDistance;

using State = YWaveshaper::ChannelState;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class YWaveshaperRationalKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperRationalKernelTest, testing::ValuesIn(kTierLevels), TierName);

enum RationalKind : int32_t { kPlainKernel, kFoldKernel, kThresholdKernel, kThresholdFoldKernel };
const char* const kNames[] = {"ShapeRational", "ShapeRationalFold", "ShapeRationalThreshold",
                              "ShapeRationalThresholdFold"};
// The oracle's variant numbers: plain, threshold, fold, threshold and fold.
constexpr int32_t kOracleVariant[] = {0, 2, 1, 3};

YWaveshaperBlockKernel RationalKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKernel ? 1 : 0, kind % 2, 3);
}

// The kernels' formulas in double from the record's float fields: k only in the denominator, the
// shape gain on the numerator (plain, fold) or on threshold plus knee, the clip level unscaled.
double RationalModel(int32_t kind, const YWaveshaper& w, double x) {
  const double u = std::fabs(x), t = w.threshold, g = w.outputScale, k = w.drive;
  const auto Knee = [k](double v) { return v / (1.0 + (k * v) * (k * v)); };
  double s;
  switch (kind) {
    case kPlainKernel:
      s = u >= 1.0 ? w.clipLevel : g * Knee(u);
      break;
    case kFoldKernel:
      s = g * Knee(FoldModel(u));
      break;
    case kThresholdKernel:
      s = u < t ? g * u : u >= 1.0 ? w.clipLevel : (Knee(u - t) + t) * g;
      break;
    default:
      s = u < t ? g * u : (Knee(u > 1.0 ? FoldModel((u - t) * w.foldScale) * (1.0 - t) : u - t) + t) * g;
      break;
  }
  const double y = x < 0.0 ? -s : s;
  double wet = y;
  if (static_cast<double>(w.evenAmount) > 1e-8) {
    const double m = std::min(std::fabs(y - x), std::fabs(y));
    wet += w.evenAmount * m * m;
  }
  return x * (1.0 - w.mix) + wet * w.mix;
}

// Type 3 through the set-up: amount 0.3 for the threshold forms, so the knee folds. The set-up never
// asks for the fold forms of type 3; they run on the same record.
YWaveshaper RationalShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(3, kind >= kThresholdKernel ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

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
  for (int32_t threshold = 0; threshold < 2; ++threshold) {
    for (int32_t fold = 0; fold < 2; ++fold) {
      EXPECT_EQ(YVectorKernelTable::SelectWaveshaperKernel(0, threshold, fold, 3), want[threshold * 2 + fold])
          << threshold << " " << fold;
    }
  }
  EXPECT_EQ(RationalShaper(kPlainKernel, 1.0f, 0.0f).kernel, want[kPlainKernel]);
  EXPECT_EQ(RationalShaper(kThresholdKernel, 1.0f, 0.0f).kernel, want[kThresholdKernel]);
}

TEST_P(YWaveshaperRationalKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  const std::vector<float> sweep = Sweep(kMaxCount, 7, 3.0f);
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const float even : {0.0f, 0.35f}) {
      SCOPED_TRACE(testing::Message() << kNames[kind] << " even " << even);
      const YWaveshaper w = RationalShaper(kind, 0.7f, even);
      const YWaveshaperBlockKernel kernel = RationalKernel(kind);
      for (int32_t count = 0; count <= kMaxCount; ++count) {
        const std::vector<float> in(sweep.begin(), sweep.begin() + count);
        std::vector<float> oracle(in.size());
        State oracleState{};
        waveshaper_oracle::Run(3, kOracleVariant[kind], w, oracleState, in.data(), oracle.data(), count);
        for (const int32_t offset : kOffsets) {
          YGuardedArray<float> source(in, offset), inPlace(in, offset);
          YGuardedArray<float> apart(std::vector<float>(static_cast<size_t>(count), 5.0f), 1 - offset);
          State state{};
          kernel(&w, &state, source.data(), apart.data(), count);
          kernel(&w, &state, inPlace.data(), inPlace.data(), count);
          ASSERT_TRUE(apart.GuardsIntact() && inPlace.GuardsIntact() && source.GuardsIntact()) << count;
          const int32_t groups = count / 4 * 4;
          for (int32_t i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            const double want = RationalModel(kind, w, in[k]);
            const double tolerance = Tolerance(want, Fused() && i < groups);
            ASSERT_NEAR(apart.data()[i], want, tolerance) << count << " " << i << " x " << in[k];
            ASSERT_NEAR(apart.data()[i], oracle[k], 2.0 * tolerance) << count << " " << i << " x " << in[k];
            ASSERT_EQ(BitsOf(apart.data()[i]), BitsOf(inPlace.data()[i])) << count << " " << i;
            ASSERT_EQ(BitsOf(source.data()[i]), BitsOf(in[k]));
          }
        }
      }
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
// single-sample value at 28-30. AVX-512's 16-lane groups start from a finer reciprocal estimate than
// its groups of 8 and 4, so samples 0-15 are held to a 16-sample block.
TEST_P(YWaveshaperRationalKernelTest, LastCountModFourSamplesGoOneAtATime) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    const YWaveshaper w = RationalShaper(kind, 0.6f, 0.3f);
    for (const float x : {0.37f, -0.81f, 1.7f}) {
      std::vector<float> wide(16, x), group(4, x), single(3, x), block(31, x);
      State state{};
      RationalKernel(kind)(&w, &state, wide.data(), wide.data(), 16);
      RationalKernel(kind)(&w, &state, group.data(), group.data(), 4);
      RationalKernel(kind)(&w, &state, single.data(), single.data(), 3);
      RationalKernel(kind)(&w, &state, block.data(), block.data(), 31);
      for (int32_t i = 0; i < 31; ++i) {
        const float want = i < 16 ? wide[0] : i < 28 ? group[0] : single[0];
        EXPECT_EQ(BitsOf(block[static_cast<size_t>(i)]), BitsOf(want)) << kNames[kind] << " " << x << " " << i;
      }
      for (const float v : wide) EXPECT_EQ(BitsOf(v), BitsOf(wide[0]));
      for (const float v : single) EXPECT_EQ(BitsOf(v), BitsOf(single[0]));
    }
  }
}

// The quotient alone, at mix 1 without the even term: a group returns y itself, a single sample
// x + (y - x). Blocks of 1-3 divide exactly, bit for bit with the tier's own single-sample formula;
// every group lies within 2 ulp of that division, AVX-512's 16-lane groups (14-bit estimate) within 1.
TEST_P(YWaveshaperRationalKernelTest, GroupsDivideWithinAFewUlpAndShortBlocksExactly) {
  for (const int32_t kind : {kPlainKernel, kFoldKernel}) {
    const YWaveshaper w = RationalShaper(kind, 1.0f, 0.0f);
    const std::vector<float> in = Sweep(4096, 23, kind == kFoldKernel ? 3.0f : 0.999f);
    const auto Exact = [&](float x) {
      const float u = std::fabs(x);
      const float v = kind == kFoldKernel ? static_cast<float>(FoldModel(u)) : u;
      const float kv = w.drive * v;
      const float den = Fused() ? std::fmaf(kv, kv, 1.0f) : kv * kv + 1.0f;
      const float s = (w.outputScale * v) / den;
      return x < 0.0f ? -s : s;
    };
    int64_t worst[3] = {0, 0, 0};  // groups of 4, 8 and 16
    int32_t inexact[3] = {0, 0, 0};
    for (const float x : in) {
      const float y = Exact(x);
      for (const int32_t count : {1, 2, 3}) {
        std::vector<float> block(static_cast<size_t>(count), x);
        State state{};
        RationalKernel(kind)(&w, &state, block.data(), block.data(), count);
        for (const float v : block) ASSERT_EQ(BitsOf(v), BitsOf(x + (y - x))) << kNames[kind] << " x " << x;
      }
      for (int32_t width = 0; width < 3; ++width) {
        const int32_t count = 4 << width;
        std::vector<float> block(static_cast<size_t>(count), x);
        State state{};
        RationalKernel(kind)(&w, &state, block.data(), block.data(), count);
        const int64_t distance = UlpDistance(block[0], y);
        worst[width] = std::max(worst[width], distance);
        inexact[width] += distance != 0 ? 1 : 0;
      }
    }
    SCOPED_TRACE(testing::Message() << kNames[kind] << " inexact of 4096: " << inexact[0] << " " << inexact[1] << " "
                                    << inexact[2]);
    EXPECT_LE(worst[0], 2);
    EXPECT_LE(worst[1], 2);
    if (GetParam().level >= kLevelAvx512) {
      EXPECT_LE(worst[2], 1);
      EXPECT_LT(inexact[2] * 4, inexact[1]);  // the finer estimate misses far less often
    } else {
      EXPECT_LE(worst[2], 2);
    }
  }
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
      {kPlainKernel, 0.0f, 1.0f, 1.0f, 0.0f, {{0.5f, 0.4}, {-0.5f, -0.4}, {1.0f, C}, {3.0f, C}, {0.0f, 0.0}}},
      {kFoldKernel,
       0.0f,
       1.0f,
       1.0f,
       0.0f,
       {{1.25f, 0.48}, {2.0f, 0.0}, {2.5f, 0.4}, {3.0f, 0.5}, {1.0f, 0.5}, {-1.25f, -0.48}, {0.0f, 0.0}}},
      // t 1/2, k 2 (the set-up's k for amount 1/2): the knee w / (1 + 4 w^2) tops out at 1/4 at u = 1.
      {kThresholdKernel,
       0.5f,
       2.0f,
       1.0f,
       0.0f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, 0.7}, {-0.75f, -0.7}, {0.9999f, 0.75}, {1.0f, C}, {2.0f, C}}},
      // With mix 1 and e = 1: d = -0.05, h = 0.05, so 0.7 + 0.0025.
      {kThresholdKernel, 0.5f, 2.0f, 1.0f, 1.0f, {{0.75f, 0.7025}, {-0.75f, -0.6975}}},
      // A threshold above full scale keeps 1 <= u < t linear; the clip level only from t on.
      {kThresholdKernel, 1.5f, 2.0f, 1.0f, 0.0f, {{1.0f, 1.0}, {1.2f, 1.2}, {-1.4f, -1.4}, {1.5f, C}, {2.0f, C}}},
      // g 2: (u - t) g folds, (1 - t) scales it back; at exactly 1 both paths give w = 1/2.
      {kThresholdFoldKernel,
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
    for (const auto& [x, want] : f.cases) {
      for (const int32_t count : {1, 3, 4, 8, 16, 19}) {
        std::vector<float> block(static_cast<size_t>(count), x);
        State state{};
        RationalKernel(f.kind)(&w, &state, block.data(), block.data(), count);
        for (int32_t i = 0; i < count; ++i) {
          EXPECT_NEAR(block[static_cast<size_t>(i)], want, Tolerance(want, Fused() && i < count / 4 * 4))
              << kNames[f.kind] << " x " << x << " count " << count << " at " << i;
        }
      }
    }
  }
}

TEST_P(YWaveshaperRationalKernelTest, MixZeroSignedZeroNaNAndOddness) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const float even : {0.0f, 1e-8f, 0.5f}) {
      SCOPED_TRACE(testing::Message() << kNames[kind] << " even " << even);
      for (const int32_t count : {3, 4, 16, 23}) {
        const std::vector<float> in = Sweep(count, 11, 4.0f);
        // mix 0 gives the input exactly.
        const YWaveshaper dry = RationalShaper(kind, 0.0f, even);
        std::vector<float> out(in.size());
        State state{};
        RationalKernel(kind)(&dry, &state, in.data(), out.data(), count);
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(BitsOf(out[i]), BitsOf(in[i]));
        // -0 and +0 give +0, NaN gives NaN.
        const YWaveshaper w = RationalShaper(kind, 0.8f, even);
        std::vector<float> zeros(in.size(), -0.0f), plusZeros(in.size(), 0.0f), nans(in.size(), kNaN);
        RationalKernel(kind)(&w, &state, zeros.data(), zeros.data(), count);
        RationalKernel(kind)(&w, &state, plusZeros.data(), plusZeros.data(), count);
        RationalKernel(kind)(&w, &state, nans.data(), nans.data(), count);
        for (size_t i = 0; i < in.size(); ++i) {
          EXPECT_EQ(BitsOf(zeros[i]), 0u) << i;
          EXPECT_EQ(BitsOf(plusZeros[i]), 0u) << i;
          EXPECT_TRUE(std::isnan(nans[i])) << i;
        }
        // Without the even term (1e-8 as a float lies below 1e-8) negating the block negates the output.
        std::vector<float> plus = in, minus(in.size());
        for (size_t i = 0; i < in.size(); ++i) minus[i] = -in[i];
        RationalKernel(kind)(&w, &state, plus.data(), plus.data(), count);
        RationalKernel(kind)(&w, &state, minus.data(), minus.data(), count);
        for (size_t i = 0; i < in.size(); ++i) {
          const double sum = static_cast<double>(plus[i]) + static_cast<double>(minus[i]);
          if (even < 0.1f) {
            EXPECT_EQ(sum, 0.0) << i << " x " << in[i];
          } else {
            // With it, out(x) + out(-x) = 2·e·μ²·mix.
            YWaveshaper shaped = w;
            shaped.mix = 1.0f;
            shaped.evenAmount = 0.0f;
            const double y = RationalModel(kind, shaped, std::fabs(in[i]));
            const double mu = std::min(std::fabs(y - std::fabs(in[i])), std::fabs(y));
            EXPECT_NEAR(sum, 2.0 * even * mu * mu * w.mix, 1e-5) << i << " x " << in[i];
          }
        }
      }
    }
  }
}

// Normalized, the plain and threshold forms reach the clip level 1 at full scale and the curve meets
// it with zero slope; with a capped knee gain the threshold-fold groups shrink the zone from T to 1
// and the single samples do not.
TEST_P(YWaveshaperRationalKernelTest, SetupReachesOneAndACappedKneeSplitsGroupsFromSingles) {
  for (const double amount : {0.0, 0.5, 0.9}) {
    YWaveshaper w;
    w.Setup(3, amount, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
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
  w.Setup(3, 0.999995, true, false);
  ASSERT_EQ(w.foldScale, 100000.0f);
  w.mix = 1.0f;
  w.evenAmount = 0.0f;
  const float x = 0.9999985f;
  ASSERT_GT(x, w.threshold);
  std::vector<float> block(5, x);
  State state{};
  RationalKernel(kThresholdFoldKernel)(&w, &state, block.data(), block.data(), 5);
  const double t = w.threshold, k = w.drive, g = w.outputScale, d = x - t;
  const auto Knee = [k](double v) { return v / (1.0 + (k * v) * (k * v)); };
  const double group = (Knee(FoldModel(d * w.foldScale) * (1.0 - t)) + t) * g;
  const double single = (Knee(d) + t) * g;
  EXPECT_GT(std::fabs(group - single), 5e-7);
  for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(block[static_cast<size_t>(i)], group, 2.5e-7) << i;
  EXPECT_NEAR(block[4], single, 2.5e-7);
}

}  // namespace
