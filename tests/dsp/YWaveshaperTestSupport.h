// Shared by the waveshaper kernel tests: the triangle fold in double, float ulps and the tolerance
// of a kernel against the double model, a reproducible input sweep, and the checks every curve
// family's four plain kernels must pass (model and oracle, symmetry, fixtures).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "YTierTestSupport.h"
#include "YWaveshaperOracle.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/synthesis/YWaveshaper.h"

namespace waveshaper_test {

using State = YWaveshaper::ChannelState;

inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline double FoldModel(double w) {
  if (w <= 1.0) return w;
  const double n = std::trunc(w);
  const double f = w - n;
  return std::fmod(n, 2.0) != 0.0 ? 1.0 - f : f;
}

inline double Ulp(double v) {
  const float f = std::fabs(static_cast<float>(v));
  return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity()) - f);
}

// 8 ulp + 2e-7 for SSE, 16 ulp + 2e-7 for the fused tiers, whose groups take every sample.
inline double Tolerance(double want, bool fusedGroup) { return (fusedGroup ? 16.0 : 8.0) * Ulp(want) + 2e-7; }

// The distance of two finite floats of one sign in units in the last place.
inline int64_t UlpDistance(float a, float b) {
  int32_t ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  return ia > ib ? static_cast<int64_t>(ia) - ib : static_cast<int64_t>(ib) - ia;
}

inline std::vector<float> Sweep(int32_t count, uint32_t seed, float range) {
  std::vector<float> v(static_cast<size_t>(count));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * range;
  }
  return v;
}

// The four plain kernels of a curve family, in the order the selection's threshold and fold flags give.
enum FamilyKind : int32_t { kPlainKind, kFoldKind, kThresholdKind, kThresholdFoldKind };

// One curve family as the shared checks see it. `shape` is the curve with its drive and curve scale
// applied, before the output scale, so that the model keeps each family's own order of operations.
struct KernelFamily {
  const char* const* names;  // four, by kind
  int32_t curve;             // the oracle's curve number
  std::function<YWaveshaperBlockKernel(int32_t kind)> kernel;
  std::function<YWaveshaper(int32_t kind, float mix, float even)> shaper;
  std::function<double(const YWaveshaper& w, double v)> shape;
};

// The kernels' formulas in double from the record's float fields.
inline double Model(const KernelFamily& f, int32_t kind, const YWaveshaper& w, double x) {
  const double u = std::fabs(x), t = w.threshold, g = w.outputScale;
  double s;
  switch (kind) {
    case kPlainKind:
      s = u >= 1.0 ? w.clipLevel : f.shape(w, u) * g;
      break;
    case kFoldKind:
      s = f.shape(w, FoldModel(u)) * g;
      break;
    case kThresholdKind:
      s = u < t ? g * u : u >= 1.0 ? w.clipLevel : (f.shape(w, u - t) + t) * g;
      break;
    default:
      s = u < t ? g * u : (f.shape(w, u > 1.0 ? FoldModel((u - t) * w.foldScale) * (1.0 - t) : u - t) + t) * g;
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

// Every count up to the tiers' widest loops, both alignments, apart and in place, against the model
// and the scalar oracle; non-positive counts write nothing.
inline void CheckModelAndOracle(const KernelFamily& f, bool fused) {
  // The oracle's variant numbers by kind: plain, threshold, fold, threshold and fold.
  constexpr int32_t kOracleVariant[] = {0, 2, 1, 3};
  const std::vector<float> sweep = Sweep(kMaxCount, 7, 3.0f);
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (const float even : {0.0f, 0.35f}) {
      SCOPED_TRACE(testing::Message() << f.names[kind] << " even " << even);
      const YWaveshaper w = f.shaper(kind, 0.7f, even);
      const YWaveshaperBlockKernel kernel = f.kernel(kind);
      for (int32_t count = 0; count <= kMaxCount; ++count) {
        const std::vector<float> in(sweep.begin(), sweep.begin() + count);
        std::vector<float> oracle(in.size());
        State oracleState{};
        waveshaper_oracle::Run(f.curve, kOracleVariant[kind], w, oracleState, in.data(), oracle.data(), count);
        for (const int32_t offset : kOffsets) {
          YGuardedArray<float> source(in, offset), inPlace(in, offset);
          YGuardedArray<float> apart(std::vector<float>(static_cast<size_t>(count), 5.0f), 1 - offset);
          State state{};
          kernel(&w, &state, source.data(), apart.data(), count);
          kernel(&w, &state, inPlace.data(), inPlace.data(), count);
          ASSERT_TRUE(apart.GuardsIntact() && inPlace.GuardsIntact() && source.GuardsIntact()) << count;
          for (int32_t i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            const double want = Model(f, kind, w, in[k]);
            const double tolerance = Tolerance(want, fused);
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

// Mix 0 gives the input exactly, both zeros give +0, NaN gives NaN, and the shaper is odd but for
// its even term.
inline void CheckSymmetry(const KernelFamily& f) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    const YWaveshaperBlockKernel kernel = f.kernel(kind);
    for (const float even : {0.0f, 1e-8f, 0.5f}) {
      SCOPED_TRACE(testing::Message() << f.names[kind] << " even " << even);
      for (const int32_t count : {3, 4, 16, 23}) {
        const std::vector<float> in = Sweep(count, 11, 4.0f);
        // mix 0 gives the input exactly.
        const YWaveshaper dry = f.shaper(kind, 0.0f, even);
        std::vector<float> out(in.size());
        State state{};
        kernel(&dry, &state, in.data(), out.data(), count);
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(BitsOf(out[i]), BitsOf(in[i]));
        // -0 and +0 give +0, NaN gives NaN.
        const YWaveshaper w = f.shaper(kind, 0.8f, even);
        std::vector<float> zeros(in.size(), -0.0f), plusZeros(in.size(), 0.0f), nans(in.size(), kNaN);
        kernel(&w, &state, zeros.data(), zeros.data(), count);
        kernel(&w, &state, plusZeros.data(), plusZeros.data(), count);
        kernel(&w, &state, nans.data(), nans.data(), count);
        for (size_t i = 0; i < in.size(); ++i) {
          EXPECT_EQ(BitsOf(zeros[i]), 0u) << i;
          EXPECT_EQ(BitsOf(plusZeros[i]), 0u) << i;
          EXPECT_TRUE(std::isnan(nans[i])) << i;
        }
        // Without the even term (1e-8 as a float lies below 1e-8) negating the block negates the output.
        std::vector<float> plus = in, minus(in.size());
        for (size_t i = 0; i < in.size(); ++i) minus[i] = -in[i];
        kernel(&w, &state, plus.data(), plus.data(), count);
        kernel(&w, &state, minus.data(), minus.data(), count);
        for (size_t i = 0; i < in.size(); ++i) {
          const double sum = static_cast<double>(plus[i]) + static_cast<double>(minus[i]);
          if (even < 0.1f) {
            EXPECT_EQ(sum, 0.0) << i << " x " << in[i];
          } else {
            // With it, out(x) + out(-x) = 2·e·μ²·mix.
            YWaveshaper shaped = w;
            shaped.mix = 1.0f;
            shaped.evenAmount = 0.0f;
            const double y = Model(f, kind, shaped, std::fabs(in[i]));
            const double mu = std::min(std::fabs(y - std::fabs(in[i])), std::fabs(y));
            EXPECT_NEAR(sum, 2.0 * even * mu * mu * w.mix, 1e-5) << i << " x " << in[i];
          }
        }
      }
    }
  }
}

// One fixture's cases on a prepared record, at every count from single samples to all group widths.
inline void CheckFixtureCases(const KernelFamily& f, int32_t kind, const YWaveshaper& w,
                              const std::vector<std::pair<float, double>>& cases, bool fused) {
  for (const auto& [x, want] : cases) {
    for (const int32_t count : {1, 3, 4, 8, 16, 19}) {
      std::vector<float> block(static_cast<size_t>(count), x);
      YWaveshaper::ChannelState state{};
      f.kernel(kind)(&w, &state, block.data(), block.data(), count);
      for (int32_t i = 0; i < count; ++i) {
        EXPECT_NEAR(block[static_cast<size_t>(i)], want, Tolerance(want, fused))
            << f.names[kind] << " x " << x << " count " << count << " at " << i;
      }
    }
  }
}

// Each of the types selects the tier's four kernels of the family, want[threshold * 2 + fold].
inline void CheckSelection(const YWaveshaperBlockKernel* want, std::initializer_list<int32_t> types) {
  for (const int32_t type : types) {
    for (int32_t threshold = 0; threshold < 2; ++threshold) {
      for (int32_t fold = 0; fold < 2; ++fold) {
        EXPECT_EQ(YVectorKernelTable::SelectWaveshaperKernel(0, threshold, fold, type), want[threshold * 2 + fold])
            << type << " " << threshold << " " << fold;
      }
    }
  }
}

// A block's last samples shape as one more group of the tier's widest lanes, padded: 31 samples of
// one value, and blocks of 1-3, give at every place the bits of a 16-sample block of that value, so
// a sample shapes alike wherever the host's block puts it.
inline void CheckTailsShapeAsTheWidestGroup(const KernelFamily& f) {
  for (int32_t kind = 0; kind < 4; ++kind) {
    const YWaveshaper w = f.shaper(kind, 0.6f, 0.3f);
    const YWaveshaperBlockKernel kernel = f.kernel(kind);
    for (const float x : {0.37f, -0.81f, 1.7f}) {
      std::vector<float> wide(16, x), block(31, x);
      YWaveshaper::ChannelState state{};
      kernel(&w, &state, wide.data(), wide.data(), 16);
      kernel(&w, &state, block.data(), block.data(), 31);
      for (const float v : wide) EXPECT_EQ(BitsOf(v), BitsOf(wide[0]));
      for (int32_t i = 0; i < 31; ++i) {
        EXPECT_EQ(BitsOf(block[static_cast<size_t>(i)]), BitsOf(wide[0])) << f.names[kind] << " " << x << " " << i;
      }
      for (int32_t count = 1; count <= 3; ++count) {
        std::vector<float> one(static_cast<size_t>(count), x);
        kernel(&w, &state, one.data(), one.data(), count);
        for (const float v : one) EXPECT_EQ(BitsOf(v), BitsOf(wide[0])) << f.names[kind] << " " << x << " " << count;
      }
    }
  }
}

// Through the set-up at amounts 0, 0.5 and 0.9: inputs at or beyond full scale give +-1 (exactly, or
// within slack for a type that reaches it through its curve rather than the clip level), inputs just
// below full scale come within 1e-6 of it.
inline void CheckSetupReachesOne(int32_t type, const std::vector<float>& inputs, float slack = 0.0f) {
  for (const double amount : {0.0, 0.5, 0.9}) {
    YWaveshaper w;
    w.Setup(type, amount, true, false);
    w.mix = 1.0f;
    w.evenAmount = 0.0f;
    std::vector<float> block = inputs;
    YWaveshaper::ChannelState state{};
    w.kernel(&w, &state, block.data(), block.data(), static_cast<int32_t>(block.size()));
    for (size_t i = 0; i < block.size(); ++i) {
      const float want = inputs[i] < 0.0f ? -1.0f : 1.0f;
      if (std::fabs(inputs[i]) < 1.0f) {
        EXPECT_NEAR(block[i], want, 1e-6) << type << " " << amount << " " << i;
      } else if (slack == 0.0f) {
        EXPECT_EQ(block[i], want) << type << " " << amount << " " << i;
      } else {
        EXPECT_LE(std::fabs(block[i] - want), slack) << type << " " << amount << " " << i;
      }
    }
  }
}

// Amount 0.999995 caps the knee gain at 100000 while 1 / (1 - T) is about 200000, so between T and 1
// the threshold-fold kernels fold (u - T)·K·(1 - T) rather than take (u - T) itself: in a block of
// five samples x all five follow the folded model (the last one too, shaped in a padded group), which
// lies at least minGap from the unfolded one.
struct CappedKnee {
  int32_t type;                   // the set-up type that selects the threshold-fold kernel
  YWaveshaperBlockKernel kernel;  // that kernel of the tier under test
  std::function<double(const YWaveshaper& w, double v)> shape;  // as KernelFamily::shape
  float x;                        // between the threshold and 1
  double minGap;
  double tolerance;  // of each sample against its model; below 0: the model tolerance + 1e-6
};

inline void CheckCappedKnee(const CappedKnee& c, bool fused) {
  YWaveshaper w;
  w.Setup(c.type, 0.999995, true, false);
  ASSERT_EQ(w.foldScale, 100000.0f);
  w.mix = 1.0f;
  w.evenAmount = 0.0f;
  ASSERT_GT(c.x, w.threshold);
  std::vector<float> block(5, c.x);
  YWaveshaper::ChannelState state{};
  c.kernel(&w, &state, block.data(), block.data(), 5);
  const double t = w.threshold, g = w.outputScale, d = c.x - t;
  const double group = (c.shape(w, FoldModel(d * w.foldScale) * (1.0 - t)) + t) * g;
  const double single = (c.shape(w, d) + t) * g;
  EXPECT_GT(std::fabs(group - single), c.minGap);
  const double groupTolerance = c.tolerance < 0.0 ? Tolerance(group, fused) + 1e-6 : c.tolerance;
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(block[static_cast<size_t>(i)], group, groupTolerance) << i;
}

// For families that divide by the reciprocal estimate, the quotient alone at mix 1 without the even
// term (a group returns y itself): every group lies within 2 ulp of the division exact(w, v) of the
// folded magnitude v, AVX-512's 16-lane groups (14-bit estimate) within 1, and blocks of 1-15 give
// the bits of a 16-sample block, their last samples shaped in one more padded group of the widest
// lanes.
inline void CheckGroupsDivideByEstimate(const KernelFamily& f, int32_t level,
                                        const std::function<float(const YWaveshaper& w, float v)>& exact) {
  for (const int32_t kind : {kPlainKind, kFoldKind}) {
    const YWaveshaper w = f.shaper(kind, 1.0f, 0.0f);
    const YWaveshaperBlockKernel kernel = f.kernel(kind);
    const std::vector<float> in = Sweep(4096, 23, kind == kFoldKind ? 3.0f : 0.999f);
    const auto Exact = [&](float x) {
      const float u = std::fabs(x);
      const float s = exact(w, kind == kFoldKind ? static_cast<float>(FoldModel(u)) : u);
      return x < 0.0f ? -s : s;
    };
    int64_t worst = 0;
    int32_t inexact = 0;
    for (const float x : in) {
      const float y = Exact(x);
      std::vector<float> wide(16, x);
      YWaveshaper::ChannelState state{};
      kernel(&w, &state, wide.data(), wide.data(), 16);
      const int64_t distance = UlpDistance(wide[0], y);
      worst = std::max(worst, distance);
      inexact += distance != 0 ? 1 : 0;
      for (const int32_t count : {1, 2, 3, 4, 7, 8, 15}) {
        std::vector<float> block(static_cast<size_t>(count), x);
        kernel(&w, &state, block.data(), block.data(), count);
        for (const float v : block) ASSERT_EQ(BitsOf(v), BitsOf(wide[0])) << f.names[kind] << " x " << x << " " << count;
      }
    }
    SCOPED_TRACE(testing::Message() << f.names[kind] << " inexact of 4096: " << inexact);
    EXPECT_LE(worst, level >= kLevelAvx512 ? 1 : 2);
  }
}

}  // namespace waveshaper_test
