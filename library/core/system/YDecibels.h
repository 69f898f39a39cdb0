// YDecibels: decibels to gain factors and back, the one place that writes ln 10 / 20 and its
// inverse. Every layer above core converts through it.
//
//   const double gain = YDecibels::ToGain(-6.0);          // 0.501..., as exp(-6 * ln 10 / 20)
//   const double decibels = YDecibels::FromGain(gain);     // -6.0
//   const double stored = YDecibels::ToGainByPower(-6.0);  // pow(10, -6 / 20)
//
// The two forms of the factor round differently in the last bit. A caller whose results are
// stored or heard keeps the form it was written with, so renders stay bit-identical: the exp form
// is the usual one, ToGainByPower serves the callers that were made with pow.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace YDecibels {

// ln 10 / 20: exp(decibels * this) is the gain factor.
inline constexpr double kToNepers = 0.11512925464970228;
// 20 / ln 10: log(factor) * this is the level in decibels.
inline constexpr double kFromNepers = 8.685889638065037;

inline double ToGain(double decibels) noexcept { return std::exp(decibels * kToNepers); }
inline double FromGain(double gain) noexcept { return std::log(gain) * kFromNepers; }
inline double ToGainByPower(double decibels) noexcept { return std::pow(10.0, decibels / 20.0); }

// One of the conversions above kept with the exact value it came from: taken again only when the
// value changes its bits, so a level at rest costs a block a compare, and the answer is always the
// conversion of the value asked for. One thread at a time.
//
//   YDecibels::Kept<&YDecibels::ToGain> inputGain;
//   const double g = inputGain.Of(gain.GetCurrentValue());   // each block
template <double (*Convert)(double)>
class Kept {
 public:
  double Of(double decibels) noexcept {
    const uint64_t bits = std::bit_cast<uint64_t>(decibels);
    if (!valid_ || bits != bits_) {
      result_ = Convert(decibels);
      bits_ = bits;
      valid_ = true;
    }
    return result_;
  }

 private:
  uint64_t bits_ = 0;
  double result_ = 1.0;
  bool valid_ = false;
};

}  // namespace YDecibels
