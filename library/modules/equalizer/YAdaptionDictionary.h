// YAdaptionDictionary: the band templates the automatic equalization fits from, and the greedy
// fitting itself. The dictionary is built for one sample rate: the analysis grid (1024 bins
// log-spaced from 20 Hz to 20 kHz, both included), the grid's unit-delay phasors and 472 templates,
// the band types 0 to 13 in order, each at Q 0.1, 0.11, 0.121, ... while below the type's limit
// (10 for the peaks and "HO" shelves, 2.5 for the simple shelves, 1.2 for the pass filters; the
// slopes have one template at 1/sqrt(2)).
//
// FitBands fits one band at a time to the residual: the template with the smallest squared error
// wins (Default: every centre tried; Optimized: the centre from an FFT convolution), its band is
// designed exactly, and its dB response is subtracted from the residual before the next one.
//
//   YAdaptionDictionary dictionary;
//   std::vector<YAdaptionBand> bands;
//   dictionary.FitBands(correction, 48000.0, bands, 4, false, YAdaptionAlgorithm::Default, 20.0);
//
// Threads: one caller at a time (the command thread, never the audio thread: a ten-band fit takes
// a large part of a second). Building allocates about 6 MB; a fit allocates only the result.
// FitBands throws YException("Invalid source data. Please perform analysis.") when no template can
// be fitted (an empty dictionary, or a residual with non-finite values); the result list keeps the
// bands appended before.
#pragma once

#include <cstdint>
#include <vector>

#include "core/system/YDecibels.h"
#include "dsp/filters/YComplex.h"
#include "dsp/spectral/YFFT.h"
#include "modules/equalizer/YAdaptionAtom.h"
#include "modules/equalizer/YAdaptionBand.h"

enum class YAdaptionAlgorithm : int32_t { Default = 0, Optimized = 1 };

class YAdaptionDictionary {
 public:
  static constexpr int32_t kBins = YAdaptionAtom::kBins;
  static constexpr int32_t kTypeCount = 14;
  // The residual's update: -20 / ln 10, applied to ln |H|.
  static constexpr double kDecibelsPerNeper = -YDecibels::kFromNepers;

  YAdaptionDictionary();

  // Builds the grid, the phasors and the templates for rate (positive; else YException).
  void Build(double rate);
  // curve: kBins dB values, the residual, changed in place. Builds first when the dictionary is
  // empty or was built for another rate. bandCount below 1 fits nothing; allowPassNotch false
  // leaves out the types without gain; templates of Q above maxQ are skipped.
  void FitBands(float* curve, double rate, std::vector<YAdaptionBand>& result, int32_t bandCount,
                bool allowPassNotch, YAdaptionAlgorithm algorithm, double maxQ);

  [[nodiscard]] bool IsBuilt() const noexcept { return !templates_.empty(); }
  double SampleRate() const noexcept { return sampleRate_; }
  const float* Frequencies() const noexcept { return frequency_.data(); }
  const YComplex* Phasors() const noexcept { return phasors_.data(); }
  const std::vector<YAdaptionAtom>& Templates() const noexcept { return templates_; }
  int32_t BuildCount() const noexcept { return buildCount_; }

  // The Q limit below which type has templates (0 for none), and whether it has several.
  static double QLimit(int32_t type) noexcept;
  // The equalizer's normalised q of a fitted Q, ((Q - 20) / 19.95)^4 as the band write computes it.
  static double BandNormalisedQ(double q) noexcept;

 private:
  std::vector<float> frequency_;
  std::vector<YComplex> phasors_;  // per bin: z^-1, z^-2
  std::vector<YAdaptionAtom> templates_;
  std::vector<float> residualSpectrum_;
  std::vector<float> work_;
  double sampleRate_ = 0.0;
  int32_t buildCount_ = 0;
  YFFT fft_;
};
