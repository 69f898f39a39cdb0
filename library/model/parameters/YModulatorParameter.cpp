/*
 * Converts modulator settings between their stored form and the text a user sees or types, and
 * passes edits on to a signal generator. Phase, gain and log-frequency settings pair a formatter
 * with a reader that writes its output only after a finite check, so refused text leaves the old
 * value. The generator-bound parameters run the base method first, then tell the generator if one
 * is set.
 */
#include "model/parameters/YModulatorParameter.h"

#include <cmath>

#include "core/system/YDecibels.h"
#include "core/text/YValueText.h"
#include "model/generator/YSignalGenerator.h"
#include "model/parameters/YEntryPanels.h"

void InitFourDecimals(YValueSetting& setting, double minimum, double maximum) {
  setting.SetID(YString("value"));
  // The default is taken before SetRange can clamp the value, so it holds the value as it was
  // bound.
  setting.SetDefault(setting.GetValue());
  // SetRange clamps the bound value and derives the steps: (maximum - minimum) x 0.00025 is the
  // 4000th of the range, and 1 for an empty or reversed range.
  setting.SetRange(minimum, maximum);
  setting.SetFormat(YString("{0.4}"));
}

// ---- shape mix ----

void YShapeMixParameter::Clamp() { setting_.Clamp(); }

bool YGeneratorShapeMixParameter::SetCurrentNormalized(double position) {
  // A position the base refuses leaves the generator unmarked.
  if (!YShapeMixParameter::SetCurrentNormalized(position)) return false;
  if (Generator != nullptr) Generator->MarkEdited(YGeneratorEdit::Settings);
  return true;
}

void YGeneratorShapeMixParameter::CommitValue() {
  YShapeMixParameter::CommitValue();
  if (Generator != nullptr) Generator->CommitSettings();
}

bool YGeneratorPercentParameter::SetCurrentNormalized(double position) {
  if (!YPercentParameter::SetCurrentNormalized(position)) return false;
  if (Generator != nullptr) Generator->MarkEdited(YGeneratorEdit::Settings);
  return true;
}

void YGeneratorPercentParameter::CommitValue() {
  YPercentParameter::CommitValue();
  if (Generator != nullptr) Generator->CommitSettings();
}

// ---- frequency, phase, gain ----

YString YLFOFrequencyParameter::ValueToText(double position) const {
  if (!SanePosition(position)) position = 0.0;
  return FormatFrequency(GetSetting()->ValueAt(position));
}

YString YPhaseSetting::FormatValueOf(double value) const { return FormatPhase(value); }

bool YPhaseSetting::ReadText(const YString& text, double& value) const {
  // A typed 90 reads as 0.25 of a cycle.
  const double read = text.ToDouble() / 360.0;
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

YString YLinearGainSetting::FormatValueOf(double value) const { return FormatDecibels(value); }

bool YLinearGainSetting::ReadText(const YString& text, double& value) const {
  const double read = YDecibels::ToGainByPower(text.ToDouble());
  // A huge entry such as 10000 dB overflows to infinity and is refused.
  if (!std::isfinite(read)) return false;
  value = read;
  return true;
}

// ---- log frequency ----

void YLogFrequencySetting::CreateEntryPanel(YEditDialog& dialog) const {
  // The limits passed on are log10 exponents, not Hz.
  CreateNoteToFrequencyPanelLog(dialog, minimum_, maximum_);
}

bool YLogFrequencySetting::SetFromSeconds(double seconds) {
  // The negated comparison also refuses NaN; 0.002 s passes and is stored as log10(500), about
  // 2.7.
  if (!(seconds - 1e-10 > 0.0) || !std::isfinite(seconds)) return false;
  SetValue(std::log10(1.0 / seconds));
  return true;
}

YString YLogFrequencySetting::FormatValueOf(double value) const { return FormatFrequency(std::pow(10.0, value)); }

bool YLogFrequencySetting::ReadText(const YString& text, double& value) const {
  const double hertz = ParseFrequency(text);
  if (!(hertz > 0.0) || !std::isfinite(hertz)) return false;
  value = std::log10(hertz);
  return true;
}

double LogFrequencyTextPosition(const YValueSetting& setting, const YString& text) {
  const double hertz = ParseFrequency(text);
  // There is no failure result here: unusable text gives position 0, the low end.
  if (!(hertz > 0.0) || !std::isfinite(hertz)) return 0.0;
  return setting.PositionOf(std::log10(hertz));
}
