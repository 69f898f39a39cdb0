// Helpers of the modulator mode-object tests: a plug-in with one modulator as the owner argument,
// and the check of one range definition against its expected row.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "model/YModelTestSupport.h"
#include "model/parameters/YParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace lfo_mode_test {

inline std::string Text(const YString& text) { return text.ToUTF8(); }
inline std::string NameOf(const YParameter& parameter) { return Text(parameter.GetDisplayName(YNameForm::Full)); }

// One defined range parameter: what CreateParameters must leave.
struct RangeRow {
  YRangeParameter* parameter;
  const char* name;
  double minimum;
  double maximum;
  double byDefault;
  bool degree;           // the lowest range option bit
  bool immediate;        // the Discrete flag
  const char* caption;   // null: none
  double reference;      // the setting's reference fraction; NaN: not checked
};

// A reference fraction that is not checked.
inline constexpr double kAny = std::numeric_limits<double>::quiet_NaN();

inline ::testing::AssertionResult MatchesRow(const RangeRow& row, double tolerance = 1e-12) {
  YRangeParameter& p = *row.parameter;
  const YValueSetting& s = *static_cast<const YRangeParameter&>(p).GetSetting();
  auto fail = [&](const std::string& what) { return ::testing::AssertionFailure() << row.name << ": " << what; };
  if (NameOf(p) != row.name) return fail("name \"" + NameOf(p) + "\"");
  if (!p.GetID().IsEmpty()) return fail("id \"" + Text(p.GetID().ToString()) + "\"");
  if (p.HasFlag(YParameterFlag::Storable)) return fail("still storable");
  if (std::fabs(s.GetMinimum() - row.minimum) > tolerance) return fail("minimum " + std::to_string(s.GetMinimum()));
  if (std::fabs(s.GetMaximum() - row.maximum) > tolerance) return fail("maximum " + std::to_string(s.GetMaximum()));
  if (std::fabs(s.GetDefault() - row.byDefault) > tolerance) return fail("default " + std::to_string(s.GetDefault()));
  if (std::fabs(s.GetValue() - row.byDefault) > tolerance) return fail("value " + std::to_string(s.GetValue()));
  if (std::fabs(p.GetCurrentValue() - row.byDefault) > tolerance) return fail("current value");
  if (std::fabs(p.GetRampValue() - row.byDefault) > tolerance) return fail("ramp value");
  const double range = row.maximum - row.minimum;
  if (std::fabs(s.GetStep() - range * 0.00025) > 1e-12) return fail("step " + std::to_string(s.GetStep()));
  if (((p.GetRangeOptions() & 0x01) != 0) != row.degree) return fail("option bit");
  if ((p.GetRangeOptions() & 0x06) != 0) return fail("option bits 1, 2 not clear");
  if (p.HasFlag(YParameterFlag::Discrete) != row.immediate) return fail("immediate-apply flag");
  const std::string caption = row.caption != nullptr ? row.caption : "";
  if (p.HasFlag(YParameterFlag::HasShortName) != (row.caption != nullptr)) return fail("short-name flag");
  if (row.caption != nullptr && Text(p.GetDisplayName(YNameForm::Short)) != caption) return fail("caption");
  if (!std::isnan(row.reference) && s.GetReferencePosition() != s.InverseShape(row.reference)) {
    return fail("reference position " + std::to_string(s.GetReferencePosition()));
  }
  return ::testing::AssertionSuccess();
}

// Every construction-state range parameter: unnamed, range minimum ... maximum at value (also the
// default), steps of the range's 4000th.
inline ::testing::AssertionResult IsUndefined(YRangeParameter& p, double minimum, double maximum, double value) {
  const YValueSetting& s = *static_cast<const YRangeParameter&>(p).GetSetting();
  if (!NameOf(p).empty()) return ::testing::AssertionFailure() << "named " << NameOf(p);
  if (!Text(p.GetHelp()).empty()) return ::testing::AssertionFailure() << NameOf(p) << " has a help text";
  if (std::fabs(s.GetMinimum() - minimum) > 1e-12 || std::fabs(s.GetMaximum() - maximum) > 1e-12) {
    return ::testing::AssertionFailure() << "range " << s.GetMinimum() << " ... " << s.GetMaximum();
  }
  if (std::fabs(s.GetValue() - value) > 1e-12 || std::fabs(s.GetDefault() - value) > 1e-12) {
    return ::testing::AssertionFailure() << "value " << s.GetValue() << " default " << s.GetDefault();
  }
  if (std::fabs(s.GetStep() - (maximum - minimum) * 0.00025) > 1e-12) {
    return ::testing::AssertionFailure() << "step " << s.GetStep();
  }
  return ::testing::AssertionSuccess();
}

// A started system, a plug-in and one modulator, the owner argument of CreateParameters. The mode
// objects under test are built on their own, so that what the modulator's own constructor does to
// its members does not mask their construction state.
class LFOModeTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    model_test::YSystemTest::SetUp();
    plugin = std::make_unique<YAudioPlugin>();
    lfo = std::make_unique<YAudioPlugin::YLFO>(*plugin);
  }
  void TearDown() override {
    lfo.reset();
    plugin.reset();
    model_test::YSystemTest::TearDown();
  }

  std::unique_ptr<YAudioPlugin> plugin;
  std::unique_ptr<YAudioPlugin::YLFO> lfo;
};

}  // namespace lfo_mode_test
