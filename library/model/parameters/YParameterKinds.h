// The parameter kinds owners create: on/off, switch, integer and list parameters, and the range
// kinds that differ in shape, texts, special texts and gain behaviour (texts come from their
// setting kinds, YSettingKinds.h). Their stored form is in YParameterStore.cpp.
//
//   YGainParameter gain;                                       // dB, "{+0.2} dB"
//   gain.GetSetting()->SetRange(-24.0, 24.0);
//   DefineRangeParameter(gain, &owner, YString("Gain"), YString("gain"), help);
//   double start, step;
//   if (gain.GetBlockRamp(n, start, step, 1.0)) ...            // a linear gain ramp over the block
//
//   YIntParameter count;
//   count.GetSetting()->SetRange(1, 64);
//   DefineIntParameter(count, &owner, YString("Count"), YString("count"), help, 1);
//
// Kinds and their GetType: bool 4, switch 7, integer 2, list 3, every range kind 1.
// Threads: as YParameter.h. GetBlockRamp, ApplyFactor and the block forms allocate nothing.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/system/YDecibels.h"
#include "model/parameters/YParameter.h"
#include "model/presets/YPresetManager.h"
#include "model/parameters/YSettingKinds.h"

// ---- on/off and switch ----

class YBoolParameter : public YParameter {
 public:
  // Bound to *bound, or to its own storage when bound is null.
  explicit YBoolParameter(bool* bound = nullptr) noexcept : value_(bound != nullptr ? bound : &local_) {}

  int32_t GetType() const override { return 4; }
  // On when position >= 0.5; true and NotifyEdited (and the value listeners) when it changed.
  bool SetNormalized(double position) override;
  double GetNormalized() const override { return LoadRelaxed(*value_) ? 1.0 : 0.0; }
  double GetCurrentNormalized() const override { return GetNormalized(); }
  double GetNormalizedDefault() const override { return default_ ? 1.0 : 0.0; }
  int32_t GetValueCount() const override { return 2; }
  YString GetValueText() const override;
  YString ValueToText(double position) const override;
  // 0 only for the text "0"; every other text (even "Off") is on.
  double TextToValue(const YString& text) const override;
  // The bool under the storage key (see YParameterStore.cpp).
  void Store(const YStoreContext& context, YStoreForm form) override;

  // Under a key and default of the caller's choice: saving writes an 8-bit 1 or 0 only when the
  // value differs from the default; loading takes the attribute as bool, or the default. Written
  // directly, not notified.
  static void StoreValue(YBoolParameter& parameter, const YStoreContext& context, const YString& key,
                         bool byDefault);

  bool GetValue() const noexcept { return LoadRelaxed(*value_); }
  // The value a save writes: a host value that still waits for the next block
  // (YPendingStoreValues) as SetNormalized takes it (on from 0.5, NaN ignored), else the value.
  bool GetSavedValue() const noexcept;
  // Writes the value directly (marked changed), without notification.
  void SetValue(bool value) noexcept {
    StoreRelaxed(*value_, value);
    changed_ = true;
  }
  bool GetDefault() const noexcept { return default_; }
  void SetDefault(bool value) noexcept { default_ = value; }
  bool WasChanged() const noexcept { return changed_; }
  void ClearChanged() noexcept { changed_ = false; }
  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }
  int32_t GetExtra() const noexcept { return extra_; }
  void SetExtra(int32_t extra) noexcept { extra_ = extra; }
  // Binds the parameter to *bound, or back to its own storage for null; the value is not touched.
  void Bind(bool* bound) noexcept { value_ = bound != nullptr ? bound : &local_; }
  const bool* GetBound() const noexcept { return value_; }
  // Whether the value lives in a variable of the owner rather than in the parameter.
  bool IsBound() const noexcept { return value_ != &local_; }
  // For owners that write the bound variable themselves.
  void MarkChanged() noexcept { changed_ = true; }

 protected:
  // The value under the storage key (the part of Store the switch shares).
  void StoreDefinedValue(const YStoreContext& context, YStoreForm form);

 private:
  bool local_ = false;
  bool* value_;
  bool changed_ = false;
  bool default_ = false;
  uint8_t options_ = 0;
  int32_t extra_ = 0;
};

class YSwitchParameter : public YBoolParameter {
 public:
  // switchFlags bits.
  static constexpr uint8_t kNoGroupStart = 0x04;  // bit 2: does not start a group of the owner's list
  static constexpr uint8_t kStoresValue = 0x10;   // bit 4: the value is stored and shown checked
  // collapseOptions bits.
  static constexpr uint8_t kStoresCollapsed = 0x04;   // bit 2: "Collapsed" is stored
  static constexpr uint8_t kCollapsedDefault = 0x08;  // bit 3: collapsed by default, always written

  explicit YSwitchParameter(bool* bound = nullptr) noexcept : YBoolParameter(bound) {}

  int32_t GetType() const override { return 7; }
  // As the on/off kind, without calling the value listeners.
  bool SetNormalized(double position) override;
  // Runs the preset manager's randomizer, when there is one.
  void Randomize() override;
  // Checked := the value (with kStoresValue), Enabled, Visible.
  void UpdateControl() override;
  void RefreshControl() override;
  void DetachControl() override;
  // The value (with kStoresValue), "Collapsed" (with kStoresCollapsed) and the preset manager's
  // selection under key + "PresetManager" (the child removed again when it ends empty).
  void Store(const YStoreContext& context, YStoreForm form) override;

  uint8_t GetSwitchFlags() const noexcept { return switchFlags_; }
  void SetSwitchFlags(uint8_t flags) noexcept { switchFlags_ = flags; }
  uint8_t GetCollapseOptions() const noexcept { return collapseOptions_; }
  void SetCollapseOptions(uint8_t options) noexcept { collapseOptions_ = options; }
  bool IsCollapsed() const noexcept { return collapsed_; }
  void SetCollapsed(bool collapsed) noexcept { collapsed_ = collapsed; }
  YPresetManager* GetPresetManager() const noexcept { return presetManager_.get(); }
  void SetPresetManager(std::unique_ptr<YPresetManager> manager) noexcept { presetManager_ = std::move(manager); }
  YParameterControlBase* GetSecondControl() const noexcept { return secondControl_; }
  void SetSecondControl(YParameterControlBase* control) noexcept { secondControl_ = control; }

 private:
  uint8_t collapseOptions_ = 0;
  uint8_t switchFlags_ = 0;
  bool collapsed_ = false;
  std::unique_ptr<YPresetManager> presetManager_;
  YParameterControlBase* secondControl_ = nullptr;
};

// ---- integer ----

class YIntParameter : public YParameter {
 public:
  static constexpr uint8_t kRandomizable = 0x10;  // option bit 4

  int32_t GetType() const override { return 2; }
  YIntSetting* GetSetting() override { return setting_; }
  const YIntSetting* GetSetting() const noexcept { return setting_; }
  // value := minimum + (maximum - minimum) x position, rounded to nearest (ties to even) and
  // clamped; NotifyEdited and true when it changed.
  bool SetNormalized(double position) override;
  // The value a save writes: a host value that still waits for the next block
  // (YPendingStoreValues) as SetNormalized would leave it, else the value.
  int32_t GetSavedValue() const noexcept;
  // 0 when minimum equals maximum.
  double GetNormalized() const override { return PositionOfValue(setting_->GetValue()); }
  double GetCurrentNormalized() const override { return GetNormalized(); }
  double GetNormalizedDefault() const override { return PositionOfValue(setting_->GetDefault()); }
  // maximum - minimum + 1 (at most INT32_MAX).
  int32_t GetValueCount() const override { return setting_->GetIndexCount(); }
  void Clamp() override { setting_->Clamp(); }
  // With kRandomizable: minimum + draw mod (maximum - minimum + 1), counted in 64 bits; nothing
  // (and no draw) when maximum < minimum.
  void RandomizeValue() override;
  YString GetValueText() const override { return setting_->FormatValue(); }
  YString ValueToText(double position) const override { return setting_->FormatNormalized(position); }
  double TextToValue(const YString& text) const override { return setting_->ParseNormalized(text); }
  void Store(const YStoreContext& context, YStoreForm form) override;

  // Under a key and default of the caller's choice: saving writes an int32 when the value differs
  // from the default; loading takes the attribute (or the default) unclamped, not notified.
  static void StoreValue(YIntParameter& parameter, const YStoreContext& context, const YString& key,
                         int32_t byDefault);

  uint8_t GetOptions() const noexcept { return options_; }
  void SetOptions(uint8_t options) noexcept { options_ = options; }

 protected:
  explicit YIntParameter(YIntSetting* setting) noexcept : setting_(setting) {}
  // One draw, or none for an empty range: minimum + draw mod the range's size, in 64 bits.
  bool DrawValue(int32_t& value) const;

 private:
  double PositionOfValue(int32_t value) const;
  // The value SetNormalized takes from a sane position: rounded to nearest and clamped.
  int32_t ValueAtPosition(double position) const noexcept;

  YIntSetting* setting_;
  uint8_t options_ = 0;
};

// An integer parameter embedding a setting of type S (YIntSetting or a subclass), range 0 to 1.
template <class S = YIntSetting>
class YIntParameterOf : public YIntParameter {
 public:
  YIntParameterOf() : YIntParameter(&setting_) {}
  S* GetSetting() override { return &setting_; }
  const S* GetSetting() const noexcept { return &setting_; }

 private:
  S setting_{nullptr, 0, 1};
};

// An integer whose minimum reads as the off text.
class YIntOffParameter : public YIntParameterOf<YIntOffSetting> {
 public:
  // With kRandomizable: a random value as RandomizeValue draws it, stored when it differs.
  void Randomize() override;
  YString ValueToText(double position) const override { return GetSetting()->FormatNormalized(position); }
};

// ---- list ----

class YListParameter : public YParameter {
 public:
  static constexpr uint8_t kStoreByName = 0x01;  // listOptions bit 0

  // names points at a variable holding a table of count static 8-bit texts (see YEnumSetting).
  YListParameter(const YEnumSetting::NameTable* names, int32_t count) : setting_(nullptr, names, count) {}

  int32_t GetType() const override { return 3; }
  YEnumSetting* GetSetting() override { return &setting_; }
  const YEnumSetting* GetSetting() const noexcept { return &setting_; }
  bool SetNormalized(double position) override;
  // The index a save writes: a host value that still waits for the next block
  // (YPendingStoreValues) as SetNormalized would leave it, else the index.
  int32_t GetSavedIndex() const noexcept;
  double GetNormalized() const override { return setting_.GetNormalized(); }
  double GetCurrentNormalized() const override { return GetNormalized(); }
  double GetNormalizedDefault() const override;
  int32_t GetValueCount() const override { return setting_.GetIndexCount(); }
  void Clamp() override { setting_.Clamp(); }
  YString GetValueText() const override { return setting_.FormatValue(); }
  YString ValueToText(double position) const override { return setting_.FormatNormalized(position); }
  double TextToValue(const YString& text) const override { return setting_.ParseNormalized(text); }
  void Store(const YStoreContext& context, YStoreForm form) override;

  // The index under a key of the caller's choice. Saving writes nothing at the default index, else
  // the entry's name (kStoreByName) or the index as an int32. Loading by name looks the text up
  // (FindName; no match selects the first entry), by number takes the int32 clamped to the entries;
  // a missing key (or a non-finite number) gives the default index. The index is then clamped to
  // the entries and marked changed, not notified.
  static void StoreValue(YListParameter& parameter, const YStoreContext& context, const YString& key);

  uint8_t GetListOptions() const noexcept { return listOptions_; }
  void SetListOptions(uint8_t options) noexcept { listOptions_ = options; }
  int32_t GetListExtra() const noexcept { return listExtra_; }
  void SetListExtra(int32_t extra) noexcept { listExtra_ = extra; }

 private:
  YEnumSetting setting_;
  uint8_t listOptions_ = 0;
  int32_t listExtra_ = 0;
};

// ---- range kinds ----

// The gain behaviour over a range kind: values in dB (Squared false) or amplitudes whose gain is
// the square (Squared true).
template <class Base, bool Squared>
class YGainForm : public Base {
 public:
  // dB: stored + 20 log10 factor; amplitude: sqrt(factor) x |stored|; clamped, written to the
  // stored and the current value (both marked changed). False for a NaN result.
  bool ApplyFactor(double factor) override;
  // After a move of the current value (by 1e-10 or more): a linear ramp from the gain of rampValue
  // to the gain of the current value, rampValue := current, true. Otherwise the constant gain of
  // the current value, step 0, false. Gains are scaled by scale.
  // Final, so that an owner holding the gain by its kind calls it without the table.
  bool GetBlockRamp(int32_t n, double& start, double& step, double scale) final;
  // GetBlockRamp's answer at rest when the kept gain is the current value's, without a call: true
  // and gain := the constant gain x scale (start, with step 0). False when the value moved or the
  // kept gain is another value's; GetBlockRamp then answers (and keeps the new gain).
  bool RestingBlockGain(double scale, double& gain) const noexcept {
    const double current = this->GetCurrentValue();
    if (std::bit_cast<uint64_t>(current) != blockGainValueBits_) return false;
    if (std::fabs(current - this->GetRampValue()) >= 1e-10) return false;
    gain = blockGain_ * scale;
    return true;
  }
  // The constant gain raised to exponent as a block's power form applies it, exp(exponent x
  // log(gain)) rounded to float, kept for the pair last asked for (matched by their bits). The
  // block's thread alone calls it.
  float RaisedBlockGainOf(double gain, double exponent) noexcept {
    return std::bit_cast<uint64_t>(gain) == raisedGainBits_ && std::bit_cast<uint64_t>(exponent) == raisedExponentBits_
               ? raisedGain_
               : RefreshRaisedBlockGain(gain, exponent);
  }

 private:
  static double GainOf(double value) noexcept;
  // GainOf, kept for the value last asked for (matched by its bits): a gain at rest costs each
  // block a compare instead of an exponential, and RestingBlockGain reads it. Only the block's
  // thread calls it, as it alone moves the ramp value.
  double BlockGainOf(double value) noexcept;
  [[gnu::noinline]] double RefreshBlockGain(double value) noexcept;
  [[gnu::noinline]] float RefreshRaisedBlockGain(double gain, double exponent) noexcept;
  // GetBlockRamp after a move: out of the way of the block at rest, which then saves no registers.
  [[gnu::noinline]] bool StartBlockRamp(int32_t n, double current, double ramp, double& start, double& step,
                                        double scale);

  // Starts as the pair 0 / GainOf(0), which GainOf gives exactly (unity for dB, 0 for amplitudes).
  uint64_t blockGainValueBits_ = 0;
  double blockGain_ = Squared ? 0.0 : 1.0;
  // Starts as unity to the power 0, exactly unity (log 1 and exp 0 are exact).
  uint64_t raisedGainBits_ = std::bit_cast<uint64_t>(1.0);
  uint64_t raisedExponentBits_ = 0;
  float raisedGain_ = 1.0f;
};

class YGainParameter : public YGainForm<YRangeParameterOf<YValueSetting>, false> {
 public:
  YGainParameter() { GetSetting()->SetFormat(YString("{+0.2} dB")); }
  // A gain of -limit ... limit dB that starts and resets at 0 dB, its zero in the middle of the
  // range (the modules' trims and pan laws).
  void SetCentredRange(double limit) {
    YValueSetting* setting = GetSetting();
    setting->SetRange(-limit, limit);
    setting->SetValue(0.0);
    setting->SetDefault(0.0);
    setting->SetReferenceFraction(0.5);
  }
};

class YPercentParameter : public YRangeParameterOf<YPercentSetting> {};
class YTimeParameter : public YRangeParameterOf<YTimeSetting> {};
class YTimeParameterWithZeroText : public YRangeParameterOf<YTimeSettingWithZeroText> {};
class YTimeParameterWithZeroTextB : public YRangeParameterOf<YTimeSettingWithZeroTextB> {};
class YFrequencyParameterWithZeroText : public YRangeParameterOf<YFrequencySettingWithZeroText> {};
class YFrequencyParameterWithMaxText : public YRangeParameterOf<YFrequencySettingWithMaxText> {};
class YLevelParameter : public YRangeParameterOf<YLevelSetting> {};
class YLevelGainParameter : public YGainForm<YRangeParameterOf<YLevelSetting>, true> {};
class YRatioParameter : public YRangeParameterOf<YRatioSetting> {};
class YValueParameterWithMaxText : public YRangeParameterOf<YValueSettingWithMaxText> {};
class YGainParameterWithMaxText : public YGainForm<YRangeParameterOf<YValueSettingWithMaxText>, false> {};

// A frequency stored as its decimal logarithm; a stored value within 0.0001 of an end loads as
// that end.
template <class Base>
class YLogStoredForm : public Base {
 public:
  double ToStoredForm(double value) const override { return std::log10(value); }
  double FromStoredForm(double stored) const override;
};

class YFrequencyParameterWithZeroTextLog : public YLogStoredForm<YFrequencyParameterWithZeroText> {};
class YFrequencyParameterWithMaxTextLog : public YLogStoredForm<YFrequencyParameterWithMaxText> {};

// A frequency parameter whose value is in Hz, stored under key as the decimal logarithm of its
// value, whatever the parameter's own stored form. Saving writes log10 of the value unless it is
// within 1e-10 of byDefault (Hz). Loading: f = 10^stored; within 1e-4 of an end of the range f
// becomes that end exactly (a stored 1.30103 loads 20 Hz, not 19.99999); then clamped into the
// range. A missing key or a non-finite number gives byDefault, clamped. Current and stored value
// take the result, marked changed, not notified.
void StoreFrequencyParameterValue(YRangeParameter& parameter, const YStoreContext& context, const YString& key,
                                  double byDefault);

// A position shown as a filter quality, FormatQuality(p); a quality q reads as
// clamp(((q - 20) / 19.95)^4, 0, 1).
class YNumberParameter : public YRangeParameterOf<YValueSetting> {
 public:
  YString GetValueText() const override { return ValueToText(GetNormalized()); }
  YString ValueToText(double position) const override;
  double TextToValue(const YString& text) const override;

  // Given a meaning by the derived classes (the MultiParameter value keeps its owner here).
  void* GetContext() const noexcept { return context_; }
  void SetContext(void* context) noexcept { context_ = context; }

 private:
  void* context_ = nullptr;
};

// A value that is the decimal logarithm of a frequency: shown as FormatFrequency(10^v); a typed
// frequency f > 0 reads as the position of log10 f, anything else as 0.
class YLogFrequencyParameter : public YRangeParameterOf<YValueSetting> {
 public:
  YString GetValueText() const override { return ValueToText(GetNormalized()); }
  YString ValueToText(double position) const override;
  double TextToValue(const YString& text) const override;
};

// ---- definitions ----

// Registers an on/off parameter: Discrete set, default and value := byDefault (marked changed),
// options := (old AND 0xF0) OR 8 OR (flag AND 1) OR (4 when flag is 0), extra := extra.
void DefineBoolParameter(YBoolParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                         const YString& id, const YTinyString& help, bool byDefault, int32_t extra, int32_t flag);
// Registers a switch that stores its value: collapseOptions := 0x50, not collapsed, layout 2, flag C bit 1
// cleared; then Discrete set, switchFlags := (flag x 32 AND 0x20) OR (its old bits AND 0xCF) OR
// kStoresValue, default and value := byDefault (marked changed).
void DefineSwitchParameter(YSwitchParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                           const YString& id, const YTinyString& help, int32_t flag, bool byDefault);
// As DefineSwitchParameter, off and without kStoresValue; flag A bit 2 set.
void DefineSwitchParameterOff(YSwitchParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                              const YString& id, const YTinyString& help, int32_t flag);
// Registers a list parameter: Discrete set, value and default index := index (clamped, marked
// changed), listOptions := (old AND 0xE0) OR 0x15 (kStoreByName among them), listExtra := 0.
void DefineListParameter(YListParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                         const YString& id, const YTinyString& help, int32_t index);

// The band parameters' forms of the definitions above. DefineRangeParameterB (the layout of the
// band quality) and DefineRangeParameterWithText (the kinds with a special text) define as
// DefineRangeParameter does; DefineIntParameterB registers a list parameter with Discrete set and
// value and default index := index, clamped to the entries and marked changed, leaving its list
// options as they are.
double* DefineRangeParameterB(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                              const YString& id, const YTinyString& help);
double* DefineRangeParameterWithText(YRangeParameter& parameter, YPluginComponentHost* owner,
                                     const YString& displayName, const YString& id, const YTinyString& help);
void DefineIntParameterB(YListParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                         const YString& id, const YTinyString& help, int32_t index);

// Registers an integer parameter: Discrete set, option byte := (old AND 0x80) OR 0x20 (so
// kRandomizable is clear), default and value := value (the setting marked changed).
void DefineIntParameter(YIntParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                        const YString& id, const YTinyString& help, int32_t value);
void DefineIntOffParameter(YIntOffParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                           const YString& id, const YTinyString& help, int32_t value);

// ---- template members ----

template <class Base, bool Squared>
double YGainForm<Base, Squared>::GainOf(double value) noexcept {
  if constexpr (Squared) {
    return value * value;
  } else {
    return YDecibels::ToGain(value);  // 10^(v / 20)
  }
}

template <class Base, bool Squared>
bool YGainForm<Base, Squared>::ApplyFactor(double factor) {
  auto* setting = this->GetSetting();
  const double stored = setting->GetValue();
  double value;
  if constexpr (Squared) {
    value = std::sqrt(factor) * std::fabs(stored);
  } else {
    value = stored + YDecibels::FromGain(factor);
  }
  if (std::isnan(value)) return false;
  const double low = std::min(setting->GetMinimum(), setting->GetMaximum());
  const double high = std::max(setting->GetMinimum(), setting->GetMaximum());
  value = value < low ? low : (value > high ? high : value);
  this->WriteCurrent(value);
  setting->SetValue(value);
  return true;
}

template <class Base, bool Squared>
double YGainForm<Base, Squared>::RefreshBlockGain(double value) noexcept {
  blockGain_ = GainOf(value);
  blockGainValueBits_ = std::bit_cast<uint64_t>(value);
  return blockGain_;
}

template <class Base, bool Squared>
float YGainForm<Base, Squared>::RefreshRaisedBlockGain(double gain, double exponent) noexcept {
  raisedGain_ = static_cast<float>(std::exp(exponent * std::log(gain)));
  raisedGainBits_ = std::bit_cast<uint64_t>(gain);
  raisedExponentBits_ = std::bit_cast<uint64_t>(exponent);
  return raisedGain_;
}

template <class Base, bool Squared>
double YGainForm<Base, Squared>::BlockGainOf(double value) noexcept {
  return std::bit_cast<uint64_t>(value) == blockGainValueBits_ ? blockGain_ : RefreshBlockGain(value);
}

template <class Base, bool Squared>
bool YGainForm<Base, Squared>::StartBlockRamp(int32_t n, double current, double ramp, double& start, double& step,
                                              double scale) {
  start = GainOf(ramp) * scale;
  const double end = BlockGainOf(current) * scale;
  step = n > 0 ? (end - start) / n : 0.0;
  this->SetRampValue(current);
  return true;
}

template <class Base, bool Squared>
bool YGainForm<Base, Squared>::GetBlockRamp(int32_t n, double& start, double& step, double scale) {
  const double current = this->GetCurrentValue();
  const double ramp = this->GetRampValue();
  if (std::fabs(current - ramp) >= 1e-10) return StartBlockRamp(n, current, ramp, start, step, scale);
  start = BlockGainOf(current) * scale;
  step = 0.0;
  return false;
}

template <class Base>
double YLogStoredForm<Base>::FromStoredForm(double stored) const {
  const YValueSetting* setting = static_cast<const YRangeParameter*>(this)->GetSetting();
  const double value = std::pow(10.0, stored);
  if (value < setting->GetMinimum() + 0.0001) return setting->GetMinimum();
  if (value > setting->GetMaximum() - 0.0001) return setting->GetMaximum();
  return value;
}
