#include "core/text/YNumberText.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/text/YTextUnits.h"

namespace ynumber_detail {

char16_t* WriteUnsigned(char16_t* end, uint64_t magnitude, unsigned base, unsigned width, char16_t fill) noexcept {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (base < 2) base = 2;
  if (base > 16) base = 16;
  if (width > static_cast<unsigned>(kMaxIntegerWidth)) width = kMaxIntegerWidth;
  char16_t* p = end;
  do {
    *--p = static_cast<char16_t>(kDigits[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  while (end - p < static_cast<ptrdiff_t>(width)) *--p = fill;
  return p;
}

int32_t PrintDouble(char* buffer, double value, int8_t precision) noexcept {
  char* const end = buffer + kDoubleChars;
  std::to_chars_result r;
  if (precision <= 0) {
    const double rounded = std::nearbyint(value);  // the processor's rounding: to nearest, ties to even
    // Every integral double inside the 64-bit range takes the integer path; beyond it the exact
    // integral digits are printed, and infinities and NaN print as the C library writes them.
    if (rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0) {
      r = std::to_chars(buffer, end, static_cast<int64_t>(rounded));
    } else {
      r = std::to_chars(buffer, end, rounded, std::chars_format::fixed, 0);
    }
  } else if (precision < 10) {
    // Tiny magnitudes become 0 so that no '-0.000' appears.
    if (std::fabs(value) < 1e-6) value = 0.0;
    r = std::to_chars(buffer, end, value, std::chars_format::fixed, precision);
  } else {
    r = std::to_chars(buffer, end, value, std::chars_format::general, precision);
  }
  if (r.ec != std::errc()) return 0;  // cannot happen with kDoubleChars of room
  return static_cast<int32_t>(r.ptr - buffer);
}

}  // namespace ynumber_detail

YString IntegerToString(int64_t value, uint8_t base, uint8_t width, const char16_t* fill) {
  char16_t buffer[ynumber_detail::kIntegerUnits];
  char16_t* const end = buffer + ynumber_detail::kIntegerUnits;
  // The magnitude is taken unsigned, so the smallest 64-bit value has one too.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const unsigned w = width > 62 ? 62u : width;
  char16_t* p = ynumber_detail::WriteUnsigned(end, magnitude, base, w, fill != nullptr ? *fill : u' ');
  if (value < 0) *--p = u'-';
  return YString::FromUnits(p, static_cast<int32_t>(end - p));
}

YString DoubleToString(double value, int8_t precision) {
  char buffer[ynumber_detail::kDoubleChars];
  const int32_t n = ynumber_detail::PrintDouble(buffer, value, precision);
  return YString::FromBytes(buffer, n);
}

using ytext_detail::IsDigit;

namespace {

// The blanks the C library skips in front of a number.
inline bool IsLeadingBlank(uint32_t u) { return u == ' ' || (u >= 9 && u <= 13); }

template <typename Unit>
double ParsePrefix(const Unit* text, int32_t length, bool commaIsPoint) noexcept {
  if (text == nullptr || length <= 0) return 0.0;
  auto unit = [&](int32_t k) -> uint32_t {
    return k < length ? static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(text[k])) : 0u;
  };
  auto isPoint = [&](uint32_t u) { return u == '.' || (commaIsPoint && u == ','); };

  int32_t i = 0;
  while (i < length && IsLeadingBlank(unit(i))) ++i;
  bool negative = false;
  if (unit(i) == '+' || unit(i) == '-') {
    negative = unit(i) == '-';
    ++i;
  }
  const int32_t intStart = i;
  while (IsDigit(unit(i))) ++i;
  const int32_t intDigits = i - intStart;
  int32_t fracStart = i;
  int32_t fracDigits = 0;
  if (isPoint(unit(i))) {
    int32_t j = i + 1;
    while (IsDigit(unit(j))) ++j;
    fracStart = i + 1;
    fracDigits = j - fracStart;
    if (intDigits + fracDigits > 0) i = j;
  }
  if (intDigits + fracDigits == 0) return 0.0;  // no number at all: '.', '-', 'inf', 'nan', ...

  // The exponent counts only when at least one digit follows 'e' and its sign.
  int32_t expStart = -1;
  int32_t expEnd = -1;
  bool expNegative = false;
  if (unit(i) == 'e' || unit(i) == 'E') {
    int32_t j = i + 1;
    if (unit(j) == '+' || unit(j) == '-') {
      expNegative = unit(j) == '-';
      ++j;
    }
    const int32_t digitsStart = j;
    while (IsDigit(unit(j))) ++j;
    if (j > digitsStart) {
      expStart = digitsStart;
      expEnd = j;
    }
  }

  // The prefix, rebuilt in plain ASCII for the locale-free converter.
  const size_t need = static_cast<size_t>(intDigits) + static_cast<size_t>(fracDigits) +
                      (expStart >= 0 ? static_cast<size_t>(expEnd - expStart) + 2 : 0) + 2;
  char local[256];
  std::string heap;
  char* out = local;
  if (need > sizeof(local)) {
    heap.resize(need);
    out = heap.data();
  }
  char* p = out;
  for (int32_t k = 0; k < intDigits; ++k) *p++ = static_cast<char>(unit(intStart + k));
  if (fracDigits > 0) {
    *p++ = '.';
    for (int32_t k = 0; k < fracDigits; ++k) *p++ = static_cast<char>(unit(fracStart + k));
  }
  if (expStart >= 0) {
    *p++ = 'e';
    if (expNegative) *p++ = '-';
    for (int32_t k = expStart; k < expEnd; ++k) *p++ = static_cast<char>(unit(k));
  }

  double value = 0.0;
  const std::from_chars_result r = std::from_chars(out, p, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow gives infinity and underflow zero, as the C library's conversion does. The decimal
    // order of the first significant digit tells which one happened; all-zero digits are zero.
    bool significant = false;
    int64_t order = 0;
    int32_t k = 0;
    while (k < intDigits && unit(intStart + k) == '0') ++k;
    if (k < intDigits) {
      significant = true;
      order = intDigits - k;
    } else {
      int32_t z = 0;
      while (z < fracDigits && unit(fracStart + z) == '0') ++z;
      significant = z < fracDigits;
      order = -static_cast<int64_t>(z);
    }
    int64_t exponent = 0;
    for (int32_t e = expStart; e >= 0 && e < expEnd; ++e) {
      if (exponent < 1000000000) exponent = exponent * 10 + (unit(e) - '0');
    }
    order += expNegative ? -exponent : exponent;
    value = significant && order > 0 ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

double ParseDecimalPrefix(const char* text, int32_t length, bool commaIsPoint) noexcept {
  return ParsePrefix(text, length, commaIsPoint);
}

double ParseDecimalPrefix(const char16_t* text, int32_t length, bool commaIsPoint) noexcept {
  return ParsePrefix(text, length, commaIsPoint);
}

int64_t ParseIntegerPrefix(const YString& text, int64_t limit) noexcept {
  if (limit < 0) limit = 0;
  const int32_t length = text.Length();
  const bool negative = length > 0 && text.At(0) == u'-';
  int64_t value = 0;
  for (int32_t i = negative ? 1 : 0; i < length && IsDigit(text.At(i)); ++i) {
    const int64_t digit = text.At(i) - u'0';
    // value * 10 + digit stays within limit exactly when value <= (limit - digit) / 10; testing it
    // this way round never forms a product beyond the 64-bit range.
    value = digit <= limit && value <= (limit - digit) / 10 ? value * 10 + digit : limit;
  }
  return negative ? -value : value;
}
