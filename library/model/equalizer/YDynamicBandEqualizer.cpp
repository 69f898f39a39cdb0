/*
 * Turns one band's settings into a cascade of filter sections, and derives from the same settings
 * the filter its level detector listens through. Both entry points check the design code first,
 * then choose a recipe by code: a single section, a Butterworth cascade, a fractional-order group,
 * a pair of groups at two corners, or a stack of octave shelves. The caller's response record is
 * the only state, and the recipes append to it or rewrite it after Begin. The detector path reuses
 * the band path for the pass, band-pass, notch and all-pass codes, and otherwise builds its own
 * sections and adjusts the first one's coefficients.
 */
#include "model/equalizer/YDynamicBandEqualizer.h"

#include <cmath>

#include "core/system/YDecibels.h"
#include "core/system/YException.h"
#include "dsp/filters/YSectionResponse.h"

namespace {

constexpr double kMaximumShelfOrder = 10.0;
constexpr double kMaximumPassRow = 9.0;
// Serves two tests in dB: a measured slope level too small to divide by, and a detector gain
// treated as exactly 0 dB.
constexpr double kLevelTolerance = 1e-10;
constexpr double kLowSlopeOmegaRate = 125.66370614359172;      // 2 pi 20 Hz
constexpr double kHighSlopeOmegaRate = 125663.70614359173;     // 2 pi 20 kHz
constexpr double kLowSlopeLog2Base = 3.8219280948873626;       // log2(10 sqrt 2)
constexpr double kHighSlopeLog2Top = 14.787712379549449;       // log2(20000 sqrt 2)
constexpr double kLowSlopeLowest = 10.0;
constexpr double kLowSlopeRescaleBelow = 40.0;
constexpr double kHighSlopeRescaleAbove = 10000.0;
constexpr double kHighSlopeLimit = 44000.0;
// A high slope far below 20 Hz still ends: 2^64 octaves reach past any rate.
constexpr int32_t kMaximumOctaves = 64;
constexpr double kMaximumShare = 16.0;
constexpr double kUnityDetectorGain = 6.02059991327;  // 20 log10 2

[[noreturn]] void ThrowInvalidCode() {
  throw YException(YString("Invalid band design code."), kErrorInvalidArgument);
}

// Accepts 0 to 7 and 11 to 17. Both switches rely on this check, since their default branches
// would otherwise take 8 to 10 for a real type.
bool IsBandCode(int32_t code) noexcept {
  return code >= 0 && code < YDynamicBandEqualizer::kDesignCodeCount && (code < 8 || code > 10);
}

// The pass filters' Butterworth row: the order rounded, within the table (Order 0 .. 9).
int32_t PassRow(double order) noexcept {
  // Written as a negated comparison so that NaN also gives row 0. The upper clamp comes before the
  // cast, so a huge or infinite order cannot overflow the integer: 2.5 gives 3, 40 gives 9.
  if (!(order > 0.0)) return 0;
  return static_cast<int32_t>(std::round(order < kMaximumPassRow ? order : kMaximumPassRow));
}

// "BandShelfOrderHO" takes its order from the band, at most the table's 10.
double ShelfOrder(double order) noexcept { return order < kMaximumShelfOrder ? order : kMaximumShelfOrder; }

// Falls from 10 at w = 0 through 2.5 at w = 0.5 to 0 at w = 1.
double HOShelfOrder(double w) noexcept { return 10.0 * (1.0 - w) * (1.0 - w); }

// Falls faster than HOShelfOrder for small w but never reaches zero: w = 0.25 gives 10 x 0.65^2 =
// 4.225, and w = 1 still leaves 0.9.
double BandShelfOrder(double w) noexcept {
  const double x = 1.0 - 0.7 * std::sqrt(w);
  return 10.0 * x * x;
}

// The corners of the band shelves: the frequency divided and multiplied by 8^w + 0.1, kept
// below Nyquist.
struct Corners {
  double low;
  double high;
};
Corners BandCorners(double frequency, double sampleRate, double w) {
  // The added 0.1 keeps the corners apart at w = 0: 1000 Hz then gives about 909 and 1100 Hz,
  // while w = 1 (spread 8.1) gives about 123 and 8100 Hz.
  const double spread = std::pow(8.0, w) + 0.1;
  const double top = sampleRate * 0.5 - 1.0;
  const double low = frequency / spread;
  const double high = frequency * spread;
  return Corners{low < top ? low : top, high < top ? high : top};
}

// The cascade's level in dB at omegaRate / sampleRate radians per sample.
double LevelAt(const YBandResponse& response, double omegaRate, double sampleRate) {
  const YUnitDelays z = YUnitDelays::At(omegaRate / sampleRate);
  return CascadeLevelDb(response.Sections(), response.SectionCount(), z);
}

// Octave shelves whose summed gain is share * gain; when rescale, the shares are set again so that
// the level at the slope's far end (omegaRate) is the gain, as shelf levels in dB are not linear
// in the section gain.
void DesignShelves(YBandResponse& response, int32_t type, double gain, double share, double start, double sampleRate,
                   int32_t count, bool rescale, double omegaRate) {
  // Near 10 sqrt 2 Hz the low slope's share grows without bound, and shelves of thousands of dB
  // leave no level to re-scale by: beyond 16 shares the design starts from the full gain on every
  // shelf, and the re-scale (always due there) sets the level.
  if (!(std::fabs(share) <= kMaximumShare)) share = 1.0;
  response.SetOctaveShelves(type, gain * share, share, start, sampleRate, count);
  if (!rescale) return;
  const double level = LevelAt(response, omegaRate, sampleRate);
  // A 0 dB gain lands here: there is nothing to correct, and the division below would blow up.
  if (std::fabs(level) < kLevelTolerance) return;
  // One proportional correction, not an iteration. With gain 6 and share 2 the shelves carry 12 dB
  // each; if the far end measures 11 dB, the new share is 12 / 11 = 1.09. A negative share, which
  // the low slope yields below about 14.1 Hz, normally measures a negative level too, so the signs
  // cancel.
  const double scaled = gain * share / level;
  response.SetOctaveShelves(type, gain * scaled, scaled, start, sampleRate, count);
}

void DesignLowSlope(YBandResponse& response, double gain, double frequency, double sampleRate) {
  double start = frequency;
  int32_t count = 1;
  // Walks down in octaves to the lowest corner, which becomes the start of the stack; the band
  // frequency ends up as its highest corner. 40 Hz gives 20 and 10, so three shelves.
  while (start > kLowSlopeLowest) {
    start *= 0.5;
    ++count;
  }
  // The share is one over the octaves between 14.1 Hz and the band. At 40 Hz that is 1 / 1.5, so a
  // 6 dB slope uses 4 dB shelves: at 20 Hz the 40 Hz shelf adds nearly all of its 4 dB and the 20
  // Hz shelf about half, roughly 6 dB together.
  const double share = 1.0 / (std::log2(frequency) - kLowSlopeLog2Base);
  DesignShelves(response, static_cast<int32_t>(YFilterType::LowShelf), gain, share, start, sampleRate, count,
                frequency < kLowSlopeRescaleBelow, kLowSlopeOmegaRate);
}

void DesignHighSlope(YBandResponse& response, double gain, double frequency, double sampleRate) {
  const double half = sampleRate * 0.5;
  // The stack ends at Nyquist or 44 kHz, whichever is lower, so high sample rates do not keep
  // adding shelves far above hearing.
  const double limit = half < kHighSlopeLimit ? half : kHighSlopeLimit;
  int32_t count = 0;
  // A zero, negative or NaN frequency skips the loop, which could never reach the limit by
  // doubling zero, and falls into the single-shelf case with count 0.
  if (frequency > 0.0) {
    double x = frequency;
    do {
      x *= 2.0;
      ++count;
    } while (!(x >= limit) && count < kMaximumOctaves);
  }
  // No second octave fits below the limit, as from 12 kHz up at 48 kHz, so one shelf takes the
  // whole gain. Past this point the frequency is under 22 kHz, which keeps the share's denominator
  // positive.
  if (count <= 1) {
    response.AddSection(YFilterType::HighShelf, gain, frequency, sampleRate, kButterworthSectionQ, 1.0);
    return;
  }
  // At 1 kHz and 48 kHz the loop counts 2, 4, 8, 16 and 32 kHz, so five shelves start at 1 kHz,
  // each with 1 / 4.82 = 0.207 of the gain.
  const double share = 1.0 / (kHighSlopeLog2Top - std::log2(frequency));
  DesignShelves(response, static_cast<int32_t>(YFilterType::HighShelf), gain, share, frequency, sampleRate, count,
                frequency > kHighSlopeRescaleAbove, kHighSlopeOmegaRate);
}

// Builds a plateau from two high shelves: the first raises everything above the low corner, the
// second takes the same amount away above the high corner. Equal orders make the two cancel there.
void DesignShelfPair(YBandResponse& response, double gain, double frequency, double sampleRate, double w,
                     double order) {
  const Corners corners = BandCorners(frequency, sampleRate, w);
  const int32_t highShelf = static_cast<int32_t>(YFilterType::HighShelf);
  response.AddFractionalOrder(highShelf, gain, corners.low, sampleRate, order, 1.0);
  // The weight is -1 to match the negated gain, so a later change of band gain moves this group
  // the opposite way.
  response.AddFractionalOrder(highShelf, -gain, corners.high, sampleRate, order, -1.0);
}

// High-pass at the low corner and low-pass at the high one, in series, leave the range between
// them. Both are designed at 0 dB; the caller applies the band's gain afterwards.
void DesignPassPair(YBandResponse& response, double frequency, double sampleRate, double w, double order) {
  const Corners corners = BandCorners(frequency, sampleRate, w);
  response.AddFractionalOrder(static_cast<int32_t>(YFilterType::HighPass), 0.0, corners.low, sampleRate, order, 1.0);
  response.AddFractionalOrder(static_cast<int32_t>(YFilterType::LowPass), 0.0, corners.high, sampleRate, order, 1.0);
}

// Section 0's feed-forward coefficients times 10^(g/20): the detector hears the band's level.
void ScaleByGain(YBandResponse& response, double gain) {
  // The order from w reaches 0 at w = 1, so a group may have added no section to scale.
  if (response.SectionCount() < 1) return;
  // Sections multiply, so scaling one scales the whole cascade; scaling three of them by 6 dB
  // would give 18 dB.
  YFilterSection& s = response.Sections()[0];
  const double factor = YDecibels::ToGainByPower(gain);
  s.B0 *= factor;
  s.B1 *= factor;
  s.B2 *= factor;
  s.Changed = 1;
}

}  // namespace

void YDynamicBandEqualizer::DesignBandResponse(YBandResponse& response, int32_t code, double gain, double frequency,
                                               double sampleRate, double q, double w, double order) {
  // Checked before Begin, so a rejected code leaves the caller's response as it was.
  if (!IsBandCode(code)) ThrowInvalidCode();
  response.Begin(code);
  switch (code) {
    case kPeak:
      response.AddSection(YFilterType::Peak, gain, frequency, sampleRate, q, 1.0);
      break;
    case kPeakAnalog:
      response.AddSection(YFilterType::PeakMatched, gain, frequency, sampleRate, q, 1.0);
      break;
    case kBandShelfHO:
      DesignShelfPair(response, gain, frequency, sampleRate, w, BandShelfOrder(w));
      break;
    case kBandShelfOrderHO:
      DesignShelfPair(response, gain, frequency, sampleRate, w, ShelfOrder(order));
      break;
    case kLowShelfHO:
      response.AddFractionalOrder(static_cast<int32_t>(YFilterType::LowShelf), gain, frequency, sampleRate,
                                  HOShelfOrder(w), 1.0);
      break;
    case kHighShelfHO:
      response.AddFractionalOrder(static_cast<int32_t>(YFilterType::HighShelf), gain, frequency, sampleRate,
                                  HOShelfOrder(w), 1.0);
      break;
    case kLowSlope:
      DesignLowSlope(response, gain, frequency, sampleRate);
      break;
    case kHighSlope:
      DesignHighSlope(response, gain, frequency, sampleRate);
      break;
    case kLowShelf:
      response.AddSection(YFilterType::LowShelf, gain, frequency, sampleRate, q, 1.0);
      break;
    case kHighShelf:
      response.AddSection(YFilterType::HighShelf, gain, frequency, sampleRate, q, 1.0);
      break;
    case kLowPass:
      response.AddButterworthFilter(static_cast<int32_t>(YFilterType::LowPass), gain, frequency, sampleRate, q,
                                    PassRow(order), 1.0);
      break;
    case kHighPass:
      response.AddButterworthFilter(static_cast<int32_t>(YFilterType::HighPass), gain, frequency, sampleRate, q,
                                    PassRow(order), 1.0);
      break;
    case kBandPass:
      response.AddSection(YFilterType::BandPass, gain, frequency, sampleRate, q, 1.0);
      break;
    case kNotch:
      response.AddSection(YFilterType::Notch, gain, frequency, sampleRate, q, 1.0);
      break;
    default:  // kAllPass
      response.AddButterworthFilter(static_cast<int32_t>(YFilterType::AllPass), gain, frequency, sampleRate, q,
                                    PassRow(order), 1.0);
      break;
  }
  // Only the first entry is normalized; the falling corner of a band shelf further on must keep
  // its negative weight.
  if (response.SectionCount() > 0 && response.Weights()[0] < 0.0) response.Weights()[0] = 1.0;
}

void YDynamicBandEqualizer::DesignDetectorResponse(YBandResponse& response, int32_t code, double gain,
                                                   double frequency, double sampleRate, double q, double w,
                                                   double order, YDetectorSide side) {
  if (!IsBandCode(code)) ThrowInvalidCode();
  // Only the low-pass and high-pass cases read this; every other type gives the same filter for
  // both sides.
  const bool complement = side == YDetectorSide::Complement;
  switch (code) {
    case kPeak:
    case kPeakAnalog:
    case kLowShelf:
    case kHighShelf: {
      response.Begin(code);
      const YFilterType type = code == kPeak         ? YFilterType::Peak
                               : code == kPeakAnalog ? YFilterType::PeakMatched
                               : code == kLowShelf   ? YFilterType::LowShelf
                                                     : YFilterType::HighShelf;
      // 1 + 10^(g/20) at the centre, so H - 1 passes what the band adds at its own gain.
      const double boost = std::fabs(gain) < kLevelTolerance ? kUnityDetectorGain
                                                             : 20.0 * std::log10(1.0 + YDecibels::ToGainByPower(gain));
      // The boost is positive even for a cut, so subtracting 1 never leaves silence at the centre.
      // A gain of -6.02 dB gives 20 log10(1.5) = 3.52 dB, and H - 1 is then 0.5, which is -6.02 dB
      // again.
      response.AddSection(type, boost, frequency, sampleRate, q, 1.0);
      YFilterSection& s = response.Sections()[0];
      // Subtracts the denominator from the numerator to form H - 1. C1 and C2 hold the feedback
      // terms with their sign reversed, hence the additions.
      s.B0 -= 1.0;
      s.B1 += s.C1;
      s.B2 += s.C2;
      s.Changed = 1;
      return;
    }
    case kBandShelfHO:
    case kBandShelfOrderHO:
      response.Begin(code);
      DesignPassPair(response, frequency, sampleRate, w, code == kBandShelfHO ? HOShelfOrder(w) : ShelfOrder(order));
      ScaleByGain(response, gain);
      return;
    case kLowShelfHO:
      response.Begin(code);
      response.AddFractionalOrder(static_cast<int32_t>(YFilterType::LowPass), 0.0, frequency, sampleRate,
                                  HOShelfOrder(w), 1.0);
      ScaleByGain(response, gain);
      return;
    case kHighShelfHO:
      response.Begin(code);
      response.AddFractionalOrder(static_cast<int32_t>(YFilterType::HighPass), 0.0, frequency, sampleRate,
                                  HOShelfOrder(w), 1.0);
      ScaleByGain(response, gain);
      return;
    case kLowSlope:
      response.Begin(code);
      // The slope's gain is not used here: the detector hears the region below the band frequency
      // at unity.
      response.AddSection(YFilterType::LowPass, 0.0, frequency, sampleRate, kButterworthSectionQ, 1.0);
      return;
    case kHighSlope:
      response.Begin(code);
      response.AddSection(YFilterType::HighPass, 0.0, frequency, sampleRate, kButterworthSectionQ, 1.0);
      return;
    case kLowPass:
      // The complement is made by handing over the opposite code, so the response is begun as a
      // high-pass although the band is a low-pass. The gain is fixed at 0 dB.
      DesignBandResponse(response, complement ? kHighPass : kLowPass, 0.0, frequency, sampleRate, q, w, order);
      return;
    case kHighPass:
      DesignBandResponse(response, complement ? kLowPass : kHighPass, 0.0, frequency, sampleRate, q, w, order);
      return;
    default:  // kBandPass, kNotch, kAllPass
      DesignBandResponse(response, code, 0.0, frequency, sampleRate, q, w, order);
      return;
  }
}
