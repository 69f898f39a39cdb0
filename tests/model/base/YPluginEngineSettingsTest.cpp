#include "model/base/YPluginEngineSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/YAllocationCounter.h"

namespace {

::testing::AssertionResult SameGroup(const YPhaseSyncGroup& a, const YPhaseSyncGroup& b) {
  if (a.Pending == b.Pending && a.CycleCounter == b.CycleCounter && a.PendingSince == b.PendingSince &&
      a.Phase == b.Phase && a.EndPhase == b.EndPhase && a.Rate == b.Rate) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pending " << int{a.Pending} << "/" << int{b.Pending} << ", cycle "
                                       << a.CycleCounter << "/" << b.CycleCounter << ", since " << a.PendingSince
                                       << "/" << b.PendingSince << ", phase " << a.Phase << "/" << b.Phase
                                       << ", end " << a.EndPhase << "/" << b.EndPhase << ", rate " << a.Rate << "/"
                                       << b.Rate;
}

TEST(YPluginEngineSettingsTest, StartsWithTheDocumentedValues) {
  const YPluginEngineSettings settings;
  EXPECT_EQ(settings.Sinc, 0);
  EXPECT_EQ(settings.SynchronizePhase, 0);
  for (const YPhaseSyncGroup& group : settings.PhaseSyncGroups) EXPECT_TRUE(SameGroup(group, YPhaseSyncGroup{}));
  EXPECT_EQ(settings.SpareWord, 0u);
  EXPECT_EQ(settings.ChannelModeFlag, 0);
  EXPECT_EQ(settings.EditorShown, 0);
  EXPECT_EQ(settings.LoadedSettingsVersion, 0);
  EXPECT_EQ(settings.HostContextLink, nullptr);
  for (const YString& text : settings.Texts) EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(settings.MaxLFOBlockSize, 32);
  EXPECT_EQ(settings.MaxLFOBlockSizeOffline, 2048);
  const YAutomationSwitches& switches = settings.AutomationSwitches;
  for (uint8_t on : {switches.OscillatorStepSequencerAutomation, switches.ModulatorShapeAutomation,
                     switches.EqualizerShapeAutomation, switches.ExposeFollowerSideChainEqualizers,
                     switches.ExposeFollowerTransformations, switches.TransformerShapesAutomation}) {
    EXPECT_EQ(on, 1);
  }
  EXPECT_EQ(switches.ExtendedModulatorCount, 4);
  EXPECT_EQ(switches.ExtendedMultiParameterCount, 32);
  EXPECT_EQ(switches.CompressorModulatorCount, 8);
  EXPECT_EQ(switches.ReverbModulatorCount, 8);
}

// One modulator's call and what it must come back with.
struct Call {
  double phase;
  double rate;
  bool result;
  double phaseOut;
  double rateOut;
};

void RunCycle(YPluginEngineSettings& settings, int32_t group, const std::vector<Call>& calls, int32_t blockLength) {
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    double phase = calls[i].phase;
    double rate = calls[i].rate;
    EXPECT_EQ(SyncModulatorPhase(settings, group, phase, rate, blockLength), calls[i].result);
    EXPECT_EQ(phase, calls[i].phaseOut);
    EXPECT_EQ(rate, calls[i].rateOut);
  }
}

// Rates and phases are binary fractions, so every expected value is exact.
TEST(YPluginEngineSettingsTest, TheFirstNewRateOfACycleLeadsAndTheOthersFollow) {
  YPluginEngineSettings settings;
  const double rate = 1.0 / 128.0;
  RunCycle(settings, 2,
           {
               {0.25, rate, false, 0.25, rate},               // new rate: kept, recorded for the group
               {0.875, 1.0 / 64.0, true, 0.25, rate},         // another rate: follows, reports the change
               {0.5, rate, false, 0.25, rate},                // the same rate: only the phase follows
               {0.5, rate + 5e-11, false, 0.25, rate},        // within 1e-10 counts as the same rate
           },
           64);
  const YPhaseSyncGroup& group = settings.PhaseSyncGroups[2];
  EXPECT_EQ(group.Pending, 1);
  EXPECT_EQ(group.PendingSince, 0);
  EXPECT_EQ(group.CycleCounter, 4);
  EXPECT_EQ(group.EndPhase, 0.75);  // 64 samples at 1/128 from 0.25
  // The other groups are untouched.
  EXPECT_TRUE(SameGroup(settings.PhaseSyncGroups[0], YPhaseSyncGroup{}));
  EXPECT_TRUE(SameGroup(settings.PhaseSyncGroups[3], YPhaseSyncGroup{}));

  // The next cycle starts where the block ended; the change of call 0 has been taken up, so the
  // first modulator leads again.
  settings.ResetPhaseSyncGroups();
  EXPECT_EQ(group.Phase, 0.75);
  EXPECT_EQ(group.Rate, 0.0);
  EXPECT_EQ(group.CycleCounter, 0);
  RunCycle(settings, 2, {{0.75, rate, false, 0.75, rate}, {0.125, rate, false, 0.75, rate}}, 64);
  EXPECT_EQ(group.EndPhase, 0.25);  // 1.25 wrapped
}

TEST(YPluginEngineSettingsTest, AFirstCallWithoutAChangeGivesTheGroupItsPhase) {
  YPluginEngineSettings settings;
  // The group's rate starts at 0: a modulator standing still leads with its phase, the next one
  // takes that phase, and a later new rate (no change pending) leads in the middle of the cycle.
  RunCycle(settings, 0,
           {
               {0.5, 0.0, false, 0.5, 0.0},
               {0.25, 0.0, false, 0.5, 0.0},
               {0.125, 0.25, false, 0.125, 0.25},
               {0.0, 0.0, true, 0.125, 0.25},
           },
           2);
  EXPECT_EQ(settings.PhaseSyncGroups[0].PendingSince, 2);
  EXPECT_EQ(settings.PhaseSyncGroups[0].EndPhase, 0.625);
}

TEST(YPluginEngineSettingsTest, ANonFiniteRateNeverBecomesTheGroups) {
  YPluginEngineSettings settings;
  double phase = 0.5;
  double rate = 0.125;
  ASSERT_FALSE(SyncModulatorPhase(settings, 1, phase, rate, 4));
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()}) {
    double badPhase = 0.0;
    double badRate = bad;
    EXPECT_FALSE(SyncModulatorPhase(settings, 1, badPhase, badRate, 4));
    EXPECT_EQ(badRate, 0.125);
    EXPECT_EQ(badPhase, 0.5);
  }
  EXPECT_EQ(settings.PhaseSyncGroups[1].Rate, 0.125);
  EXPECT_EQ(settings.PhaseSyncGroups[1].EndPhase, 0.0);  // 4 x 0.125 + 0.5 wrapped
}

// A damaged "PhaseSyncGroup" setting must not reach past the four records (the sanitizer build
// reports any read or write outside them).
TEST(YPluginEngineSettingsTest, AGroupOutsideTheFourRecordsChangesNothing) {
  YPluginEngineSettings settings;
  double phase = 0.25;
  double rate = 0.125;
  ASSERT_FALSE(SyncModulatorPhase(settings, 3, phase, rate, 8));
  const YPluginEngineSettings before = settings;
  for (const int32_t group : {-1, 4, 5, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(group);
    double p = 0.75;
    double r = 0.5;
    EXPECT_FALSE(SyncModulatorPhase(settings, group, p, r, 8));
    EXPECT_EQ(p, 0.75);
    EXPECT_EQ(r, 0.5);
    for (size_t i = 0; i < settings.PhaseSyncGroups.size(); ++i) {
      EXPECT_TRUE(SameGroup(settings.PhaseSyncGroups[i], before.PhaseSyncGroups[i])) << "group " << i;
    }
    EXPECT_EQ(settings.SynchronizePhase, before.SynchronizePhase);
    EXPECT_EQ(settings.Sinc, before.Sinc);
  }
}

TEST(YPluginEngineSettingsTest, SyncingAllocatesNothing) {
  YPluginEngineSettings settings;
  double phase = 0.0;
  double rate = 0.001;
  (void)SyncModulatorPhase(settings, 0, phase, rate, 256);  // warm-up block
  const int64_t allocations = test_support::CountAllocations([&] {
    for (int32_t block = 0; block < 64; ++block) {
      for (int32_t group = -1; group <= YPluginEngineSettings::kPhaseSyncGroupCount; ++group) {
        double p = 0.1 * block;
        double r = 0.001 * (block % 3 + 1);
        (void)SyncModulatorPhase(settings, group, p, r, 256);
      }
      settings.ResetPhaseSyncGroups();
    }
  });
  EXPECT_EQ(allocations, 0);
}

}  // namespace
