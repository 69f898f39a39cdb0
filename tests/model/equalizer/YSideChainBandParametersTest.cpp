// The side-chain equalizer's band parameters: definitions, the hooks that write the bands, the
// notification of the equalizer and the binding to the bands.
#include <gtest/gtest.h>

#include <cmath>

#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/equalizer/YSideChainEqualizer.h"

namespace {

// Receives the equalizer's changed event and keeps the number of deliveries and the parameter
// named by the latest one, so a test can tell how often the event arrived and which edit it
// reports.
class ChangeCounter : public YEventReceiver {
 public:
  void OnChanged(const YEqualizerChangeArgs& args) {
    ++calls;
    lastParameter = args.parameter;
  }
  int32_t calls = 0;
  YParameterInterface* lastParameter = nullptr;
};

class YSideChainBandParametersTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    // ResetBands makes as many bands as bandCount says and points the groups made by Build at
    // them, so the count comes first and the reset last.
    eq.bandCount = 6;
    eq.bandParameters.Build(eq, YString());
    eq.ResetBands(false);
  }

  YSideChainBandParameters& Group(int32_t i) { return eq.bandParameters.Group(i); }

  YSideChainEqualizer eq;
};

TEST_F(YSideChainBandParametersTest, SixGroupsOfSevenViews) {
  ASSERT_EQ(eq.bandParameters.Count(), 6);
  const char* names[] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Harmonics semitones"};
  const char* shortNames[] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Semitones"};
  for (int32_t band = 0; band < 6; ++band) {
    for (int32_t k = 0; k < YSideChainBandParameters::kParameterCount; ++k) {
      YParameter& p = Group(band).Parameter(k);
      // The full name carries the band number counted from one, so group 0 has "Gain 1". The short
      // name has no number and cuts the last view to "Semitones".
      EXPECT_EQ(p.GetDisplayName(YNameForm::Full).ToUTF8(), std::string(names[k]) + " " + std::to_string(band + 1));
      EXPECT_EQ(p.GetDisplayName(YNameForm::Short).ToUTF8(), shortNames[k]);
      EXPECT_FALSE(p.HasFlag(YParameterFlag::Storable)) << names[k];  // "~": a view, never stored
      EXPECT_EQ(p.GetOwner(), nullptr) << names[k];                  // in no parameter list
    }
  }
}

TEST_F(YSideChainBandParametersTest, RangesDefaultsStepsAndTexts) {
  const double expectedHz[] = {53.65, 143.94, 386.14, 1035.89, 2778.99, 7455.19};
  for (int32_t n = 1; n <= 6; ++n) {
    const YValueSetting* f = Group(n - 1).Frequency.GetSetting();
    // Frequencies are held as log10 of hertz. The three decades from 20 Hz to 20 kHz are cut into
    // seven equal parts and the six bands sit on the inner marks: n = 1 gives 1.3010 + 0.4286 =
    // 1.7296, which is 53.65 Hz.
    EXPECT_NEAR(f->GetDefault(), 1.3010299956639813 + 3.0 * n / 7.0, 1e-12);
    EXPECT_NEAR(std::pow(10.0, f->GetDefault()), expectedHz[n - 1], 0.01);
  }
  const struct {
    YRangeParameter* parameter;
    double minimum, maximum, byDefault;
  } ranges[] = {
      {&Group(0).Frequency, 1.3010299956639813, 4.301029995663981, 1.3010299956639813 + 3.0 / 7.0},
      {&Group(0).Gain, -24.0, 24.0, 0.0},
      {&Group(0).Q, 0.0, 1.0, 0.8746168546108438},
      {&Group(0).Harmonics, -1.0, 1.0, 0.0},
      {&Group(0).HarmonicsSemitones, 1.0, 48.0, 12.0},
  };
  for (const auto& r : ranges) {
    const YValueSetting* s = r.parameter->GetSetting();
    EXPECT_EQ(s->GetMinimum(), r.minimum);
    EXPECT_EQ(s->GetMaximum(), r.maximum);
    EXPECT_NEAR(s->GetDefault(), r.byDefault, 1e-12);
    // The steps follow from the range alone: gain spans 48 dB, so one step is 0.012 dB and a big
    // step 0.12 dB.
    EXPECT_NEAR(s->GetStep(), (r.maximum - r.minimum) / 4000.0, 1e-15);
    EXPECT_NEAR(s->GetBigStep(), (r.maximum - r.minimum) / 400.0, 1e-14);
  }
  // The stored value is a position from 0 to 1, not the quality itself. Position 0 reads 20.00 and
  // the default 0.8746 reads 0.71, so the quality falls as the position rises.
  EXPECT_EQ(Group(0).Q.GetValueText().ToUTF8(), "0.71");
  EXPECT_EQ(Group(0).Q.ValueToText(0.0).ToUTF8(), "20.00");
  // ValueToText takes a normalized position, not decibels: -24 + 0.75 * 48 = 12.
  EXPECT_EQ(Group(0).Gain.ValueToText(0.75).ToUTF8(), "+12.00 dB");
  EXPECT_EQ(Group(0).HarmonicsSemitones.GetValueText().ToUTF8(), "12.00");
  EXPECT_EQ(Group(0).Type.GetValueText().ToUTF8(), "LowShelf");  // band 1 after the reset
  // This is the parameter's own default. It differs from the band after a reset, where only the
  // fourth band is enabled.
  EXPECT_TRUE(Group(0).Enable.GetDefault());
}

TEST_F(YSideChainBandParametersTest, QualityTextReadsBack) {
  YQualitySetting* q = Group(2).Q.GetSetting();
  // ParseText writes through to the band and returns whether the value moved. The text "20" lands
  // on position 0 and "0.05" on position 1.
  EXPECT_TRUE(q->ParseText(YString("20")));
  EXPECT_EQ(eq.bands[2].Q, 0.0);
  EXPECT_TRUE(q->ParseText(YString("0.05")));
  EXPECT_NEAR(eq.bands[2].Q, 1.0, 1e-15);
  EXPECT_FALSE(q->ParseText(YString("0.05")));  // moved by less than 1e-10
}

TEST_F(YSideChainBandParametersTest, TypeIndexRoundsHalfToEven) {
  const struct {
    double position;
    // The expected indices fit position * 10 - 0.5, rounded half to even and kept within 0 to 9.
    // Position 0.1 gives 0.5 and so 0, where rounding half up would give 1; position 1.0 gives 9.5
    // and ends at 9.
    int32_t index;
  } cases[] = {{1.0, 9}, {0.05, 0}, {0.15, 1}, {0.1, 0}, {0.25, 2}, {0.0, 0}, {0.96, 9}};
  for (const auto& c : cases) {
    // No case expects 5, so a hook that wrote nothing would fail in each of them.
    eq.bands[1].Type = 5;
    Group(1).Type.SetNormalized(c.position);
    EXPECT_EQ(eq.bands[1].Type, c.index) << c.position;
  }
}

TEST_F(YSideChainBandParametersTest, EnableSwitchesAtOneHalf) {
  YEqualizerBand& band = eq.bands[0];
  // The first band is disabled after the reset, so this call counts as a change and returns true.
  EXPECT_TRUE(Group(0).Enable.SetNormalized(0.5));
  EXPECT_TRUE(band.Enabled);
  EXPECT_TRUE(Group(0).Enable.SetNormalized(0.4999));
  EXPECT_FALSE(band.Enabled);
  EXPECT_FALSE(Group(0).Enable.SetNormalized(0.2));  // unchanged
}

TEST_F(YSideChainBandParametersTest, RangeHooksWriteTheValueOrTheAppliedCopy) {
  YEqualizerBand& band = eq.bands[3];
  EXPECT_TRUE(Group(3).Gain.SetNormalized(0.75));
  // The position is mapped onto the range: -24 + 0.75 * 48 = 12.
  EXPECT_EQ(band.Y, 12.0);
  EXPECT_EQ(band.AppliedY, 0.0);  // the design keeps the old gain until applied
  EXPECT_FALSE(Group(3).Gain.SetNormalized(0.75));
  // SetCurrentNormalized goes to the applied copy only: 0.25 gives -12 there, while the edited
  // value stays at 12.
  EXPECT_TRUE(Group(3).Gain.SetCurrentNormalized(0.25));
  EXPECT_EQ(band.AppliedY, -12.0);
  EXPECT_EQ(band.Y, 12.0);
  EXPECT_TRUE(Group(3).Gain.WasCurrentChanged());
  // The harmonics parameters write value and applied copy into one field.
  Group(3).Harmonics.SetCurrentNormalized(1.0);
  EXPECT_EQ(band.HarmonicsDepth, 1.0);
  Group(3).HarmonicsSemitones.SetNormalized(0.0);
  // Position 0 is the low end of the range, which is 1 semitone and not 0.
  EXPECT_EQ(band.HarmonicsSemitones, 1.0);
  // NaN is ignored.
  EXPECT_FALSE(Group(3).Gain.SetNormalized(std::nan("")));
  EXPECT_EQ(band.Y, 12.0);
}

TEST_F(YSideChainBandParametersTest, TwoChangesPostOnePendingNotification) {
  ChangeCounter counter;
  eq.changedEvent.AddCallback(&counter, &ChangeCounter::OnChanged);
  // Cleared first, so that the exchanges below see only what each edit sets. They read and clear
  // the flag in one step.
  eq.updatePending.store(false);
  Group(0).Gain.SetNormalized(0.6);
  EXPECT_TRUE(eq.updatePending.exchange(false));
  Group(1).Type.SetNormalized(0.5);
  EXPECT_TRUE(eq.updatePending.exchange(false));
  // Each edit asks for its own update, but while a record is waiting a further edit adds none. The
  // record keeps the parameter of the first edit, so the later type change does not show in
  // lastParameter.
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(counter.lastParameter, &Group(0).Gain);
  // Delivered: the next change posts again.
  Group(2).Enable.SetCurrentNormalized(1.0);
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
}

TEST_F(YSideChainBandParametersTest, CommitMakesEveryBandTakeOverItsSettings) {
  eq.bands[2].X = 2.0;
  eq.bands[5].Q = 0.25;
  eq.bands[0].Y = 6.0;
  // The commit comes from the fifth group, yet the bands checked are others: a commit takes over
  // the settings of the whole equalizer, not just of the band it belongs to.
  Group(4).Gain.CommitValue();
  EXPECT_EQ(eq.bands[2].AppliedX, 2.0);
  EXPECT_EQ(eq.bands[5].AppliedQ, 0.25);
  EXPECT_EQ(eq.bands[0].AppliedY, 6.0);
  eq.bands[1].X = 3.5;
  Group(0).Type.CommitValue();  // every kind
  EXPECT_EQ(eq.bands[1].AppliedX, 3.5);
}

TEST_F(YSideChainBandParametersTest, ResetRebindsTheGroupsOfTheBandsThatExist) {
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Group(i).GetBand(), &eq.bands[i]);
  // Kept from before the reset, to show that a group without a band in the new count is left as it
  // was.
  YEqualizerBand* lastBinding = Group(5).GetBand();
  eq.bandCount = 4;
  eq.ResetBands(true);
  ASSERT_EQ(eq.bands.Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Group(i).GetBand(), &eq.bands[i]);
    Group(i).Frequency.SetNormalized(1.0);
    // Position 1 is the top of the range, 20 kHz. Reading it from the band proves that the group
    // writes into the new band, not merely that the pointers agree.
    EXPECT_EQ(eq.bands[i].X, 4.301029995663981);
  }
  EXPECT_EQ(Group(5).GetBand(), lastBinding);  // beyond the count: untouched
  // The high shelf goes to the last band of the current count, here the fourth, and not to a fixed
  // index.
  EXPECT_EQ(Group(3).Type.GetValueText().ToUTF8(), "HighShelf");
}

}  // namespace
