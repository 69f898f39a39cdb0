/*
 * Implements a float setting and the parameter built around it. The setting keeps the stored value
 * in its own variable or a bound one; typed text and positions are converted to a float and go
 * through SetValue, which stores, marks changed and clamps. The parameter adds a current value:
 * SetCurrentNormalized changes only that one, SetNormalized edits the stored one, and CommitValue
 * copies stored over current. Store saves the stored value, or the one a waiting position would
 * produce, and on loading writes both.
 */
#include "model/parameters/YFloatParameter.h"

#include <algorithm>
#include <cmath>

#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YCharacterFilter.h"
#include "core/text/YFormat.h"
#include "core/text/YNumberText.h"
#include "core/text/YValueText.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/parameters/YSettingDetail.h"
#include "model/parameters/YParameterModulation.h"
#include "model/parameters/YPendingStoreValues.h"
#include "model/parameters/YStoreDetail.h"

namespace {

using ysetting_detail::Clamp01;
using ysetting_detail::FindValue;
using ystore_detail::CarriesExclusionMark;

// A double narrowed to float without the undefined conversion of values beyond the float range.
float NarrowToFloat(double value) noexcept {
  // The largest finite float, written as a double. Infinity is limited to it as well, so code that
  // must refuse infinity has to test before narrowing, as SetValueText does.
  constexpr double kLargest = 3.4028234663852886e38;
  return static_cast<float>(std::clamp(value, -kLargest, kLargest));
}

}  // namespace

// ---- YFloatSetting ----

YFloatSetting::YFloatSetting(float* bound) : value_(bound != nullptr ? bound : &local_) {
  // A bound variable holding NaN or infinity is repaired in place. This must come first, because
  // the next line takes whatever the variable holds as the default.
  if (!std::isfinite(LoadRelaxed(*value_))) StoreRelaxed(*value_, 0.0f);
  default_ = LoadRelaxed(*value_);
  changed_ = true;
}

YString YFloatSetting::GetValueText() const { return DoubleToString(*value_, 8); }

void YFloatSetting::SetValueText(const YString& text) {
  const double read = text.ToDouble();
  // A refused number leaves both the value and the changed flag alone.
  if (!std::isfinite(read)) return;
  StoreRelaxed(*value_, NarrowToFloat(read));
  changed_ = true;
  Clamp();
}

bool YFloatSetting::ResetToDefault() {
  const float old = LoadRelaxed(*value_);
  changed_ = true;
  if (LoadRelaxed(*value_) != default_) StoreRelaxed(*value_, default_);
  Clamp();
  return LoadRelaxed(*value_) != old;
}

// Floats near 1 lie about 6e-8 or more apart, so there the tolerance amounts to equality; it makes
// a difference only for values close to 0.
bool YFloatSetting::IsDefault() const { return std::fabs(static_cast<double>(LoadRelaxed(*value_)) - default_) < 1e-10; }

void YFloatSetting::Store(const YStoreContext& context) {
  YSetting::Store(context);
  Clamp();
}

void YFloatSetting::LoadDefinition(const YXMLItem& item) {
  LoadID(item);
  ysetting_detail::LoadNumericDefinition(item, minimum_, maximum_, default_, *value_, changed_, format_,
                                         [](const YVariant& v) { return NarrowToFloat(v.ToDouble()); });
  if (const YVariant* v = FindValue(item, "inc")) step_ = NarrowToFloat(v->ToDouble());
  if (const YVariant* v = FindValue(item, "maxinc")) {
    bigStep_ = NarrowToFloat(v->ToDouble());
  } else {
    bigStep_ = std::max(bigStep_, step_);
  }
  // Clamps the value into the loaded range and derives both steps from that range, replacing the
  // increments read above.
  UpdateSteps();
}

const YCharacterFilter& YFloatSetting::GetInputFilter() const { return YDecimalFilter::Instance(); }

YString YFloatSetting::FormatValueOf(double value) const { return ysetting_detail::FormatNumberText(format_, value); }

// Exactly one field: a format with two placeholders, or a text that fills none, is no value.
bool YFloatSetting::ReadText(const YString& text, double& value) const {
  return ysetting_detail::ReadNumberText(format_, text, value);
}

bool YFloatSetting::ParseText(const YString& text) {
  double read;
  if (!ReadText(text, read)) return false;
  return SetValue(NarrowToFloat(read));
}

void YFloatSetting::Clamp() {
  const float clamped = LimitedValue(LoadRelaxed(*value_));
  if (clamped != LoadRelaxed(*value_)) {
    StoreRelaxed(*value_, clamped);
    changed_ = true;
  }
}

// The result compares the clamped value with the old one: at a maximum of 1, setting 2 returns
// false but still marks the setting changed.
bool YFloatSetting::SetValue(float value) {
  if (!std::isfinite(value)) return false;
  const float old = LoadRelaxed(*value_);
  StoreRelaxed(*value_, value);
  changed_ = true;
  Clamp();
  return LoadRelaxed(*value_) != old;
}

// Predicts what SetNormalized would leave, without writing anything. GetSavedValue relies on this,
// so a change to SetNormalized or SetValue must be repeated here.
float YFloatSetting::ValueAfterNormalized(double position) const {
  // SetNormalized's steps: SetValue(ValueAt(position)), which ignores a non-finite value, then Clamp.
  if (!SanePosition(position)) return GetValue();
  const float value = ValueAt(position);
  return std::isfinite(value) ? LimitedValue(value) : GetValue();
}

bool YFloatSetting::Step(int32_t n, int32_t shift) {
  // Each shift doubles the step up to bigStep_: for the range 0 to 1 the step is 0.00025, shift 3
  // gives 0.002, and shift 4 is held at 0.0025.
  const double amount = std::min(std::ldexp(static_cast<double>(step_), std::clamp(shift, -64, 64)),
                                 static_cast<double>(bigStep_));
  return SetValue(NarrowToFloat(LoadRelaxed(*value_) + n * amount));
}

bool YFloatSetting::Nudge(int32_t n) { return SetValue(NarrowToFloat(LoadRelaxed(*value_) + static_cast<double>(n) * step_)); }

double YFloatSetting::PositionOf(double value) const {
  // Equal limits would divide by zero below. Otherwise 45 in the range 20 to 120 gives 0.25, which
  // InverseShape turns into the position.
  if (maximum_ == minimum_) return InverseShape(0.0);
  return InverseShape(Clamp01((value - minimum_) / (static_cast<double>(maximum_) - minimum_)));
}

double YFloatSetting::GetNormalized() const { return maximum_ == minimum_ ? 0.0 : PositionOf(LoadRelaxed(*value_)); }

double YFloatSetting::GetNormalizedQuantized() const {
  return ysetting_detail::QuantizedPosition(GetNormalized(), stepCount_);
}

bool YFloatSetting::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  return SetValue(ValueAt(position));
}

YString YFloatSetting::FormatNormalized(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatValueOf(ValueAt(position));
}

double YFloatSetting::ParseNormalized(const YString& text) const {
  double value;
  return ReadText(text, value) ? PositionOf(value) : 0.0;
}

void YFloatSetting::UpdateSteps() {
  Clamp();
  const float range = maximum_ - minimum_;
  // A range of 0 to 1000 gives steps 0.25 and 2.5. An empty or reversed range gives no positive
  // step, so 1 and 10 are used.
  step_ = range * 0.00025f > 0.0f ? range * 0.00025f : 1.0f;
  bigStep_ = 10.0f * step_;
}

void YFloatSetting::SetRange(float minimum, float maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  // Also clamps the value: 0.9 becomes 0.5 when the range shrinks to 0 to 0.5. The default is not
  // adjusted.
  UpdateSteps();
}

float YFloatSetting::ValueAt(double position) const {
  return minimum_ + (maximum_ - minimum_) * static_cast<float>(Shape(position));
}

void YFloatSetting::ValuesAt(double* values, int32_t n) const {
  if (n <= 0) return;
  // The array holds positions on entry and values on return, so shaping must come before scaling.
  // The scaling is done in double, and the last digits can differ from ValueAt, which works in
  // float.
  ShapeBlock(values, n);
  YVectorKernelTable::ScaleAndOffsetDouble(values, values, n, static_cast<double>(maximum_) - minimum_, minimum_);
}

void YFloatSetting::ValuesAtFloat(float* values, int32_t n) const {
  if (n <= 0) return;
  ShapeBlockFloat(values, n);
  YVectorKernelTable::ScaleAndOffset(values, values, n, maximum_ - minimum_, minimum_);
}

// ---- YFloatParameter ----

bool YFloatParameter::SetCurrentNormalized(double position) {
  if (!SanePosition(position)) return false;
  // The stored value is not touched, so the next CommitValue replaces what is written here.
  // Listeners are told after the write and can read the new value.
  WriteCurrent(setting_.ValueAt(Clamp01(position)));
  NotifyValueListeners();
  return true;
}

bool YFloatParameter::SetNormalized(double position) {
  if (std::isnan(position)) return false;
  const bool changed = setting_.SetNormalized(position);
  // Sent even when the stored value did not move, since the return value reports that separately.
  NotifyEdited();
  return changed;
}

float YFloatParameter::GetSavedValue() const {
  // A position still waiting for this parameter takes precedence over the stored value, so a save
  // includes an edit that has not been applied yet.
  const double* waiting = YPendingStoreValues::Find(*this);
  return waiting != nullptr ? setting_.ValueAfterNormalized(*waiting) : setting_.GetValue();
}

double YFloatParameter::GetCurrentNormalized() const {
  if (setting_.GetMaximum() == setting_.GetMinimum()) return 0.0;
  return setting_.PositionOf(LoadRelaxed(*current_));
}

void YFloatParameter::CommitValue() {
  // Read once, so the current value and rampValue_ receive the same number.
  const float stored = setting_.GetValue();
  WriteCurrent(stored);
  StoreRelaxed(rampValue_, stored);
}

YString YFloatParameter::ValueToText(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatPercent(setting_.ValueAt(position));
}

double YFloatParameter::TextToValue(const YString& text) const {
  // The text is a percentage: "50" means the value 0.5, which in a range of 0 to 2 lies a quarter
  // of the way before InverseShape.
  const double value = text.ToDouble() * 0.01;
  return std::isfinite(value) ? setting_.PositionOf(value) : 0.0;
}

void YFloatParameter::Store(const YStoreContext& context, YStoreForm form) {
  if (context.item == nullptr || !HasFlag(YParameterFlag::Storable)) return;
  // Returning here skips the modulation below as well as the value.
  if (!HasFlag(YParameterFlag::StoreAlways) && CarriesExclusionMark(context.item)) return;
  const YKeyTrim trim = form == YStoreForm::Complete ? YKeyTrim::Trim : YKeyTrim::Keep;
  // Saving uses the current keys in all cases; the older ones serve only to load a context that
  // does not use the current keys.
  const YKeyForm keyForm = context.IsSaving() || context.UsesCurrentKeys() ? YKeyForm::Current : YKeyForm::Older;
  const YHashedName key(GetStorageKey(keyForm, trim));
  if (context.IsSaving()) {
    const float value = GetSavedValue();
    // A complete store writes defaults too; the other form leaves them out, and loading restores
    // them because a missing attribute gives the default.
    if (form == YStoreForm::Complete || std::fabs(static_cast<double>(value) - setting_.GetDefault()) >= 1e-10) {
      context.item->SetAttribute(key, YVariant(static_cast<double>(value)));
    }
  } else {
    // Starting from the default means that a parameter absent from the item is reset instead of
    // keeping its previous value.
    float value = setting_.GetDefault();
    const YXMLAttribute* attribute = context.item->FindAttribute(key);
    if (attribute != nullptr) {
      const double read = attribute->GetValue().ToDouble();
      if (std::isfinite(read)) value = NarrowToFloat(read);
    }
    // Limited here because WriteCurrent receives the number directly, without the clamp that
    // SetValue applies to the stored value.
    value = std::min(value, setting_.GetMaximum());
    value = std::max(value, setting_.GetMinimum());
    WriteCurrent(value);
    setting_.SetValue(value);
  }

  YParameterModulation* modulation = GetModulation();
  if (modulation == nullptr) return;
  // The subitem's name uses the current key form for loading as well, even when the value was
  // looked up under an older key. A key "Gain" gives "MODGain".
  YString name("MOD");
  name.Append(GetStorageKey(YKeyForm::Current, trim));
  YXMLItem& item = context.item->GetSubitem(name);
  modulation->Store(context.NestedFor(&item));
  // A neutral modulation leaves its item empty; the tree keeps no empty items.
  if (item.GetAttributeCount() == 0 && item.GetSubitemCount() == 0)
    context.item->RemoveSubitem(&item, YSubitemRemoval::Destroy);
}
