/*
 * Keeps a small signed number in one byte, reached through value_, which points at the object's
 * own byte or at one held elsewhere. The setters share a path: the input is narrowed to a byte,
 * stored and marked changed, then Clamp pulls it into the range. Their result tells whether the
 * byte ended up different, so a setter can return false and still leave changed_ set. ValueAt and
 * PositionOf convert between values and positions through the base's Shape and InverseShape. An
 * empty format_ makes typed text a switch instead of a number.
 */
#include "model/parameters/YByteSetting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YCharacterFilter.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "model/parameters/YSettingDetail.h"

namespace {

using ysetting_detail::FindValue;

// Limits in 64 bits before narrowing, so 300 becomes 127 instead of wrapping to 44.
int8_t ToByte(int64_t value) noexcept { return static_cast<int8_t>(std::clamp<int64_t>(value, -128, 127)); }

// An optional '-' and decimal digits up to the first other unit; false without a digit.
bool ReadDecimal(const YString& text, int64_t& value) noexcept {
  int32_t i = 0;
  const int32_t n = text.Length();
  const bool negative = i < n && text.At(i) == u'-';
  if (negative) ++i;
  const int32_t first = i;
  int64_t read = 0;
  for (; i < n && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    // Digits past this point are skipped but still consumed, so long input cannot overflow:
    // "12345" reads as 1234, which ToByte turns into 127 anyway.
    if (read < 1000) read = read * 10 + (text.At(i) - u'0');  // far past a byte already
  }
  value = negative ? -read : read;
  return i > first;
}

int8_t SwitchOf(const YString& text) noexcept { return text.Length() == 0 || text.At(0) == u'0' ? 0 : 1; }

}  // namespace

YByteSetting::YByteSetting(int8_t minimum, int8_t maximum) : minimum_(minimum), maximum_(maximum) {
  changed_ = true;
  // This also clamps the initial 0, so a range of 5 to 10 starts at 5 while the default stays 0.
  UpdateSteps();
}

// The byte is read as signed: with the range 0 to 1, a held 200 counts as -56 and becomes 0, while
// 7 becomes 1.
YByteSetting::YByteSetting(uint8_t* binding, int8_t minimum, int8_t maximum)
    : value_(binding != nullptr ? reinterpret_cast<int8_t*>(binding) : &own_), minimum_(minimum), maximum_(maximum) {
  // The steps' clamp is the construction's: a byte out of range is pulled in and marked changed,
  // one in range is taken as its holder left it.
  const int8_t before = *value_;
  UpdateSteps();
  if (*value_ != before) changed_ = true;
}

YString YByteSetting::GetValueText() const { return IntegerToString((*value_)); }

void YByteSetting::SetValueText(const YString& text) {
  (*value_) = SwitchOf(text);
  changed_ = true;
  Clamp();
}

bool YByteSetting::ResetToDefault() {
  const int8_t old = (*value_);
  (*value_) = default_;
  changed_ = true;
  Clamp();
  return (*value_) != old;
}

void YByteSetting::LoadDefinition(const YXMLItem& item) {
  LoadID(item);
  const auto read = [&](const char* key, int8_t& field) {
    const YVariant* v = FindValue(item, key);
    if (v != nullptr) field = ToByte(v->ToInt32());
    return v != nullptr;
  };
  read("min", minimum_);
  read("max", maximum_);
  const bool hasDefault = read("default", default_);
  if (hasDefault) {
    (*value_) = default_;
    changed_ = true;
  }
  // The read must stay the first operand, or "value" would be ignored whenever "default" is
  // present. With "value" 5 alone both fields become 5; with "default" 3 as well, the default
  // stays 3.
  if (read("value", (*value_)) && !hasDefault) default_ = (*value_);
  read("inc", step_);
  if (!read("maxinc", bigStep_)) bigStep_ = std::max(step_, bigStep_);
  if (const YVariant* format = FindValue(item, "format")) format_ = format->ToString();
  // Clamping waits until both limits are loaded, since the value may fit only the new range.
  UpdateSteps();
}

const YCharacterFilter& YByteSetting::GetInputFilter() const { return YIntegerFilter::Instance(); }

YString YByteSetting::FormatValueOf(int32_t value) const {
  if (format_.Length() == 0) return IntegerToString(value);
  YFormat format(format_);
  format.AddInteger(value);
  return format.GetResult();
}

bool YByteSetting::ParseText(const YString& text) {
  const int8_t old = (*value_);
  if (format_.Length() == 0) {
    (*value_) = SwitchOf(text);
  } else {
    int64_t read = 0;
    if (!ReadDecimal(text, read)) return false;
    (*value_) = ToByte(read);
  }
  changed_ = true;
  Clamp();
  return (*value_) != old;
}

void YByteSetting::Clamp() {
  // The limits are sorted because std::clamp is undefined when the lower one exceeds the upper.
  const int8_t clamped = std::clamp((*value_), std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  if (clamped != (*value_)) {
    (*value_) = clamped;
    changed_ = true;
  }
}

bool YByteSetting::SetValue(int32_t value) {
  const int8_t old = (*value_);
  (*value_) = ToByte(value);
  changed_ = true;
  Clamp();
  return (*value_) != old;
}

bool YByteSetting::Step(int32_t n, int32_t shift) {
  // Each shift doubles the step up to bigStep_: with steps 1 and 10, shift 3 moves by 8 and shift
  // 4 by 10. Shift -1 gives 0.5, which truncates to no movement.
  const double scaled = std::ldexp(static_cast<double>(step_), std::clamp(shift, -64, 64));
  const int64_t amount = static_cast<int64_t>(std::min(scaled, static_cast<double>(bigStep_)));
  return SetValue(ToByte((*value_) + static_cast<int64_t>(n) * amount));
}

bool YByteSetting::Nudge(int32_t n) {
  // Four counts make one step, but a smaller nonzero count still moves by one: 3 gives 1, -8 gives
  // -2.
  const int64_t magnitude = std::max<int64_t>(std::llabs(static_cast<int64_t>(n)) / 4, 1);
  const int64_t sign = n < 0 ? -1 : (n > 0 ? 1 : 0);
  return SetValue(ToByte((*value_) + sign * magnitude * step_));
}

double YByteSetting::PositionOf(double value) const {
  const double range = static_cast<double>(maximum_) - minimum_;
  if (range == 0.0) return InverseShape(0.0);
  return InverseShape(std::clamp((value - minimum_) / range, 0.0, 1.0));
}

bool YByteSetting::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  return SetValue(ValueAt(position));
}

YString YByteSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatValueOf(ValueAt(position));
}

double YByteSetting::ParseNormalized(const YString& text) const {
  if (format_.Length() == 0) return PositionOf(SwitchOf(text));
  int64_t read = 0;
  return ReadDecimal(text, read) ? PositionOf(static_cast<double>(ToByte(read))) : 0.0;
}

void YByteSetting::UpdateSteps() {
  Clamp();
  const int32_t range = maximum_ - minimum_;
  // A byte range spans at most 255, and 255 * 0.00025 is about 0.06, so the steps come out as 1
  // and 10.
  const int32_t step = static_cast<int32_t>(range * 0.00025);
  step_ = ToByte(std::max(step, 1));
  bigStep_ = ToByte(10 * step_);
}

int8_t YByteSetting::ValueAt(double position) const {
  const double range = static_cast<double>(maximum_) - minimum_;
  // Adding 0.5 before truncating rounds to the nearest value: for 0 to 10, a shaped position of
  // 0.26 gives 2.6 + 0.5, hence 3.
  return ToByte(minimum_ + static_cast<int64_t>(std::trunc(range * Shape(position) + 0.5)));
}
