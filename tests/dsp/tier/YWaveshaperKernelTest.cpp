// The waveshaper's tier kernels: the selection table of slot 147, the sine family's plain kernels
// against a double model of their formulas (every count and alignment),
// VectorSine's accuracy, and the seven anti-aliased kernels against the scalar oracle and their
// analytic values. Every test runs on every processor tier the machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <thread>
#include <utility>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/YWaveshaperOracle.h"
#include "dsp/YWaveshaperTestSupport.h"
#include "core/settings/YGlobalOptions.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YWaveshaperKernels.h"

namespace {

using waveshaper_test::FoldModel;
using waveshaper_test::State;
using waveshaper_test::Sweep;
using waveshaper_test::Tolerance;
using waveshaper_test::Ulp;
using waveshaper_test::kInf;
using waveshaper_test::kNaN;

constexpr double kPi = std::numbers::pi;

class YWaveshaperKernelTest : public YTierTest {};
INSTANTIATE_TEST_SUITE_P(Tiers, YWaveshaperKernelTest, testing::ValuesIn(kTierLevels), TierName);

// ---------------------------------------------------------------------------------------------------
// Selection

struct NamedKernels {
  YWaveshaperBlockKernel sine[4];  // plain, fold, threshold, threshold and fold
  YWaveshaperBlockKernel antiAliased[8];  // by curve: types 0-6, then type 9
};

#define Y_NAMED(ns)                                                                                      \
  NamedKernels {                                                                                         \
    {&ns::ShapeSine, &ns::ShapeSineFold, &ns::ShapeSineThreshold, &ns::ShapeSineThresholdFold},          \
        {&ns::ShapeSineADAA,  &ns::ShapeCubicADAA,        &ns::ShapeQuadraticADAA, &ns::ShapeRationalADAA, \
         &ns::ShapeTanhADAA, &ns::ShapeRationalTanhADAA, &ns::ShapeAtanADAA, &ns::ShapeKneeADAA}         \
  }

NamedKernels ExpectedKernels(int32_t level) {
  if (level < kLevelAvx2) return Y_NAMED(tier_sse);
  if (level == kLevelAvx2) return Y_NAMED(tier_avx2);
  NamedKernels k = Y_NAMED(tier_avx512);
  k.antiAliased[0] = &tier_avx2::ShapeSineADAA;
  k.antiAliased[3] = &tier_avx2::ShapeRationalADAA;
  return k;
}
#undef Y_NAMED

TEST_P(YWaveshaperKernelTest, SelectionFollowsTheTable) {
  const NamedKernels want = ExpectedKernels(GetParam().level);
  YWaveshaperBlockKernel (*const tierSelect)(uint8_t, uint8_t, uint8_t, int32_t) =
      GetParam().level < kLevelAvx2     ? &tier_sse::SelectWaveshaperKernel
      : GetParam().level == kLevelAvx2 ? &tier_avx2::SelectWaveshaperKernel
                                        : &tier_avx512::SelectWaveshaperKernel;
  for (int32_t type = 0; type <= 9; ++type) {
    for (int32_t bits = 0; bits < 8; ++bits) {
      SCOPED_TRACE(testing::Message() << "type " << type << " flags " << bits);
      // Any non-zero byte is true.
      const uint8_t aa = (bits & 1) != 0 ? 0x80 : 0, threshold = (bits & 2) != 0 ? 2 : 0, fold = (bits & 4) != 0 ? 1 : 0;
      const YWaveshaperBlockKernel k = YVectorKernelTable::SelectWaveshaperKernel(aa, threshold, fold, type);
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(k, tierSelect(aa, threshold, fold, type));
      const int32_t curve = type == 7 ? 1 : type == 8 ? 6 : type == 9 ? 7 : type;
      if (type == 7 || type == 8) {
        EXPECT_EQ(k, YVectorKernelTable::SelectWaveshaperKernel(aa, threshold, fold, curve));
      }
      if (aa != 0) {
        EXPECT_EQ(k, want.antiAliased[curve]);  // wins over threshold and fold
      } else if (curve == 0) {
        EXPECT_EQ(k, want.sine[(threshold != 0 ? 2 : 0) + (fold != 0 ? 1 : 0)]);
      }
    }
  }
  for (const int32_t type : {10, -1, 1000}) {
    for (int32_t bits = 0; bits < 8; ++bits) {
      EXPECT_EQ(YVectorKernelTable::SelectWaveshaperKernel(bits & 1, (bits >> 1) & 1, (bits >> 2) & 1, type), nullptr);
    }
  }
}

TEST_P(YWaveshaperKernelTest, SelectionResolvedByEightThreadsAtOnce) {
  const YWaveshaperBlockKernel want = ExpectedKernels(GetParam().level).antiAliased[4];
  for (int32_t round = 0; round < 5; ++round) {
    ForceInstructionSetLevelForTesting(GetParam().level);  // back to the unresolved slot
    std::atomic<int32_t> waiting{8};
    std::vector<YWaveshaperBlockKernel> got(8, nullptr);
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        waiting.fetch_sub(1);
        while (waiting.load() > 0) {
        }
        got[static_cast<size_t>(t)] = YVectorKernelTable::SelectWaveshaperKernel(1, 1, 0, 4);
      });
    }
    for (std::thread& th : threads) th.join();
    for (const YWaveshaperBlockKernel k : got) EXPECT_EQ(k, want);
  }
}

// ---------------------------------------------------------------------------------------------------
// Sine plain kernels

using enum waveshaper_test::FamilyKind;
const char* const kSineNames[] = {"ShapeSine", "ShapeSineFold", "ShapeSineThreshold", "ShapeSineThresholdFold"};

YWaveshaperBlockKernel SineKernel(int32_t kind) {
  return YVectorKernelTable::SelectWaveshaperKernel(0, kind >= kThresholdKind ? 1 : 0, kind % 2, 0);
}


// The kernels' formulas in double from the record's float fields.
double SineModel(int32_t kind, const YWaveshaper& w, double x) {
  const double u = std::fabs(x), t = w.threshold, g = w.outputScale, a = w.drive, b = w.curveScale;
  double s;
  switch (kind) {
    case kPlainKind:
      s = u >= 1.0 ? w.clipLevel : std::sin(u * a) * b * g;
      break;
    case kFoldKind:
      s = std::sin(FoldModel(u) * a) * b * g;
      break;
    case kThresholdKind:
      s = u < t ? g * u : u >= 1.0 ? w.clipLevel : (std::sin((u - t) * a) * b + t) * g;
      break;
    default:
      s = u < t ? g * u : (std::sin(FoldModel((u - t) * w.foldScale) * (1.0 - t) * a) * b + t) * g;
      break;
  }
  const double y = x < 0.0 ? -s : s;
  const double mix = w.mix;
  double wet = y;
  if (static_cast<double>(w.evenAmount) > 1e-8) {
    const double m = std::min(std::fabs(y - x), std::fabs(y));
    wet += w.evenAmount * m * m;
  }
  return x * (1.0 - mix) + wet * mix;
}




// A block starting one float past a 64-byte boundary, between guard words.
class Block64 {
 public:
  explicit Block64(const std::vector<float>& values) : count_(static_cast<int32_t>(values.size())) {
    storage_.assign(values.size() + 64, Guard());
    const auto base = reinterpret_cast<uintptr_t>(storage_.data());
    const size_t skip = ((64 - base % 64) % 64) / sizeof(float);
    data_ = storage_.data() + skip + 16 + 1;
    for (int32_t i = 0; i < count_; ++i) data_[i] = values[static_cast<size_t>(i)];
  }
  float* data() { return data_; }
  float operator[](int32_t i) const { return data_[i]; }
  bool GuardsIntact() const {
    for (size_t i = 0; i < storage_.size(); ++i) {
      const int64_t k = static_cast<int64_t>(i) - (data_ - storage_.data());
      if ((k < 0 || k >= count_) && BitsOf(storage_[i]) != BitsOf(Guard())) return false;
    }
    return true;
  }

 private:
  static float Guard() { return FloatFromBits(0x7FA5A5A5u); }
  int32_t count_;
  std::vector<float> storage_;
  float* data_ = nullptr;
};

// A shaper set up for the kernel kind: thresholds 0.3 for the threshold forms, a knee that folds.
YWaveshaper SineShaper(int32_t kind, float mix, float even) {
  YWaveshaper w;
  w.Setup(0, kind >= kThresholdKind ? 0.3 : 0.0, true, false);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

TEST_P(YWaveshaperKernelTest, SineKernelsMatchTheModelForEveryCountAlignmentAndPlace) {
  const std::vector<float> sweep = Sweep(kMaxCount, 7, 3.0f);
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const float even : {0.0f, 0.35f}) {
      SCOPED_TRACE(testing::Message() << kSineNames[kind] << " even " << even);
      const YWaveshaper w = SineShaper(kind, 0.7f, even);
      const YWaveshaperBlockKernel kernel = SineKernel(kind);
      for (int32_t count = 0; count <= kMaxCount; ++count) {
        const std::vector<float> in(sweep.begin(), sweep.begin() + count);
        Block64 source(in), apart(std::vector<float>(static_cast<size_t>(count), 5.0f)), inPlace(in);
        State state{};
        kernel(&w, &state, source.data(), apart.data(), count);
        kernel(&w, &state, inPlace.data(), inPlace.data(), count);
        ASSERT_TRUE(apart.GuardsIntact() && inPlace.GuardsIntact() && source.GuardsIntact()) << count;
        for (int32_t i = 0; i < count; ++i) {
          const double want = SineModel(kind, w, in[static_cast<size_t>(i)]);
          ASSERT_NEAR(apart[i], want, Tolerance(want, Fused())) << count << " " << i << " x " << in[i];
          ASSERT_EQ(BitsOf(apart[i]), BitsOf(inPlace[i])) << count << " " << i;
          ASSERT_EQ(BitsOf(source[i]), BitsOf(in[static_cast<size_t>(i)]));
        }
      }
      for (const int32_t count : {0, -5}) {
        Block64 out(std::vector<float>(8, 5.0f));
        State state{};
        kernel(&w, &state, sweep.data(), out.data(), count);
        for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(out[i], 5.0f);
        EXPECT_TRUE(out.GuardsIntact());
      }
    }
  }
}

// A block's last samples shape as one more group of the tier's widest lanes, padded: 31 samples of
// one value, and a single sample, give at every place the bits of a 16-sample block of that value.
TEST_P(YWaveshaperKernelTest, BlockTailsShapeAsTheWidestGroup) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    const YWaveshaper w = SineShaper(kind, 0.6f, 0.3f);
    for (const float x : {0.37f, -0.81f, 1.7f}) {
      std::vector<float> wide(16, x), single(1, x), block(31, x);
      State state{};
      SineKernel(kind)(&w, &state, wide.data(), wide.data(), 16);
      SineKernel(kind)(&w, &state, single.data(), single.data(), 1);
      SineKernel(kind)(&w, &state, block.data(), block.data(), 31);
      EXPECT_EQ(BitsOf(single[0]), BitsOf(wide[0])) << kSineNames[kind] << " " << x;
      for (int32_t i = 0; i < 31; ++i) {
        EXPECT_EQ(BitsOf(block[static_cast<size_t>(i)]), BitsOf(wide[0])) << kSineNames[kind] << " " << x << " " << i;
      }
    }
  }
}

// Every plain kernel of every type shapes each sample of a block to the bits that sample has alone
// (a block of one: the padded tail group), wherever the block's groups put it: in the first or second
// group of a pair, in a single group after the pairs, or in the tail; a block shorter than one group
// (all of it masked in and out) as one just longer, on either side of 4, 8 and 16 lanes. Blocks of
// the lengths a host and the preamp's split hand over, of a sweep with zeros of both signs,
// denormals, infinities, NaNs and values past full scale, apart and in place, with and without the
// even term.
TEST_P(YWaveshaperKernelTest, EverySampleOfABlockShapesAsItDoesAlone) {
  std::vector<float> sweep = Sweep(512, 11, 2.5f);
  const float edges[] = {0.0f, -0.0f, 1e-40f, -1e-40f, kInf, -kInf, kNaN, -kNaN, 1.0f, -1.0f,
                         0.99999994f, 1.0000001f, 3e38f, -2.9f, 16777216.0f, 1e-8f};
  for (size_t k = 0; k < std::size(edges); ++k) sweep[k * 29 + 3] = edges[k];
  for (int32_t type = 0; type <= 9; ++type) {
    for (const double amount : {0.0, 0.3}) {
      for (const auto& [mix, even] : {std::pair{1.0f, 0.0f}, std::pair{0.7f, 0.5f}, std::pair{0.25f, 0.0f}}) {
        YWaveshaper w;
        w.Setup(type, amount, true, false);
        w.mix = mix;
        w.evenAmount = even;
        SCOPED_TRACE(testing::Message() << "type " << type << " amount " << amount << " mix " << mix << " even " << even);
        std::vector<float> alone(sweep.size());
        State state{};
        for (size_t i = 0; i < sweep.size(); ++i) w.kernel(&w, &state, &sweep[i], &alone[i], 1);
        for (const int32_t n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 255, 256, 512}) {
          for (const int32_t offset : {0, 5}) {
            const int32_t count = std::min<int32_t>(n, 512 - offset);
            std::vector<float> apart(static_cast<size_t>(count) + 1, 9.0f);
            std::vector<float> inPlace(sweep.begin() + offset, sweep.begin() + offset + count);
            w.kernel(&w, &state, sweep.data() + offset, apart.data(), count);
            w.kernel(&w, &state, inPlace.data(), inPlace.data(), count);
            ASSERT_EQ(BitsOf(apart[static_cast<size_t>(count)]), BitsOf(9.0f)) << n;
            for (int32_t i = 0; i < count; ++i) {
              const float want = alone[static_cast<size_t>(offset + i)];
              for (const float got : {apart[static_cast<size_t>(i)], inPlace[static_cast<size_t>(i)]}) {
                // Which NaN a NaN input gives is the operand order the compiler chose for each loop
                // (SSE's groups and tails differ); that it stays a NaN is what the kernels promise.
                if (std::isnan(want)) {
                  ASSERT_TRUE(std::isnan(got)) << n << " @" << offset << " " << i;
                } else {
                  ASSERT_EQ(BitsOf(got), BitsOf(want)) << n << " @" << offset << " " << i;
                }
              }
            }
          }
        }
      }
    }
  }
}

struct SineFixture {
  int32_t kind;
  float threshold, inputScale, outputScale, kneeGain;
  std::vector<std::pair<float, double>> cases;  // input, output (C for the clip level)
};

TEST_P(YWaveshaperKernelTest, SineFixtures) {
  constexpr double C = 0.875;  // the clip level, distinct from every curve value here
  const float halfPi = static_cast<float>(kPi / 2), pi = static_cast<float>(kPi), invPi = static_cast<float>(1 / kPi);
  const SineFixture fixtures[] = {
      {kPlainKind, 0.0f, halfPi, 1.0f, 1.0f,
       {{0.5f, 0.7071068}, {-0.5f, -0.7071068}, {0.25f, 0.3826835}, {1.0f, C}, {7.0f, C}, {-1.0f, -C}}},
      {kFoldKind, 0.0f, halfPi, 1.0f, 1.0f, {{1.5f, 0.7071068}, {2.5f, 0.7071068}, {2.0f, 0.0}, {1.0f, 1.0}, {3.0f, 1.0}}},
      {kThresholdKind, 0.5f, pi, invPi, 1.0f,
       {{0.25f, 0.25}, {0.5f, 0.5}, {0.75f, 0.7250791}, {0.9f, 0.8027307}, {1.0f, C}, {2.0f, C}}},
      {kThresholdFoldKind, 0.5f, pi, invPi, 2.0f,
       {{0.75f, 0.7250791},
        {1.25f, 0.7250791},
        {1.0f, 0.8183099},
        {2.0f, 0.8183099},
        {3.0f, 0.8183099},
        {1.5f, 0.5},
        {2.5f, 0.5}}},
  };
  for (const SineFixture& f : fixtures) {
    YWaveshaper w;
    w.Setup(0, 0.0, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    w.threshold = f.threshold;
    w.drive = f.inputScale;
    w.curveScale = f.outputScale;
    w.outputScale = 1.0f;
    w.clipLevel = static_cast<float>(C);
    w.foldScale = f.kneeGain;
    for (const auto& [x, want] : f.cases) {
      for (const int32_t count : {1, 4, 8, 16, 19}) {
        std::vector<float> block(static_cast<size_t>(count), x);
        State state{};
        SineKernel(f.kind)(&w, &state, block.data(), block.data(), count);
        for (int32_t i = 0; i < count; ++i) {
          EXPECT_NEAR(block[static_cast<size_t>(i)], want, Tolerance(want, Fused()) + 1e-7)
              << kSineNames[f.kind] << " x " << x << " count " << count << " at " << i;
        }
      }
    }
  }
}

TEST_P(YWaveshaperKernelTest, SineEdgeValues) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const float even : {0.0f, 0.5f}) {
      SCOPED_TRACE(testing::Message() << kSineNames[kind] << " even " << even);
      for (const int32_t count : {3, 4, 16, 23}) {
        // mix 0 gives the input exactly, whatever the input.
        YWaveshaper dry = SineShaper(kind, 0.0f, even);
        std::vector<float> in = Sweep(count, 11, 4.0f);
        std::vector<float> out(in.size());
        State state{};
        SineKernel(kind)(&dry, &state, in.data(), out.data(), count);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(BitsOf(out[static_cast<size_t>(i)]), BitsOf(in[static_cast<size_t>(i)]));
        // -0 gives +0, NaN gives NaN.
        const YWaveshaper w = SineShaper(kind, 0.8f, even);
        std::vector<float> zeros(static_cast<size_t>(count), -0.0f), nans(static_cast<size_t>(count), kNaN);
        SineKernel(kind)(&w, &state, zeros.data(), zeros.data(), count);
        SineKernel(kind)(&w, &state, nans.data(), nans.data(), count);
        for (int32_t i = 0; i < count; ++i) {
          EXPECT_EQ(BitsOf(zeros[static_cast<size_t>(i)]), 0u) << i;
          EXPECT_TRUE(std::isnan(nans[static_cast<size_t>(i)])) << i;
        }
      }
    }
  }
}

// With a huge shape gain the even term e·μ² is visible: out(x) + out(-x) is exactly 0 for the body
// without the term and 2·e·μ²·mix with it.
TEST_P(YWaveshaperKernelTest, EvenWeightChoosesTheBodyAndAddsAnEvenTerm) {
  const float nearest = 1e-8f;
  ASSERT_EQ(static_cast<double>(nearest), 9.99999993922529e-09);
  const float above = std::nextafter(nearest, 1.0f);
  struct Case {
    float even;
    bool term;
  };
  const Case cases[] = {{0.0f, false}, {nearest, false}, {above, true}, {-0.5f, false}, {kNaN, false}, {0.25f, true}};
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << kSineNames[kind] << " even " << c.even);
      YWaveshaper w = SineShaper(kind, 0.75f, c.even);
      w.outputScale = 1e8f;
      const std::vector<float> positive = Sweep(23, 5, 0.95f);
      std::vector<float> plus(positive.size()), minus(positive.size());
      for (size_t i = 0; i < positive.size(); ++i) {
        plus[i] = std::fabs(positive[i]) + 0.01f;
        minus[i] = -plus[i];
      }
      std::vector<float> x = plus;
      State state{};
      SineKernel(kind)(&w, &state, plus.data(), plus.data(), 23);
      SineKernel(kind)(&w, &state, minus.data(), minus.data(), 23);
      for (size_t i = 0; i < x.size(); ++i) {
        const double sum = static_cast<double>(plus[i]) + static_cast<double>(minus[i]);
        if (!c.term) {
          EXPECT_EQ(sum, 0.0) << i;
          continue;
        }
        // μ from the model's shaped value: the kernel's y is the model's to float rounding.
        YWaveshaper noTerm = w;
        noTerm.evenAmount = 0.0f;
        noTerm.mix = 1.0f;
        const double shaped = SineModel(kind, noTerm, x[i]);
        const double mu = std::min(std::fabs(shaped - x[i]), std::fabs(shaped));
        const double want = 2.0 * c.even * mu * mu * w.mix;
        EXPECT_NEAR(sum, want, 32.0 * Ulp(shaped + c.even * mu * mu)) << i;
      }
    }
  }
}

TEST_P(YWaveshaperKernelTest, SetupReachesOneAndACappedKneeShrinksTheFoldZone) {
  waveshaper_test::CheckSetupReachesOne(0, {1.0f, -1.0f, 0.9999999f, 1.5f, 1.0f, -1.0f, 0.9999999f});
  waveshaper_test::CheckCappedKnee({0, SineKernel(kThresholdFoldKind),
                                    [](const YWaveshaper& w, double v) { return std::sin(v * w.drive) * w.curveScale; },
                                    0.9999975f, 1e-7, -1.0},
                                   Fused());
}

// Through ShapeSine with unit scales the groups give VectorSine itself (the library sine in SSE).
TEST_P(YWaveshaperKernelTest, GroupSineWithinOneUlpOverTheQuarterWave) {
  YWaveshaper w;
  w.Setup(0, 0.0, true, false);
  w.mix = 1.0f;
  w.evenAmount = 0.0f;
  w.drive = 1.0f;
  w.curveScale = 1.0f;
  w.outputScale = 1.0f;
  constexpr int32_t kCount = 1 << 16;
  std::vector<float> in(kCount), out(kCount);
  const float top = static_cast<float>(kPi / 2);
  for (int32_t i = 0; i < kCount; ++i) in[static_cast<size_t>(i)] = top * static_cast<float>(i) / kCount;
  in[1] = 1e-30f;
  in[2] = 3e-4f;
  in[kCount - 1] = 0.99999994f;  // below 1, where the clip level starts
  // Arguments from 1 to pi/2: the fold kernel leaves magnitudes up to 1 and folds above; use the plain
  // kernel with the drive instead so that u stays below 1.
  w.drive = top;
  std::vector<float> u(kCount);
  for (int32_t i = 0; i < kCount; ++i) u[static_cast<size_t>(i)] = std::min(in[static_cast<size_t>(i)] / top, 0.99999994f);
  State state{};
  SineKernel(kPlainKind)(&w, &state, u.data(), out.data(), kCount);
  int32_t worst = 0;
  for (int32_t i = 0; i < kCount; ++i) {
    const float arg = u[static_cast<size_t>(i)] * top;
    const float exact = static_cast<float>(std::sin(static_cast<double>(arg)));
    const int32_t ulps = std::abs(static_cast<int32_t>(BitsOf(out[static_cast<size_t>(i)])) - static_cast<int32_t>(BitsOf(exact)));
    worst = std::max(worst, ulps);
    ASSERT_LE(ulps, 1) << "sin(" << arg << ") = " << out[static_cast<size_t>(i)] << " want " << exact;
  }
  RecordProperty("worst_ulps", worst);
}

// ---------------------------------------------------------------------------------------------------
// Anti-aliased kernels

// The families by curve: types 0-6, then the knee (type 9).
const char* const kFamilyNames[] = {"sine", "cubic", "quadratic", "rational", "tanh", "rational tanh", "atan", "knee"};
constexpr double kDrives[] = {kPi / 2, 1.1941918983186133, 1.0, 1.0, kPi, 3.0, 2 * kPi, 1.0};
constexpr int32_t kFamilyCount = 8;

double FModel(int32_t family, double d, bool inside) {
  const double a = std::fabs(d), d2 = d * d;
  switch (family) {
    case 0:
      return inside ? 1 - std::cos(d) : a - 0.5707963267948966;
    case 1:
      return inside ? (d2 * -0.0375 + 0.5 - 0.05 * a) * d2 : a * 0.7248232177119183 - 0.31394781631824953;
    case 2:
      return inside ? d2 - a * d2 / 3 : a - 0.33333333333333326;
    case 3:
      return inside ? 0.5 * std::log1p(d2) : 0.5 * a - 0.15342640972002736;
    case 4:
      return inside ? std::log(std::cosh(a)) : a * 0.99627207622075 - 0.6795698613736127;
    case 5:
      return inside ? d2 / 18 - 4.394449155 + 4.0 / 3 * std::log(9 * d2 + 27) : a - 0.651607518834374;
    case 6:
      return inside ? a * std::atan(a) - 0.5 * std::log1p(d2) : a * 1.4129651365067377 - 1.8503844667068492;
    default:  // the integral of d - 0.05 d^2 - 0.1125 d^8, continued with slope 0.8375 from 1
      return inside ? d2 / 2 - a * d2 / 60 - 0.0125 * std::pow(a, 9.0) : a * 0.8375 - (0.8375 - (0.5 - 1.0 / 60 - 0.0125));
  }
}

YWaveshaper AntiAliasedShaper(int32_t family, float mix, float even) {
  YWaveshaper w;
  w.Setup(family == 7 ? 9 : family, 0.0, true, true);
  w.mix = mix;
  w.evenAmount = even;
  return w;
}

bool WithinUlps(float got, float want, int32_t ulps) {
  if (std::isnan(want)) return std::isnan(got);
  if (got == want) return true;
  const int64_t a = static_cast<int32_t>(BitsOf(got)), b = static_cast<int32_t>(BitsOf(want));
  return std::signbit(got) == std::signbit(want) && std::llabs(a - b) <= ulps;
}

TEST_P(YWaveshaperKernelTest, AntiAliasedKernelsFollowTheOracle) {
  std::vector<float> in = Sweep(300, 3, 1.6f);
  for (int32_t i = 100; i < 140; ++i) in[static_cast<size_t>(i)] *= 0.01f;  // slow and small steps
  in[200] = kInf;                                                          // then zeros: the reset
  for (int32_t i = 201; i < 210; ++i) in[static_cast<size_t>(i)] = 0.0f;
  in[250] = -kInf;
  in[260] = kNaN;
  for (int32_t family = 0; family < kFamilyCount; ++family) {
    SCOPED_TRACE(kFamilyNames[family]);
    ASSERT_TRUE(IsSaturationAntialiasingOn());
    // mix 1 and e 0: the output is the shaped value s = R·g itself, so the comparison sees the
    // quotient and not the cancellation of the blend (the frame is checked in AntiAliasedAnalyticValues).
    const YWaveshaper w = AntiAliasedShaper(family, 1.0f, 0.0f);
    ASSERT_TRUE(w.antialias);
    std::vector<float> got(in.size()), want(in.size());
    State kernelState{0.2, 0.01, 0.1}, oracleState = kernelState;
    w.kernel(&w, &kernelState, in.data(), got.data(), static_cast<int32_t>(in.size()));
    waveshaper_oracle::Run(family, 4, w, oracleState, in.data(), want.data(), static_cast<int32_t>(in.size()));
    for (size_t i = 0; i < in.size(); ++i) {
      EXPECT_TRUE(WithinUlps(got[i], want[i], 1)) << i << " x " << in[i] << ": " << got[i] << " want " << want[i];
    }
    EXPECT_TRUE(std::isfinite(got[202])) << "finite within two samples after infinity";
    EXPECT_NEAR(kernelState.u, oracleState.u, 1e-12);
    EXPECT_NEAR(kernelState.q, oracleState.q, 1e-12);
  }
}

TEST_P(YWaveshaperKernelTest, AntiAliasedAnalyticValues) {
  for (int32_t family = 0; family < kFamilyCount; ++family) {
    SCOPED_TRACE(kFamilyNames[family]);
    const YWaveshaper w = AntiAliasedShaper(family, 1.0f, 0.0f);
    const double k = kDrives[family], g = w.outputScale;
    // A constant 0.5 from a zero state: the mean slope from 0, held while the input stays.
    {
      std::vector<float> block(9, 0.5f);
      State state{};
      w.kernel(&w, &state, block.data(), block.data(), 9);
      const double r = (FModel(family, 0.5 * k, true) - FModel(family, 0.0, true)) / (0.5 * k);
      for (const float v : block) EXPECT_NEAR(v, static_cast<float>(r) * g, 2e-7);
      if (family == 0) {
        EXPECT_NEAR(block[0], 0.3729232f, 1e-7);
      }
    }
    // 1 uses F_in, 1.0000001 F_out: the quotient does not jump across full scale.
    {
      std::vector<float> block{0.9999999f, 1.0f, 1.0000001f, 1.0000002f};
      State state{};
      w.kernel(&w, &state, block.data(), block.data(), 4);
      EXPECT_NEAR(block[1], block[2], 2e-4) << block[1] << " " << block[2];
      EXPECT_NEAR(block[2], block[3], 2e-4);
    }
    // Two inputs above 1: the slope of F_out times the gain, 1 within one float unit.
    {
      std::vector<float> block{1.5f, 2.0f};
      State state{};
      w.kernel(&w, &state, block.data(), block.data(), 2);
      EXPECT_NEAR(block[1], 1.0f, 6e-8f) << block[1];
    }
    // mix 1 and e 0 give s; count 0 and -3 store the state back unchanged and write nothing.
    {
      std::vector<float> block{0.25f, 7.0f};
      State state{0.1, 0.05, 0.3};
      for (const int32_t count : {0, -3}) {
        w.kernel(&w, &state, block.data(), block.data(), count);
        EXPECT_EQ(state.u, 0.1);
        EXPECT_EQ(state.f, 0.05);
        EXPECT_EQ(state.q, 0.3);
        EXPECT_EQ(block[0], 0.25f);
      }
    }
    // 64 + 64 samples equal 128, bit for bit.
    {
      const YWaveshaper v = AntiAliasedShaper(family, 0.7f, 0.4f);
      const std::vector<float> in = Sweep(128, 9, 1.3f);
      std::vector<float> whole(128), halves(128);
      State one{}, two{};
      v.kernel(&v, &one, in.data(), whole.data(), 128);
      v.kernel(&v, &two, in.data(), halves.data(), 64);
      v.kernel(&v, &two, in.data() + 64, halves.data() + 64, 64);
      for (size_t i = 0; i < 128; ++i) EXPECT_EQ(BitsOf(whole[i]), BitsOf(halves[i])) << i;
      EXPECT_EQ(BitsOf(one.q), BitsOf(two.q));
    }
  }
}

TEST_P(YWaveshaperKernelTest, AntiAliasedQuotientGuardAndTwoTapMean) {
  const YWaveshaper w = AntiAliasedShaper(2, 1.0f, 0.0f);
  // 0 then 5e-11: the step is below 1e-10, R is held; 2e-10 updates it.
  std::vector<float> block{0.0f, 5e-11f};
  State state{0.0, 0.0, 0.375};
  w.kernel(&w, &state, block.data(), block.data(), 2);
  EXPECT_EQ(state.q, 0.375);
  EXPECT_EQ(state.u, static_cast<double>(5e-11f));
  const float next = 2e-10f;
  w.kernel(&w, &state, &next, block.data(), 1);
  EXPECT_NE(state.q, 0.375);
  EXPECT_NEAR(state.q, 2.0 * (5e-11 + 2e-10) / 2, 1e-15);
  // A quiet sine at a quarter of the sample rate: the quadratic curve is linear there, and the mean
  // between neighbours is a 2-tap average, 3.0103 dB down from the plain curve.
  const YWaveshaper plain = [] {
    YWaveshaper p;
    p.Setup(2, 0.0, true, false);
    p.mix = 1.0f;
    p.evenAmount = 0.0f;
    return p;
  }();
  std::vector<float> in(256);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(1e-3 * std::sin(kPi / 2 * i + 0.3));
  std::vector<float> a(in.size()), p(in.size());
  State s{};
  w.kernel(&w, &s, in.data(), a.data(), 256);
  plain.kernel(&plain, &s, in.data(), p.data(), 256);
  double ea = 0, ep = 0;
  for (size_t i = 4; i < in.size(); ++i) {
    ea += static_cast<double>(a[i]) * a[i];
    ep += static_cast<double>(p[i]) * p[i];
  }
  EXPECT_NEAR(10.0 * std::log10(ep / ea), 3.0103, 0.01);
}

}  // namespace
