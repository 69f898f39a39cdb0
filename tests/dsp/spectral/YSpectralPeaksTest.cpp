// The spectral peak search (which bins count as peaks, the limit, the valleys between peaks) and the
// spectrum smoothing (its decays, its width in hertz, its single-precision passes, its set-up guard).
#include "dsp/spectral/YSpectralPeaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(YSpectralPeaksTest, PeaksStandAboveTwoBinsOnEachSide) {
  //                          0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17
  const std::vector<float> x = {9, 0, 1, 5, 1, 0, 2, 2, 0, 0, 6, 1, 3, 7, 2, 0, 0, 9};
  int32_t peaks[8] = {};
  int32_t bounds[9] = {};
  const int32_t n = static_cast<int32_t>(x.size());
  const int32_t found = FindSpectralPeaks(x.data(), n, peaks, bounds, 8);
  // bin 0 and bin 17 lie outside the scan, 6/7 are a plateau
  ASSERT_EQ(found, 3);
  EXPECT_EQ(peaks[0], 3);
  EXPECT_EQ(peaks[1], 10);
  EXPECT_EQ(peaks[2], 13);
  EXPECT_EQ(bounds[0], 1);
  EXPECT_EQ(bounds[1], 5);   // first of the smallest values between 3 and 10
  EXPECT_EQ(bounds[2], 11);  // 11 holds less than 12
  EXPECT_EQ(bounds[3], n);

  EXPECT_EQ(FindSpectralPeaks(x.data(), n, peaks, nullptr, 2), 2) << "the limit stops the scan";
  EXPECT_EQ(peaks[1], 10);
}

TEST(YSpectralPeaksTest, TooFewValuesGiveNoPeaks) {
  const float x[4] = {0, 1, 5, 1};
  int32_t peaks[4] = {};
  int32_t bounds[1] = {-1};
  EXPECT_EQ(FindSpectralPeaks(x, 4, peaks, bounds, 4), 0);
  EXPECT_EQ(bounds[0], 4);
  const float flat[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(FindSpectralPeaks(flat, 6, peaks, bounds, 4), 0);
  EXPECT_EQ(bounds[0], 6);
}

TEST(YSpectralPeaksTest, EdgeBinsAndPlateausAreNoPeaks) {
  // Clear maxima at bins 1 and n - 2, a plateau of two equal bins in the middle, and one true peak.
  //                          0  1  2  3  4  5  6  7  8  9 10 11 12 13 14
  const std::vector<float> x = {0, 9, 1, 0, 4, 4, 0, 1, 6, 1, 0, 0, 2, 9, 0};
  const int32_t n = static_cast<int32_t>(x.size());
  int32_t peaks[15] = {};
  int32_t bounds[16] = {};
  ASSERT_EQ(FindSpectralPeaks(x.data(), n, peaks, bounds, std::numeric_limits<int32_t>::max()), 1);
  EXPECT_EQ(peaks[0], 8);
  EXPECT_EQ(bounds[0], 1);
  EXPECT_EQ(bounds[1], n);
  // A limit of 0 finds nothing; the bounds then hold n alone.
  EXPECT_EQ(FindSpectralPeaks(x.data(), n, peaks, bounds, 0), 0);
  EXPECT_EQ(bounds[0], n);
}

TEST(YSpectralPeaksTest, TheValleyBetweenTwoPeaksIsTheirSmallestBin) {
  const struct {
    float at11, at12;
    int32_t bound;
  } cases[] = {{1.0f, 2.0f, 11}, {2.0f, 1.0f, 12}, {1.5f, 1.5f, 11}};
  for (const auto& c : cases) {
    std::vector<float> x(24, 0.0f);
    x[9] = 3.0f;
    x[10] = 8.0f;
    x[11] = c.at11;
    x[12] = c.at12;
    x[13] = 7.0f;
    x[14] = 2.0f;
    int32_t peaks[4] = {};
    int32_t bounds[5] = {};
    ASSERT_EQ(FindSpectralPeaks(x.data(), 24, peaks, bounds, 4), 2) << c.at11 << " " << c.at12;
    EXPECT_EQ(peaks[0], 10);
    EXPECT_EQ(peaks[1], 13);
    EXPECT_EQ(bounds[0], 1);
    EXPECT_EQ(bounds[1], c.bound) << c.at11 << " " << c.at12;
    EXPECT_EQ(bounds[2], 24);
  }
}

// Partials as Gaussian lobes sigma bins wide.
struct Partial {
  double centre, amplitude;
};

double Lobes(const std::vector<Partial>& partials, double x, double sigma) {
  double sum = 0.0;
  for (const Partial& p : partials) sum += p.amplitude * std::exp(-(x - p.centre) * (x - p.centre) / (2 * sigma * sigma));
  return sum;
}

// The continuous minimum between two centres, by bisection on the slope.
double ValleyBetween(const std::vector<Partial>& partials, double lo, double hi, double sigma) {
  auto slope = [&](double x) { return Lobes(partials, x + 1e-6, sigma) - Lobes(partials, x - 1e-6, sigma); };
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (slope(mid) < 0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

TEST(YSpectralPeaksTest, ThreePartialsGiveTheirBinsAndValleys) {
  const double sigma = 3.0;
  const std::vector<std::vector<Partial>> spectra = {
      {{40.2, 1.0}, {100.2, 1.0}, {160.2, 1.0}},
      {{37.8, 1.0}, {91.1, 0.25}, {150.4, 0.6}},
      {{64.0, 0.05}, {120.6, 1.0}, {170.3, 0.4}},
  };
  const int32_t n = 256;
  for (const auto& partials : spectra) {
    std::vector<float> x(n);
    for (int32_t j = 0; j < n; ++j) x[j] = static_cast<float>(Lobes(partials, j, sigma));
    int32_t peaks[8] = {};
    int32_t bounds[9] = {};
    ASSERT_EQ(FindSpectralPeaks(x.data(), n, peaks, bounds, std::numeric_limits<int32_t>::max()), 3)
        << partials[0].centre;
    EXPECT_EQ(bounds[0], 1);
    EXPECT_EQ(bounds[3], n);
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(peaks[k], std::lround(partials[k].centre)) << partials[k].centre;
    for (int32_t k = 1; k < 3; ++k) {
      const double valley = ValleyBetween(partials, partials[k - 1].centre, partials[k].centre, sigma);
      // Away from a half bin, the smallest bin is the one nearest to the continuous minimum.
      ASSERT_GT(std::fabs(valley - std::floor(valley) - 0.5), 0.1) << valley;
      EXPECT_EQ(bounds[k], std::lround(valley)) << valley;
    }
  }
}

// ---- SmoothSpectrum ----

// The Part's passes over double values with the float decays, as the reference of the float ones.
std::vector<double> SmoothedInDouble(const std::vector<float>& source, double sampleRate) {
  const int32_t n = static_cast<int32_t>(source.size());
  const YSpectrumSmoothingDecays decays = SpectrumSmoothingDecays(n, sampleRate);
  std::vector<double> d(source.begin(), source.end());
  for (const float kf : decays.k) {
    const double k = kf;
    double y = 0.0;
    for (int32_t i = n - 1; i >= 0; --i) d[i] = y = (y - d[i]) * k + d[i];
    double s = 0.0;
    for (int32_t i = 0; i < n; ++i) d[i] = s = (s + d[i]) * k;
  }
  return d;
}

TEST(SmoothSpectrumTest, DecaysFollowTheBinWidth) {
  const struct {
    int32_t n;
    double rate;
    float k1, k2, k3;
  } cases[] = {{1024, 48000.0, 0.7f, 0.5f, 0.3f},
               {1024, 96000.0, 0.49f, 0.25f, 0.09f},
               {2048, 96000.0, 0.7f, 0.5f, 0.3f},
               {2048, 48000.0, 0.83666f, 0.70711f, 0.54772f}};  // square roots: c = 0.5
  for (const auto& c : cases) {
    const YSpectrumSmoothingDecays decays = SpectrumSmoothingDecays(c.n, c.rate);
    EXPECT_NEAR(decays.k[0], c.k1, 1e-5) << c.n << " " << c.rate;
    EXPECT_NEAR(decays.k[1], c.k2, 1e-5) << c.n << " " << c.rate;
    EXPECT_NEAR(decays.k[2], c.k3, 1e-5) << c.n << " " << c.rate;
  }
}

// The width of a smoothed single bin in hertz: the RMS spread of the response around its centre,
// with bins rate / (2 n) wide.
double WidthInHertz(int32_t n, double rate) {
  std::vector<float> x(n, 0.0f);
  x[n / 2] = 1.0f;
  std::vector<float> y(n);
  SmoothSpectrum(x.data(), y.data(), n, rate);
  double sum = 0.0, mean = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    sum += y[i];
    mean += i * static_cast<double>(y[i]);
  }
  mean /= sum;
  double spread = 0.0;
  for (int32_t i = 0; i < n; ++i) spread += (i - mean) * (i - mean) * y[i];
  return std::sqrt(spread / sum) * rate / (2.0 * n);
}

TEST(SmoothSpectrumTest, ASingleBinKeepsItsWidthInHertz) {
  const double at48 = WidthInHertz(1024, 48000.0);
  const double at96 = WidthInHertz(2048, 96000.0);
  EXPECT_GT(at48, 23.4375) << "wider than one bin";
  EXPECT_NEAR(at96, at48, 1e-5 * at48);
  // Twice the bins at the same rate: about the same width, not half of it.
  EXPECT_NEAR(WidthInHertz(2048, 48000.0), at48, 0.1 * at48);
}

TEST(SmoothSpectrumTest, FloatPassesMatchTheDoubleReference) {
  const struct {
    int32_t n;
    double rate;
  } cases[] = {{1024, 48000.0}, {1024, 96000.0}, {4096, 44100.0}, {7, 48000.0}, {1, 48000.0}};
  for (const auto& c : cases) {
    std::vector<float> x(c.n);
    for (int32_t i = 0; i < c.n; ++i) x[i] = static_cast<float>(1.0 + 0.9 * std::sin(0.37 * i) + (i % 17 == 3 ? 40.0 : 0.0));
    const std::vector<double> reference = SmoothedInDouble(x, c.rate);
    std::vector<float> y(c.n);
    SmoothSpectrum(x.data(), y.data(), c.n, c.rate);
    for (int32_t i = 0; i < c.n; ++i) {
      ASSERT_NEAR(y[i], reference[i], 1e-5 * reference[i]) << c.n << " " << c.rate << " bin " << i;
    }
    // In place gives the same.
    SmoothSpectrum(x.data(), x.data(), c.n, c.rate);
    for (int32_t i = 0; i < c.n; ++i) ASSERT_EQ(x[i], y[i]) << c.n << " bin " << i;
  }
  // The forward passes are leaky sums, not averages: on a flat spectrum each backward pass keeps
  // the level and each forward pass multiplies it by k / (1 - k).
  const struct {
    double rate;
    double gain;
  } flats[] = {{48000.0, (0.7 / 0.3) * (0.5 / 0.5) * (0.3 / 0.7)}, {96000.0, (0.49 / 0.51) * (0.25 / 0.75) * (0.09 / 0.91)}};
  for (const auto& f : flats) {
    std::vector<float> flat(1024, 1.0f), out(1024);
    SmoothSpectrum(flat.data(), out.data(), 1024, f.rate);
    EXPECT_NEAR(out[512], f.gain, 1e-5 * f.gain) << f.rate;
  }
}

TEST(SmoothSpectrumTest, WithoutAUsableRateOrBinsTheCopyIsPlain) {
  const std::vector<float> x = {3, 1, 4, 1, 5, 9, 2, 6};
  for (const double rate : {0.0, -48000.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e-300}) {
    std::vector<float> y(x.size(), -1.0f);
    SmoothSpectrum(x.data(), y.data(), static_cast<int32_t>(x.size()), rate);
    EXPECT_EQ(y, x) << rate;
  }
  std::vector<float> untouched(x.size(), -1.0f);
  SmoothSpectrum(x.data(), untouched.data(), 0, 48000.0);
  SmoothSpectrum(x.data(), untouched.data(), -5, 48000.0);
  EXPECT_EQ(untouched, std::vector<float>(x.size(), -1.0f));
}

}  // namespace
