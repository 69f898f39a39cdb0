// The array primitives of slots 34-60, on every tier this processor runs, through the kernel table.
// Each kernel is compared with a scalar reference of the same arithmetic: bit for bit, with the
// product and sum fused exactly where the tier fuses them; ramps within the last bit of the ramp.
// Every array sits between guard words, at an aligned and at an unaligned address, over counts
// 0 to 70 so that each vector body and each remainder length is met.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/YTierTestSupport.h"

namespace {

std::vector<float> RandomValues(int32_t n, uint32_t seed, float range = 4.0f) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-range, range);
  std::vector<float> v(n);
  for (int32_t i = 0; i < n; ++i) {
    v[i] = dist(rng);
    if (i % 13 == 5) v[i] = 0.0f;
    if (i % 17 == 3) v[i] = -0.0f;
  }
  return v;
}

float Fma(bool fused, float a, float b, float c) { return fused ? std::fma(a, b, c) : a * b + c; }

// A ramp value as the kernels round it: start + i * step in double, then to float.
float RampAt(double start, double step, int32_t i) { return static_cast<float>(start + i * step); }

float UlpOf(float x) {
  const float a = std::fabs(x);
  return std::nextafter(a, std::numeric_limits<float>::infinity()) - a;
}

// What one element must be: exact bits (tolerance < 0) or within tolerance.
struct Expect {
  float value;
  float tolerance = -1.0f;
};

bool Matches(float got, const Expect& e) {
  if (e.tolerance < 0) return BitsOf(got) == BitsOf(e.value) || (std::isnan(got) && std::isnan(e.value));
  return std::fabs(got - e.value) <= e.tolerance;
}

// Runs run(dst, a, b, c, n) for every count and alignment, into a separate destination and in place
// (dst is a, so the destination's old values are a's), and checks each element against
// ref(i, a[i], b[i], c[i], dstBefore[i]). a, b and c must stay untouched.
template <typename Run, typename Ref>
void CheckElementwise(const std::string& name, Run run, Ref ref, bool inPlace = true) {
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      const std::vector<float> a = RandomValues(n, 11 + n);
      const std::vector<float> b = RandomValues(n, 23 + n);
      const std::vector<float> c = RandomValues(n, 37 + n, 1.0f);
      const std::vector<float> d = RandomValues(n, 51 + n);
      for (int pass = 0; pass < (inPlace ? 2 : 1); ++pass) {
        GuardedArray ga(a, offset);
        GuardedArray gb(b, offset + 1);
        GuardedArray gc(c, offset);
        GuardedArray gd(pass == 0 ? d : a, pass == 0 ? offset + 2 : offset);
        float* dst = pass == 0 ? gd.data() : ga.data();
        run(dst, ga.data(), gb.data(), gc.data(), n);
        const std::vector<float> got = pass == 0 ? gd.Values() : ga.Values();
        const std::string where = name + (pass == 0 ? "" : " in place") + " n=" + std::to_string(n) +
                                  " offset=" + std::to_string(offset);
        for (int32_t i = 0; i < n; ++i) {
          const Expect e = ref(i, a[i], b[i], c[i], pass == 0 ? d[i] : a[i]);
          if (!Matches(got[i], e)) {
            ADD_FAILURE() << where << " i=" << i << ": got " << got[i] << " want " << e.value;
            return;
          }
        }
        EXPECT_TRUE(ga.GuardsIntact() && gb.GuardsIntact() && gc.GuardsIntact() && gd.GuardsIntact()) << where;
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
    const float u = hi < v ? hi : v;
    return lo > u ? lo : u;
  }
  const float u = v < hi ? v : hi;
  return u > lo ? u : lo;
}

}  // namespace

class YVectorPrimitivesTest : public YTierTest {};

TEST_P(YVectorPrimitivesTest, SameResultSlotsMatchTheScalarDefinition) {
  using T = YVectorKernelTable;
  CheckElementwise(
      "WrapToUnitInterval", [](float* d, const float* a, const float*, const float*, int32_t n) { T::WrapToUnitInterval(d, a, n); },
      [](int32_t, float a, float, float, float) { return Expect{a - std::floor(a)}; });
  CheckElementwise(
      "SubtractFromConstant",
      [](float* d, const float* a, const float*, const float*, int32_t n) { T::SubtractFromConstant(d, a, n, 0.75f); },
      [](int32_t, float a, float, float, float) { return Expect{0.75f - a}; });
  CheckElementwise(
      "OffsetAndScale",
      [](float* d, const float* a, const float*, const float*, int32_t n) { T::OffsetAndScale(d, a, n, 0.3f, -1.7f); },
      [](int32_t, float a, float, float, float) { return Expect{(a + 0.3f) * -1.7f}; });
  CheckElementwise(
      "ScaleToTwo (first)",
      [](float* d, const float* a, const float*, const float*, int32_t n) {
        GuardedArray second(std::vector<float>(n, 9.0f), 3);
        T::ScaleToTwo(d, second.data(), a, n, 1.3f);
        ExpectSameOutputs("ScaleToTwo", d, second, n);
      },
      [](int32_t, float a, float, float, float) { return Expect{a * 1.3f}; });
  CheckElementwise(
      "AddScaledToTwo",
      [](float* d, const float* a, const float*, const float*, int32_t n) {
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
  CheckElementwise(
      "MultiplyScaled",
      [](float* d, const float* a, const float* b, const float*, int32_t n) { T::MultiplyScaled(d, a, b, n, 0.6f); },
      [](int32_t, float a, float b, float, float) { return Expect{(a * 0.6f) * b}; });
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
  CheckElementwise(
      "AddMultiplyScaled",
      [](float* d, const float* a, const float* b, const float*, int32_t n) { T::AddMultiplyScaled(d, a, b, n, 0.35f); },
      [f](int32_t, float a, float b, float, float d) { return Expect{Fma(f, a * 0.35f, b, d)}; });
  CheckElementwise(
      "MixTwo", [](float* d, const float* a, const float* b, const float*, int32_t n) { T::MixTwo(d, a, b, n, 0.8f, -0.45f); },
      [f](int32_t, float a, float b, float, float) { return Expect{Fma(f, a, 0.8f, b * -0.45f)}; });
  CheckElementwise(
      "MixInto", [](float* d, const float* a, const float*, const float*, int32_t n) { T::MixInto(d, a, n, 0.3f, 1.1f); },
      [f](int32_t, float a, float, float, float d) { return Expect{Fma(f, d, 0.3f, a * 1.1f)}; });
  CheckElementwise(
      "MixIntoVarying",
      [](float* d, const float* a, const float* b, const float* c, int32_t n) { T::MixIntoVarying(d, a, n, b, c); },
      [f](int32_t, float a, float b, float c, float d) { return Expect{Fma(f, d, b, a * c)}; });
  CheckElementwise(
      "InterpolateArrays",
      [](float* d, const float* a, const float* b, const float* c, int32_t n) { T::InterpolateArrays(d, a, b, n, c); },
      [f](int32_t, float a, float b, float c, float) { return Expect{Fma(f, b - a, c, a)}; });
}

TEST_P(YVectorPrimitivesTest, RampSlotsWithinTheLastBitOfTheRamp) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  const double start = -1.3;
  const double step = 0.037;
  CheckElementwise(
      "FillRamp", [&](float* d, const float*, const float*, const float*, int32_t n) { T::FillRamp(d, n, start, step); },
      [&](int32_t i, float, float, float, float) {
        const float r = RampAt(start, step, i);
        return Expect{r, UlpOf(r)};
      },
      false);
  CheckElementwise(
      "ApplyLinearRamp",
      [&](float* d, const float* a, const float*, const float*, int32_t n) { T::ApplyLinearRamp(d, a, n, start, step); },
      [&](int32_t i, float a, float, float, float) {
        const float r = RampAt(start, step, i);
        return Expect{r * a, 2 * UlpOf(r * a)};
      });
  CheckElementwise(
      "AddWithLinearRamp",
      [&](float* d, const float* a, const float*, const float*, int32_t n) { T::AddWithLinearRamp(d, a, n, start, step); },
      [&](int32_t i, float a, float, float, float d) {
        const float r = RampAt(start, step, i);
        return Expect{Fma(f, r, a, d), 2 * (UlpOf(r * a) + UlpOf(d + r * a))};
      });
  CheckElementwise(
      "MixTwoWithLinearRamps",
      [&](float* d, const float* a, const float* b, const float*, int32_t n) {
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
  CheckElementwise(
      "ClampArray", [](float* d, const float* a, const float*, const float*, int32_t n) { T::ClampArray(d, a, n, -1.5f, 2.5f); },
      [=](int32_t, float a, float, float, float) { return Expect{ClampReference(nanPasses, a, -1.5f, 2.5f)}; });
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
      EXPECT_TRUE(std::isnan(dst[at]) || dst[at] == 1.0f) << at;
    } else {
      EXPECT_EQ(dst[at], 1.0f) << at;
    }
    EXPECT_EQ(dst[(at + 1) % 37], 0.25f);
  }
}

TEST_P(YVectorPrimitivesTest, MultiplyConjugate) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= 35; ++n) {
      const std::vector<float> a = RandomValues(2 * n, 3 + n);
      const std::vector<float> b = RandomValues(2 * n, 5 + n);
      GuardedArray ga(a, offset);
      GuardedArray gb(b, offset + 1);
      GuardedArray gd(std::vector<float>(2 * n, 0.0f), offset + 3);
      T::MultiplyConjugate(gd.data(), ga.data(), gb.data(), n);
      const std::vector<float> got = gd.Values();
      for (int32_t k = 0; k < n; ++k) {
        const float re = Fma(f, b[2 * k], a[2 * k], b[2 * k + 1] * a[2 * k + 1]);
        const float im = Fma(f, b[2 * k], a[2 * k + 1], -(b[2 * k + 1] * a[2 * k]));
        EXPECT_EQ(BitsOf(got[2 * k]), BitsOf(re)) << n << " " << k;
        EXPECT_EQ(BitsOf(got[2 * k + 1]), BitsOf(im)) << n << " " << k;
      }
      EXPECT_TRUE(ga.GuardsIntact() && gb.GuardsIntact() && gd.GuardsIntact()) << n;

      // A power spectrum in place: a = b = dst.
      GuardedArray gp(a, offset);
      T::MultiplyConjugate(gp.data(), gp.data(), gp.data(), n);
      const std::vector<float> power = gp.Values();
      for (int32_t k = 0; k < n; ++k) {
        const float x = a[2 * k];
        const float y = a[2 * k + 1];
        EXPECT_EQ(BitsOf(power[2 * k]), BitsOf(Fma(f, x, x, y * y)));
        if (f) {
          // The residue of one rounded product: at most about 3e-8 of the real part.
          EXPECT_LE(std::fabs(power[2 * k + 1]), 3e-8f * power[2 * k] + 1e-30f);
          EXPECT_EQ(BitsOf(power[2 * k + 1]), BitsOf(std::fma(x, y, -(y * x))));
        } else {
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
      x[n - 1] = -1e-8f;
      EXPECT_TRUE(T::AnyMagnitudeAtLeast(x.data(), n, 1e-8f)) << n;
      EXPECT_FALSE(T::AnyMagnitudeAtLeast(x.data(), n - 1, 1e-8f)) << n;
      EXPECT_FALSE(T::AnyMagnitudeAtLeast(x.data(), n, nan)) << "a NaN threshold never qualifies";
    }
    const std::vector<float> nans(n, nan);
    EXPECT_FALSE(T::AnyMagnitudeAtLeast(nans.data(), n, 1e-8f)) << "NaN samples never qualify";
  }
  EXPECT_FALSE(T::AnyMagnitudeAtLeast(nullptr, -5, 0.0f));

  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      std::vector<float> v = RandomValues(n, 99 + n);
      if (n > 2) v[1] = nan;
      GuardedArray g(v, offset);
      T::NegateArray(g.data(), n);
      const std::vector<float> got = g.Values();
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(BitsOf(got[i]), BitsOf(v[i]) ^ 0x80000000u) << n << " " << i;
      EXPECT_TRUE(g.GuardsIntact());
    }
  }
}

// The scan against the scalar rule |x[i]| >= threshold, with one qualifying (or nearly qualifying)
// sample at every position of blocks that meet each vector group, single vector and remainder of
// every tier. Loud samples stand just outside the block, so a scan that reads past either end fails.
TEST_P(YVectorPrimitivesTest, SilenceScanMatchesTheScalarRule) {
  using T = YVectorKernelTable;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float minDenormal = std::numeric_limits<float>::denorm_min();
  struct Case {
    float background;  // every other sample of the block, never qualifying
    float sample;
    float threshold;
    bool loud;
  };
  const Case cases[] = {
      {0.0f, 1e-8f, 1e-8f, true},  // equal to the threshold
      {0.0f, -1e-8f, 1e-8f, true},
      {0.0f, std::nextafter(1e-8f, 0.0f), 1e-8f, false},
      {-0.0f, -0.5f, 0.5f, true},
      {nan, -0.0f, 0.0f, true},  // |-0| meets a zero threshold
      {0.0f, -0.0f, 1e-8f, false},
      {0.0f, nan, 1e-8f, false},
      {nan, -nan, 0.0f, false},
      {0.0f, inf, 1e-8f, true},
      {0.0f, -inf, 1e-8f, true},
      {0.0f, -inf, inf, true},
      {0.0f, 3e38f, inf, false},
      {0.0f, -inf, nan, false},  // a NaN threshold never qualifies
      {0.0f, 1.0f, nan, false},
      {0.0f, 1e-40f, 1e-40f, true},  // denormals
      {0.0f, -minDenormal, minDenormal, true},
      {minDenormal, 1e-40f, 1e-38f, false},
      {nan, 0.5f, -1.0f, true},  // a negative threshold: every ordered sample qualifies
  };
  auto scalarRule = [](const float* x, int32_t n, float threshold) {
    for (int32_t i = 0; i < n; ++i) {
      if (std::fabs(x[i]) >= threshold) return true;
    }
    return false;
  };
  for (int32_t offset : kOffsets) {
    for (int32_t count : {0, 1, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 512}) {
      std::vector<float> storage(static_cast<size_t>(count) + 2 + offset);
      float* x = storage.data() + 1 + offset;
      for (const Case& c : cases) {
        if (c.threshold <= 0.0f) {
          x[-1] = nan;
          x[count] = nan;
        } else {
          x[-1] = inf;
          x[count] = -inf;
        }
        std::fill(x, x + count, c.background);
        EXPECT_FALSE(T::AnyMagnitudeAtLeast(x, count, c.threshold)) << count << " " << c.sample;
        for (int32_t p = 0; p < count; ++p) {
          x[p] = c.sample;
          const bool got = T::AnyMagnitudeAtLeast(x, count, c.threshold);
          EXPECT_EQ(got, c.loud) << "count " << count << " at " << p << " sample " << c.sample << " threshold "
                                 << c.threshold << " offset " << offset;
          EXPECT_EQ(got, scalarRule(x, count, c.threshold)) << count << " " << p;
          x[p] = c.background;
        }
      }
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
  for (int32_t copies = 1; copies <= 4; ++copies) {
    std::vector<float> w;
    for (int c = 0; c < copies; ++c) w.insert(w.end(), std::begin(inputs), std::end(inputs));
    T::WrapToUnitInterval(w.data(), w.data(), static_cast<int32_t>(w.size()));
    for (size_t i = 0; i < w.size(); i += 10) {
      EXPECT_EQ(w[i + 0], 0.25f);
      EXPECT_EQ(w[i + 1], 0.75f);
      EXPECT_EQ(w[i + 2], 1.0f) << "a tiny negative phase rounds to exactly 1";
      EXPECT_EQ(BitsOf(w[i + 3]), BitsOf(0.0f));
      EXPECT_EQ(BitsOf(w[i + 4]), BitsOf(0.0f));
      EXPECT_EQ(w[i + 5], 0.0f);
      EXPECT_EQ(w[i + 6], 0.0f);
      EXPECT_EQ(w[i + 7], 0.0f);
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
  T::DeinterleavePair(untouched.data(), untouched.data() + 4, src.data(), 1);
  T::GatherStrided(untouched.data(), src.data(), -2, 3);
  T::NegateArray(untouched.data(), -1);
  EXPECT_EQ(untouched, std::vector<float>(8, 5.0f));
}

TEST_P(YVectorPrimitivesTest, DeinterleavePair) {
  using T = YVectorKernelTable;
  for (int32_t offset : kOffsets) {
    for (int32_t n = 0; n <= kMaxCount; ++n) {
      const std::vector<float> src = RandomValues(n, 7 + n);
      GuardedArray gs(src, offset);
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
      const int64_t span = n == 0 ? 0 : static_cast<int64_t>(n - 1) * std::abs(stride) + 1;
      std::vector<float> src(static_cast<size_t>(span), std::numeric_limits<float>::quiet_NaN());
      // Stride 0 reads the first sample count times.
      std::vector<float> values = RandomValues(n, 200 + n);
      if (stride == 0) values.assign(n, n > 0 ? values[0] : 0.0f);
      const int64_t first = stride < 0 && span > 0 ? span - 1 : 0;  // a negative stride walks back from the end
      for (int32_t i = 0; i < n; ++i) src[static_cast<size_t>(first + static_cast<int64_t>(i) * stride)] = values[i];
      const float* base = src.data() + first;

      const std::vector<float> before = RandomValues(n, 300 + n);
      GuardedArray gather(before, 1);
      GuardedArray accumulate(before, 0);
      T::GatherStrided(gather.data(), base, n, stride);
      T::AccumulateStrided(accumulate.data(), base, n, stride);
      const std::vector<float> g = gather.Values();
      const std::vector<float> a = accumulate.Values();
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(BitsOf(g[i]), BitsOf(values[i])) << "stride " << stride << " n " << n << " i " << i;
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
  T::GatherStrided(dst.data(), src.data(), 4, 3);
  EXPECT_EQ(dst, (std::vector<float>{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Tiers, YVectorPrimitivesTest, testing::ValuesIn(kTierLevels), TierName);

// The array primitives of slots 61-86, the stereo pan and width kernels among them, through the same
// table on every tier. Their harness adds counts of 600, rows with the special values (NaN, both
// infinities, subnormals and signed zeros at every position class) and kernels with several inputs
// and outputs, each output either a separate array or the input array of the same side.
namespace {

using Row = std::array<float, 4>;
using ExpectRow = std::array<Expect, 4>;

// Past kMaxCount: a few whole blocks beyond the short forms of the AVX-512 tier, and a long array.
const int32_t kArrayCounts[] = {97, 128, 600};

std::vector<float> ArrayValues(int32_t n, uint32_t seed, bool specials, float range = 4.0f) {
  std::vector<float> v = RandomValues(n, seed, range);
  if (!specials) return v;
  const float inf = std::numeric_limits<float>::infinity();
  for (int32_t i = 0; i < n; ++i) {
    switch ((i + static_cast<int32_t>(seed)) % 11) {
      case 1: v[i] = std::numeric_limits<float>::quiet_NaN(); break;
      case 4: v[i] = inf; break;
      case 6: v[i] = -inf; break;
      case 8: v[i] = (i & 1) != 0 ? 3e-41f : -1e-40f; break;
      default: break;
    }
  }
  return v;
}

// Runs run(out, in, n) for counts 0-70, 97, 128 and 600, both alignments, plain and special rows and each
// aliasing (aliasing[k] is the input that output k shares, -1 for an array of its own), and checks
// every element against ref(i, inputs, outputsBefore). Inputs that are no output stay untouched;
// no guard word changes.
template <typename Run, typename Ref>
void CheckArrays(const std::string& name, int inputs, int outputs, const std::vector<std::vector<int>>& aliasings,
                 Run run, Ref ref, float inputRange = 4.0f) {
  std::vector<int32_t> counts;
  for (int32_t n = 0; n <= kMaxCount; ++n) counts.push_back(n);
  counts.insert(counts.end(), std::begin(kArrayCounts), std::end(kArrayCounts));
  for (int32_t offset : kOffsets) {
    for (int32_t n : counts) {
      for (bool specials : {false, true}) {
        for (const std::vector<int>& aliasing : aliasings) {
          std::vector<std::vector<float>> in(inputs);
          std::vector<std::vector<float>> before(outputs);
          std::vector<std::unique_ptr<GuardedArray>> inArrays;
          std::vector<std::unique_ptr<GuardedArray>> outArrays;
          float* inPtr[4] = {};
          float* outPtr[4] = {};
          for (int k = 0; k < inputs; ++k) {
            in[k] = ArrayValues(n, 100 * k + n + 1, specials, inputRange);
            inArrays.push_back(std::make_unique<GuardedArray>(in[k], offset + k));
            inPtr[k] = inArrays.back()->data();
          }
          for (int k = 0; k < outputs; ++k) {
            if (aliasing[k] >= 0) {
              before[k] = in[aliasing[k]];
              outPtr[k] = inPtr[aliasing[k]];
            } else {
              before[k] = ArrayValues(n, 1000 + 100 * k + n, specials);
              outArrays.push_back(std::make_unique<GuardedArray>(before[k], offset + 2 + k));
              outPtr[k] = outArrays.back()->data();
            }
          }
          run(outPtr, const_cast<const float**>(inPtr), n);
          std::string where = name + (specials ? " specials" : "") + " n=" + std::to_string(n) +
                              " offset=" + std::to_string(offset) + " aliasing";
          for (int a : aliasing) where += " " + std::to_string(a);
          bool failed = false;
          for (int32_t i = 0; i < n && !failed; ++i) {
            Row x{};
            Row b{};
            for (int k = 0; k < inputs; ++k) x[k] = in[k][i];
            for (int k = 0; k < outputs; ++k) b[k] = before[k][i];
            const ExpectRow e = ref(i, x, b);
            for (int k = 0; k < outputs && !failed; ++k) {
              const float got = outPtr[k][i];
              if (!Matches(got, e[k])) {
                ADD_FAILURE() << where << " output " << k << " i=" << i << ": got " << got << " (0x" << std::hex
                              << BitsOf(got) << ") want " << e[k].value << " (0x" << BitsOf(e[k].value) << std::dec
                              << ") inputs " << x[0] << " " << x[1] << " " << x[2] << " before " << b[0] << " "
                              << b[1];
                failed = true;
              }
            }
          }
          for (int k = 0; k < inputs; ++k) {
            EXPECT_TRUE(inArrays[k]->GuardsIntact()) << where << " input " << k;
            bool isOutput = false;
            for (int a : aliasing) isOutput = isOutput || a == k;
            if (!isOutput) {
              const std::vector<float> after = inArrays[k]->Values();
              bool same = true;
              for (int32_t i = 0; i < n; ++i) same = same && BitsOf(after[i]) == BitsOf(in[k][i]);
              EXPECT_TRUE(same) << where << ": input " << k << " was written";
            }
          }
          for (const auto& o : outArrays) EXPECT_TRUE(o->GuardsIntact()) << where;
          if (failed || ::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// Bit-exact expectations.
ExpectRow Exact(float a, float b = 0.0f) { return {Expect{a}, Expect{b}, Expect{0.0f}, Expect{0.0f}}; }

// The lanes a tier's ramps advance per vector, and the ramp values it forms: lane k of the first
// vector at q0 + k * step (fused in the wide tiers), + W * step per vector, the AVX-512 block of 8
// from q0 + j * step, then single samples from q0 + j * step adding step.
int32_t LanesOf(int32_t level) { return level >= 9 ? 16 : level == 8 ? 8 : 4; }

template <typename T>
std::vector<T> TierRamp(int32_t level, T q0, T step, int32_t n) {
  const bool fused = level >= 8;
  const auto fma = [fused](T a, T b, T c) { return fused ? std::fma(a, b, c) : a * b + c; };
  const int32_t lanes = LanesOf(level);
  std::vector<T> out(std::max(n, 0));
  int32_t i = 0;
  if (n >= lanes) {
    std::vector<T> lane(lanes);
    for (int32_t k = 0; k < lanes; ++k) lane[k] = fma(static_cast<T>(k), step, q0);
    for (; n - i >= lanes; i += lanes) {
      for (int32_t k = 0; k < lanes; ++k) {
        out[i + k] = lane[k];
        lane[k] += static_cast<T>(lanes) * step;
      }
    }
  }
  if (level >= 9 && n - i >= 8) {
    const T base = fma(static_cast<T>(i), step, q0);
    for (int32_t k = 0; k < 8; ++k) out[i + k] = fma(static_cast<T>(k), step, base);
    i += 8;
  }
  T q = fma(static_cast<T>(i), step, q0);
  for (; i < n; ++i) {
    out[i] = q;
    q += step;
  }
  return out;
}

struct PanCoefficients {
  float ll, rl, rr, lr;
};
PanCoefficients PanColumn(bool nonNegative, float g, float p) {
  if (nonNegative) return {(1.0f - p) * g, 0.0f, g, p * g};
  return {g, -p * g, (1.0f + p) * g, 0.0f};
}

// oL and oR of a matrix with the tier's fusing (the first product of each sum fused).
std::array<float, 2> MatrixOut(bool f, const PanCoefficients& m, float l, float r) {
  return {Fma(f, l, m.ll, r * m.rl), Fma(f, r, m.rr, l * m.lr)};
}

}  // namespace

TEST_P(YVectorPrimitivesTest, PowersSquaresAndSums) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  const std::vector<std::vector<int>> separateOrInPlace = {{-1}, {0}};
  CheckArrays(
      "RaiseToFourthPower", 1, 1, separateOrInPlace,
      [](float** o, const float** x, int32_t n) { T::RaiseToFourthPower(o[0], x[0], n); },
      [](int32_t, const Row& x, const Row&) { return Exact((x[0] * x[0]) * (x[0] * x[0])); });
  for (int channels = 1; channels <= 4; ++channels) {
    // A plain loop over the channels: one and two in the slot's own loop (the pair fused in the wide
    // tiers), three or more as a square and added products, rounded separately in every tier.
    const auto sum = [f, channels](const Row& x) {
      if (channels == 1) return x[0] * x[0];
      if (channels == 2) return Fma(f, x[1], x[1], x[0] * x[0]);
      float s = x[0] * x[0];
      for (int c = 1; c < channels; ++c) s = s + x[c] * x[c];
      return s;
    };
    CheckArrays(
        "SumChannelSquares " + std::to_string(channels), channels, 1, separateOrInPlace,
        [channels](float** o, const float** x, int32_t n) { T::SumChannelSquares(o[0], x, channels, n); },
        [&](int32_t, const Row& x, const Row&) { return Exact(sum(x)); });
    for (float scale : {0.25f, 1.0f, 0.0f}) {
      CheckArrays(
          "SumChannelSquaresScaled " + std::to_string(channels) + " scale " + std::to_string(scale), channels, 1,
          separateOrInPlace,
          [channels, scale](float** o, const float** x, int32_t n) {
            T::SumChannelSquaresScaled(o[0], x, channels, n, scale);
          },
          [&](int32_t, const Row& x, const Row&) {
            // The kit's multiply leaves the sum at scale 1 and writes zeros at scale 0.
            if (channels >= 3 && scale == 0.0f) return Exact(0.0f);
            return Exact(sum(x) * scale);
          });
    }
  }
  CheckArrays(
      "AddArray", 1, 1, separateOrInPlace, [](float** o, const float** x, int32_t n) { T::AddArray(o[0], x[0], n); },
      [](int32_t, const Row& x, const Row& before) { return Exact(before[0] + x[0]); });

  // The listed cases.
  const std::vector<float> x0 = {1.0f, -2.0f, 3.0f, 0.5f, -0.25f};
  const std::vector<float> x1 = {0.5f, 4.0f, -1.0f, 2.0f, 8.0f};
  const std::vector<float> x2 = {-3.0f, 0.0f, 1.5f, -1.0f, 0.125f};
  const float* three[3] = {x0.data(), x1.data(), x2.data()};
  std::vector<float> out(5);
  for (int channels = 1; channels <= 3; ++channels) {
    T::SumChannelSquares(out.data(), three, channels, 5);
    for (int i = 0; i < 5; ++i) {
      float want = 0.0f;
      for (int c = 0; c < channels; ++c) want += three[c][i] * three[c][i];
      EXPECT_EQ(out[i], want) << channels << " " << i;  // exact: every sum here is a small dyadic number
    }
  }
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> loud = {inf, -inf, 2.0f, std::numeric_limits<float>::quiet_NaN()};
  const float* loudThree[3] = {loud.data(), loud.data(), loud.data()};
  std::vector<float> mean(4, 7.0f);
  T::SumChannelSquaresScaled(mean.data(), loudThree, 3, 4, 0.0f);
  for (float m : mean) EXPECT_EQ(BitsOf(m), BitsOf(0.0f)) << "scale 0 writes zeros over three channels";
  T::SumChannelSquaresScaled(mean.data(), loudThree, 1, 4, 0.0f);
  EXPECT_TRUE(std::isnan(mean[0])) << "one channel multiplies: inf * 0";
  EXPECT_EQ(mean[2], 0.0f);
  // Three channels summed in place into the first channel's array.
  std::vector<float> first = x0;
  const float* inPlace[3] = {first.data(), x1.data(), x2.data()};
  T::SumChannelSquaresScaled(first.data(), inPlace, 3, 5, 0.5f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(first[i], 0.5f * (x0[i] * x0[i] + x1[i] * x1[i] + x2[i] * x2[i])) << i;
}

TEST_P(YVectorPrimitivesTest, SplitIntegerAndFraction) {
  using T = YVectorKernelTable;
  const bool wide = Fused();
  // The integers travel in a guarded float array, compared bit for bit.
  const auto expectRow = [wide](float x) {
    const bool inRange = std::fabs(x) < 2147483648.0f;
    const int32_t whole = inRange ? static_cast<int32_t>(x) : INT32_MIN;
    float frac;
    if (wide) {
      frac = x - std::trunc(x);
    } else {
      frac = x - static_cast<float>(whole);
    }
    return Exact(FloatFromBits(static_cast<uint32_t>(whole)), frac);
  };
  for (float range : {4.0f, 5e9f}) {
    CheckArrays(
        "SplitIntegerAndFraction", 1, 2, {{-1, -1}, {-1, 0}},
        [](float** o, const float** x, int32_t n) {
          T::SplitIntegerAndFraction(reinterpret_cast<int32_t*>(o[0]), o[1], x[0], n);
        },
        [&](int32_t, const Row& x, const Row&) { return expectRow(x[0]); }, range);
  }
  // Truncation toward zero, the fraction carrying the sign; beyond the range the integer is
  // INT32_MIN and the fraction differs by tier, as the conversion instructions give it.
  const std::vector<float> in = {-2.75f, 3e9f, 2.5f, -0.5f, std::numeric_limits<float>::infinity(), 1e10f, -7.0f};
  for (int32_t copies = 1; copies <= 3; ++copies) {
    std::vector<float> x;
    for (int32_t c = 0; c < copies; ++c) x.insert(x.end(), in.begin(), in.end());
    const int32_t n = static_cast<int32_t>(x.size());
    std::vector<int32_t> whole(n);
    std::vector<float> frac(n);
    T::SplitIntegerAndFraction(whole.data(), frac.data(), x.data(), n);
    for (int32_t k = 0; k < n; k += 7) {
      EXPECT_EQ(whole[k], -2);
      EXPECT_EQ(frac[k], -0.75f);
      EXPECT_EQ(whole[k + 1], INT32_MIN);
      EXPECT_EQ(frac[k + 1], wide ? 0.0f : 3e9f + 2147483648.0f);
      EXPECT_EQ(whole[k + 2], 2);
      EXPECT_EQ(frac[k + 2], 0.5f);
      EXPECT_EQ(whole[k + 3], 0);
      EXPECT_EQ(frac[k + 3], -0.5f);
      EXPECT_EQ(whole[k + 4], INT32_MIN);
      if (wide) {
        EXPECT_TRUE(std::isnan(frac[k + 4]));
      } else {
        EXPECT_EQ(frac[k + 4], std::numeric_limits<float>::infinity());
      }
      EXPECT_EQ(frac[k + 5], wide ? 0.0f : 1e10f + 2147483648.0f);
      EXPECT_EQ(BitsOf(frac[k + 6]), BitsOf(0.0f));
    }
  }
}

TEST_P(YVectorPrimitivesTest, MidSideAndSwap) {
  using T = YVectorKernelTable;
  const std::vector<std::vector<int>> separateOrInPlace = {{-1, -1}, {0, 1}};
  CheckArrays(
      "EncodeMidSide", 2, 2, separateOrInPlace,
      [](float** o, const float** x, int32_t n) { T::EncodeMidSide(o[0], o[1], x[0], x[1], n); },
      [](int32_t, const Row& x, const Row&) { return Exact((x[1] + x[0]) * 0.5f, (x[0] - x[1]) * 0.5f); });
  CheckArrays(
      "DecodeMidSide", 2, 2, separateOrInPlace,
      [](float** o, const float** x, int32_t n) { T::DecodeMidSide(o[0], o[1], x[0], x[1], n); },
      [](int32_t, const Row& x, const Row&) { return Exact(x[1] + x[0], x[0] - x[1]); });
  CheckArrays(
      "SwapArrays", 0, 2, {{-1, -1}}, [](float** o, const float**, int32_t n) { T::SwapArrays(o[0], o[1], n); },
      [](int32_t, const Row&, const Row& before) { return Exact(before[1], before[0]); });

  // Encoding then decoding in place gives the pair back within rounding.
  const std::vector<float> a = RandomValues(600, 5);
  const std::vector<float> b = RandomValues(600, 6);
  std::vector<float> x = a;
  std::vector<float> y = b;
  T::EncodeMidSide(x.data(), y.data(), x.data(), y.data(), 600);
  T::DecodeMidSide(x.data(), y.data(), x.data(), y.data(), 600);
  for (int32_t i = 0; i < 600; ++i) {
    EXPECT_NEAR(x[i], a[i], 2 * (UlpOf(a[i]) + UlpOf(b[i]))) << i;
    EXPECT_NEAR(y[i], b[i], 2 * (UlpOf(a[i]) + UlpOf(b[i]))) << i;
  }

  // The swap moves bits, not values: NaN payloads and signed zeros.
  const uint32_t patterns[] = {0x7FC12345u, 0xFFA00001u, 0x80000000u, 0x00000000u, 0x00000001u, 0x7F800000u};
  for (int32_t n : {6, 17, 70}) {
    std::vector<float> p(n);
    std::vector<float> q(n);
    for (int32_t i = 0; i < n; ++i) {
      p[i] = FloatFromBits(patterns[i % 6]);
      q[i] = FloatFromBits(patterns[(i + 3) % 6] ^ 0x00000F00u);
    }
    std::vector<float> p2 = p;
    std::vector<float> q2 = q;
    T::SwapArrays(p2.data(), q2.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(BitsOf(p2[i]), BitsOf(q[i])) << n << " " << i;
      EXPECT_EQ(BitsOf(q2[i]), BitsOf(p[i])) << n << " " << i;
    }
  }
}

TEST_P(YVectorPrimitivesTest, CombineOperations) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  const std::vector<std::vector<int>> inPlace = {{-1}};
  // Each combine moves v (the output's old value) by the source; value and depth are fixed here.
  const float value = 0.625f;
  for (float depth : {0.3f, 1.0f, 0.0f, -0.7f}) {
    const std::string d = " depth " + std::to_string(depth);
    const float p = depth * value;
    CheckArrays(
        "CombineAddConstant" + d, 0, 1, inPlace,
        [=](float** o, const float**, int32_t n) { T::CombineAddConstant(o[0], n, value, depth); },
        [=](int32_t, const Row&, const Row& v) { return Exact(v[0] + p); });
    CheckArrays(
        "CombineSubtractConstant" + d, 0, 1, inPlace,
        [=](float** o, const float**, int32_t n) { T::CombineSubtractConstant(o[0], n, value, depth); },
        [=](int32_t, const Row&, const Row& v) { return Exact(v[0] - p); });
    CheckArrays(
        "CombineMaxConstant" + d, 0, 1, inPlace,
        [=](float** o, const float**, int32_t n) { T::CombineMaxConstant(o[0], n, value, depth); },
        [=](int32_t, const Row&, const Row& v) {
          const float m = value > v[0] ? value : v[0];
          return Exact(Fma(f, m - v[0], depth, v[0]));
        });
    CheckArrays(
        "CombineMinConstant" + d, 0, 1, inPlace,
        [=](float** o, const float**, int32_t n) { T::CombineMinConstant(o[0], n, value, depth); },
        [=](int32_t, const Row&, const Row& v) {
          const float m = value < v[0] ? value : v[0];
          return Exact(Fma(f, m - v[0], depth, v[0]));
        });
    CheckArrays(
        "CombineMultiply" + d, 1, 1, inPlace,
        [=](float** o, const float** w, int32_t n) { T::CombineMultiply(o[0], w[0], n, depth); },
        [=](int32_t, const Row& w, const Row& v) {
          const float t = f ? std::fma(v[0], w[0], -v[0]) : v[0] * w[0] - v[0];
          return Exact(Fma(f, t, depth, v[0]));
        });
    CheckArrays(
        "CombineAdd" + d, 1, 1, inPlace, [=](float** o, const float** w, int32_t n) { T::CombineAdd(o[0], w[0], n, depth); },
        [=](int32_t, const Row& w, const Row& v) { return Exact(Fma(f, w[0], depth, v[0])); });
    CheckArrays(
        "CombineSubtract" + d, 1, 1, inPlace,
        [=](float** o, const float** w, int32_t n) { T::CombineSubtract(o[0], w[0], n, depth); },
        [=](int32_t, const Row& w, const Row& v) { return Exact(Fma(f, -w[0], depth, v[0])); });
    // The SSE tier takes max(w, v), the wide tiers max(v, w): a NaN in w keeps v only on SSE.
    CheckArrays(
        "CombineMax" + d, 1, 1, inPlace, [=](float** o, const float** w, int32_t n) { T::CombineMax(o[0], w[0], n, depth); },
        [=](int32_t, const Row& w, const Row& v) {
          const float m = f ? (v[0] > w[0] ? v[0] : w[0]) : (w[0] > v[0] ? w[0] : v[0]);
          return Exact(Fma(f, m - v[0], depth, v[0]));
        });
    CheckArrays(
        "CombineMin" + d, 1, 1, inPlace, [=](float** o, const float** w, int32_t n) { T::CombineMin(o[0], w[0], n, depth); },
        [=](int32_t, const Row& w, const Row& v) {
          const float m = f ? (v[0] < w[0] ? v[0] : w[0]) : (w[0] < v[0] ? w[0] : v[0]);
          return Exact(Fma(f, m - v[0], depth, v[0]));
        });
  }

  // The listed cases: maximum at depth 1, a NaN value or NaN samples of w.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> v0 = RandomValues(37, 8);
  std::vector<float> v = v0;
  T::CombineMaxConstant(v.data(), 37, 0.5f, 1.0f);
  for (int32_t i = 0; i < 37; ++i) EXPECT_NEAR(v[i], std::max(0.5f, v0[i]), 2 * (UlpOf(v0[i]) + UlpOf(0.5f))) << i;
  v = v0;
  T::CombineMaxConstant(v.data(), 37, nan, 0.8f);
  T::CombineMinConstant(v.data(), 37, nan, 0.8f);
  for (int32_t i = 0; i < 37; ++i) EXPECT_EQ(v[i], v0[i]) << "a NaN value leaves v, " << i;
  const std::vector<float> nans(37, nan);
  for (auto combine : {&T::CombineMax, &T::CombineMin}) {
    v = v0;
    combine(v.data(), nans.data(), 37, 0.5f);
    for (int32_t i = 0; i < 37; ++i) {
      if (f) {
        EXPECT_TRUE(std::isnan(v[i])) << i;
      } else {
        EXPECT_EQ(v[i], v0[i]) << i;
      }
    }
  }
  // CombineAdd is AddScaledArray, bit for bit, on this tier.
  const std::vector<float> w = RandomValues(600, 9);
  std::vector<float> viaCombine = RandomValues(600, 10);
  std::vector<float> viaScaled = viaCombine;
  T::CombineAdd(viaCombine.data(), w.data(), 600, 0.37f);
  T::AddScaledArray(viaScaled.data(), w.data(), 600, 0.37f);
  for (int32_t i = 0; i < 600; ++i) ASSERT_EQ(BitsOf(viaCombine[i]), BitsOf(viaScaled[i])) << i;
}

// Arrays long enough for the streaming kernels to change their form on the wide tiers give what the
// same kernel gives piece by piece.
TEST_P(YVectorPrimitivesTest, LongArraysGiveThePiecewiseResults) {
  using T = YVectorKernelTable;
  constexpr int32_t kLong = (1 << 18) + 37;
  constexpr int32_t kPiece = 1000;
  const std::vector<float> v0 = RandomValues(kLong, 21);
  const std::vector<float> w = RandomValues(2 * kLong, 22);
  const struct {
    const char* name;
    void (*apply)(float* v, const float* w, int32_t n);
    bool gathers;  // reads w at stride 2, writes v
  } kernels[] = {
      {"CombineMaxConstant", [](float* v, const float*, int32_t n) { T::CombineMaxConstant(v, n, 0.4f, 0.7f); }, false},
      {"CombineMinConstant", [](float* v, const float*, int32_t n) { T::CombineMinConstant(v, n, 0.4f, 0.7f); }, false},
      {"CombineMultiply", [](float* v, const float* w, int32_t n) { T::CombineMultiply(v, w, n, 0.6f); }, false},
      {"GatherStrided 2", [](float* v, const float* w, int32_t n) { T::GatherStrided(v, w, n, 2); }, true},
      {"CombineMax", [](float* v, const float* w, int32_t n) { T::CombineMax(v, w, n, 0.6f); }, false},
      {"CombineMin", [](float* v, const float* w, int32_t n) { T::CombineMin(v, w, n, 0.6f); }, false},
      {"NegateArray", [](float* v, const float*, int32_t n) { T::NegateArray(v, n); }, false},
      {"AddScaledArray", [](float* v, const float* w, int32_t n) { T::AddScaledArray(v, w, n, 0.37f); }, false},
      // Two inputs into a third array: the second input kLong floats further on in w.
      {"MixTwo", [](float* v, const float* w, int32_t n) { T::MixTwo(v, w, w + kLong, n, 0.7f, -0.3f); }, false},
      {"SumChannelSquares 2",
       [](float* v, const float* w, int32_t n) {
         const float* channels[2] = {w, w + kLong};
         T::SumChannelSquares(v, channels, 2, n);
       },
       false},
      {"SumChannelSquaresScaled 2",
       [](float* v, const float* w, int32_t n) {
         const float* channels[2] = {w, w + kLong};
         T::SumChannelSquaresScaled(v, channels, 2, n, 0.3f);
       },
       false},
  };
  for (const auto& k : kernels) {
    std::vector<float> whole = v0, pieces = v0;
    k.apply(whole.data(), w.data(), kLong);
    for (int32_t at = 0; at < kLong; at += kPiece) {
      const int32_t n = std::min(kPiece, kLong - at);
      k.apply(pieces.data() + at, w.data() + (k.gathers ? 2 * at : at), n);
    }
    for (int32_t i = 0; i < kLong; ++i) ASSERT_EQ(BitsOf(whole[i]), BitsOf(pieces[i])) << k.name << " at " << i;
  }
  // The pair split counts source floats: 2 kLong of them into two arrays of kLong.
  std::vector<float> first(kLong), second(kLong), firstPieces(kLong), secondPieces(kLong);
  T::DeinterleavePair(first.data(), second.data(), w.data(), 2 * kLong);
  for (int32_t at = 0; at < kLong; at += kPiece) {
    const int32_t n = std::min(kPiece, kLong - at);
    T::DeinterleavePair(firstPieces.data() + at, secondPieces.data() + at, w.data() + 2 * at, 2 * n);
  }
  for (int32_t i = 0; i < kLong; ++i) {
    ASSERT_EQ(BitsOf(first[i]), BitsOf(firstPieces[i])) << "DeinterleavePair at " << i;
    ASSERT_EQ(BitsOf(second[i]), BitsOf(secondPieces[i])) << "DeinterleavePair at " << i;
  }
}

TEST_P(YVectorPrimitivesTest, SmoothCenteredAndGeometricRamp) {
  using T = YVectorKernelTable;
  const auto smooth = [](std::vector<float> in, int32_t width, bool clamp) {
    std::vector<float> out(in.size(), 99.0f);
    T::SmoothCentered(out.data(), in.data(), static_cast<int32_t>(in.size()), width, clamp ? 1 : 0);
    return out;
  };
  EXPECT_EQ(smooth({0, 3, 0, 0}, 3, false), (std::vector<float>{1, 1, 1, 0}));
  EXPECT_EQ(smooth({2, 4}, 2, false), (std::vector<float>{1, 3}));
  for (float x : smooth({1, 2, 3}, 10, false)) EXPECT_FLOAT_EQ(x, 0.6f);

  // Against the window sum formed directly in double, for widths below, at and above the count.
  for (int32_t offset : kOffsets) {
    for (int32_t n : {1, 2, 5, 33, 70, 600}) {
      const std::vector<float> in = RandomValues(n, 40 + n);
      for (int32_t width : {1, 2, 3, 4, 7, 8, 64, 601, 1000}) {
        for (bool clamp : {false, true}) {
          GuardedArray gin(in, offset);
          GuardedArray gout(std::vector<float>(n, 99.0f), offset + 1);
          T::SmoothCentered(gout.data(), gin.data(), n, width, clamp ? 1 : 0);
          const std::vector<float> got = gout.Values();
          const int32_t h = width / 2;
          const int32_t a = (width + 1) / 2;
          for (int32_t i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int32_t j = std::max(0, i - h); j <= std::min(n - 1, i + a - 1); ++j) sum += in[j];
            double want = sum / width;
            if (clamp && want < 0) want = 0;
            // The running sums carry the rounding of each float difference: at most an ulp of 4
            // (the largest value) per step.
            ASSERT_NEAR(got[i], want, 1e-6 * (n + 2)) << "n " << n << " width " << width << " i " << i;
            if (clamp) {
              ASSERT_FALSE(got[i] < 0.0f);
            }
          }
          EXPECT_TRUE(gin.GuardsIntact() && gout.GuardsIntact());
          EXPECT_EQ(gin.Values(), in);
        }
      }
    }
  }
  // Width 1 over non-negative input: the input, up to the running differences, never negative.
  std::vector<float> positive = RandomValues(200, 41);
  for (float& x : positive) x = std::fabs(x);
  const std::vector<float> same = smooth(positive, 1, true);
  for (int32_t i = 0; i < 200; ++i) {
    EXPECT_NEAR(same[i], positive[i], 1e-5f) << i;
    EXPECT_GE(same[i], 0.0f);
  }

  // The geometric ramp: powers by repeated multiplication in double.
  for (double ratio : {1.0, 0.0, 0.97, -1.01}) {
    for (int32_t n : {0, 1, 5, 70, 600}) {
      const std::vector<float> in = RandomValues(n, 50 + n);
      GuardedArray g(in, 1);
      GuardedArray out(std::vector<float>(n, 9.0f), 0);
      T::ApplyGeometricRamp(out.data(), g.data(), n, ratio);
      const std::vector<float> got = out.Values();
      double p = 1.0;
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(BitsOf(got[i]), BitsOf(static_cast<float>(in[i] * p))) << ratio << " " << i;
        p *= ratio;
      }
      if (ratio == 1.0) {
        EXPECT_EQ(got, in);
      }
      if (ratio == 0.0) {
        for (int32_t i = 1; i < n; ++i) EXPECT_EQ(got[i], 0.0f);
      }
      EXPECT_TRUE(out.GuardsIntact() && g.GuardsIntact());
      // In place.
      GuardedArray io(in, 1);
      T::ApplyGeometricRamp(io.data(), io.data(), n, ratio);
      EXPECT_EQ(io.Values(), got);
    }
  }
}

TEST_P(YVectorPrimitivesTest, PanMatricesMatchTheTiersRounding) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  const int32_t level = GetParam().level;
  const std::vector<std::vector<int>> separateOrInPlace = {{-1, -1}, {0, 1}};
  // Inputs L, R and the gain array; with acc the results add to the outputs' old values.
  for (bool acc : {false, true}) {
    for (bool gains : {false, true}) {
      const std::string tag = std::string(acc ? " acc" : "") + (gains ? " gArr" : "");
      const auto finish = [acc](std::array<float, 2> r, const Row& before) {
        return acc ? Exact(before[0] + r[0], before[1] + r[1]) : Exact(r[0], r[1]);
      };
      for (float pan : {-0.35f, 0.6f, std::numeric_limits<float>::quiet_NaN()}) {
        const float gain = 0.8f;
        const float law = 0.5f;
        const PanCoefficients m = PanColumn(!(pan < 0.0f), gain, pan);
        const float j = Fma(f, law - 1.0f, std::fabs(pan), 1.0f);
        const PanCoefficients mj = {m.ll * j, m.rl * j, m.rr * j, m.lr * j};
        CheckArrays(
            "PanStereo pan " + std::to_string(pan) + tag, 3, 2, separateOrInPlace,
            [=](float** o, const float** x, int32_t n) {
              T::PanStereo(o[0], o[1], x[0], x[1], n, gain, pan, acc, gains ? x[2] : nullptr);
            },
            [=](int32_t, const Row& x, const Row& before) {
              const float g = gains ? x[2] : 1.0f;
              return finish(MatrixOut(f, m, x[0] * (gains ? g : 1.0f), gains ? x[1] * g : x[1]), before);
            });
        CheckArrays(
            "PanStereoWithLaw pan " + std::to_string(pan) + tag, 3, 2, separateOrInPlace,
            [=](float** o, const float** x, int32_t n) {
              T::PanStereoWithLaw(o[0], o[1], x[0], x[1], n, gain, pan, law, acc, gains ? x[2] : nullptr);
            },
            [=](int32_t, const Row& x, const Row& before) {
              const float l = gains ? x[0] * x[2] : x[0];
              const float r = gains ? x[1] * x[2] : x[1];
              return finish(MatrixOut(f, mj, l, r), before);
            });
      }
      // Ramps across zero pan (the column changes within a block) and a NaN pan ramp; the reference
      // forms the ramp values as this tier does for the count being run.
      for (float pan0 : {-0.9f, std::numeric_limits<float>::quiet_NaN()}) {
        // Steps whose multiples round differently fused and unfused, so that each ramp form shows.
        const float gain0 = 0.7f;
        const float gainStep = 0.0173f;
        const float panStep = 0.0173f;
        const float law0 = 0.5f;
        const float lawStep = 0.0173f;
        std::vector<float> gainRamp;
        std::vector<float> panRamp;
        std::vector<float> lawRamp;
        const auto ramps = [&](int32_t n) {
          gainRamp = TierRamp(level, gain0, gainStep, n);
          panRamp = TierRamp(level, pan0, panStep, n);
          lawRamp = TierRamp(level, law0, lawStep, n);
        };
        const auto sample = [&](int32_t i, const Row& x, bool withLaw) {
          const float p = panRamp[i];
          const PanCoefficients m = PanColumn(p >= 0.0f, gainRamp[i], p);
          const float l = gains ? x[0] * x[2] : x[0];
          const float r = gains ? x[1] * x[2] : x[1];
          std::array<float, 2> out = MatrixOut(f, m, l, r);
          if (withLaw) {
            const float j = Fma(f, lawRamp[i] - 1.0f, std::fabs(p), 1.0f);
            out = {out[0] * j, out[1] * j};
          }
          return out;
        };
        CheckArrays(
            "PanStereoRamped" + tag, 3, 2, separateOrInPlace,
            [&](float** o, const float** x, int32_t n) {
              ramps(n);
              T::PanStereoRamped(o[0], o[1], x[0], x[1], n, gain0, gainStep, pan0, panStep, acc, gains ? x[2] : nullptr);
            },
            [&](int32_t i, const Row& x, const Row& before) { return finish(sample(i, x, false), before); });
        CheckArrays(
            "PanStereoWithLawRamped" + tag, 3, 2, separateOrInPlace,
            [&](float** o, const float** x, int32_t n) {
              ramps(n);
              T::PanStereoWithLawRamped(o[0], o[1], x[0], x[1], n, gain0, gainStep, pan0, panStep, law0, lawStep, acc,
                                        gains ? x[2] : nullptr);
            },
            [&](int32_t i, const Row& x, const Row& before) { return finish(sample(i, x, true), before); });
      }
    }
  }
}

namespace {

// Runs a stereo kernel on the unit pair (L, R) = (1, 0), (0, 1) and reads its four coefficients back:
// oL = L * ll + R * rl, oR = R * rr + L * lr (each product with 0 adds only a zero).
template <typename Kernel>
PanCoefficients ProbeMatrix(Kernel kernel) {
  const float left[2] = {1.0f, 0.0f};
  const float right[2] = {0.0f, 1.0f};
  float oL[2];
  float oR[2];
  kernel(oL, oR, left, right, 2);
  return {oL[0], oL[1], oR[1], oR[0]};
}

// The equal-power width pair in double: b = (1 + w) u, a = (1 - w) u, u = 0.5 / sqrt(0.5 w^2 + 0.5).
std::array<double, 2> ExactWidth(double w) {
  const double u = 0.5 / std::sqrt(0.5 * w * w + 0.5);
  return {(1.0 + w) * u, (1.0 - w) * u};
}

// One Newton step on an estimate of relative error 1.5 * 2^-12 leaves about 2e-7, plus the roundings
// of the step and of a and b.
constexpr double kNewtonTolerance = 1e-6;

}  // namespace

TEST_P(YVectorPrimitivesTest, WidthMatricesMatchTheTiersRounding) {
  using T = YVectorKernelTable;
  const bool f = Fused();
  const int32_t level = GetParam().level;
  const std::vector<std::vector<int>> separateOrInPlace = {{-1, -1}, {0, 1}};
  for (float width : {0.0f, 0.37f, -1.0f, 2.0f, 1.5f}) {
    for (bool power : {true, false}) {
      // The kernel's own a and b, checked against the formula, then every element bit for bit.
      const PanCoefficients m = ProbeMatrix([&](float* oL, float* oR, const float* L, const float* R, int32_t n) {
        T::WidenStereo(oL, oR, L, R, n, width, power);
      });
      const std::array<double, 2> exact = power ? ExactWidth(width) : std::array<double, 2>{(1.0 + width) / 2, (1.0 - width) / 2};
      EXPECT_NEAR(m.ll, exact[0], power ? kNewtonTolerance : 0.0) << width;
      EXPECT_NEAR(m.rl, exact[1], power ? kNewtonTolerance : 0.0) << width;
      EXPECT_EQ(BitsOf(m.rr), BitsOf(m.ll));
      EXPECT_EQ(BitsOf(m.lr), BitsOf(m.rl));
      CheckArrays(
          "WidenStereo width " + std::to_string(width) + (power ? " equal power" : " linear"), 2, 2, separateOrInPlace,
          [=](float** o, const float** x, int32_t n) { T::WidenStereo(o[0], o[1], x[0], x[1], n, width, power); },
          [=](int32_t, const Row& x, const Row&) {
            const std::array<float, 2> r = MatrixOut(f, m, x[0], x[1]);
            return Exact(r[0], r[1]);
          });
    }
  }
  // Width and pan folded into one matrix: with acc and a gain array, for a pan on either side.
  for (float pan : {-0.4f, 0.25f}) {
    const float gain = 0.9f;
    const float width = 1.6f;
    const PanCoefficients m = ProbeMatrix([&](float* oL, float* oR, const float* L, const float* R, int32_t n) {
      T::WidenAndPanStereo(oL, oR, L, R, n, gain, pan, width, 0, nullptr);
    });
    const std::array<double, 2> ba = ExactWidth(width);
    const double ll = pan < 0 ? gain : (1.0 - pan) * gain;
    const double rl = pan < 0 ? -pan * gain : 0.0;
    const double rr = pan < 0 ? (1.0 + pan) * gain : gain;
    const double lr = pan < 0 ? 0.0 : pan * gain;
    EXPECT_NEAR(m.ll, ll * ba[0] + rl * ba[1], 2 * kNewtonTolerance);
    EXPECT_NEAR(m.rl, ll * ba[1] + rl * ba[0], 2 * kNewtonTolerance);
    EXPECT_NEAR(m.rr, rr * ba[0] + lr * ba[1], 2 * kNewtonTolerance);
    EXPECT_NEAR(m.lr, rr * ba[1] + lr * ba[0], 2 * kNewtonTolerance);
    for (bool acc : {false, true}) {
      CheckArrays(
          "WidenAndPanStereo pan " + std::to_string(pan) + (acc ? " acc" : ""), 3, 2, separateOrInPlace,
          [=](float** o, const float** x, int32_t n) {
            T::WidenAndPanStereo(o[0], o[1], x[0], x[1], n, gain, pan, width, acc, x[2]);
          },
          [=](int32_t, const Row& x, const Row& before) {
            const std::array<float, 2> r = MatrixOut(f, m, x[0] * x[2], x[1] * x[2]);
            return acc ? Exact(before[0] + r[0], before[1] + r[1]) : Exact(r[0], r[1]);
          });
    }
  }
  // The ramped width: coefficients per sample in double from the tier's ramp, a and b rounded to
  // float, the outputs formed in float.
  for (bool power : {true, false}) {
    const double width0 = -1.2;
    const double widthStep = 0.0071;
    std::vector<double> ramp;
    CheckArrays(
        std::string("WidenStereoRamped") + (power ? " equal power" : " linear"), 2, 2, separateOrInPlace,
        [&](float** o, const float** x, int32_t n) {
          ramp = TierRamp(level, width0, widthStep, n);
          T::WidenStereoRamped(o[0], o[1], x[0], x[1], n, width0, widthStep, power);
        },
        [&](int32_t i, const Row& x, const Row&) {
          const double w = ramp[i];
          float b;
          float a;
          if (power) {
            const double u = static_cast<float>(0.5 / std::sqrt(w * w * 0.5 + 0.5));
            b = static_cast<float>((1.0 + w) * u);
            a = static_cast<float>((1.0 - w) * u);
          } else {
            b = static_cast<float>(0.5 * w + 0.5);
            a = static_cast<float>(0.5 - 0.5 * w);
          }
          return Exact(Fma(f, x[0], b, x[1] * a), Fma(f, x[1], b, x[0] * a));
        });
  }
}

TEST_P(YVectorPrimitivesTest, PanAndWidthListedCases) {
  using T = YVectorKernelTable;
  const int32_t n = 37;
  const std::vector<float> L = RandomValues(n, 61);
  const std::vector<float> R = RandomValues(n, 62);
  std::vector<float> oL(n);
  std::vector<float> oR(n);
  const auto pan = [&](float gain, float p, bool acc = false, const float* gArr = nullptr) {
    T::PanStereo(oL.data(), oR.data(), L.data(), R.data(), n, gain, p, acc, gArr);
  };
  pan(1.0f, 0.0f);
  EXPECT_EQ(oL, L);
  EXPECT_EQ(oR, R);
  pan(1.0f, 1.0f);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(oL[i], 0.0f);
    EXPECT_EQ(oR[i], L[i] + R[i]);
  }
  pan(1.0f, -1.0f);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(oL[i], L[i] + R[i]);
    EXPECT_EQ(oR[i], 0.0f);
  }
  // acc adds; a gain array scales both inputs before the matrix.
  std::vector<float> gains(n);
  for (int32_t i = 0; i < n; ++i) gains[i] = 0.25f * static_cast<float>(i % 5);
  oL.assign(n, 1.0f);
  oR.assign(n, -2.0f);
  pan(1.0f, 0.0f, true, gains.data());
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(oL[i], 1.0f + L[i] * gains[i]);
    EXPECT_EQ(oR[i], -2.0f + R[i] * gains[i]);
  }
  // Mono: one array as both inputs, gain 0.5, full left.
  T::PanStereo(oL.data(), oR.data(), L.data(), L.data(), n, 0.5f, -1.0f, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(oL[i], L[i]);
    EXPECT_EQ(oR[i], 0.0f);
  }
  // The pan law: law at full pan, no effect at the centre; D = 0 dB passes 10^(-6/20).
  T::PanStereoWithLaw(oL.data(), oR.data(), L.data(), R.data(), n, 1.0f, 1.0f, 0.5f, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(oR[i], 0.5f * (L[i] + R[i]));
  T::PanStereoWithLaw(oL.data(), oR.data(), L.data(), R.data(), n, 1.0f, 0.0f, 0.5f, 0, nullptr);
  EXPECT_EQ(oL, L);
  EXPECT_EQ(oR, R);
  const float zeroDecibels = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
  T::PanStereoWithLaw(oL.data(), oR.data(), L.data(), R.data(), n, 1.0f, -1.0f, zeroDecibels, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(oL[i], (L[i] + R[i]) * 0.501f, 2e-4f * std::fabs(L[i] + R[i]) + 1e-6f);

  // A NaN pan's column shows in the sign of the NaN it spreads: the fixed forms take p >= 0 (the
  // pan itself reaches oL), the ramped forms p < 0 (the pan negated reaches oL).
  const float nanPan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> ones(n, 1.0f);
  T::PanStereo(oL.data(), oR.data(), ones.data(), ones.data(), n, 1.0f, nanPan, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(std::isnan(oL[i]) && !std::signbit(oL[i])) << i;
  T::WidenAndPanStereo(oL.data(), oR.data(), ones.data(), ones.data(), n, 1.0f, nanPan, 0.5f, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(std::isnan(oL[i]) && !std::signbit(oL[i])) << i;
  T::PanStereoRamped(oL.data(), oR.data(), ones.data(), ones.data(), n, 1.0f, 0.0f, nanPan, 0.0f, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) EXPECT_TRUE(std::isnan(oL[i]) && std::signbit(oL[i])) << i;
  // With a law the factor itself is NaN, whichever column.
  T::PanStereoWithLaw(oL.data(), oR.data(), ones.data(), ones.data(), n, 1.0f, nanPan, 0.5f, 0, nullptr);
  std::vector<float> rampedL(n);
  std::vector<float> rampedR(n);
  T::PanStereoWithLawRamped(rampedL.data(), rampedR.data(), ones.data(), ones.data(), n, 1.0f, 0.0f, nanPan, 0.0f, 0.5f,
                            0.0f, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_TRUE(std::isnan(oL[i]) && std::isnan(oR[i])) << i;
    EXPECT_TRUE(std::isnan(rampedL[i]) && std::isnan(rampedR[i])) << i;
  }

  // Ramps: steps of 0 give the fixed form; a pan ramp from the centre pans the last sample by
  // (count - 1) / count.
  std::vector<float> fixedL(n);
  std::vector<float> fixedR(n);
  T::PanStereo(fixedL.data(), fixedR.data(), L.data(), R.data(), n, 0.7f, -0.3f, 0, nullptr);
  T::PanStereoRamped(oL.data(), oR.data(), L.data(), R.data(), n, 0.7f, 0.0f, -0.3f, 0.0f, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_NEAR(oL[i], fixedL[i], 2 * UlpOf(fixedL[i]) + 1e-30f) << i;
    EXPECT_NEAR(oR[i], fixedR[i], 2 * UlpOf(fixedR[i]) + 1e-30f) << i;
  }
  T::PanStereoRamped(oL.data(), oR.data(), L.data(), R.data(), n, 1.0f, 0.0f, 0.0f, 1.0f / n, 0, nullptr);
  const double last = static_cast<double>(n - 1) / n;
  EXPECT_NEAR(oL[n - 1], (1.0 - last) * L[n - 1], 1e-6);
  EXPECT_NEAR(oR[n - 1], R[n - 1] + last * L[n - 1], 1e-6);

  // Width 1 or NaN copies bit for bit, and leaves in-place arrays alone.
  std::vector<float> nanL = L;
  nanL[3] = FloatFromBits(0x7FC01234u);
  for (float width : {1.0f, nanPan}) {
    oL.assign(n, 5.0f);
    oR.assign(n, 5.0f);
    T::WidenStereo(oL.data(), oR.data(), nanL.data(), R.data(), n, width, 1);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(BitsOf(oL[i]), BitsOf(nanL[i]));
      EXPECT_EQ(BitsOf(oR[i]), BitsOf(R[i]));
    }
    std::vector<float> x = nanL;
    std::vector<float> y = R;
    T::WidenStereo(x.data(), y.data(), x.data(), y.data(), n, width, 0);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(BitsOf(x[i]), BitsOf(nanL[i]));
    EXPECT_EQ(y, R);
  }
  // Width 0: the sum to both sides; width -1: the channels swapped, in either mode.
  for (bool power : {true, false}) {
    const double factor = power ? 0.70710678 : 0.5;
    const double tolerance = power ? kNewtonTolerance : 0.0;
    T::WidenStereo(oL.data(), oR.data(), L.data(), R.data(), n, 0.0f, power);
    for (int32_t i = 0; i < n; ++i) {
      const double sum = static_cast<double>(L[i]) + R[i];
      EXPECT_NEAR(oL[i], sum * factor, (2 * tolerance + 5e-7) * (std::fabs(L[i]) + std::fabs(R[i])));
      EXPECT_NEAR(oR[i], sum * factor, (2 * tolerance + 5e-7) * (std::fabs(L[i]) + std::fabs(R[i])));
    }
    T::WidenStereo(oL.data(), oR.data(), L.data(), R.data(), n, -1.0f, power);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(oL[i], R[i], tolerance * std::fabs(R[i]));
      EXPECT_NEAR(oR[i], L[i], tolerance * std::fabs(L[i]));
    }
  }
  // Width 2: b and a as the formula gives them, a^2 + b^2 = 1.
  const PanCoefficients wide = ProbeMatrix([](float* oL2, float* oR2, const float* L2, const float* R2, int32_t m) {
    T::WidenStereo(oL2, oR2, L2, R2, m, 2.0f, 1);
  });
  EXPECT_NEAR(wide.ll, 0.9487, 1e-4);
  EXPECT_NEAR(wide.rl, -0.3162, 1e-4);
  EXPECT_NEAR(static_cast<double>(wide.ll) * wide.ll + static_cast<double>(wide.rl) * wide.rl, 1.0, 2 * kNewtonTolerance);
  // The ramped form with step 0 against the fixed one: the exact root against the Newton step.
  for (float width : {0.0f, 0.6f, 2.0f, -1.0f}) {
    T::WidenStereo(fixedL.data(), fixedR.data(), L.data(), R.data(), n, width, 1);
    T::WidenStereoRamped(oL.data(), oR.data(), L.data(), R.data(), n, width, 0.0, 1);
    for (int32_t i = 0; i < n; ++i) {
      const float scale = std::fabs(L[i]) + std::fabs(R[i]);
      EXPECT_NEAR(oL[i], fixedL[i], 2 * kNewtonTolerance * scale) << width << " " << i;
      EXPECT_NEAR(oR[i], fixedR[i], 2 * kNewtonTolerance * scale) << width << " " << i;
    }
  }
  // Width 1, pan 0, gain 1 and no gain array: the inputs, to the Newton step.
  T::WidenAndPanStereo(oL.data(), oR.data(), L.data(), R.data(), n, 1.0f, 0.0f, 1.0f, 0, nullptr);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_NEAR(oL[i], L[i], kNewtonTolerance * std::fabs(L[i]));
    EXPECT_NEAR(oR[i], R[i], kNewtonTolerance * std::fabs(R[i]));
  }
}

TEST_P(YVectorPrimitivesTest, CountsOfZeroOrLessChangeNothing) {
  using T = YVectorKernelTable;
  std::vector<float> a(8, 5.0f);
  std::vector<float> b(8, 6.0f);
  std::vector<float> c(8, 7.0f);
  std::vector<float> d(8, 8.0f);
  const std::vector<float> src(8, 1.0f);
  const float* channels[3] = {src.data(), src.data(), src.data()};
  std::vector<int32_t> whole(8, 9);
  for (int32_t n : {0, -1, -70}) {
    for (int32_t ch = 1; ch <= 3; ++ch) {
      T::SumChannelSquares(a.data(), channels, ch, n);
      T::SumChannelSquaresScaled(a.data(), channels, ch, n, 0.0f);
    }
    T::RaiseToFourthPower(a.data(), src.data(), n);
    T::AddArray(a.data(), src.data(), n);
    T::SplitIntegerAndFraction(whole.data(), a.data(), src.data(), n);
    T::EncodeMidSide(a.data(), b.data(), src.data(), src.data(), n);
    T::DecodeMidSide(a.data(), b.data(), src.data(), src.data(), n);
    T::PanStereo(a.data(), b.data(), src.data(), src.data(), n, 1, 0.5f, 1, src.data());
    T::PanStereoRamped(a.data(), b.data(), src.data(), src.data(), n, 1, 0, 0, 0.1f, 1, src.data());
    T::PanStereoWithLaw(a.data(), b.data(), src.data(), src.data(), n, 1, 0.5f, 0.5f, 1, src.data());
    T::PanStereoWithLawRamped(a.data(), b.data(), src.data(), src.data(), n, 1, 0, 0, 0.1f, 0.5f, 0, 1, src.data());
    T::WidenAndPanStereo(a.data(), b.data(), src.data(), src.data(), n, 1, 0.5f, 0.5f, 1, src.data());
    T::WidenStereo(a.data(), b.data(), src.data(), src.data(), n, 1.0f, 1);
    T::WidenStereo(a.data(), b.data(), src.data(), src.data(), n, 0.5f, 0);
    T::WidenStereoRamped(a.data(), b.data(), src.data(), src.data(), n, 0.5, 0.1, 1);
    T::SwapArrays(a.data(), b.data(), n);
    T::SmoothCentered(a.data(), src.data(), n, 3, 1);
    T::ApplyGeometricRamp(a.data(), src.data(), n, 0.5);
    T::CombineAddConstant(a.data(), n, 1, 1);
    T::CombineSubtractConstant(a.data(), n, 1, 1);
    T::CombineMaxConstant(a.data(), n, 10, 1);
    T::CombineMinConstant(a.data(), n, -10, 1);
    T::CombineMultiply(c.data(), src.data(), n, 1);
    T::CombineAdd(c.data(), src.data(), n, 1);
    T::CombineSubtract(c.data(), src.data(), n, 1);
    T::CombineMax(d.data(), src.data(), n, 1);
    T::CombineMin(d.data(), src.data(), n, 1);
  }
  EXPECT_EQ(a, std::vector<float>(8, 5.0f));
  EXPECT_EQ(b, std::vector<float>(8, 6.0f));
  EXPECT_EQ(c, std::vector<float>(8, 7.0f));
  EXPECT_EQ(d, std::vector<float>(8, 8.0f));
  EXPECT_EQ(whole, std::vector<int32_t>(8, 9));
}
