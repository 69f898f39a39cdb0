// The dynamic-band equalizer's band parameters: the seventeen per band with their definitions and
// host attributes, the host rows, the binding to the bands, the quality texts by band type and the
// notification of the engine.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "support/YLockHolder.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YSideChainEqualizer.h"

namespace {

using model_test::CountAllocations;

// Each delivered event adds one to calls and overwrites lastParameter, so after a flush the pair
// tells how many events arrived and which parameter the latest one named.
class BandChangeCounter : public YEventReceiver {
 public:
  void OnChanged(const YEqualizerChangeArgs& args) {
    ++calls;
    lastParameter = args.parameter;
  }
  int32_t calls = 0;
  YParameterInterface* lastParameter = nullptr;
};

// Indexed like Parameter(k). The two tables differ only at index 6, where the short form
// "Semitones" stands for the long "Harmonics semitones".
constexpr const char* kShortNames[YBandParameterSet::kParameterCount] = {
    "Enable",     "Frequency",  "Gain",          "Q",              "Type",      "Harmonics",
    "Semitones",  "Dynamics",   "Attack",        "Release",        "RMS Length", "Peak hold",
    "Threshold",  "Level gain", "Link channels", "Detector delay", "Transient"};
// The long names, from which the host row keys are built. Order matters: the index here is also
// the row's offset inside its band.
constexpr const char* kNames[YBandParameterSet::kParameterCount] = {
    "Enable",     "Frequency",  "Gain",          "Q",              "Type",      "Harmonics",
    "Harmonics semitones", "Dynamics", "Attack", "Release",        "RMS Length", "Peak hold",
    "Threshold",  "Level gain", "Link channels", "Detector delay", "Transient"};

class YBandParameterListTest : public model_test::YSystemTest {
 protected:
  // bands bands with their parameters, bound; the list's version and automatable flag first.
  void Build(int32_t bands, int32_t version = 0, bool automatable = false) {
    // Count, version and flag go in before CreateBandParameters, which sizes the sets and stamps
    // the attributes from them. A later change would not be what these tests check.
    eq.bandCount = bands;
    eq.bandParameters.version = version;
    eq.bandParameters.automatable = automatable;
    eq.bandParameters.CreateBandParameters(eq, YString());
    for (int32_t i = 0; i < bands; ++i) eq.bands.Add(new YEqualizerBand(YBandKind::DynamicBand));
    // Binding comes last because it needs both sides: set i is pointed at band i, so the sets and
    // the bands must exist by now.
    eq.bandParameters.BindBands();
  }
  YBandParameterSet& Set(int32_t i) { return eq.bandParameters.Set(i); }

  // C++ destroys members in reverse order, so eq goes first as long as it is declared after
  // plugin. Swapping the two lines would reverse that.
  YAudioPluginBase plugin;  // outlives the engine, whose list leaves its provider list
  YDynamicBandEqualizer eq;
};

TEST_F(YBandParameterListTest, FiveBandsGiveEightyFiveHostRowsInPlaceOrder) {
  Build(5);
  eq.bandParameters.AttachTo(plugin);
  eq.bandParameters.AttachTo(plugin);  // joins once
  ASSERT_EQ(plugin.GetParameterProviderCount(), 1);
  plugin.RegisterProviderParameters();
  // 5 bands x 17 parameters.
  ASSERT_EQ(plugin.GetRowCount(), 85);
  for (int32_t band = 0; band < 5; ++band) {
    for (int32_t k = 0; k < YBandParameterSet::kParameterCount; ++k) {
      const std::string number = std::to_string(band + 1);
      // Rows run band by band. For example band 2, k 3 is row 2 x 17 + 3 = 37 with the key "EQ 3 -
      // Q 3": the index counts from 0, the label from 1.
      const YAudioPluginBase::Parameter& row = plugin.GetRow(band * 17 + k);
      EXPECT_EQ(std::string(row.GetKey()), "EQ " + number + " - " + kNames[k] + " " + number);
      EXPECT_EQ(row.GetParameter(), &Set(band).Parameter(k));
      YParameter& p = Set(band).Parameter(k);
      EXPECT_EQ(p.GetShortName().ToUTF8(), kShortNames[k]);
      EXPECT_FALSE(p.HasFlag(YParameterFlag::Storable)) << kNames[k];  // stored through the bands
      EXPECT_EQ(p.GetOwner(), &plugin) << kNames[k];  // the table's, as for every row without one
    }
  }
  // The side chain keeps its seven views per band.
  YSideChainEqualizer sideChain;
  sideChain.bandCount = 6;
  sideChain.bandParameters.Build(sideChain, YString());
  EXPECT_EQ(sideChain.bandParameters.Count(), 6);
  EXPECT_EQ(YSideChainBandParameters::kParameterCount, 7);
}

TEST_F(YBandParameterListTest, OwnerNamesPrefixTheBandLabels) {
  Build(2);
  // Both spellings must give the same key, so the separator " - " is added when the name lacks it
  // and is not doubled when the name ends with it.
  for (const char* name : {"Side", "Side - "}) {
    eq.bandParameters.name = YString(name);
    // Without clearing, the second pass would add its 34 rows to those of the first and the count
    // below would fail.
    plugin.ClearParameters();
    eq.bandParameters.RegisterParameters(plugin);
    ASSERT_EQ(plugin.GetRowCount(), 34);
    EXPECT_EQ(std::string(plugin.GetRow(0).GetKey()), "Side - EQ 1 - Enable 1") << name;
    // Row 33 is the last one: 1 x 17 + 16, the Transient of the second band.
    EXPECT_EQ(std::string(plugin.GetRow(33).GetKey()), "Side - EQ 2 - Transient 2") << name;
  }
  // The rows point at parameters owned by eq, which is destroyed before plugin, so the table is
  // emptied while they still exist.
  plugin.ClearParameters();
}

TEST_F(YBandParameterListTest, RangesDefaultsAndSteps) {
  Build(5);
  // The defaults divide the three decades from 20 Hz to 20 kHz evenly, band i sitting at (i + 1) /
  // (bands + 1). With five bands, band 0 is at 1/6: log10 = 1.301 + 0.5, or 63.246 Hz.
  const double hz[] = {63.246, 200.0, 632.46, 2000.0, 6324.6};
  for (int32_t i = 0; i < 5; ++i) {
    // The setting works in log10 of the frequency, hence the power of ten; the tolerance is
    // relative to the expected value.
    EXPECT_NEAR(std::pow(10.0, Set(i).Frequency.GetSetting()->GetDefault()), hz[i], 1e-5 * hz[i]);
    EXPECT_EQ(eq.bands[i].X, 0.0);  // the bands keep their own values until their defaults are set
  }
  // One band lands at 1/2 of the range, log10 = 1.301 + 1.5, the same 632.46 Hz as the middle band
  // of five.
  YDynamicBandEqualizer single;
  single.bandCount = 1;
  single.bandParameters.CreateBandParameters(single, YString());
  EXPECT_NEAR(std::pow(10.0, single.bandParameters.Set(0).Frequency.GetSetting()->GetDefault()), 632.46, 0.01);

  // Places count from 1. Places 1 (Enable) and 5 (Type) are left out and checked after the loop.
  // The 200 Hz default belongs to the second of five bands, the one the loop reads.
  const struct {
    int32_t place;
    // Every step is 1/4000 of its range: 48 dB gives 0.012 and the three decades give 7.5e-4. The
    // origin is 0.5 for the ranges symmetric about zero, so that it falls on 0, and 0.0 for the
    // others.
    double minimum, maximum, byDefault, step, origin;
  } cases[] = {
      {2, 1.3010299956639813, 4.301029995663981, 2.3010299956639813, 7.5e-4, 0.0},  // 200 Hz
      {3, -24.0, 24.0, 0.0, 0.012, 0.5},
      {4, 0.0, 1.0, 0.8746168546108438, 2.5e-4, 0.0},
      {6, -1.0, 1.0, 0.0, 5e-4, 0.5},
      {7, 1.0, 48.0, 12.0, 0.01175, 0.0},
      {8, -24.0, 24.0, 0.0, 0.012, 0.5},
      {9, 0.0, 1.0, 0.0, 2.5e-4, 0.0},
      {10, 0.0, 10.0, 0.0, 0.0025, 0.0},
      {11, 0.0, 1.0, 0.002, 2.5e-4, 0.0},
      {12, 0.0, 1.0, 0.002, 2.5e-4, 0.0},
      {13, 0.0, 1.0, 0.0, 2.5e-4, 0.0},
      {14, -24.0, 24.0, 0.0, 0.012, 0.5},
      {15, 0.0, 1.0, 1.0, 2.5e-4, 0.0},
      {16, 0.0, 1.0, 0.0, 2.5e-4, 0.0},
      {17, 0.0, 1.0, 0.0, 2.5e-4, 0.0},
  };
  for (const auto& c : cases) {
    // The cast is unchecked, so a row added to the table must name a place that holds a range
    // parameter.
    auto& p = static_cast<YRangeParameter&>(Set(1).Parameter(c.place - 1));
    const YValueSetting* s = p.GetSetting();
    EXPECT_NEAR(s->GetMinimum(), c.minimum, 1e-15) << c.place;
    EXPECT_NEAR(s->GetMaximum(), c.maximum, 1e-15) << c.place;
    EXPECT_NEAR(s->GetDefault(), c.byDefault, 1e-12) << c.place;
    EXPECT_NEAR(s->GetStep(), c.step, 1e-15) << c.place;
    EXPECT_NEAR(s->GetBigStep(), 10.0 * c.step, 1e-14) << c.place;
    EXPECT_EQ(s->GetReferencePosition(), c.origin) << c.place;
  }
  EXPECT_TRUE(Set(0).Enable.GetDefault());
  // Fifteen types, so valid indices run from 0 to 14.
  EXPECT_EQ(Set(0).Type.GetSetting()->GetIndexCount(), 15);
}

TEST_F(YBandParameterListTest, NewBandTexts) {
  Build(1);
  YBandParameterSet& set = Set(0);
  // Threshold, Attack and Release all default to 0, the bottom of their ranges, where a word
  // replaces the number.
  EXPECT_EQ(set.Threshold.GetValueText().ToUTF8(), "silence");
  EXPECT_EQ(set.Attack.GetValueText().ToUTF8(), "Auto");
  EXPECT_EQ(set.Release.GetValueText().ToUTF8(), "Auto");
  EXPECT_EQ(set.LinkChannels.GetValueText().ToUTF8(), "100.0%");
  EXPECT_EQ(set.Q.GetValueText().ToUTF8(), "0.71");
  // ValueToText takes a normalized position, not decibels: -24 + 0.75 x 48 = +12.
  EXPECT_EQ(set.Gain.ValueToText(0.75).ToUTF8(), "+12.00 dB");
  EXPECT_EQ(set.HarmonicsSemitones.GetValueText().ToUTF8(), "12.00");
  EXPECT_EQ(set.Type.GetValueText().ToUTF8(), "Peak");
  // Position 1.0 selects the last type, index 14.
  EXPECT_EQ(set.Type.ValueToText(1.0).ToUTF8(), "AllPass");
}

TEST_F(YBandParameterListTest, VersionsAndHostChangeFlags) {
  for (const int32_t version : {0, 130000}) {
    YDynamicBandEqualizer engine;
    engine.bandCount = 1;
    engine.bandParameters.version = version;
    engine.bandParameters.CreateBandParameters(engine, YString());
    YBandParameterSet& set = engine.bandParameters.Set(0);
    // In both cases this is the larger of the list's version and 120000, so a list that is newer
    // than the detector parameters raises them to its own version.
    const int32_t detector = version == 0 ? 120000 : 130000;
    // The detector version applies to RMS length, peak hold, level gain, link channels and
    // detector delay. Threshold, in their midst, keeps the list's version, and Transient has
    // 150000 in both cases.
    const int32_t expected[] = {version,  version,  version,  version,  version,  version,
                                version,  version,  version,  version,  detector, detector,
                                version,  detector, detector, detector, 150000};
    for (int32_t k = 0; k < YBandParameterSet::kParameterCount; ++k) {
      EXPECT_EQ(set.Parameter(k).GetVersion(), expected[k]) << kNames[k] << " " << version;
    }
  }
  Build(1);
  for (int32_t place = 1; place <= YBandParameterSet::kParameterCount; ++place) {
    const YParameter& p = Set(0).Parameter(place - 1);
    // Frequency, gain, Q and dynamics depth. The two flags exclude each other, so each parameter
    // must carry exactly one of them.
    const bool interpolated = place == 2 || place == 3 || place == 4 || place == 8;
    EXPECT_EQ(p.HasFlag(YParameterFlag::FineSteps), interpolated) << place;
    EXPECT_EQ(p.HasFlag(YParameterFlag::Discrete), !interpolated) << place;
  }
}

TEST_F(YBandParameterListTest, AutomatableFollowsTheList) {
  for (const bool automatable : {false, true}) {
    YDynamicBandEqualizer engine;
    engine.bandCount = 2;
    // The flag is set before the parameters are created, and a fresh engine is used for each value
    // so that nothing carries over.
    engine.bandParameters.automatable = automatable;
    engine.bandParameters.CreateBandParameters(engine, YString());
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t k = 0; k < YBandParameterSet::kParameterCount; ++k)
        EXPECT_EQ(engine.bandParameters.Set(i).Parameter(k).HasFlag(YParameterFlag::Automatable), automatable);
  }
}

TEST_F(YBandParameterListTest, QualityTextsFollowTheBandType) {
  Build(1);
  YBandQParameter& q = Set(0).Q;
  YEqualizerBand& band = eq.bands[0];
  // The default Q position. Read as a quality it shows 0.71, while the types shown as a percentage
  // take it directly: 0.8746 is 87.5%.
  const double v = 0.8746168546108438;
  const struct {
    int32_t type;  // "Peak", "BandShelfHO", "LowShelfHO", "HighShelfHO", "LowShelf", "AllPass"
    const char* text;
  } shown[] = {{0, "0.71"}, {2, "87.5%"}, {4, "87.5%"}, {5, "87.5%"}, {6, "0.71"}, {14, "0.71"}};
  for (const auto& c : shown) {
    // The type is written straight into the band without binding again, so the text has to be
    // chosen from the band's current type at each call.
    band.Type = c.type;
    EXPECT_EQ(q.ValueToText(v).ToUTF8(), c.text) << c.type;
    EXPECT_EQ(q.GetSetting()->FormatNormalized(v).ToUTF8(), c.text) << c.type;
  }
  // For type 0 the expected positions equal ((20 - Q) / 19.95)^4, which runs backwards: 20 gives
  // 0, 0.05 gives 1, and 0.7071 gives 0.96706^4 = 0.874618. Input outside the range is clamped, so
  // 30 gives 0 and -5 gives 1. Type 5 reads percent, clamped to 0 to 100.
  const struct {
    int32_t type;
    const char* text;
    double value;
  } typed[] = {
      {0, "0.7071", 0.87461808}, {0, "20", 0.0}, {0, "0.05", 1.0}, {0, "30", 0.0}, {0, "-5", 1.0},
      {5, "50", 0.5},            {5, "150", 1.0}, {5, "-3", 0.0},
  };
  for (const auto& c : typed) {
    band.Type = c.type;
    EXPECT_NEAR(q.TextToValue(YString(c.text)), c.value, 1e-8) << c.text;
  }
  // Typed into the setting, the value lands in the band.
  band.Type = 5;
  EXPECT_TRUE(q.GetSetting()->ParseText(YString("25")));
  EXPECT_EQ(band.Q, 0.25);
  // Without a bound band: the quality form.
  YBandQParameter unbound;
  // No list created this parameter, so its range is set by hand before any conversion.
  unbound.GetSetting()->SetRange(0.0, 1.0);
  EXPECT_NEAR(unbound.TextToValue(YString("0.7071")), 0.87461808, 1e-8);
  EXPECT_EQ(unbound.ValueToText(v).ToUTF8(), "0.71");
}

TEST_F(YBandParameterListTest, BindingPointsEveryParameterAtItsBand) {
  // Build is not used here because the out-of-range type has to be written after the bands are
  // added and before they are bound.
  eq.bandCount = 2;
  eq.bandParameters.CreateBandParameters(eq, YString());
  for (int32_t i = 0; i < 2; ++i) eq.bands.Add(new YEqualizerBand(YBandKind::DynamicBand));
  eq.bands[1].Type = 20;
  eq.bandParameters.BindBands();
  EXPECT_EQ(eq.bands[1].Type, 14);  // "AllPass", the last type
  EXPECT_EQ(Set(1).GetBand(), &eq.bands[1]);
  EXPECT_EQ(Set(1).Q.GetBand(), &eq.bands[1]);

  YEqualizerBand& band = eq.bands[0];
  YBandParameterSet& set = Set(0);
  // As the host applies a change: the stored value, then the current one.
  set.Frequency.SetNormalized(0.5);
  // The first call writes the band's stored X, this one its applied copy. Halfway along the range
  // is 1.30103 + 0.5 x 3 = 2.80103.
  set.Frequency.SetCurrentNormalized(0.5);
  EXPECT_NEAR(band.X, 2.801029995663981, 1e-12);
  EXPECT_EQ(band.AppliedX, band.X);
  set.Harmonics.SetNormalized(1.0);
  EXPECT_EQ(band.HarmonicsDepth, 1.0);
  EXPECT_EQ(band.AppliedX, band.X);
  EXPECT_EQ(band.Y, 0.0);
  set.Dynamics.SetNormalized(0.25);
  // -24 + 0.25 x 48 = -12, in the stored depth and in the applied one.
  set.Dynamics.SetCurrentNormalized(0.25);
  EXPECT_EQ(band.Dynamics.Depth, -12.0);
  EXPECT_EQ(band.AppliedDepth, -12.0);
  // Every dynamics value reaches its field.
  const struct {
    int32_t place;
    // A pointer to member lets one loop check every field, and a parameter bound to a neighbour's
    // field would show up at its place.
    double YBandDynamics::*field;
    double value;
  } fields[] = {
      {9, &YBandDynamics::Attack, 1.0},        {10, &YBandDynamics::Release, 10.0},
      {11, &YBandDynamics::RMSLength, 1.0},    {12, &YBandDynamics::PeakHold, 1.0},
      {13, &YBandDynamics::Threshold, 1.0},    {14, &YBandDynamics::LevelGain, 24.0},
      {15, &YBandDynamics::LinkChannels, 1.0}, {16, &YBandDynamics::DetectorDelay, 1.0},
      {17, &YBandDynamics::Transient, 1.0},
  };
  for (const auto& f : fields) {
    // Position 1.0 yields each range's maximum, for example 10 for Release and 24 for LevelGain.
    set.Parameter(f.place - 1).SetNormalized(1.0);
    EXPECT_EQ(band.Dynamics.*f.field, f.value) << f.place;
  }
  set.Enable.SetNormalized(0.2);
  EXPECT_FALSE(band.Enabled);
  set.Type.SetNormalized(1.0);
  EXPECT_EQ(band.Type, 14);
  // A commit takes over every band's applied copies, the dynamic depth included.
  eq.bands[1].Dynamics.Depth = 6.0;
  eq.bands[1].Y = 3.0;
  set.Gain.CommitValue();
  EXPECT_EQ(eq.bands[1].AppliedDepth, 6.0);
  EXPECT_EQ(eq.bands[1].AppliedY, 3.0);
}

TEST_F(YBandParameterListTest, TwoChangesPostOneEventAndBothAskForAnUpdate) {
  Build(2);
  BandChangeCounter counter;
  eq.changedEvent.AddCallback(&counter, &BandChangeCounter::OnChanged);
  // Clears whatever Build left set, so the checks below see only the effect of the two changes.
  eq.updatePending.store(false);
  Set(0).Gain.SetNormalized(0.6);
  // The exchange reads and resets in one step, so the second change has to raise the flag again by
  // itself.
  EXPECT_TRUE(eq.updatePending.exchange(false));
  Set(1).Threshold.SetCurrentNormalized(0.5);
  EXPECT_TRUE(eq.updatePending.exchange(false));
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 1);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.calls, 1);
  // While an event is pending, a further change neither adds another nor replaces its arguments,
  // so the receiver sees the first parameter.
  EXPECT_EQ(counter.lastParameter, &Set(0).Gain);
}

TEST_F(YBandParameterListTest, AudioThreadChangesAllocateNothing) {
  Build(2);
  BandChangeCounter counter;
  eq.changedEvent.AddCallback(&counter, &BandChangeCounter::OnChanged);
  YAudioPluginBase::AudioThreadScope scope;
  Set(0).Gain.SetCurrentNormalized(0.1);  // warm-up: the event's pending slot
  // Empties the queue so that the first counted change has to post anew, and that post falls
  // inside the count as well.
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(CountAllocations([&] {
              for (int32_t k = 0; k < YBandParameterSet::kParameterCount; ++k) {
                // Both setters run for all 17 parameters, 34 changes in total, so the stored and
                // the current path are both covered.
                Set(1).Parameter(k).SetCurrentNormalized(0.75);
                Set(1).Parameter(k).SetNormalized(0.25);
              }
            }),
            0);
  EXPECT_TRUE(eq.updatePending.load());
}

// Scheduled automation changes a band on the audio thread while the GUI (a holder thread here)
// keeps the global lock: the change returns at once and its post is left to the next refresh.
TEST_F(YBandParameterListTest, AudioThreadChangeNeverWaitsForTheGlobalLockThreads) {
  Build(1);
  BandChangeCounter counter;
  eq.changedEvent.AddCallback(&counter, &BandChangeCounter::OnChanged);
  eq.updatePending.store(false);
  {
    YLockHolder busy(GetGlobalLock());
    // A change that waited for the lock would not return while it is held: the holder's watchdog
    // fails the test.
    std::thread([&] {
      YAudioPluginBase::AudioThreadScope scope;
      // The join completes inside the block that holds the lock, so the whole change has run
      // before the lock is given up.
      Set(0).Gain.SetCurrentNormalized(0.75);
    }).join();
  }
  // The value has already reached the band, -24 + 0.75 x 48 = 12 dB; only the event is still
  // missing.
  EXPECT_EQ(eq.bands[0].AppliedY, 12.0);
  EXPECT_TRUE(eq.updatePending.load());
  EXPECT_EQ(eq.changedEvent.GetPendingCount(), 0);
  // The refresh runs with the lock free again and makes the postponed post, which the flush then
  // delivers exactly once.
  eq.RefreshGraph();
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(counter.calls, 1);
}

}  // namespace
