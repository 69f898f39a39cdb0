// The automatic level: the analysis lowering Output onto the requested level and never raising it,
// the analysis switched off, silence during analysis, the -48 dB floor, Reset's rising edge, the
// audio thread's Output notice against a busy global lock, and Reset pressed against running blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "support/YLockHolder.h"

#include "modules/utility/YFXAutomaticLevel.h"
#include "modules/utility/YUtilityModuleTestSupport.h"
#include "support/YProgressWatchdog.h"

namespace {

using namespace utility_test;

// A block whose first sample is the peak and the rest half of it.
Signal PeakBlock(double peak) {
  Signal signal(2, std::vector<float>(kBlock, static_cast<float>(peak / 2)));
  signal[1][7] = static_cast<float>(-peak);
  return signal;
}

float Peak(const Signal& signal) {
  float peak = 0.0f;
  for (const auto& channel : signal) {
    for (float v : channel) peak = std::max(peak, std::fabs(v));
  }
  return peak;
}

class EditCounter : public YEventReceiver {
 public:
  ~EditCounter() override { DisconnectAll(); }
  void OnEdited(const YParameterEventArgs&) { ++calls; }
  int32_t calls = 0;
};

class YFXAutomaticLevelTest : public testing::Test {
 protected:
  std::unique_ptr<YFXAutomaticLevel> level = Make<YFXAutomaticLevel>();
  void SetUp() override { Set(level->requestedLevel, 0.5); }
};

TEST_F(YFXAutomaticLevelTest, RowsAsTheHostAndTheEditorSeeThem) {
  ExpectPresentedRows(*level, &level->output,
                      {{"Output", "Output", "", 0, 0, true, false},
                       {"Requested level", "ReqLevel", "", 0, 0, false, false},
                       {"Enable analysis", "Analysis", "", 0, 0, false, false},
                       {"Silence during analysis", "SilenceDuringAnalysis", "", 0, 0, false, false},
                       {"Reset", "Reset", "", 0, 2, false, false}});
}

TEST_F(YFXAutomaticLevelTest, AFirstPeakSetsOutputOntoTheRequestedLevel) {
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 48.0);
  const Signal out = RunBlocks(*level, PeakBlock(0.01));
  EXPECT_NEAR(level->output.GetCurrentValue(), 20.0 * std::log10(50.0), 1e-5);
  EXPECT_NEAR(level->output.GetSetting()->GetValue(), 33.9794, 1e-4) << "the stored value too";
  EXPECT_NEAR(Peak(out), 0.5, 1e-6);
  // Quieter: unchanged. Louder: lowered again.
  RunBlocks(*level, PeakBlock(0.005));
  EXPECT_NEAR(level->output.GetCurrentValue(), 33.9794, 1e-4);
  const Signal louder = RunBlocks(*level, PeakBlock(0.1));
  EXPECT_NEAR(level->output.GetCurrentValue(), 20.0 * std::log10(5.0), 1e-5);
  EXPECT_NEAR(Peak(louder), 0.5, 1e-6);
}

TEST_F(YFXAutomaticLevelTest, WithoutAnalysisOutputIsAppliedAsSet) {
  SetOn(level->enableAnalysis, false);
  Set(level->output, 6.0);
  const Signal out = RunBlocks(*level, PeakBlock(0.4));
  EXPECT_NEAR(Peak(out), 0.4 * std::pow(10.0, 6.0 / 20.0), 1e-6);
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 6.0);
}

TEST_F(YFXAutomaticLevelTest, SilenceDuringAnalysisEvenWhenNothingIsLowered) {
  SetOn(level->silenceDuringAnalysis);
  Set(level->output, 0.0);
  const Signal out = RunBlocks(*level, PeakBlock(0.1));
  EXPECT_EQ(Peak(out), 0.0f);
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 0.0);
}

TEST_F(YFXAutomaticLevelTest, BelowTheFloorOutputStopsAtItsMinimumButTheBlockTakesTheExactGain) {
  Set(level->requestedLevel, 0.001);
  const Signal out = RunBlocks(*level, PeakBlock(0.9));
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), -48.0);
  EXPECT_NEAR(Peak(out), 0.001, 1e-7);
  Set(level->requestedLevel, 0.0);
  RunBlocks(*level, PeakBlock(0.9));
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), -48.0);
}

TEST_F(YFXAutomaticLevelTest, ResetRaisesOutputAndTurnsTheAnalysisOnOnItsRisingEdgeOnly) {
  SetOn(level->enableAnalysis, false);
  Set(level->output, -10.0);
  SetOn(level->reset);
  EXPECT_TRUE(level->enableAnalysis.GetValue());
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), 48.0);
  SetOn(level->enableAnalysis, false);
  Set(level->output, -10.0);
  SetOn(level->reset);         // held
  SetOn(level->reset, false);  // released
  EXPECT_FALSE(level->enableAnalysis.GetValue());
  EXPECT_DOUBLE_EQ(level->output.GetCurrentValue(), -10.0);
  EXPECT_FALSE(level->IsProcessingUpdatePending());
}

TEST_F(YFXAutomaticLevelTest, BlocksAllocateNothingEvenWhenTheyLowerOutput) {
  Signal signal = PeakBlock(0.01);
  RunBlocks(*level, signal);
  Signal louder = PeakBlock(0.2);
  EXPECT_EQ(CountBlockAllocations(*level, louder), 0);
  EXPECT_NEAR(level->output.GetCurrentValue(), 20.0 * std::log10(2.5), 1e-5);
}

// The GUI (a holder thread here) keeps the global lock while a block lowers Output: the block does
// not wait for it, and the notice goes with the first block that finds the lock free.
TEST_F(YFXAutomaticLevelTest, AnOutputNoticeLeftByABusyGlobalLockGoesWithALaterBlockThreads) {
  EditCounter editor;
  level->output.EditedEvent().AddCallback(&editor, &EditCounter::OnEdited);
  GetDeferredCallQueue().Flush();
  editor.calls = 0;
  auto audioBlock = [&](double peak) {
    // A block that waited would come back only once the holder goes: the watchdog fails it instead.
    YProgressWatchdog watchdog("a block against a busy global lock", {"audio thread"});
    std::thread audio([&] {
      YAudioPluginBase::AudioThreadScope scope;
      RunBlocks(*level, PeakBlock(peak));
      watchdog.Done(0);
    });
    audio.join();
  };
  {
    YLockHolder busy(GetGlobalLock());
    audioBlock(0.1);
  }
  EXPECT_NEAR(level->output.GetCurrentValue(), 20.0 * std::log10(5.0), 1e-5);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(editor.calls, 0) << "nothing posted while the lock was taken";
  audioBlock(0.01);  // lowers nothing, posts the notice left
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(editor.calls, 1);
  audioBlock(0.01);
  GetDeferredCallQueue().Flush();
  EXPECT_EQ(editor.calls, 1) << "posted once";
}

// Reset pressed on an editor thread while the audio thread runs blocks under the core's locks: each
// press lands between blocks (ThreadSanitizer sees no race) and is in effect once it returns.
TEST_F(YFXAutomaticLevelTest, ResetPressedAgainstRunningBlocksThreads) {
  std::atomic<bool> stop{false};
  std::atomic<int32_t> blocks{0};
  YProgressWatchdog watchdog("reset presses against blocks", {"audio thread", "editor thread"});
  std::thread audio([&] {
    YAudioPluginBase::AudioThreadScope scope;
    Signal signal = PeakBlock(0.9);
    Signal out = signal;
    std::vector<float*> pointers{signal[0].data(), signal[1].data()};
    std::vector<float*> outPointers{out[0].data(), out[1].data()};
    while (!stop.load()) {
      YScopedLock processing(level->GetProcessingLock());
      YScopedLock plugin(level->GetPluginLock());
      level->ApplyPendingUpdate();
      level->ProcessBasicPlugin(pointers.data(), outPointers.data(), kBlock);
      blocks.fetch_add(1);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  auto awaitBlocks = [&] {
    const int32_t seen = blocks.load();
    while (blocks.load() < seen + 2) std::this_thread::yield();  // blocks have lowered Output again
  };
  for (int32_t press = 0; press < 20; ++press) {
    awaitBlocks();
    SetOn(level->reset);
    EXPECT_TRUE(level->enableAnalysis.GetValue());
    SetOn(level->reset, false);
    watchdog.Advance(1);
  }
  awaitBlocks();
  stop.store(true);
  audio.join();
  watchdog.Done(1);
  GetDeferredCallQueue().Flush();
  EXPECT_LT(level->output.GetCurrentValue(), 48.0) << "the blocks after the last press lowered Output";
}

}  // namespace
