#include "modules/dynamics/YCompressorRatioParameter.h"

#include <cmath>

#include "core/text/YFormat.h"

YString YCompressorRatioSetting::FormatValueOf(double value) const {
  if (std::fabs(value - kInfinityValue) < 1e-10) return YString("Infinity");
  // The framework's ratio names its own infinity (20) by the word; here 20 is an ordinary ratio.
  if (value >= 1.0 - 1e-10) {
    YFormat format(YString("{0.2} : 1"));
    format.AddDouble(value);
    return format.GetResult();
  }
  return YRatioSetting::FormatValueOf(value);
}

bool YCompressorRatioSetting::ReadText(const YString& text, double& value) const {
  // What the display writes must read back, so the word gives this ratio's own infinity.
  YString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  const YString infinity("Infinity");
  if (trimmed.Length() == infinity.Length() && trimmed.CompareRangeNoCase(0, infinity, 0, infinity.Length()) == 0) {
    value = kInfinityValue;
    return true;
  }
  return YRatioSetting::ReadText(text, value);
}
