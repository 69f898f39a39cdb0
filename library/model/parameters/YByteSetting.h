// YByteSetting: a small signed value (-128 ... 127) in a byte of its own, for switches whose stored
// form must stay a single byte (the A and B comparison switches of a plug-in's settings block).
// Stored texts read as a switch: empty or starting with '0' is 0, anything else 1; typed and
// normalized values use the whole range.
//
//   YByteSetting a;                      // key "value", range 0 ... 1, value and default 0
//   a.SetValueText(YString("2"));        // a.GetValue() == 1 (any non-"0" text is on, clamped)
//   a.IsDefault();                       // false: 1 and 0 differ in truth
//
// Bound to a byte held elsewhere (a lock flag, a switch of the settings block), it edits that byte
// in place; the holder must outlive the setting. YByteSwitchSetting names the bound use.
//
//   uint8_t lock = 7;
//   YByteSwitchSetting flag(&lock, 0, 1);   // lock == 1, flag.WasChanged(): it had to be clamped
//
// Threads: as YSetting.h.
#pragma once

#include <cstdint>

#include "model/parameters/YSetting.h"

class YByteSetting : public YValueSettingBase {
 public:
  // Owns its byte: value and default 0, steps 1 and 10, marked changed.
  YByteSetting(int8_t minimum, int8_t maximum);
  // Edits *binding (null: a byte of its own, 0): the byte is clamped into the range, and the
  // setting marked changed only when that moved it.
  YByteSetting(uint8_t* binding, int8_t minimum, int8_t maximum);
  // The bound byte is another object's: a copy would edit it behind the original's back.
  YByteSetting(const YByteSetting&) = delete;
  YByteSetting& operator=(const YByteSetting&) = delete;

  YString GetValueText() const override;
  // The stored text: empty gives 0, otherwise 1 unless it starts with '0'; then clamped.
  void SetValueText(const YString& text) override;
  bool ResetToDefault() override;
  // Compares truth, not numbers: 2 and 1 count as the same.
  bool IsDefault() const override { return (*value_ != 0) == (default_ != 0); }
  // "id", "min", "max", "default", "value", "inc", "maxinc" and "format"; the steps are derived
  // from the range again afterwards, as the integer setting does.
  void LoadDefinition(const YXMLItem& item) override;
  const YCharacterFilter& GetInputFilter() const override;
  YString FormatValue() const override { return FormatValueOf(*value_); }
  // With a format: a decimal number at the start of the text (none: false, unchanged); without:
  // as SetValueText. True when the value changed.
  bool ParseText(const YString& text) override;
  void Clamp() override;
  bool Step(int32_t n, int32_t shift) override;
  bool Nudge(int32_t n) override;
  double PositionOf(double value) const override;
  double GetNormalized() const override { return maximum_ == minimum_ ? 0.0 : PositionOf(*value_); }
  bool SetNormalized(double position) override;
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;
  double GetReferencePosition() const override { return 0.0; }
  int32_t GetIndexCount() const override { return maximum_ - minimum_ + 1; }

  // Clamps, then step := max(1, trunc(range * 0.00025)) and big step := 10 * step.
  void UpdateSteps();
  int8_t ValueAt(double position) const;

  int8_t GetValue() const noexcept { return *value_; }
  // Clamped and marked changed; true when the value moved.
  bool SetValue(int32_t value);
  int8_t GetMinimum() const noexcept { return minimum_; }
  int8_t GetMaximum() const noexcept { return maximum_; }
  int8_t GetDefault() const noexcept { return default_; }
  int8_t GetStep() const noexcept { return step_; }
  int8_t GetBigStep() const noexcept { return bigStep_; }
  void SetFormat(const YString& format) { format_ = format; }
  // A range of 32 or less: few enough values to list them all.
  bool HasFewValues() const noexcept { return int32_t{maximum_} - minimum_ <= 32; }
  // Whether the setting edits a byte held elsewhere.
  bool IsBound() const noexcept { return value_ != &own_; }

 private:
  YString FormatValueOf(int32_t value) const;

  int8_t own_ = 0;
  int8_t* value_ = &own_;
  int8_t minimum_;
  int8_t maximum_;
  int8_t step_ = 1;
  int8_t bigStep_ = 10;
  int8_t default_ = 0;
  YString format_;
};

// The switch on a byte held elsewhere (the lock button, the bypass button): the same class.
using YByteSwitchSetting = YByteSetting;
