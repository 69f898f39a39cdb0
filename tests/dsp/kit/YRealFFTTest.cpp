// YRealFFT against a double-precision oracle, on every tier this processor runs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKitFFT.h"

namespace {

using Complex = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586476925;

// The oracles. The direct DFT reduces n k modulo N before taking the angle, so it is accurate to a
// few units of double precision; the recursive FFT (checked against it) serves the larger sizes.
std::vector<Complex> DirectDFT(const std::vector<Complex>& x, bool inverse) {
  const int64_t n = static_cast<int64_t>(x.size());
  const double sign = inverse ? 1.0 : -1.0;
  std::vector<Complex> out(x.size());
  for (int64_t k = 0; k < n; ++k) {
    Complex sum = 0.0;
    for (int64_t j = 0; j < n; ++j) {
      const double angle = sign * kTwoPi * static_cast<double>((j * k) % n) / static_cast<double>(n);
      sum += x[j] * Complex(std::cos(angle), std::sin(angle));
    }
    out[k] = sum;
  }
  return out;
}

void RecursiveFFT(std::vector<Complex>& a, bool inverse) {
  const size_t n = a.size();
  if (n == 1) return;
  std::vector<Complex> even(n / 2), odd(n / 2);
  for (size_t i = 0; i < n / 2; ++i) {
    even[i] = a[2 * i];
    odd[i] = a[2 * i + 1];
  }
  RecursiveFFT(even, inverse);
  RecursiveFFT(odd, inverse);
  const double sign = inverse ? 1.0 : -1.0;
  for (size_t k = 0; k < n / 2; ++k) {
    const double angle = sign * kTwoPi * static_cast<double>(k) / static_cast<double>(n);
    const Complex t = Complex(std::cos(angle), std::sin(angle)) * odd[k];
    a[k] = even[k] + t;
    a[k + n / 2] = even[k] - t;
  }
}

std::vector<Complex> OracleDFT(const std::vector<Complex>& x, bool inverse) {
  if (x.size() <= 64) return DirectDFT(x, inverse);
  std::vector<Complex> a = x;
  RecursiveFFT(a, inverse);
  return a;
}

// Real signal -> Perm-packed spectrum, in double.
std::vector<double> OracleForward(const std::vector<float>& x) {
  const size_t n = x.size();
  std::vector<Complex> c(x.begin(), x.end());
  const std::vector<Complex> X = OracleDFT(c, false);
  std::vector<double> perm(n);
  perm[0] = X[0].real();
  if (n >= 2) perm[1] = X[n / 2].real();
  for (size_t k = 1; k < n / 2; ++k) {
    perm[2 * k] = X[k].real();
    perm[2 * k + 1] = X[k].imag();
  }
  return perm;
}

// Perm-packed spectrum -> real signal, unscaled, in double.
std::vector<double> OracleInverse(const std::vector<float>& perm) {
  const size_t n = perm.size();
  std::vector<Complex> X(n);
  X[0] = perm[0];
  if (n >= 2) X[n / 2] = perm[1];
  for (size_t k = 1; k < n / 2; ++k) {
    X[k] = Complex(perm[2 * k], perm[2 * k + 1]);
    X[n - k] = std::conj(X[k]);
  }
  const std::vector<Complex> x = OracleDFT(X, true);
  std::vector<double> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = x[i].real();
  return out;
}

template <class A, class B>
double RelativeRmsError(const A& value, const B& reference) {
  double error = 0.0, energy = 0.0;
  for (size_t i = 0; i < reference.size(); ++i) {
    const double d = static_cast<double>(value[i]) - static_cast<double>(reference[i]);
    error += d * d;
    energy += static_cast<double>(reference[i]) * static_cast<double>(reference[i]);
  }
  return std::sqrt(error / energy);
}

std::vector<float> RandomSignal(size_t n, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (float& v : x) v = distribution(generator);
  return x;
}

const char* TierName(YFFTTier tier) {
  switch (tier) {
    case YFFTTier::SSE:
      return "SSE";
    case YFFTTier::AVX2:
      return "AVX2";
    case YFFTTier::AVX512:
      return "AVX512";
    default:
      return "Automatic";
  }
}

class YRealFFTTest : public testing::TestWithParam<YFFTTier> {
 protected:
  void SetUp() override {
    if (!YRealFFT::IsTierAvailable(GetParam())) GTEST_SKIP() << TierName(GetParam()) << " not supported here";
  }
  YRealFFT Make(int32_t size) const {
    YRealFFT fft(GetParam());
    fft.SetSize(size);
    EXPECT_EQ(fft.GetTier(), GetParam());
    return fft;
  }
};

// The test signals of the Perm layout, each with the one element it should produce (all others
// about 0): a constant, the alternating sequence, and a cosine and a sine of bin k.
TEST_P(YRealFFTTest, PermLayoutOfBasicSignals) {
  for (int32_t order = 0; order <= 20; ++order) {
    const int32_t n = int32_t{1} << order;
    YRealFFT fft = Make(n);
    ASSERT_EQ(fft.GetSize(), n);
    ASSERT_EQ(fft.GetOrder(), order);
    const double tolerance = 1e-6 * n + 1e-6;
    std::vector<float> data(n);
    auto check = [&](const char* what, int32_t index, double expected) {
      fft.Forward(data.data());
      for (int32_t i = 0; i < n; ++i) {
        const double want = i == index ? expected : 0.0;
        ASSERT_NEAR(data[i], want, tolerance) << what << " N=" << n << " element " << i;
      }
    };
    for (int32_t i = 0; i < n; ++i) data[i] = 0.75f;
    check("constant", 0, 0.75 * n);
    if (n >= 2) {
      for (int32_t i = 0; i < n; ++i) data[i] = (i & 1) ? -1.0f : 1.0f;
      check("alternating", 1, n);
    }
    if (n >= 4) {
      // A few bins, including the first and the last below Nyquist; at the large sizes only those.
      const int32_t bins[] = {1, n / 4, n / 2 - 1, n / 8 + 3};
      for (int32_t k : bins) {
        if (k < 1 || k >= n / 2) continue;
        for (int32_t i = 0; i < n; ++i) {
          data[i] = static_cast<float>(std::cos(kTwoPi * static_cast<double>((int64_t{k} * i) % n) / n));
        }
        check("cos", 2 * k, n / 2.0);
        for (int32_t i = 0; i < n; ++i) {
          data[i] = static_cast<float>(std::sin(kTwoPi * static_cast<double>((int64_t{k} * i) % n) / n));
        }
        check("sin", 2 * k + 1, -n / 2.0);
      }
    }
  }
}

TEST_P(YRealFFTTest, ForwardAndInverseMatchTheOracle) {
  for (int32_t order = 0; order <= 16; ++order) {
    const int32_t n = int32_t{1} << order;
    YRealFFT fft = Make(n);
    const double bound = std::min(1e-6, 1e-7 * std::max(1, order));

    const std::vector<float> x = RandomSignal(n, 1000 + order);
    std::vector<float> spectrum = x;
    fft.Forward(spectrum.data());
    EXPECT_LE(RelativeRmsError(spectrum, OracleForward(x)), bound) << "forward N=" << n;

    // The inverse of an arbitrary spectrum (not one of a real signal's own packing only).
    const std::vector<float> y = RandomSignal(n, 2000 + order);
    std::vector<float> signal = y;
    fft.Inverse(signal.data(), false);
    EXPECT_LE(RelativeRmsError(signal, OracleInverse(y)), bound) << "inverse N=" << n;

    std::vector<float> divided = y;
    fft.Inverse(divided.data(), true);
    std::vector<double> expected = OracleInverse(y);
    for (double& v : expected) v /= n;
    EXPECT_LE(RelativeRmsError(divided, expected), bound) << "divided inverse N=" << n;
  }
}

TEST_P(YRealFFTTest, ForwardThenInverseRestoresTheInput) {
  for (int32_t order = 0; order <= 16; ++order) {
    const int32_t n = int32_t{1} << order;
    YRealFFT fft = Make(n);
    const std::vector<float> x = RandomSignal(n, 3000 + order);

    std::vector<float> divided = x;
    fft.Forward(divided.data());
    fft.Inverse(divided.data(), true);
    std::vector<float> scaled = x;
    fft.Forward(scaled.data());
    fft.Inverse(scaled.data(), false);
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_NEAR(divided[i], x[i], 1e-6) << "N=" << n << " at " << i;
      ASSERT_NEAR(scaled[i], static_cast<double>(x[i]) * n, 1e-6 * n) << "N=" << n << " at " << i;
    }
  }
}

// The sizes with code of their own (N = 4, 8 and 16 written out, 32 on the 4-lane passes in every
// tier), element by element against the direct DFT: a wrong twiddle, sign or slot is off by about
// the size of the data, far beyond rounding.
TEST_P(YRealFFTTest, SmallSizesMatchTheDirectDFT) {
  struct Case {
    int32_t n;
    double tolerance;  // absolute, for data in [-1, 1]
  };
  const Case cases[] = {{4, 1e-6}, {8, 2e-6}, {16, 4e-6}, {32, 8e-6}, {64, 1.6e-5}};
  for (const Case& c : cases) {
    YRealFFT fft = Make(c.n);
    for (uint32_t seed = 0; seed < 8; ++seed) {
      const std::vector<float> x = RandomSignal(c.n, 6000 + seed);
      std::vector<float> spectrum = x;
      fft.Forward(spectrum.data());
      const std::vector<double> forward = OracleForward(x);
      for (int32_t i = 0; i < c.n; ++i) {
        ASSERT_NEAR(spectrum[i], forward[i], c.tolerance) << "forward N=" << c.n << " element " << i;
      }

      const std::vector<float> y = RandomSignal(c.n, 7000 + seed);
      std::vector<float> signal = y, divided = y;
      fft.Inverse(signal.data(), false);
      fft.Inverse(divided.data(), true);
      const std::vector<double> inverse = OracleInverse(y);
      for (int32_t i = 0; i < c.n; ++i) {
        ASSERT_NEAR(signal[i], inverse[i], 2 * c.tolerance) << "inverse N=" << c.n << " element " << i;
        // 1 / N is a power of two: dividing is an exact rescaling of the unscaled result.
        ASSERT_EQ(divided[i], signal[i] / static_cast<float>(c.n)) << "divided inverse N=" << c.n << " element " << i;
      }
    }
  }
}

// An impulse at each position has the analytic spectrum exp(-2 pi j k p / N), which puts every input
// slot's path to every output slot to the test; the divided inverse brings the impulse back.
TEST_P(YRealFFTTest, ImpulsesAtTheSmallSizes) {
  for (int32_t n : {4, 8, 16, 32}) {
    YRealFFT fft = Make(n);
    for (int32_t p = 0; p < n; ++p) {
      std::vector<float> data(n, 0.0f);
      data[p] = 1.0f;
      fft.Forward(data.data());
      EXPECT_NEAR(data[0], 1.0, 1e-7) << "N=" << n << " impulse at " << p;
      EXPECT_NEAR(data[1], (p & 1) ? -1.0 : 1.0, 1e-7) << "N=" << n << " impulse at " << p;
      for (int32_t k = 1; k < n / 2; ++k) {
        const double angle = kTwoPi * static_cast<double>((k * p) % n) / n;
        EXPECT_NEAR(data[2 * k], std::cos(angle), 5e-7) << "N=" << n << " impulse at " << p << " bin " << k;
        EXPECT_NEAR(data[2 * k + 1], -std::sin(angle), 5e-7) << "N=" << n << " impulse at " << p << " bin " << k;
      }
      fft.Inverse(data.data(), true);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(data[i], i == p ? 1.0 : 0.0, 5e-7) << "N=" << n << " impulse at " << p << " sample " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YRealFFTTest, testing::Values(YFFTTier::SSE, YFFTTier::AVX2, YFFTTier::AVX512),
                         [](const testing::TestParamInfo<YFFTTier>& info) { return std::string(TierName(info.param)); });

// The tiers compute the same transform to within rounding.
TEST(YRealFFTTierTest, TiersAgree) {
  const YFFTTier tiers[] = {YFFTTier::SSE, YFFTTier::AVX2, YFFTTier::AVX512};
  for (int32_t order = 2; order <= 16; ++order) {
    const int32_t n = int32_t{1} << order;
    const std::vector<float> x = RandomSignal(n, 4000 + order);
    std::vector<float> reference;
    for (YFFTTier tier : tiers) {
      if (!YRealFFT::IsTierAvailable(tier)) continue;
      YRealFFT fft(tier);
      fft.SetSize(n);
      std::vector<float> spectrum = x;
      fft.Forward(spectrum.data());
      if (reference.empty()) {
        reference = spectrum;
      } else {
        EXPECT_LE(RelativeRmsError(spectrum, reference), 2e-7 * order) << TierName(tier) << " N=" << n;
      }
    }
  }
}

TEST(YRealFFTSizeTest, SetSizeRules) {
  YRealFFT fft;
  EXPECT_EQ(fft.GetSize(), 0);
  float untouched[4] = {1, 2, 3, 4};
  fft.Forward(untouched);  // the empty state transforms nothing
  fft.Inverse(untouched, true);
  EXPECT_EQ(untouched[0], 1.0f);
  EXPECT_EQ(untouched[3], 4.0f);

  fft.SetSize(1024);
  const std::vector<float> x = RandomSignal(1024, 5);
  std::vector<float> first = x, second = x;
  fft.Forward(first.data());
  fft.SetSize(1024);  // unchanged: same plan, same result to the bit
  EXPECT_EQ(fft.GetSize(), 1024);
  EXPECT_EQ(fft.GetOrder(), 10);
  fft.Forward(second.data());
  EXPECT_EQ(first, second);

  for (int32_t bad : {3, 6, 1000, 1023, -1, -1024, INT32_MIN, (1 << 30) + 1}) {
    try {
      fft.SetSize(bad);
      ADD_FAILURE() << "no exception for size " << bad;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetCode(), kErrorInvalidArgument) << bad;
    }
    EXPECT_EQ(fft.GetSize(), 1024) << "a rejected size leaves the object unchanged";
  }

  fft.SetSize(0);
  EXPECT_EQ(fft.GetSize(), 0);
  EXPECT_EQ(fft.GetOrder(), 0);
}

// The largest sizes the callers need are prepared and transformed (checked cheaply: an impulse has
// a flat spectrum, and the inverse brings it back).
TEST(YRealFFTSizeTest, LargestSizes) {
  for (int32_t order : {21, 22}) {
    const int32_t n = int32_t{1} << order;
    YRealFFT fft;
    fft.SetSize(n);
    std::vector<float> data(n, 0.0f);
    data[0] = 1.0f;
    fft.Forward(data.data());
    EXPECT_EQ(data[0], 1.0f);
    EXPECT_EQ(data[1], 1.0f);
    for (int32_t i = 2; i < n; i += 2) {
      ASSERT_NEAR(data[i], 1.0f, 1e-6f) << i;
      ASSERT_NEAR(data[i + 1], 0.0f, 1e-6f) << i;
    }
    fft.Inverse(data.data(), true);
    EXPECT_NEAR(data[0], 1.0f, 1e-6f);
    for (int32_t i = 1; i < n; ++i) ASSERT_NEAR(data[i], 0.0f, 1e-6f) << i;
  }
}

TEST(YRealFFTSizeTest, CopiesAndMovesKeepWorking) {
  YRealFFT original;
  original.SetSize(256);
  const std::vector<float> x = RandomSignal(256, 9);
  std::vector<float> expected = x;
  original.Forward(expected.data());

  YRealFFT copy(original);
  YRealFFT moved(std::move(copy));
  EXPECT_EQ(copy.GetSize(), 0);  // NOLINT: a moved-from transform is empty
  std::vector<float> result = x;
  moved.Forward(result.data());
  EXPECT_EQ(result, expected);

  YRealFFT assigned;
  assigned = original;
  original.SetSize(0);
  result = x;
  assigned.Forward(result.data());
  EXPECT_EQ(result, expected);
}

}  // namespace
