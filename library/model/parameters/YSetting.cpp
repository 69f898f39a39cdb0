/*
 * Turns texts, normalized positions, steps and stored attributes into writes of one bound
 * variable, for floating-point, integer, list and logarithmic frequency values. Most writes follow
 * one path: convert the input, store it, mark the setting changed, clamp, then report whether the
 * final value differs from the old one. Readings go the other way, through the position mapping or
 * the text formatter. Step sizes, and for frequencies the cached logarithms, derive from the
 * range, so UpdateSteps has to follow every range change.
 */
#include "model/parameters/YSetting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YClamp32.h"
#include "core/text/YCharacterFilter.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/parameters/YEntryPanels.h"
#include "model/parameters/YSettingDetail.h"

namespace {

using ysetting_detail::Clamp01;
using ysetting_detail::FindValue;
using ysetting_detail::LoadNumericDefinition;

// An optional '-' and decimal digits up to the first other unit; saturates instead of wrapping.
int64_t ReadDecimal(const YString& text) noexcept {
  int32_t i = 0;
  const int32_t n = text.Length();
  const bool negative = i < n && text.At(i) == u'-';
  if (negative) ++i;
  // The magnitude saturates at 2^63: every digit is read, none can overflow.
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  uint64_t magnitude = 0;
  for (; i < n && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text.At(i) - u'0');
    // The limit is tested before multiplying. With digit 8 the bound is 922337203685477580, which
    // just lets 9223372036854775808, exactly 2^63, through. A saturated magnitude exceeds the
    // bound for every digit and so stays saturated.
    magnitude = magnitude > (kLimit - digit) / 10 ? kLimit : magnitude * 10 + digit;
  }
  // 2^63 has no positive int64 counterpart, so it maps straight to the minimum instead of being
  // cast and negated. A text without digits leaves the magnitude at 0 and reads as 0.
  if (negative) return magnitude >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  return magnitude >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
}


YHashedName KeyOf(const YTinyString& id) { return YHashedName(id.ToString()); }

}  // namespace

// ---- YSetting ----

void YSetting::Store(const YStoreContext& context) {
  if (context.item == nullptr) return;
  const YHashedName key = KeyOf(id_);
  if (context.IsSaving()) {
    // Since a default value leaves no attribute, changing a setting's default also changes what
    // items saved without the attribute load as.
    if (IsDefault()) return;
    context.item->SetAttribute(key, YVariant(GetValueText()));
    return;
  }
  const YXMLAttribute* attribute = context.item->FindAttribute(key);
  if (attribute != nullptr) {
    // An attribute that is present but rejected does not fall back to the default: a non-finite
    // number in a YValueSetting, or an unknown name in a YEnumSetting, leaves the current value in
    // place.
    SetValueText(attribute->GetValue().ToString());
  } else {
    ResetToDefault();
  }
}

void YSetting::LoadID(const YXMLItem& item) {
  if (const YVariant* id = FindValue(item, "id")) id_ = YTinyString(id->ToString());
}

// ---- YValueSettingBase ----

YShortString YValueSettingBase::GetIndexText(int32_t index) const {
  const int32_t n = GetIndexCount();
  // Spreads the indices evenly over the positions: of 5 indices, index 2 lies at 0.5. A count of 1
  // would divide by zero, so counts below 2 use position 0.
  return FormatNormalizedShort(n < 2 ? 0.0 : static_cast<double>(index) / (n - 1));
}

YListCaptionRef YValueSettingBase::GetValueCaption(int32_t index) const {
  return YListCaption::MakeText(GetIndexText(index).ToString(), kListCaptionAlignment);
}

bool YValueSettingBase::SetIndex(int32_t index) {
  const int32_t n = GetIndexCount();
  // An index past the end is not refused here: index 6 of 5 gives position 1.5, and the clamping
  // in the subclass's SetNormalized brings the value back into range.
  return SetNormalized(n < 2 ? 0.0 : static_cast<double>(index) / (n - 1));
}

// ---- YValueSetting ----

YValueSetting::YValueSetting(double* bound, double minimum, double maximum)
    : value_(bound != nullptr ? bound : &local_), minimum_(minimum), maximum_(maximum) {
  // NaN would pass through Clamp unchanged, because its comparisons are false, and would then
  // become the default. An infinite value also starts at the minimum, whichever its sign.
  if (!std::isfinite(LoadRelaxed(*value_))) StoreRelaxed(*value_, minimum_);
  // The default is the value as clamped: one taken before could lie outside the range, where no
  // value can reach it and IsDefault would never hold.
  YValueSetting::Clamp();
  default_ = LoadRelaxed(*value_);
  YValueSetting::UpdateSteps();
}

// BindLike may write local_ while value_ is being initialised, so local_ must stay declared before
// value_; otherwise its own initialiser would overwrite the copied value. Format, step count and
// default are not taken from binding. Clamping acts on a shared variable, so a narrower range here
// also changes what binding reads.
YValueSetting::YValueSetting(const YValueSetting& binding, double minimum, double maximum)
    : value_(BindLike(binding, binding.value_, binding.local_, local_)), minimum_(minimum), maximum_(maximum) {
  if (!std::isfinite(LoadRelaxed(*value_))) StoreRelaxed(*value_, minimum_);
  YValueSetting::Clamp();  // before the default is taken, as above
  default_ = LoadRelaxed(*value_);
  YValueSetting::UpdateSteps();
}

YString YValueSetting::GetValueText() const { return DoubleToString(LoadRelaxed(*value_), 10); }

// Ignores format_, as GetValueText does, so stored texts stay readable when the display format
// changes. Frequencies inherit this and are stored as plain numbers without a unit.
void YValueSetting::SetValueText(const YString& text) {
  const double value = text.ToDouble();
  if (!std::isfinite(value)) return;
  StoreRelaxed(*value_, value);
  MarkChanged();
  Clamp();
}

bool YValueSetting::ResetToDefault() {
  const double old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, default_);
  MarkChanged();
  // SetDefault accepts a default without checking it against the range, so a reset has to clamp as
  // well.
  Clamp();
  return LoadRelaxed(*value_) != old;
}

// The tolerance is absolute: a value that returns from a position round trip with an error of
// 1e-15 still counts as the default and is not saved.
bool YValueSetting::IsDefault() const { return std::fabs(LoadRelaxed(*value_) - default_) < 1e-10; }

void YValueSetting::Store(const YStoreContext& context) {
  YSetting::Store(context);
  // This also runs when saving or when there is no item, so a bound variable that its owner wrote
  // beyond the range is limited here too.
  Clamp();
}

void YValueSetting::LoadDefinition(const YXMLItem& item) {
  LoadID(item);
  LoadNumericDefinition(item, minimum_, maximum_, default_, *value_, changed_, format_,
                        [](const YVariant& v) { return v.ToDouble(); });
  // The load gets range, value and default by reference and may alter them, while the steps still
  // belong to the old range; UpdateSteps recomputes them and clamps the value.
  UpdateSteps();
}

const YCharacterFilter& YValueSetting::GetInputFilter() const { return YDecimalFilter::Instance(); }

YString YValueSetting::FormatValueOf(double value) const { return ysetting_detail::FormatNumberText(format_, value); }

bool YValueSetting::ReadText(const YString& text, double& value) const {
  return ysetting_detail::ReadNumberText(format_, text, value);
}

bool YValueSetting::ParseText(const YString& text) {
  double value;
  // A rejected text returns before the changed flag is set. A text that reads as the present value
  // does set the flag, although the method returns false.
  if (!ReadText(text, value)) return false;
  const double old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, value);
  MarkChanged();
  Clamp();
  return LoadRelaxed(*value_) != old;
}

void YValueSetting::Clamp() {
  // std::clamp is undefined when its low bound exceeds the high one, so the ends are sorted first.
  // A range from 10 down to 0 is therefore valid and limits 12 to 10.
  const double clamped = std::clamp(LoadRelaxed(*value_), std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  // Storing only on a difference keeps a mere check from raising the changed flag.
  if (clamped != LoadRelaxed(*value_)) {
    StoreRelaxed(*value_, clamped);
    MarkChanged();
  }
}

bool YValueSetting::SetValue(double value) {
  if (!std::isfinite(value)) return false;
  const double old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, value);
  MarkChanged();
  Clamp();
  return LoadRelaxed(*value_) != old;
}

double YValueSetting::ValueAfterNormalized(double position) const {
  // SetNormalized's steps: SetValue(ValueAt(position)), which ignores a non-finite value, then Clamp.
  if (!SanePosition(position)) return GetValue();
  const double value = ValueAt(position);
  return std::isfinite(value) ? LimitedValue(value) : GetValue();
}

bool YValueSetting::Step(int32_t n, int32_t shift) {
  // Each shift doubles the step, and the cap applies to one step, not to the product with n. Over
  // a range of 400 the step is 0.1 and the big step 1: shift 2 moves 0.4 per unit of n, and shift
  // 4 would move 1.6 but is held at 1.
  return SetValue(LoadRelaxed(*value_) + n * std::min(std::ldexp(step_, shift), bigStep_));
}

bool YValueSetting::Nudge(int32_t n) { return SetValue(LoadRelaxed(*value_) + n * step_); }

double YValueSetting::PositionOf(double value) const {
  if (maximum_ == minimum_) return InverseShape(0.0);
  // A range given upside down works because both differences change sign: from 10 down to 0, the
  // value 7.5 gives -2.5 / -10 = 0.25.
  return InverseShape(Clamp01((value - minimum_) / (maximum_ - minimum_)));
}

double YValueSetting::GetNormalized() const { return NormalizedOf(LoadRelaxed(*value_)); }

double YValueSetting::GetNormalizedQuantized() const {
  return ysetting_detail::QuantizedPosition(GetNormalized(), stepCount_);
}

bool YValueSetting::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  return SetValue(ValueAt(position));
}

YString YValueSetting::FormatNormalized(double position) const {
  // SetNormalized can ignore NaN, but a text has to be returned here, so NaN shows the value at
  // position 0.
  if (!SanePosition(position)) position = 0.0;
  return FormatValueOf(ValueAt(position));
}

double YValueSetting::ParseNormalized(const YString& text) const {
  double value;
  return ReadText(text, value) ? PositionOf(value) : 0.0;
}

void YValueSetting::UpdateSteps() {
  Clamp();
  const double range = maximum_ - minimum_;
  // Divides the range into 4000 fine steps: -24 ... 24 gives 0.012, with a big step of 0.12. An
  // empty or reversed range would give a zero or negative step and takes 1 instead. Sizes given
  // through SetSteps are overwritten, so owners must set theirs after SetRange or LoadDefinition.
  step_ = range * 0.00025 > 0.0 ? range * 0.00025 : 1.0;
  bigStep_ = 10.0 * step_;
}

void YValueSetting::SetRange(double minimum, double maximum) {
  // Both ends are replaced before UpdateSteps, so that its Clamp never sees one new end paired
  // with an old one.
  minimum_ = minimum;
  maximum_ = maximum;
  UpdateSteps();
}

double YValueSetting::ValueAt(double position) const { return minimum_ + (maximum_ - minimum_) * Shape(position); }

// The block form of ValueAt: positions come in and values go out in the same array. A subclass
// that overrides Shape has to override ShapeBlock and ShapeBlockFloat to match, or block and
// single results differ.
void YValueSetting::ValuesAt(double* values, int32_t n) const {
  if (n <= 0) return;
  ShapeBlock(values, n);
  YVectorKernelTable::ScaleAndOffsetDouble(values, values, n, maximum_ - minimum_, minimum_);
}

void YValueSetting::ValuesAtFloat(float* values, int32_t n) const {
  if (n <= 0) return;
  ShapeBlockFloat(values, n);
  // The difference is taken in double and narrowed afterwards, so two large ends lying close
  // together do not lose their distance to float rounding.
  YVectorKernelTable::ScaleAndOffset(values, values, n, static_cast<float>(maximum_ - minimum_),
                                     static_cast<float>(minimum_));
}

// ---- YIntegerSetting ----

namespace {

using WideInteger = __int128;

// Compares in 128 bits before narrowing: 40000 becomes 32767 as an int16_t, where a plain cast
// would wrap to -25536.
template <typename T>
T SaturateInteger(WideInteger value) noexcept {
  if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

}  // namespace

template <typename T>
YIntegerSetting<T>::YIntegerSetting(T* bound, T minimum, T maximum)
    : value_(bound != nullptr ? bound : &local_), minimum_(minimum), maximum_(maximum) {
  // The default is the value as clamped, so that a bound value outside the range still has a
  // default the setting can reach.
  YIntegerSetting::Clamp();
  default_ = LoadRelaxed(*value_);
  YIntegerSetting::UpdateSteps();
}

template <typename T>
YIntegerSetting<T>::YIntegerSetting(const YIntegerSetting& binding, T minimum, T maximum)
    : value_(BindLike(binding, binding.value_, binding.local_, local_)), minimum_(minimum), maximum_(maximum) {
  YIntegerSetting::Clamp();  // before the default is taken, as above
  default_ = LoadRelaxed(*value_);
  YIntegerSetting::UpdateSteps();
}

template <typename T>
YString YIntegerSetting<T>::GetValueText() const {
  return IntegerToString(LoadRelaxed(*value_));
}

template <typename T>
void YIntegerSetting<T>::SetValueText(const YString& text) {
  // The limits act in sequence. For an int16_t setting with maximum 100, the text "70000" is read
  // as 70000, saturates to 32767 and is clamped to 100.
  StoreRelaxed(*value_, SaturateInteger<T>(ReadDecimal(text)));
  MarkChanged();
  Clamp();
}

template <typename T>
bool YIntegerSetting<T>::ResetToDefault() {
  const T old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, default_);
  MarkChanged();
  Clamp();
  return LoadRelaxed(*value_) != old;
}

template <typename T>
void YIntegerSetting<T>::Store(const YStoreContext& context) {
  YSetting::Store(context);
  Clamp();
}

template <typename T>
void YIntegerSetting<T>::LoadDefinition(const YXMLItem& item) {
  LoadID(item);
  LoadNumericDefinition(item, minimum_, maximum_, default_, *value_, changed_, format_,
                        [](const YVariant& v) { return SaturateInteger<T>(v.ToInt64()); });
  UpdateSteps();
}

template <typename T>
const YCharacterFilter& YIntegerSetting<T>::GetInputFilter() const {
  return YIntegerFilter::Instance();
}

template <typename T>
YString YIntegerSetting<T>::FormatValueOf(T value) const {
  if (format_.IsEmpty()) return IntegerToString(value);
  YFormat format(format_.ToString());
  format.AddInteger(value);
  return format.GetResult();
}

template <typename T>
bool YIntegerSetting<T>::ReadText(const YString& text, int64_t& value) const {
  // Without a format no text is refused: "12 dB" reads as 12 and "abc" as 0. With a format, a
  // failed scan returns false and leaves value unset, so callers must test the result first.
  if (format_.IsEmpty()) {
    value = ReadDecimal(text);
    return true;
  }
  YScanner scanner(format_.ToString(), text);
  if (!ysetting_detail::ScannedNumber(scanner)) return false;
  int64_t read = 0;
  scanner.GetInt64(&read);
  value = read;
  return true;
}

template <typename T>
bool YIntegerSetting<T>::ParseText(const YString& text) {
  int64_t value;
  if (!ReadText(text, value)) return false;
  return SetValue(value);
}

template <typename T>
void YIntegerSetting<T>::Clamp() {
  // The maximum first, then the minimum: a range given upside down ends at its minimum.
  const T value = LoadRelaxed(*value_);
  // With minimum 10 and maximum 0, both 5 and 20 end at 10. YValueSetting differs: it treats such
  // a range as the interval between the two ends.
  T clamped = value > maximum_ ? maximum_ : value;
  if (clamped < minimum_) clamped = minimum_;
  if (clamped != value) {
    StoreRelaxed(*value_, clamped);
    MarkChanged();
  }
}

template <typename T>
bool YIntegerSetting<T>::SetValue(int64_t value) {
  const T old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, SaturateInteger<T>(value));
  MarkChanged();
  Clamp();
  return LoadRelaxed(*value_) != old;
}

template <typename T>
bool YIntegerSetting<T>::Step(int32_t n, int32_t shift) {
  // The cap by bigStep_ is applied in double, before the cast, so the cast never meets a number
  // too large for the integer. With step 1 and big step 10, shift 3 moves by 8, shift 4 by 10, and
  // shift -1 not at all, because 0.5 truncates to 0.
  const double scaled = std::ldexp(static_cast<double>(step_), std::clamp(shift, -64, 64));
  const WideInteger amount = static_cast<WideInteger>(std::min(scaled, static_cast<double>(bigStep_)));
  // An int32 count times an int64 amount, plus the value, fits in 128 bits, so the sum saturates
  // instead of wrapping.
  return SetValue(SaturateInteger<int64_t>(WideInteger{LoadRelaxed(*value_)} + WideInteger{n} * amount));
}

template <typename T>
bool YIntegerSetting<T>::Nudge(int32_t n) {
  // Four units of n make one step, with a minimum of one: 1 to 7 move one step, 8 moves two. For n
  // = 0 the magnitude is still 1, but the sign of 0 cancels it. Widening before llabs gives the
  // smallest int32 a valid magnitude.
  const int64_t magnitude = std::max<int64_t>(std::llabs(static_cast<int64_t>(n)) / 4, 1);
  const int64_t sign = n < 0 ? -1 : (n > 0 ? 1 : 0);
  return SetValue(SaturateInteger<int64_t>(WideInteger{LoadRelaxed(*value_)} + WideInteger{sign * magnitude} * step_));
}

template <typename T>
double YIntegerSetting<T>::PositionOf(double value) const {
  // The ends are converted before subtracting, since the difference of two int64 ends can
  // overflow.
  const double range = static_cast<double>(maximum_) - static_cast<double>(minimum_);
  if (range == 0.0) return InverseShape(0.0);
  return InverseShape(Clamp01((value - static_cast<double>(minimum_)) / range));
}

template <typename T>
double YIntegerSetting<T>::GetNormalized() const {
  // An empty range reports 0 directly, whatever a subclass's InverseShape gives for 0.
  return maximum_ == minimum_ ? 0.0 : PositionOf(static_cast<double>(LoadRelaxed(*value_)));
}

template <typename T>
bool YIntegerSetting<T>::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  return SetValue(ValueAt(position));
}

template <typename T>
YString YIntegerSetting<T>::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatValueOf(ValueAt(position));
}

template <typename T>
double YIntegerSetting<T>::ParseNormalized(const YString& text) const {
  int64_t value;
  return ReadText(text, value) ? PositionOf(static_cast<double>(value)) : 0.0;
}

template <typename T>
int32_t YIntegerSetting<T>::GetIndexCount() const {
  // The full int32 range has 2^32 values and saturates to 2147483647. A reversed range gives a
  // count of 0 or less, which GetIndexText and SetIndex handle as fewer than 2.
  return SaturateInteger<int32_t>(WideInteger{maximum_} - minimum_ + 1);
}

template <typename T>
void YIntegerSetting<T>::UpdateSteps() {
  Clamp();
  const double range = static_cast<double>(WideInteger{maximum_} - minimum_);
  // The fraction is dropped and the step never falls below 1: a range of 100 gives 0.025 and so
  // step 1, while 50000 gives 12.5, so step 12 and big step 120.
  const WideInteger step = static_cast<WideInteger>(range * 0.00025);
  step_ = step < 2 ? 1 : SaturateInteger<T>(step);
  bigStep_ = SaturateInteger<T>(WideInteger{10} * step_);
}

template <typename T>
void YIntegerSetting<T>::SetRange(T minimum, T maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  UpdateSteps();
}

template <typename T>
T YIntegerSetting<T>::ValueAt(double position) const {
  const double range = static_cast<double>(WideInteger{maximum_} - minimum_);
  // Adding one half before truncating rounds to the nearest integer: over 0 ... 3, position 0.5
  // gives 1.5 + 0.5 = 2.
  const double offset = std::trunc(range * Shape(position) + 0.5);
  // A position outside 0 ... 1 (or not a number) can ask for an offset no integer holds.
  if (!(std::fabs(offset) < 0x1p100)) return offset > 0 ? maximum_ : minimum_;
  // This saturates to T, not to the range; keeping the value within minimum and maximum is left to
  // the Clamp behind SetValue.
  return SaturateInteger<T>(WideInteger{minimum_} + static_cast<WideInteger>(offset));
}

// Unlike ValueAt, the block form does not round: over 0 ... 3, position 0.5 gives 1.5 here and 2
// there. A reader that needs whole numbers has to round them itself.
template <typename T>
void YIntegerSetting<T>::ValuesAt(double* values, int32_t n) const {
  if (n <= 0) return;
  ShapeBlock(values, n);
  YVectorKernelTable::ScaleAndOffsetDouble(values, values, n,
                                           static_cast<double>(maximum_) - static_cast<double>(minimum_),
                                           static_cast<double>(minimum_));
}

template <typename T>
void YIntegerSetting<T>::ValuesAtFloat(float* values, int32_t n) const {
  if (n <= 0) return;
  ShapeBlockFloat(values, n);
  YVectorKernelTable::ScaleAndOffset(values, values, n,
                                     static_cast<float>(static_cast<double>(maximum_) - static_cast<double>(minimum_)),
                                     static_cast<float>(minimum_));
}

// The header declares these three as extern templates and the member bodies are defined here, so a
// further width needs both a declaration there and an instantiation here.
template class YIntegerSetting<int16_t>;
template class YIntegerSetting<int32_t>;
template class YIntegerSetting<int64_t>;

// ---- YEnumSetting ----

YEnumSetting::YEnumSetting(int32_t* bound, const NameTable* names, int32_t count)
    : value_(bound != nullptr ? bound : &local_), names_(names), count_(count < 0 ? 0 : count) {
  // The bound index becomes the default without being clamped, unlike in the numeric settings.
  default_ = LoadRelaxed(*value_);
  listFlag_ = 1;
}

YString YEnumSetting::NameAt(int32_t index) const {
  // The table is looked up through names_ on every call, so a replaced table takes effect at once.
  // count_ stays fixed, so a replacement needs at least count_ entries. Null entries read as empty
  // names.
  if (index < 0 || index >= count_ || names_ == nullptr || *names_ == nullptr) return YString();
  const char* name = (*names_)[index];
  return name != nullptr ? YString::FromStaticText(name) : YString();
}

int32_t YEnumSetting::FindName(const YString& name) const {
  for (int32_t i = 0; i < count_; ++i) {
    const YString candidate = NameAt(i);
    // Comparing the lengths first keeps "Sine" from matching "Sine 2". The first match wins, so of
    // two entries with the same name, the second is saved by name and loads as the first.
    if (candidate.Length() == name.Length() && candidate.CompareRangeNoCase(0, name, 0, name.Length()) == 0) return i;
  }
  return -1;
}

void YEnumSetting::SetValueText(const YString& text) {
  ParseText(text);
  Clamp();
}

bool YEnumSetting::ResetToDefault() {
  const int32_t old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, default_);
  MarkChanged();
  Clamp();
  return LoadRelaxed(*value_) != old;
}

void YEnumSetting::LoadDefinition(const YXMLItem& item) { LoadID(item); }

void YEnumSetting::Store(const YStoreContext& context) {
  YSetting::Store(context);
  Clamp();
}

const YCharacterFilter& YEnumSetting::GetInputFilter() const { return YAnyCharacterFilter::Instance(); }

bool YEnumSetting::ParseText(const YString& text) {
  const int32_t index = FindName(text);
  if (index < 0) return false;
  const int32_t old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, index);
  MarkChanged();
  return index != old;
}

void YEnumSetting::Clamp() {
  int32_t clamped = LoadRelaxed(*value_);
  // An empty list needs its own case, because count_ - 1 would store -1.
  if (count_ == 0 || clamped < 0) {
    clamped = 0;
  } else if (clamped >= count_) {
    clamped = count_ - 1;
  }
  if (clamped != LoadRelaxed(*value_)) {
    StoreRelaxed(*value_, clamped);
    MarkChanged();
  }
}

bool YEnumSetting::Step(int32_t n, int32_t shift) {
  (void)shift;
  const int32_t old = LoadRelaxed(*value_);
  // The sum is formed in 64 bits, since a large index plus n could overflow 32.
  StoreRelaxed(*value_, Clamp32(static_cast<int64_t>(LoadRelaxed(*value_)) + n));
  MarkChanged();
  Clamp();
  return LoadRelaxed(*value_) != old;
}

bool YEnumSetting::Nudge(int32_t n) {
  const int64_t magnitude = std::max<int64_t>(std::llabs(static_cast<int64_t>(n)) / 4, 1);
  return Step(static_cast<int32_t>(n < 0 ? -magnitude : (n > 0 ? magnitude : 0)), 0);
}

double YEnumSetting::GetNormalized() const {
  if (count_ < 2) return 0.0;
  // The index is limited for this reading only, because SetIndex can leave one outside the table.
  // Of 5 names, index 2 gives 0.5.
  return static_cast<double>(std::clamp(LoadRelaxed(*value_), 0, count_ - 1)) / (count_ - 1);
}

int32_t YEnumSetting::IndexAt(double position) const {
  if (count_ == 0) return 0;
  // Cuts 0 ... 1 into count_ equal bands. With 4 names, 0.3 gives 0.7, rounded to 1, while 1.0
  // gives 3.5, rounded to 4 and clamped to 3. The positions GetNormalized reports fall into their
  // own index's band, so they convert back unchanged.
  const double index = std::nearbyint(count_ * position - 0.5);
  return static_cast<int32_t>(std::clamp(index, 0.0, static_cast<double>(count_ - 1)));
}

YString YEnumSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return NameAt(IndexAt(position));
}

bool YEnumSetting::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  const int32_t old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, IndexAt(position));
  MarkChanged();
  Clamp();
  return LoadRelaxed(*value_) != old;
}

double YEnumSetting::ParseNormalized(const YString& text) const {
  const int32_t index = FindName(text);
  // An unknown name gives 0, the same position as the first name, so callers cannot tell the two
  // apart by the result.
  return index < 0 || count_ < 2 ? 0.0 : static_cast<double>(index) / (count_ - 1);
}

bool YEnumSetting::SetIndex(int32_t index) {
  const int32_t old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, index);
  MarkChanged();
  return index != old;
}

// ---- YFrequencySetting ----

void YFrequencySetting::CreateEntryPanel(YEditDialog& dialog) const {
  CreateNoteToFrequencyPanel(dialog, minimum_, maximum_);
}

YFrequencySetting::YFrequencySetting(double* bound, double minimum, double maximum)
    : YValueSetting(bound, minimum, maximum) {
  // While the base constructor runs, this class's override is not reached, so the logarithms have
  // to be computed here.
  YFrequencySetting::UpdateSteps();
}

YString YFrequencySetting::FormatValueOf(double value) const { return FormatFrequency(value); }

bool YFrequencySetting::ReadText(const YString& text, double& value) const {
  const double read = ParseFrequency(text);
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

bool YFrequencySetting::Nudge(int32_t n) {
  // Moves by position rather than by hertz, so each unit of n changes the frequency by the same
  // ratio: over 20 ... 20000 that is 1000^0.00025, about 1.0017.
  return SetValue(ValueAt(Clamp01(GetNormalized() + n * 0.00025)));
}

bool YFrequencySetting::SetFromSeconds(double seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negative times. The
  // true returned below means the time was accepted, not that the value changed: 0.002 s sets 500
  // Hz even when it was 500 already.
  if (!(seconds > 1e-10)) return false;
  SetValue(1.0 / seconds);
  return true;
}

double YFrequencySetting::PositionOf(double value) const {
  if (!HasLogRange()) return 0.0;
  // Raising the value to the minimum first keeps zero and negative input away from the logarithm.
  // Over 20 ... 20000, 200 gives one third.
  return Clamp01((std::log(std::max(value, minimum_)) - logMinimum_) / (logMaximum_ - logMinimum_));
}

void YFrequencySetting::UpdateSteps() {
  YValueSetting::UpdateSteps();
  // The 0 kept for an end without a logarithm is never used, since the code reading these fields
  // tests HasLogRange first.
  logMinimum_ = minimum_ > 0.0 ? std::log(minimum_) : 0.0;
  logMaximum_ = maximum_ > 0.0 ? std::log(maximum_) : 0.0;
}

double YFrequencySetting::ValueAt(double position) const {
  // Between the ends, equal position steps are equal ratios: over 20 ... 20000, position 0.5 gives
  // the geometric mean, about 632.5.
  if (!HasLogRange() || position <= 0.0) return minimum_;
  if (position >= 1.0) return maximum_;  // exact ends, whatever exp(log(x)) rounds to
  return std::exp(logMinimum_ + (logMaximum_ - logMinimum_) * position);
}

// The exponent over the block, then one exponential of the whole block.
void YFrequencySetting::ValuesAt(double* values, int32_t n) const {
  if (n <= 0) return;
  if (!HasLogRange()) {
    YSignalKit::Set(values, minimum_, n);
    return;
  }
  // Unlike ValueAt, this neither limits the positions nor pins the ends: position 1 gives the
  // exponential of logMaximum_, which may miss maximum_ by a rounding error.
  YVectorKernelTable::ScaleAndOffsetDouble(values, values, n, logMaximum_ - logMinimum_, logMinimum_);
  YSignalKit::Exp(values, values, n);
}

void YFrequencySetting::ValuesAtFloat(float* values, int32_t n) const {
  if (n <= 0) return;
  if (!HasLogRange()) {
    YSignalKit::Set(values, static_cast<float>(minimum_), n);
    return;
  }
  YVectorKernelTable::ScaleAndOffset(values, values, n, static_cast<float>(logMaximum_ - logMinimum_),
                                     static_cast<float>(logMinimum_));
  YSignalKit::Exp(values, values, n);
}
