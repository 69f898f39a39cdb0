// The ADSR parameter set's host rows: the interleaving of members and placeholders for each Options
// variant, and the per-parameter modulation rows that follow their member.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/base/YAudioPluginBase.h"
#include "model/YModelTestSupport.h"
#include "model/modulators/YADSRParameterSet.h"
#include "model/parameters/YModulationSource.h"

namespace {

using S = YADSRParameterSet;

class YADSRParameterSetRegistrationTest : public model_test::YSystemTest {
 protected:
  std::unique_ptr<S> Defined(uint8_t options, YModulationSourceList* sources = nullptr) {
    auto set = std::make_unique<S>();
    set->Options = options;
    set->Automatable = true;
    set->DefineParameters(&plugin, adsr, YString("Ignored"), false, sources);
    set->Name = YString("Modulators - Mod 1 - Envelope");
    return set;
  }

  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (int32_t i = 0; i < plugin.GetRowCount(); ++i) keys.emplace_back(plugin.GetRow(i).GetKey());
    return keys;
  }

  YADSR adsr;
  YAudioPluginBase plugin;
};

TEST_F(YADSRParameterSetRegistrationTest, RowsFollowTheFixedInterleavingOfEachVariant) {
  struct Case {
    const char* label;
    uint8_t options;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"both bits", S::kTremolo | S::kPlaceholders,
       {"Delay", "Attack", "Hold", "Decay", "Release", "Tremolo fade-in", "Reserved 6", "Sustain", "Smoothing",
        "Hold level", "Tremolo", "Reserved 11", "Reserved 12", "Attack shape", "Decay shape", "Release shape",
        "Reserved 16", "Reserved 17", "Tremolo rate", "Reserved 19", "Reserved 20"}},
      {"placeholders only", S::kPlaceholders,
       {"Delay", "Attack", "Hold", "Decay", "Release", "Sustain", "Smoothing", "Attack shape", "Decay shape",
        "Release shape", "Reserved"}},
      {"tremolo only", S::kTremolo,
       {"Delay", "Attack", "Hold", "Decay", "Release", "Tremolo fade-in", "Sustain", "Smoothing", "Hold level",
        "Tremolo", "Attack shape", "Decay shape", "Release shape", "Tremolo rate"}},
      {"neither", 0,
       {"Delay", "Attack", "Hold", "Decay", "Release", "Sustain", "Smoothing", "Attack shape", "Decay shape",
        "Release shape"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    plugin.ClearParameters();
    auto set = Defined(c.options);
    set->RegisterParameters(plugin);
    std::vector<std::string> expected;
    for (const std::string& name : c.names) expected.push_back("Modulators - Mod 1 - Envelope - " + name);
    EXPECT_EQ(Keys(), expected);
    // Running it again (a rebuilt list) adds the same rows again.
    set->RegisterParameters(plugin);
    EXPECT_EQ(plugin.GetRowCount(), 2 * static_cast<int32_t>(c.names.size()));
    plugin.ClearParameters();  // the rows point into the set, which goes before the next case
  }
}

TEST_F(YADSRParameterSetRegistrationTest, ModulationRowsFollowTheirMemberAndPlaceholdersHaveNone) {
  YModulationSourceList sources(&plugin);
  auto set = Defined(S::kTremolo | S::kPlaceholders, &sources);
  set->RegisterParameters(plugin);
  // Depth, Analog drift and the sixteen amounts after each of the fourteen members.
  constexpr int32_t kModulationRows = 18;
  ASSERT_EQ(plugin.GetRowCount(), 14 * (1 + kModulationRows) + S::kPlaceholderCount);
  EXPECT_EQ(plugin.GetRow(0).GetParameter(), &set->Delay);
  EXPECT_EQ(plugin.GetRow(1 + kModulationRows).GetParameter(), &set->Attack);
  // Tremolo fade-in (with its modulation rows) is the sixth member; the first placeholder follows.
  EXPECT_EQ(plugin.GetRow(5 * (1 + kModulationRows)).GetParameter(), &set->TremoloFadeIn);
  EXPECT_EQ(plugin.GetRow(6 * (1 + kModulationRows)).GetParameter(), &set->Placeholders[0]);
  EXPECT_EQ(plugin.GetRow(6 * (1 + kModulationRows) + 1).GetParameter(), &set->Sustain);
}

}  // namespace
