// The kit's element-wise arithmetic: results of every element (vector body and remainder alike), in
// place, the special values, and counts of 0 or less.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/kit/YSignalKit.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/tier/YSpectrumKernels.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Seven values, so that both the four-lane body and the remainder run.
const std::vector<float> kValues = {0.0f, 0.25f, 2.0f, 9.0f, -1.0f, kInf, 1e-30f};

bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

TEST(YSignalKitTest, ElementArithmeticGivesTheScalarResultForEveryElement) {
  const std::vector<float> divisors = {1.0f, 0.5f, 4.0f, 3.0f, 0.0f, 2.0f, -1e-30f};
  struct Case {
    const char* name;
    void (*run)(float* dst, const float* src, const float* other, int32_t n);
    float (*expected)(float x, float y);
  };
  const Case cases[] = {
      {"Sqrt", [](float* d, const float* s, const float*, int32_t n) { YSignalKit::Sqrt(d, s, n); },
       [](float x, float) { return std::sqrt(x); }},
      {"AddConstant", [](float* d, const float* s, const float*, int32_t n) { YSignalKit::AddConstant(d, s, 1.5f, n); },
       [](float x, float) { return x + 1.5f; }},
      {"RaiseBelow", [](float* d, const float* s, const float*, int32_t n) { YSignalKit::RaiseBelow(d, s, 0.5f, n); },
       [](float x, float) { return x < 0.5f ? 0.5f : x; }},
      {"Divide", [](float* d, const float* s, const float* o, int32_t n) { YSignalKit::Divide(d, s, o, n); },
       [](float x, float y) { return x / y; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> out(kValues.size(), -7.0f);
    c.run(out.data(), kValues.data(), divisors.data(), 7);
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_TRUE(SameFloat(out[i], c.expected(kValues[i], divisors[i]))) << i << ": " << out[i];
    }
    std::vector<float> inPlace = kValues;
    c.run(inPlace.data(), inPlace.data(), divisors.data(), 7);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(SameFloat(inPlace[i], out[i])) << i;
    // Every shorter block (a frame, no register of four, one and a few): its elements' bits, and
    // nothing written after them.
    for (int32_t n = 1; n < 7; ++n) {
      std::vector<float> part(kValues.size(), -7.0f);
      c.run(part.data(), kValues.data(), divisors.data(), n);
      for (size_t i = 0; i < part.size(); ++i) {
        EXPECT_TRUE(SameFloat(part[i], static_cast<int32_t>(i) < n ? out[i] : -7.0f)) << n << " elements, " << i;
      }
    }
    std::vector<float> untouched(4, -7.0f);
    c.run(untouched.data(), kValues.data(), divisors.data(), 0);
    c.run(untouched.data(), kValues.data(), divisors.data(), -3);
    EXPECT_EQ(untouched, std::vector<float>(4, -7.0f));
  }
  // A NaN element stays NaN when raised.
  std::vector<float> withNaN = {kNaN, 0.0f, 1.0f, kNaN, 0.2f};
  YSignalKit::RaiseBelow(withNaN.data(), withNaN.data(), 0.5f, 5);
  EXPECT_TRUE(std::isnan(withNaN[0]) && std::isnan(withNaN[3]));
  EXPECT_EQ(withNaN[1], 0.5f);
  EXPECT_EQ(withNaN[4], 0.5f);
}

TEST(YSignalKitTest, TheLogarithmIsAccurateEverywhereAndExactForSpecialValues) {
  std::vector<float> values;
  for (int32_t e = -126; e <= 127; ++e) {
    for (float m : {1.0f, 1.1f, 1.41421f, 1.41422f, 1.7f, 1.99999f}) values.push_back(std::ldexp(m, e));
  }
  for (float x : {0.99999994f, 1.0f, 1.0000001f, 0.5f, 2.0f}) values.push_back(x);
  std::vector<float> got(values.size());
  YSignalKit::Log(got.data(), values.data(), static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    const double expected = std::log(static_cast<double>(values[i]));
    // 1e-7 relative, and near x = 1 (where ln x is near 0) a few units of x's own precision.
    ASSERT_NEAR(got[i], expected, 1.2e-7 * std::fabs(expected) + 1.2e-7) << values[i];
  }
  // Special values give the library's answers wherever they stand in a block.
  const std::vector<float> special = {0.0f, -0.0f, -1.0f, kInf, kNaN, 1e-40f, -kInf, 3.0f, 1e-45f};
  for (int32_t offset = 0; offset < 4; ++offset) {
    std::vector<float> padded(static_cast<size_t>(offset), 2.0f);
    padded.insert(padded.end(), special.begin(), special.end());
    std::vector<float> out(padded.size());
    YSignalKit::Log(out.data(), padded.data(), static_cast<int32_t>(padded.size()));
    for (size_t i = 0; i < special.size(); ++i) {
      const float library = std::log(special[i]);
      const float value = out[static_cast<size_t>(offset) + i];
      if (special[i] == 3.0f) {
        EXPECT_NEAR(value, library, 2e-7f);
      } else {
        EXPECT_TRUE(SameFloat(value, library)) << special[i] << " gives " << value;
      }
    }
  }
  // The same value gives the same logarithm in the four-lane body and in the remainder.
  std::vector<float> threes(9, 3.0f);
  YSignalKit::Log(threes.data(), threes.data(), 9);
  for (float v : threes) EXPECT_EQ(v, threes[0]);
}

// The logarithm and the polynomial exponential run on each tier's widest registers with the four-lane
// form's arithmetic: every tier gives the SSE tier's bits, body and remainder, for normal and special
// values alike.
class YSignalKitLogTierTest : public YTierTest {};

TEST_P(YSignalKitLogTierTest, TheLogarithmGivesTheSameBitsOnEveryTier) {
  std::vector<float> values;
  for (int32_t e = -126; e <= 127; e += 3) {
    for (float m : {1.0f, 1.1f, 1.41421f, 1.41422f, 1.7f, 1.99999f}) values.push_back(std::ldexp(m, e));
  }
  for (float x : {0.0f, -0.0f, -1.0f, kInf, kNaN, 1e-40f, 0.99999994f, 1.0000001f}) values.push_back(x);
  for (int32_t count : {1, 7, 16, 37, static_cast<int32_t>(values.size())}) {
    std::vector<float> want(static_cast<size_t>(count));
    std::vector<float> got(static_cast<size_t>(count));
    tier_sse::KitLog(want.data(), values.data(), count);
    YSignalKit::Log(got.data(), values.data(), count);
    for (int32_t i = 0; i < count; ++i) {
      ASSERT_TRUE(SameFloat(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)])) << values[static_cast<size_t>(i)] << " of " << count;
    }
  }
}

TEST_P(YSignalKitLogTierTest, TheExponentialGivesTheSameBitsOnEveryTier) {
  std::vector<float> values;
  for (float x = -90.0f; x <= 90.0f; x += 0.37f) values.push_back(x);
  for (float x : {0.0f, -0.0f, 88.0f, -87.0f, 88.5f, -87.5f, kInf, -kInf, kNaN, 1e-30f}) values.push_back(x);
  for (int32_t count : {1, 7, 16, 37, static_cast<int32_t>(values.size())}) {
    std::vector<float> want(static_cast<size_t>(count));
    std::vector<float> got(static_cast<size_t>(count));
    tier_sse::KitExpPolynomial(want.data(), values.data(), count);
    YSignalKit::ExpPolynomial(got.data(), values.data(), count);
    for (int32_t i = 0; i < count; ++i) {
      ASSERT_TRUE(SameFloat(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)])) << values[static_cast<size_t>(i)] << " of " << count;
    }
  }
}

// In place (dst = src) as out of place: a special value gets the library's result of its own input,
// at every lane of a register (first, middle, last) and in the remainder, and every other element
// keeps the bits it has out of place and on its own.
TEST_P(YSignalKitLogTierTest, InPlaceGivesTheLibraryForSpecialValuesAndTheOutOfPlaceBitsElsewhere) {
  struct Case {
    const char* name;
    void (*run)(float* dst, const float* src, int32_t n);
    float (*library)(float x);
    float (*filler)(int32_t i);
    std::vector<float> specials;
  };
  const Case cases[] = {
      {"Log", [](float* d, const float* s, int32_t n) { YSignalKit::Log(d, s, n); },
       [](float x) { return std::log(x); }, [](int32_t i) { return 0.37f + 0.173f * static_cast<float>(i); },
       {kInf, kNaN, 0.0f, -0.0f, -1.0f, -kInf, 1e-40f, 1e-45f}},
      {"ExpPolynomial", [](float* d, const float* s, int32_t n) { YSignalKit::ExpPolynomial(d, s, n); },
       [](float x) { return std::exp(x); }, [](int32_t i) { return -20.0f + 0.0791f * static_cast<float>(i); },
       {88.5f, 100.0f, kInf, -87.5f, -100.0f, -kInf, kNaN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t n : {1, 7, 8, 9, 16, 17, 512}) {
      std::vector<float> fill(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) fill[static_cast<size_t>(i)] = c.filler(i);
      std::vector<float> alone(fill.size());
      c.run(alone.data(), fill.data(), n);
      for (float special : c.specials) {
        for (int32_t at = 0; at < n; ++at) {
          std::vector<float> in = fill;
          in[static_cast<size_t>(at)] = special;
          std::vector<float> out(in.size(), -7.0f);
          c.run(out.data(), in.data(), n);
          std::vector<float> inPlace = in;
          c.run(inPlace.data(), inPlace.data(), n);
          const float library = c.library(special);
          ASSERT_TRUE(SameFloat(out[static_cast<size_t>(at)], library))
              << special << " at " << at << " of " << n << " gives " << out[static_cast<size_t>(at)];
          ASSERT_TRUE(SameFloat(inPlace[static_cast<size_t>(at)], library))
              << special << " at " << at << " of " << n << " in place gives " << inPlace[static_cast<size_t>(at)];
          for (int32_t i = 0; i < n; ++i) {
            if (i == at) continue;
            ASSERT_EQ(BitsOf(out[static_cast<size_t>(i)]), BitsOf(alone[static_cast<size_t>(i)]))
                << i << " beside " << special << " at " << at << " of " << n;
            ASSERT_EQ(BitsOf(inPlace[static_cast<size_t>(i)]), BitsOf(alone[static_cast<size_t>(i)]))
                << i << " in place beside " << special << " at " << at << " of " << n;
          }
        }
      }
    }
  }
}

// A remainder of every length below the widest register (one frame, a register just below and
// just above full) gives each element the bits a whole register's body gives it, and writes nothing
// past its end.
TEST_P(YSignalKitLogTierTest, EveryRemainderLengthGivesTheBodysBitsAndWritesNoFurther) {
  struct Case {
    const char* name;
    void (*run)(float* dst, const float* src, int32_t n);
    float (*value)(int32_t i);
  };
  const Case cases[] = {
      {"Log", [](float* d, const float* s, int32_t n) { YSignalKit::Log(d, s, n); },
       [](int32_t i) { return 0.013f + 0.77f * static_cast<float>(i); }},
      {"ExpPolynomial", [](float* d, const float* s, int32_t n) { YSignalKit::ExpPolynomial(d, s, n); },
       [](int32_t i) { return -11.0f + 0.917f * static_cast<float>(i); }},
  };
  constexpr int32_t kLongest = 33;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> in(kLongest);
    for (int32_t i = 0; i < kLongest; ++i) in[static_cast<size_t>(i)] = c.value(i);
    std::vector<float> body(kLongest);
    // 32 of them are whole registers on every tier.
    c.run(body.data(), in.data(), 32);
    for (int32_t n = 1; n <= 17; ++n) {
      std::vector<float> out(kLongest, -7.0f);
      c.run(out.data(), in.data(), n);
      for (int32_t i = 0; i < kLongest; ++i) {
        const float want = i < n ? body[static_cast<size_t>(i)] : -7.0f;
        ASSERT_EQ(BitsOf(out[static_cast<size_t>(i)]), BitsOf(want)) << i << " of " << n;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSignalKitLogTierTest, testing::ValuesIn(kTierLevels), ::TierName);
