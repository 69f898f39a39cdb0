// YDynamicBandEqualizer: the dynamic-band equalizer. For now it holds the band response design,
// which needs no engine: every band type of the dynamic-band kind becomes a cascade of filter
// sections with gain-sharing weights (DesignBandResponse), and a band's level detector listens
// through a filter derived from it (DesignDetectorResponse). The update designs both for every band
// copy; the automatic equalization designs single responses.
//
//   YBandResponse r;
//   const int32_t code = YDynamicBandEqualizer::BandDesignCodes[12];   // "LowPass": 13
//   YDynamicBandEqualizer::DesignBandResponse(r, code, 0.0, 1000.0, 48000.0, 0.7071, 0.8746, 5.0);
//   // r: six low-pass sections, order 12 Butterworth at 1 kHz
//
// Design arguments: the band gain in dB, its frequency and the sample rate in Hz, the filter Q, the
// normalized Q w in [0, 1] (whose Q is 20 - 19.95 w^(1/4); callers pass both from the same w) and the
// order. Frequencies are not clamped here (the update keeps them below Nyquist).
//
// Orders. "LowPass", "HighPass" and "AllPass" have Order + 1 sections, the order rounded and
// clamped to 0 .. 9 (10 sections at most, a negative order 1); "BandShelfOrderHO" has Order
// sections per corner with the order clamped to 0 .. 10, a fractional order blending two group
// sizes; the "HO" shelves take their order from w.
//
// Threads: static and allocation-free once a record has its shape; nothing locks. The one
// exception besides std::bad_alloc is YComplex::Divide's ("Complex division by zero."), reachable
// only with non-finite design values, when a slope's level is measured.
#pragma once

#include <cstdint>

#include "model/equalizer/YBandResponse.h"

// Whether a detector is the band's own filter or, for the pass filters, its complement (what the
// band removes).
enum class YDetectorSide : uint8_t { Same, Complement };

class YDynamicBandEqualizer {
 public:
  // The design codes; the band types map onto them through BandDesignCodes. 8 to 10 belong to no
  // band type.
  enum DesignCode : int32_t {
    kPeak = 0,
    kPeakAnalog = 1,
    kBandShelfHO = 2,
    kBandShelfOrderHO = 3,
    kLowShelfHO = 4,
    kHighShelfHO = 5,
    kLowSlope = 6,
    kHighSlope = 7,
    kLowShelf = 11,
    kHighShelf = 12,
    kLowPass = 13,
    kHighPass = 14,
    kBandPass = 15,
    kNotch = 16,
    kAllPass = 17,
  };
  static constexpr int32_t kDesignCodeCount = 18;

  // Band type (YEqualizerBand::DynamicTypeNames order) to design code.
  static constexpr int32_t BandDesignCodes[15] = {kPeak,      kPeakAnalog, kBandShelfHO, kBandShelfOrderHO, kLowShelfHO,
                                                  kHighShelfHO, kLowShelf, kHighShelf,   kLowSlope,         kHighSlope,
                                                  kBandPass,  kNotch,      kLowPass,     kHighPass,         kAllPass};
  // Codes whose bands have no gain and no dynamics (8 to 10 and 13 to 17), and codes whose
  // normalized Q is shown as a Q value (the "HO" shelves, 2 to 5, show a percentage): bit masks
  // over the code.
  static constexpr uint32_t GainlessDesignCodes = 0x3e700;
  static constexpr uint32_t QTextDesignCodes = 0x3f8c3;
  static constexpr bool IsGainlessCode(int32_t code) noexcept {
    return code >= 0 && code < kDesignCodeCount && ((GainlessDesignCodes >> code) & 1u) != 0;
  }
  static constexpr bool ShowsQText(int32_t code) noexcept {
    return code >= 0 && code < kDesignCodeCount && ((QTextDesignCodes >> code) & 1u) != 0;
  }

  // Designs the band's own cascade into response (SectionCount reset, Code set), and finally turns
  // a negative first weight into 1. A code of no band type (8 to 10, or outside 0 .. 17) throws
  // YException("Invalid band design code.", 2) with the response untouched.
  static void DesignBandResponse(YBandResponse& response, int32_t code, double gain, double frequency,
                                 double sampleRate, double q, double w, double order);

  // Designs the filter the band's level detector listens through: for peaks and simple shelves the
  // part of the signal the band adds (H - 1 of a section boosted to 20 log10(1 + 10^(g/20)) dB),
  // for the "HO" shelves band, low- or high-pass groups scaled by the band's gain, for slopes one
  // pass section at the band frequency, for the pass filters their own design at 0 dB, or its twin
  // with YDetectorSide::Complement. Throws as DesignBandResponse.
  static void DesignDetectorResponse(YBandResponse& response, int32_t code, double gain, double frequency,
                                     double sampleRate, double q, double w, double order,
                                     YDetectorSide side = YDetectorSide::Same);
};
