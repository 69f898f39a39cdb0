// The harmonics generator on every tier: the Chebyshev identities it is built on, the order cut-off,
// the clipped harmonics beside the unclipped fundamental, and blocks beyond the stack scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/YDspTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/synthesis/YHarmonicsGenerator.h"

namespace {

using dsp_test::kPi;

// The fixture adds nothing of its own to YTierTest. It gives the suite its name, so that the
// instantiation below runs each test here once per entry of kTierLevels.
class YHarmonicsGeneratorTest : public YTierTest {};

INSTANTIATE_TEST_SUITE_P(Tiers, YHarmonicsGeneratorTest, testing::ValuesIn(kTierLevels), TierName);

// Both ends are included: Ramp(7, -1.5f, 1.5f) steps by 0.5 from -1.5 to 1.5. One sample needs its
// own case, as dividing by n - 1 would be 0 / 0 and give NaN.
std::vector<float> Ramp(int32_t n, float from, float to) {
  std::vector<float> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    v[static_cast<size_t>(i)] = n == 1 ? from : from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1);
  return v;
}

// The documented output in double: h1 g x + h2 2q^2 + h3 T3 + h4 (T4 - 1) + h5 T5, q = clip(g x).
double ChebyshevSum(const YHarmonicsGenerator& h, double x) {
  // The clip comes after the gain: gain 2 and x = 0.75 give q = 1, while the fundamental still
  // sees 1.5.
  const double q = std::clamp(h.gain * x, -1.0, 1.0);
  const double t3 = 4 * q * q * q - 3 * q;
  const double t4 = 8 * q * q * q * q - 8 * q * q + 1;
  const double t5 = 16 * std::pow(q, 5) - 20 * q * q * q + 5 * q;
  // T4 is 1 at q = 0, so the - 1 keeps silence silent. With the second case below and x = 1, q is
  // 1 and the sum is 1.6 + 0.6 + 0.2 + 0 + 0.05 = 2.45.
  return h.h1 * h.gain * x + h.h2 * 2 * q * q + h.h3 * t3 + h.h4 * (t4 - 1) + h.h5 * t5;
}

TEST_P(YHarmonicsGeneratorTest, MatchesTheChebyshevSum) {
  // Each initializer gives the gain, then h1 to h5. Gain 0.5 keeps the ramp within 0.75, so that
  // case never clips; the other gains all push its ends past 1.
  const YHarmonicsGenerator cases[] = {{1.0, 1.0, 0.5, 0.0, 0.0, 0.0}, {2.0, 0.8, 0.3, 0.2, 0.1, 0.05},
                                       {0.5, 0.0, 0.0, 0.0, 0.0, 1.0}, {1.5, 1.0, 0.0, 0.0, 0.4, 0.0},
                                       {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}, {3.0, -1.0, -0.2, 0.7, -0.3, 0.2}};
  for (const YHarmonicsGenerator& h : cases) {
    for (const int32_t n : {1, 7, 33, 70, 1024, 1025, 5000}) {
      SCOPED_TRACE(testing::Message() << "gain " << h.gain << " h1 " << h.h1 << " h5 " << h.h5 << " n " << n);
      std::vector<float> x = Ramp(n, -1.5f, 1.5f);
      // Process overwrites its input, so the reference needs a copy taken first.
      const std::vector<float> in = x;
      h.Process(x.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(x[static_cast<size_t>(i)], ChebyshevSum(h, in[static_cast<size_t>(i)]), 1e-5) << i;
      }
    }
  }
}

TEST_P(YHarmonicsGeneratorTest, EdgeCases) {
  std::vector<float> x = Ramp(40, -2.0f, 2.0f);
  YHarmonicsGenerator{3.0, 0.0, 0.0, 0.0, 0.0, 0.0}.Process(x.data(), 40);  // all levels 0
  for (float v : x) EXPECT_EQ(v, 0.0f);

  x = Ramp(40, -2.0f, 2.0f);
  YHarmonicsGenerator{3.0, 0.5, 0.0, 0.0, 0.0, 0.0}.Process(x.data(), 40);  // fundamental alone: not clipped
  const std::vector<float> r = Ramp(40, -2.0f, 2.0f);
  // Exact equality holds because 3.0 * 0.5 = 1.5 has no rounding in float. The ends reach 3, where
  // a clip would show.
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(x[i], r[i] * 1.5f);

  std::vector<float> silence(100, 0.0f);
  YHarmonicsGenerator{2.0, 1.0, 0.4, 0.3, 0.2, 0.1}.Process(silence.data(), 100);
  for (float v : silence) EXPECT_EQ(v, 0.0f);

  float half = 0.5f;
  // 0.5 + 2 * 0.5^2 = 1.
  YHarmonicsGenerator{1.0, 1.0, 1.0, 0.0, 0.0, 0.0}.Process(&half, 1);
  EXPECT_FLOAT_EQ(half, 1.0f);

  float two = 2.0f;  // the harmonics see the clipped signal
  // q is clipped to 1, so the result is 2 * 1 = 2; the unclipped input would give 8.
  YHarmonicsGenerator{1.0, 0.0, 1.0, 0.0, 0.0, 0.0}.Process(&two, 1);
  EXPECT_FLOAT_EQ(two, 2.0f);

  float untouched = 0.25f;
  YHarmonicsGenerator{1.0, 1.0, 1.0, 0.0, 0.0, 0.0}.Process(&untouched, 0);
  EXPECT_EQ(untouched, 0.25f);
}

// With q = sin t, T3 gives -sin 3t but T5 gives +sin 5t, hence the different signs in the two
// expectations. The input stays within full scale, so the clip plays no part.
TEST_P(YHarmonicsGeneratorTest, ThirdOfASineAndTheFifthAlone) {
  constexpr int32_t n = 256;
  std::vector<float> x(n), t(n);
  // The angle is rounded to float once and used for both input and expectation; otherwise its
  // rounding error, multiplied by 3 or 5, would count against the tolerance.
  for (int32_t i = 0; i < n; ++i) t[static_cast<size_t>(i)] = static_cast<float>(2.0 * kPi * i / n);
  for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<float>(std::sin(t[static_cast<size_t>(i)]));
  std::vector<float> y = x;
  YHarmonicsGenerator{1.0, 0.0, 0.0, 1.0, 0.0, 0.0}.Process(y.data(), n);
  for (int32_t i = 0; i < n; ++i)
    EXPECT_NEAR(y[static_cast<size_t>(i)], -std::sin(3.0 * t[static_cast<size_t>(i)]), 2e-6) << i;

  // h5 alone: T3 and T4 are computed on the way and add nothing.
  y = x;
  YHarmonicsGenerator{1.0, 0.0, 0.0, 0.0, 0.0, 1.0}.Process(y.data(), n);
  for (int32_t i = 0; i < n; ++i)
    EXPECT_NEAR(y[static_cast<size_t>(i)], std::sin(5.0 * t[static_cast<size_t>(i)]), 3e-6) << i;
}

TEST_P(YHarmonicsGeneratorTest, FullScaleCosineSpectrum) {
  constexpr int32_t n = 512;
  const YHarmonicsGenerator h{1.0, 0.9, 0.4, 0.3, 0.2, 0.1};
  std::vector<float> y(n);
  // Exactly four cycles fit in 512 samples, so the harmonics are orthogonal over the block and do
  // not leak into each other's sums.
  for (int32_t i = 0; i < n; ++i) y[static_cast<size_t>(i)] = static_cast<float>(std::cos(2.0 * kPi * 4 * i / n));
  h.Process(y.data(), n);
  // 2q^2 is 1 + cos 2t, which adds h2 to the mean, and T4 - 1 takes h4 away: 0.4 - 0.2 = 0.2.
  const double levels[6] = {h.h2 - h.h4, h.h1, h.h2, h.h3, h.h4, h.h5};  // DC, then cos(k 4 t)
  for (int32_t k = 0; k <= 5; ++k) {
    double re = 0.0;
    for (int32_t i = 0; i < n; ++i) re += y[static_cast<size_t>(i)] * std::cos(2.0 * kPi * 4 * k * i / n);
    // A cosine squared averages 1/2 over whole cycles, so the mean is doubled, except at k = 0
    // where the factor is 1 throughout.
    const double amplitude = re / n * (k == 0 ? 1.0 : 2.0);
    EXPECT_NEAR(amplitude, levels[k], 1e-5) << k;
  }
}

}  // namespace
