/*
 * Checks the life of a YLFOEnvelope from construction, where its parameters are still undefined,
 * through CreateParameters, which gives them names, ranges and defaults, to Attach, which ties the
 * ADSR parameter set to the envelope's own ADSR record. Expected ranges sit in tables whose rows
 * point into a live envelope, so one table serves both the checks and the loops that overwrite
 * parameters. The input bus flag decides whether the audio trigger parameters get defined at all.
 * The last test makes allocations fail one after another during construction.
 */
#include "plugin/modulators/YLFOEnvelope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "YLFOModeTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

using lfo_mode_test::IsUndefined;
using lfo_mode_test::kAny;
using lfo_mode_test::MatchesRow;
using lfo_mode_test::NameOf;
using lfo_mode_test::RangeRow;
using lfo_mode_test::Text;

class YLFOEnvelopeTest : public lfo_mode_test::LFOModeTest {};

// Defined with and without an input bus.
std::vector<RangeRow> AlwaysTable(YLFOEnvelope& e) {
  // Rows hold addresses of members of e, so a table must not outlive the envelope it was built
  // from.
  return {
      {&e.LFOModulation, "LFO modulation", 0.0, 1.0, 0.0, true, false, nullptr, kAny},
      {&e.PhaseShift, "Phase", 0.0, 1.0, 0.75, true, false, nullptr, -0.0},
      {&e.IntervalSize, "Interval size", 0.0, 2.0, 0.5, true, false, nullptr, -0.0},
  };
}

// Defined only with an input bus (the audio trigger).
std::vector<RangeRow> AudioTable(YLFOEnvelope& e) {
  // Both bandpass frequencies default to their outer limits, 20 and 20000, which by the help text
  // means the bandpass starts out disabled. The Q default is 1/sqrt(2), about 0.7071.
  return {
      {&e.ThresholdOn, "Threshold on", -80.0, 0.0, -40.0, false, false, nullptr, kAny},
      {&e.ThresholdOff, "Threshold off", -80.0, 0.0, -60.0, false, false, nullptr, kAny},
      {&e.Attack, "Detector Attack", 0.0, 1.0, 0.01, false, false, "Attack", kAny},
      {&e.Release, "Detector Release", 0.0, 10.0, 0.01, false, false, "Release", kAny},
      {&e.Hold, "Detector Hold", 0.0, 10.0, 0.02, false, false, nullptr, kAny},
      {&e.RMSLength, "RMS length", 0.0, 1.0, 0.02, false, false, nullptr, kAny},
      {&e.BandPassMin, "Bandpass min", 20.0, 20000.0, 20.0, true, false, "Min", kAny},
      {&e.BandPassMax, "Bandpass max", 20.0, 20000.0, 20000.0, true, false, "Max", 1.0},
      {&e.BandPassQ, "Bandpass Q", 0.05, 10.0, 1.0 / std::numbers::sqrt2, true, false, "Q", kAny},
  };
}

// The undefined ranges differ by kind of parameter: -24 to 24 for thresholds, 20 to 20000 for
// frequencies, 0 to 1 for the rest. That is why they are spelled out here instead of looping over
// AudioTable with a single range.
void ExpectAudioTableUndefined(YLFOEnvelope& e) {
  EXPECT_TRUE(IsUndefined(e.ThresholdOn, -24.0, 24.0, 0.0));
  EXPECT_TRUE(IsUndefined(e.ThresholdOff, -24.0, 24.0, 0.0));
  EXPECT_TRUE(IsUndefined(e.Attack, 0.0, 1.0, 0.0));
  EXPECT_TRUE(IsUndefined(e.Release, 0.0, 1.0, 0.0));
  EXPECT_TRUE(IsUndefined(e.Hold, 0.0, 1.0, 0.0));
  EXPECT_TRUE(IsUndefined(e.RMSLength, 0.0, 1.0, 0.0));
  EXPECT_TRUE(IsUndefined(e.BandPassMin, 20.0, 20000.0, 20.0));
  EXPECT_TRUE(IsUndefined(e.BandPassMax, 20.0, 20000.0, 20000.0));
  EXPECT_TRUE(IsUndefined(e.BandPassQ, 0.0, 1.0, 0.0));
}

// State expected after every CreateParameters call, whatever the ADSR held before.
void ExpectResetADSR(const YADSR& adsr) {
  EXPECT_EQ(adsr.EditSettings[YADSRParameter::Attack], 0.02);
  EXPECT_EQ(adsr.EditSettings[YADSRParameter::Release], 0.2);
  EXPECT_EQ(adsr.EditSettings[YADSRParameter::Sustain], 1.0);
  // The active settings must equal the edit settings slot by slot, so a reset that touches just
  // one of the two copies fails. The streamed index tells which slot differed.
  for (int32_t i = 0; i < YADSRSettings::kCount; ++i) {
    EXPECT_EQ(adsr.ActiveSettings.Values[i], adsr.EditSettings.Values[i]) << i;
  }
  EXPECT_FALSE(adsr.ImmediateRelease);
}

TEST_F(YLFOEnvelopeTest, ConstructionState) {
  YLFOEnvelope e;
  // Only the pointer in each row is used. The tabled ranges do not apply yet: Interval size, for
  // example, is 0 to 1 here and becomes 0 to 2 once defined.
  for (const RangeRow& row : AlwaysTable(e)) EXPECT_TRUE(IsUndefined(*row.parameter, 0.0, 1.0, 0.0));
  ExpectAudioTableUndefined(e);
  EXPECT_TRUE(NameOf(e.Trigger).empty());
  EXPECT_FALSE(e.Trigger.GetValue());
  EXPECT_EQ(e.MIDIChannel, 0);
  EXPECT_EQ(e.MIDINoteMin, 0);
  EXPECT_EQ(e.MIDINoteMax, 127);
  for (double mark : e.Detector.Marks) EXPECT_EQ(mark, -1e50);
  EXPECT_EQ(e.Detector.WindowLow, -1e50);
  EXPECT_EQ(e.Detector.WindowHigh, 1e50);
  EXPECT_EQ(e.Detector.Scale, 1.0);
  EXPECT_EQ(e.Detector.GateCount, 0);
  EXPECT_FALSE(e.Detector.TriggerWasOn);
  EXPECT_EQ(e.ADSRParameters.ADSR, nullptr);
  EXPECT_FALSE(e.ADSRParameters.Automatable);
  // True until CreateParameters clears it; ExpectResetADSR relies on that change.
  EXPECT_TRUE(e.ADSR.ImmediateRelease);

  EXPECT_EQ(Text(e.OnMarker.GetName()), "On");
  EXPECT_EQ(Text(e.OffMarker.GetName()), "Off");
  EXPECT_EQ(e.OnMarker.GetGraphMode(), 2);
  EXPECT_EQ(e.OnMarker.GetOptions(), 1);
  EXPECT_EQ(e.OffMarker.GetOptions(), 255);
  // The marker reads the threshold's own storage: -7 written through the setting shows up in
  // OffMarker with no update call, even before CreateParameters.
  e.ThresholdOff.GetSetting()->SetValue(-7.0);
  EXPECT_EQ(e.OffMarker.GetValue(), -7.0);
  EXPECT_EQ(e.OnMarker.GetBoundValue(), e.ThresholdOn.GetSetting()->GetBound());
}

TEST_F(YLFOEnvelopeTest, DefinitionsWithAndWithoutAnInputBus) {
  for (bool hasInputBus : {true, false}) {
    SCOPED_TRACE(hasInputBus ? "input bus" : "no input bus");
    // A fresh envelope for each pass, since audio parameters defined in the first pass would make
    // the "undefined" checks of the second fail.
    YLFOEnvelope e;
    e.CreateParameters(*lfo, hasInputBus);
    for (const RangeRow& row : AlwaysTable(e)) EXPECT_TRUE(MatchesRow(row));
    EXPECT_EQ(NameOf(e.Trigger), "Trigger");
    EXPECT_FALSE(e.Trigger.HasFlag(YParameterFlag::Storable));
    EXPECT_TRUE(e.Trigger.HasFlag(YParameterFlag::Discrete));
    EXPECT_EQ(e.Trigger.GetExtra(), 0);
    // Looking the index up in the name table pins the order of the names along with the default
    // value.
    EXPECT_STREQ(kLFOTriggerSourceNames[e.TriggerSource], hasInputBus ? "Audio" : "MIDI");
    EXPECT_STREQ(kLFOEnvelopeActionNames[e.ActionOn], "Start single");
    EXPECT_STREQ(kLFOEnvelopeActionNames[e.ActionOff], "Stop single");
    EXPECT_FALSE(e.Project);
    ExpectResetADSR(e.ADSR);
    if (hasInputBus) {
      for (const RangeRow& row : AudioTable(e)) EXPECT_TRUE(MatchesRow(row));
      EXPECT_EQ(e.ReleaseTimeMode, 0);
    } else {
      ExpectAudioTableUndefined(e);
    }
  }
}

TEST_F(YLFOEnvelopeTest, SecondDefinitionResetsEverything) {
  YLFOEnvelope e;
  e.CreateParameters(*lfo, true);
  // The expected values are literals and the pointers stay valid, so rows collected before the
  // changes can be reused after the second definition.
  std::vector<RangeRow> rows = AlwaysTable(e);
  for (const RangeRow& row : AudioTable(e)) rows.push_back(row);
  for (const RangeRow& row : rows) {
    row.parameter->SetNormalized(0.37);
    row.parameter->SetCurrentNormalized(0.61);
    row.parameter->SetRangeOptions(0xFF);
  }
  e.Trigger.SetNormalized(1.0);
  // Each value from here on differs from its default (1, 0, 4, false and 0), so a field the second
  // call forgets to reset is caught.
  e.TriggerSource = 0;
  e.ActionOn = 6;
  e.ActionOff = 6;
  e.Project = true;
  e.ReleaseTimeMode = 2;
  e.ADSR.EditSettings[YADSRParameter::Attack] = 3.0;
  e.ADSR.ImmediateRelease = true;

  e.CreateParameters(*lfo, true);
  for (const RangeRow& row : rows) EXPECT_TRUE(MatchesRow(row));
  EXPECT_FALSE(e.Trigger.GetValue());
  // The indices behind "Audio" (1), "Start single" (0) and "Stop single" (4).
  EXPECT_EQ(e.TriggerSource, 1);
  EXPECT_EQ(e.ActionOn, 0);
  EXPECT_EQ(e.ActionOff, 4);
  EXPECT_FALSE(e.Project);
  EXPECT_EQ(e.ReleaseTimeMode, 0);
  ExpectResetADSR(e.ADSR);
}

TEST_F(YLFOEnvelopeTest, AttachBindsTheADSRParameterSetOnce) {
  YLFOEnvelope e;
  e.CreateParameters(*lfo, false);
  // Called after CreateParameters, so the bound parameters already read the reset values 0.02 and
  // 1.0 below.
  e.Attach();
  YADSRParameterSet& set = e.ADSRParameters;
  EXPECT_EQ(set.ADSR, &e.ADSR);
  EXPECT_TRUE(set.Automatable);
  EXPECT_EQ(set.Options, YADSRParameterSet::kTremolo);
  EXPECT_TRUE(set.Name.IsEmpty());
  EXPECT_EQ(NameOf(set.Attack), "Attack");
  EXPECT_EQ(NameOf(set.TremoloRate), "Tremolo rate");
  EXPECT_TRUE(set.Attack.HasFlag(YParameterFlag::Automatable));
  for (const auto& placeholder : set.Placeholders) EXPECT_TRUE(NameOf(placeholder).empty());
  EXPECT_EQ(set.Attack.GetSetting()->GetValue(), 0.02);
  EXPECT_EQ(set.Sustain.GetSetting()->GetValue(), 1.0);

  // The set edits the envelope's records in place; a second attach rebinds nothing.
  set.Attack.GetSetting()->SetValue(0.5);
  EXPECT_EQ(e.ADSR.EditSettings[YADSRParameter::Attack], 0.5);
  e.Attach();
  EXPECT_EQ(NameOf(set.Attack), "Attack");
  // A reset of the mode reaches the bound parameters too.
  e.CreateParameters(*lfo, false);
  // No further Attach is needed, because the reset writes into the same record the set is bound
  // to: 0.5 goes back to 0.02.
  EXPECT_EQ(set.Attack.GetSetting()->GetValue(), 0.02);
}

TEST_F(YLFOEnvelopeTest, HelpTexts) {
  YLFOEnvelope e;
  e.CreateParameters(*lfo, true);
  // Compared in full, so any change to wording, spacing or tags in these texts has to be made here
  // too.
  EXPECT_EQ(Text(e.Trigger.GetHelp()),
            "<name>Trigger</name> button servers for manual triggering. It can be associated to other modulators as "
            "well for example, so it enables you to trigger the envelope pretty much any way.");
  EXPECT_EQ(Text(e.BandPassMax.GetHelp()),
            "<name>Maximum</name> defines the low-pass filter cut-off frequency.The bandpass is disabled if both "
            "frequencies are set to their limits, thus from 20Hz to 20kHz.");
  EXPECT_EQ(Text(e.BandPassMin.GetHelp()),
            "<name>Minimum</name> defines the high-pass filter cut-off frequency. The bandpass is disabled if both "
            "frequencies are set to their limits, thus from 20Hz to 20kHz.");
  EXPECT_EQ(Text(e.ThresholdOn.GetHelp()),
            "<name>Threshold On</name> defines the note-on level. When the input level rises above it the envelope "
            "is started. Then it stays into the sustain stage until the level falls below <reference>Threshold "
            "Off</reference> and the release stage is initiated.");
  // For the longer texts only the beginning is pinned.
  EXPECT_THAT(Text(e.LFOModulation.GetHelp()),
              ::testing::StartsWith("<name>LFO modulation</name> defines the amount of LFO modulation applied in "
                                    "addition to the envelope. With 0% the modulator uses only the envelope;"));
  EXPECT_THAT(Text(e.RMSLength.GetHelp()),
              ::testing::StartsWith("<name>RMS length</name> defines the window length used for smoothing"));
  EXPECT_EQ(Text(e.Attack.GetHelp()), "");
}

TEST_F(YLFOEnvelopeTest, ConstructionThatRunsOutOfMemoryReleasesWhatItBuilt) {
  // Each round lets construction get one allocation further. If it needed three, rounds 0, 1 and 2
  // would throw and round 3 would succeed and end the loop. A throw midway unwinds the members and
  // bases already built, so each of them has to release its own memory.
  for (int64_t n = 0;; ++n) {
    bool threw = false;
    test_support::FailAllocationAfter(n);
    try {
      YLFOEnvelope e;
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    // Turn the failure off before any test macro runs, since building a failure message may itself
    // allocate.
    test_support::FailAllocationAfter(-1);
    if (!threw) {
      EXPECT_GT(n, 0) << "no allocation was made to fail";
      break;
    }
    // Stops the loop if construction keeps throwing however many allocations are allowed.
    ASSERT_LT(n, 1000);
  }
}

}  // namespace
