/*
 * Supplies the curve and text conversions behind the modulation parameters, and the helpers that
 * define them. The square law runs from knob position to fraction in the block functions and back
 * in Inverse. The depth setting turns positions into text and typed percentages into positions,
 * asking its target for the value reached.
 */
#include "model/parameters/YModulationParameters.h"

#include <algorithm>
#include <cmath>

#include "core/text/YFormat.h"
#include "model/parameters/YParameterModulation.h"

// Undoes Shape: f = 0.625 gives u = 0.25 and root 0.5, so the result is 0.75, which Shape maps
// back to 0.625.
double YBipolarSquareShape::Inverse(double f) noexcept {
  const double u = 2.0 * f - 1.0;
  if (u == 0.0) return 0.5;
  const double root = std::sqrt(std::fabs(u));
  return u < 0.0 ? 0.5 - 0.5 * root : 0.5 + 0.5 * root;
}

void YBipolarSquareShape::Block(double* x, int32_t n) noexcept {
  for (int32_t i = 0; i < n; ++i) x[i] = Shape(x[i]);
}

void YBipolarSquareShape::BlockFloat(float* x, int32_t n) noexcept {
  for (int32_t i = 0; i < n; ++i) {
    const float w = 2.0f * x[i] - 1.0f;
    // Multiplying by the magnitude keeps the sign of w; a plain square would fold the lower half
    // of the knob onto the upper.
    x[i] = 0.5f + 0.5f * w * std::fabs(w);
  }
}

YString YModulationDepthSetting::FormatNormalized(double position) const {
  if (Target == nullptr) return YValueSetting::FormatNormalized(position);
  if (!SanePosition(position)) position = 0.0;
  const double depth = 2.0 * position - 1.0;
  double reached = Target->GetNormalized() + depth;
  // Wraps 1.25 to 0.25 and -0.25 to 0.75; exactly 1 becomes 0.
  if (Modulation != nullptr && Modulation->IsCircular()) reached -= std::floor(reached);
  reached = std::clamp(reached, 0.0, 1.0);
  YFormat format(YString("{0.2}% , max {1}"));
  format.AddDouble(100.0 * depth);
  format.AddString(Target->ValueToText(reached));
  return format.GetResult();
}

double YModulationDepthSetting::ParseNormalized(const YString& text) const {
  const double percent = text.ToDouble();
  if (!std::isfinite(percent)) return 0.5;
  // Inverts depth = 2p - 1 with depth = percent / 100, so -100 gives 0 and 100 gives 1. Larger
  // numbers leave 0 ... 1 here, as nothing in this function limits them.
  return 0.005 * percent + 0.5;
}

double* DefineRangeParameterWide(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                                 const YString& id, const YTinyString& help) {
  return DefineRangeParameter(parameter, owner, displayName, id, help);
}

double* DefineFloatRangeParameter(YRangeParameter& parameter, YPluginComponentHost* owner, const YString& displayName,
                                  const YString& id, const YTinyString& help) {
  YValueSetting* setting = parameter.GetSetting();
  // Range, default and value are all narrowed before the define call, which takes the ramp and
  // current value from the default.
  setting->SetRange(static_cast<float>(setting->GetMinimum()), static_cast<float>(setting->GetMaximum()));
  setting->SetDefault(static_cast<float>(setting->GetDefault()));
  setting->SetValue(static_cast<float>(setting->GetValue()));
  return DefineRangeParameter(parameter, owner, displayName, id, help);
}
