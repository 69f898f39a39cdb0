/*
 * Checks the fitting of equalizer band templates to a 1024-bin decibel curve against slow
 * double-precision references computed here. Curves come from designing bands and evaluating their
 * filter sections directly. They go to FitBands or to one template's FitByConvolution, and the
 * chosen template, centre, gain, error and remaining curve are compared with an exhaustive search,
 * a direct convolution or a fit at the same centre. Several tests share dictionaries cached by
 * DictionaryAt, and FitBands rebuilds a dictionary when given another rate, so a caller must pass
 * the rate it asked DictionaryAt for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "core/system/YException.h"
#include "dsp/YTierTestSupport.h"
#include "dsp/spectral/YFFT.h"
#include "model/equalizer/YBandResponse.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "modules/equalizer/YAdaptionDictionary.h"

namespace {

// Other literals depend on this size: 512 is a template's centre bin, 1023 the last bin, and 2048
// the transform length holding a curve plus as much zero padding.
constexpr int32_t kBins = 1024;

// ---- the double-precision reference, from the formulas alone ----

double GridFrequency(int32_t k) { return std::pow(10.0, std::log10(20.0) + k * 3.0 / 1023.0); }

// 20 log10 |H| of a designed band at f, its sections evaluated directly.
double BandDecibels(const YBandResponse& band, double f, double rate) {
  const std::complex<double> z1 = std::exp(std::complex<double>(0.0, -2.0 * std::numbers::pi * f / rate));
  const std::complex<double> z2 = z1 * z1;
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < band.SectionCount(); ++i) {
    const YFilterSection& s = band.Sections()[i];
    // The feedback terms are subtracted, so C1 and C2 are the factors that add past outputs in the
    // recursion. Flipping these signs would evaluate a different filter.
    h *= (s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2);
  }
  // The floor keeps a perfect notch finite: 20 * log10(1e-15) is -300 dB, the same limit the
  // response test applies to its reference.
  return 20.0 * std::log10(std::max(std::abs(h), 1e-15));
}

// At the grid frequencies, or at the dictionary's float grid when given.
std::vector<double> DesignedCurve(int32_t type, double gain, double f, double rate, double q,
                                  const float* grid = nullptr) {
  YBandResponse band;
  // The even power makes the negative base harmless: Q 20 gives 0, and Q 0.1 gives (-19.9 /
  // 19.95)^4, about 0.990. The residual test must derive the same value from a fitted band's Q.
  const double w = std::pow((q - 20.0) / 19.95, 4.0);
  YDynamicBandEqualizer::DesignBandResponse(band, YDynamicBandEqualizer::BandDesignCodes[type], gain, f, rate, q, w,
                                            1.0);
  std::vector<double> curve(kBins);
  for (int32_t k = 0; k < kBins; ++k) curve[k] = BandDecibels(band, grid ? grid[k] : GridFrequency(k), rate);
  return curve;
}

struct ReferenceFit {
  // FitOneCentre leaves this at -1, and only BruteForce fills it in. The infinite starting error
  // lets the first finite fit win.
  int32_t templateIndex = -1;
  int32_t centre = 0;
  double gain = 0.0;
  double error = std::numeric_limits<double>::infinity();
};

// The template centred at c: S_c[k] = A[clamp(k + 512 - c)]; g = clamp(C / EA), error g^2 EA - 2gC + ER.
ReferenceFit FitOneCentre(const float* a, const std::vector<float>& r, int32_t c, double gainMin, double gainMax) {
  double ea = 0.0, cc = 0.0, er = 0.0;
  for (int32_t k = 0; k < kBins; ++k) {
    // With c = 400, bin 400 reads a[512], the template's middle. Bin 1023 would read a[1135], so
    // the clamp repeats the edge value a[1023] instead of running off the array.
    const double s = a[std::clamp(k + 512 - c, 0, kBins - 1)];
    ea += s * s;
    cc += s * r[k];
    er += static_cast<double>(r[k]) * r[k];
  }
  ReferenceFit fit;
  fit.centre = c;
  // The error is a parabola in the gain with its minimum at cc / ea, so clamping that minimum
  // gives the best gain inside the limits. It needs a template with some energy, as ea is the
  // divisor.
  fit.gain = std::clamp(cc / ea, gainMin, gainMax);
  fit.error = fit.gain * fit.gain * ea - 2.0 * fit.gain * cc + er;
  return fit;
}

// Every gain template, every centre from 512 + limit down to 1.
ReferenceFit BruteForce(const YAdaptionDictionary& dictionary, const std::vector<float>& r) {
  ReferenceFit best;
  const auto& templates = dictionary.Templates();
  for (size_t t = 0; t < templates.size(); ++t) {
    const YAdaptionAtom& atom = templates[t];
    if (!atom.HasGain()) continue;
    for (int32_t c = 512 + atom.UpperCentreLimit(); c >= 1; --c) {
      ReferenceFit fit = FitOneCentre(atom.Response(), r, c, -1.0, 1.0);
      // The strict comparison settles ties in favour of the earlier template and, within one
      // template, the higher centre. The zero-curve test expects Default to settle them the same
      // way.
      if (fit.error < best.error) {
        best = fit;
        best.templateIndex = static_cast<int32_t>(t);
      }
    }
  }
  return best;
}

int32_t TemplateIndexOf(const YAdaptionDictionary& dictionary, const YAdaptionBand& band) {
  const auto& templates = dictionary.Templates();
  for (size_t t = 0; t < templates.size(); ++t) {
    // Exact comparison of Q works only if a fitted band carries its template's Q unchanged. Each
    // type and Q pair occurs once in the table, so the first match is the only one.
    if (templates[t].BandType() == band.bandType && templates[t].Q() == band.q) return static_cast<int32_t>(t);
  }
  return -1;
}

// One dictionary per rate, built once for the whole suite (the build is the slow part).
YAdaptionDictionary& DictionaryAt(double rate) {
  static std::unique_ptr<YAdaptionDictionary> at48, at96;
  // There are just two slots, so two different rates on the same side of 50000 would get one
  // dictionary, built for whichever came first. The tests here ask for 48000 and 96000 only.
  std::unique_ptr<YAdaptionDictionary>& slot = rate < 50000.0 ? at48 : at96;
  if (!slot) {
    slot = std::make_unique<YAdaptionDictionary>();
    slot->Build(rate);
  }
  return *slot;
}

class YAdaptionDictionaryTest : public YTierTest {};

TEST_P(YAdaptionDictionaryTest, TemplatesFollowTheTypeTableAndTheQSequence) {
  YAdaptionDictionary dictionary;
  dictionary.Build(48000.0);
  const auto& templates = dictionary.Templates();
  ASSERT_EQ(templates.size(), 472u);
  // The sum is 6 * 49 + 2 * 34 + 2 * 1 + 4 * 27 = 472. With Q starting at 0.1, 49 steps end near
  // 9.7, 34 near 2.3 and 27 near 1.2.
  const int32_t expectedCounts[14] = {49, 49, 49, 49, 49, 49, 34, 34, 1, 1, 27, 27, 27, 27};
  size_t index = 0;
  for (int32_t type = 0; type < 14; ++type) {
    double q = type == 8 || type == 9 ? 0.7071067811865476 : 0.1;
    for (int32_t n = 0; n < expectedCounts[type]; ++n, ++index) {
      ASSERT_LT(index, templates.size());
      EXPECT_EQ(templates[index].BandType(), type);
      EXPECT_EQ(templates[index].Q(), q) << type << " " << n;
      EXPECT_EQ(templates[index].HasGain(), type <= 9);
      // Q grows by repeated multiplication and is compared exactly, so computing it as 0.1 *
      // pow(1.1, n) could fail in the last bits.
      q *= 1.1;
    }
  }
  EXPECT_FLOAT_EQ(dictionary.Frequencies()[0], 20.0f);
  EXPECT_FLOAT_EQ(dictionary.Frequencies()[1023], 20000.0f);
  EXPECT_NEAR(dictionary.Frequencies()[511], GridFrequency(511), 1e-3);

  EXPECT_EQ(templates[0].UpperCentreLimit(), 67);  // Q 0.1 at 48 kHz
  for (const YAdaptionAtom& atom : DictionaryAt(96000.0).Templates()) EXPECT_EQ(atom.UpperCentreLimit(), 512);
}

TEST_P(YAdaptionDictionaryTest, ResponsesMatchTheirSectionsAndNormaliseToAUnitSum) {
  const double rate = 48000.0;
  YAdaptionDictionary dictionary;
  dictionary.Build(rate);
  YFFT fft;
  fft.SetSize(2048);
  std::vector<float> spectrum(2048);
  for (const YAdaptionAtom& atom : dictionary.Templates()) {
    // The design frequency is sqrt(20 * 20000), the logarithmic middle of the grid, which falls
    // between bins 511 and 512. The -24 dB design is why a fitted gain g stands for -24 * g dB.
    const std::vector<double> reference =
        DesignedCurve(atom.BandType(), -24.0, 632.4555320336759, rate, atom.Q(), dictionary.Frequencies());
    double worst = 0.0;
    for (int32_t k = 0; k < kBins; ++k) {
      worst = std::max(worst, std::fabs(atom.Response()[k] - std::max(reference[k], -300.0)));
    }
    EXPECT_LT(worst, 1e-4) << "type " << atom.BandType() << " q " << atom.Q();

    // The inverse transform overwrites its buffer, so it works on a copy and leaves the atom's
    // spectrum intact. The result should be the response divided by the sum of its magnitudes,
    // followed by 1024 zeros.
    std::copy(atom.Spectrum(), atom.Spectrum() + 2048, spectrum.begin());
    fft.Inverse(spectrum.data());
    double magnitude = 0.0, tail = 0.0;
    for (int32_t k = 0; k < kBins; ++k) magnitude += std::fabs(spectrum[k]);
    for (int32_t k = kBins; k < 2048; ++k) tail = std::max(tail, std::fabs(static_cast<double>(spectrum[k])));
    EXPECT_NEAR(magnitude, 1.0, 1e-5);
    EXPECT_LT(tail, 1e-7);
  }
}

// The synthetic corrections: what an analysis difference might ask for.
struct CorrectionCase {
  const char* name;
  std::vector<float> (*make)();
};

// Narrowing happens only once a curve is complete, so a sum of bands is formed in double first.
std::vector<float> ToFloat(const std::vector<double>& v) { return std::vector<float>(v.begin(), v.end()); }

std::vector<float> PeakOnGrid() { return ToFloat(DesignedCurve(0, 6.0, GridFrequency(400), 48000.0, 1.3)); }
std::vector<float> ShelfAndPeak() {
  std::vector<double> shelf = DesignedCurve(6, -5.0, 150.0, 48000.0, 0.7);
  const std::vector<double> peak = DesignedCurve(0, 4.0, 3000.0, 48000.0, 2.0);
  // Adding decibels equals running the two filters in series, so this curve needs at least two
  // bands to be matched.
  for (int32_t k = 0; k < kBins; ++k) shelf[k] += peak[k];
  return ToFloat(shelf);
}
std::vector<float> Flat() { return std::vector<float>(kBins, 2.5f); }

const CorrectionCase kCorrections[] = {{"peak", PeakOnGrid}, {"shelfAndPeak", ShelfAndPeak}, {"flat", Flat}};

TEST_P(YAdaptionDictionaryTest, DefaultPicksWhatTheBruteForceSearchPicks) {
  YAdaptionDictionary& dictionary = DictionaryAt(48000.0);
  for (const CorrectionCase& c : kCorrections) {
    const std::vector<float> r = c.make();
    const ReferenceFit reference = BruteForce(dictionary, r);
    // FitBands takes a writable curve and leaves the residual in it, so r is kept apart for the
    // comparison below.
    std::vector<float> curve = r;
    std::vector<YAdaptionBand> bands;
    dictionary.FitBands(curve.data(), 48000.0, bands, 1, false, YAdaptionAlgorithm::Default, 20.0);
    ASSERT_EQ(bands.size(), 1u) << c.name;
    EXPECT_EQ(TemplateIndexOf(dictionary, bands[0]), reference.templateIndex) << c.name;
    EXPECT_FLOAT_EQ(static_cast<float>(bands[0].frequency), dictionary.Frequencies()[std::min(reference.centre, kBins - 1)]) << c.name;
    // The sign flips because templates are cuts: a reference gain of -0.25 means a 6 dB boost.
    EXPECT_NEAR(bands[0].gain, -24.0 * reference.gain, 24.0 * 1e-5) << c.name;
    EXPECT_EQ(curve, r) << c.name << ": one band computes no residual update";
  }
  // The lone peak: found at its bin, boosting.
  std::vector<float> curve = PeakOnGrid();
  std::vector<YAdaptionBand> bands;
  dictionary.FitBands(curve.data(), 48000.0, bands, 1, false, YAdaptionAlgorithm::Default, 20.0);
  // One bin is 3 / 1023 of a decade, so the tolerance accepts a neighbouring bin and no more.
  EXPECT_NEAR(std::log10(bands[0].frequency), std::log10(GridFrequency(400)), 1.01 * 3.0 / 1023.0);
  EXPECT_GT(bands[0].gain, 0.0);
}

// The convolution in double, the peak picked as the Part says, then the one-centre fit.
ReferenceFit ConvolutionReference(const YAdaptionAtom& atom, const std::vector<float>& r) {
  std::vector<double> x(2048, 0.0), t(2048, 0.0);
  // The 512 offset of the curve adds to the template's own centre at 512, so a feature at bin c
  // peaks at output index 1024 + c. Bin 400 appears at 1424, and subtracting 1024 below recovers
  // it.
  for (int32_t k = 0; k < kBins; ++k) x[512 + k] = r[k];
  double sum = 0.0;
  for (int32_t k = 0; k < kBins; ++k) sum += std::fabs(atom.Response()[k]);
  for (int32_t k = 0; k < kBins; ++k) t[k] = atom.Response()[k] / sum;
  double low = 0.0, high = 0.0;
  int32_t lowIndex = 0, highIndex = 0;
  for (int32_t n = 0; n < 2048; ++n) {
    double y = 0.0;
    // Indices wrap at 2048 to mirror what a product of two 2048-point spectra yields. Each call
    // costs about four million multiplications, which is a reason to test only a few templates.
    for (int32_t m = 0; m < 2048; ++m) y += x[m] * t[(n - m + 2048) % 2048];
    if (n == 0 || y < low) {
      low = y;
      lowIndex = n;
    }
    if (n == 0 || y > high) {
      high = y;
      highIndex = n;
    }
  }
  // A boost correlates negatively with a cut template, so the deepest minimum counts as much as
  // the highest maximum. Equal magnitudes go to the minimum.
  const int32_t index = std::fabs(high) > std::fabs(low) ? highIndex : lowIndex;
  const int32_t centre = std::clamp(index - 1024, 0, 511 + atom.UpperCentreLimit());
  // Types without a gain get both limits at 1, which fixes their gain at exactly 1.
  return FitOneCentre(atom.Response(), r, centre, atom.HasGain() ? -1.0 : 1.0, 1.0);
}

TEST_P(YAdaptionDictionaryTest, OptimizedTakesTheConvolutionPeakAndTheTemplatesOwnError) {
  YAdaptionDictionary& dictionary = DictionaryAt(48000.0);
  YFFT fft;
  fft.SetSize(2048);
  std::vector<float> spectrum(2048), work(2048);
  const auto& templates = dictionary.Templates();
  // A peak, an asymmetric shelf (matched mirrored) and a slope.
  const size_t picks[] = {20, 4 * 49 + 10, 6 * 49 + 5, 6 * 49 + 2 * 34};
  for (const CorrectionCase& c : kCorrections) {
    const std::vector<float> r = c.make();
    // The forward transform overwrote this buffer on the previous curve, so the padding must be
    // zeroed again before the copy.
    std::fill(spectrum.begin(), spectrum.end(), 0.0f);
    std::copy(r.begin(), r.end(), spectrum.begin() + 512);
    fft.Forward(spectrum.data());
    // In table order, index 20 belongs to type 0, 206 to type 4, 299 to type 6 and 362 to type 8.
    // All of these have a gain, which the -1 to 1 limits below rely on.
    for (size_t pick : picks) {
      const YAdaptionAtom& atom = templates[pick];
      const ReferenceFit reference = ConvolutionReference(atom, r);
      const YAdaptionFit fit = atom.FitByConvolution(r.data(), spectrum.data(), work.data(), fft, -1.0, 1.0);
      // A flat curve's convolution is a plateau whose first maximum rounding may move.
      if (c.make != Flat) {
        EXPECT_NEAR(fit.centre, reference.centre, 1) << c.name << " " << pick;
      }
      // Gain and error are judged at the centre the atom chose, so a centre one bin off, or moved
      // along the flat curve's plateau, does not fail them.
      const ReferenceFit there = FitOneCentre(atom.Response(), r, fit.centre, -1.0, 1.0);
      EXPECT_NEAR(fit.gain, there.gain, 1e-6) << c.name << " " << pick;
      EXPECT_NEAR(fit.error, there.error, 1e-6 * std::max(1.0, std::fabs(there.error))) << c.name << " " << pick;
    }
  }
  std::vector<float> curve = PeakOnGrid();
  std::vector<YAdaptionBand> bands;
  dictionary.FitBands(curve.data(), 48000.0, bands, 1, false, YAdaptionAlgorithm::Optimized, 20.0);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_NEAR(std::log10(bands[0].frequency), std::log10(GridFrequency(400)), 2.01 * 3.0 / 1023.0);
  EXPECT_GT(bands[0].gain, 0.0);
}

TEST_P(YAdaptionDictionaryTest, TheResidualLosesEachDesignedBand) {
  YAdaptionDictionary& dictionary = DictionaryAt(48000.0);
  for (YAdaptionAlgorithm algorithm : {YAdaptionAlgorithm::Default, YAdaptionAlgorithm::Optimized}) {
    const std::vector<float> r = ShelfAndPeak();
    std::vector<float> curve = r;
    std::vector<YAdaptionBand> bands;
    dictionary.FitBands(curve.data(), 48000.0, bands, 3, false, algorithm, 20.0);
    ASSERT_EQ(bands.size(), 3u);
    // Bands 0 and 1 were subtracted, the last one not.
    std::vector<double> expected(r.begin(), r.end());
    for (int32_t b = 0; b < 2; ++b) {
      YBandResponse band;
      const double w = std::pow(bands[b].q / 19.95 - 20.0 / 19.95, 4.0);
      YDynamicBandEqualizer::DesignBandResponse(band, YDynamicBandEqualizer::BandDesignCodes[bands[b].bandType],
                                                bands[b].gain, bands[b].frequency, 48000.0, bands[b].q, w, 1.0);
      for (int32_t k = 0; k < kBins; ++k) {
        // The float grid is used here, not GridFrequency, so that the expected residual is sampled
        // at the dictionary's own frequencies.
        expected[k] -= BandDecibels(band, dictionary.Frequencies()[k], 48000.0);
      }
    }
    for (int32_t k = 0; k < kBins; ++k) ASSERT_NEAR(curve[k], expected[k], 2e-4) << k;
    double before = 0.0, after = 0.0;
    for (int32_t k = 0; k < kBins; ++k) {
      before += static_cast<double>(r[k]) * r[k];
      after += static_cast<double>(curve[k]) * curve[k];
    }
    // Energy is the sum of squared decibels; the two subtracted bands must remove more than four
    // fifths of it.
    EXPECT_LT(after, 0.2 * before);
  }
}

TEST_P(YAdaptionDictionaryTest, AFlatZeroCurveGivesNeutralPeaksAtTheFirstCentreTried) {
  struct Case {
    double rate;
    YAdaptionAlgorithm algorithm;
    int32_t bin;
  };
  // Default starts at centre 512 + 67 = 579 for the first template. Optimized sees an all-zero
  // convolution whose peak stays at index 0, and 0 - 1024 clamps to 0. At 96000 the first centre
  // is 512 + 512 = 1024, beyond the grid, so its frequency is that of bin 1023.
  const Case cases[] = {{48000.0, YAdaptionAlgorithm::Default, 512 + 67},
                        {48000.0, YAdaptionAlgorithm::Optimized, 0},
                        {96000.0, YAdaptionAlgorithm::Default, 1023}};
  for (const Case& c : cases) {
    YAdaptionDictionary& dictionary = DictionaryAt(c.rate);
    std::vector<float> curve(kBins, 0.0f);
    std::vector<YAdaptionBand> bands;
    dictionary.FitBands(curve.data(), c.rate, bands, 3, false, c.algorithm, 20.0);
    ASSERT_EQ(bands.size(), 3u);
    // Every candidate has zero error, so the first template wins. Removing a neutral band leaves
    // the curve at zero, hence three identical bands.
    for (const YAdaptionBand& band : bands) {
      EXPECT_EQ(band.bandType, 0);
      EXPECT_EQ(band.q, 0.1);
      EXPECT_EQ(band.gain, 0.0);
      EXPECT_EQ(static_cast<float>(band.frequency), dictionary.Frequencies()[c.bin]) << c.rate;
    }
  }
  EXPECT_EQ(static_cast<float>(DictionaryAt(96000.0).Frequencies()[1023]), 20000.0f);
}

TEST_P(YAdaptionDictionaryTest, FittingRebuildsForANewRateAndRefusesBadCurves) {
  YAdaptionDictionary dictionary;
  std::vector<float> curve(kBins, 0.0f);
  std::vector<YAdaptionBand> bands;
  dictionary.FitBands(curve.data(), 48000.0, bands, 0, false, YAdaptionAlgorithm::Default, 20.0);
  EXPECT_TRUE(bands.empty());
  EXPECT_EQ(dictionary.BuildCount(), 1);  // built even when nothing is fitted
  dictionary.FitBands(curve.data(), 48000.0, bands, 1, false, YAdaptionAlgorithm::Default, 20.0);
  EXPECT_EQ(dictionary.BuildCount(), 1);
  dictionary.FitBands(curve.data(), 96000.0, bands, 1, false, YAdaptionAlgorithm::Default, 20.0);
  EXPECT_EQ(dictionary.BuildCount(), 2);
  EXPECT_EQ(dictionary.SampleRate(), 96000.0);
  EXPECT_EQ(dictionary.Templates()[0].UpperCentreLimit(), 512);

  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    for (YAdaptionAlgorithm algorithm : {YAdaptionAlgorithm::Default, YAdaptionAlgorithm::Optimized}) {
      std::vector<float> r(kBins, 1.0f);
      r[300] = bad;
      // Emptied before the call so that the check after it shows this call added no band, not even
      // one fitted before the bad value was noticed.
      bands.clear();
      try {
        dictionary.FitBands(r.data(), 96000.0, bands, 2, false, algorithm, 20.0);
        ADD_FAILURE() << "a non-finite residual was fitted";
      } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage().ToUTF8(), "Invalid source data. Please perform analysis.");
      }
      EXPECT_TRUE(bands.empty());
    }
  }
  EXPECT_THROW(dictionary.Build(0.0), YException);
}

// Each test runs once per tier level, but DictionaryAt's dictionaries outlive a single run and are
// reused by later ones. Tests that construct their own dictionary repeat the build at every level.
INSTANTIATE_TEST_SUITE_P(Tiers, YAdaptionDictionaryTest, testing::ValuesIn(kTierLevels), ::TierName);

}  // namespace
