#include "dsp/filters/YEqualizerSection.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"

void YEqualizerSectionList::Resize(int32_t n) {
  if (n < 0) n = 0;
  while (sections_.Count() < n) {
    YEqualizerSection* section = new YEqualizerSection;
    try {
      sections_.Add(section);
    } catch (...) {
      delete section;
      throw;
    }
  }
  count_ = n;
}

YEqualizerSection& YEqualizerSectionList::Append() {
  Resize(count_ + 1);
  return *sections_[count_ - 1];
}

double CurvedBandGain(double gain, double curve) noexcept {
  if (curve == 0.0 || gain == 0.0) return gain;
  const double a = std::fabs(gain) / 24.0;
  const double a2 = a * a;
  const double a4 = a2 * a2;
  const double h = curve;
  const double c = h > 0.0 ? a + h * (a4 - a) : h * a4 - 4.0 * h * a2 * a + 6.0 * h * a2 + (1.0 - 3.0 * h) * a;
  return std::copysign(24.0 * c, gain);
}

namespace {

constexpr int32_t kLastType = static_cast<int32_t>(YFilterType::AllPass);
constexpr double kLowestFrequency = 20.0;
// Copies whose gain falls below this are inaudible; the run of copies ends there.
constexpr double kLowestCopyGain = 0.001;
// Folded copies land in the octave above 2^5 = 32 Hz.
constexpr double kFoldOctave = 5.0;
constexpr double kFoldFrom = 22050.0;
// A folded copy this close to the band's own frequency would only thicken the band: the run ends.
constexpr double kFoldDistance = 10.0;

bool IsRepeatedType(int32_t type) { return type >= static_cast<int32_t>(YFilterType::LowPass) && type <= kLastType; }
bool IsHarmonicType(int32_t type) { return type >= 0 && type <= static_cast<int32_t>(YFilterType::HighShelf); }

// The type whose response is what the band takes away: low and high pass (and their first-order
// forms) exchanged, band pass kept.
int32_t ComplementaryType(int32_t type) {
  switch (static_cast<YFilterType>(type)) {
    case YFilterType::LowPass: return static_cast<int32_t>(YFilterType::HighPass);
    case YFilterType::HighPass: return static_cast<int32_t>(YFilterType::LowPass);
    case YFilterType::OnePoleLowPass: return static_cast<int32_t>(YFilterType::OnePoleHighPass);
    case YFilterType::OnePoleHighPass: return static_cast<int32_t>(YFilterType::OnePoleLowPass);
    default: return type;
  }
}

class BandDesigner {
 public:
  BandDesigner(const YEqualizerDesignSettings& settings, const YEqualizerBandDesign& band, YEqualizerSectionList& sections)
      : settings_(settings), band_(band), sections_(sections), nyquist_(settings.SampleRate * 0.5) {}

  YFilterSection& Add(int32_t type, double gain, double frequency, double q) {
    YEqualizerSection& section = sections_.Append();
    section.Filter.Design(type, gain, frequency, settings_.SampleRate, q);
    section.Channels[0] = band_.Channels[0];
    section.Channels[1] = band_.Channels[1];
    section.Band = &band_;
    return section.Filter;
  }

  // Whether a copy at frequency may be made, folding it first where the equalizer folds. Folding
  // starts at the lower of 22050 Hz and nyquist, so that no copy is ever designed above nyquist.
  bool CopyInRange(double& frequency, double f0) const {
    if (settings_.HarmonicFolding && settings_.FoldingMode) {
      if (frequency >= std::min(kFoldFrom, nyquist_)) {
        const double octaves = std::log2(frequency);
        frequency = std::exp2(kFoldOctave + (octaves - std::floor(octaves)));
      }
      return std::fabs(frequency - f0) >= kFoldDistance;
    }
    return frequency < nyquist_;
  }

  void Copies(int32_t count, double gain, double f0, double q) {
    const YEqualizerBandDesign& b = band_;
    const double depth = b.HarmonicsDepth;
    const double r = std::exp2(b.HarmonicsSemitones / 12.0);
    const bool octaves = std::fabs(b.HarmonicsSemitones - 12.0) < 1e-10;
    gain *= depth;
    if (!(std::fabs(gain) >= kLowestCopyGain)) return;
    double f;
    if (b.HarmonicsLinear) {
      f = octaves ? f0 * 2.0 : f0 * std::pow(2.0, r / 2.0);
      q = 0.9 * q + 2.0;
    } else {
      f = octaves ? f0 * 2.0 : f0 * r;
    }
    if (!CopyInRange(f, f0)) return;
    for (int32_t k = 1; k < count; ++k) {
      if (b.HarmonicSwitches[k - 1]) Add(b.Type, gain, f, q);
      gain *= depth;
      if (!(std::fabs(gain) >= kLowestCopyGain)) return;
      if (b.HarmonicsLinear) {
        const double harmonic = static_cast<double>(k + 2);
        f = octaves ? f0 * harmonic : f0 * std::pow(harmonic, r / 2.0);
        q = 0.9 * q + 2.0;
      } else {
        f = octaves ? f * 2.0 : f * r;
      }
      if (!CopyInRange(f, f0)) return;
    }
  }

 private:
  const YEqualizerDesignSettings& settings_;
  const YEqualizerBandDesign& band_;
  YEqualizerSectionList& sections_;
  double nyquist_;
};

}  // namespace

void DesignBand(const YEqualizerDesignSettings& settings, const YEqualizerBandDesign& band,
                YEqualizerSectionList& sections, float gainScale) {
  if (!std::isfinite(settings.SampleRate) || settings.SampleRate < 1.0) {
    throw YException("Invalid sample rate.", kErrorInvalidArgument);
  }
  const int32_t type = band.Type;
  if (type < 0 || type > kLastType) return;

  double width = band.Width;
  if (!(width >= 0.0)) width = 0.0;
  if (width > 1.0) width = 1.0;
  const double q = 20.0 - 19.95 * std::pow(width, 0.25);

  const double nyquist = settings.SampleRate * 0.5;
  double f0 = std::pow(10.0, band.LogFrequency) * settings.FrequencyFactor;
  if (!(f0 <= nyquist - 1.0)) f0 = nyquist - 1.0;
  if (f0 < kLowestFrequency) f0 = kLowestFrequency;

  const double bandGain = std::isnan(band.Gain) ? 0.0 : band.Gain;
  const double gain = CurvedBandGain(bandGain, settings.GainCurve) * static_cast<double>(gainScale);

  // Order and MaxCount are loaded unchecked; more than sixteen repeats would read past the harmonic
  // switches, and a huge order would make millions of sections.
  int32_t count = 0;
  if (IsRepeatedType(type)) {
    count = std::min(band.Order, YEqualizerBandDesign::kHarmonicSwitchCount) + 1;
  } else {
    count = std::min(band.HarmonicsMaxCount, YEqualizerBandDesign::kHarmonicSwitchCount) + 1;
  }

  BandDesigner designer(settings, band, sections);
  if ((settings.AutoListenEnabled || settings.ListenEnabled) && settings.ListenedBand >= 0) {
    switch (static_cast<YFilterType>(type)) {
      case YFilterType::LowPass:
      case YFilterType::HighPass:
      case YFilterType::OnePoleLowPass:
      case YFilterType::OnePoleHighPass:
      case YFilterType::BandPass:
        for (int32_t i = 0; i < count; ++i) designer.Add(ComplementaryType(type), std::fabs(gain), f0, q);
        return;
      default: {
        // The band's response with a boost that always lifts, minus the dry signal: only what the
        // band adds is left. With e = y - x fed back in place of y, y = B0 x + B1 x1 + B2 x2 +
        // C1 y1 + C2 y2 becomes e = (B0 - 1) x + (B1 + C1) x1 + (B2 + C2) x2 + C1 e1 + C2 e2.
        const double listenGain = std::fabs(20.0 * std::log10(1.0 + std::pow(10.0, gain / 20.0)));
        YFilterSection& f = designer.Add(type, listenGain, f0, q);
        f.B0 -= 1.0;
        f.B1 += f.C1;
        f.B2 += f.C2;
        return;
      }
    }
  }

  if (count < 1) return;
  designer.Add(type, gain, f0, q);
  if (IsRepeatedType(type)) {
    for (int32_t i = 1; i < count; ++i) {
      if (band.HarmonicSwitches[i - 1]) designer.Add(type, gain, f0, q);
    }
  } else if (IsHarmonicType(type)) {
    designer.Copies(count, gain, f0, q);
  }
}
