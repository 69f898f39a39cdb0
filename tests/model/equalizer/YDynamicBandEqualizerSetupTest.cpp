// The dynamic equalizer engine's set-up: the default band sets by count, the refused counts, the
// band parameters kept off deleted bands, and the parameter set-up of its owner.
#include <gtest/gtest.h>

#include <cmath>

#include "core/system/YException.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

using model_test::CountAllocations;

// Checks how the engine lays out its bands and creates the parameters bound to them. A count is
// written to bandCount and SetBandCount then builds the default set, leaves an unchanged set
// alone, or refuses the count. SetupParameters does this together with joining the owner, after
// which the dry/wet, shift and pass parameters can be created. The tests follow values between the
// bands, their parameters and the markers, and check that a parameter change merely raises
// updatePending, leaving the design to Update.
class YDynamicBandEqualizerSetupTest : public model_test::YSystemTest {
 protected:
  // bandCount is only the request; the list changes in SetBandCount. force lays the defaults out
  // again even when the count stays the same.
  void Count(int32_t n, bool force = false) {
    eq.bandCount = n;
    eq.SetBandCount(force);
  }
  double Hz(int32_t i) const { return std::pow(10.0, eq.bands[i].X); }

  YAudioPluginBase plugin;  // outlives the engine, whose list leaves its provider list
  YDynamicBandEqualizer eq;
};

// Up to the largest count every band draws the engine's picture of its slot, also after a count
// that shrinks the set.
TEST_F(YDynamicBandEqualizerSetupTest, BandsDrawThePictureOfTheirSlot) {
  // Grows to the maximum and then shrinks, so both newly added and remaining bands are checked
  // against their slot.
  for (const int32_t n : {5, YDynamicBandEqualizer::kMaximumBandCount, 3}) {
    Count(n);
    ASSERT_EQ(eq.bands.Count(), n);
    // The addresses are compared: a band points to a picture held by the engine and has none of
    // its own.
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(eq.bands[i].HandleImage, &eq.bandImages[i]) << n << " " << i;
  }
}

TEST_F(YDynamicBandEqualizerSetupTest, ThreeBandsGetTheHandSetAndKeepTheirOtherFields) {
  // Three is a special case with its own frequencies, gains and Q, and all its bands start off;
  // other counts are spread by a rule.
  Count(3);
  const struct {
    double x, y;
    int32_t type;
  } cases[] = {{2.3010299956639813, -3.0, 4}, {3.1505149978319906, 3.0, 0}, {4.0, -3.0, 5}};
  for (int32_t i = 0; i < 3; ++i) {
    const YEqualizerBand& b = eq.bands[i];
    EXPECT_DOUBLE_EQ(b.X, cases[i].x) << i;
    EXPECT_EQ(b.Y, cases[i].y) << i;
    EXPECT_EQ(b.Type, cases[i].type) << i;
    EXPECT_EQ(b.Q, 0.9) << i;
    EXPECT_FALSE(b.Enabled) << i;
    EXPECT_EQ(b.Order, 5) << i;
    // The applied copies already match, so the default set is in effect without a separate
    // take-over.
    EXPECT_EQ(b.AppliedX, b.X) << i;
    EXPECT_EQ(b.AppliedQ, 0.9) << i;
  }
  // The middle band lies halfway between the outer two on the logarithmic axis: sqrt(200 x 10000)
  // is 1414.21.
  EXPECT_NEAR(Hz(1), 1414.21, 0.01);
  // A forced set-up of three changes only the named fields.
  eq.bands[1].Order = 7;
  eq.bands[1].HarmonicsDepth = 0.5;
  eq.bands[1].Enabled = true;
  // The count is unchanged, so force is what resets here. Enabled returns to off, while the order
  // and the harmonics depth, which the set does not name, stay as edited.
  Count(3, true);
  EXPECT_EQ(eq.bands[1].Order, 7);
  EXPECT_EQ(eq.bands[1].HarmonicsDepth, 0.5);
  EXPECT_FALSE(eq.bands[1].Enabled);
}

TEST_F(YDynamicBandEqualizerSetupTest, OtherCountsSpreadOverTheAudibleRange) {
  // Band j of n lies at 20 x 1000^((j + 1) / (n + 1)) Hz, so one band sits at 632.456 and two at
  // 200 and 2000. The band with index n / 2 is the one switched on.
  const struct {
    int32_t n;
    double hz[5];
    int32_t on;
  } cases[] = {
      {1, {632.456}, 0},
      {2, {200.0, 2000.0}, 1},
      {5, {63.2456, 200.0, 632.456, 2000.0, 6324.56}, 2},
  };
  for (const auto& c : cases) {
    YDynamicBandEqualizer engine;
    engine.bandCount = c.n;
    engine.SetBandCount(false);
    ASSERT_EQ(engine.bands.Count(), c.n);
    for (int32_t j = 0; j < c.n; ++j) {
      const YEqualizerBand& b = engine.bands[j];
      // The tolerance is relative because the table gives the frequencies to six digits.
      EXPECT_NEAR(std::pow(10.0, b.X), c.hz[j], c.hz[j] * 1e-5) << c.n << " " << j;
      EXPECT_EQ(b.Y, 0.0);
      EXPECT_EQ(b.Enabled, j == c.on) << c.n << " " << j;
      EXPECT_EQ(b.Q, YEqualizerBand::kDefaultQ);
      // The last band is tested before the first, so a single band, being both, gets type 5. Five
      // bands get 4, 0, 0, 0, 5.
      const int32_t type = j == c.n - 1 ? 5 : j == 0 ? 4 : 0;
      EXPECT_EQ(b.Type, type) << c.n << " " << j;
      EXPECT_EQ(b.AppliedX, b.X);
    }
  }
}

TEST_F(YDynamicBandEqualizerSetupTest, CountChangesResetAndAnUnchangedCountKeepsEverything) {
  Count(4);
  eq.bands[3].Y = 5.0;
  Count(3);
  ASSERT_EQ(eq.bands.Count(), 3);
  EXPECT_EQ(eq.bands[2].X, 4.0);
  // A changed count lays out the whole set again, the bands that remain from the previous count
  // included.
  Count(4);
  ASSERT_EQ(eq.bands.Count(), 4);
  EXPECT_EQ(eq.bands[0].Q, YEqualizerBand::kDefaultQ);  // the hand set's 0.9 reset
  EXPECT_TRUE(eq.bands[2].Enabled);

  eq.bands[1].Y = 6.0;
  eq.bands[1].Order = 2;
  eq.bands[1].Dynamics.Depth = -4.0;
  // The same count without force keeps all edits, but still brings them into effect, as the
  // applied values below show.
  Count(4);
  EXPECT_EQ(eq.bands[1].Y, 6.0);
  EXPECT_EQ(eq.bands[1].Order, 2);
  EXPECT_EQ(eq.bands[1].AppliedY, 6.0);
  EXPECT_EQ(eq.bands[1].AppliedDepth, -4.0);
}

TEST_F(YDynamicBandEqualizerSetupTest, CountsOutsideTheRangeAreRefused) {
  Count(2);
  eq.bands[0].Y = 1.0;
  for (int32_t n : {0, -1, 33}) {
    eq.bandCount = n;
    try {
      // Even a forced call is refused, and before any band is touched: the two old bands and the 1
      // dB survive although bandCount now holds the refused number. The largest accepted count is
      // 32.
      eq.SetBandCount(true);
      ADD_FAILURE() << n;
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Invalid band count.")) << n;
      EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_EQ(eq.bands.Count(), 2);
    EXPECT_EQ(eq.bands[0].Y, 1.0);
  }
  Count(32);
  EXPECT_EQ(eq.bands.Count(), 32);
}

TEST_F(YDynamicBandEqualizerSetupTest, ParametersOfDeletedBandsWriteNowhere) {
  Count(5);
  // The parameters are created first and then bound, each set to the band with its index.
  eq.bandParameters.CreateBandParameters(eq, YString());
  eq.bandParameters.BindBands();
  ASSERT_EQ(eq.bandParameters.Set(4).GetBand(), &eq.bands[4]);
  // Shrinking the list deletes two bands, so their parameter sets must lose their pointers, or the
  // next change would write into freed memory.
  Count(3);
  EXPECT_EQ(eq.bandParameters.Set(3).GetBand(), nullptr);
  EXPECT_EQ(eq.bandParameters.Set(4).GetBand(), nullptr);
  // Full scale is 24 dB, which is why the loop below looks for exactly this value in the remaining
  // bands.
  eq.bandParameters.Set(3).Gain.SetNormalized(1.0);  // a host change: no band hears it
  for (int32_t i = 0; i < 3; ++i) EXPECT_NE(eq.bands[i].Y, 24.0) << i;
  EXPECT_EQ(eq.bandParameters.Set(0).GetBand(), &eq.bands[0]);

  // Sets 3 and 4 find bands again and are bound to them, which shows that the unbinding above was
  // not final.
  Count(7);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(eq.bandParameters.Set(i).GetBand(), &eq.bands[i]) << i;
  EXPECT_EQ(eq.bandParameters.Count(), 5);  // bands 6 and 7 have no parameters
}

TEST_F(YDynamicBandEqualizerSetupTest, SetupParametersMakesTheBandsAndJoinsTheOwnerOnce) {
  // Refused before anything is recorded: no owner is set and no parameter is created.
  EXPECT_THROW(eq.SetupParameters(plugin, 0), YException);
  EXPECT_THROW(eq.SetupParameters(plugin, 33), YException);
  EXPECT_EQ(eq.owner, nullptr);
  EXPECT_EQ(eq.bandParameters.Count(), 0);

  eq.SetupParameters(plugin, 5);
  EXPECT_EQ(eq.owner, &plugin);
  EXPECT_EQ(eq.bandCount, 5);
  EXPECT_EQ(eq.bandParameters.Count(), 5);
  ASSERT_EQ(eq.bands.Count(), 5);
  EXPECT_EQ(eq.bandParameters.Set(4).GetBand(), &eq.bands[4]);
  EXPECT_TRUE(eq.bands[2].Enabled);
  EXPECT_EQ(plugin.GetParameterProviderCount(), 1);
  EXPECT_EQ(eq.saturator.evenAmount, 0.5f);
  // A second call with the same owner must not add a second provider entry or another row of
  // parameters.
  eq.SetupParameters(plugin, 5);
  EXPECT_EQ(plugin.GetParameterProviderCount(), 1);
  EXPECT_EQ(eq.bandParameters.Count(), 5);
}

TEST_F(YDynamicBandEqualizerSetupTest, BandSwitchesReportTheStateTheLaidOutSetStartsIn) {
  eq.SetupParameters(plugin, 5);
  for (int32_t i = 0; i < 5; ++i) {
    const YBandSwitchParameter& enable = eq.bandParameters.Set(i).Enable;
    // With five bands the one with index 2 starts on, so its default is on too, and a reset to
    // default brings back the laid-out state.
    EXPECT_EQ(enable.GetDefault(), i == 2) << i;
    EXPECT_EQ(enable.GetValue(), enable.GetDefault()) << i;
  }
  // A band the user switched keeps its default until the set is laid out again.
  eq.bands[0].Enabled = true;
  // An unchanged count lays nothing out, so band 0 is on while its default stays off.
  Count(5);
  EXPECT_FALSE(eq.bandParameters.Set(0).Enable.GetDefault());
  // The set of three starts with every band off, so the default of band 2 changes from on to off.
  Count(3);
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(eq.bandParameters.Set(i).Enable.GetDefault()) << i;
}

TEST_F(YDynamicBandEqualizerSetupTest, DryWetAndShiftTakeTheKeySuffix) {
  const struct {
    const char* suffix;
    const char* depthKey;
    const char* shiftKey;
  } cases[] = {{"Eq", "DepthEq", "ShiftEq"}, {"", "Depth", "Shift"}};
  for (const auto& c : cases) {
    YAudioPluginBase module;
    YDynamicBandEqualizer engine;
    // Set before the two parameters are created, since their keys are built from it. An empty
    // suffix leaves the bare key.
    engine.keySuffix = YString(c.suffix);
    engine.SetupParameters(module, 5);
    engine.CreateDryWetParameter();
    engine.CreateShiftParameter();
    EXPECT_EQ(YString::FromTinyString(engine.dryWet.GetID()), YString(c.depthKey));
    EXPECT_EQ(YString::FromTinyString(engine.shift.GetID()), YString(c.shiftKey));
    // Construction had left the amount at 0; creating the parameter raises it to fully wet.
    EXPECT_EQ(engine.dryWet.GetCurrentValue(), 1.0);
    EXPECT_TRUE(engine.dryWet.HasFlag(YParameterFlag::FineSteps));
    EXPECT_EQ(engine.shift.GetVersion(), 150200);
    EXPECT_FALSE(engine.shift.HasFlag(YParameterFlag::MarksOwner));
    // With position 0, rfind can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(engine.dryWet.GetHelp().ToU16().rfind(u"<name>Dry/Wet</name> defines ratio", 0), 0u);
    EXPECT_EQ(engine.shift.GetHelp().ToU16().rfind(u"<name>Shift</name> lets you pitch shift all bands", 0), 0u);
    // The middle of the range is a shift of 0. Creating the parameter has widened the range from
    // the 12 semitones of construction to 24 either way.
    EXPECT_EQ(engine.shift.ValueToText(0.5), YString("0"));
    EXPECT_EQ(engine.shift.GetSetting()->GetMinimum(), -24.0);
  }
}

TEST_F(YDynamicBandEqualizerSetupTest, ChangesOnlyAskForAnUpdateAndShiftMovesTheResponse) {
  eq.SetupParameters(plugin, 5);
  eq.CreateDryWetParameter();
  eq.CreateShiftParameter();
  eq.bands[2].Y = 6.0;  // the one band on; 0 dB would design nothing
  eq.bands[2].TakeOverSettings();
  eq.SetSampleRate(2, 48000.0);
  eq.Update();
  ASSERT_EQ(eq.sectionCount, 1);
  const double x = eq.bands[2].X;
  const double before = eq.caches[0].Responses[0].Sections()[0].Frequency;
  {
    YAudioPluginBase::AudioThreadScope scope;
    // Cleared so that the next change has to raise it; the exchange calls afterwards both check
    // the flag and clear it for the following change.
    eq.updatePending.store(false);
    EXPECT_EQ(CountAllocations([&] { eq.dryWet.SetCurrentNormalized(0.5); }), 0);  // automation
    EXPECT_TRUE(eq.updatePending.exchange(false));
    // In the range from -24 to 24, position 0.75 is -24 + 0.75 x 48 = 12.
    EXPECT_EQ(CountAllocations([&] { eq.shift.SetCurrentNormalized(0.75); }), 0);  // 12 semitones
    EXPECT_TRUE(eq.updatePending.exchange(false));
  }
  // Back to fully wet, so the final update differs from the first only by the shift.
  eq.dryWet.SetCurrentNormalized(1.0);
  eq.Update();
  ASSERT_EQ(eq.sectionCount, 1);
  EXPECT_EQ(eq.frequencyFactor, 2.0);
  // The shift moves the designed response and not the stored setting: the band keeps its X while
  // the section's frequency doubles.
  EXPECT_EQ(eq.bands[2].X, x);
  EXPECT_NEAR(eq.caches[0].Responses[0].Sections()[0].Frequency, 2.0 * before, 1e-9);
}

TEST_F(YDynamicBandEqualizerSetupTest, PassParametersTextsAndAttributes) {
  eq.CreateHighPassParameters(plugin, YString("Eq"));
  eq.CreateLowPassParameters(plugin, YString("Eq"));
  YRangeParameter& hp = *eq.highPassFrequencyParameter;
  YRangeParameter& lp = *eq.lowPassFrequencyParameter;
  YListParameter& hpType = *eq.highPassTypeParameter;
  YListParameter& lpType = *eq.lowPassTypeParameter;
  EXPECT_EQ(hp.GetValueText(), YString("Off"));
  EXPECT_EQ(hp.GetSetting()->GetValue(), YEqualizerBandList::kMinimumX);
  EXPECT_EQ(lp.GetValueText(), YString("Off"));
  EXPECT_EQ(lp.GetSetting()->GetValue(), YEqualizerBandList::kMaximumX);
  EXPECT_EQ(hpType.GetValueText(), YString("HP 12"));
  EXPECT_EQ(lpType.GetValueText(), YString("LP 12"));
  // Just above 20 Hz the filter is already on, so "Off" belongs to the end of the range and not to
  // a region near it.
  EXPECT_NE(hp.ValueToText(hp.GetSetting()->PositionOf(std::log10(20.0001))), YString("Off"));
  // Rounding must not turn the upper end into a frequency: 5e-11 below 1 still counts as off, 1e-3
  // below no longer does.
  EXPECT_EQ(lp.ValueToText(1.0 - 5e-11), YString("Off"));
  EXPECT_NE(lp.ValueToText(1.0 - 1e-3), YString("Off"));
  EXPECT_NEAR(hp.GetSetting()->ValueAt(hp.TextToValue(YString("1 kHz"))), 3.0, 1e-12);
  // Zero has no logarithm, so the text goes straight to the lowest position, which is "Off" for
  // the high-pass.
  EXPECT_EQ(hp.TextToValue(YString("0")), 0.0);

  const struct {
    YParameter* parameter;
    const char* id;
    int32_t version;
    bool storable;
  } cases[] = {{&hp, "High-passEq", 0, true},
               {&hpType, "HPTypeEq", 140200, false},
               {&lp, "Low-passEq", 0, true},
               {&lpType, "LPTypeEq", 140200, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(YString::FromTinyString(c.parameter->GetID()), YString(c.id));
    EXPECT_EQ(c.parameter->GetVersion(), c.version) << c.id;
    EXPECT_EQ(c.parameter->HasFlag(YParameterFlag::Storable), c.storable) << c.id;
    EXPECT_FALSE(c.parameter->HasFlag(YParameterFlag::MarksOwner)) << c.id;
    EXPECT_EQ(c.parameter->GetOwner(), &plugin) << c.id;
  }
  EXPECT_TRUE(hp.HasFlag(YParameterFlag::FineSteps));
  EXPECT_FALSE(hp.HasFlag(YParameterFlag::Discrete));
  EXPECT_EQ(hpType.GetHelp(), YString("<name>High-pass type</name> controls the slope of the high-pass filter."));

  const struct {
    const YFrequencyMarker* marker;
    const char* label;
    int8_t side;
    const YRangeParameter* frequency;
  } markers[] = {{&eq.highPassMarker, "HP", 1, &hp}, {&eq.lowPassMarker, "LP", -1, &lp}};
  for (const auto& m : markers) {
    EXPECT_EQ(m.marker->GetColor(), 0xFF800000u) << m.label;
    EXPECT_EQ(m.marker->GetName(), YString(m.label));
    EXPECT_EQ(m.marker->labelPosition, 0.0);
    EXPECT_EQ(m.marker->labelSide, m.side);
    EXPECT_TRUE(m.marker->thickLine);
    EXPECT_NE(m.marker->GetFlags() & 8, 0);
    // The marker is bound to the very value the frequency parameter holds, so dragging the marker
    // and changing the parameter act on the same number.
    EXPECT_EQ(m.marker->GetBoundValue(), m.frequency->GetSetting()->GetBound());
  }
}

TEST_F(YDynamicBandEqualizerSetupTest, PassChangesAskForAnUpdateAndMarkersMoveTheirParameter) {
  eq.CreateHighPassParameters(plugin, YString());
  eq.CreateLowPassParameters(plugin, YString());
  YParameter* four[] = {eq.highPassFrequencyParameter.get(), eq.highPassTypeParameter.get(),
                        eq.lowPassFrequencyParameter.get(), eq.lowPassTypeParameter.get()};
  for (YParameter* p : four) {
    // Cleared for each of the four, so that one parameter's request cannot hide another's silence.
    eq.updatePending.store(false);
    p->SetCurrentNormalized(0.3);
    EXPECT_TRUE(eq.updatePending.load()) << YString::FromTinyString(p->GetID()).ToUTF8();
  }
  YRangeParameter& hp = *eq.highPassFrequencyParameter;
  // 3.0 is 1 kHz on the logarithmic axis. The move has to reach the parameter's setting and also
  // its current value, which Update goes by.
  EXPECT_TRUE(eq.highPassMarker.MoveTo(3.0));
  EXPECT_EQ(hp.GetSetting()->GetValue(), 3.0);
  EXPECT_NEAR(hp.GetCurrentValue(), 3.0, 1e-12);  // brought into effect
  eq.highPassTypeParameter->GetSetting()->SetIndex(3);  // "HP 24"
  EXPECT_EQ(eq.highPassTypeParameter->GetValueText(), YString("HP 24"));
  // The loop above left the low-pass at position 0.3; this takes it back to its "Off" end.
  eq.lowPassMarker.MoveTo(YEqualizerBandList::kMaximumX);
  eq.lowPassTypeParameter->GetSetting()->SetIndex(0);
  eq.bandCount = 1;
  eq.SetBandCount(false);
  eq.SetSampleRate(2, 48000.0);
  eq.Update();
  EXPECT_TRUE(eq.highPassActive);
  // "HP 24" is built from two second-order sections of 12 dB per octave each.
  ASSERT_EQ(eq.highPassSectionCount, 2);
  EXPECT_NEAR(eq.highPassSections[0].Frequency, 1000.0, 1e-9);
}

TEST_F(YDynamicBandEqualizerSetupTest, ASecondPassCreationReplacesTheParametersOnTheOwnersList) {
  eq.CreateHighPassParameters(plugin, YString());
  const int32_t registered = plugin.GetParameterCount();
  // The new parameters replace the old objects, which must leave the owner's list when they are
  // destroyed, or the list would keep dangling pointers. An unchanged count alone would not prove
  // it, so the loop below compares every entry with the new pair.
  eq.CreateHighPassParameters(plugin, YString());
  EXPECT_EQ(plugin.GetParameterCount(), registered);
  for (int32_t i = 0; i < plugin.GetParameterCount(); ++i) {
    const YParameter* p = plugin.GetParameter(i);
    EXPECT_TRUE(p == eq.highPassFrequencyParameter.get() || p == eq.highPassTypeParameter.get());
  }
  // The marker must follow to the new parameter's value, since the one it was bound to is gone.
  EXPECT_EQ(eq.highPassMarker.GetBoundValue(), eq.highPassFrequencyParameter->GetSetting()->GetBound());
}

}  // namespace
