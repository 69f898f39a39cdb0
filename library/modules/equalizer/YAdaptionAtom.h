// YAdaptionAtom: one template of the automatic equalization's dictionary, a band of one type and Q
// designed at -24 dB in the middle of the analysis grid (632.4555 Hz, bin 511.5 of the 1024 bins
// from 20 Hz to 20 kHz), kept as its dB response on the grid and as the FFT of that response
// normalised to a unit sum of magnitudes.
//
// Fitting a template to a residual curve R (dB on the grid) moves it: centred at bin c it reads
// S_c[k] = response[clamp(k + 512 - c, 0, 1023)], the edge values continuing beyond its ends. For
// one centre, with EA = sum S_c^2, C = sum S_c R and ER = sum R^2, the best gain factor is
// g = clamp(C / EA, gainMin, gainMax) and its error g^2 EA - 2 g C + ER, the squared distance of
// g S_c from R. FitBySearch tries every centre; FitByConvolution takes the centre from the peak of
// the convolution of R with the template (for a template that is not symmetric the mirrored shape
// is matched there, and the error is then that of the template as it is).
//
//   YAdaptionAtom atom(fft, 48000.0, 0, 0.7, phasors);        // a Peak of Q 0.7
//   const YAdaptionFit fit = atom.FitBySearch(residual, -1.0, 1.0, 1);
//   // fit.centre: bin, fit.gain: factor of the -24 dB template, fit.error
//
// Construction allocates and throws as the band design does; the fits allocate nothing. An atom
// is immutable after construction, so fits of different atoms may run at once, each with its own
// work buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/filters/YComplex.h"

class YFFT;

struct YAdaptionFit {
  // The "no fit" error: single-precision 3.4e38 as a double, which any finite error is below.
  static constexpr double kNoFit = static_cast<double>(3.4e38f);
  int32_t centre = 0;
  double gain = 0.0;
  double error = kNoFit;
};

class YAdaptionAtom {
 public:
  static constexpr int32_t kBins = 1024;
  static constexpr int32_t kSpectrumSize = 2048;
  static constexpr int32_t kMiddle = 512;
  static constexpr double kTemplateGain = -24.0;
  static constexpr double kTemplateFrequency = 632.4555320336759;

  // phasors: per bin, e^(-j omega_k) and e^(-2j omega_k) (2 x kBins values) at rate; fft: the
  // dictionary's 2048-point transform. Throws YException for a type outside 0 .. 14.
  YAdaptionAtom(YFFT& fft, double rate, int32_t type, double q, const YComplex* phasors);

  // The equalizer's normalised q of a filter Q, ((Q - 20) / 19.95)^4, as the template is built.
  static double NormalisedQ(double q) noexcept;
  // The upper centre limit of a Q at rate: 512 at 50 kHz and above, else the bin offset of
  // 8000 Q + 200 Hz above the grid's middle, truncated and clamped into 0 .. 512.
  static int32_t UpperCentreLimitFor(double rate, double q) noexcept;

  // Every centre from 512 + upperCentreLimit down in steps of step (to 1 for step 1); the strictly
  // smallest error wins. With no centre to try, the error is kNoFit.
  [[nodiscard]] YAdaptionFit FitBySearch(const float* residual, double gainMin, double gainMax,
                                         int32_t step) const noexcept;
  // residualSpectrum: the forward FFT of [512 zeros, R, 512 zeros]; work: kSpectrumSize floats.
  [[nodiscard]] YAdaptionFit FitByConvolution(const float* residual, const float* residualSpectrum, float* work,
                                              YFFT& fft, double gainMin, double gainMax) const noexcept;
  // The fit at one centre c (any int; the shift 512 - c clamps into the template).
  [[nodiscard]] YAdaptionFit FitAt(const float* residual, int32_t centre, double gainMin,
                                   double gainMax) const noexcept;

  int32_t BandType() const noexcept { return bandType_; }
  double Q() const noexcept { return q_; }
  bool HasGain() const noexcept { return hasGain_; }
  int32_t DesignCode() const noexcept { return code_; }
  int32_t UpperCentreLimit() const noexcept { return upperCentreLimit_; }
  const float* Response() const noexcept { return response_.data(); }
  const float* Spectrum() const noexcept { return spectrum_.data(); }

 private:
  // C of shift s against R, given the running sums of R (prefix[k] = R[0] + .. + R[k - 1]).
  double Correlation(const float* residual, const double* prefix, int32_t shift) const noexcept;

  int32_t bandType_ = 0;
  int32_t code_ = 0;
  double q_ = 0.0;
  bool hasGain_ = false;
  int32_t upperCentreLimit_ = 0;
  std::vector<float> response_;
  std::vector<float> spectrum_;
};
