/*
 * Carries normalized positions into and out of a signal generator's cells, one implementation per
 * parameter kind. A current value is written first and the generator marked afterwards, so whoever
 * reacts to the mark finds the new value. Double settings point straight at the generator's cells.
 * List, bool and float parameters keep a separate setting beside the cell, so their stored edits
 * load the cell, let the base class do the edit, then write the result back. Bind the cells before
 * relying on any value reaching the generator.
 */
#include "model/parameters/YShapeTransformParameters.h"

#include <algorithm>
#include <cmath>

#include "core/text/YValueText.h"
#include "model/generator/YGeneratorShapes.h"
#include "model/parameters/YSettingDetail.h"

namespace {

using ysetting_detail::Clamp01;

// The 37 step shape names, read from the shape tables once they are built.
const YEnumSetting::NameTable* StepShapeNames() {
  // Static because the returned table points into this array; the initializer below fills it once,
  // on the first call.
  static const char* names[kStepShapeCount];
  static const YEnumSetting::NameTable table = [] {
    BuildGeneratorShapes();
    for (int32_t i = 0; i < kStepShapeCount; ++i) names[i] = StepShapeTable(i).Name;
    return static_cast<YEnumSetting::NameTable>(names);
  }();
  return &table;
}

}  // namespace

// ---- range parameters bound to generator cells ----

void YGeneratorRangeParameter::BindCells(double* stored, double* current) noexcept {
  GetSetting()->BindCell(stored);
  SetCurrentValuePointer(current);
  // Writes the value just read back through the new pointer: the number stays the same, but it now
  // counts as changed.
  WriteCurrent(GetCurrentValue());
}

bool YGeneratorValueParameter::WriteCurrentPosition(double position) {
  // A rejected position leaves the value, the listeners and the generator mark untouched.
  if (!SanePosition(position)) return false;
  WriteCurrent(GetSetting()->ValueAt(Clamp01(position)));
  NotifyValueListeners();
  return true;
}

bool YGeneratorValueParameter::SetCurrentNormalized(double position) {
  if (!WriteCurrentPosition(position)) return false;
  MarkGenerator(false);
  return true;
}

void YGeneratorValueParameter::CommitValue() {
  YRangeParameter::CommitValue();
  CommitGenerator();
}

bool YGeneratorHarmonicsParameter::SetCurrentNormalized(double position) {
  if (!WriteCurrentPosition(position)) return false;
  MarkGenerator(true);
  return true;
}

bool YGeneratorHarmonicsParameter::SetNormalized(double position) {
  const bool changed = YRangeParameter::SetNormalized(position);
  // The base call has already stored the value, so the transformation works with the new one. It
  // runs even when the value did not change; only NaN or a missing generator skips it.
  if (YSignalGenerator* generator = GetGenerator(); generator != nullptr && !std::isnan(position)) {
    generator->TransformHarmonics(generator->EditHarmonics);
  }
  return changed;
}

// ---- the step shape list ----

YGeneratorListParameter::YGeneratorListParameter() : YGeneratorBound<YListParameter>(StepShapeNames(), kStepShapeCount) {}

bool YGeneratorListParameter::SetNormalized(double position) {
  // Loads the cell's index first, so the base class compares against what the generator holds now
  // and not against the last index set here.
  if (cell_ != nullptr) GetSetting()->SetIndex(LoadRelaxed(*cell_));
  const bool changed = YListParameter::SetNormalized(position);
  if (cell_ != nullptr) StoreRelaxed(*cell_, GetSetting()->GetValue());
  MarkGenerator(false);
  return changed;
}

double YGeneratorListParameter::GetNormalized() const {
  if (cell_ == nullptr) return YListParameter::GetNormalized();
  // An index outside the list is clamped before scaling. With 37 shapes, index 18 gives 18 / 36 =
  // 0.5 and index 40 gives 1.0.
  return static_cast<double>(std::clamp(LoadRelaxed(*cell_), 0, kStepShapeCount - 1)) / (kStepShapeCount - 1);
}

YString YGeneratorListParameter::GetValueText() const {
  if (cell_ == nullptr) return YListParameter::GetValueText();
  return GetSetting()->NameAt(LoadRelaxed(*cell_));
}

// ---- the invert byte ----

bool YGeneratorBoolParameter::SetCurrentNormalized(double position) {
  if (std::isnan(position)) return false;
  NotifyValueListeners();
  MarkGenerator(false);
  return true;
}

bool YGeneratorBoolParameter::SetNormalized(double position) {
  // Aligns the parameter's own value with the byte, so that the returned change flag refers to the
  // generator's state.
  if (cell_ != nullptr) SetValue(LoadRelaxed(*cell_) != 0);
  const bool changed = YBoolParameter::SetNormalized(position);
  if (cell_ != nullptr) StoreRelaxed(*cell_, GetValue() ? 1 : 0);
  return changed;
}

double YGeneratorBoolParameter::GetNormalized() const {
  if (cell_ == nullptr) return YBoolParameter::GetNormalized();
  return LoadRelaxed(*cell_) != 0 ? 1.0 : 0.0;
}

// ---- single-precision harmonic entries ----

void YGeneratorFloatParameter::BindFloatCells(float* stored, float* current) noexcept {
  // A null cell falls back to a local slot, so both pointers stay valid and the methods below
  // dereference them unchecked.
  stored_ = stored != nullptr ? stored : &local_[0];
  current_ = current != nullptr ? current : &local_[1];
  GetSetting()->SetValue(LoadRelaxed(*stored_));
  WriteCurrent(LoadRelaxed(*current_));
}

bool YGeneratorFloatParameter::SetCurrentNormalized(double position) {
  if (!SanePosition(position)) return false;
  // Narrowed once, so the cell and the parameter's current value hold the same rounded number.
  const float value = static_cast<float>(GetSetting()->ValueAt(Clamp01(position)));
  StoreRelaxed(*current_, value);
  WriteCurrent(value);
  NotifyValueListeners();
  MarkGenerator(false);
  return true;
}

bool YGeneratorFloatParameter::SetNormalized(double position) {
  // The double setting follows the float cell, which others may have written meanwhile.
  GetSetting()->SetValue(LoadRelaxed(*stored_));
  const bool changed = YRangeParameter::SetNormalized(position);
  StoreRelaxed(*stored_, static_cast<float>(GetSetting()->GetValue()));
  return changed;
}

double YGeneratorFloatParameter::GetCurrentNormalized() const { return GetSetting()->PositionOf(LoadRelaxed(*current_)); }
double YGeneratorFloatParameter::GetNormalized() const { return GetSetting()->PositionOf(LoadRelaxed(*stored_)); }

void YGeneratorFloatParameter::CommitValue() {
  GetSetting()->SetValue(LoadRelaxed(*stored_));
  YRangeParameter::CommitValue();
  // The base commit works on the double setting, so the active float cell is copied here, before
  // the generator commits.
  StoreRelaxed(*current_, LoadRelaxed(*stored_));
  CommitGenerator();
}

YString YGeneratorFloatParameter::GetValueText() const { return FormatPercent(LoadRelaxed(*stored_)); }

YString YGeneratorFloatParameter::ValueToText(double position) const {
  return FormatPercent(GetSetting()->ValueAt(Clamp01(position)));
}

double YGeneratorFloatParameter::TextToValue(const YString& text) const {
  // Typed text is a percentage: "50" becomes the value 0.5, which is then converted to a position
  // in the setting's range.
  const double value = text.ToDouble() * 0.01;
  if (!std::isfinite(value)) return 0.0;
  return Clamp01(GetSetting()->PositionOf(value));
}

// ---- the point-set variant ----

void YGeneratorPointSet::SetCurrentNormalized(int32_t index, double x) {
  YShapeParameterSet::SetCurrentNormalized(index, x);
  if (Generator != nullptr) Generator->MarkEdited(YGeneratorEdit::Settings);
}
