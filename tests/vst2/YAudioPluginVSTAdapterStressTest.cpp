// A long seeded run of the adapter as a busy host drives it: every rate hosts use, block sizes from 1
// to 4096, a second thread storming the parameters and saving and loading the state, MIDI in every
// block, in-place and separate buffers, both arrangements and offline rendering. A failure names the
// seed; CORVANE_STRESS_SEED repeats that run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "YVST2StressFixture.h"
#include "dsp/memory/YTempBufferPool.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

using vst2_stress_test::HostEventBlock;
using vst2_stress_test::StressFixture;

class YAudioPluginVSTAdapterStressTest : public StressFixture {
 protected:
  // The host's main thread meanwhile: values in and out of range, texts, and now and then a whole
  // state saved and loaded again, until stop.
  void Storm(uint32_t seed, const std::atomic<bool>& stop, YProgressWatchdog& watchdog, size_t party) {
    std::mt19937 random(seed);
    const int32_t count = effect_->numParams;
    std::uniform_int_distribution<int32_t> index(-1, count);
    std::uniform_real_distribution<float> value(-0.5f, 1.5f);
    char text[256];
    for (int64_t i = 0; !stop.load(std::memory_order_relaxed); ++i) {
      const int32_t k = index(random);
      effect_->setParameter(effect_, k, value(random));
      const float read = effect_->getParameter(effect_, k);
      if (!(read >= 0.0f && read <= 1.0f)) badReads_.fetch_add(1, std::memory_order_relaxed);
      if (i % 16 == 0) {
        Dispatch(vst2::kEffectGetParamDisplay, k, 0, text);
        Dispatch(vst2::kEffectGetParamName, k, 0, text);
      }
      if (i % 2048 == 1024) {
        (RoundTripState() ? loads_ : failedLoads_).fetch_add(1, std::memory_order_relaxed);
      }
      if (i % 64 == 0) std::this_thread::yield();
      watchdog.Advance(party);
    }
  }

  // The in-place copy of a block takes a scratch block from the process-wide pool, which grows to as
  // many blocks of a size class as were ever taken at once and keeps them. The other thread's saves
  // and loads take blocks too; a host's process has had its busy moments long before, so the run
  // starts with a few blocks of every class in the pool, as after them.
  static void WarmTempBufferPool() {
    constexpr int32_t kHeld = 4;
    for (int32_t sizeClass = 0; sizeClass < kTempBufferClassCount; ++sizeClass) {
      YTempBuffer* held[kHeld];
      for (YTempBuffer*& block : held) block = AllocateTempBuffer(TempBufferClassCapacity(sizeClass));
      for (YTempBuffer*& block : held) ReleaseTempBuffer(&block);
    }
  }

  std::atomic<int64_t> badReads_{0};
  std::atomic<int64_t> loads_{0};
  std::atomic<int64_t> failedLoads_{0};
};

TEST_F(YAudioPluginVSTAdapterStressTest, SeededRunStaysFiniteBoundedAndAllocationFree) {
  const uint32_t seed = vst2_stress_test::RunSeed();
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (set CORVANE_STRESS_SEED to repeat the run)");
  std::mt19937 random(seed);
  const int32_t blocksPerRate = 48000 / vst2_stress_test::RunScale();

  WarmTempBufferPool();
  HostEventBlock events;
  // The MIDI queues and the outgoing event block grow when full and keep their size. Blocks that
  // find the plug-in busy with the other thread's load keep the host's events for the next block,
  // and the plug-in answers what then arrives at once, so this run has bursts well past the reserve
  // both ways. Two bursts each way (the queues alternate) size them first.
  for (int32_t burst = 0; burst < 2; ++burst) {
    for (int32_t i = 0; i < 160; ++i) {
      events.Fill(random, 16, kMaxFrames);
      Dispatch(vst2::kEffectProcessEvents, 0, 0, &events);
    }
    plugin_->burstEvents = 2400;
    Process(kMaxFrames, false);
  }
  std::atomic<bool> stop{false};
  YProgressWatchdog watchdog("blocks against a parameter storm, seed " + std::to_string(seed),
                             {"audio thread", "storm thread"});
  std::thread storm([&] {
    Storm(seed ^ 0x9E3779B9u, stop, watchdog, 1);
    watchdog.Done(1);
  });

  float rates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
  std::shuffle(std::begin(rates), std::end(rates), random);
  std::uniform_int_distribution<int32_t> anyFrames(1, kMaxFrames);
  std::uniform_int_distribution<int32_t> fewFrames(1, 64);
  std::uniform_int_distribution<int32_t> eventCount(0, 8);
  int64_t allocations = 0;
  int64_t blocks = 0;
  std::string fault;
  for (const float rate : rates) {
    SCOPED_TRACE(testing::Message() << "rate " << rate);
    const int32_t channels = random() % 3 == 0 ? 1 : 2;
    EXPECT_TRUE(Arrange(channels));  // no ASSERT: the storm thread must be stopped and joined below
    host_.processLevel.store(random() % 4 == 0 ? vst2::kProcessLevelOffline : 2, std::memory_order_relaxed);
    ChangeRate(rate);
    // Warm-up: blocks of the largest size with MIDI, separate and in place, size what the rate and
    // the layout need.
    for (int32_t i = 0; i < 2; ++i) {
      for (const bool inPlace : {false, true}) {
        events.Fill(random, 8, kMaxFrames);
        Dispatch(vst2::kEffectProcessEvents, 0, 0, &events);
        FillInput(random, kMaxFrames);
        Process(kMaxFrames, inPlace);
      }
    }
    for (int32_t b = 0; b < blocksPerRate && fault.empty(); ++b) {
      const int32_t frames = random() % 4 == 0 ? fewFrames(random) : anyFrames(random);
      const bool inPlace = random() % 2 == 0;
      events.Fill(random, eventCount(random), frames);
      FillInput(random, frames);
      allocations += test_support::CountAllocations([&] {
        Dispatch(vst2::kEffectProcessEvents, 0, 0, &events);
        Process(frames, inPlace);
      });
      fault = CheckOutput(frames, channels, inPlace);
      ++blocks;
      watchdog.Advance(0);
    }
    EXPECT_EQ(fault, "") << "after " << blocks << " blocks";
    if (!fault.empty()) break;
  }
  stop.store(true, std::memory_order_relaxed);
  storm.join();
  watchdog.Done(0);

  EXPECT_EQ(allocations, 0) << "over " << blocks << " blocks";
  EXPECT_EQ(badReads_.load(), 0);
  EXPECT_GT(loads_.load() + failedLoads_.load(), 0) << "no state round trip ran";
  EXPECT_EQ(failedLoads_.load(), 0);
  EXPECT_GT(host_.eventBlocks.load(), 0);  // the plug-in's answers reached the host
}
