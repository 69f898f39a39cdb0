// The dynamic equalizer engine: its construction (parameters, saturators, unwinding), the update
// that feeds the core from the registered parameters, the channel states, the rate set-up with its
// analyzers and link grids, the graph refresh, and the owner's lock held by the updating thread.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>

#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "support/YAllocationCounter.h"

namespace dynamic_engine_test {

using model_test::CountAllocations;

// Drives a YDynamicBandEqualizer through its public fields, without audio, and reads back what
// set-up and update leave in the engine. Most tests run in the same order: bands go into the list,
// SetSampleRate fixes the channel count and rate, and Update then takes the parameters, designs
// the sections and sizes the per-channel states. The results are read from sectionCount, caches,
// followers and channelStates. Small fakes stand in for the analyzers and views and count the
// calls that reach them. The owner supplies both the lock that Update takes and the parameter
// registration that decides which values count.
constexpr double kRate = 48000.0;

// The module that embeds the engine: it registers the parameters it uses.
class EngineOwner : public YAudioPluginBase {
 public:
  void UseRecursiveLocks() { SwitchToRecursiveLocks(); }
};

// Registration is what makes Update read a parameter, so a test leaves one out to show its value
// being ignored. The same text serves as both strings, and the last argument stays empty.
void Register(EngineOwner& owner, YParameter& parameter, const char* name) {
  parameter.Register(&owner, YString(name), YString(name), YTinyString());
}

// Counts set-ups and refreshes and keeps the latest rate and lock, so a test can tell a repeated
// set-up from a skipped one. Feed does nothing because these tests process no blocks.
class FakeAnalyzer : public YAnalyzerSlot {
 public:
  void Setup(YLockable& analysisLock, double sampleRate) override {
    ++setups;
    rate = sampleRate;
    lock = &analysisLock;
  }
  void Feed(const float* const*, int32_t, int32_t, int32_t) override {}
  void RefreshViews() override { ++refreshes; }
  int setups = 0;
  int refreshes = 0;
  double rate = 0.0;
  YLockable* lock = nullptr;
};

class CountingView : public YEqualizerView {
 public:
  void InvalidateSelf() override { ++invalidations; }
  int invalidations = 0;
};

class YDynamicBandEqualizerEngineTest : public model_test::YSystemTest {
 protected:
  // X holds the base-ten logarithm of the frequency, so 1000 Hz is stored as 3. The test never
  // deletes the band it hands to the list. bandCount has to be matched to the list by hand here
  // because SetBandCount is bypassed, and TakeOverSettings comes after the fields it is to pick
  // up.
  YEqualizerBand& AddBand(double frequency, double gain, double depth) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    eq.bandCount = eq.bands.Count();
    band->X = std::log10(frequency);
    band->Y = gain;
    band->Dynamics.Depth = depth;
    band->TakeOverSettings();
    return *band;
  }

  // Declared before the engine, so it is destroyed after it: the engine's parameters may be
  // registered with this owner.
  EngineOwner owner;
  YDynamicBandEqualizer eq;
};

TEST_F(YDynamicBandEqualizerEngineTest, ConstructionGivesEveryParameterItsRange) {
  for (const YGainParameter* gain : {&eq.inputGain, &eq.outputGain}) {
    const YValueSetting& s = *gain->GetSetting();
    EXPECT_EQ(s.GetMinimum(), -24.0);
    EXPECT_EQ(s.GetMaximum(), 24.0);
    EXPECT_EQ(s.GetValue(), 0.0);
    // Position 0.5 puts 0 dB in the middle of the range from -24 to 24.
    EXPECT_EQ(s.GetReferencePosition(), 0.5);
  }
  for (const YPercentParameter* p : {&eq.dryWet, &eq.softSaturation, &eq.analog, &eq.nonlinearGain}) {
    const YValueSetting& s = *p->GetSetting();
    EXPECT_EQ(s.GetMinimum(), 0.0);
    EXPECT_EQ(s.GetMaximum(), 1.0);
    EXPECT_EQ(s.GetValue(), 0.0);
    // Over a range of 1 this gives 4000 fine steps, and a big step is ten of them.
    EXPECT_EQ(s.GetStep(), 0.00025);
    EXPECT_EQ(s.GetBigStep(), 0.0025);
  }
  const YSignedValueSetting& shift = *eq.shift.GetSetting();
  EXPECT_EQ(shift.GetMinimum(), -12.0);
  EXPECT_EQ(shift.GetMaximum(), 12.0);
  EXPECT_EQ(shift.GetValue(), 0.0);
  EXPECT_EQ(shift.GetReferencePosition(), 0.5);
  for (const YWaveshaper* w : {&eq.saturator, &eq.externalSaturator}) {
    EXPECT_EQ(w->type, 0);
    EXPECT_EQ(w->threshold, 0.0f);
  }
  EXPECT_EQ(eq.followers.Count(), 0);
  // Both flags start set although there is no band and no follower yet.
  EXPECT_TRUE(eq.anyDynamicBand);
  EXPECT_TRUE(eq.updatePending.load());
  EXPECT_EQ(eq.bandGainBase, 1.0);
  EXPECT_EQ(eq.owner, nullptr);
  EXPECT_FALSE(YDynamicBandEqualizer::IsRegistered(eq.dryWet));
}

TEST_F(YDynamicBandEqualizerEngineTest, FailedConstructionUnwindsEverything) {
  // Each pass lets one more allocation succeed before one fails: n = 0 breaks the very first, and
  // the loop ends with the first n for which the whole constructor completes.
  for (int64_t n = 0;; ++n) {
    test_support::FailAllocationAfter(n);
    try {
      auto engine = std::make_unique<YDynamicBandEqualizer>();
      // Ends the forced failures before the expectation below and the engine's destruction run.
      test_support::FailAllocationAfter(-1);
      EXPECT_TRUE(engine->anyDynamicBand);
      break;
    } catch (const std::bad_alloc&) {
      // what was built is gone again (the sanitizer build checks for leaks)
    }
    // Bounds the loop, which would otherwise never end if construction failed for every n.
    ASSERT_LT(n, 10000);
  }
}

TEST_F(YDynamicBandEqualizerEngineTest, UpdateTakesTheRegisteredParameters) {
  struct Case {
    const char* name;
    bool registerDryWet, registerShift, registerNonlinear;
    double dryWet, shift, nonlinear;
    double bandGain;
    float expectedAmount;
    double expectedFactor;
    double expectedFrequency, expectedGain;
  };
  // The factor is 2^(shift / 12), so 12 semitones give 2.0 and move 1000 Hz to 2000 Hz, while -12
  // give 0.5 and 500 Hz. Half wet scales 6 dB to 3 dB. In the "nothing registered" row all three
  // values differ from neutral, yet amount and factor stay 1 and the gain stays 12. The first row
  // also carries an unregistered nonlinear value of 0.5 that must leave its 6 dB alone.
  const Case cases[] = {
      {"shift up", true, true, false, 1.0, 12.0, 0.5, 6.0, 1.0f, 2.0, 2000.0, 6.0},
      {"shift down", true, true, false, 1.0, -12.0, 0.0, 6.0, 1.0f, 0.5, 500.0, 6.0},
      {"nothing registered", false, false, false, 0.0, 12.0, 0.5, 12.0, 1.0f, 1.0, 1000.0, 12.0},
      {"nonlinear gain", false, false, true, 0.0, 0.0, 0.5, 12.0, 1.0f, 1.0, 1000.0, 6.75},
      {"half wet", true, false, false, 0.5, 0.0, 0.0, 6.0, 0.5f, 1.0, 1000.0, 3.0},
  };
  for (const Case& c : cases) {
    // A fresh pair for every row, so no registration carries over; the module comes first and
    // therefore outlives the engine registered with it.
    EngineOwner module;
    YDynamicBandEqualizer engine;
    engine.owner = &module;
    if (c.registerDryWet) Register(module, engine.dryWet, "Dry/Wet");
    if (c.registerShift) Register(module, engine.shift, "Shift");
    if (c.registerNonlinear) Register(module, engine.nonlinearGain, "Nonlinear gain");
    engine.dryWet.WriteLoaded(c.dryWet);
    engine.shift.WriteLoaded(c.shift);
    engine.nonlinearGain.WriteLoaded(c.nonlinear);
    // Unregistered whatever their values: they change nothing here.
    engine.inputGain.WriteLoaded(6.0);
    engine.softSaturation.WriteLoaded(1.0);
    engine.analog.WriteLoaded(1.0);
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    engine.bands.Add(band);
    engine.bandCount = 1;
    band->X = 3.0;
    band->Y = c.bandGain;
    // Has to precede Update, which does nothing beyond taking the lock while there are no
    // channels.
    engine.SetSampleRate(2, kRate);
    engine.Update();
    EXPECT_EQ(engine.lock, &module.GetPluginLock()) << c.name;
    EXPECT_EQ(engine.gainAmount, c.expectedAmount) << c.name;
    EXPECT_EQ(engine.frequencyFactor, c.expectedFactor) << c.name;
    ASSERT_EQ(engine.sectionCount, 1) << c.name;
    const YFilterSection& s = engine.caches[0].Responses[0].Sections()[0];
    EXPECT_NEAR(s.Frequency, c.expectedFrequency, 1e-9) << c.name;
    EXPECT_NEAR(engine.caches[0].Gain, c.expectedGain, 1e-12) << c.name;
    // One update was counted, so SetSampleRate did not run one itself.
    EXPECT_EQ(engine.updateCount, 1);
  }
}

// Dry/Wet keeps its constructed value of 0, which scales both the 6 dB gain and the dynamic depth
// of 6 to nothing, so no section is needed. Listening must still work at that setting and
// therefore gets its one cache whatever the amount.
TEST_F(YDynamicBandEqualizerEngineTest, DryWetAtZeroDesignsNothingButTheListenCache) {
  eq.owner = &owner;
  Register(owner, eq.dryWet, "Dry/Wet");
  AddBand(1000.0, 6.0, 6.0);
  eq.SetSampleRate(2, kRate);
  eq.Update();
  EXPECT_EQ(eq.gainAmount, 0.0f);
  EXPECT_EQ(eq.sectionCount, 0);
  eq.listening = true;
  eq.Update();
  EXPECT_EQ(eq.sectionCount, 1);
}

TEST_F(YDynamicBandEqualizerEngineTest, WithoutChannelsOnlyTheLockIsTaken) {
  eq.owner = &owner;
  AddBand(1000.0, 6.0, 0.0);
  eq.SetSampleRate(0, kRate);
  // A marker value: with Dry/Wet unregistered, a full update would overwrite it with 1, so its
  // survival shows that Update returned early.
  eq.gainAmount = 0.25f;
  eq.Update();
  EXPECT_EQ(eq.lock, &owner.GetPluginLock());
  EXPECT_EQ(eq.updateCount, 0);
  EXPECT_EQ(eq.gainAmount, 0.25f);
  EXPECT_EQ(eq.sectionCount, 0);
  eq.SetSampleRate(1, kRate);
  eq.Update();
  // Nothing changed since the previous call, yet it counts again: a direct call to Update is not
  // skipped.
  eq.Update();
  EXPECT_EQ(eq.updateCount, 2);
}

TEST_F(YDynamicBandEqualizerEngineTest, ChannelStatesFollowTheChannelCount) {
  AddBand(1000.0, 0.0, 6.0);
  AddBand(2000.0, 0.0, 6.0);
  eq.SetSampleRate(2, kRate);
  eq.Update();
  ASSERT_EQ(eq.channelStates.Count(), 2);
  ASSERT_EQ(eq.followers.Count(), 2);
  // The list's elements are dereferenced to reach the state, so this reference stays usable when
  // the list later shrinks its storage to one element.
  YBandChannelState& first = *eq.channelStates[0];
  ASSERT_EQ(first.FollowerStates.Count(), 2);
  // Each channel keeps its own envelope but points to the engine's follower for that band, whose
  // coefficients it also carries. Resizing the followers without refreshing the states would leave
  // these pointers stale.
  EXPECT_EQ(first.FollowerStates[1].Follower.Follower, &eq.followers[1]);
  EXPECT_EQ(first.FollowerStates[1].Follower.AttackCoefficient, eq.followers[1].AttackCoefficient);

  // The envelope and the flag get values other than their reset ones, so that the zero and false
  // checked further down prove a reset.
  first.FollowerStates[0].Follower.Envelope = 0.5;
  eq.sectionValuesValid = true;
  eq.channelCount = 1;  // as a changed layout leaves it before the next set-up
  eq.Update();
  EXPECT_EQ(eq.channelStates.Count(), 1);
  EXPECT_EQ(eq.channelStates.Capacity(), 1);
  // Clears the running memories but keeps one follower state per band, so the state can be used
  // again at once.
  eq.PrepareState(first);
  EXPECT_FALSE(eq.sectionValuesValid);
  EXPECT_EQ(first.FollowerStates[0].Follower.Envelope, 0.0);
  EXPECT_EQ(first.FollowerStates.Count(), 2);

  eq.SetSampleRate(3, kRate);
  EXPECT_EQ(eq.channelStates.Count(), 3);
  // Three entries sit in storage for four, and going back to one channel below reduces the storage
  // as well as the count.
  EXPECT_EQ(eq.channelStates.Capacity(), 4);
  EXPECT_EQ(eq.saturatorStates.Count(), 3);
  EXPECT_EQ(eq.saturatorStates.Capacity(), 4);
  EXPECT_EQ(eq.saturatorStates[2].q, 0.0);
  eq.SetSampleRate(1, kRate);
  EXPECT_EQ(eq.channelStates.Count(), 1);
  EXPECT_EQ(eq.saturatorStates.Capacity(), 1);
}

TEST_F(YDynamicBandEqualizerEngineTest, RateReachesAnalyzersAndGridsButDesignsNothing) {
  FakeAnalyzer a, b;
  eq.analyzers[0] = &a;
  eq.analyzers[1] = &b;
  YEqualizerBand& band = AddBand(1000.0, 6.0, 0.0);
  band.Dynamics.LinkGrid.At(0, 1) = 0.25f;
  eq.SetSampleRate(2, 48000.0);
  eq.SetSampleRate(6, 44100.0);
  EXPECT_EQ(a.setups, 2);
  EXPECT_EQ(b.rate, 44100.0);
  // The offset is about seven steps of a double at 44100, so an exact comparison would see a new
  // rate. The analyzers must nevertheless not be set up a third time.
  eq.SetSampleRate(6, 44100.0 + 5e-11);
  EXPECT_EQ(a.setups, 2);
  EXPECT_EQ(band.Dynamics.LinkGrid.RowCount(), 6);
  EXPECT_EQ(band.Dynamics.LinkGrid.Row(5).Count(), 6);
  // Growing the grid to six channels keeps the weight already entered and fills the new cells with
  // 1.
  EXPECT_EQ(band.Dynamics.LinkGrid.At(0, 1), 0.25f);
  EXPECT_EQ(band.Dynamics.LinkGrid.At(5, 0), 1.0f);
  eq.bands.Clear();
  // Clearing the list ends the use of the earlier band reference, so the mono case works on a new
  // band. Its grid keeps two rows even though there is one channel.
  YEqualizerBand& mono = AddBand(1000.0, 6.0, 0.0);
  eq.SetSampleRate(1, 44100.0);
  EXPECT_EQ(mono.Dynamics.LinkGrid.RowCount(), 2);
  // Update was never called, so nothing is designed, and the pending flag still asks for it.
  EXPECT_EQ(eq.sectionCount, 0);
  EXPECT_EQ(eq.caches.Count(), 0);
  EXPECT_TRUE(eq.updatePending.load());
}

TEST_F(YDynamicBandEqualizerEngineTest, RefreshGraphRepaintsTheViewOnceAndTheAnalyzersAlways) {
  CountingView view, control;
  FakeAnalyzer a, b;
  eq.view = &view;
  eq.SetSampleRate(2, kRate);
  eq.Update();
  eq.RefreshGraph();
  // The first call used up the repaint that the update had made due, so this one must leave the
  // view alone.
  eq.RefreshGraph();
  EXPECT_EQ(view.invalidations, 1);
  // Attached after the rate was set, so these two see refreshes but no set-up. They and their view
  // are refreshed on both calls, while the count of the graph's own view stays at 1.
  eq.analyzers[0] = &a;
  eq.analyzers[1] = &b;
  eq.analyzerView = &control;
  eq.RefreshGraph();
  eq.RefreshGraph();
  EXPECT_EQ(a.refreshes, 2);
  EXPECT_EQ(b.refreshes, 2);
  EXPECT_EQ(control.invalidations, 2);
  EXPECT_EQ(view.invalidations, 1);
}

TEST_F(YDynamicBandEqualizerEngineTest, UpdateProceedsUnderTheOwnersLockHeldByItsThread) {
  eq.owner = &owner;
  AddBand(1000.0, 6.0, 0.0);
  eq.SetSampleRate(2, kRate);
  {
    // Held by the same thread that calls Update, which takes this very lock: were the lock not
    // granted again to its holder, the test would hang here. The scope releases it before the lock
    // type is switched below.
    YScopedLock held = YScopedLock::AcquireOptional(&owner.GetPluginLock());
    eq.Update();
  }
  EXPECT_EQ(eq.sectionCount, 1);
  owner.UseRecursiveLocks();
  ASSERT_TRUE(owner.GetPluginLock().Lock(true, 0));  // shared, by this thread alone
  // Here the thread holds the lock only in shared mode, and Update must still go through. The
  // count of 2 afterwards covers one update under each kind of hold.
  eq.Update();
  owner.GetPluginLock().Unlock(0);
  EXPECT_EQ(eq.updateCount, 2);
}

TEST_F(YDynamicBandEqualizerEngineTest, UpdateWithAnUnchangedChannelCountAllocatesNothing) {
  eq.owner = &owner;
  for (int32_t i = 0; i < 10; ++i) AddBand(100.0 * (i + 1), 3.0, 6.0);
  eq.SetSampleRate(2, kRate);
  // The first update sizes the lists for ten bands and two channels; the second, counted one finds
  // all the storage in place.
  eq.Update();
  EXPECT_EQ(CountAllocations([&] { eq.Update(); }), 0);
}

}  // namespace dynamic_engine_test
