// The Q values of Butterworth cascades: a Butterworth filter of order 2k is k second-order
// sections whose Q values are Q_i = 1 / (2 sin((2i - 1) pi / 4k)), i = 1 ... k, largest first.
//
//   const double* q = RoundedButterworthQ(2);   // {1.3065629649, 0.5411961001}
//   double exact = ButterworthQ(0, 2);          // 1.3065629648763766
//
// The fixed cascades (the oversampler's low pass, the equalizers' high and low passes) have always
// used the values rounded to ten decimals, so their responses stay bit for bit what users have
// heard; band designs take the exact values.
#pragma once

#include <cstdint>

inline constexpr int32_t kButterworthMaxSections = 10;

// The exact Q of section i (0-based, largest first) of k sections; k from 1 up, i from 0 to k - 1.
[[nodiscard]] double ButterworthQ(int32_t i, int32_t k) noexcept;

// The k values (1 <= k <= kButterworthMaxSections) rounded to ten decimals, largest first; null
// for any other k.
[[nodiscard]] const double* RoundedButterworthQ(int32_t k) noexcept;
