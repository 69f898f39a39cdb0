/*
 * Checks what a follower mode object holds as constructed, after CreateParameters with and without
 * an input bus, and after its values were changed and defined again. One table of expected rows
 * feeds both the checks and the helper that disturbs the values, so a new parameter added there is
 * covered by both. The fixture supplies the modulator that CreateParameters takes as owner, while
 * each test builds its own follower. The later tests look at the help and value texts and at the
 * curve of the filter's Q.
 */
#include "plugin/modulators/YLFOFollower.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "YLFOModeTestSupport.h"
#include "core/system/YSystem.h"

namespace {

using lfo_mode_test::IsUndefined;
using lfo_mode_test::kAny;
using lfo_mode_test::MatchesRow;
using lfo_mode_test::NameOf;
using lfo_mode_test::RangeRow;
using lfo_mode_test::Text;

class YLFOFollowerTest : public lfo_mode_test::LFOModeTest {};

// The rows hold pointers into f, so a table must not outlive the follower it was built from. Each
// caller builds a fresh one inside its loop header.
std::vector<RangeRow> DefinitionTable(YLFOFollower& f) {
  // Column order: parameter, name, minimum, maximum, default, lowest range option bit, Discrete
  // flag, short name, reference fraction. A null short name demands that the HasShortName flag is
  // clear. A reference of kAny is NaN and skips that check; other values go through the setting's
  // InverseShape and are compared exactly.
  return {
      {&f.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, false, false, nullptr, kAny},
      {&f.LevelMin, "Level min", -120.0, 0.0, -50.0, false, false, nullptr, kAny},
      {&f.LevelMax, "Level max", -120.0, 0.0, 0.0, false, false, nullptr, 1.0},
      {&f.Attack, "Attack", 0.0, 1.0, 0.01, false, false, nullptr, kAny},
      {&f.Release, "Release", 0.0, 10.0, 0.1, false, false, nullptr, kAny},
      {&f.Hold, "Hold", 0.0, 10.0, 0.0, false, false, nullptr, kAny},
      {&f.RMSLength, "RMS length", 0.0, 1.0, 0.01, true, false, nullptr, kAny},
      {&f.Delay, "Delay", 0.0, 10.0, 0.0, true, true, nullptr, kAny},
      {&f.PhaseShift, "Phase", 0.0, 1.0, 0.75, true, false, nullptr, -0.0},
      {&f.IntervalSize, "Interval size", 0.0, 2.0, 0.5, true, false, nullptr, -0.0},
      {&f.Threshold, "Threshold", 0.0, 1.0, 0.025, false, false, nullptr, kAny},
      {&f.BandPassMin, "Bandpass min", 20.0, 20000.0, 20.0, true, false, "Min", kAny},
      {&f.BandPassMax, "Bandpass max", 20.0, 20000.0, 20000.0, true, false, "Max", 1.0},
      {&f.BandPassQ, "Bandpass Q", 0.05, 10.0, 1.0 / std::numbers::sqrt2, true, false, "Q", kAny},
  };
}

// Moves every value the definitions own away from its default.
void Disturb(YLFOFollower& f) {
  // The stored and the current value get different positions, because MatchesRow checks them
  // separately. 0xFF sets option bits 1 and 2, which must be clear in a defined parameter, and bit
  // 0, which some rows want clear. Discrete is expected for Delay alone, so the other rows notice
  // if it survives.
  for (const RangeRow& row : DefinitionTable(f)) {
    row.parameter->SetNormalized(0.37);
    row.parameter->SetCurrentNormalized(0.61);
    row.parameter->SetRangeOptions(0xFF);
    row.parameter->SetFlag(YParameterFlag::Discrete, true);
  }
  // These four members are outside the table. Their defined values are false, 2, 0 and false, so
  // each assignment here differs from what a new definition must restore.
  f.Maximize = true;
  f.FollowerMode = 0;
  f.ReleaseTimeMode = 3;
  f.Project = true;
}

TEST_F(YLFOFollowerTest, ConstructionStateLeavesEveryParameterUnnamed) {
  YLFOFollower f;
  // The casts give the braced list a single element type, without which the loop could not deduce
  // it from pointers to different parameter types.
  for (YRangeParameter* p : {static_cast<YRangeParameter*>(&f.LFOModulation), static_cast<YRangeParameter*>(&f.Attack),
                             static_cast<YRangeParameter*>(&f.Release), static_cast<YRangeParameter*>(&f.Hold),
                             static_cast<YRangeParameter*>(&f.RMSLength), static_cast<YRangeParameter*>(&f.Delay),
                             static_cast<YRangeParameter*>(&f.PhaseShift),
                             static_cast<YRangeParameter*>(&f.IntervalSize),
                             static_cast<YRangeParameter*>(&f.BandPassQ)}) {
    // Before definition these share the plain range 0 to 1 at 0, even those that later get another
    // range, such as Release with its maximum of 10.
    EXPECT_TRUE(IsUndefined(*p, 0.0, 1.0, 0.0));
  }
  EXPECT_TRUE(IsUndefined(f.LevelMin, -24.0, 24.0, 0.0));
  EXPECT_TRUE(IsUndefined(f.LevelMax, -24.0, 24.0, 0.0));
  EXPECT_TRUE(IsUndefined(f.Threshold, 0.0, 1.0, 1.0));
  EXPECT_TRUE(IsUndefined(f.BandPassMin, 20.0, 20000.0, 20.0));
  EXPECT_TRUE(IsUndefined(f.BandPassMax, 20.0, 20000.0, 20000.0));
  EXPECT_EQ(Text(f.LevelMin.GetValueText()), "0.00 dB");
  EXPECT_EQ(Text(f.BandPassQ.GetSetting()->GetFormat().ToString()), "{0.4}");
  EXPECT_EQ(f.Meters2.GetLevelFloor(), -40);
  EXPECT_STREQ(f.Meters2.GetName(), "Meters");
  EXPECT_FALSE(f.LevelSource.IsRegistered());
  EXPECT_FALSE(f.ValueSource.IsRegistered());
}

TEST_F(YLFOFollowerTest, MarksShowTheLevelParametersBoundValuesInPlace) {
  YLFOFollower f;
  EXPECT_EQ(Text(f.LevelMinMarker.GetName()), "Level Min");
  EXPECT_EQ(Text(f.LevelMaxMarker.GetName()), "Level Max");
  EXPECT_EQ(f.LevelMinMarker.GetGraphMode(), 2);
  EXPECT_EQ(f.LevelMinMarker.GetOptions(), 1);
  EXPECT_EQ(f.LevelMaxMarker.GetOptions(), 255);
  EXPECT_EQ(f.LevelMinMarker.labelSide, 1);  // above its line, Level Max below
  EXPECT_EQ(f.LevelMaxMarker.labelSide, -1);
  EXPECT_EQ(f.LevelMinMarker.GetBoundValue(), f.LevelMin.GetSetting()->GetBound());
  EXPECT_EQ(f.LevelMaxMarker.GetBoundValue(), f.LevelMax.GetSetting()->GetBound());

  // Only the settings are written; the marks must show the new values without being told. The 6.0
  // fits the construction range of -24 to 24, whereas a defined LevelMax ends at 0.
  f.LevelMin.GetSetting()->SetValue(-12.5);
  f.LevelMax.GetSetting()->SetValue(6.0);
  EXPECT_EQ(f.LevelMinMarker.GetValue(), -12.5);
  EXPECT_EQ(f.LevelMaxMarker.GetValue(), 6.0);
  // The graph position is value / 80 + 1: 0 dB lies at 1, -80 dB at 0, and -12.5 dB at 0.84375.
  EXPECT_DOUBLE_EQ(f.LevelMinMarker.ValueToGraph(f.LevelMinMarker.GetValue()), -12.5 / 80.0 + 1.0);
}

TEST_F(YLFOFollowerTest, DefinesItsTableWithAnInputBus) {
  YLFOFollower f;
  // Set away from the defined values before the first definition, so the checks below pass only if
  // CreateParameters writes these members itself.
  f.Maximize = true;
  f.FollowerMode = 0;
  f.ReleaseTimeMode = 4;
  f.Project = true;
  f.CreateParameters(*lfo, true);
  for (const RangeRow& row : DefinitionTable(f)) EXPECT_TRUE(MatchesRow(row));
  EXPECT_FALSE(f.Maximize);
  EXPECT_EQ(f.FollowerMode, 2);
  // Ties the number 2 to its entry in the name table, so reordering the names without changing the
  // default is noticed.
  EXPECT_STREQ(kLFOFollowerModeNames[f.FollowerMode], "Logarithmic");
  EXPECT_EQ(f.ReleaseTimeMode, 0);
  EXPECT_FALSE(f.Project);
}

TEST_F(YLFOFollowerTest, WithoutInputBusKeepsItsParametersAsTheyAre) {
  YLFOFollower f;
  f.CreateParameters(*lfo, false);
  EXPECT_TRUE(IsUndefined(f.LevelMin, -24.0, 24.0, 0.0));
  EXPECT_TRUE(IsUndefined(f.LevelMax, -24.0, 24.0, 0.0));
  EXPECT_TRUE(IsUndefined(f.Threshold, 0.0, 1.0, 1.0));
  EXPECT_TRUE(IsUndefined(f.BandPassMin, 20.0, 20000.0, 20.0));
  EXPECT_TRUE(IsUndefined(f.BandPassMax, 20.0, 20000.0, 20000.0));
  EXPECT_TRUE(IsUndefined(f.Delay, 0.0, 1.0, 0.0));
  // A defined parameter has lost this flag, as MatchesRow demands, so finding it still set is a
  // further sign that no definition took place.
  EXPECT_TRUE(f.LevelMin.HasFlag(YParameterFlag::Storable));

  // A definition would put Attack back to 0.01. The 0.5 must outlast a second call without a bus,
  // which shows that values are left alone as well as ranges.
  f.Attack.GetSetting()->SetValue(0.5);
  f.CreateParameters(*lfo, false);
  EXPECT_EQ(f.Attack.GetSetting()->GetValue(), 0.5);
}

TEST_F(YLFOFollowerTest, SecondDefinitionResetsEverything) {
  YLFOFollower f;
  f.CreateParameters(*lfo, true);
  // The disturbance has to come after the first definition: this test is about repeating
  // CreateParameters on an object in use, not about its first run.
  Disturb(f);
  f.CreateParameters(*lfo, true);
  for (const RangeRow& row : DefinitionTable(f)) EXPECT_TRUE(MatchesRow(row));
  EXPECT_FALSE(f.Maximize);
  EXPECT_EQ(f.FollowerMode, 2);
  EXPECT_EQ(f.ReleaseTimeMode, 0);
  EXPECT_FALSE(f.Project);
}

TEST_F(YLFOFollowerTest, HelpTexts) {
  YLFOFollower f;
  f.CreateParameters(*lfo, true);
  EXPECT_EQ(Text(f.LevelMax.GetHelp()),
            "<name>Level max</name> defines the maximum input level that is transformed into a modulator value of "
            "100%. For example if you set the minimum / maximum levels to -50dB ... -20dB, then an input level of "
            "-50dB or lower results in a value of 0% and an input level at -20dB or above results in 100%.");
  // The help text is headed by the name Maximize, not by the parameter's own name Threshold, so
  // the heading cannot be derived from the parameter.
  EXPECT_THAT(Text(f.Threshold.GetHelp()),
              ::testing::StartsWith("<name>Maximize</name> enables threshold-based maximization. Normally"));
  EXPECT_EQ(Text(f.BandPassMin.GetHelp()),
            "<name>Minimum</name> defines the high-pass filter cut-off frequency. The band-pass is disabled if both "
            "the minimum and maximum frequencies are set to their limits, thus from 20Hz to 20kHz.");
  EXPECT_EQ(Text(f.BandPassQ.GetHelp()),
            "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters.");
  EXPECT_THAT(Text(f.LFOModulation.GetHelp()),
              ::testing::StartsWith("<name>LFO modulation</name> defines the amount of LFO modulation to be applied "
                                    "in addition to the follower. With 0% the modulator uses only the follower;"));
  // No macro table is registered: the detector texts are what the expansion gives, nothing.
  EXPECT_EQ(Text(f.Attack.GetHelp()), "");
  EXPECT_EQ(Text(f.RMSLength.GetHelp()), "");
}

TEST_F(YLFOFollowerTest, DetectorHelpComesFromTheTextMacros) {
  // D_Attack refers to D_Unit, which is set only afterwards. The expected text therefore needs
  // nested expansion that happens later than Set.
  GetSystem().GetTextMacros().Set(YString("D_Attack"), YString("<name>Attack</name> {{{D_Unit}}}"));
  GetSystem().GetTextMacros().Set(YString("D_Unit"), YString("in seconds"));
  GetSystem().GetTextMacros().Set(YString("D_PeakHold"), YString("hold"));
  YLFOFollower f;
  f.CreateParameters(*lfo, true);
  EXPECT_EQ(Text(f.Attack.GetHelp()), "<name>Attack</name> in seconds");
  EXPECT_EQ(Text(f.Hold.GetHelp()), "hold");
  // No macro was set for Release, and the result is an empty text rather than an error or a
  // leftover placeholder.
  EXPECT_EQ(Text(f.Release.GetHelp()), "");
}

TEST_F(YLFOFollowerTest, ValueTexts) {
  YLFOFollower f;
  f.CreateParameters(*lfo, true);
  // The defaults of 20 and 20000 sit on the limits of the range, where the text is a word instead
  // of a frequency. Position 0.5 lies inside and must give something else.
  EXPECT_EQ(Text(f.BandPassMin.GetValueText()), "Off");
  EXPECT_EQ(Text(f.BandPassMax.GetValueText()), "Off");
  EXPECT_NE(Text(f.BandPassMin.ValueToText(0.5)), "Off");
  // Both values are fractions of a full turn: 0.75 * 360 = 270 and 0.5 * 360 = 180. Only the start
  // is compared, which leaves the rest of the text open.
  EXPECT_THAT(Text(f.PhaseShift.GetValueText()), ::testing::StartsWith("270"));
  EXPECT_THAT(Text(f.IntervalSize.GetValueText()), ::testing::StartsWith("180"));
  EXPECT_EQ(Text(f.LevelMin.GetValueText()), "-50.00 dB");
  // 20 log10 0.025 = -32.04 dB.
  const std::string threshold = Text(f.Threshold.GetValueText());
  EXPECT_EQ(threshold, "-32.0 dB");
  // TextToValue answers with a position, not a value: -20 dB is 10^(-20 / 20) = 0.1, and
  // PositionOf turns that into the expected result.
  EXPECT_NEAR(f.Threshold.TextToValue(YString("-20")), f.Threshold.GetSetting()->PositionOf(0.1), 1e-9);
}

TEST_F(YLFOFollowerTest, BandPassQRunsQuarticOverItsPositions) {
  YLFOFollower f;
  f.CreateParameters(*lfo, true);
  for (double p : {0.0, 0.1, 0.25, 0.5, 0.8, 0.95, 1.0}) {
    // The factor 9.95 is the range 10 - 0.05, so positions 0 and 1 give exactly the limits. The
    // fourth power leaves most of the travel to small Q values. The position is streamed to
    // identify a failing step.
    EXPECT_NEAR(f.BandPassQ.GetSetting()->ValueAt(p), 0.05 + 9.95 * std::pow(p, 4.0), 1e-12) << p;
  }
  ASSERT_TRUE(f.BandPassQ.SetNormalized(0.5));
  EXPECT_NEAR(f.BandPassQ.GetSetting()->GetValue(), 0.05 + 9.95 * 0.0625, 1e-12);
  // 0.5^4 = 0.0625 gives 0.05 + 0.621875 = 0.671875, shown with four decimals. The next check
  // takes the way back, where the fourth root of 0.0625 must return 0.5.
  EXPECT_EQ(Text(f.BandPassQ.GetValueText()), "0.6719");
  EXPECT_NEAR(f.BandPassQ.GetNormalized(), 0.5, 1e-12);
}

}  // namespace
