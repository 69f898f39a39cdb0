// The multi-follower compressor's processing update: the transfer curve the processors make (all
// three shape modes), the compaction of the segments, the displayed curve and its change counter,
// the temp-gain compensation and the gains, side-chain compensation and maximize, the look-ahead and
// the followers' settings, a repeated update that changes nothing, allocates nothing and takes no
// lock, and the change after the set-up that asks for the next block's update.
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "modules/YModuleTestSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"

namespace compressor_update_test {

using Module = YFXMultiFollowerCompressor;
// At this rate the times used below are whole samples: 0.01 s is 480 and 0.0015 s is 72.
constexpr double kRate = 48000.0;

// Uses the factor 20 even for squared levels. A threshold of 0.5 is the squared level 0.25, so it
// appears here as -12.04 dB and not -6.02. The argument must be above zero to give a finite
// result.
double Db(double factor) { return 20.0 * std::log10(factor); }
double Factor(double db) { return std::pow(10.0, db / 20.0); }

class YFXMultiFollowerCompressorUpdateTest : public testing::Test {
 protected:
  YFXMultiFollowerCompressorUpdateTest() : module(Module::Create(module_test::Info())) {
    module->Initialize();
    module->hostSampleRate = kRate;
    module->hostChannels = 2;
    module->blockSizes[0] = 512;
    // An EXPECT because gtest's ASSERT macros cannot be used in a constructor. The rate, channel
    // count and block size are written first, since Setup comes after them.
    EXPECT_TRUE(module->Setup());
    // Processor 1 alone: threshold 0.5 (-12.04 dB), 4:1, no knee, "Range" off.
    for (int32_t p = 0; p < Module::kProcessorCount; ++p) Processor(p).enabled.SetValue(p == 0);
    // WriteLoaded takes the value in the parameter's own unit, not a position. Nothing written
    // here reaches the detector until a test calls UpdateProcessing.
    Processor(0).threshold.WriteLoaded(0.5);
    Processor(0).ratio.WriteLoaded(4.0);
    Processor(0).knee.WriteLoaded(0.0);
    Processor(0).range.WriteLoaded(96.0);
  }
  // The destructor body runs before the members are destroyed, so the module is shut down while it
  // still exists.
  ~YFXMultiFollowerCompressorUpdateTest() override { module->Shutdown(); }

  Module::ProcessorParameters& Processor(int32_t p) { return module->processorParameters[p]; }
  // The level is a squared amplitude, so the corner for a threshold of 0.5 lies at 0.25. The
  // result is a factor: the output level is Gain(level) * level.
  double Gain(double level) { return module->detector.GainFunction(level); }

  std::unique_ptr<Module> module;
};

TEST_F(YFXMultiFollowerCompressorUpdateTest, CurveCompressesAboveTheThresholdInEveryShapeMode) {
  for (int32_t mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    module->shapeMode.GetSetting()->SetIndex(mode);
    module->UpdateProcessing();
    // Full scale is 12.04 dB above the threshold, and at 4:1 three quarters of that is taken away:
    // 9.03 dB, a factor of 0.353553. The level 0.25 sits exactly on the corner and is still
    // untouched.
    EXPECT_NEAR(Gain(1.0), 0.353553, 1e-6);
    EXPECT_NEAR(Db(Gain(1.0)), -9.0309, 1e-4);
    EXPECT_NEAR(Gain(0.25), 1.0, 1e-6);
    EXPECT_NEAR(Gain(0.01), 1.0, 1e-6);
  }
}

TEST_F(YFXMultiFollowerCompressorUpdateTest, RatioInverseExpanderAndKneeCases) {
  // Between its points the curve is a line in the mode's domain: in the logarithmic one a line in dB.
  module->shapeMode.GetSetting()->SetIndex(2);
  // The ratio's top limits: the output stays at the threshold level.
  Processor(0).ratio.WriteLoaded(100.0);
  module->UpdateProcessing();
  // The tolerance looks huge but is about 6e-11 of the expected value, so it is a tight check at
  // this magnitude.
  EXPECT_NEAR(module->processorSegments[0].Ratio, 1.7e308, 1e298);
  EXPECT_NEAR(Gain(1.0) * 1.0, 0.25, 1e-6);
  EXPECT_NEAR(Gain(0.5) * 0.5, 0.25, 1e-6);

  Processor(0).inverse.SetValue(true);
  module->UpdateProcessing();
  // Inverse turns the sign of the ratio and skips the jump to the limiting value: the top ratio
  // stays 100 and becomes -100. The flag is cleared again below because the later cases share this
  // processor.
  EXPECT_EQ(module->processorSegments[0].Ratio, -100.0);
  Processor(0).inverse.SetValue(false);

  // 20 is a ratio like any other here: 1 dB more per 20 dB above the threshold.
  Processor(0).ratio.WriteLoaded(20.0);
  module->UpdateProcessing();
  EXPECT_EQ(module->processorSegments[0].Ratio, 20.0);
  const double thresholdDb = Db(0.25);
  // The threshold is -12.04 dB and the rise above it is 12.04 / 20 = 0.60 dB, so full scale comes
  // out at -11.44 dB. Another 24 dB of input adds only 1.2 dB.
  EXPECT_NEAR(Db(Gain(1.0)), thresholdDb - thresholdDb / 20.0, 1e-4);
  EXPECT_NEAR(Db(Gain(Factor(24.0)) * Factor(24.0)) - Db(Gain(1.0)), 24.0 / 20.0, 1e-4) << "no limit above full scale";

  // An expander: 1:1 above, 2 dB down per dB below the threshold until the curve's -140 dB floor
  // (the points of the linear curve, which the detector leaves as they are).
  module->shapeMode.GetSetting()->SetIndex(0);
  Processor(0).ratio.WriteLoaded(2.0);
  Processor(0).expander.SetValue(true);
  module->UpdateProcessing();
  EXPECT_EQ(module->processorSegments[0].Kind, YTransferSegmentKind::Expander);
  EXPECT_NEAR(Gain(1.0), 1.0, 1e-6);
  EXPECT_NEAR(Gain(0.5), 1.0, 1e-6);
  {
    const YEnvelope& curve = module->transferSettings.SecondShape;
    // The points are indexed up to 3 below, so a shorter curve has to stop the test here.
    ASSERT_EQ(curve.GetPointCount(), 5);
    // From -12.04 dB down to -140 dB the output falls by 127.96 dB. At 2 dB per dB that takes
    // 63.98 dB of input, so the curve reaches its floor at -76.02 dB.
    EXPECT_NEAR(Db(curve.GetPoint(1).X), thresholdDb - (thresholdDb + 140.0) / 2.0, 1e-9);
    EXPECT_EQ(curve.GetPoint(1).Y, 0.0);
    EXPECT_NEAR(curve.GetPoint(2).X, 0.25, 1e-12);
    EXPECT_NEAR(curve.GetPoint(2).Y, 0.25, 1e-12);
    EXPECT_NEAR(curve.GetPoint(3).Y, 1.0, 1e-12);
  }
  Processor(0).expander.SetValue(false);

  Processor(0).knee.WriteLoaded(0.5);
  module->UpdateProcessing();
  EXPECT_EQ(module->processorSegments[0].Curvature, 0.5);
  Processor(0).threshold.WriteLoaded(1.0);
  module->UpdateProcessing();
  EXPECT_EQ(module->processorSegments[0].Curvature, 0.0) << "a threshold at full scale gets no knee";
}

TEST_F(YFXMultiFollowerCompressorUpdateTest, SegmentsAreCompactedInProcessorOrder) {
  Processor(0).enabled.SetValue(false);
  Processor(1).enabled.SetValue(true);
  Processor(3).enabled.SetValue(true);
  Processor(1).threshold.WriteLoaded(0.3);
  Processor(3).threshold.WriteLoaded(0.7);
  Processor(3).expander.SetValue(true);
  module->UpdateProcessing();
  const YTransferSegment* segments = module->processorSegments;
  // Only processors 2 and 4 are on, and they take segments 0 and 1 without a gap. Levels are
  // squared thresholds: 0.3 gives 0.09 and 0.7 gives 0.49.
  EXPECT_NEAR(segments[0].Level, 0.09, 1e-15);
  EXPECT_EQ(segments[0].Kind, YTransferSegmentKind::Compressor);
  EXPECT_NEAR(segments[1].Level, 0.49, 1e-15);
  EXPECT_EQ(segments[1].Kind, YTransferSegmentKind::Expander);
  // The unused segments are reset to fixed values, and a ratio of 1 leaves the level unchanged, so
  // nothing from an earlier update lingers in them.
  for (int32_t r = 2; r < 4; ++r) {
    EXPECT_EQ(segments[r].Level, 0.5);
    EXPECT_EQ(segments[r].Ratio, 1.0);
    EXPECT_EQ(segments[r].Knee, 96.0);
  }
  for (int32_t p = 0; p < Module::kProcessorCount; ++p) {
    // The markers are indexed by processor, not by compacted segment, so the flag belongs on 1 and
    // 3 rather than on 0 and 1.
    EXPECT_EQ((module->processorGraphs[p].GetFlags() & 0x02) != 0, p == 1 || p == 3) << p;
  }

  // Nothing on: the identity curve, and the followers' threshold 0.2.
  for (int32_t p = 0; p < Module::kProcessorCount; ++p) Processor(p).enabled.SetValue(false);
  module->UpdateProcessing();
  for (double level : {1e-4, 0.01, 0.25, 1.0, 4.0}) EXPECT_NEAR(Gain(level), 1.0, 1e-6) << level;
  EXPECT_EQ(module->followerSettings[0].Threshold, 0.2);
  EXPECT_EQ(module->transferSettings.Threshold, 0.2);
  for (const YClampedPositionMarker& marker : module->processorGraphs) EXPECT_EQ(marker.GetFlags() & 0x02, 0);
}

TEST_F(YFXMultiFollowerCompressorUpdateTest, DisplayedCurveIsInAmplitudesAndStepsItsCounterOnce) {
  module->shapeMode.GetSetting()->SetIndex(0);  // the detector leaves a linear curve as it is
  module->UpdateProcessing();
  const YEnvelope& shown = module->detectorShape;
  const YEnvelope& curve = module->transferSettings.SecondShape;
  ASSERT_EQ(shown.GetPointCount(), curve.GetPointCount());
  for (int32_t i = 0; i < shown.GetPointCount(); ++i) {
    // The processing curve is in squared levels and the displayed one in amplitudes, so both axes
    // take a square root. At full scale, 0.353553 becomes 0.594604.
    EXPECT_NEAR(shown.GetPoint(i).X, std::sqrt(curve.GetPoint(i).X), 1e-12) << i;
    EXPECT_NEAR(shown.GetPoint(i).Y, std::sqrt(curve.GetPoint(i).Y), 1e-12) << i;
  }
  EXPECT_NEAR(shown.GetValueAt(1.0), 0.594604, 1e-6);

  const struct {
    int32_t before;
    int32_t after;
  } stamps[] = {{7, 8}, {-1, 0}, {-5, 0}, {0, 1}};
  // A counter of zero or more goes up by one, and a negative one restarts at 0. The -1 row would
  // also pass with a plain increment; the -5 row is the one that tells the two apart.
  for (const auto& c : stamps) {
    module->detectorShape.Stamp = c.before;
    module->UpdateProcessing();
    EXPECT_EQ(module->detectorShape.Stamp, c.after) << c.before;
  }
}

TEST_F(YFXMultiFollowerCompressorUpdateTest, TempGainIsTakenBackByWhatTheCurveMakesOfIt) {
  module->gains[Module::kTempGain].WriteLoaded(6.0);
  module->gains[Module::kDrive].WriteLoaded(3.0);
  module->gains[Module::kPostGain].WriteLoaded(-2.0);
  module->gains[Module::kOutputGain].WriteLoaded(2.0);
  module->gains[Module::kOutputGain2].WriteLoaded(1.0);
  module->UpdateProcessing();
  // a = -12.0412, b = -9.0309, e = -3.0103, f = 4: T' = 1.5.
  const YTransferSettings& s = module->transferSettings;
  // Drive 3 and temp gain 6 add up to 9 dB. Above the threshold a 4:1 curve lets 6 / 4 = 1.5 dB of
  // the temp gain through, and that is what the makeup gain below gives back.
  EXPECT_NEAR(module->driveFactor, Factor(9.0), 1e-6);
  EXPECT_NEAR(s.MakeupGain, Factor(2.0 - 1.5 + 1.0), 1e-12);
  EXPECT_NEAR(s.WetGain, Factor(-2.0) * Factor(9.0), 1e-12);
  EXPECT_EQ(s.DetectorGain, 1.0);

  module->gains[Module::kTempGain].WriteLoaded(0.0);
  module->UpdateProcessing();
  EXPECT_NEAR(module->driveFactor, Factor(3.0), 1e-6);
  EXPECT_NEAR(s.MakeupGain, Factor(3.0), 1e-12) << "no compensation without temp gain";
}

TEST_F(YFXMultiFollowerCompressorUpdateTest, SideChainCompensationAndMaximize) {
  module->gains[Module::kOutputGain2].WriteLoaded(4.0);
  module->maximize.WriteLoaded(1.0);
  module->UpdateProcessing();
  EXPECT_EQ(module->transferSettings.AutoMakeup, 1.0);
  EXPECT_NEAR(module->transferSettings.MakeupGain, Factor(4.0), 1e-12);
  EXPECT_NEAR(module->detectorShape.GetValueAt(1.0), 1.0, 1e-9) << "maximized, the curve reads 1 at full scale";

  module->sideChainCompensation.SetValue(true);
  module->UpdateProcessing();
  // The compensation overrides both controls although the test leaves them set: the automatic
  // makeup drops from 1 to 0, and the 4 dB of the second output gain no longer appear in the
  // makeup gain.
  EXPECT_EQ(module->transferSettings.AutoMakeup, 0.0);
  EXPECT_NEAR(module->transferSettings.MakeupGain, 1.0, 1e-12);
  EXPECT_NEAR(module->detectorShape.GetValueAt(1.0), 0.594604, 1e-6);
}

TEST_F(YFXMultiFollowerCompressorUpdateTest, DetectorFollowersAndEqualizer) {
  module->lookAhead.WriteLoaded(0.01);
  module->dryWet.WriteLoaded(0.75);
  module->superFastAttack.SetValue(true);
  // Cleared beforehand, so that finding it set after the update proves that the update itself
  // raised it.
  module->equalizer.updatePending.store(false);
  Module::FollowerParameters& f = module->followerParameters[2];
  f.enabled.SetValue(true);
  f.attack.WriteLoaded(0.002);
  f.release.WriteLoaded(0.2);
  f.releaseMin.WriteLoaded(0.05);
  f.autoSpeed.WriteLoaded(0.5);
  f.rmsLength.WriteLoaded(0.004);
  f.peakHold.WriteLoaded(0.003);
  f.delay.WriteLoaded(0.0015);
  f.releaseMode.GetSetting()->SetIndex(2);
  module->UpdateProcessing();

  const YDynamicsDetector& detector = module->detector;
  EXPECT_EQ(detector.LookAheadDelay, 480);
  EXPECT_FALSE(detector.FollowerActive);
  EXPECT_EQ(detector.LinkChannels, 0.0);
  EXPECT_TRUE(detector.SuperFastAttack);
  EXPECT_EQ(detector.Mix, 0.75);
  EXPECT_EQ(module->equalizer.bandGainBase, 0.75);
  EXPECT_TRUE(module->equalizer.updatePending.load());

  EXPECT_TRUE(module->followerActive[0]);
  EXPECT_FALSE(module->followerActive[1]);
  EXPECT_TRUE(module->followerActive[2]);
  const YDetectorSettings& d = module->followerSettings[2];
  EXPECT_EQ(d.SampleRate, kRate);
  EXPECT_EQ(d.Attack, 0.002);
  EXPECT_EQ(d.Release, 0.2);
  EXPECT_EQ(d.ReleaseMin, 0.05);
  EXPECT_EQ(d.AutoReleaseSpeed, 0.5);
  EXPECT_EQ(d.RMSLength, 0.004);
  EXPECT_EQ(d.PeakHold, 0.003);
  EXPECT_EQ(d.ReleaseTimeMode, 2);
  // The followers receive the squared threshold of the active processor, 0.5 * 0.5, and not the
  // parameter's value.
  EXPECT_EQ(d.Threshold, 0.25);
  EXPECT_EQ(d.LevelFloor, 0.25) << "the super-fast attack's floor is the threshold";
  for (const YDelayLine& line : module->followerDelays[2]) EXPECT_EQ(line.GetLength(), 72);
}

TEST_F(YFXMultiFollowerCompressorUpdateTest, RepeatedUpdateChangesNothingAllocatesNothingLocksNothing) {
  Processor(2).enabled.SetValue(true);
  Processor(2).threshold.WriteLoaded(0.2);
  Processor(2).knee.WriteLoaded(0.3);
  module->followerParameters[1].enabled.SetValue(true);
  module->followerParameters[1].delay.WriteLoaded(0.001);
  module->lookAhead.WriteLoaded(0.005);
  module->maximize.WriteLoaded(0.5);
  module->UpdateProcessing();

  // Collects the curves, segments, detector values and some sampled gains at the moment of the
  // call. The displayed curve's change counter is left out on purpose, because it steps with each
  // update and would make two snapshots differ.
  const auto snapshot = [&] {
    std::vector<double> values;
    for (const YEnvelope* shape : {&module->detectorShape, &module->transferSettings.Shape,
                                   &module->transferSettings.SecondShape}) {
      for (int32_t i = 0; i < shape->GetPointCount(); ++i) {
        values.push_back(shape->GetPoint(i).X);
        values.push_back(shape->GetPoint(i).Y);
        values.push_back(shape->GetPoint(i).Curvature);
      }
    }
    for (const YTransferSegment& s : module->processorSegments) values.insert(values.end(), {s.Level, s.Ratio, s.Curvature, s.Knee});
    const YDynamicsDetector& d = module->detector;
    values.insert(values.end(), {d.Mix, d.MixedGain, d.MakeupGain, d.InverseGain, static_cast<double>(d.LookAheadDelay),
                                 module->driveFactor, module->followerSettings[1].Threshold,
                                 static_cast<double>(module->followerDelays[1][0].GetLength())});
    for (double level : {0.01, 0.1, 0.3, 1.0}) values.push_back(module->detector.GainFunction(level));
    return values;
  };
  const std::vector<double> first = snapshot();
  // The plugin lock stays held until the test ends, so the second update has to get through
  // without waiting for it.
  YLockHolder busy(module->GetPluginLock());
  // Only the update runs inside the counted call. The snapshots allocate their vectors outside it
  // and do not disturb the count.
  EXPECT_EQ(test_support::CountAllocations([&] { module->UpdateProcessing(); }), 0);
  // The doubles are compared exactly, so even a last-digit drift from one update to the next
  // fails.
  EXPECT_EQ(snapshot(), first);
}

// A value that reaches the module after its set-up (a link's or a modulator's stored and current
// value, as a host set propagates it) asks for the update the core runs before the next block,
// unless the block reads it directly; the update then hears it.
TEST_F(YFXMultiFollowerCompressorUpdateTest, AChangeAfterTheSetUpReachesTheNextBlocksUpdate) {
  module->UpdateProcessing();
  struct Case {
    const char* name;
    YParameterInterface* parameter;
    double position;
    bool requests;
  };
  Module::FollowerParameters& f = module->followerParameters[0];
  const Case cases[] = {
      {"Threshold", &Processor(0).threshold, 0.9, true},
      {"Ratio", &Processor(0).ratio, 0.9, true},
      {"Attack", &f.attack, 0.5, true},
      {"Release", &f.release, 0.5, true},
      {"Link channels", &f.linkChannels, 0.5, false},
      {"Saturator Dry/Wet", &module->saturatorParameters[0].dryWet, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, or the request left by "Threshold" would make the later rows look as
    // if they had asked too.
    module->SetProcessingUpdatePending(false);
    ASSERT_TRUE(c.parameter->SetNormalized(c.position));
    c.parameter->SetCurrentNormalized(c.position);
    EXPECT_EQ(module->IsProcessingUpdatePending(), c.requests);
  }
  module->SetProcessingUpdatePending(false);
  // The loop only requested updates and ran none, so this still measures the curve of the first
  // update, threshold 0.5 at 4:1. The ratio that the loop moved takes effect together with the new
  // threshold below.
  const double before = Gain(1.0);
  Processor(0).threshold.SetNormalized(0.95);
  Processor(0).threshold.SetCurrentNormalized(0.95);
  module->ApplyPendingUpdate();
  EXPECT_FALSE(module->IsProcessingUpdatePending());
  // The expected level is the square of the current value, so the check does not depend on how
  // position 0.95 maps to a threshold.
  EXPECT_NEAR(module->processorSegments[0].Level,
              Processor(0).threshold.GetCurrentValue() * Processor(0).threshold.GetCurrentValue(), 1e-12);
  EXPECT_GT(Gain(1.0), before) << "a higher threshold compresses a full-scale level less";
}

}  // namespace compressor_update_test
