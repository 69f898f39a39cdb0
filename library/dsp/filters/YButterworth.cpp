#include "dsp/filters/YButterworth.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Row k starts at k (k - 1) / 2. Written out rather than computed so that the rounding never
// depends on the library's sin.
constexpr double kRoundedQ[] = {
    0.7071067812,                                                                            // k = 1
    1.3065629649, 0.5411961001,                                                              // k = 2
    1.9318516526, 0.7071067812, 0.5176380902,                                                // k = 3
    2.5629154477, 0.8999762231, 0.6013448869, 0.5097955791,                                  // k = 4
    3.1962266107, 1.1013446323, 0.7071067812, 0.5611631188, 0.5062325629,                    // k = 5
    3.8306487878, 1.3065629649, 0.8213398159, 0.6302362070, 0.5411961001, 0.5043144803,      // k = 6
    4.4657021352, 1.5138713215, 0.9397929600, 0.7071067812, 0.5905110548, 0.5297264863,
    0.5031637883,                                                                            // k = 7
    5.1011486187, 1.7224470982, 1.0606776860, 0.7881546235, 0.6468217834, 0.5669440348,
    0.5224986149, 0.5024192862,                                                              // k = 8
    5.7368566228, 1.9318516526, 1.1831007916, 0.8717233978, 0.7071067812, 0.6103872944,
    0.5516889595, 0.5176380902, 0.5019099188,                                                // k = 9
    6.3727474216, 2.1418287849, 1.3065629649, 0.9569404277, 0.7698845216, 0.6575434999,
    0.5864138483, 0.5411961001, 0.5142075968, 0.5015460992,                                  // k = 10
};
static_assert(sizeof(kRoundedQ) / sizeof(kRoundedQ[0]) == kButterworthMaxSections * (kButterworthMaxSections + 1) / 2);

}  // namespace

double ButterworthQ(int32_t i, int32_t k) noexcept {
  return 1.0 / (2.0 * std::sin((2.0 * i + 1.0) * std::numbers::pi / (4.0 * k)));
}

const double* RoundedButterworthQ(int32_t k) noexcept {
  if (k < 1 || k > kButterworthMaxSections) return nullptr;
  return kRoundedQ + k * (k - 1) / 2;
}

const YButterworthRow& ButterworthSections(int32_t row) noexcept {
  // Built from ButterworthQ rather than written out: a row is the exact formula, and one source of
  // the values keeps the band designs and the analyzer's filters agreeing to the last bit.
  static const std::array<YButterworthRow, kButterworthSectionRows + 1> rows = [] {
    std::array<YButterworthRow, kButterworthSectionRows + 1> built{};
    for (int32_t r = 0; r < kButterworthSectionRows; ++r) {
      built[r].Count = r + 1;
      for (int32_t i = 0; i <= r; ++i) built[r].Q[i] = ButterworthQ(i, r + 1);
    }
    return built;  // the last row stays empty: what an index out of range reads
  }();
  if (row < 0 || row >= kButterworthSectionRows) return rows[kButterworthSectionRows];
  return rows[row];
}
