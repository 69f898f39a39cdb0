/*
 * Builds one band template and fits it to a residual curve by least squares. The constructor
 * samples the designed band on the grid, converts it to dB and stores both that response and its
 * normalised FFT. FitBySearch slides the response across the centres, updating its sums from shift
 * to shift, while FitByConvolution uses the FFT to pick one centre and leaves gain and error to
 * FitAt. Both routes end in the same closed formula, so their errors are comparable.
 */
#include "modules/equalizer/YAdaptionAtom.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/filters/YSectionResponse.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/spectral/YFFT.h"
#include "model/equalizer/YBandResponse.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

// The fit of a template whose shifted energy, correlation and the residual's energy are known.
YAdaptionFit AtomFitFromSums(int32_t centre, double energy, double correlation, double residualEnergy,
                             double gainMin, double gainMax) {
  // Without energy the gain starts at 0 and is still clamped, so a range of 1..1 yields 1.
  // Example: energy 4, correlation 2 and residual energy 3 give gain 0.5 and error 1 - 2 + 3 = 2;
  // with the gain held at 1 the error is 3.
  double g = energy > 0.0 ? correlation / energy : 0.0;
  g = std::clamp(g, gainMin, gainMax);
  YAdaptionFit fit;
  fit.centre = centre;
  fit.gain = g;
  fit.error = g * g * energy - 2.0 * g * correlation + residualEnergy;
  return fit;
}

double AtomSquare(float v) { return static_cast<double>(v) * static_cast<double>(v); }

}  // namespace

YAdaptionAtom::YAdaptionAtom(YFFT& fft, double rate, int32_t type, double q, const YComplex* phasors)
    : bandType_(type), q_(q) {
  // Tested before the type indexes the code table.
  if (type < 0 || type >= static_cast<int32_t>(std::size(YDynamicBandEqualizer::BandDesignCodes))) {
    throw YException(YString("Invalid band type."), kErrorInvalidArgument);
  }
  code_ = YDynamicBandEqualizer::BandDesignCodes[type];
  hasGain_ = !YDynamicBandEqualizer::IsGainlessCode(code_);
  upperCentreLimit_ = UpperCentreLimitFor(rate, q);

  YBandResponse band;
  YDynamicBandEqualizer::DesignBandResponse(band, code_, kTemplateGain, kTemplateFrequency, rate, q, NormalisedQ(q),
                                            1.0);
  response_.resize(kBins);
  for (int32_t k = 0; k < kBins; ++k) {
    YUnitDelays z;
    z.Z1 = phasors[2 * k];
    z.Z2 = phasors[2 * k + 1];
    const YComplex h = CascadeResponse(band.Sections(), band.SectionCount(), z);
    response_[k] = static_cast<float>(std::hypot(h.Real, h.Imag));
  }
  // 20 log10 in single precision, as the stored templates have always been computed.
  YSignalKit::RaiseBelow(response_.data(), response_.data(), 1e-15f, kBins);
  // The floor applied just before keeps the logarithm finite: a magnitude of 0 ends up near -300
  // dB instead of minus infinity.
  YSignalKit::Log(response_.data(), response_.data(), kBins);
  YSignalKit::MultiplyByConstant(response_.data(), response_.data(), 8.6858892f, kBins);

  double magnitude = 0.0;
  for (float v : response_) magnitude += std::fabs(static_cast<double>(v));
  const float sum = static_cast<float>(magnitude);
  // The template fills the first 1024 entries and the rest stays zero, the padding that
  // FitByConvolution's index arithmetic relies on. A response of all zeros stays zero rather than
  // being divided by 0.
  spectrum_.assign(kSpectrumSize, 0.0f);
  for (int32_t k = 0; k < kBins; ++k) spectrum_[k] = sum > 0.0f ? response_[k] / sum : 0.0f;
  fft.Forward(spectrum_.data());
}

double YAdaptionAtom::NormalisedQ(double q) noexcept {
  // Q 20 maps to 0 and Q 0.05 to 1; the fourth power is taken by squaring twice.
  const double w = (q - 20.0) / 19.95;
  return (w * w) * (w * w);
}

int32_t YAdaptionAtom::UpperCentreLimitFor(double rate, double q) noexcept {
  if (rate >= 50000.0) return kMiddle;
  // The grid has 1024 bins over three decades, hence 341.33 bins per decade. For Q 0.1 the
  // frequency is 1000 Hz: 1024 - 956.08 = 67.9, so the limit is 67 and the highest centre 579.
  const double offset = std::log10(8000.0 * q + 200.0) * 341.3333333333333 - 956.0849051866389;
  if (!(offset > 0.0)) return 0;
  return static_cast<int32_t>(std::min(std::trunc(offset), static_cast<double>(kMiddle)));
}

double YAdaptionAtom::Correlation(const float* residual, const double* prefix, int32_t shift) const noexcept {
  const float* a = response_.data();
  if (shift >= 0) {
    // Past the overlap the template repeats its last value, so those bins need just a sum of the
    // residual. With shift 3, residual bins 0..1020 meet template bins 3..1023, and bins
    // 1021..1023 are all multiplied by the last one.
    const int32_t overlap = kBins - shift;
    return YSignalKit::DotProductDouble(a + shift, residual, overlap) +
           static_cast<double>(a[kBins - 1]) * (prefix[kBins] - prefix[overlap]);
  }
  const int32_t before = -shift;
  return static_cast<double>(a[0]) * prefix[before] + YSignalKit::DotProductDouble(a, residual + before, kBins - before);
}

YAdaptionFit YAdaptionAtom::FitBySearch(const float* residual, double gainMin, double gainMax,
                                        int32_t step) const noexcept {
  YAdaptionFit best;
  // A step below 1 would never advance the loop.
  if (step < 1) return best;
  double prefix[kBins + 1];
  prefix[0] = 0.0;
  double residualEnergy = 0.0;
  for (int32_t k = 0; k < kBins; ++k) {
    prefix[k + 1] = prefix[k] + static_cast<double>(residual[k]);
    residualEnergy += AtomSquare(residual[k]);
  }
  const float* a = response_.data();
  int32_t shift = -upperCentreLimit_;
  if (!(shift < kMiddle + 1 - step)) return best;
  double energy = 0.0;
  for (int32_t k = 0; k < kBins; ++k) energy += AtomSquare(a[std::clamp(k + shift, 0, kBins - 1)]);
  for (; shift < kMiddle + 1 - step;) {
    const YAdaptionFit fit = AtomFitFromSums(kMiddle - shift, energy, Correlation(residual, prefix, shift),
                                             residualEnergy, gainMin, gainMax);
    // The strict comparison keeps the earlier, higher centre on a tie, and an error that is NaN
    // can't win.
    if (fit.error < best.error) best = fit;
    // The energy of the next shift: each step in moves one edge value in and one out.
    for (int32_t i = 0; i < step; ++i, ++shift) {
      // At shift -2 this adds the square of bin 1022 and drops one copy of bin 0. It must follow
      // each single shift, as the clamped ends differ from one to the next.
      energy += AtomSquare(a[std::min(kBins + shift, kBins - 1)]) - AtomSquare(a[std::max(shift, 0)]);
    }
  }
  return best;
}

YAdaptionFit YAdaptionAtom::FitAt(const float* residual, int32_t centre, double gainMin,
                                  double gainMax) const noexcept {
  const float* a = response_.data();
  const int32_t shift = kMiddle - centre;
  double energy = 0.0;
  double correlation = 0.0;
  double residualEnergy = 0.0;
  for (int32_t k = 0; k < kBins; ++k) {
    const double s = a[std::clamp(k + shift, 0, kBins - 1)];
    const double r = residual[k];
    energy += s * s;
    correlation += s * r;
    residualEnergy += r * r;
  }
  return AtomFitFromSums(centre, energy, correlation, residualEnergy, gainMin, gainMax);
}

YAdaptionFit YAdaptionAtom::FitByConvolution(const float* residual, const float* residualSpectrum, float* work,
                                             YFFT& fft, double gainMin, double gainMax) const noexcept {
  YSignalKit::MultiplyComplex(work, residualSpectrum, spectrum_.data(), kSpectrumSize);
  fft.Inverse(work);
  const float scale = fft.GetGain();
  if (std::fabs(static_cast<double>(scale) - 1.0) >= 1e-10) {
    YSignalKit::MultiplyByConstantInPlace(work, scale, kSpectrumSize);
  }
  float low = 0.0f, high = 0.0f;
  int32_t lowIndex = 0, highIndex = 0;
  YSignalKit::MinMaxIndex(work, kSpectrumSize, &low, &lowIndex, &high, &highIndex);
  // The largest magnitude counts, whichever its sign, because a negative gain factor can fit an
  // inverted shape.
  const int32_t index = std::fabs(high) > std::fabs(low) ? highIndex : lowIndex;
  // The residual starts at entry 512 and the template's middle is also at 512, so a match at bin c
  // peaks at c + 1024: bin 300 peaks at 1324. The circular wrap falls into entries 0..510, below
  // the range that maps to valid bins.
  const int32_t centre = std::clamp(index - kBins, 0, kMiddle - 1 + upperCentreLimit_);
  return FitAt(residual, centre, gainMin, gainMax);
}
