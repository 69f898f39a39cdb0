// The parameter and setting kinds of the modulator's sub-objects:
//
//   YShapeMixParameter            shape position 0 ... 15, snapped to 0.01, texts name the two shapes
//   YGeneratorShapeMixParameter   the same, bound to a YSignalGenerator it tells about edits
//   YGeneratorPercentParameter    a percentage bound to a YSignalGenerator
//   YLFOFrequencyParameter        a logarithmic frequency shown in Hz / kHz
//   YPhaseSetting, YPhaseParameter          a fraction of a cycle shown and typed in degrees
//   YLinearGainSetting, YLinearGainParameter  a gain factor shown and typed in dB
//   YLinearGainRampParameter      the same with a linear per-block ramp of the factor
//   YLogFrequencySetting          log10 of a frequency, shown and typed in Hz
//   YPowerOfTwoParameter          an exponent shown as 2^e (the pitch detector's FFT size)
//   InitFourDecimals              a plain value setting with four-decimal texts (band-pass Q)
//
//   YGeneratorShapeMixParameter shape;
//   shape.Generator = &generator;                  // before the first edit
//   shape.GetSetting()->Bind(&generator.EditSettings.Shape) ...
//   shape.SetCurrentNormalized(0.5);               // automation: the generator is marked edited
//   shape.CommitValue();                           // and its edit copy committed
//
// The generator-bound kinds never own their generator. Threads: as YParameter.h; marking a
// generator edited takes the global event lock, nothing else here locks or allocates.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YSetting.h"
#include "model/generator/YShapeMixSetting.h"
#include "model/parameters/YPowerOfTwoSetting.h"

class YSignalGenerator;

// Gives a plain setting the "Bandpass Q" form: the bound value at construction becomes the
// default and is clamped into minimum ... maximum (marked changed when it moved), steps of a
// 4000th of the range (1 for an empty range), a tenfold big step and texts with four decimals.
void InitFourDecimals(YValueSetting& setting, double minimum, double maximum);

class YShapeMixParameter : public YRangeParameter {
 public:
  YShapeMixParameter() : YRangeParameter(&setting_) {}
  YShapeMixSetting* GetSetting() override { return &setting_; }
  const YShapeMixSetting* GetSetting() const noexcept { return &setting_; }

  // Snaps the stored value to the quantization step (halves up), then limits it to the range. The
  // setting is marked changed every time, also when nothing moved.
  void Clamp() override;

 private:
  YShapeMixSetting setting_{nullptr};
};

class YGeneratorShapeMixParameter : public YShapeMixParameter {
 public:
  // The base's, then marks Generator edited.
  bool SetCurrentNormalized(double position) override;
  // The base's, then Generator->CommitSettings (every pending edit of the generator with it).
  void CommitValue() override;

  YSignalGenerator* Generator = nullptr;  // not owned; nothing is told while null
};

class YGeneratorPercentParameter : public YPercentParameter {
 public:
  bool SetCurrentNormalized(double position) override;
  void CommitValue() override;

  YSignalGenerator* Generator = nullptr;  // not owned
};

class YLFOFrequencyParameter : public YRangeParameterOf<YFrequencySetting> {
 public:
  YString ValueToText(double position) const override;
};

class YPhaseSetting : public YValueSetting {
 public:
  YPhaseSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

 protected:
  // FormatPhase: "90° (25.0%)".
  YString FormatValueOf(double value) const override;
  // Degrees: the number / 360.
  bool ReadText(const YString& text, double& value) const override;
};

class YPhaseParameter : public YRangeParameterOf<YPhaseSetting> {};

class YLinearGainSetting : public YValueSetting {
 public:
  YLinearGainSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

 protected:
  // FormatDecibels of the factor.
  YString FormatValueOf(double value) const override;
  // Decibels: 10^(number / 20).
  bool ReadText(const YString& text, double& value) const override;
};

class YLinearGainParameter : public YRangeParameterOf<YLinearGainSetting> {};

// The linear ramp of a gain factor over any range parameter whose values are factors.
template <class Base>
class YLinearRampForm : public Base {
 public:
  // v := stored x factor, limited to the maximum, then raised to the minimum; current := v
  // (marked changed), stored := v; true. False, and nothing changes, for a non-finite result.
  bool ApplyFactor(double factor) override;
  // After a move of the current value by 1e-10 or more since the ramp value: start := ramp value x
  // scale, step := scale x (current - ramp value) / n, ramp value := current, true. Otherwise the
  // constant current value x scale, step 0, false. A block of n <= 0 samples has step 0.
  bool GetBlockRamp(int32_t n, double& start, double& step, double scale) override;
};

class YLinearGainRampParameter : public YLinearRampForm<YLinearGainParameter> {};

class YLogFrequencySetting : public YValueSetting {
 public:
  YLogFrequencySetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

  // value := log10(1 / seconds); false, and nothing changes, for a period not above 1e-10 s.
  bool SetFromSeconds(double seconds) override;
  // The note-to-frequency piano when 10^range reaches into 20 Hz ... 20 kHz.
  void CreateEntryPanel(YEditDialog& dialog) const override;

 protected:
  // FormatFrequency(10^value).
  YString FormatValueOf(double value) const override;
  // log10 of ParseFrequency; a frequency not above 0 is refused.
  bool ReadText(const YString& text, double& value) const override;
};

// With "Off" at the minimum (a high-pass) or at the maximum (a low-pass), within 1e-10.
using YLogFrequencySettingWithMinText = YSpecialTextSetting<YLogFrequencySetting, YSpecialTextEnd::Minimum>;
using YLogFrequencySettingWithMaxText = YSpecialTextSetting<YLogFrequencySetting, YSpecialTextEnd::Maximum>;

// The typed-text rule of YLogFrequencyParameter for a setting: the position of log10 f for a typed
// frequency f > 0, else 0.
double LogFrequencyTextPosition(const YValueSetting& setting, const YString& text);

// A log-frequency parameter whose setting shows its special text at one end of the range.
template <class S>
class YLogFrequencyTextParameter : public YRangeParameterOf<S> {
 public:
  YString GetValueText() const override { return this->ValueToText(this->GetNormalized()); }
  double TextToValue(const YString& text) const override { return LogFrequencyTextPosition(*this->GetSetting(), text); }
};
class YLogFrequencyParameterWithMinText : public YLogFrequencyTextParameter<YLogFrequencySettingWithMinText> {};
class YLogFrequencyParameterWithMaxText : public YLogFrequencyTextParameter<YLogFrequencySettingWithMaxText> {};

class YPowerOfTwoParameter : public YIntParameterOf<YPowerOfTwoSetting> {};

// A setting of kind S whose value can be moved to a variable of the owner's after construction
// (the parameters bound to another object's settings record).
template <class S>
class YRebindableSetting : public S {
 public:
  YRebindableSetting(double* bound, double minimum, double maximum) : S(bound, minimum, maximum) {}
  // The value lives at *bound from now on (this setting's own storage when null); what is there stays.
  void BindValue(double* bound) noexcept { this->value_ = bound != nullptr ? bound : &this->local_; }
  bool IsBoundTo(const double* bound) const noexcept { return this->value_ == bound; }
  void MarkChanged() noexcept { this->changed_ = true; }
};

// ---- template members ----

template <class Base>
bool YLinearRampForm<Base>::ApplyFactor(double factor) {
  auto* setting = this->GetSetting();
  double value = setting->GetValue() * factor;
  if (!std::isfinite(value)) return false;
  if (value > setting->GetMaximum()) value = setting->GetMaximum();
  if (value < setting->GetMinimum()) value = setting->GetMinimum();
  this->WriteCurrent(value);
  setting->SetValue(value);
  return true;
}

template <class Base>
bool YLinearRampForm<Base>::GetBlockRamp(int32_t n, double& start, double& step, double scale) {
  const double current = this->GetCurrentValue();
  const double ramp = this->GetRampValue();
  if (std::fabs(current - ramp) >= 1e-10) {
    start = ramp * scale;
    step = n > 0 ? scale * (current - ramp) / n : 0.0;
    this->SetRampValue(current);
    return true;
  }
  start = current * scale;
  step = 0.0;
  return false;
}
