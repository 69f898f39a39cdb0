// The hyperbolic tangent (type 4) and arctangent (types 6 and 8) waveshaper plain kernels on every
// processor tier: selection, a double model of their formulas and the scalar oracle (every count,
// alignment and in place), each family's fixtures, a block's last samples shaped as the widest group,
// symmetry, the set-up's full-scale value, the capped knee gain, and the accuracy and special values
// of the groups' inline tanh and arctangent.
#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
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
using waveshaper_test::Sweep;
using waveshaper_test::kInf;
using waveshaper_test::kNaN;

using enum waveshaper_test::FamilyKind;

// One curve family: its type (plain and threshold) and folding type, the oracle's curve and the
// library function in double.
struct Family {
  const char* names[4];
  int32_t type, foldType, curve;
  double (*function)(double);
};
const Family kTanh = {{"ShapeTanh", "ShapeTanhFold", "ShapeTanhThreshold", "ShapeTanhThresholdFold"},
                      4,
                      4,
                      4,
                      [](double v) { return std::tanh(v); }};
const Family kAtan = {{"ShapeAtan", "ShapeAtanFold", "ShapeAtanThreshold", "ShapeAtanThresholdFold"},
                      6,
                      8,
                      6,
                      [](double v) { return std::atan(v); }};

int32_t TypeOf(const Family& f, int32_t kind) { return kind % 2 != 0 ? f.foldType : f.type; }

YWaveshaperBlockKernel KernelOf(const Family& f, int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKind ? 1 : 0, kind % 2, TypeOf(f, kind));
}

// The family through the set-up: amount 0.3 for the threshold forms, so the knee folds. Type 4 never
// folds in the waveshaper; its fold kernels get the same record, which carries a knee gain all the same.
YWaveshaper Shaper(const Family& f, int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(TypeOf(f, kind), kind >= kThresholdKind ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

// The family as the shared checks see it.
waveshaper_test::KernelFamily Shared(const Family& f) {
  return {f.names, f.curve, [&f](int32_t kind) { return KernelOf(f, kind); },
          [&f](int32_t kind, float mix, float even) { return Shaper(f, kind, mix, even); },
          [&f](const YWaveshaper& w, double v) { return f.function(v * w.drive) * w.curveScale; }};
}

// Unit scales, full mix and no even term: a group's output is its curve value bit for bit.
YWaveshaper UnitShaper(int32_t type, float drive) {
  YWaveshaper w;
  w.Setup(type, 0.0, true, false);
  w.mix = 1.0f;
  w.evenAmount = 0.0f;
  w.drive = drive;
  w.curveScale = 1.0f;
  w.outputScale = 1.0f;
  return w;
}

// Floats as integers in value order (both zeros 0), so that neighbours differ by 1 across zero too.
int64_t UlpDistance(float a, float b) {
  const auto key = [](float x) {
    const uint32_t bits = BitsOf(x);
    const int64_t magnitude = static_cast<int64_t>(bits & 0x7FFFFFFFu);
    return (bits & 0x80000000u) != 0 ? -magnitude : magnitude;
  };
  const int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}

void CheckSelection(const Family& f, int32_t level) {
  using Kernel = YWaveshaperBlockKernel;
  const bool tanh = f.type == 4;
  const Kernel sse[] = {tanh ? &tier_sse::ShapeTanh : &tier_sse::ShapeAtan,
                        tanh ? &tier_sse::ShapeTanhFold : &tier_sse::ShapeAtanFold,
                        tanh ? &tier_sse::ShapeTanhThreshold : &tier_sse::ShapeAtanThreshold,
                        tanh ? &tier_sse::ShapeTanhThresholdFold : &tier_sse::ShapeAtanThresholdFold};
  const Kernel avx2[] = {tanh ? &tier_avx2::ShapeTanh : &tier_avx2::ShapeAtan,
                         tanh ? &tier_avx2::ShapeTanhFold : &tier_avx2::ShapeAtanFold,
                         tanh ? &tier_avx2::ShapeTanhThreshold : &tier_avx2::ShapeAtanThreshold,
                         tanh ? &tier_avx2::ShapeTanhThresholdFold : &tier_avx2::ShapeAtanThresholdFold};
  const Kernel avx512[] = {tanh ? &tier_avx512::ShapeTanh : &tier_avx512::ShapeAtan,
                           tanh ? &tier_avx512::ShapeTanhFold : &tier_avx512::ShapeAtanFold,
                           tanh ? &tier_avx512::ShapeTanhThreshold : &tier_avx512::ShapeAtanThreshold,
                           tanh ? &tier_avx512::ShapeTanhThresholdFold : &tier_avx512::ShapeAtanThresholdFold};
  const Kernel* want = level < kLevelAvx2 ? sse : level == kLevelAvx2 ? avx2 : avx512;
  waveshaper_test::CheckSelection(want, {f.type, f.foldType});
  // Through the set-up the amount chooses the threshold form; only type 8 folds.
  for (int32_t kind = 0; kind < 4; ++kind) {
    if (tanh && kind % 2 != 0) continue;
    EXPECT_EQ(Shaper(f, kind, 1.0f, 0.0f).kernel, want[kind]) << f.names[kind];
  }
}

// Blocks of 1-3 samples shape in one padded group of the tier's widest lanes, with the group's
// vector curve: with unit scales and full mix each sample lies within 2 ulp of the library's float
// function of |x|·drive with the sign of x.
void CheckShortBlocksFollowTheLibrary(const Family& f, float (*library)(float)) {
  const YWaveshaper w = UnitShaper(f.type, 3.0f);
  const std::vector<float> in = Sweep(3, 5, 1.0f);
  for (int32_t count = 1; count <= 3; ++count) {
    std::vector<float> out(in.size(), 5.0f);
    State state{};
    KernelOf(f, kPlainKind)(&w, &state, in.data(), out.data(), count);
    for (int32_t i = 0; i < count; ++i) {
      const float x = in[static_cast<size_t>(i)];
      const float s = library(std::fabs(x) * 3.0f);
      const float y = x < 0.0f ? -s : s;
      EXPECT_LE(UlpDistance(out[static_cast<size_t>(i)], y), 2) << f.names[0] << " x " << x;
    }
  }
}

// Through the set-up every type reaches 1 at |x| = 1: the plain and threshold kernels by the clip
// level exactly, the fold kernels of type 8 through the curve, within one ulp.
void CheckSetupReachesOne(const Family& f) {
  for (const int32_t type : {f.type, f.foldType}) {
    waveshaper_test::CheckSetupReachesOne(type, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f}, type != 8 ? 0.0f : 1.2e-7f);
  }
}

void CheckCappedKnee(const Family& f, bool fused) {
  waveshaper_test::CheckCappedKnee({f.foldType, KernelOf(f, kThresholdFoldKind),
                                    [&f](const YWaveshaper& w, double v) { return f.function(v * w.drive) * w.curveScale; },
                                    0.9999975f, 1e-7, -1.0},
                                   fused);
}

struct Fixture {
  int32_t kind;
  float threshold, inputScale, gain, kneeGain;
  std::vector<std::pair<float, double>> cases;  // input, output (C for the clip level)
};

void CheckFixtures(const Family& f, const std::vector<Fixture>& fixtures, double clip, bool fused) {
  for (const Fixture& fx : fixtures) {
    YWaveshaper w = UnitShaper(f.type, fx.inputScale);
    w.threshold = fx.threshold;
    w.outputScale = fx.gain;
    w.clipLevel = static_cast<float>(clip);
    w.foldScale = fx.kneeGain;
    waveshaper_test::CheckFixtureCases(Shared(f), fx.kind, w, fx.cases, fused);
  }
}

// Values of the waveshaper's own settings, every count from single samples to all group widths.
void CheckSetupValues(const Family& f, int32_t type, double amount, const std::vector<std::pair<float, double>>& cases,
                      double decimals) {
  YWaveshaper w;
  w.Setup(type, amount, true, false);
  w.mix = 1.0f;
  w.evenAmount = 0.0f;
  for (const auto& [x, want] : cases) {
    for (const int32_t count : {1, 4, 16, 31}) {
      std::vector<float> block(static_cast<size_t>(count), x);
      State state{};
      w.kernel(&w, &state, block.data(), block.data(), count);
      for (int32_t i = 0; i < count; ++i) {
        EXPECT_NEAR(block[static_cast<size_t>(i)], want, decimals)
            << f.names[0] << " type " << type << " amount " << amount << " x " << x << " at " << i;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Hyperbolic tangent

class YWaveshaperTanhKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperTanhKernelTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YWaveshaperTanhKernelTest, TypeFourSelectsTheTiersTanhKernels) { CheckSelection(kTanh, GetParam().level); }

TEST_P(YWaveshaperTanhKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  waveshaper_test::CheckModelAndOracle(Shared(kTanh), Fused());
}

TEST_P(YWaveshaperTanhKernelTest, BlockTailsShapeAsTheWidestGroup) {
  waveshaper_test::CheckTailsShapeAsTheWidestGroup(Shared(kTanh));
  CheckShortBlocksFollowTheLibrary(kTanh, &tanhf);
}

TEST_P(YWaveshaperTanhKernelTest, MixZeroSignedZeroNaNOddnessAndTheEvenTerm) { waveshaper_test::CheckSymmetry(Shared(kTanh)); }

TEST_P(YWaveshaperTanhKernelTest, SetupReachesOneAtFullScale) { CheckSetupReachesOne(kTanh); }

TEST_P(YWaveshaperTanhKernelTest, CappedKneeGainShrinksTheFoldZone) { CheckCappedKnee(kTanh, Fused()); }

TEST_P(YWaveshaperTanhKernelTest, CurveFixtures) {
  constexpr double C = 0.875;  // the clip level, distinct from every curve value here
  const double t25 = std::tanh(0.25), t50 = std::tanh(0.5), t1 = std::tanh(1.0);
  const std::vector<Fixture> fixtures = {
      {kPlainKind, 0.0f, 1.0f, 1.0f, 1.0f, {{0.5f, t50}, {-0.5f, -t50}, {1.0f, C}, {-1.0f, -C}, {7.0f, C}, {0.0f, 0.0}}},
      // The fold maps 1.5, 2.25, 2 and 3 to 0.5, 0.25, 0 and 1.
      {kFoldKind,
       0.0f,
       1.0f,
       1.0f,
       1.0f,
       {{1.5f, t50}, {2.25f, t25}, {2.0f, 0.0}, {3.0f, t1}, {1.0f, t1}, {-1.5f, -t50}, {0.0f, 0.0}}},
      // At the threshold the curve branch gives a·g, the linear zone's value.
      {kThresholdKind,
       0.5f,
       1.0f,
       2.0f,
       1.0f,
       {{0.25f, 0.5}, {0.5f, 1.0}, {0.75f, (t25 + 0.5) * 2.0}, {-0.75f, -(t25 + 0.5) * 2.0}, {1.0f, C}, {2.0f, C}}},
      {kThresholdFoldKind,
       0.5f,
       1.0f,
       1.0f,
       2.0f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {1.25f, t25 + 0.5}, {2.0f, t50 + 0.5}, {1.5f, 0.5}, {-1.5f, -0.5}, {0.0f, 0.0}}},
  };
  CheckFixtures(kTanh, fixtures, C, Fused());
}

// Through ShapeTanh with unit scales a group gives the vector tanh itself (the library tanh in SSE):
// a drive of 8 spans [0, 8), a negative drive the negative arguments.
TEST_P(YWaveshaperTanhKernelTest, GroupTanhWithinThreeUlpAndItsSpecialValues) {
  constexpr int32_t kCount = 1 << 16;
  std::vector<float> u(kCount);
  for (int32_t i = 0; i < kCount; ++i) u[static_cast<size_t>(i)] = static_cast<float>(i) / kCount;
  u[1] = 1e-30f;
  u[2] = 0.625f / 8.0f;                          // the last argument of the polynomial
  u[3] = std::nextafter(0.625f, 1.0f) / 8.0f;    // the first of the exponential path
  u[kCount - 1] = 0.99999994f;
  int64_t worst = 0;
  for (const float drive : {8.0f, -8.0f}) {
    const YWaveshaper w = UnitShaper(4, drive);
    std::vector<float> out(kCount);
    State state{};
    KernelOf(kTanh, kPlainKind)(&w, &state, u.data(), out.data(), kCount);
    for (int32_t i = 0; i < kCount; ++i) {
      const float arg = u[static_cast<size_t>(i)] * drive;
      const float exact = static_cast<float>(std::tanh(static_cast<double>(arg)));
      const int64_t ulps = UlpDistance(out[static_cast<size_t>(i)], exact);
      worst = std::max(worst, ulps);
      ASSERT_LE(ulps, 3) << "tanh(" << arg << ") = " << out[static_cast<size_t>(i)] << " want " << exact;
    }
  }
  RecordProperty("worst_ulps", worst);
  // Large and infinite arguments give +-1, NaN gives NaN, in every lane of every group width; from 2|z|
  // = 87.3 to |z| = 44.4 the exponential would overflow (88.7 makes 2^k infinite).
  const std::vector<float> ones(28, 0.5f);
  for (const auto& [drive, want] : std::vector<std::pair<float, float>>{
           {87.4f, 1.0f}, {88.7f, 1.0f}, {89.0f, 1.0f}, {176.0f, 1.0f}, {2e30f, 1.0f}, {kInf, 1.0f}, {-2e30f, -1.0f}, {-kInf, -1.0f}}) {
    const YWaveshaper w = UnitShaper(4, drive);
    std::vector<float> out(ones.size());
    State state{};
    KernelOf(kTanh, kPlainKind)(&w, &state, ones.data(), out.data(), 28);
    for (const float y : out) EXPECT_EQ(y, want) << "drive " << drive;
  }
  const YWaveshaper w = UnitShaper(4, kNaN);
  std::vector<float> out(ones.size());
  State state{};
  KernelOf(kTanh, kPlainKind)(&w, &state, ones.data(), out.data(), 28);
  for (const float y : out) EXPECT_TRUE(std::isnan(y));
}

// ---------------------------------------------------------------------------------------------------
// Arctangent

class YWaveshaperAtanKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperAtanKernelTest, testing::ValuesIn(kTierLevels), TierName);

TEST_P(YWaveshaperAtanKernelTest, TypesSixAndEightSelectTheTiersAtanKernels) {
  CheckSelection(kAtan, GetParam().level);
}

TEST_P(YWaveshaperAtanKernelTest, KernelsMatchTheModelAndTheOracleForEveryCountAlignmentAndPlace) {
  waveshaper_test::CheckModelAndOracle(Shared(kAtan), Fused());
}

TEST_P(YWaveshaperAtanKernelTest, BlockTailsShapeAsTheWidestGroup) {
  waveshaper_test::CheckTailsShapeAsTheWidestGroup(Shared(kAtan));
  CheckShortBlocksFollowTheLibrary(kAtan, &atanf);
}

TEST_P(YWaveshaperAtanKernelTest, MixZeroSignedZeroNaNOddnessAndTheEvenTerm) { waveshaper_test::CheckSymmetry(Shared(kAtan)); }

TEST_P(YWaveshaperAtanKernelTest, SetupReachesOneAtFullScale) { CheckSetupReachesOne(kAtan); }

TEST_P(YWaveshaperAtanKernelTest, CappedKneeGainShrinksTheFoldZone) { CheckCappedKnee(kAtan, Fused()); }

TEST_P(YWaveshaperAtanKernelTest, CurveFixtures) {
  // Amount 0: atan(2 pi u) / atan(2 pi) below full scale, 1 from it on; the fold at 2 gives 0 and at
  // 1.5 the value at 0.5.
  const double at = std::atan(2.0 * std::numbers::pi);
  const double half = std::atan(std::numbers::pi) / at;
  EXPECT_NEAR(half, 0.8936, 5e-5);
  EXPECT_NEAR(std::atan(1.8 * std::numbers::pi) / at, 0.9878, 5e-5);
  CheckSetupValues(kAtan, 6, 0.0,
                   {{0.5f, half}, {-0.5f, -half}, {0.9f, std::atan(1.8 * std::numbers::pi) / at}, {1.0f, 1.0},
                    {3.0f, 1.0}, {-2.0f, -1.0}},
                   1e-6);
  CheckSetupValues(kAtan, 8, 0.0, {{2.0f, 0.0}, {1.5f, half}, {-1.5f, -half}, {0.5f, half}}, 1e-6);
  // Amount 0.5: g about 1.6328126, linear below the threshold.
  YWaveshaper w;
  w.Setup(6, 0.5, true, false);
  EXPECT_NEAR(w.outputScale, 1.6328126, 2e-7);
  const double g = w.outputScale;
  // Input scale 4 pi, curve scale (1 - 0.5) / (2 pi).
  const double knee = (std::atan(0.25 * 4.0 * std::numbers::pi) / (4.0 * std::numbers::pi) + 0.5) * g;
  EXPECT_NEAR(knee, 0.9805, 5e-5);
  CheckSetupValues(kAtan, 6, 0.5, {{0.25f, 0.4082032}, {0.75f, knee}, {1.0f, 1.0}, {-1.0f, -1.0}}, 1e-6);
  CheckSetupValues(kAtan, 6, 0.5, {{0.999f, 0.99996}}, 1e-5);

  // Unit scales, as the other families' tables.
  constexpr double C = 0.875;
  const double a25 = std::atan(0.25), a50 = std::atan(0.5), a1 = std::atan(1.0);
  const std::vector<Fixture> fixtures = {
      {kPlainKind, 0.0f, 1.0f, 1.0f, 1.0f, {{0.5f, a50}, {-0.5f, -a50}, {1.0f, C}, {7.0f, C}, {0.0f, 0.0}}},
      {kFoldKind, 0.0f, 1.0f, 1.0f, 1.0f, {{1.5f, a50}, {2.25f, a25}, {2.0f, 0.0}, {3.0f, a1}, {-1.5f, -a50}}},
      {kThresholdKind, 0.5f, 1.0f, 2.0f, 1.0f, {{0.25f, 0.5}, {0.5f, 1.0}, {0.75f, (a25 + 0.5) * 2.0}, {1.0f, C}}},
      {kThresholdFoldKind,
       0.5f,
       1.0f,
       1.0f,
       2.0f,
       {{0.25f, 0.25}, {1.25f, a25 + 0.5}, {2.0f, a50 + 0.5}, {1.5f, 0.5}, {-1.5f, -0.5}}},
  };
  CheckFixtures(kAtan, fixtures, C, Fused());
}

// Through ShapeAtan with unit scales a group gives VectorAtan itself (the library atan in SSE): a
// drive of 4 pi spans [0, 4 pi); u = 0.5 with a drive of 2a puts a itself into every lane.
TEST_P(YWaveshaperAtanKernelTest, GroupAtanWithinFiveUlpAndItsSpecialValues) {
  constexpr int32_t kCount = 1 << 16;
  const float top = static_cast<float>(4.0 * std::numbers::pi);
  std::vector<float> u(kCount);
  for (int32_t i = 0; i < kCount; ++i) u[static_cast<size_t>(i)] = static_cast<float>(i) / kCount;
  u[1] = 1e-30f;
  u[kCount - 1] = 0.99999994f;
  int64_t worst = 0;
  for (const float drive : {top, -top}) {
    const YWaveshaper w = UnitShaper(6, drive);
    std::vector<float> out(kCount);
    State state{};
    KernelOf(kAtan, kPlainKind)(&w, &state, u.data(), out.data(), kCount);
    for (int32_t i = 0; i < kCount; ++i) {
      const float arg = u[static_cast<size_t>(i)] * drive;
      const float exact = static_cast<float>(std::atan(static_cast<double>(arg)));
      const int64_t ulps = UlpDistance(out[static_cast<size_t>(i)], exact);
      worst = std::max(worst, ulps);
      ASSERT_LE(ulps, 5) << "atan(" << arg << ") = " << out[static_cast<size_t>(i)] << " want " << exact;
    }
  }
  RecordProperty("worst_ulps", worst);
  // The branch bounds tan(pi/8) and tan(3pi/8) and their neighbours; far and infinite arguments give
  // pi/2 (1.5707964) with their sign.
  const std::vector<float> halves(28, 0.5f);
  const float t1 = 0.41421357f, t3 = 2.4142137f;
  for (const float a : {t1, std::nextafter(t1, 0.0f), std::nextafter(t1, 1.0f), t3, std::nextafter(t3, 0.0f),
                        std::nextafter(t3, 4.0f), 1e30f, -1e30f, kInf, -kInf}) {
    const YWaveshaper w = UnitShaper(6, a * 2.0f);
    std::vector<float> out(halves.size());
    State state{};
    KernelOf(kAtan, kPlainKind)(&w, &state, halves.data(), out.data(), 28);
    const float exact = static_cast<float>(std::atan(static_cast<double>(a)));
    for (const float y : out) {
      if (std::fabs(a) >= 1e30f) {
        EXPECT_EQ(y, std::copysign(1.5707964f, a)) << a;
      } else {
        EXPECT_LE(UlpDistance(y, exact), 5) << "atan(" << a << ") = " << y << " want " << exact;
      }
    }
  }
}

}  // namespace
