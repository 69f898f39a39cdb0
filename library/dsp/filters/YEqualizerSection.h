// YEqualizerSection: one filter section of an equalizer band, and DesignBand, which turns a band into
// its run of sections: the band's own filter with its gain shaped by the equalizer's gain curve, the
// "listen" form that lets the user hear what one band does, and harmonic copies of peak and shelf
// bands (further sections at octave-spaced or harmonic frequencies whose gain falls by a depth factor
// from one copy to the next).
//
// The equalizers live above this layer; each embeds the two plain design records below (the
// equalizer's settings and each band's design copy) and keeps its sections in a
// YEqualizerSectionList. Their update empties the list and designs every working band:
//
//   sections.Clear();                                  // keeps the section objects
//   for (band : bands) DesignBand(settings, band, sections, gainScale);
//   YFilterSection::PrepareCascade(...)                // as the section owner does for any cascade
//
// Threads: design is set-up work; it allocates only when the list grows past the most sections it
// ever held. One thread at a time; nothing locks.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "dsp/filters/YFilterSection.h"

// What DesignBand reads of the equalizer.
struct YEqualizerDesignSettings {
  double SampleRate = 0.0;       // Hz; DesignBand refuses a rate below 1
  double FrequencyFactor = 1.0;  // multiplies every band frequency
  float GainCurve = 0.0f;        // -1..1: bends band gains towards or away from 0 dB; 0 leaves them
  bool AutoListenEnabled = false;  // "AutoListenEnabled"
  bool ListenEnabled = false;      // the second listen switch
  int32_t ListenedBand = -1;       // the band being listened to; -1 for none
  bool HarmonicFolding = false;    // with FoldingMode: copies above the audio range fold down
  bool FoldingMode = false;
};

// What DesignBand reads of a band: the band's design copy of its settings.
struct YEqualizerBandDesign {
  static constexpr int32_t kHarmonicSwitchCount = 16;
  static constexpr double kDefaultWidth = 0.8746168546108438;  // q = 1/sqrt(2)

  int32_t Type = 0;   // "type": a YFilterType code; codes above 10 give no sections
  int32_t Order = 0;  // "Order": types 4 to 10 repeat their section this many times more
  bool Channels[2] = {true, true};  // left, right
  double LogFrequency = 3.0;  // log10 of the frequency in Hz
  double Gain = 0.0;          // dB
  double Width = kDefaultWidth;  // 0..1: 0 is the narrowest (q 20), 1 the widest (q 0.05)
  double HarmonicsDepth = 0.0;      // "Harmonics.Depth": gain factor from one copy to the next
  int32_t HarmonicsMaxCount = 16;   // "Harmonics.MaxCount"
  double HarmonicsSemitones = 12.0; // "Harmonics.Semitones": the spacing of octave copies
  bool HarmonicsLinear = false;     // "Harmonics.Linear": the harmonic series instead of octaves
  bool HarmonicSwitches[kHarmonicSwitchCount] = {true, true, true, true, true, true, true, true,
                                                 true, true, true, true, true, true, true, true};
};

// A section with the band it was made for and that band's channel switches.
class YEqualizerSection {
 public:
  YFilterSection Filter;
  bool Channels[2] = {true, true};
  const YEqualizerBandDesign* Band = nullptr;  // not owned
};

// The sections of an equalizer. Clear keeps the section objects, so designing the same bands again
// allocates nothing.
class YEqualizerSectionList {
 public:
  YEqualizerSectionList() noexcept = default;
  YEqualizerSectionList(const YEqualizerSectionList&) = delete;
  YEqualizerSectionList& operator=(const YEqualizerSectionList&) = delete;

  // n sections in use (n below 0 counts as 0), creating the missing ones. Throws std::bad_alloc with
  // the count unchanged.
  void Resize(int32_t n);
  void Clear() noexcept { count_ = 0; }
  // One more section in use; its design is whatever the object last held.
  YEqualizerSection& Append();

  int32_t Count() const noexcept { return count_; }
  YEqualizerSection& operator[](int32_t i) const noexcept { return *sections_[i]; }

 private:
  YPointerArray<YEqualizerSection> sections_;  // every section ever created
  int32_t count_ = 0;
};

// The equalizer's gain curve: a band gain in dB, as u = |gain| / 24, bent by curve k (-1..1):
// k > 0 gives 24 ((1 - k) u + k u^4), pulling small gains towards 0 dB, k < 0 gives
// 24 ((1 - 3k) u + 6k u^2 - 4k u^3 + k u^4), pushing them out; the sign is the gain's. Both keep
// 0 and +-24 dB where they are; k = 0 leaves every gain.
double CurvedBandGain(double gain, double curve) noexcept;

// Appends the band's sections to sections. gainScale multiplies the band gain (the equalizer designs
// nothing when its scale is not above 1e-10). Throws YException("Invalid sample rate.",
// kErrorInvalidArgument) for a rate below 1 or not finite, before anything is appended; a NaN
// gain counts as 0 dB and a NaN frequency as the top of the range.
void DesignBand(const YEqualizerDesignSettings& settings, const YEqualizerBandDesign& band,
                YEqualizerSectionList& sections, float gainScale);
