// YFormattedTextSize: a width or height setting of formatted text (pixels, a percentage of the room
// given, or a style metric), and the value forms every mark-up attribute is read in.
//
//   YFormattedTextSize size;
//   YFormattedTextSize::Parse(size, YString("25%"));            // kind 1, value 25
//   const int32_t w = size.ResolveWidth(drawer, 201);           // 50: 25 % of 201, truncated
//
// Attribute values come as variants; each form reads the value's text (YVariant::ToString):
// decimal and hexadecimal read up to the first character that is not a digit, so a text without
// digits reads 0 and trailing letters are ignored; a keyword that is empty or unknown gives the
// caller's fallback. None of them throws except where the variant's text conversion does.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "core/text/YKeywordSet.h"
#include "core/text/YString.h"

class YDrawer;
class YVariant;
class YXMLAttribute;

struct YFormattedTextSize {
  enum : int32_t { kPixels = 0, kPercent = 1, kMetric = 2 };

  int32_t kind = kPixels;
  int32_t value = 0;   // pixels or percent
  int32_t metric = 0;  // the style metric number, index into StyleMetricNames

  // The 50 style metric names, index = the number YDrawer::GetMetric takes.
  static const YKeywordSet<50>& StyleMetricNames() noexcept;

  // Empty: pixels 0. A leading digit: its leading digits (saturated at the int32 maximum), percent
  // when a '%' appears anywhere, the metric untouched. Anything else (a minus sign too): a style
  // metric by name, 0 when unknown, the value untouched.
  static void Parse(YFormattedTextSize& out, const YString& text);

  bool IsSet() const noexcept { return kind == kMetric || value != 0; }
  bool IsPercent() const noexcept { return kind == kPercent; }

  // The length against an available length: a metric or scaled pixels no more than length, a
  // percentage of it (in 64 bits, truncated). A result beyond the int32 range saturates.
  int32_t ResolveWidth(YDrawer& drawer, int32_t length) const;
  int32_t ResolveHeight(YDrawer& drawer, int32_t length) const;
};

// ---- value forms ----

// An optional '-' and decimal digits; kept to the low 32 bits (callers narrow to their field).
int32_t ReadFormattedDecimal(const YVariant& value);
// An optional '-' and hexadecimal digits, kept to 8 bits: "50" is 80.
uint8_t ReadFormattedHexByte(const YVariant& value);
// ParseColorHex: eight characters RRGGBBAA, otherwise RRGGBB at alpha 255.
YColor ReadFormattedColor(const YVariant& value);
// YString::ToDouble (a comma is read as the decimal point).
double ReadFormattedReal(const YVariant& value);
template <int32_t N>
int32_t ReadFormattedKeyword(const YKeywordSet<N>& names, const YVariant& value, int32_t fallback);

// Whether the text is that name (ASCII case and accents ignored).
bool IsFormattedTextName(const YString& text, const char* name) noexcept;
// Whether the attribute has that name (ASCII case and accents ignored).
bool IsFormattedTextName(const YXMLAttribute& attribute, const char* name) noexcept;

// Saturates a 64-bit pixel figure into the int32 range.
constexpr int32_t SaturateToInt32(int64_t v) noexcept {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// r moved in by that many pixels on every side, saturated.
inline YRect InsetFormattedRect(const YRect& r, int64_t by) noexcept {
  return {SaturateToInt32(r.left + by), SaturateToInt32(r.top + by), SaturateToInt32(r.right - by),
          SaturateToInt32(r.bottom - by)};
}

// ---- implementation ----

YString FormattedValueText(const YVariant& value);

template <int32_t N>
int32_t ReadFormattedKeyword(const YKeywordSet<N>& names, const YVariant& value, int32_t fallback) {
  const int32_t index = names.Find(FormattedValueText(value));
  return index < 0 ? fallback : index;
}
