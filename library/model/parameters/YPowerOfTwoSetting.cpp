/*
 * Converts between a power of two shown as text and the exponent that the setting works with,
 * rounding typed numbers down to a power of two.
 */
#include "model/parameters/YPowerOfTwoSetting.h"

#include <bit>
#include <cmath>
#include <limits>

#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"

int32_t YPowerOfTwoSetting::ExponentOf(const YString& text) noexcept {
  int32_t i = 0;
  const int32_t n = text.Length();
  const bool negative = i < n && text.At(i) == u'-';
  if (negative) ++i;
  uint64_t number = 0;
  constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // Reading stops at the first other character: "48 samples" gives 48, and a text without leading
  // digits leaves 0.
  for (; i < n && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text.At(i) - u'0');
    // Saturate rather than wrap: twenty nines must not turn into a small or negative number.
    number = number > (kLimit - digit) / 10 ? kLimit : number * 10 + digit;
  }
  if (negative || number < 2) return 0;
  // For 1000 the bit width is 10, so the exponent is 9, which stands for 512.
  return static_cast<int32_t>(std::bit_width(number) - 1);  // floor(log2 number)
}

bool YPowerOfTwoSetting::ParseText(const YString& text) { return SetValue(ExponentOf(text)); }

YString YPowerOfTwoSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  // Adding 0.5 before the floor rounds to the nearest exponent: 4.6 becomes 5, which stands for
  // 32.
  const double exponent =
      std::floor(GetMinimum() + (static_cast<double>(GetMaximum()) - GetMinimum()) * Shape(position) + 0.5);
  return PowerText(static_cast<int64_t>(exponent));
}

double YPowerOfTwoSetting::ParseNormalized(const YString& text) const { return PositionOf(ExponentOf(text)); }

YString YPowerOfTwoSetting::PowerText(int64_t exponent) const {
  // The mask keeps the shift between 0 and 31, and the 64-bit one holds the largest result,
  // 2147483648.
  const int64_t power = int64_t{1} << (exponent & 31);
  const YTinyString& pattern = format_;
  if (pattern.IsEmpty()) return IntegerToString(power);
  YFormat format(pattern.ToString());
  format.AddInteger(power);
  return format.GetResult();
}
