// The parameters a per-parameter modulation owns (YParameterModulation.h): the slot amounts, the
// depth and the analog drift, with the settings that give them their curves and texts.
//
//   YModulationAmountParameter   -1 ... 1 (a row's first slot) or 0 ... 1, the bipolar square law
//                                 around the middle of the knob: fine control near 0
//   YModulationDepthParameter    -1 ... 1, linear; its text names the value the target reaches at
//                                 full modulation: "50.00% , max 1.00 kHz"
//   YModulationDriftParameter    0 ... 1, the square law
//
// Threads: as YParameter.h. The block shapes allocate nothing.
#pragma once

#include <cstdint>

#include "model/parameters/YParameter.h"
#include "model/parameters/YSettingKinds.h"

class YModulatableParameter;
class YParameterModulation;

// The bipolar square law: with w = 2p - 1 the fraction is 0.5 + 0.5 w |w|; the inverse of a
// fraction f, with u = 2f - 1, is 0.5 + 0.5 sign(u) sqrt(|u|) (0.5 stays 0.5).
struct YBipolarSquareShape {
  static double Shape(double p) noexcept {
    const double w = 2.0 * p - 1.0;
    return 0.5 + 0.5 * w * (w < 0.0 ? -w : w);
  }
  static double Inverse(double f) noexcept;
  static void Block(double* x, int32_t n) noexcept;
  static void BlockFloat(float* x, int32_t n) noexcept;
};

using YModulationAmountSetting = YShapedSetting<YValueSetting, YBipolarSquareShape>;
using YModulationDriftSetting = YShapedSetting<YValueSetting, YSquareShape>;

class YModulationAmountParameter : public YRangeParameterOf<YModulationAmountSetting> {};

class YModulationDriftParameter : public YRangeParameterOf<YModulationDriftSetting> {};

// The depth's texts go through positions: a position p is the depth d = 2p - 1; the text shows it
// in percent and the target's text at its stored position + d (wrapped when the modulation is
// circular, else clamped into 0 ... 1). A typed number is a percentage: "50" is the position 0.75.
class YModulationDepthSetting : public YValueSetting {
 public:
  YModulationDepthSetting(double* bound, double minimum, double maximum) : YValueSetting(bound, minimum, maximum) {}

  YString FormatValue() const override { return FormatNormalized(GetNormalized()); }
  bool ParseText(const YString& text) override { return SetNormalized(ParseNormalized(text)); }
  // Without a target, the plain number.
  YString FormatNormalized(double position) const override;
  double ParseNormalized(const YString& text) const override;

  YModulatableParameter* Target = nullptr;
  YParameterModulation* Modulation = nullptr;
};

class YModulationDepthParameter : public YRangeParameterOf<YModulationDepthSetting> {};

// DefineRangeParameter for a parameter whose setting carries fields of its own (the depth's target
// and modulation): registered, continuous, ramp and current value at the default, marked changed.
double* DefineRangeParameterWide(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                                 const YString& id, const YTinyString& help);
// The same for parameters whose values are kept in single precision by their owner: the range and
// the default are rounded to float first, so that the stored and the processed value agree.
double* DefineFloatRangeParameter(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                                  const YString& id, const YTinyString& help);
