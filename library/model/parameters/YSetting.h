// Setting values: one value bound to a variable elsewhere, with its id, range, default, steps,
// optional format text and the mapping between the value and a position from 0 to 1.
//
//   double gain = 0.0;
//   YValueSetting setting(&gain, -24.0, 24.0);    // bound to gain; default := gain
//   setting.SetNormalized(0.75);                  // gain == 12
//   setting.Nudge(1);                             // one step up
//
// Range parameters embed one, the editor's value types and many stores use them alone. Positions
// coming from outside (hosts, link expressions, MIDI) may be non-finite: a NaN position is ignored
// (false, nothing changes) and ±inf is taken as 1 and 0, so a non-finite value never reaches the
// bound variable, a state or a preset. The text parsers never store a non-finite value either.
//
// Threads: no lock. The bound variable is a value cell that a host thread may write while the
// editor, the audio thread or a state save reads it: every access here is a relaxed atomic one
// (core/threads/YRelaxedCell.h), so a reader sees the old or the new value, never a torn one. The
// rest of a setting (range, steps, texts) changes only at set-up, and stores run under the
// plug-in's store lock.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/settings/YStoreContext.h"
#include "core/text/YShortString.h"
#include "core/text/YString.h"
#include "core/threads/YRelaxedCell.h"
#include "model/parameters/YListCaption.h"

class YXMLItem;
class YCharacterFilter;
class YEditDialog;
class YParameterControlBase;

// A position from outside made usable: false for NaN, ±inf taken as 1 and 0.
inline bool SanePosition(double& position) noexcept {
  if (std::isnan(position)) return false;
  if (std::isinf(position)) position = position > 0 ? 1.0 : 0.0;
  return true;
}

class YSetting {
 public:
  YSetting() = default;
  YSetting(const YSetting&) = delete;
  YSetting& operator=(const YSetting&) = delete;
  virtual ~YSetting() = default;

  virtual YString GetValueText() const { return YString(); }
  virtual void SetValueText(const YString& text) { (void)text; }
  virtual bool ResetToDefault() = 0;
  virtual bool IsDefault() const { return false; }
  // Saving writes GetValueText under the id unless the value is the default; loading reads the
  // attribute named id through SetValueText, or resets to the default when there is none.
  virtual void Store(const YStoreContext& context);

  // Reads the definition key "id".
  void LoadID(const YXMLItem& item);

  const YTinyString& GetID() const noexcept { return id_; }
  void SetID(const YString& id) { id_ = YTinyString(id); }

 protected:
  YTinyString id_{"value"};
};

// The operations the double, integer and list settings share. Captions are short texts (up to 23
// units inline).
class YValueSettingBase : public YSetting {
 public:
  virtual void LoadDefinition(const YXMLItem& item) = 0;
  virtual const YCharacterFilter& GetInputFilter() const = 0;
  YString GetText() const { return FormatValue(); }
  virtual YString FormatValue() const = 0;
  YShortString GetShortText() const { return YShortString(FormatValue()); }
  // Reads the text as a value; true when the value changed. A text that does not scan changes nothing.
  virtual bool ParseText(const YString& text) = 0;
  virtual void Clamp() = 0;
  virtual bool Step(int32_t n, int32_t shift) = 0;
  virtual bool Nudge(int32_t n) = 0;
  virtual bool SetFromSeconds(double seconds) {
    (void)seconds;
    return false;
  }
  virtual double InverseShape(double fraction) const { return fraction; }
  virtual double Shape(double position) const { return position; }
  // Shape over a block in place; the linear base leaves the positions as they are. Neither allocates.
  virtual void ShapeBlock(double* positions, int32_t n) const {
    (void)positions;
    (void)n;
  }
  virtual void ShapeBlockFloat(float* positions, int32_t n) const {
    (void)positions;
    (void)n;
  }
  // The values at a block of positions, in place (audio thread: neither allocates nor locks); the
  // base leaves the positions shaped.
  virtual void ValuesAt(double* values, int32_t n) const { ShapeBlock(values, n); }
  virtual void ValuesAtFloat(float* values, int32_t n) const { ShapeBlockFloat(values, n); }
  virtual double PositionOf(double value) const = 0;
  virtual double GetNormalized() const = 0;
  virtual double GetNormalizedQuantized() const { return GetNormalized(); }
  // NaN is ignored (false); ±inf counts as 1 and 0.
  virtual bool SetNormalized(double position) = 0;
  virtual YString FormatNormalized(double position) const = 0;
  YShortString FormatNormalizedShort(double position) const { return YShortString(FormatNormalized(position)); }
  // The position of the parsed text; 0 when it does not parse.
  virtual double ParseNormalized(const YString& text) const = 0;
  virtual double GetReferencePosition() const = 0;
  virtual int32_t GetIndexCount() const = 0;
  virtual YShortString GetIndexText(int32_t index) const;
  // The caption a choice control shows for value index: here a new plain caption of GetIndexText
  // with kListCaptionAlignment; settings whose values have captions of their own share those.
  [[nodiscard]] virtual YListCaptionRef GetValueCaption(int32_t index) const;
  virtual bool SetIndex(int32_t index);
  // Adds the panel that helps entering this kind of value to the value entry dialog (the GUI's,
  // through model/parameters/YEntryPanels.h); the base adds none.
  virtual void CreateEntryPanel(YEditDialog& dialog) const { (void)dialog; }
  // Adds the input panels that the value's owner wants to the value entry that control, the edit
  // control bound to this value, is opening; the base adds none (a MultiParameter's value adds them
  // by the unit of its text).
  virtual void AddInputPanels(YParameterControlBase& control) { (void)control; }
  // The columns of the value chooser's panel of buttons; 0 chooses from a menu.
  virtual int32_t GetChooserColumns() const { return 0; }
  // 1 for settings whose values form a list of named items (the enumerated kinds), else 0.
  uint8_t GetListFlag() const noexcept { return listFlag_; }

  // Set by every write of the value.
  // A relaxed cell: the host, the editor and a modulator's restore may write one value at once.
  bool WasChanged() const noexcept { return LoadRelaxed(changed_); }
  void ClearChanged() noexcept { StoreRelaxed(changed_, false); }
  // For owners that write the bound variable themselves (the equalizer's band parameters).
  void MarkChanged() noexcept { StoreRelaxed(changed_, true); }

 protected:
  // The binding of a constructor given a template: the template's variable, or this setting's own
  // storage when the template used its own.
  template <typename T>
  T* BindLike(const YValueSettingBase& binding, T* bindingValue, const T& bindingLocal, T& local) noexcept {
    changed_ = binding.changed_;
    if (bindingValue != &bindingLocal) return bindingValue;
    if (binding.changed_) local = bindingLocal;
    return &local;
  }

  bool changed_ = false;
  uint8_t listFlag_ = 0;
};

// A value in [minimum, maximum] as a double.
class YValueSetting : public YValueSettingBase {
 public:
  // Bound to *bound, or to its own storage when bound is null; the bound value is clamped into the
  // range and then becomes the default.
  YValueSetting(double* bound, double minimum, double maximum);
  // Bound like binding: to the variable it is bound to, or, when binding uses its own storage, to
  // this setting's own storage (taking binding's value when binding was changed); binding's
  // changed flag is copied.
  YValueSetting(const YValueSetting& binding, double minimum, double maximum);

  YString GetValueText() const override;  // up to 10 significant digits
  void SetValueText(const YString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  void Store(const YStoreContext& context) override;
  void LoadDefinition(const YXMLItem& item) override;
  const YCharacterFilter& GetInputFilter() const override;
  YString FormatValue() const override { return FormatValueOf(LoadRelaxed(*value_)); }
  bool ParseText(const YString& text) override;
  void Clamp() override;
  bool Step(int32_t n, int32_t shift) override;
  bool Nudge(int32_t n) override;
  double PositionOf(double value) const override;
  double GetNormalized() const override;
  double GetNormalizedQuantized() const override;
  bool SetNormalized(double position) override;
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;
  double GetReferencePosition() const override { return InverseShape(referenceFraction_); }
  int32_t GetIndexCount() const override { return 0; }

  virtual void UpdateSteps();
  virtual double ValueAt(double position) const;
  void ValuesAt(double* values, int32_t n) const override;
  void ValuesAtFloat(float* values, int32_t n) const override;

  double GetValue() const noexcept { return LoadRelaxed(*value_); }
  // Writes the value (a non-finite one is ignored), clamps; true when it changed.
  bool SetValue(double value);
  // The value SetNormalized(position) would leave, changing nothing.
  double ValueAfterNormalized(double position) const;
  // GetNormalized of another value: its position, 0 for an empty range.
  double NormalizedOf(double value) const { return maximum_ == minimum_ ? 0.0 : PositionOf(value); }
  // What Clamp leaves of a value (NaN stays NaN); a subclass that overrides Clamp overrides this too.
  virtual double LimitedValue(double value) const { return LimitToRange(value); }
  // SetNormalized with this class's own steps called directly, not through the table: the same
  // result as SetNormalized for an object that is a YValueSetting itself (no subclass), which the
  // caller has made sure of. For a host's automation points, which take it per point: ValueAt,
  // SetValue and Clamp folded into one store of the clamped value (what they leave in the cell,
  // without the unclamped value in between or reading the cell back).
  bool SetNormalizedDirect(double position) noexcept {
    if (!SanePosition(position)) return false;
    return SetValueDirect(minimum_ + (maximum_ - minimum_) * YValueSetting::Shape(position));
  }
  // SetValue without the table, for an object that is a YValueSetting itself (no subclass), which
  // the caller has made sure of: the value (a non-finite one ignored) clamped and stored in one
  // step, as SetValue leaves it.
  bool SetValueDirect(double value) noexcept {
    if (!std::isfinite(value)) return false;
    const double old = LoadRelaxed(*value_);
    const double clamped = std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
    StoreRelaxed(*value_, clamped);
    MarkChanged();
    return clamped != old;
  }
  // The value limited to the range as Clamp limits it (either end may be the larger); NaN stays NaN.
  double LimitToRange(double value) const noexcept {
    return std::clamp(value, std::min(minimum_, maximum_), std::max(minimum_, maximum_));
  }
  // A value LimitToRange gave, which the caller knows finite (a meter's reading from finite inputs
  // and finite range ends): stored and marked changed, all that SetValue leaves for it when Clamp is
  // this class's own (so not for a subclass that overrides Clamp). The finite test and the second
  // clamp cannot change such a value, so they are left out.
  void StoreInRange(double value) noexcept {
    StoreRelaxed(*value_, value);
    MarkChanged();
  }
  double GetMinimum() const noexcept { return minimum_; }
  double GetMaximum() const noexcept { return maximum_; }
  void SetRange(double minimum, double maximum);
  double GetStep() const noexcept { return step_; }
  double GetBigStep() const noexcept { return bigStep_; }
  double GetDefault() const noexcept { return default_; }
  void SetDefault(double value) noexcept { default_ = value; }
  void SetFormat(const YString& format) { format_ = YTinyString(format); }
  const YTinyString& GetFormat() const noexcept { return format_; }
  void SetStepCount(int32_t count) noexcept { stepCount_ = count; }
  int32_t GetStepCount() const noexcept { return stepCount_; }
  // The step of one nudge and of a big one (owners that size them themselves).
  void SetSteps(double step, double bigStep) noexcept {
    step_ = step;
    bigStep_ = bigStep;
  }
  void SetReferenceFraction(double fraction) noexcept { referenceFraction_ = fraction; }
  // Binds the setting to *bound, or back to its own storage for null; the value is not touched.
  void Bind(double* bound) noexcept { value_ = bound != nullptr ? bound : &local_; }
  // Where the value lives, for readers that follow it in place (a graph mark).
  const double* GetBound() const noexcept { return value_; }

 protected:
  // The text read as a value: by the format when there is one (false when the scan fails), else
  // YString::ToDouble; false for a non-finite result.
  virtual bool ReadText(const YString& text, double& value) const;
  // The text FormatValue gives for a value.
  virtual YString FormatValueOf(double value) const;

  double local_ = 0.0;
  double* value_;
  double minimum_;
  double maximum_;
  double step_ = 1.0;
  double bigStep_ = 10.0;
  double default_ = 0.0;
  int32_t stepCount_ = 0;
  double referenceFraction_ = 0.0;
  YTinyString format_;
};

// An integer value in [minimum, maximum] of T's width (int16_t, int32_t, int64_t): one
// implementation for the three integer settings. Ranges, steps and sums are computed wider than T
// and saturated into it, so every range of T works and nothing overflows: texts beyond T's range
// read as its nearest end.
template <typename T>
class YIntegerSetting : public YValueSettingBase {
 public:
  // Bound as YValueSetting is: the bound value clamped into the range becomes the default.
  YIntegerSetting(T* bound, T minimum, T maximum);
  // Bound like binding (see YValueSetting).
  YIntegerSetting(const YIntegerSetting& binding, T minimum, T maximum);

  YString GetValueText() const override;
  void SetValueText(const YString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return LoadRelaxed(*value_) == default_; }
  void Store(const YStoreContext& context) override;
  void LoadDefinition(const YXMLItem& item) override;
  const YCharacterFilter& GetInputFilter() const override;
  YString FormatValue() const override { return FormatValueOf(LoadRelaxed(*value_)); }
  bool ParseText(const YString& text) override;
  void Clamp() override;
  bool Step(int32_t n, int32_t shift) override;
  bool Nudge(int32_t n) override;
  double PositionOf(double value) const override;
  double GetNormalized() const override;
  bool SetNormalized(double position) override;
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;
  double GetReferencePosition() const override { return InverseShape(referenceFraction_); }
  // max - min + 1, saturated to int32.
  int32_t GetIndexCount() const override;

  virtual void UpdateSteps();
  virtual T ValueAt(double position) const;
  void ValuesAt(double* values, int32_t n) const override;
  void ValuesAtFloat(float* values, int32_t n) const override;

  T GetValue() const noexcept { return LoadRelaxed(*value_); }
  // Saturated into T, clamped; true when it changed.
  bool SetValue(int64_t value);
  // Writes the value as given, outside the range too (marked changed); for keyed stores.
  void WriteValue(T value) noexcept {
    StoreRelaxed(*value_, value);
    MarkChanged();
  }
  T GetMinimum() const noexcept { return minimum_; }
  T GetMaximum() const noexcept { return maximum_; }
  void SetRange(T minimum, T maximum);
  T GetStep() const noexcept { return step_; }
  T GetBigStep() const noexcept { return bigStep_; }
  T GetDefault() const noexcept { return default_; }
  void SetDefault(T value) noexcept { default_ = value; }
  void SetFormat(const YString& format) { format_ = YTinyString(format); }
  void SetReferenceFraction(double fraction) noexcept { referenceFraction_ = fraction; }

 protected:
  bool ReadText(const YString& text, int64_t& value) const;
  YString FormatValueOf(T value) const;

  T local_ = 0;
  T* value_;
  T minimum_;
  T maximum_;
  T step_ = 1;
  T bigStep_ = 10;
  T default_ = 0;
  double referenceFraction_ = 0.0;
  YTinyString format_;
};

extern template class YIntegerSetting<int16_t>;
extern template class YIntegerSetting<int32_t>;
extern template class YIntegerSetting<int64_t>;

// A value in [minimum, maximum] as an int32 ("int", "int32").
class YIntSetting : public YIntegerSetting<int32_t> {
 public:
  using YIntegerSetting::YIntegerSetting;
};

// The same as a signed 64-bit number ("int64").
class YInt64Setting : public YIntegerSetting<int64_t> {
 public:
  using YIntegerSetting::YIntegerSetting;
};

// The same as a signed 16-bit number ("int16").
class YInt16Setting : public YIntegerSetting<int16_t> {
 public:
  using YIntegerSetting::YIntegerSetting;
};

// An index into a table of names. The setting keeps the address of a variable that holds the
// table, so the table can be replaced at run time without touching the setting.
class YEnumSetting : public YValueSettingBase {
 public:
  using NameTable = const char* const*;
  // names points at a variable holding a table of count static 8-bit texts.
  YEnumSetting(int32_t* bound, const NameTable* names, int32_t count);

  YString GetValueText() const override { return FormatValue(); }
  void SetValueText(const YString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return LoadRelaxed(*value_) == default_; }
  void LoadDefinition(const YXMLItem& item) override;
  void Store(const YStoreContext& context) override;
  const YCharacterFilter& GetInputFilter() const override;
  YString FormatValue() const override { return NameAt(LoadRelaxed(*value_)); }
  bool ParseText(const YString& text) override;
  void Clamp() override;
  bool Step(int32_t n, int32_t shift) override;
  bool Nudge(int32_t n) override;
  double PositionOf(double) const override { return 0.0; }
  // A list of one name has position 0.
  double GetNormalized() const override;
  bool SetNormalized(double position) override;
  // A NaN position reads as 0, ±inf as 1 and 0, as SetNormalized takes them.
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;
  double GetReferencePosition() const override { return 0.0; }
  int32_t GetIndexCount() const override { return count_; }
  YShortString GetIndexText(int32_t index) const override { return YShortString(NameAt(index)); }
  // Stores the index as given, unclamped; the name look-ups give an empty text outside the table.
  bool SetIndex(int32_t index) override;

  int32_t GetValue() const noexcept { return LoadRelaxed(*value_); }
  // The index SetNormalized(position) would leave, changing nothing (its index is in the table
  // already, so the Clamp after it keeps it).
  int32_t IndexAfterNormalized(double position) const {
    return SanePosition(position) ? IndexAt(position) : GetValue();
  }
  int32_t GetDefault() const noexcept { return default_; }
  void SetDefault(int32_t index) noexcept { default_ = index; }
  // The name at index; empty outside 0 ... count - 1.
  YString NameAt(int32_t index) const;
  // The index of a name (accent-folded, ASCII case ignored), or -1.
  int32_t FindName(const YString& name) const;
  // Binds the setting to *bound, or back to its own storage for null; the value is not touched.
  void Bind(int32_t* bound) noexcept { value_ = bound != nullptr ? bound : &local_; }
  const int32_t* GetBound() const noexcept { return value_; }

 private:
  int32_t IndexAt(double position) const;

  int32_t local_ = 0;
  int32_t* value_;
  const NameTable* names_;
  int32_t count_;
  int32_t default_ = 0;
};

// A frequency: positions are logarithmic between minimum and maximum, texts are "Hz" / "kHz".
// A minimum of 0 or below has no logarithm: every position is then 0 and ValueAt gives the minimum.
class YFrequencySetting : public YValueSetting {
 public:
  YFrequencySetting(double* bound, double minimum, double maximum);

  // The note-to-frequency piano when the range reaches into 20 Hz ... 20 kHz.
  void CreateEntryPanel(YEditDialog& dialog) const override;

  bool Nudge(int32_t n) override;
  // value := 1 / seconds; nothing below 1e-10 s.
  bool SetFromSeconds(double seconds) override;
  double PositionOf(double value) const override;
  void UpdateSteps() override;
  double ValueAt(double position) const override;
  void ValuesAt(double* values, int32_t n) const override;
  void ValuesAtFloat(float* values, int32_t n) const override;

 protected:
  bool ReadText(const YString& text, double& value) const override;
  YString FormatValueOf(double value) const override;

 private:
  bool HasLogRange() const noexcept { return minimum_ > 0.0 && maximum_ > minimum_; }

  double logMinimum_ = 0.0;
  double logMaximum_ = 0.0;
};
