/*
 * Checks how the randomizer's parameters are defined, reset and shown as text. One table of
 * expected rows serves the tests of state and definition: before CreateParameters each parameter
 * must be undefined, afterwards it must match its row. Calling CreateParameters a second time on
 * changed values must bring back the defaults, including the plain fields outside the table. The
 * texts are read from parameters created the same way, since names, help and units come with the
 * definition.
 */
#include "plugin/modulators/YLFORandomizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "YLFOModeTestSupport.h"

namespace {

using lfo_mode_test::IsUndefined;
using lfo_mode_test::kAny;
using lfo_mode_test::MatchesRow;
using lfo_mode_test::RangeRow;
using lfo_mode_test::Text;

class YLFORandomizerTest : public lfo_mode_test::LFOModeTest {};

// The rows hold pointers into r, so r must outlive them; the tests build the table afresh for each
// pass. Range and default are in the parameter's own units, for instance -10 to 10 for the speed.
std::vector<RangeRow> DefinitionTable(YLFORandomizer& r) {
  return {
      {&r.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, false, false, nullptr, kAny},
      {&r.Speed, "Speed", -10.0, 10.0, 0.0, false, false, nullptr, 0.5},
      {&r.Smoothness, "Smoothness", 0.0, 1.0, 1.0, false, false, nullptr, kAny},
      {&r.PhaseShift, "Phase", 0.0, 1.0, 0.75, true, false, nullptr, -0.0},
      {&r.IntervalSize, "Interval size", 0.0, 2.0, 0.5, true, false, nullptr, -0.0},
  };
}

TEST_F(YLFORandomizerTest, ConstructionState) {
  YLFORandomizer r;
  for (const RangeRow& row : DefinitionTable(r)) EXPECT_TRUE(IsUndefined(*row.parameter, 0.0, 1.0, 0.0));
}

TEST_F(YLFORandomizerTest, DefinitionsWithAndWithoutAnInputBusAndTheirReset) {
  // The same rows are expected in both passes: an absent input bus must not change any of the five
  // definitions.
  for (bool hasInputBus : {true, false}) {
    SCOPED_TRACE(hasInputBus ? "input bus" : "no input bus");
    YLFORandomizer r;
    r.CreateParameters(*lfo, hasInputBus);
    for (const RangeRow& row : DefinitionTable(r)) EXPECT_TRUE(MatchesRow(row));

    for (const RangeRow& row : DefinitionTable(r)) {
      // The set value and the current value are moved to different places, so a second
      // CreateParameters that resets just one of them fails the row check.
      row.parameter->SetNormalized(0.9);
      row.parameter->SetCurrentNormalized(0.1);
    }
    r.RandomMode = 2;
    r.EachTargetDifferent = r.SyncToLFO = r.Project = r.TrueRandom = true;
    r.RandomSeeds.Index = 77;
    r.CreateParameters(*lfo, hasInputBus);
    for (const RangeRow& row : DefinitionTable(r)) EXPECT_TRUE(MatchesRow(row));
    // Compared by name, so the expectation does not hang on the mode's number.
    EXPECT_STREQ(kLFORandomModeNames[r.RandomMode], "Smooth");
    EXPECT_FALSE(r.EachTargetDifferent);
    EXPECT_FALSE(r.SyncToLFO);
    EXPECT_FALSE(r.Project);
    EXPECT_FALSE(r.TrueRandom);
    EXPECT_EQ(r.RandomSeeds.Index, 0u);
  }
}

TEST_F(YLFORandomizerTest, HelpAndValueTexts) {
  YLFORandomizer r;
  r.CreateParameters(*lfo, true);
  EXPECT_EQ(Text(r.Speed.GetHelp()),
            "<name>Speed</name> defines the speed of the random changes proportional to the current tempo. 0% means "
            "that the speed is the same as your song's tempo.");
  EXPECT_EQ(Text(r.PhaseShift.GetHelp()),
            "<name>Phase</name> defines the offset from zero of the signal curve. By default it is 75%, because when "
            "you look at common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. "
            "Then when you look at the right side, the value is growing up to the 25%, where it becomes the "
            "maximum.");
  EXPECT_EQ(Text(r.IntervalSize.GetHelp()),
            "<name>Interval</name> defines the size of the interval from the oscillator shape in addition to "
            "<control>Phase</control>. As a result, phase defines where you start on the shape and interval "
            "specifies size of the window on the shape. Default value is 50% as for example sine grows from minimum "
            "to maximum in 50% of the period.");
  // Both are shown in degrees of one period: 0.75 x 360 = 270 and 0.5 x 360 = 180. Text goes back
  // the same way, 90 / 360 = 0.25.
  EXPECT_THAT(Text(r.PhaseShift.GetValueText()), ::testing::StartsWith("270"));
  EXPECT_THAT(Text(r.IntervalSize.GetValueText()), ::testing::StartsWith("180"));
  EXPECT_NEAR(r.PhaseShift.TextToValue(YString("90")), 0.25, 1e-12);
  // The bipolar speed: the reference sits at 0 %, half way.
  EXPECT_NEAR(r.Speed.GetSetting()->GetReferencePosition(), 0.5, 1e-12);
  EXPECT_NEAR(r.Speed.GetSetting()->ValueAt(0.5), 0.0, 1e-12);
}

}  // namespace
