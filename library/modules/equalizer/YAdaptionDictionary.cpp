/*
 * Fits bands greedily to a dB curve using a dictionary of templates built for one sample rate.
 * FitBands calls Build when the rate differs or no templates exist, then compares the templates on
 * each pass, appends the best as a band and removes that band's response from the curve for the
 * next pass. The grid frequencies and phasors from Build serve both the template design and this
 * removal, so they must belong to the same rate. The FFT and work buffers are shared members,
 * overwritten during fitting.
 */
#include "modules/equalizer/YAdaptionDictionary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/system/YException.h"
#include "dsp/filters/YSectionResponse.h"
#include "dsp/spectral/YSpectrumBinMap.h"
#include "model/equalizer/YBandResponse.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

constexpr double kSlopeQ = 0.7071067811865476;

[[noreturn]] void ThrowInvalidSource() {
  throw YException(YString("Invalid source data. Please perform analysis."), kErrorGeneral);
}

}  // namespace

YAdaptionDictionary::YAdaptionDictionary()
    : frequency_(kBins, 0.0f), phasors_(2 * kBins), residualSpectrum_(YAdaptionAtom::kSpectrumSize, 0.0f),
      work_(YAdaptionAtom::kSpectrumSize, 0.0f) {}

double YAdaptionDictionary::QLimit(int32_t type) noexcept {
  if (type < 0) return 0.0;
  if (type <= 5) return 10.0;
  if (type <= 7) return 2.5;
  if (type <= 9) return kSlopeQ;  // one template
  if (type <= 13) return 1.2;
  return 0.0;
}

// The same mapping as the template's, with the division multiplied out; the last bits may differ
// between the two.
double YAdaptionDictionary::BandNormalisedQ(double q) noexcept {
  const double w = q * 0.050125313283208024 - 1.0025062656641606;
  return (w * w) * (w * w);
}

void YAdaptionDictionary::Build(double rate) {
  // The negated comparison rejects NaN as well as zero and negative rates.
  if (!(rate > 0.0) || !std::isfinite(rate)) throw YException(YString("Invalid sample rate."), kErrorInvalidArgument);
  YSpectrumBinMap grid;
  grid.SetFrequencyRange(kBins, 20.0, 20000.0);
  std::copy(grid.Frequencies(), grid.Frequencies() + kBins, frequency_.begin());
  for (int32_t k = 0; k < kBins; ++k) {
    const double omega = static_cast<double>(frequency_[k]) * 2.0 * std::numbers::pi / rate;
    YComplex z1{1.0, 0.0};
    YComplex z2{1.0, 0.0};
    // Dividing 1 by e^(j omega) gives the one-sample delay. At a quarter of the sample rate omega
    // is pi / 2, so z1 is -j and z2 is -1.
    YComplex::Divide(z1, YComplex{std::cos(omega), std::sin(omega)});
    YComplex::Divide(z2, YComplex{std::cos(2.0 * omega), std::sin(2.0 * omega)});
    phasors_[2 * k] = z1;
    phasors_[2 * k + 1] = z2;
  }
  // The size must be set before the first template, whose constructor already runs a forward
  // transform.
  fft_.SetSize(YAdaptionAtom::kSpectrumSize);
  // The rate is recorded only once every template exists, so a build that fails is redone by the
  // next fit instead of leaving a partial dictionary in use.
  sampleRate_ = 0.0;
  templates_.clear();
  templates_.reserve(472);
  for (int32_t type = 0; type < kTypeCount; ++type) {
    if (type == 8 || type == 9) {
      templates_.emplace_back(fft_, rate, type, kSlopeQ, phasors_.data());
      continue;
    }
    const double limit = QLimit(type);
    double q = 0.1;
    // Q grows by a tenth per template and the limit itself is excluded. A limit of 10 gives 49
    // templates, 2.5 gives 34 and 1.2 gives 27; with six, two and four such types plus the two
    // slopes that makes the 472 reserved.
    do {
      templates_.emplace_back(fft_, rate, type, q, phasors_.data());
      q *= 1.1;
    } while (q < limit);
  }
  sampleRate_ = rate;
  ++buildCount_;
}

void YAdaptionDictionary::FitBands(float* curve, double rate, std::vector<YAdaptionBand>& result, int32_t bandCount,
                                   bool allowPassNotch, YAdaptionAlgorithm algorithm, double maxQ) {
  if (templates_.empty() || std::fabs(rate - sampleRate_) >= 1e-10) Build(rate);
  if (bandCount < 1) return;
  // The lower bound keeps the Q 0.1 templates eligible for any smaller maxQ. The small margin
  // absorbs rounding, as 0.1 * 1.1 may come out just above 0.11.
  const double qLimit = std::max(maxQ, 0.1) + 1e-10;
  const bool optimized = algorithm == YAdaptionAlgorithm::Optimized;
  YBandResponse band;

  for (int32_t iteration = 0; iteration < bandCount; ++iteration) {
    if (optimized) {
      // Redone on every pass because the curve has changed since; the offset of 512 is what
      // FitByConvolution expects.
      std::fill(residualSpectrum_.begin(), residualSpectrum_.end(), 0.0f);
      std::copy(curve, curve + kBins, residualSpectrum_.begin() + YAdaptionAtom::kMiddle);
      fft_.Forward(residualSpectrum_.data());
    }
    if (templates_.empty()) ThrowInvalidSource();

    const YAdaptionAtom* chosen = nullptr;
    YAdaptionFit best;
    for (const YAdaptionAtom& atom : templates_) {
      if (atom.Q() > qLimit) continue;
      if (!allowPassNotch && YDynamicBandEqualizer::IsGainlessCode(atom.DesignCode())) continue;
      // A factor of -1..1 on the -24 dB template covers +24 to -24 dB, so -0.5 means +12 dB. A
      // type without gain has a fixed shape and is compared at factor 1.
      const double gainMin = atom.HasGain() ? -1.0 : 1.0;
      const YAdaptionFit fit = optimized ? atom.FitByConvolution(curve, residualSpectrum_.data(), work_.data(), fft_,
                                                                 gainMin, 1.0)
                                         : atom.FitBySearch(curve, gainMin, 1.0, 1);
      // On equal errors the earlier template stays, which means the lower type and then the lower
      // Q.
      if (fit.error < best.error) {
        best = fit;
        chosen = &atom;
      }
    }
    if (chosen == nullptr) ThrowInvalidSource();

    // The search can start at centre 1024, one past the grid, when the upper limit is 512; such a
    // fit takes the last bin's frequency.
    const int32_t index = std::clamp(best.centre, 0, kBins - 1);
    YAdaptionBand fitted;
    fitted.frequency = frequency_[index];
    fitted.gain = chosen->HasGain() ? YAdaptionAtom::kTemplateGain * best.gain : 0.0;
    fitted.q = chosen->Q();
    fitted.bandType = chosen->BandType();
    result.push_back(fitted);
    // The last band is not removed from the curve, so the caller gets the residual as it was
    // before that band; with a bandCount of 1 the curve is unchanged.
    if (iteration + 1 == bandCount) return;
    // A band of no gain is the identity; its designed sections only approximate 1 to rounding, and
    // that noise would turn a flat residual into something the next band chases.
    if (chosen->HasGain() && fitted.gain == 0.0) continue;

    YDynamicBandEqualizer::DesignBandResponse(band, chosen->DesignCode(), fitted.gain, fitted.frequency, rate, fitted.q,
                                              BandNormalisedQ(fitted.q), 1.0);
    for (int32_t k = 0; k < kBins; ++k) {
      YUnitDelays z;
      z.Z1 = phasors_[2 * k];
      z.Z2 = phasors_[2 * k + 1];
      const YComplex h = CascadeResponse(band.Sections(), band.SectionCount(), z);
      // The floor keeps the logarithm finite where a notch reaches zero. The factor is negative,
      // so adding subtracts the band: a magnitude of 0.5, about -6.02 dB, raises the residual by
      // 6.02.
      const double magnitude = std::max(std::hypot(h.Real, h.Imag), 1e-10);
      curve[k] = static_cast<float>(static_cast<double>(curve[k]) + kDecibelsPerNeper * std::log(magnitude));
    }
  }
}
