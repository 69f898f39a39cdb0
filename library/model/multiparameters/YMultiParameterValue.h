// The Value of a MultiParameter as the host and the editor see it: a 0 ... 1 range parameter whose
// texts are the MultiParameter's value texts (its value mode), whose number of values follows the
// MultiParameter's kind and steps, and whose setting asks the MultiParameter for texts, positions
// and the input panels of an edit control.
//
//   YMultiParameterValue& value = multiParameter.GetValueParameter();
//   value.ValueToText(0.5);            // "50.0%", "C", "625.0 Hz" ... by value mode
//   value.TextToValue(YString("3"));   // a bank number, a percent ... back to a position
//
// The MultiParameter embeds its Value and sets the owner of both classes before use; without an
// owner they behave as a plain range parameter and setting.
// Threads: the value texts and counts are asked on host threads too (see YMultiParameter's value
// texts for their locking); SetNormalized is the host's or the editor's, without a lock, like any
// parameter.
#pragma once

#include <cstdint>

#include "model/parameters/YParameter.h"
#include "model/parameters/YSetting.h"

class YMultiParameter;
class YParameterControlBase;

class YMultiParameterValueSetting : public YValueSetting {
 public:
  YMultiParameterValueSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

  // The text of the value's position (position 0 for an empty range).
  YString FormatValue() const override;
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;
  // Takes the parsed position when it differs from the value by 1e-10 or more: stored, marked
  // changed and limited to the range (true); otherwise nothing changes (false).
  bool ParseText(const YString& text) override;
  // The input panels of the edit control of this value (YMultiParameter::AddInputPanels).
  void AddInputPanels(YParameterControlBase& control) override;

  YMultiParameter* GetMultiParameter() const noexcept { return multiParameter_; }
  void SetMultiParameter(YMultiParameter* owner) noexcept { multiParameter_ = owner; }

 private:
  YMultiParameter* multiParameter_ = nullptr;
};

// Which form of the caption: the editor's path form "Group -> Name" or the plain "Name (Group)".
enum class YCaptionForm : uint8_t { Plain, Path };

class YMultiParameterValue : public YRangeParameterOf<YMultiParameterValueSetting> {
 public:
  // With n = GetValueCount() >= 3 the position snaps to the nearest of 0, 1 / (n - 1), ..., 1.
  double GetNormalized() const override;
  // GetNormalized as a save writes it: of the stored value GetSavedValue gives.
  double GetSavedNormalized() const;
  // 2 for Switch and Trigger; a Banks MultiParameter shown as a choice control: its bank count (one
  // more when cyclic); otherwise 0 (continuous) when stepped values may be continuous, else the
  // step count from 3 up and 0 below.
  int32_t GetValueCount() const override;
  // The default's position as GetNormalized reads it: on its step for n >= 3.
  double GetNormalizedDefault() const override;
  // Nothing (false) within 1e-8 of the stored value, or for the position GetNormalized reads, as a
  // double or rounded to a float (what a host reads and sends back). Otherwise a MultiParameter
  // without switch time jumps its transition to x, the stored value takes x (true when it moved)
  // and the edit is posted.
  bool SetNormalized(double position) override;
  // What SetNormalized leaves: the stored value as it is where SetNormalized changes nothing.
  double ValueAfterSet(double position) const override;
  // The MultiParameter's name is not empty.
  bool HasName() const override;
  // The MultiParameter's help text (YMultiParameter::GetHelpText).
  YString GetHelp() const override;
  YString GetCaption() const override { return GetCaption(YCaptionForm::Plain); }
  // Empty for an empty name. Path: "Group -> Name", or the name alone without a group. Plain: empty
  // for a name starting with "*", else "Name (Group)", or the name alone without a group.
  YString GetCaption(YCaptionForm form) const;

  YMultiParameter* GetOwnerComponent() const noexcept { return GetSetting()->GetMultiParameter(); }
  YMultiParameter* GetMultiParameter() const noexcept { return GetSetting()->GetMultiParameter(); }
  void SetMultiParameter(YMultiParameter* owner) noexcept { GetSetting()->SetMultiParameter(owner); }

 private:
  // The position on its step, as GetNormalized reads it.
  double OnStep(double position) const;
};
