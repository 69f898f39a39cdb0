// Single-precision twins of YValueSetting and YRangeParameter, for values that live as 32-bit
// floats: the generator's harmonic tables and the float properties of the GUI description.
//
//   float magnitude = 0.5f;
//   YFloatSetting setting(&magnitude);        // bound; default := 0.5, range 0 ... 1
//   setting.SetNormalized(0.25);               // magnitude == 0.25f
//
//   YFloatParameter weight;                   // owns its setting; texts are percentages
//   weight.SetNormalized(0.5);                // stored value 0.5, EditedEvent posted
//   weight.GetValueText();                    // "50.0%"
//
// Both follow their double twins (YSetting.h, YParameter.h): a NaN position changes nothing, ±inf
// counts as 1 and 0, and no text parser ever stores a non-finite value. Texts have 8 decimals in
// the stored form (the double setting keeps 10). Threads: as YSetting.h; neither setter allocates.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

class YFloatSetting : public YValueSettingBase {
 public:
  // Bound to *bound, or to its own float when bound is null; range 0 ... 1, Step 0.00025, BigStep
  // 0.0025, the bound value as default, marked changed.
  explicit YFloatSetting(float* bound = nullptr);

  YString GetValueText() const override;  // 8 decimals
  void SetValueText(const YString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  void Store(const YStoreContext& context) override;
  // "id", "min", "max", "default", "value" (also the default without "default"), "inc", "maxinc"
  // (without it BigStep := max(BigStep, Step)), "format"; then UpdateSteps, which clamps the value
  // and derives both steps from the range again.
  void LoadDefinition(const YXMLItem& item) override;
  const YCharacterFilter& GetInputFilter() const override;
  YString FormatValue() const override { return FormatValueOf(LoadRelaxed(*value_)); }
  // With a format: refused (false, nothing changes) unless the scan captures exactly one field
  // holding a number.
  bool ParseText(const YString& text) override;
  void Clamp() override;
  bool Step(int32_t n, int32_t shift) override;
  bool Nudge(int32_t n) override;
  double PositionOf(double value) const override;
  double GetNormalized() const override;
  // Rounded to the nearest of StepCount - 1 equal steps when StepCount is 2 or more.
  double GetNormalizedQuantized() const override;
  bool SetNormalized(double position) override;
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;
  double GetReferencePosition() const override { return 0.0; }
  int32_t GetIndexCount() const override { return 0; }

  // Clamps, then Step := (Max - Min) x 0.00025 (1 when not above 0), BigStep := 10 x Step.
  virtual void UpdateSteps();
  virtual float ValueAt(double position) const;
  virtual void ValuesAt(double* values, int32_t n) const;
  virtual void ValuesAtFloat(float* values, int32_t n) const;

  float GetValue() const noexcept { return LoadRelaxed(*value_); }
  // Writes the value (a non-finite one is ignored), clamps; true when it changed.
  bool SetValue(float value);
  // The value SetNormalized(position) would leave, changing nothing.
  float ValueAfterNormalized(double position) const;
  float GetMinimum() const noexcept { return minimum_; }
  float GetMaximum() const noexcept { return maximum_; }
  void SetRange(float minimum, float maximum);
  float GetStep() const noexcept { return step_; }
  float GetBigStep() const noexcept { return bigStep_; }
  float GetDefault() const noexcept { return default_; }
  void SetDefault(float value) noexcept { default_ = value; }
  int32_t GetStepCount() const noexcept { return stepCount_; }
  void SetStepCount(int32_t count) noexcept { stepCount_ = count; }
  const YTinyString& GetFormat() const noexcept { return format_; }
  void SetFormat(const YString& format) { format_ = YTinyString(format); }
  // Points the setting at another float (its own when null); the value there is kept.
  void Bind(float* bound) noexcept { value_ = bound != nullptr ? bound : &local_; }

 protected:
  bool ReadText(const YString& text, double& value) const;
  YString FormatValueOf(double value) const;
  // What Clamp leaves of a value.
  float LimitedValue(float value) const noexcept {
    if (value > maximum_) value = maximum_;
    if (value < minimum_) value = minimum_;
    return value;
  }

 private:
  float local_ = 0.0f;
  float* value_;
  float minimum_ = 0.0f;
  float maximum_ = 1.0f;
  float step_ = 0.00025f;
  float bigStep_ = 0.0025f;
  float default_ = 0.0f;
  int32_t stepCount_ = 0;
  YTinyString format_;
};

// A range parameter over a YFloatSetting: the current (processing) value is a float, texts are
// percentages of the value (0.5 reads "50.0%").
class YFloatParameter : public YModulatableParameter {
 public:
  YFloatParameter() = default;

  YFloatSetting* GetSetting() override { return &setting_; }
  const YFloatSetting* GetSetting() const noexcept { return &setting_; }
  int32_t GetStepCount() const override { return setting_.GetStepCount(); }

  // current := the setting's value at the position (limited to 0 ... 1), in single precision;
  // marked changed; then NotifyValueListeners.
  bool SetCurrentNormalized(double position) override;
  // stored := the setting's value at the position, clamped; NotifyEdited; true when it moved.
  bool SetNormalized(double position) override;
  // The stored value a save writes: a host value that still waits for the next block
  // (YPendingStoreValues) as SetNormalized would leave it, else the stored value as it is.
  float GetSavedValue() const;
  double GetCurrentNormalized() const override;
  double GetNormalized() const override { return setting_.GetNormalized(); }
  void CommitValue() override;
  void RememberValue() override { StoreRelaxed(rampValue_, setting_.GetValue()); }
  double GetNormalizedDefault() const override { return setting_.PositionOf(setting_.GetDefault()); }
  void Clamp() override { setting_.Clamp(); }
  YString ValueToText(double position) const override;
  // A number read as percent: "25" is the value 0.25.
  double TextToValue(const YString& text) const override;
  // The range rule in single precision: saving writes the value GetSavedValue gives, leaving out
  // one within 1e-10 of the default (Complete writes it always, as a double); loading limits the
  // number (a missing or non-finite one: the default) into the range and sets the stored and the
  // current value. Then the modulation object under "MOD" + key.
  void Store(const YStoreContext& context, YStoreForm form) override;

  float GetCurrentValue() const noexcept { return LoadRelaxed(*current_); }
  float* GetCurrentValuePointer() const noexcept { return current_; }
  void SetCurrentValuePointer(float* current) noexcept { current_ = current != nullptr ? current : &currentStorage_; }
  bool WasCurrentChanged() const noexcept { return currentChanged_.load(std::memory_order_relaxed); }
  void ClearCurrentChanged() noexcept { currentChanged_.store(false, std::memory_order_relaxed); }
  float GetRampValue() const noexcept { return LoadRelaxed(rampValue_); }

 private:
  void WriteCurrent(float value) noexcept {
    StoreRelaxed(*current_, value);
    currentChanged_.store(true, std::memory_order_relaxed);
  }

  YFloatSetting setting_;
  float rampValue_ = 0.0f;
  float currentStorage_ = 0.0f;
  float* current_ = &currentStorage_;
  std::atomic<bool> currentChanged_{false};
};
