// The array primitives of slots 34-60, on every tier this processor runs, through the kernel table.
// Each kernel is compared with a scalar reference of the same arithmetic: bit for bit, with the
// product and sum fused exactly where the tier fuses them; ramps within the last bit of the ramp.
// Every array sits between guard words, at an aligned and at an unaligned address, over counts
// 0 to 70 so that each vector body and each remainder length is met.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/YVectorKernelTable.h"
#include "YTierTestSupport.h"

namespace {

// A fixed seed makes every run repeatable, so a reported count and index can be reproduced.
std::vector<float> RandomValues(int32_t n, uint32_t seed, float range = 4.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-range, range);
  std::vector<float> v(n);
  for (int32_t i = 0; i < n; ++i) {
    v[i] = dist(rng);
    // Zeros of both signs are planted, +0 at 5, 18, 31 and so on, -0 at 3, 20, 37 and so on.
    // Random draws would hardly ever hit them, and the bitwise comparison then also tests the sign
    // of a zero result.
    if (i % 13 == 5) v[i] = 0.0f;
    if (i % 17 == 3) v[i] = -0.0f;
  }
  return v;
}

// The fused form rounds once, the other rounds the product and then the sum. The two can differ in
// the last bit, so a bit-exact reference has to take the form the tier uses.
float Fma(bool fused, float a, float b, float c) { return fused ? std::fma(a, b, c) : a * b + c; }

// A ramp value as the kernels round it: start + i * step in double, then to float.
float RampAt(double start, double step, int32_t i) { return static_cast<float>(start + i * step); }

// The distance from |x| to the next larger float, about 1.19e-7 at 1.0. At 0 it is the smallest
// subnormal, so a tolerance built on it nearly demands equality there.
float UlpOf(float x) {
  const float a = std::fabs(x);
  return std::nextafter(a, std::numeric_limits<float>::infinity()) - a;
}

// What one element must be: exact bits (tolerance < 0) or within tolerance.
struct Expect {
  float value;
  // The negative default selects the exact comparison, so a reference that returns Expect{value}
  // asks for identical bits.
  float tolerance = -1.0f;
};

bool Matches(float got, const Expect& e) {
  // Bits are compared because == would accept -0 for +0. Two NaNs match whatever their payloads,
  // as the payload may differ between the reference and a kernel.
  if (e.tolerance < 0) return BitsOf(got) == BitsOf(e.value) || (std::isnan(got) && std::isnan(e.value));
  // A NaN result fails here, since a comparison with NaN is false.
  return std::fabs(got - e.value) <= e.tolerance;
}

// Runs run(dst, a, b, c, n) for every count and alignment, into a separate destination and in place
// (dst is a, so the destination's old values are a's), and checks each element against
// ref(i, a[i], b[i], c[i], dstBefore[i]). a, b and c must stay untouched.
template <typename Run, typename Ref>
void CheckElementwise(const std::string& name, Run run, Ref ref, bool inPlace = true) {
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      // Seeds depend on n and differ between the arrays, so a kernel that mixes up its sources or
      // reuses data from an earlier count gives wrong values.
      const std::vector<float> a = RandomValues(n, 11 + n);
      const std::vector<float> b = RandomValues(n, 23 + n);
      const std::vector<float> c = RandomValues(n, 37 + n, 1.0f);
      const std::vector<float> d = RandomValues(n, 51 + n);
      // Pass 0 writes to a separate destination, pass 1 writes over a. Kernels without a source to
      // overwrite, such as FillRamp, turn the second pass off.
      for (int pass = 0; pass < (inPlace ? 2 : 1); ++pass) {
        GuardedArray ga(a, offset);
        // b starts one element further than a and the separate destination two, so the arrays of
        // one call do not share an alignment and a kernel cannot infer one from another.
        GuardedArray gb(b, offset + 1);
        GuardedArray gc(c, offset);
        GuardedArray gd(pass == 0 ? d : a, pass == 0 ? offset + 2 : offset);
        float* dst = pass == 0 ? gd.data() : ga.data();
        run(dst, ga.data(), gb.data(), gc.data(), n);
        const std::vector<float> got = pass == 0 ? gd.Values() : ga.Values();
        const std::string where = name + (pass == 0 ? "" : " in place") + " n=" + std::to_string(n) +
                                  " offset=" + std::to_string(offset);
        for (int32_t i = 0; i < n; ++i) {
          // The reference reads the plain vectors, not the guarded copies, because in place the
          // kernel has already overwritten a. The last argument is what the destination held
          // before the call: d in pass 0, a in pass 1.
          const Expect e = ref(i, a[i], b[i], c[i], pass == 0 ? d[i] : a[i]);
          if (!Matches(got[i], e)) {
            ADD_FAILURE() << where << " i=" << i << ": got " << got[i] << " want " << e.value;
            // The first mismatch ends the check for this kernel, so a broken one gives a single
            // message rather than thousands.
            return;
          }
        }
        // The in-place pass leaves gd untouched, so its guards matter only in pass 0; ga's guards
        // cover the destination in pass 1.
        EXPECT_TRUE(ga.GuardsIntact() && gb.GuardsIntact() && gc.GuardsIntact() && gd.GuardsIntact()) << where;
        // In place, a is the destination and is meant to change.
        if (pass == 0) {
          EXPECT_EQ(ga.Values(), a) << where << ": a was written";
        }
        EXPECT_EQ(gb.Values(), b) << where << ": b was written";
        EXPECT_EQ(gc.Values(), c) << where << ": c was written";
      }
    }
  }
}

// The second output of a two-output slot: bit-identical to the first, and nothing written around it.
void ExpectSameOutputs(const char* name, const float* first, GuardedArray& second, int32_t n) {
  // Comparing the second output with the first is enough: CheckElementwise checks the first
  // against the reference once the run returns, along with the guards around it.
  for (int32_t i = 0; i < n; ++i) {
    if (BitsOf(second.data()[i]) != BitsOf(first[i])) {
      ADD_FAILURE() << name << " outputs differ at " << i;
      return;
    }
  }
  EXPECT_TRUE(second.GuardsIntact()) << name << " n=" << n;
}

float ClampReference(bool nanPasses, float v, float lo, float hi) {
  if (nanPasses) {
    // With v NaN both comparisons are false, so v falls through and the result is NaN.
    const float u = hi < v ? hi : v;
    return lo > u ? lo : u;
  }
  // With v NaN the first comparison is false and picks hi, so limits -1 and 1 give 1. In both
  // branches lo is applied last, so it wins when lo > hi: limits 2 and 1 turn 1.5 into 1 and then
  // into 2.
  const float u = v < hi ? v : hi;
  return u > lo ? u : lo;
}

}  // namespace

class YVectorPrimitivesTest : public YTierTest {};

// These references have no fused form, even where a product is added to the destination. A kernel
// that fused on the wide tiers could differ in the last bit and fail.
TEST_P(YVectorPrimitivesTest, SameResultSlotsMatchTheScalarDefinition) {
  using T = YVectorKernelTable;
  CheckElementwise(
      "WrapToUnitInterval", [](float* d, const float* a, const float*, const float*, int32_t n) { T::WrapToUnitInterval(d, a, n); },
      [](int32_t, float a, float, float, float) { return Expect{a - std::floor(a)}; });
  CheckElementwise(
      "SubtractFromConstant",
      [](float* d, const float* a, const float*, const float*, int32_t n) { T::SubtractFromConstant(d, a, n, 0.75f); },
      [](int32_t, float a, float, float, float) { return Expect{0.75f - a}; });
  // The offset is added before scaling: a = 1 gives (1 + 0.3) * -1.7 = -2.21. ScaleAndOffset,
  // tested further down, multiplies first.
  CheckElementwise(
      "OffsetAndScale",
      [](float* d, const float* a, const float*, const float*, int32_t n) { T::OffsetAndScale(d, a, n, 0.3f, -1.7f); },
      [](int32_t, float a, float, float, float) { return Expect{(a + 0.3f) * -1.7f}; });
  CheckElementwise(
      "ScaleToTwo (first)",
      [](float* d, const float* a, const float*, const float*, int32_t n) {
        // The second output is prefilled with 9 so that an element the kernel skips differs from
        // the first output.
        GuardedArray second(std::vector<float>(n, 9.0f), 3);
        T::ScaleToTwo(d, second.data(), a, n, 1.3f);
        ExpectSameOutputs("ScaleToTwo", d, second, n);
      },
      [](int32_t, float a, float, float, float) { return Expect{a * 1.3f}; });
  CheckElementwise(
      "AddScaledToTwo",
      [](float* d, const float* a, const float*, const float*, int32_t n) {
        // The kernel adds to what each output already holds, so the second must start as a copy of
        // the first, taken before the call. In place that copy holds a's values.
        GuardedArray second(std::vector<float>(d, d + n), 3);
        T::AddScaledToTwo(d, second.data(), a, n, -0.9f);
        ExpectSameOutputs("AddScaledToTwo", d, second, n);
      },
      [](int32_t, float a, float, float, float d) { return Expect{d + a * -0.9f}; });
  CheckElementwise(
      "MultiplyToTwo",
      [](float* d, const float* a, const float* b, const float*, int32_t n) {
        GuardedArray second(std::vector<float>(n, 0.0f), 3);
        T::MultiplyToTwo(d, second.data(), a, b, n);
        ExpectSameOutputs("MultiplyToTwo", d, second, n);
      },
      [](int32_t, float a, float b, float, float) { return Expect{a * b}; });
  CheckElementwise(
      "AddProductToTwo",
      [](float* d, const float* a, const float* b, const float*, int32_t n) {
        GuardedArray second(std::vector<float>(d, d + n), 3);
        T::AddProductToTwo(d, second.data(), a, b, n);
        ExpectSameOutputs("AddProductToTwo", d, second, n);
      },
      [](int32_t, float a, float b, float, float d) { return Expect{d + a * b}; });
  // The grouping is part of the contract: a is scaled and rounded before it meets b, and (a * 0.6)
  // * b can differ in the last bit from a * (0.6 * b).
  CheckElementwise(
      "MultiplyScaled",
      [](float* d, const float* a, const float* b, const float*, int32_t n) { T::MultiplyScaled(d, a, b, n, 0.6f); },
      [](int32_t, float a, float b, float, float) { return Expect{(a * 0.6f) * b}; });
  // Only stride 1 fits this harness, where source and destination have equal length; other strides
  // have their own test below.
  CheckElementwise(
      "AccumulateStrided stride 1",
      [](float* d, const float* a, const float*, const float*, int32_t n) { T::AccumulateStrided(d, a, n, 1); },
      [](int32_t, float a, float, float, float d) { return Expect{d + a}; });
  CheckElementwise(
      "GatherStrided stride 1",
      [](float* d, const float* a, const float*, const float*, int32_t n) { T::GatherStrided(d, a, n, 1); },
      [](int32_t, float a, float, float, float) { return Expect{a}; });
}

TEST_P(YVectorPrimitivesTest, FusedSlotsMatchTheTiersRounding) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  CheckElementwise(
      "AddScaledArray", [](float* d, const float* a, const float*, const float*, int32_t n) { T::AddScaledArray(d, a, n, 1.7f); },
      [f](int32_t, float a, float, float, float d) { return Expect{Fma(f, a, 1.7f, d)}; });
  CheckElementwise(
      "ScaleAndOffset",
      [](float* d, const float* a, const float*, const float*, int32_t n) { T::ScaleAndOffset(d, a, n, -2.3f, 0.1f); },
      [f](int32_t, float a, float, float, float) { return Expect{Fma(f, a, -2.3f, 0.1f)}; });
  // Only the last product is fused: a * 0.35 is rounded on its own first, on every tier.
  CheckElementwise(
      "AddMultiplyScaled",
      [](float* d, const float* a, const float* b, const float*, int32_t n) { T::AddMultiplyScaled(d, a, b, n, 0.35f); },
      [f](int32_t, float a, float b, float, float d) { return Expect{Fma(f, a * 0.35f, b, d)}; });
  // The product with a is the fused one, while b * -0.45 is rounded before the sum. Swapping the
  // roles would be the same formula but not the same bits.
  CheckElementwise(
      "MixTwo", [](float* d, const float* a, const float* b, const float*, int32_t n) { T::MixTwo(d, a, b, n, 0.8f, -0.45f); },
      [f](int32_t, float a, float b, float, float) { return Expect{Fma(f, a, 0.8f, b * -0.45f)}; });
  // Here the old destination is in the fused product and the new signal in the rounded one.
  CheckElementwise(
      "MixInto", [](float* d, const float* a, const float*, const float*, int32_t n) { T::MixInto(d, a, n, 0.3f, 1.1f); },
      [f](int32_t, float a, float, float, float d) { return Expect{Fma(f, d, 0.3f, a * 1.1f)}; });
  // The arguments after the count are the two gain arrays: b scales the old destination, c scales
  // a.
  CheckElementwise(
      "MixIntoVarying",
      [](float* d, const float* a, const float* b, const float* c, int32_t n) { T::MixIntoVarying(d, a, n, b, c); },
      [f](int32_t, float a, float b, float c, float d) { return Expect{Fma(f, d, b, a * c)}; });
  // Computes a + (b - a) * c with the difference rounded first. c runs from -1 to 1 here, so
  // negative weights, which extrapolate beyond a, are covered too.
  CheckElementwise(
      "InterpolateArrays",
      [](float* d, const float* a, const float* b, const float* c, int32_t n) { T::InterpolateArrays(d, a, b, n, c); },
      [f](int32_t, float a, float b, float c, float) { return Expect{Fma(f, b - a, c, a)}; });
}

TEST_P(YVectorPrimitivesTest, RampSlotsWithinTheLastBitOfTheRamp) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  // From -1.3 in steps of 0.037 the ramp changes sign between elements 35 (-0.005) and 36 (0.032),
  // so the longer counts cross zero, where one last bit is a very small step.
  const double start = -1.3;
  const double step = 0.037;
  CheckElementwise(
      "FillRamp", [&](float* d, const float*, const float*, const float*, int32_t n) { T::FillRamp(d, n, start, step); },
      [&](int32_t i, float, float, float, float) {
        const float r = RampAt(start, step, i);
        // One last bit is allowed because a kernel may build up the ramp differently from start +
        // i * step.
        return Expect{r, UlpOf(r)};
      },
      false);
  CheckElementwise(
      "ApplyLinearRamp",
      [&](float* d, const float* a, const float*, const float*, int32_t n) { T::ApplyLinearRamp(d, a, n, start, step); },
      [&](int32_t i, float a, float, float, float) {
        const float r = RampAt(start, step, i);
        // The product carries the ramp's own last-bit error as well as its rounding, hence twice
        // the unit.
        return Expect{r * a, 2 * UlpOf(r * a)};
      });
  CheckElementwise(
      "AddWithLinearRamp",
      [&](float* d, const float* a, const float*, const float*, int32_t n) { T::AddWithLinearRamp(d, a, n, start, step); },
      [&](int32_t i, float a, float, float, float d) {
        const float r = RampAt(start, step, i);
        // The units of product and sum are added because they can be far apart: when d nearly
        // cancels r * a the sum is tiny, yet the error inherited from the product is not.
        return Expect{Fma(f, r, a, d), 2 * (UlpOf(r * a) + UlpOf(d + r * a))};
      });
  CheckElementwise(
      "MixTwoWithLinearRamps",
      [&](float* d, const float* a, const float* b, const float*, int32_t n) {
        // Over 70 elements the first gain falls from 1 to 0.241 while the second rises from 0.2 to
        // 1.097, like a crossfade.
        T::MixTwoWithLinearRamps(d, a, b, n, 1.0, -0.011, 0.2, 0.013);
      },
      [&](int32_t i, float a, float b, float, float) {
        const float ra = RampAt(1.0, -0.011, i);
        const float rb = RampAt(0.2, 0.013, i);
        const float value = Fma(f, ra, a, rb * b);
        return Expect{value, 2 * (UlpOf(ra * a) + UlpOf(rb * b) + UlpOf(value))};
      });
}

TEST_P(YVectorPrimitivesTest, ClampsAndTheirNaNRule) {
  using T = YVectorKernelTable;
  const bool nanPasses = Fused();  // the wide tiers swap the operands of min and max
  // The random values span -4 to 4, wider than the limits -1.5 and 2.5, so values below, inside
  // and above them can occur.
  CheckElementwise(
      "ClampArray", [](float* d, const float* a, const float*, const float*, int32_t n) { T::ClampArray(d, a, n, -1.5f, 2.5f); },
      [=](int32_t, float a, float, float, float) { return Expect{ClampReference(nanPasses, a, -1.5f, 2.5f)}; });
  // The offset and scale come before the clamp and stretch the values to between -7 and 9, so both
  // limits of -3 and 4 come into play.
  CheckElementwise(
      "OffsetScaleAndClamp",
      [](float* d, const float* a, const float*, const float*, int32_t n) {
        T::OffsetScaleAndClamp(d, a, n, 0.5f, 2.0f, -3.0f, 4.0f);
      },
      [=](int32_t, float a, float, float, float) { return Expect{ClampReference(nanPasses, (a + 0.5f) * 2.0f, -3.0f, 4.0f)}; });

  // The listed cases, and NaN in every position of a block (vector body and remainder).
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> v = {1.5f, -3.0f, 0.5f, 1.0f, 0.0f};
  T::ClampArray(v.data(), v.data(), 5, 0.0f, 1.0f);
  EXPECT_EQ(v, (std::vector<float>{1.0f, 0.0f, 0.5f, 1.0f, 0.0f}));
  v = {1.5f, -3.0f, 0.5f, 7.0f, -0.0f};
  T::ClampArray(v.data(), v.data(), 5, 2.0f, 1.0f);
  EXPECT_EQ(v, std::vector<float>(5, 2.0f)) << "lo wins when lo > hi";
  // 37 is 2 * 16 + 5, 4 * 8 + 5 and 9 * 4 + 1, so whatever the vector width there is a remainder,
  // and the NaN visits every position of both parts.
  for (int32_t at = 0; at < 37; ++at) {
    std::vector<float> src(37, 0.25f);
    src[at] = nan;
    std::vector<float> dst(37);
    T::ClampArray(dst.data(), src.data(), 37, -1.0f, 1.0f);
    if (nanPasses) {
      EXPECT_TRUE(std::isnan(dst[at])) << at;
    } else {
      EXPECT_EQ(dst[at], 1.0f) << at;
    }
    T::OffsetScaleAndClamp(dst.data(), src.data(), 37, 0.0f, 1.0f, -1.0f, 1.0f);
    if (nanPasses) {
      // For this kernel the wide tiers may return either NaN or the upper limit; ClampArray above
      // has to return NaN.
      EXPECT_TRUE(std::isnan(dst[at]) || dst[at] == 1.0f) << at;
    } else {
      EXPECT_EQ(dst[at], 1.0f) << at;
    }
    // The neighbour must be unaffected by the NaN: (0.25 + 0) * 1 stays 0.25. The modulo takes the
    // last position, 36, back to element 0.
    EXPECT_EQ(dst[(at + 1) % 37], 0.25f);
  }
}

// The count is in complex numbers stored as real and imaginary pairs, so 35 of them are 70 floats.
TEST_P(YVectorPrimitivesTest, MultiplyConjugate) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= 35; ++n) {
      const std::vector<float> a = RandomValues(2 * n, 3 + n);
      const std::vector<float> b = RandomValues(2 * n, 5 + n);
      GuardedArray ga(a, offset);
      GuardedArray gb(b, offset + 1);
      // Offsets of 3 and 4 move the destination away from both sources. The guarded array has 4
      // spare elements, so 4 is the largest offset that leaves a full 16 guard words behind the
      // data.
      GuardedArray gd(std::vector<float>(2 * n, 0.0f), offset + 3);
      T::MultiplyConjugate(gd.data(), ga.data(), gb.data(), n);
      const std::vector<float> got = gd.Values();
      for (int32_t k = 0; k < n; ++k) {
        // The result is a times the conjugate of b: a = 1 + 2i and b = 3 + 4i give 3 + 8 = 11 for
        // the real part and 6 - 4 = 2 for the imaginary part. The product with b's real part is
        // the fused one in both.
        const float re = Fma(f, b[2 * k], a[2 * k], b[2 * k + 1] * a[2 * k + 1]);
        const float im = Fma(f, b[2 * k], a[2 * k + 1], -(b[2 * k + 1] * a[2 * k]));
        EXPECT_EQ(BitsOf(got[2 * k]), BitsOf(re)) << n << " " << k;
        EXPECT_EQ(BitsOf(got[2 * k + 1]), BitsOf(im)) << n << " " << k;
      }
      EXPECT_TRUE(ga.GuardsIntact() && gb.GuardsIntact() && gd.GuardsIntact()) << n;

      // A power spectrum in place: a = b = dst.
      GuardedArray gp(a, offset);
      // With all three pointers equal, the kernel has to read both parts of a number before it
      // stores either.
      T::MultiplyConjugate(gp.data(), gp.data(), gp.data(), n);
      const std::vector<float> power = gp.Values();
      for (int32_t k = 0; k < n; ++k) {
        const float x = a[2 * k];
        const float y = a[2 * k + 1];
        EXPECT_EQ(BitsOf(power[2 * k]), BitsOf(Fma(f, x, x, y * y)));
        if (f) {
          // The residue of one rounded product: at most about 3e-8 of the real part.
          EXPECT_LE(std::fabs(power[2 * k + 1]), 3e-8f * power[2 * k] + 1e-30f);
          // The fused step subtracts the rounded product from the exact one, so what is left is
          // precisely the rounding error of x * y.
          EXPECT_EQ(BitsOf(power[2 * k + 1]), BitsOf(std::fma(x, y, -(y * x))));
        } else {
          // Without fusing, two equally rounded products cancel. EXPECT_EQ on floats accepts a
          // zero of either sign.
          EXPECT_EQ(power[2 * k + 1], 0.0f) << "exactly 0 in the SSE tier";
        }
      }
      EXPECT_TRUE(gp.GuardsIntact());
    }
  }
}

TEST_P(YVectorPrimitivesTest, SilenceScanAndNegation) {
  using T = YVectorKernelTable;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int32_t n = 0; n <= kMaxCount; ++n) {
    std::vector<float> x(n, 0.0f);
    EXPECT_FALSE(T::AnyMagnitudeAtLeast(x.data(), n, 1e-8f));
    if (n > 0) {
      // The one qualifying sample is the last, is negative and equals the threshold, so this tests
      // the remainder, the magnitude and the inclusive comparison together.
      x[n - 1] = -1e-8f;
      EXPECT_TRUE(T::AnyMagnitudeAtLeast(x.data(), n, 1e-8f)) << n;
      // A count one shorter leaves the sample out, so a kernel that reads one element too far
      // returns true and fails.
      EXPECT_FALSE(T::AnyMagnitudeAtLeast(x.data(), n - 1, 1e-8f)) << n;
      EXPECT_FALSE(T::AnyMagnitudeAtLeast(x.data(), n, nan)) << "a NaN threshold never qualifies";
    }
    const std::vector<float> nans(n, nan);
    EXPECT_FALSE(T::AnyMagnitudeAtLeast(nans.data(), n, 1e-8f)) << "NaN samples never qualify";
  }
  // Any sample would reach a threshold of 0, so false shows that a negative count ends the scan
  // before the null pointer is read.
  EXPECT_FALSE(T::AnyMagnitudeAtLeast(nullptr, -5, 0.0f));

  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      std::vector<float> v = RandomValues(n, 99 + n);
      if (n > 2) v[1] = nan;
      GuardedArray g(v, offset);
      T::NegateArray(g.data(), n);
      const std::vector<float> got = g.Values();
      // Negation must flip the sign bit and nothing else, also for NaN and zero. Computing 0 - x
      // would turn +0 into +0 instead of -0.
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(BitsOf(got[i]), BitsOf(v[i]) ^ 0x80000000u) << n << " " << i;
      EXPECT_TRUE(g.GuardsIntact());
    }
  }
}

TEST_P(YVectorPrimitivesTest, ListedCases) {
  using T = YVectorKernelTable;
  // Ramp: the floats nearest to 0, 0.1, ..., 0.9 computed in double.
  std::vector<float> ramp(10);
  T::FillRamp(ramp.data(), 10, 0.0, 0.1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ramp[i], static_cast<float>(i * 0.1)) << i;

  // Phase wrap, in place, in the vector body and the remainder alike.
  const float inputs[] = {2.25f, -0.25f, -1e-9f, 0.0f, -0.0f, 3.0f, -7.0f, 8388609.0f, -1e20f, 0.999999f};
  // One to four copies make 10 to 40 elements, so the same input lands at different places in a
  // vector or in the remainder and must give the same result.
  for (int32_t copies = 1; copies <= 4; ++copies) {
    std::vector<float> w;
    for (int c = 0; c < copies; ++c) w.insert(w.end(), std::begin(inputs), std::end(inputs));
    T::WrapToUnitInterval(w.data(), w.data(), static_cast<int32_t>(w.size()));
    for (size_t i = 0; i < w.size(); i += 10) {
      EXPECT_EQ(w[i + 0], 0.25f);
      EXPECT_EQ(w[i + 1], 0.75f);
      // Floats just below 1 are about 6e-8 apart, so 1 - 1e-9 cannot be represented. The result
      // range therefore includes 1, which matters to code that turns a phase into an index.
      EXPECT_EQ(w[i + 2], 1.0f) << "a tiny negative phase rounds to exactly 1";
      EXPECT_EQ(BitsOf(w[i + 3]), BitsOf(0.0f));
      // -0 minus its floor, -0, is +0, so a negative zero does not survive the wrap.
      EXPECT_EQ(BitsOf(w[i + 4]), BitsOf(0.0f));
      EXPECT_EQ(w[i + 5], 0.0f);
      EXPECT_EQ(w[i + 6], 0.0f);
      // From 2^23 = 8388608 on floats are whole numbers, so there is no fraction left.
      EXPECT_EQ(w[i + 7], 0.0f);
      // -1e20 is far outside the 32-bit integer range, so a floor made by converting to int32 and
      // back would fail here.
      EXPECT_EQ(w[i + 8], 0.0f);
      EXPECT_EQ(w[i + 9], 0.999999f);
    }
  }

  // Negating zeros.
  float zeros[2] = {0.0f, -0.0f};
  T::NegateArray(zeros, 2);
  EXPECT_EQ(BitsOf(zeros[0]), BitsOf(-0.0f));
  EXPECT_EQ(BitsOf(zeros[1]), BitsOf(0.0f));

  // A count of 0 or less touches nothing.
  std::vector<float> untouched(8, 5.0f);
  const std::vector<float> src(8, 1.0f);
  T::FillRamp(untouched.data(), -3, 0.0, 1.0);
  T::AddScaledArray(untouched.data(), src.data(), 0, 2.0f);
  T::MixTwoWithLinearRamps(untouched.data(), src.data(), src.data(), -1, 0, 1, 0, 1);
  T::MultiplyConjugate(untouched.data(), src.data(), src.data(), 0);
  // The count is in source floats, so 1 holds no complete pair and nothing is written, although
  // the count is positive.
  T::DeinterleavePair(untouched.data(), untouched.data() + 4, src.data(), 1);
  T::GatherStrided(untouched.data(), src.data(), -2, 3);
  T::NegateArray(untouched.data(), -1);
  EXPECT_EQ(untouched, std::vector<float>(8, 5.0f));
}

// n counts the floats of the source; each output gets n / 2 of them, and an odd last one is
// dropped.
TEST_P(YVectorPrimitivesTest, DeinterleavePair) {
  using T = YVectorKernelTable;
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      const std::vector<float> src = RandomValues(n, 7 + n);
      GuardedArray gs(src, offset);
      // Each output is exactly n / 2 long, so a kernel that rounded an odd count up would write
      // into the guard words.
      GuardedArray first(std::vector<float>(n / 2, 9.0f), offset + 1);
      GuardedArray second(std::vector<float>(n / 2, 9.0f), offset + 2);
      T::DeinterleavePair(first.data(), second.data(), gs.data(), n);
      const std::vector<float> f = first.Values();
      const std::vector<float> s = second.Values();
      for (int32_t k = 0; k < n / 2; ++k) {
        EXPECT_EQ(BitsOf(f[k]), BitsOf(src[2 * k])) << n << " " << k;
        EXPECT_EQ(BitsOf(s[k]), BitsOf(src[2 * k + 1])) << n << " " << k;
      }
      EXPECT_TRUE(gs.GuardsIntact() && first.GuardsIntact() && second.GuardsIntact()) << n;
    }
  }
  // Count 5: two samples each, the fifth ignored.
  const float src[5] = {1, 2, 3, 4, 5};
  // The third element is a marker: 5 / 2 = 2 samples are due, so -1 has to survive.
  float first[3] = {0, 0, -1};
  float second[3] = {0, 0, -1};
  T::DeinterleavePair(first, second, src, 5);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(first[1], 3);
  EXPECT_EQ(first[2], -1);
  EXPECT_EQ(second[0], 2);
  EXPECT_EQ(second[1], 4);
  EXPECT_EQ(second[2], -1);
}

TEST_P(YVectorPrimitivesTest, StridedGatherAndAccumulate) {
  using T = YVectorKernelTable;
  // The source is allocated to exactly (count - 1) * |stride| + 1 floats, so any read past the last
  // sample needed is a heap overflow under the address sanitizer; every sample not read is NaN.
  const int32_t strides[] = {0, 1, 2, 3, 4, 5, 8, 15, 16, 17, 32, 64, 128, 256, 300, -1, -2, -3, -15, -16, -17};
  for (int32_t stride : strides) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      // Four samples at stride 3 or -3 need 3 * 3 + 1 = 10 floats; stride 0 needs one, whatever
      // the count.
      const int64_t span = n == 0 ? 0 : static_cast<int64_t>(n - 1) * std::abs(stride) + 1;
      std::vector<float> src(static_cast<size_t>(span), std::numeric_limits<float>::quiet_NaN());
      // Stride 0 reads the first sample count times.
      std::vector<float> values = RandomValues(n, 200 + n);
      // At stride 0 all writes below go to the same element, so the values must be equal, or the
      // last one would replace the first and the comparison would fail.
      if (stride == 0) values.assign(n, n > 0 ? values[0] : 0.0f);
      const int64_t first = stride < 0 && span > 0 ? span - 1 : 0;  // a negative stride walks back from the end
      // With n = 4 and stride -3 the span is 10 and first is 9, so the values go to 9, 6, 3 and 0.
      for (int32_t i = 0; i < n; ++i) src[static_cast<size_t>(first + static_cast<int64_t>(i) * stride)] = values[i];
      // The kernel gets the address of the first sample it reads, which for a negative stride is
      // the end of the buffer and not its start.
      const float* base = src.data() + first;

      const std::vector<float> before = RandomValues(n, 300 + n);
      // Both destinations start with the same old values: gathering must replace them,
      // accumulating must add to them.
      GuardedArray gather(before, 1);
      GuardedArray accumulate(before, 0);
      T::GatherStrided(gather.data(), base, n, stride);
      T::AccumulateStrided(accumulate.data(), base, n, stride);
      const std::vector<float> g = gather.Values();
      const std::vector<float> a = accumulate.Values();
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(BitsOf(g[i]), BitsOf(values[i])) << "stride " << stride << " n " << n << " i " << i;
        // The expected value is a single float addition, so the result is bit-exact on every tier.
        ASSERT_EQ(BitsOf(a[i]), BitsOf(before[i] + values[i])) << "stride " << stride << " n " << n << " i " << i;
      }
      EXPECT_TRUE(gather.GuardsIntact() && accumulate.GuardsIntact());
    }
  }
  // Stride 3, count 4: src[0], src[3], src[6] and src[9] only.
  std::vector<float> src(10, std::numeric_limits<float>::quiet_NaN());
  src[0] = 1;
  src[3] = 2;
  src[6] = 3;
  src[9] = 4;
  std::vector<float> dst(4, 10.0f);
  T::AccumulateStrided(dst.data(), src.data(), 4, 3);
  EXPECT_EQ(dst, (std::vector<float>{11, 12, 13, 14}));
  // The destination still holds 11 to 14 from the call above; getting 1 to 4 shows that gathering
  // overwrites.
  T::GatherStrided(dst.data(), src.data(), 4, 3);
  EXPECT_EQ(dst, (std::vector<float>{1, 2, 3, 4}));
}

// Without this line the TEST_P bodies above would have no parameters to run with, and googletest
// reports such a suite as a failure by default.
INSTANTIATE_TEST_SUITE_P(Tiers, YVectorPrimitivesTest, testing::ValuesIn(kTierLevels), TierName);
