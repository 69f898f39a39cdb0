/*
 * Converts numeric settings between the stored value and the text shown or typed, and supplies the
 * inverses and block forms of the power curves. FormatValueOf and ReadText work as a pair, one
 * undoing the other's scaling, so a change to one needs the matching change in the other. ReadText
 * writes its output only after the number has proved finite, so a failed entry leaves the caller's
 * value alone. Nudge moves in positions, not values: the shifted position is limited to 0 ... 1,
 * then goes through ValueAt to SetValue. The integer kinds swap in their own text for one value
 * and otherwise defer to YIntSetting.
 */
#include "model/parameters/YSettingKinds.h"

#include <algorithm>
#include <cmath>

#include "core/system/YDecibels.h"
#include "core/text/YFormat.h"
#include "core/text/YValueText.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/parameters/YEntryPanels.h"
#include "model/parameters/YSettingDetail.h"

namespace {

using ysetting_detail::Clamp01;

// The number a text starts with; false for a non-finite one, which must not become a value.
bool ReadNumber(const YString& text, double scale, double& value) {
  // The scale is applied before the check, so a product that overflows is refused as well.
  const double read = text.ToDouble() * scale;
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

}  // namespace

// ---- shapes ----

double YSquareShape::Inverse(double f) noexcept { return std::sqrt(std::max(f, 0.0)); }
void YSquareShape::Block(double* x, int32_t n) { YSignalKit::Square(x, x, n); }
void YSquareShape::BlockFloat(float* x, int32_t n) { YSignalKit::Square(x, x, n); }

double YFourthPowerShape::Inverse(double f) noexcept { return std::sqrt(std::sqrt(std::max(f, 0.0))); }
void YFourthPowerShape::Block(double* x, int32_t n) {
  // The kernel works in place and is not called for an empty or negative count.
  if (n > 0) YVectorKernelTable::RaiseToFourthPowerDouble(x, x, n);
}
void YFourthPowerShape::BlockFloat(float* x, int32_t n) {
  if (n > 0) YVectorKernelTable::RaiseToFourthPower(x, x, n);
}

// ---- YPercentSetting ----

YString YPercentSetting::FormatValueOf(double value) const { return FormatPercent(value); }

bool YPercentSetting::ReadText(const YString& text, double& value) const { return ReadNumber(text, 0.01, value); }

// ---- YFloatPercentSetting ----

YString YFloatPercentSetting::FormatValue() const { return FormatPercent(GetValue()); }

bool YFloatPercentSetting::ParseText(const YString& text) {
  double read;
  if (!ReadNumber(text, 0.01, read)) return false;
  constexpr double kLargestFloat = 3.4028234663852886e38;
  // Limited while still a double, because converting a double beyond the float range is undefined.
  // "150" arrives here as 1.5.
  return SetValue(static_cast<float>(std::clamp(read, -kLargestFloat, kLargestFloat)));
}

YString YFloatPercentSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatPercent(ValueAt(position));
}

// ---- YTimeSetting ----

bool YLinearFrequencySetting::Nudge(int32_t n) { return SetValue(ValueAt(Clamp01(GetNormalized() + n / 4000.0))); }

bool YLinearFrequencySetting::SetFromSeconds(double seconds) {
  // Written as a negated comparison so that NaN is refused too. A period of 0.5 s gives 2 Hz; the
  // result is true even if the value was already that.
  if (!(seconds > 1e-10)) return false;
  SetValue(1.0 / seconds);
  return true;
}

void YLinearFrequencySetting::CreateEntryPanel(YEditDialog& dialog) const {
  CreateNoteToFrequencyPanel(dialog, minimum_, maximum_);
}

YString YLinearFrequencySetting::FormatValueOf(double value) const { return FormatFrequency(value); }

bool YLinearFrequencySetting::ReadText(const YString& text, double& value) const {
  const double read = ParseFrequency(text);
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

void YTimeSetting::CreateEntryPanel(YEditDialog& dialog) const { CreateTempoSyncPanel(dialog); }

// With the p^4 curve and a range of 0 ... 2 s, n = 40 moves position 0.5 to 0.51, which is 0.125 s
// to about 0.135 s.
bool YTimeSetting::Nudge(int32_t n) { return SetValue(ValueAt(Clamp01(GetNormalized() + n * 0.00025))); }

YString YTimeSetting::FormatValueOf(double value) const { return FormatMilliseconds(value); }

// Typed milliseconds become stored seconds: "250" gives 0.25.
bool YTimeSetting::ReadText(const YString& text, double& value) const { return ReadNumber(text, 0.001, value); }

// ---- YLevelSetting ----

YString YLevelSetting::FormatValueOf(double value) const { return FormatDecibels(value * value); }

bool YLevelSetting::ReadText(const YString& text, double& value) const {
  double decibels = 0.0;
  if (!ReadNumber(text, 1.0, decibels)) return false;
  // The gain is the square of the stored amplitude, hence the root: 20 dB is gain 10, stored as
  // about 3.162. A finite but huge decibel number can still overflow here, so the result is
  // checked again.
  const double amplitude = std::sqrt(YDecibels::ToGain(decibels));
  if (!std::isfinite(amplitude)) return false;
  value = amplitude;
  return true;
}

// ---- YRatioSetting ----

bool YRatioSetting::Nudge(int32_t n) { return SetValue(ValueAt(Clamp01(GetNormalized() + n * 0.00025))); }

YString YRatioSetting::FormatValueOf(double value) const {
  if (std::fabs(value - 20.0) < 1e-10) return YString("Infinity");
  // The tolerance lets a value a rounding error below 1 still read "1.00 : 1".
  if (value >= 1.0 - 1e-10) {
    YFormat format(YString("{0.2} : 1"));
    format.AddDouble(value);
    return format.GetResult();
  }
  YFormat format(YString("1 : {0.2}"));
  // Mirrors the value around 1: 0.5 is shown as "1 : 1.50", and ReadText turns 1.5 back into 0.5.
  format.AddDouble(2.0 - value);
  return format.GetResult();
}

bool YRatioSetting::ReadText(const YString& text, double& value) const {
  // What the display writes must read back, "Infinity" included.
  YString trimmed(text);
  trimmed.TrimLeft();
  trimmed.TrimRight();
  const YString infinity("Infinity");
  // The lengths are compared first because the range comparison covers only as many characters as
  // the word has.
  if (trimmed.Length() == infinity.Length() && trimmed.CompareRangeNoCase(0, infinity, 0, infinity.Length()) == 0) {
    value = 20.0;
    return true;
  }
  // Has to come before the plain number: "1 : 1.50" starts with 1 and would otherwise be read as
  // the ratio 1. "4.00 : 1" is left to ReadNumber, which takes the leading 4.
  YScanner scanner(YString("1 : {0}"), text);
  if (scanner.GetFieldCount() == 1) {
    double expander = 0.0;
    scanner.GetDouble(&expander);
    if (!std::isfinite(expander)) return false;
    value = 2.0 - expander;
    return true;
  }
  return ReadNumber(text, 1.0, value);
}

// ---- YIntOffSetting ----

YString YIntOffSetting::FormatValue() const { return LoadRelaxed(*value_) <= minimum_ ? offText_ : YIntSetting::FormatValue(); }

YString YIntOffSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return position > 1e-10 ? YIntSetting::FormatNormalized(position) : offText_;
}

// ---- YSpecialIntSetting ----

YSpecialIntSetting::YSpecialIntSetting(int32_t* bound, int32_t specialValue, const YString& specialText,
                                       int32_t minimum, int32_t maximum)
    : YSpecialIntSetting(bound, bound != nullptr ? LoadRelaxed(*bound) : 0, specialValue, specialText, minimum,
                         maximum) {}

// The base takes the clamped value as its default; the value the owner handed in is the one a reset
// goes back to, so it is read before the base clamps the integer.
YSpecialIntSetting::YSpecialIntSetting(int32_t* bound, int32_t handedIn, int32_t specialValue,
                                       const YString& specialText, int32_t minimum, int32_t maximum)
    : YIntSetting(bound, minimum, maximum),
      special_(specialValue),
      specialText_(specialText),
      smallRange_(static_cast<int64_t>(maximum) - minimum <= kSmallRange) {
  // With 0 handed in and a range of 1 ... 64, the bound integer becomes 1 while 0 is passed on as
  // the default.
  SetDefault(handedIn);
}

YString YSpecialIntSetting::FormatValue() const {
  return LoadRelaxed(*value_) == special_ ? specialText_ : YIntSetting::FormatValue();
}

YString YSpecialIntSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  // The position is turned into its integer first, since the special value may lie anywhere in the
  // range.
  return ValueAt(position) == special_ ? specialText_ : YIntSetting::FormatNormalized(position);
}

YShortString YSpecialIntSetting::GetIndexText(int32_t index) const {
  const int32_t count = GetIndexCount();
  // A count of 1 would divide by zero. Index 3 of 7 values gives 3 / 6 = 0.5.
  const double position = count < 2 ? 0.0 : static_cast<double>(index) / (count - 1);
  return YShortString(FormatNormalized(position));
}

void YSpecialIntSetting::Bind(int32_t* bound) noexcept {
  // The pointer is kept, so the integer must outlive the binding. It is switched before the clamp,
  // which thus acts on the new integer and may change it at once.
  value_ = bound != nullptr ? bound : &local_;
  YIntSetting::Clamp();
}
