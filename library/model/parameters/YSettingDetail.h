// What the numeric settings share: finding definition keys, the keys every numeric setting reads,
// value texts through an optional format, and the quantized position. Only for the sources of
// model/parameters; YSetting.cpp and YFloatParameter.cpp use all of it, as their double and float
// settings follow the same rules.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"

namespace ysetting_detail {

inline double Clamp01(double x) noexcept { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

inline const YVariant* FindValue(const YXMLItem& item, const char* key) {
  const YXMLAttribute* attribute = item.FindAttribute(YHashedName(YString::FromStaticText(key)));
  return attribute != nullptr ? &attribute->GetValue() : nullptr;
}

// The definition keys the numeric settings share: "min", "max", "default", "value" (which also sets
// the default when no "default" is given) and "format". Absent keys leave their field as it is.
template <typename T, typename Convert>
void LoadNumericDefinition(const YXMLItem& item, T& minimum, T& maximum, T& byDefault, T& value, bool& changed,
                           YTinyString& format, Convert convert) {
  if (const YVariant* v = FindValue(item, "min")) minimum = convert(*v);
  if (const YVariant* v = FindValue(item, "max")) maximum = convert(*v);
  const YVariant* defaultValue = FindValue(item, "default");
  if (defaultValue != nullptr) {
    byDefault = convert(*defaultValue);
    value = byDefault;
    changed = true;
  }
  if (const YVariant* v = FindValue(item, "value")) {
    value = convert(*v);
    changed = true;
    if (defaultValue == nullptr) byDefault = value;
  }
  if (const YVariant* v = FindValue(item, "format")) format = YTinyString(v->ToString());
}

// A pattern's text is a value only when the scan captured exactly one field (a pattern of two
// placeholders says nothing of which one is the value) and that field starts with a number (after
// blanks and a sign): the scanner captures whatever text stands where the placeholder is, and
// "loud" for "{0} dB" is no value.
inline bool ScannedNumber(const YScanner& scanner) {
  if (scanner.GetFieldCount() != 1) return false;
  const YString& field = scanner.GetField(0);
  int32_t i = 0;
  const int32_t n = field.Length();
  while (i < n && field.At(i) <= u' ') ++i;
  if (i < n && (field.At(i) == u'-' || field.At(i) == u'+')) ++i;
  if (i < n && (field.At(i) == u'.' || field.At(i) == u',')) ++i;
  return i < n && field.At(i) >= u'0' && field.At(i) <= u'9';
}

// The text as a number: by the format when there is one (false when the scan fails), else
// YString::ToDouble; false for a non-finite result, which leaves value as it was.
inline bool ReadNumberText(const YTinyString& format, const YString& text, double& value) {
  double read = 0.0;
  if (format.IsEmpty()) {
    read = text.ToDouble();
  } else {
    YScanner scanner(format.ToString(), text);
    if (!ScannedNumber(scanner)) return false;
    scanner.GetDouble(&read);
  }
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

// A value through the format, or with 4 decimals without one.
inline YString FormatNumberText(const YTinyString& format, double value) {
  if (format.IsEmpty()) return DoubleToString(value, 4);
  YFormat formatter(format.ToString());
  formatter.AddDouble(value);
  return formatter.GetResult();
}

// The position rounded to the nearest of stepCount - 1 equal steps when stepCount is 2 or more.
inline double QuantizedPosition(double position, int32_t stepCount) {
  if (stepCount < 2) return position;
  return std::nearbyint(position * (stepCount - 1)) / (stepCount - 1);
}

}  // namespace ysetting_detail
