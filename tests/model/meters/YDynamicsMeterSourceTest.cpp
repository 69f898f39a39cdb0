// The dynamics meter source: the objects Create makes, SetActive, feeds that wait for Register and
// for a live panel, the lock link tried before every feed, and the audio thread feeding while the
// GUI thread reads, copies and resets.
#include "model/meters/YMeterSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/threads/YLock.h"
#include "dsp/memory/YAlignedArray.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterTestSupport.h"
#include "model/meters/YMeters.h"
#include "support/YProgressWatchdog.h"

using meter_test::ShowPanel;

namespace {

// A stereo block of one gain.
struct GainBlock {
  std::vector<float> samples;
  const float* channels[2];
  // Both channels point at the one sample buffer, so the block is stereo with equal sides. The
  // pointers refer to this object's own vector; a copied block would still point into the
  // original.
  GainBlock(float gain, int32_t count) : samples(static_cast<size_t>(count), gain) {
    channels[0] = samples.data();
    channels[1] = samples.data();
  }
};

}  // namespace

TEST(YDynamicsMeterSourceTest, CreateMakesAGainReductionMeterAndCurve) {
  YDynamicsMeterSource source;
  source.Create(YString("Gain reduction"), YString("Reduction"));
  // The cast checks the concrete kind of history Create made, which the bar mode and reset value
  // below depend on. The reset value is a gain of 1, meaning no reduction.
  auto* history = dynamic_cast<YGainReductionHistory*>(source.GetHistory());
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->GetBarMode(), 2);
  EXPECT_EQ(history->GetResetValue(), 1.0f);
  EXPECT_TRUE(source.GetMeter()->IsDynamicsKind());
  EXPECT_EQ(source.GetMeter()->GetRangeValue(0), 0.25);
  EXPECT_EQ(source.GetMeter()->GetRangeValue(1), 0.5);
  EXPECT_EQ(source.GetMeter()->GetName().ToUTF8(), "Gain reduction");
  EXPECT_EQ(source.GetSeries()->GetName().ToUTF8(), "Reduction");
  EXPECT_EQ(source.GetSeries()->GetFillAlpha(), 0.5f);
  EXPECT_EQ(source.GetSeries()->GetLineAlpha(), 1.0f);
  EXPECT_EQ(source.GetSeries()->GetLineWidth(), 1);
  EXPECT_EQ(source.GetMeter()->GetSource(), history);
  EXPECT_EQ(source.GetSeries()->GetSource(), history);
}

TEST(YDynamicsMeterSourceTest, NothingHappensBeforeRegister) {
  YMeters panel;
  // The panel is live, so the missing Register is the only thing that can hold the feeds back.
  ShowPanel(panel, 2, 48000.0);
  YDynamicsMeterSource source;
  source.Create(YString("Gain"), YString("Gain"));
  const GainBlock block(0.5f, 64);
  source.ProcessBlock(block.channels, 64, 2);
  source.ProcessChannel(0, block.samples.data(), 64);
  source.ProcessConstant(0, 0.5, 64);
  // Even this has no effect before Register: the meter is still active at the end, and the menu
  // command is refused without switching the maximum display.
  source.SetActive(false);
  EXPECT_FALSE(source.HandleMenuCommand(1000));
  EXPECT_EQ(source.GetHistory()->GetChannelCount(), 0);  // never set up, never fed
  EXPECT_EQ(source.GetHistory()->GetLevel(), 1.0);
  EXPECT_TRUE(source.GetMeter()->IsActive());
  EXPECT_FALSE(source.GetMeter()->GetDisplayMaximum());
}

TEST(YDynamicsMeterSourceTest, SetActiveSwitchesMeterAndCurveTogether) {
  YMeters panel;
  YDynamicsMeterSource source;
  source.Create(YString("Gain"), YString("Gain"));
  source.Register(panel);
  ShowPanel(panel, 2, 48000.0);
  source.SetActive(false);
  EXPECT_FALSE(source.GetMeter()->IsActive());
  EXPECT_FALSE(source.GetSeries()->IsActive());
  // The flag on the objects and the panel's own view of them are checked separately, because both
  // have to follow the one SetActive call.
  EXPECT_FALSE(panel.IsMeterShown(*source.GetMeter()));
  EXPECT_FALSE(panel.IsSeriesShown(*source.GetSeries()));
  source.SetActive(true);
  EXPECT_TRUE(panel.IsMeterShown(*source.GetMeter()));
}

TEST(YDynamicsMeterSourceTest, ADisabledOrPausedPanelFreezesTheMeter) {
  struct Case {
    const char* name;
    bool enabled, paused, fed;
  };
  // Paused wins over enabled: a panel that is both takes no feed. A frozen meter keeps its reset
  // level of 1.0, where a fed one shows the block's gain of 0.5.
  const Case cases[] = {{"live", true, false, true}, {"disabled", false, false, false}, {"paused", true, true, false}};
  for (const Case& c : cases) {
    YMeters panel;
    YDynamicsMeterSource source;
    source.Create(YString("Gain"), YString("Gain"));
    source.Register(panel);
    ShowPanel(panel, 2, 48000.0);
    panel.SetEnabled(c.enabled);
    panel.SetPaused(c.paused);
    const GainBlock block(0.5f, 64);
    source.ProcessBlock(block.channels, 64, 2);
    EXPECT_EQ(source.GetHistory()->GetChannelLevel(1), c.fed ? 0.5 : 1.0) << c.name;
  }
}

TEST(YDynamicsMeterSourceTest, ABusyLockSkipsTheBlockThreads) {
  YMeters panel;
  YLock lock;
  panel.SetLock(&lock);
  YDynamicsMeterSource source;
  source.Create(YString("Gain"), YString("Gain"));
  source.Register(panel);
  ShowPanel(panel, 2, 48000.0);
  const GainBlock block(0.5f, 64);

  // The handshake between the threads: 1 says the holder has the lock, 2 lets it go. Without the
  // wait for 1 the block could arrive before the lock is taken and be metered.
  std::atomic<int32_t> stage{0};
  // A feed that waited for the lock would hang for good, since the holder unlocks only after this
  // thread has stored 2. The watchdog is there for that case.
  YProgressWatchdog watchdog("a block against a held lock", {"test thread"});
  std::thread holder([&] {
    lock.Lock();
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
    lock.Unlock();
  });
  while (stage.load() != 1) std::this_thread::yield();
  source.ProcessBlock(block.channels, 64, 2);
  // The constant feed obeys the same lock. Had either call got through, the level below would no
  // longer be the reset value of 1.0.
  source.ProcessConstant(0, 0.25, 64);
  stage.store(2);
  holder.join();
  watchdog.Done(0);
  EXPECT_EQ(source.GetHistory()->GetChannelLevel(0), 1.0);  // skipped

  lock.Lock();  // the owner's own hold does not keep its meters out
  source.ProcessBlock(block.channels, 64, 2);
  lock.Unlock();
  EXPECT_EQ(source.GetHistory()->GetChannelLevel(0), 0.5);
}

TEST(YDynamicsMeterSourceTest, TheAudioThreadFeedsWhileTheGUIReadsThreads) {
  YMeters panel;
  YLock lock;
  panel.SetLock(&lock);
  YDynamicsMeterSource source;
  source.Create(YString("Gain"), YString("Gain"));
  source.Register(panel);
  ShowPanel(panel, 2, 48000.0);
  YMeterGraphSeries* series = source.GetSeries();
  // Fixes the history at 64 points, the length each copy is checked for below.
  series->Prepare(64);
  YLevelHistory* history = source.GetHistory();

  std::atomic<bool> stop{false};
  YProgressWatchdog watchdog("meter blocks against reads", {"audio thread", "GUI thread"});
  std::thread audio([&] {
    const GainBlock loud(0.25f, 256);
    const GainBlock quiet(1.0f, 256);
    // Relaxed order is enough because the flag carries no other data with it; the join at the end
    // orders everything else.
    for (int32_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
      // The audio thread only tries the lock and drops the block when it is taken. The hold lasts
      // to the end of the iteration, and ProcessBlock can still take the lock inside it, as the
      // same thread already owns it.
      const auto hold = YScopedLock::TryAcquireOptional(&lock);
      if (hold) source.ProcessBlock((i & 1) != 0 ? loud.channels : quiet.channels, 256, 2);
      // Counted outside the condition, so a skipped block is progress too and a busy lock does not
      // look like a hang.
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  YAlignedArray<float> copy;
  for (int32_t round = 0; round < 2000; ++round) {
    watchdog.Advance(1);
    // Read without taking the lock here, while blocks keep arriving. The feeds alternate between
    // the gains 1 and 0.25 and the reset value is also 1, so a value outside that span would mean
    // a torn or half-updated read.
    const double readouts[] = {history->GetLevel(), history->GetHold(), history->GetMaximum(),
                               history->GetChannelLevel(1), history->GetChannelHold(0), history->GetChannelMaximum(1)};
    for (const double value : readouts) {
      ASSERT_GE(value, 0.25 - 1e-9);  // only the two gains ever arrive
      ASSERT_LE(value, 1.0);
    }
    int32_t position = -1;
    history->CopyHistory(copy, position);
    ASSERT_EQ(copy.GetLength(), 64);
    // The copied points are held to 0..1 only, a wider bound than the readouts get.
    for (int32_t i = 0; i < copy.GetLength(); ++i) {
      ASSERT_GE(copy[i], 0.0f);
      ASSERT_LE(copy[i], 1.0f);
    }
    // Preparing again with the same length has to be harmless while blocks arrive. The reset joins
    // in every 100th round, 20 times in all, to clear the meters between feeds.
    series->Prepare(64);
    if (round % 100 == 0) panel.Reset();
  }
  // Must come before the join, because the audio loop ends only on this flag.
  stop.store(true);
  audio.join();
  watchdog.Done(1);
}
