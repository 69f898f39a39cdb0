/*
 * Gives the host and the editor a MultiParameter's stored value as a position, text, value count
 * and caption, and takes positions and texts back. The setting hands texts to the owning
 * MultiParameter and falls back to the plain range behaviour without one. The parameter snaps what
 * it reads to the steps of GetValueCount, while the stored value keeps its own unsnapped position.
 * So a position that is read can differ from the stored one, and SetNormalized has to recognise
 * its own reading when it comes back.
 */
#include "model/multiparameters/YMultiParameterValue.h"

#include <algorithm>
#include <cmath>

#include "model/base/YAudioPluginBase.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/parameters/YPendingStoreValues.h"

namespace {

constexpr double kUnchanged = 1e-8;
constexpr double kParseTolerance = 1e-10;
constexpr int32_t kFirstChoiceEditorMode = 9;  // "Check-boxes"
constexpr int32_t kLastChoiceEditorMode = 15;  // "Selector (big)"

}  // namespace

bool IsChoiceEditorMode(int32_t editorMode) noexcept {
  return editorMode >= kFirstChoiceEditorMode && editorMode <= kLastChoiceEditorMode;
}

// ---- the setting ----

YString YMultiParameterValueSetting::FormatValue() const {
  const double position = maximum_ != minimum_ ? PositionOf(LoadRelaxed(*value_)) : 0.0;
  return FormatNormalized(position);
}

YString YMultiParameterValueSetting::FormatNormalized(double position) const {
  return multiParameter_ != nullptr ? multiParameter_->GetValueText(position) : YValueSetting::FormatNormalized(position);
}

double YMultiParameterValueSetting::ParseNormalized(const YString& text) const {
  return multiParameter_ != nullptr ? multiParameter_->ParseValueText(text) : YValueSetting::ParseNormalized(text);
}

bool YMultiParameterValueSetting::ParseText(const YString& text) {
  const double position = ParseNormalized(text);
  // A NaN would pass the tolerance test below, since comparisons with NaN are false, and would
  // then be stored and slip through both limits.
  if (!std::isfinite(position)) return false;
  const double value = minimum_ + position * (maximum_ - minimum_);
  if (std::fabs(value - LoadRelaxed(*value_)) < kParseTolerance) return false;
  StoreRelaxed(*value_, value);
  changed_ = true;
  // Parsed positions are not limited before this: "150" read as a percent gives 1.5, which ends at
  // maximum_.
  if (LoadRelaxed(*value_) > maximum_) StoreRelaxed(*value_, maximum_);
  if (LoadRelaxed(*value_) < minimum_) StoreRelaxed(*value_, minimum_);
  return true;
}

void YMultiParameterValueSetting::AddInputPanels(YParameterControlBase& control) {
  if (multiParameter_ != nullptr) multiParameter_->AddInputPanels(control);
}

// ---- the parameter ----

int32_t YMultiParameterValue::GetValueCount() const {
  const YMultiParameter* owner = GetMultiParameter();
  if (owner == nullptr) return 0;
  switch (owner->mode) {
    case YMultiParameterMode::Switch:
    case YMultiParameterMode::Trigger: return 2;
    case YMultiParameterMode::Banks:
      // Decided before the stepped-continuous test, so a choice control keeps its count whatever
      // that option says. 4 cyclic banks give 5 values, and BankName wraps the last one, index 4,
      // to bank 0.
      if (IsChoiceEditorMode(owner->editor.editorMode)) return owner->GetBankCount() + (owner->cyclicMode ? 1 : 0);
      break;
    default: break;
  }
  if (owner->IsSteppedContinuous()) return 0;
  const int32_t n = owner->GetStepCount();
  return n >= 3 ? n : 0;
}

double YMultiParameterValue::GetNormalized() const { return OnStep(GetSetting()->GetNormalized()); }

double YMultiParameterValue::GetSavedNormalized() const {
  if (YPendingStoreValues::Find(*this) == nullptr) return GetNormalized();
  return OnStep(GetSetting()->NormalizedOf(GetSavedValue()));
}

double YMultiParameterValue::OnStep(double position) const {
  const int32_t n = GetValueCount();
  // Counts of 0 and 2 leave the position as it is, so a Switch reads its stored position
  // unrounded. With n = 5, 0.3 becomes nearbyint(1.2) / 4 = 0.25.
  if (n >= 3) position = std::nearbyint(position * (n - 1)) / (n - 1);
  return position;
}

double YMultiParameterValue::GetNormalizedDefault() const {
  return OnStep(YRangeParameterOf<YMultiParameterValueSetting>::GetNormalizedDefault());
}

bool YMultiParameterValue::SetNormalized(double position) {
  if (!SanePosition(position)) return false;
  if (std::fabs(GetSetting()->GetValue() - position) < kUnchanged) return false;
  // A host that sends back what it read of this value sends this value: the position as read (a
  // stepped value's step), or that position in a 32-bit float, all a VST2 host has and what many
  // hosts keep their automation in. Taking it would move the stored value off its own position and
  // the targets with it.
  const double shown = GetNormalized();
  // With 5 steps and 0.3 stored, shown is 0.25. A host returning 0.25 is 0.05 away from the stored
  // value, so the test above lets it through and this one stops it.
  if (position == shown || position == static_cast<double>(static_cast<float>(shown))) return false;
  if (YMultiParameter* owner = GetMultiParameter()) owner->JumpTransitionWithoutSwitchTime(std::clamp(position, 0.0, 1.0));
  return YRangeParameterOf<YMultiParameterValueSetting>::SetNormalized(position);
}

double YMultiParameterValue::ValueAfterSet(double position) const {
  const double stored = GetSetting()->GetValue();
  // These tests repeat those of SetNormalized in the same order; a change to one must be made in
  // the other, or the predicted value and the one really left will differ.
  if (!SanePosition(position) || std::fabs(stored - position) < kUnchanged) return stored;
  const double shown = GetNormalized();
  if (position == shown || position == static_cast<double>(static_cast<float>(shown))) return stored;
  return YRangeParameterOf<YMultiParameterValueSetting>::ValueAfterSet(position);
}

bool YMultiParameterValue::HasName() const {
  const YMultiParameter* owner = GetMultiParameter();
  return owner != nullptr && !owner->name.IsEmpty();
}

YString YMultiParameterValue::GetHelp() const {
  const YMultiParameter* owner = GetMultiParameter();
  return owner != nullptr ? owner->GetHelpText() : YRangeParameterOf<YMultiParameterValueSetting>::GetHelp();
}

YString YMultiParameterValue::GetCaption(YCaptionForm form) const {
  const YMultiParameter* owner = GetMultiParameter();
  if (owner == nullptr || owner->name.IsEmpty()) return YString();
  const YString& name = owner->name;
  const YString& group = owner->group;
  // Chosen before the "*" test, so the path form still shows a name that the plain form hides.
  if (form == YCaptionForm::Path) return group.IsEmpty() ? name : group + YString(" -> ") + name;
  if (name.At(0) == u'*') return YString();
  return group.IsEmpty() ? name : name + YString(" (") + group + YString(")");
}
