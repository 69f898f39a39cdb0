// The tuner slot: set-up of both analysers, which of them each block feeds, and a feed that never
// waits for the detector's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "analysis/tuner/YTuner.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"
#include "support/YProgressWatchdog.h"

namespace {

// Tests the tuner as the owner of one settings record, a single-pitch detector and a poly-tuner
// that both read that record. Setup prepares the two analysers, and each fed block then goes to
// those the switches select, provided the detector's lock is free. Sine tones from the helper
// below serve as input, and the analysers' fill counts show who received a block. The last test
// covers the views attached to a tuner, which get repaint requests and word of its deletion.
std::vector<float> Tone(double rate, double hz, int32_t count) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    x[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * i / rate));
  }
  return x;
}

TEST(YTunerTest, SetupPreparesBothAnalysersFromTheSharedSettings) {
  YTuner tuner;
  YLock unused;
  // Both changes come before Setup, which reads them: accuracy off gives the detector 16384
  // samples instead of 4096. The poly-tuner's frame does not depend on that switch.
  tuner.settings.HighAccuracy = false;
  tuner.settings.Notes[0] = 69;
  tuner.Setup(unused, 44100.0);
  EXPECT_EQ(tuner.detector.GetGeometry().frameSize, 16384);
  EXPECT_EQ(tuner.poly.GetGeometry().frameSize, 16384);
  // Note 69 is the one tuned to the base frequency itself, hence exactly 440.
  EXPECT_DOUBLE_EQ(tuner.poly.GetStringFrequency(0), 440.0);
  EXPECT_EQ(tuner.detector.pitchSettings, &tuner.settings);
  EXPECT_EQ(tuner.poly.pitchSettings, &tuner.settings);
}

TEST(YTunerTest, FeedRunsTheAnalysersTheSwitchesSelect) {
  // The detector follows the tuner switch alone. The poly-tuner runs when its own switch is on, or
  // when the tuner is on together with singlePitchOnly; that flag alone starts nothing.
  const struct {
    bool tuner, poly, singleOnly;
    bool detectorRuns, polyRuns;
  } cases[] = {
      {false, false, false, false, false}, {true, false, false, true, false}, {false, true, false, false, true},
      {true, true, false, true, true},     {false, false, true, false, false}, {true, false, true, true, true},
      {false, true, true, false, true},    {true, true, true, true, true},
  };
  // 256 samples are far fewer than a frame, so an analyser that was fed still shows them in its
  // fill count.
  const std::vector<float> block = Tone(48000.0, 440.0, 256);
  for (const auto& c : cases) {
    YTuner tuner;
    YLock unused;
    tuner.Setup(unused, 48000.0);
    tuner.settings.TunerEnabled = c.tuner;
    tuner.settings.PolyTunerEnabled = c.poly;
    tuner.singlePitchOnly = c.singleOnly;
    tuner.FeedBlock(block.data(), 256);
    EXPECT_EQ(tuner.detector.GetFill() > 0, c.detectorRuns) << c.tuner << c.poly << c.singleOnly;
    EXPECT_EQ(tuner.poly.GetFill() > 0, c.polyRuns) << c.tuner << c.poly << c.singleOnly;
  }
}

TEST(YTunerTest, DetectsATonesPitchThroughTheFeed) {
  YTuner tuner;
  YLock unused;
  tuner.Setup(unused, 48000.0);
  tuner.detector.ApplySettings();
  const std::vector<float> x = Tone(48000.0, 440.0, 48000);
  // Only whole blocks are fed: 93 of 512 samples, with the last 384 samples left out.
  for (size_t i = 0; i + 512 <= x.size(); i += 512) {
    const float* channels[1] = {x.data() + i};
    tuner.Feed(channels, 512, 1, -1);
  }
  double f = 0.0, d = 0.0;
  YString text;
  ASSERT_TRUE(tuner.detector.GetNote(f, d, text));
  EXPECT_EQ(text.ToUTF8(), "A4");
  EXPECT_NEAR(d, 0.0, 0.05);
}

// The thread's scratch pool is warmed by another tuner first: what is counted is the fresh tuner's.
TEST(YTunerTest, FeedAllocatesNothingFromTheFirstBlock) {
  const std::vector<float> x = Tone(48000.0, 440.0, 48000);
  YLock unused;
  {
    YTuner warm;
    warm.Setup(unused, 48000.0);
    for (size_t i = 0; i + 512 <= x.size(); i += 512) YTunerFeed(warm, x.data() + i, 512);
  }
  YTuner tuner;
  tuner.Setup(unused, 48000.0);
  tuner.detector.ApplySettings();
  // Setup and ApplySettings stay outside the count. The full second of tone fills frames, so the
  // analysis itself is counted and not just the buffering.
  const int64_t count = test_support::CountAllocations([&] {
    for (size_t i = 0; i + 512 <= x.size(); i += 512) YTunerFeed(tuner, x.data() + i, 512);
  });
  EXPECT_EQ(count, 0);
}

TEST(YTunerThreadsTest, HeldLockSkipsTheBlockWithoutWaiting) {
  YTuner tuner;
  YLock unused;
  tuner.Setup(unused, 48000.0);
  const std::vector<float> block = Tone(48000.0, 440.0, 256);
  {
    YLockHolder busy(tuner.detector.GetLock());
    tuner.FeedBlock(block.data(), 256);
    EXPECT_EQ(tuner.detector.GetFill(), 0);
    // The poly-tuner is on by default, so its empty buffer shows that the detector's lock holds
    // back both analysers.
    EXPECT_EQ(tuner.poly.GetFill(), 0);
    EXPECT_FALSE(tuner.detector.TryProcess(block.data(), 256));
  }
  tuner.FeedBlock(block.data(), 256);
  // The fill is 256 and not 512: a skipped block is dropped, not kept for later.
  EXPECT_EQ(tuner.detector.GetFill(), 256);
}

TEST(YTunerThreadsTest, FeedAgainstTheGuiThreadsCalls) {
  YTuner tuner;
  YLock unused;
  tuner.Setup(unused, 48000.0);
  tuner.detector.ApplySettings();
  const std::vector<float> x = Tone(48000.0, 220.0, 48000);
  std::atomic<int32_t> guiRounds{0};
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("blocks against the GUI thread's calls", {"audio thread", "GUI thread"});
  std::thread gui([&] {
    double f = 0.0, d = 0.0;
    YString text;
    int32_t round = 0;
    while (!done.load()) {
      (void)tuner.detector.GetNote(f, d, text);
      tuner.detector.ApplySettings();
      if (round % 8 == 0) {
        // Reconfiguring replaces the frames a block works on, so the caller holds the lock for the
        // whole change of both analysers. The feed skips its blocks meanwhile.
        YScopedLock hold(tuner.detector.GetLock());
        tuner.poly.UpdateFactors();
        // Rounds 0, 16 and 32 set 48000 Hz, rounds 8 and 24 set 44100 Hz, so each reconfiguration
        // really changes the rate.
        tuner.detector.SetSampleRate(round % 16 == 0 ? 48000.0 : 44100.0);
        tuner.poly.SetSampleRate(round % 16 == 0 ? 48000.0 : 44100.0);
      }
      (void)tuner.poly.IsDetected(1);
      (void)tuner.poly.GetDeviation(1);
      ++round;
      // Published after the round's work, so a count of 40 means rounds 0 .. 39 are complete, five
      // reconfigurations among them.
      guiRounds.store(round);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
  });
  // Fed as a host feeds, a block and then a yield, until the GUI thread went through several
  // reconfigurations: the feed runs flat out only in the benchmark of the GUI's waits.
  size_t i = 0;
  while (guiRounds.load() < 40) {
    tuner.FeedBlock(x.data() + i, 512);
    // The offset stays below 48000 - 512 = 47488, so a block never reads past the tone. After
    // 47104 it wraps to 47616 - 47488 = 128.
    i = (i + 512) % (x.size() - 512);
    watchdog.Advance(0);
    std::this_thread::yield();
  }
  // Must come before the join, as the GUI thread loops until it sees the flag.
  done.store(true);
  gui.join();
  watchdog.Done(0);
  SUCCEED();
}

}  // namespace

namespace {

// Keeps only the deleted tuner's address, for comparison; the object is not used through it.
struct CountingView : YTunerView {
  void RequestRepaint() override { ++repaints; }
  void OnTunerDeleted(YTuner& tuner) noexcept override { deleted = &tuner; }
  int repaints = 0;
  YTuner* deleted = nullptr;
};

}  // namespace

TEST(YTunerTest, RefreshViewsAsksEveryAttachedViewOnceAndDeletionTellsThem) {
  CountingView first, second;
  YTuner* address = nullptr;
  {
    YTuner tuner;
    address = &tuner;
    tuner.AttachView(&first);
    // A second attach of the same view and a null view add nothing, so one refresh gives one
    // repaint.
    tuner.AttachView(&first);
    tuner.AttachView(&second);
    tuner.AttachView(nullptr);
    tuner.RefreshViews();
    EXPECT_EQ(first.repaints, 1);
    EXPECT_EQ(second.repaints, 1);
    tuner.DetachView(&second);
    tuner.DetachView(&second);
    tuner.RefreshViews();
    EXPECT_EQ(first.repaints, 2);
    EXPECT_EQ(second.repaints, 1);
  }
  // Only views still attached when the tuner goes are told; the detached one hears nothing. Both
  // are declared outside the tuner's scope and so outlive it.
  EXPECT_EQ(first.deleted, address);
  EXPECT_EQ(second.deleted, nullptr);
}
