// The Q values of Butterworth cascades: a Butterworth filter of order 2k is k second-order
// sections whose Q values are Q_i = 1 / (2 sin((2i - 1) pi / 4k)), i = 1 ... k, largest first.
//
//   const double* q = RoundedButterworthQ(2);   // {1.3065629649, 0.5411961001}
//   double exact = ButterworthQ(0, 2);          // 1.3065629648763766
//
//   const YButterworthRow& row = ButterworthSections(3);   // order 8: row.Count 4, row.Q[0..3]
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

// One row of the section table the crossovers and the analyzer design from: the Butterworth filter
// of order 2 (row + 1) as Count = row + 1 sections with the exact Q values, largest first; the slots
// beyond the count hold 0, so a caller may walk all ten.
struct YButterworthRow {
  int32_t Count = 0;
  double Q[kButterworthMaxSections] = {};
};

inline constexpr int32_t kButterworthSectionRows = 9;  // orders 2 to 18

// Row 0 .. kButterworthSectionRows - 1, the values ButterworthQ gives (filled once, on first use,
// from any thread). A row outside that range is empty (Count 0).
[[nodiscard]] const YButterworthRow& ButterworthSections(int32_t row) noexcept;
