// Number texts: integers and doubles to YString, and decimal text back to a double or an integer.
//
// Nothing here consults the process locale: the decimal separator is always '.', whatever a host
// has set with setlocale, and parsing accepts plain decimal numbers only (no hexadecimal floats,
// no "inf" or "nan"), so a text means the same number on every machine.
#pragma once

#include <cstdint>

#include "core/text/YString.h"

// Signed integer in base 2 to 16 (upper-case digits), padded in front with *fill up to width units;
// the sign goes in front of the fill and is not counted in width. A null fill pads with blanks.
// Bases outside 2 to 16 are clamped into that range and widths above 62 are taken as 62.
YString IntegerToString(int64_t value, uint8_t base = 10, uint8_t width = 0, const char16_t* fill = nullptr);

// Precision 0: the nearest integer (ties to even); 1 to 9: that many decimals; 10 and above: that
// many significant digits, trailing zeros dropped. A negative precision counts as 0.
YString DoubleToString(double value, int8_t precision);

// The value of the longest decimal prefix (after leading blanks: sign, digits, '.' fraction,
// exponent) of 8-bit (Latin-1) or 16-bit text; 0 when there is none. With commaIsPoint a ',' is read
// as '.', which is how user text with a decimal comma is parsed.
double ParseDecimalPrefix(const char* text, int32_t length, bool commaIsPoint = false) noexcept;
double ParseDecimalPrefix(const char16_t* text, int32_t length, bool commaIsPoint = false) noexcept;

// The integer text starts with: an optional '-' as its first unit, then the decimal digits up to the
// first other unit; 0 when no digit follows (no blanks are skipped and '+' is not a sign, so "+5" and
// " 5" read 0). A magnitude above limit reads as limit, keeping the sign, so a run of digits of any
// length saturates instead of wrapping: the result lies in -limit .. limit. A negative limit counts
// as 0.
//
//   ParseIntegerPrefix(YString("60 (C4)"), 127);  // 60
//   ParseIntegerPrefix(YString("-999"), 127);     // -127
[[nodiscard]] int64_t ParseIntegerPrefix(const YString& text, int64_t limit = INT64_MAX) noexcept;

namespace ynumber_detail {

// Room for 64 binary digits or 63 fill units, a sign and one spare unit.
inline constexpr int32_t kIntegerUnits = 66;
// The widest fill the integer writers produce.
inline constexpr int32_t kMaxIntegerWidth = 63;

// Writes magnitude in base (clamped to 2..16) backwards ending before end, then fill units up to
// width (clamped to kMaxIntegerWidth); returns the first unit written. end must have kIntegerUnits - 1
// units of room in front of it.
char16_t* WriteUnsigned(char16_t* end, uint64_t magnitude, unsigned base, unsigned width, char16_t fill) noexcept;

// Room for any text PrintDouble writes: 309 integer digits of the largest double with 9 decimals,
// or 127 significant digits with an exponent, and a sign.
inline constexpr int32_t kDoubleChars = 400;

// The text of DoubleToString as 8-bit characters in buffer (kDoubleChars bytes); returns the length.
int32_t PrintDouble(char* buffer, double value, int8_t precision) noexcept;

}  // namespace ynumber_detail
