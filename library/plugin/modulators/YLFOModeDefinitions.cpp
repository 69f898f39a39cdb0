/*
 * Carries the setup steps that the modulator's modes share, so that their parameters are defined
 * in one uniform way. DefineModeRange is the core: it writes the numbers into the setting,
 * registers name and help text, then applies the optional extras. DefinePhaseParameters builds on
 * it, while the Init functions prepare the state that holds before any definition has run.
 */
#include "plugin/modulators/YLFOModeDefinitions.h"

#include "core/system/YHelpText.h"
#include "core/system/YSystem.h"
#include "model/graph/YLevelMarker.h"
#include "model/parameters/YModulatorParameter.h"
#include "model/parameters/YParameterKinds.h"

void DefineModeRange(YRangeParameter& parameter, const char* displayName, const YTinyString& help, double minimum,
                     double maximum, double byDefault, uint8_t notes, const char* caption, double reference) {
  YValueSetting* setting = parameter.GetSetting();
  // The range goes first because the new default may lie outside the old one: "Level min" is
  // constructed with -24 ... 24 and then gets -50.
  setting->SetRange(minimum, maximum);
  setting->SetDefault(byDefault);
  setting->SetValue(byDefault);
  DefineRangeParameter(parameter, nullptr, YString::FromStaticText(displayName), YString("~"), help);
  if ((notes & kModeDegree) != 0) {
    parameter.SetRangeOptions(static_cast<uint8_t>(parameter.GetRangeOptions() | 0x01));
  }
  // The notes only switch things on. Defining a parameter again without a note does not clear what
  // an earlier call set.
  if ((notes & kModeImmediate) != 0) parameter.SetFlag(YParameterFlag::Discrete, true);
  if (caption != nullptr) parameter.SetShortName(YString::FromStaticText(caption));
  if (reference >= 0.0) setting->SetReferenceFraction(reference);
}

const char* const kBandPassQHelp =
    "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters.";

void DefinePhaseParameters(YRangeParameter& phase, YRangeParameter& interval) {
  static constexpr const char* kPhaseHelp =
      "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when you "
      "look at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when "
      "you look at the right side, the value is growing up to the 25%, where it becomes the maximum.";
  static constexpr const char* kIntervalHelp =
      "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
      "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size "
      "of the window on the shape. Default value is 50% as for example sine grows from minimum to maximum in 50% of "
      "the period.";
  // Written directly, and it survives the definitions below: they pass no reference, so
  // DefineModeRange sees -1 and leaves the position alone.
  phase.GetSetting()->SetReferenceFraction(-0.0);
  interval.GetSetting()->SetReferenceFraction(-0.0);
  DefineModeRange(phase, "Phase", ModeHelp(kPhaseHelp), 0.0, 1.0, 0.75, kModeDegree);
  DefineModeRange(interval, "Interval size", ModeHelp(kIntervalHelp), 0.0, 2.0, 0.5, kModeDegree);
}

YTinyString MacroHelp(const char* macro) { return YTinyString(HelpText(macro)); }

// With the fourth-power shape, the middle position 0.5 gives 0.5^4 = 0.0625 of the 0 ... 1 range.
YBandPassQParameter::YBandPassQParameter() { InitFourDecimals(*GetSetting(), 0.0, 1.0); }

void InitBandPassLimit(YValueSetting& setting, double value) {
  setting.SetRange(20.0, 20000.0);
  setting.SetDefault(value);
  setting.SetValue(value);
}

// The level is taken as const, yet the mark receives a writable pointer into it. The level must
// therefore outlive the mark.
void InitLevelMarker(YLevelMarker& mark, const char* caption, const YGainParameter& level, uint8_t options) {
  mark.SetName(YString::FromStaticText(caption));
  // The mark writes the level's stored value in place when dragged.
  mark.BindValue(const_cast<double*>(level.GetSetting()->GetBound()));
  mark.SetGraphMode(2);
  mark.SetOptions(options);
  // The options byte is the label's side: 1 above the line, 255 (-1) below it.
  mark.labelSide = static_cast<int8_t>(options);
}
