// The plug-in's share of the modulators' block processing, driven the way the processing road
// drives it: a small block driver calls ProcessAudio_Prepare once per sub-block. Covers which
// modulators run, the phase-sync rounds, the set-up's placement of the targets and the main road of
// a product's first modulator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/YModulatorTestSupport.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

constexpr double kRate = 48000.0;

using plugin_test::Set;

// What the processing road does per sub-block, as far as the modulators are concerned.
struct BlockDriver {
  YAudioPlugin& plugin;
  double songPosition = 0.0;

  void Run(int32_t n, const float* const* inputs = nullptr) {
    plugin.ProcessAudio_Prepare(inputs, n);
    songPosition += n / kRate * 2.0;  // 120 beats per minute
    plugin.playbackInfo.SongPosition = songPosition;
  }
};

class YAudioPluginModulatorProcessingTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    plugin = std::make_unique<YAudioPlugin>();
    plugin->SetSampleRate(kRate);
    plugin->SetInputBusCount(0);
    targets.AddTo(*plugin, 4);
    plugin->CreateModulators(3);
  }
  void TearDown() override {
    plugin.reset();
    targets.Clear();
    GetDeferredCallQueue().Flush();
    YSystemTest::TearDown();
  }

  YParameterLink& Link(YLFO& lfo, int32_t row) { return plugin_test::LinkToRow(*plugin, lfo, plugin->GetParameterKey(row)); }
  YLFO& Modulator(int32_t i) { return *plugin->GetModulator(i); }
  double Target(int32_t row) const { return targets.Normalized(row); }

  plugin_test::YTargetRows targets;
  std::unique_ptr<YAudioPlugin> plugin;
};

TEST_F(YAudioPluginModulatorProcessingTest, OnlyModulatorsOnNotSuspendedAndNotBusyRun) {
  BlockDriver driver{*plugin};
  for (int32_t i = 0; i < 3; ++i) {
    Link(Modulator(i), i);
    Set(Modulator(i).Frequency, 1.0);
    Modulator(i).Phase = 0.0;
  }
  driver.Run(480);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Modulator(i).Phase, 0.0) << "none active";

  for (int32_t i = 0; i < 3; ++i) Modulator(i).Enabled.SetNormalized(1.0);
  ASSERT_TRUE(plugin->IsAnyModulatorActive());
  Modulator(1).SetSuspended(true);
  Modulator(2).SetBusy(true);
  driver.Run(480);
  EXPECT_NEAR(Modulator(0).Phase, 0.01, 1e-12);
  EXPECT_EQ(Modulator(1).Phase, 0.0);
  EXPECT_EQ(Modulator(2).Phase, 0.0);
}

TEST_F(YAudioPluginModulatorProcessingTest, APhaseSyncGroupRunsOnItsLeadersRateAndPhase) {
  BlockDriver driver{*plugin};
  const double rates[] = {2.0, 5.0, 0.5};
  const double phases[] = {0.1, 0.6, 0.9};
  for (int32_t i = 0; i < 3; ++i) {
    YLFO& lfo = Modulator(i);
    Link(lfo, i);
    Set(lfo.Frequency, rates[i]);
    lfo.Phase = phases[i];
    lfo.PhaseSyncGroup = i < 2 ? 2 : 0;
    lfo.Enabled.SetNormalized(1.0);
  }
  for (int32_t round = 0; round < 3; ++round) {
    driver.Run(240);
    EXPECT_NEAR(Modulator(1).PhaseIncrement, 2.0 / kRate, 1e-15) << round;
    EXPECT_EQ(Modulator(1).Phase, Modulator(0).Phase) << round;
    EXPECT_NEAR(Modulator(2).PhaseIncrement, 0.5 / kRate, 1e-15) << "not in the group";
  }
  EXPECT_NEAR(Modulator(0).Phase, 0.1 + 3 * 240 * 2.0 / kRate, 1e-12);
  EXPECT_NEAR(Target(1), Target(0), 1e-12);
}

TEST_F(YAudioPluginModulatorProcessingTest, ANestedPluginSharingItsParentsSettingsKeepsTheRound) {
  YAudioPlugin child;
  plugin->AttachSubPlugin(child, false);
  ASSERT_EQ(&child.GetEngineSettings(), &plugin->GetEngineSettings());
  YPhaseSyncGroup& group = plugin->GetEngineSettings().PhaseSyncGroups[0];
  group.CycleCounter = 3;
  child.ProcessAudio_Prepare(nullptr, 32);
  EXPECT_EQ(group.CycleCounter, 3);
  plugin->ProcessAudio_Prepare(nullptr, 32);
  EXPECT_EQ(group.CycleCounter, 0);
}

TEST_F(YAudioPluginModulatorProcessingTest, SetUpPlacesTheTargetsAtTheCurrentValue) {
  YLFO& lfo = Modulator(0);
  Link(lfo, 0);
  lfo.Enabled.SetNormalized(1.0);
  Link(Modulator(1), 1);  // off: stays
  targets[1].SetNormalized(0.3);
  plugin->hostSampleRate = kRate;
  plugin->Setup_Locked();
  // Setup puts Phase at 1: the shape's start, the sine's 0, the mid of the target.
  const double start = lfo.ReadShape(0.0);
  EXPECT_NEAR(Target(0), start * 0.5 + 0.5, 1e-6);
  EXPECT_EQ(lfo.Phase, 1.0) << "no samples, no advance";
  EXPECT_NEAR(Target(1), 0.3, 1e-12);
}

// The product's first modulator: Random mode with one link moves its target every block.
TEST_F(YAudioPluginModulatorProcessingTest, ARandomModulatorMovesItsTargetEveryBlock) {
  YLFO& lfo = Modulator(0);
  lfo.Mode = YLFOMode::Random;
  Set(lfo.Randomizer.Speed, 4.0);
  Set(lfo.Randomizer.Smoothness, 0.5);
  Link(lfo, 0);
  lfo.Enabled.SetNormalized(1.0);
  plugin->hostSampleRate = kRate;
  plugin->Setup_Locked();
  // The set-up empties the transport; the host fills it in before the first block.
  plugin->playbackInfo.Tempo = 120.0;
  plugin->playbackInfo.Flags = YPlaybackInfo::kPlaying;
  BlockDriver driver{*plugin, 1.0};
  plugin->playbackInfo.SongPosition = driver.songPosition;
  double last = Target(0);
  for (int32_t block = 0; block < 8; ++block) {
    driver.Run(256);
    EXPECT_NE(Target(0), last) << block;
    EXPECT_GE(Target(0), 0.0);
    EXPECT_LE(Target(0), 1.0);
    last = Target(0);
  }
}

}  // namespace
