// The automation switches read from a description's root attributes.
#include "model/base/YAutomationSwitches.h"

#include <gtest/gtest.h>

#include "core/settings/YXMLItem.h"

namespace {

TEST(YAutomationSwitchesTest, MissingAttributesGiveTheMissingDefaultsAndPresentOnesTheirWidth) {
  const YAutomationSwitches missing = YAutomationSwitches::MissingDefaults();
  EXPECT_EQ(missing.OscillatorStepSequencerAutomation, 0);
  EXPECT_EQ(missing.ExtendedModulatorCount, 1);
  EXPECT_EQ(missing.ExtendedMultiParameterCount, 0);
  EXPECT_EQ(missing.ExposeFollowerSideChainEqualizers, 0);
  EXPECT_EQ(missing.CompressorModulatorCount, 0);
  EXPECT_EQ(missing.ReverbModulatorCount, 0);
  EXPECT_EQ(missing.TransformerShapesAutomation, 0);

  // A record that starts with every initial value ends as the description says, field by field.
  YXMLItem description;
  YAutomationSwitches switches;
  // The description has no attributes yet, so every field has to come out at its missing default;
  // ExtendedModulatorCount, for one, must be 1 and not 0.
  ReadAutomationSwitches(switches, description);
  EXPECT_EQ(switches, missing);

  // Attribute and field names can differ: this one lands in ExposeFollowerSideChainEqualizers and
  // the next in ExtendedModulatorCount. The values are strings, so the reader also has to turn
  // text into numbers.
  description.SetAttribute(YHashedName(YString("CompressorFollowerEqualizerAutomation")), YVariant(YString("1")));
  description.SetAttribute(YHashedName(YString("ModularExtendedModulatorCount")), YVariant(YString("-7")));
  description.SetAttribute(YHashedName(YString("CompressorModulatorCount")), YVariant(YString("300")));
  // A flag keeps the low byte of the number, as the 8-bit field holds it.
  description.SetAttribute(YHashedName(YString("ReverbTapsAutomation")), YVariant(YString("258")));
  ReadAutomationSwitches(switches, description);
  // Counts are neither clamped nor cut to a byte: -7 stays negative and 300 stays 300, where its
  // low byte would be 44. The flag does lose its upper bits: 258 is 256 + 2, so 2 remains.
  YAutomationSwitches expected = missing;
  expected.ExposeFollowerSideChainEqualizers = 1;
  expected.ExtendedModulatorCount = -7;
  expected.CompressorModulatorCount = 300;
  expected.ReverbTapsAutomation = 2;
  EXPECT_EQ(switches, expected);
}

TEST(YAutomationSwitchesTest, NamesFollowTheFieldOrder) {
  EXPECT_STREQ(GetAutomationSwitchName(0), "OscillatorStepSequencerAutomation");
  EXPECT_STREQ(GetAutomationSwitchName(6), "ModularExtendedModulatorCount");
  EXPECT_STREQ(GetAutomationSwitchName(14), "CompressorFollowerEqualizerAutomation");
  EXPECT_STREQ(GetAutomationSwitchName(15), "CompressorFollowerTransformAutomation");
  EXPECT_STREQ(GetAutomationSwitchName(20), "TransformerShapesAutomation");
  // Valid indexes run from 0 to kFieldCount - 1; one step past either end gives null.
  EXPECT_EQ(GetAutomationSwitchName(-1), nullptr);
  EXPECT_EQ(GetAutomationSwitchName(YAutomationSwitches::kFieldCount), nullptr);
}

}  // namespace
