// The double-precision primitives (slots 111-118), the fixed-point ramp and cubic resampler (143,
// 144) and the spectral tilt (145) on every tier this processor runs, through the kernel table.
// Element-wise kernels are compared with a scalar reference of the same arithmetic (fused where the
// tier fuses), over counts 0 to 70 at aligned and unaligned addresses, between guard words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/YTierTestSupport.h"

namespace {

using T = YVectorKernelTable;

// Every eleventh element, at 4, 15, 26 and so on, is an exact zero so that signed-zero results get
// tested. Those indices alternate between even and odd, so in pair data a zero lands in either
// half, but never in both halves of one pair. The same seed gives the same values again.
std::vector<double> RandomDoubles(int32_t n, uint32_t seed, double range = 4.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> dist(-range, range);
  std::vector<double> v(n);
  for (int32_t i = 0; i < n; ++i) v[i] = i % 11 == 4 ? 0.0 : dist(rng);
  return v;
}

// Comparing bits tells -0.0 from 0.0, which == would not. Two NaNs count as equal whatever their
// payload.
bool SameDouble(double a, double b) { return BitsOf(a) == BitsOf(b) || (std::isnan(a) && std::isnan(b)); }

// Runs run(dst, src, n) into a separate array and in place and checks every element bit for bit
// against ref(src[i]) (ref gets the pair index and both elements for the pair kernels).
template <typename Run, typename Ref>
void CheckDoubleMap(const std::string& name, int32_t elementsPerItem, Run run, Ref ref) {
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      // n counts items, so a pair kernel gets 2 * n doubles while run is still handed n.
      const std::vector<double> src = RandomDoubles(n * elementsPerItem, 7 + n);
      for (int pass = 0; pass < 2; ++pass) {
        GuardedDoubleArray in(src, offset);
        // The destination sits one offset further than the source, so the two are not aligned
        // alike. The 9.0 filler lies outside the source range, so an element left unwritten shows
        // up.
        GuardedDoubleArray out(std::vector<double>(src.size(), 9.0), offset + 1);
        double* dst = pass == 0 ? out.data() : in.data();
        run(dst, in.data(), n);
        const std::vector<double> got = pass == 0 ? out.Values() : in.Values();
        const std::vector<double> want = ref(src);
        const std::string where = name + (pass ? " in place" : "") + " n=" + std::to_string(n);
        for (size_t i = 0; i < got.size(); ++i) {
          if (!SameDouble(got[i], want[i])) {
            ADD_FAILURE() << where << " i=" << i << ": got " << got[i] << " want " << want[i];
            // The first mismatch ends the whole check, so one broken kernel does not report
            // thousands of elements.
            return;
          }
        }
        EXPECT_TRUE(in.GuardsIntact() && out.GuardsIntact()) << where;
        // Only the separate pass can prove that the source was left alone; in place it has been
        // overwritten by design.
        if (pass == 0) {
          EXPECT_EQ(in.Values(), src) << where << ": source written";
        }
      }
    }
  }
}

template <typename F>
std::vector<double> Each(const std::vector<double>& v, F f) {
  std::vector<double> r(v.size());
  for (size_t i = 0; i < v.size(); ++i) r[i] = f(v[i]);
  return r;
}

// std::fma rounds once, after the addition, while the plain form rounds the product as well. The
// last bit can differ, and since results are compared bit for bit the reference must follow the
// tier.
double MulAddRef(bool fused, double a, double b, double c) { return fused ? std::fma(a, b, c) : a * b + c; }

}  // namespace

class YDoublePrimitivesTest : public YTierTest {};

TEST_P(YDoublePrimitivesTest, ElementwiseKernelsMatchTheScalarDefinition) {
  const bool fused = Fused();
  // The offset is added before scaling, so there is no product to fuse and one reference serves
  // all tiers. ScaleAndOffsetDouble multiplies first and therefore needs MulAddRef.
  CheckDoubleMap("OffsetAndScaleDouble", 1, [](double* d, const double* s, int32_t n) { T::OffsetAndScaleDouble(d, s, n, 0.3, -1.7); },
                 [](const std::vector<double>& v) { return Each(v, [](double x) { return (x + 0.3) * -1.7; }); });
  CheckDoubleMap("ScaleAndOffsetDouble", 1, [](double* d, const double* s, int32_t n) { T::ScaleAndOffsetDouble(d, s, n, 0.3, -1.7); },
                 [&](const std::vector<double>& v) { return Each(v, [&](double x) { return MulAddRef(fused, x, 0.3, -1.7); }); });
  CheckDoubleMap("CubeDouble", 1, [](double* d, const double* s, int32_t n) { T::CubeDouble(d, s, n); },
                 [](const std::vector<double>& v) { return Each(v, [](double x) { return (x * x) * x; }); });
  // The square is squared again. Multiplying by x three times would round differently and fail the
  // bitwise comparison.
  CheckDoubleMap("RaiseToFourthPowerDouble", 1, [](double* d, const double* s, int32_t n) { T::RaiseToFourthPowerDouble(d, s, n); },
                 [](const std::vector<double>& v) { return Each(v, [](double x) { return (x * x) * (x * x); }); });
  // The inputs span -4 to 4, so both bounds take effect.
  CheckDoubleMap("ClampArrayDouble", 1, [](double* d, const double* s, int32_t n) { T::ClampArrayDouble(d, s, n, -1.0, 2.0); },
                 [](const std::vector<double>& v) { return Each(v, [](double x) { return std::max(std::min(x, 2.0), -1.0); }); });
  CheckDoubleMap("NormalizePairs", 2, [](double* d, const double* s, int32_t n) { T::NormalizePairs(d, s, n); },
                 [&](const std::vector<double>& v) {
                   std::vector<double> r(v.size());
                   for (size_t i = 0; i < v.size(); i += 2) {
                     // Only the second element's square goes into the fused step; the first is
                     // rounded as a product beforehand. Swapping the two would change last bits on
                     // fused tiers.
                     const double q = MulAddRef(fused, v[i + 1], v[i + 1], v[i] * v[i]);
                     // The floor of 1e-10 caps the factor at 1e5, so a zero-length pair gives no
                     // division by zero.
                     const double k = 1.0 / std::sqrt(std::max(q, 1e-10));
                     r[i] = v[i] * k;
                     r[i + 1] = k * v[i + 1];
                   }
                   return r;
                 });
  // Each output element depends on the other input element, so the in-place pass fails if a kernel
  // stores one half before it has read both.
  CheckDoubleMap("RotatePairsQuarterTurn", 2, [](double* d, const double* s, int32_t n) { T::RotatePairsQuarterTurn(d, s, n); },
                 [](const std::vector<double>& v) {
                   std::vector<double> r(v.size());
                   for (size_t i = 0; i < v.size(); i += 2) {
                     r[i] = -v[i + 1];
                     r[i + 1] = v[i];
                   }
                   return r;
                 });
}

TEST_P(YDoublePrimitivesTest, PairKernelsAtTheirFixedPoints) {
  double pairs[] = {0.0, 0.0, 3.0, 4.0, 3e-6, 4e-6};
  T::NormalizePairs(pairs, pairs, 3);
  EXPECT_EQ(BitsOf(pairs[0]), BitsOf(0.0));
  EXPECT_EQ(BitsOf(pairs[1]), BitsOf(0.0));
  EXPECT_NEAR(pairs[2], 0.6, 1e-15);
  EXPECT_NEAR(pairs[3], 0.8, 1e-15);
  // Squared length 2.5e-11 is below the floor: scaled by 1e5, not normalised.
  EXPECT_NEAR(pairs[4], 0.3, 1e-12);
  EXPECT_NEAR(pairs[5], 0.4, 1e-12);

  double turn[] = {1.0, 0.0, 0.0, 1.0, 2.0, -3.0};
  T::RotatePairsQuarterTurn(turn, turn, 3);
  // Negating the 0.0 in the pair (1, 0) gives -0.0. EXPECT_EQ on the values would accept either
  // sign, hence the bits.
  EXPECT_EQ(BitsOf(turn[0]), BitsOf(-0.0));
  EXPECT_EQ(turn[1], 1.0);
  EXPECT_EQ(turn[2], -1.0);
  EXPECT_EQ(turn[3], 0.0);
  EXPECT_EQ(turn[4], 3.0);
  EXPECT_EQ(turn[5], 2.0);
}

TEST_P(YDoublePrimitivesTest, ClampWithCrossedBoundsGivesLoAndNaNFollowsTheTier) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN sits at n / 2, which is index 0, 3 and 20 for these counts.
  for (int32_t n : {1, 7, 40}) {
    std::vector<double> v(n, 0.5);
    v[n / 2] = nan;
    GuardedDoubleArray a(v, 1);
    // With lo = 3 and hi = 1, the value 0.5 passes the upper bound and is then raised to 3.
    // Applying lo first would give 1 instead.
    T::ClampArrayDouble(a.data(), a.data(), n, 3.0, 1.0);
    for (int32_t i = 0; i < n; ++i) {
      if (i == n / 2 && Fused()) {
        EXPECT_TRUE(std::isnan(a.data()[i])) << "a NaN passes the wide tiers";
      } else {
        // On tiers that do not fuse this covers the NaN slot too: the NaN becomes hi = 1 first and
        // is then raised to lo = 3.
        EXPECT_EQ(a.data()[i], 3.0) << i;
      }
    }
    EXPECT_TRUE(a.GuardsIntact());
    GuardedDoubleArray b(v, 0);
    T::ClampArrayDouble(b.data(), b.data(), n, -1.0, 1.0);
    EXPECT_EQ(std::isnan(b.data()[n / 2]), Fused()) << "SSE turns NaN into hi";
    if (!Fused()) {
      EXPECT_EQ(b.data()[n / 2], 1.0);
    }
  }
}

TEST_P(YDoublePrimitivesTest, FillRampDoubleFollowsTheRunningSumOfItsTier) {
  const int32_t block = GetParam().level >= 9 ? 32 : GetParam().level == 8 ? 16 : 4;
  // This gives 8 lanes for a block of 32, 4 for 16 and 2 for 4.
  const int32_t lanes = block == 4 ? 2 : block / 4;
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      const double start = 0.37;
      const double step = 0.013;
      GuardedDoubleArray a(std::vector<double>(n, 5.0), offset);
      const double next = T::FillRampDouble(a.data(), n, start, step);
      // The model: lanes then the running-sum tail, as the tier forms them.
      std::vector<double> want(n);
      int32_t i = 0;
      if (n >= block) {
        const int32_t whole = n / block * block;
        // Each lane keeps its own running sum and so collects its own rounding error. Comparing
        // with start + j * step would not match bit for bit.
        for (int32_t k = 0; k < lanes; ++k) {
          double v = Fused() ? std::fma(k, step, start) : (k == 0 ? start : start + step);
          const double inc = Fused() ? lanes * step : step + step;
          for (int32_t j = k; j < whole; j += lanes) {
            want[j] = v;
            v += inc;
          }
        }
        i = whole;
      }
      // The tail does not continue a lane's sum but starts afresh from i * step + start. With n =
      // 37 and a block of 16, elements 0 to 31 come from the lanes and the tail begins at 32.
      // Below one block it begins at start itself.
      double v = i == 0 ? start : MulAddRef(Fused(), i, step, start);
      for (; i < n; ++i) {
        want[i] = v;
        v += step;
      }
      const std::vector<double> got = a.Values();
      for (int32_t k = 0; k < n; ++k) ASSERT_TRUE(SameDouble(got[k], want[k])) << "n=" << n << " k=" << k;
      // The return value is the position after the last element, which lets a caller continue the
      // ramp. When n is a whole number of blocks the tail loop does not run, and it is n * step +
      // start directly.
      EXPECT_TRUE(SameDouble(next, v)) << "n=" << n << " " << next << " " << v;
      EXPECT_TRUE(a.GuardsIntact()) << n;
    }
  }
  EXPECT_EQ(T::FillRampDouble(nullptr, 0, 1.5, 2.0), 1.5);
  double five[5];
  EXPECT_EQ(T::FillRampDouble(five, 5, 1.0, 0.25), 2.25);
  EXPECT_EQ(five[4], 2.0);
}

TEST_P(YDoublePrimitivesTest, FixedPointRampStopsBeforeTheLimit) {
  constexpr int64_t kOne = int64_t{1} << 32;
  int64_t positions[10] = {};
  int32_t valid = -1;
  // Positions 0, 1, 2 and 3 are written, but the last is not counted as valid because its
  // successor, 4, passes the limit of 3. That successor is what is returned.
  EXPECT_EQ(T::FillFixedPointRamp(positions, 10, 0, kOne, 3 * kOne, &valid), 4 * kOne);
  EXPECT_EQ(valid, 3);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(positions[i], i * kOne);
  EXPECT_EQ(positions[4], 0) << "nothing after the position that passed the limit";

  EXPECT_EQ(T::FillFixedPointRamp(positions, 3, kOne / 2, kOne, 100 * kOne, &valid), kOne / 2 + 3 * kOne);
  EXPECT_EQ(valid, 3);
  // A negative count returns the start unchanged and comes back as it is in valid, so valid is not
  // necessarily a usable size.
  EXPECT_EQ(T::FillFixedPointRamp(positions, -2, 7, kOne, kOne, &valid), 7);
  EXPECT_EQ(valid, -2);
}

TEST_P(YDoublePrimitivesTest, ResampleCubicInterpolatesAndZeroFillsThePositionsPastTheEnd) {
  std::vector<float> src(40);
  for (size_t i = 0; i < src.size(); ++i) src[i] = std::sin(0.37f * i) + 0.1f * i;
  // Step 1 from 0 copies the valid positions: the first one reads the clamped neighbour below.
  {
    GuardedArray dst(std::vector<float>(50, 7.0f), 1);
    T::ResampleCubic(dst.data(), 50, src.data(), 30, 0.0, 1.0);
    // The source holds 40 samples but only 30 are declared, so the zeros from index 30 on show
    // that the declared length decides.
    for (int32_t i = 0; i < 50; ++i) EXPECT_EQ(dst.data()[i], i < 30 ? src[i] : 0.0f) << i;
    EXPECT_TRUE(dst.GuardsIntact());
  }
  // Between samples: the Catmull-Rom cubic of the four neighbours (a cubic through equal steps).
  {
    std::vector<float> line(20);
    for (int32_t i = 0; i < 20; ++i) line[i] = 0.5f * i * i;  // a quadratic is reproduced exactly
    std::vector<float> dst(30);
    // The last position counted is i = 28, at x = 15.25, whose successor 15.75 is within 16. At i
    // = 29 the successor is 16.25, so the output is zero although x = 15.75 is itself below the
    // limit.
    T::ResampleCubic(dst.data(), 30, line.data(), 16, 1.25, 0.5);
    for (int32_t i = 0; i < 30; ++i) {
      const double x = 1.25 + 0.5 * i;
      if (x + 0.5 <= 16.0) {  // the position whose successor passes the limit is not counted
        EXPECT_NEAR(dst[i], 0.5 * x * x, 1e-4 * (1.0 + x * x)) << i;
      } else {
        EXPECT_EQ(dst[i], 0.0f) << i;
      }
    }
  }
  // More than one block of positions continues the fixed-point ramp seamlessly.
  {
    std::vector<float> big(3000);
    // Each sample equals its own index, which a float holds exactly at this size, so a position
    // lost or repeated where two blocks meet shifts every later value.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<float>(i);
    std::vector<float> dst(2500);
    T::ResampleCubic(dst.data(), 2500, big.data(), 2990, 1.0, 1.0);
    for (int32_t i = 0; i < 2500; ++i) ASSERT_EQ(dst[i], static_cast<float>(i + 1)) << i;
  }
}

TEST_P(YDoublePrimitivesTest, SpectralTiltPivotsAtTheReferenceAndDoublesPerOctave) {
  // 6.0206 dB per octave is a factor of 2 per doubling of p; p_i = i * 48000 / (40 * 2048).
  const int32_t n = 2048;
  const double rate = 48000.0;
  std::vector<float> src(n, 1.0f);
  std::vector<float> dst(n);
  T::ApplySpectralTilt(dst.data(), src.data(), n, 20.0 * std::log10(2.0), rate);
  for (int32_t i = 0; i < n; ++i) {
    const double p = i * rate / (40.0 * n);
    // Here p is 0.5859375 * i, so bins 0 and 1 stay exactly 1 and the tilt begins at bin 2, where
    // p = 1.171875.
    if (p <= 1.0) {
      EXPECT_EQ(dst[i], 1.0f) << i;
    } else {
      ASSERT_NEAR(dst[i], p, p * 2e-6) << i;
    }
  }
  // In place and on signed values, against the scalar formula.
  std::vector<float> v(1500);
  // No value is zero, so the relative tolerance below never shrinks to nothing.
  for (int32_t i = 0; i < 1500; ++i) v[i] = (i % 3 == 0 ? -1.0f : 0.5f) * (1.0f + i % 7);
  std::vector<float> w = v;
  T::ApplySpectralTilt(w.data(), w.data(), 1500, -3.0, 44100.0);
  // The exponent is about -0.498, so a doubling of p scales by about 0.708, which is -3 dB.
  const float g = static_cast<float>(-3.0 * 0.16609640474436813);
  for (int32_t i = 0; i < 1500; ++i) {
    const float p = static_cast<float>(i * 44100.0 / (1500 * 40.0));
    // Holding p at 1 or more keeps the logarithm finite at i = 0 and gives a gain of exactly 1
    // below the pivot. The sign survives because v[i] is multiplied in outside the exponential.
    const float want = std::exp(std::log(std::max(p, 1.0f)) * g) * v[i];
    ASSERT_NEAR(w[i], want, 4e-6f * std::fabs(want)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YDoublePrimitivesTest, testing::ValuesIn(kTierLevels), TierName);
