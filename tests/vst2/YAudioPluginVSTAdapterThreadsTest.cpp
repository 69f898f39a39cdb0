// The adapter between a host's two threads: one only processes, the other does everything else a
// host does while audio runs. Built for the thread sanitizer (./build.sh tsan); in a plain build it
// still shows that neither thread waits for the other for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "YVST2StressFixture.h"
#include "core/threads/YLock.h"
#include "support/YLockHolder.h"
#include "support/YProgressWatchdog.h"

using vst2_stress_test::HostEventBlock;
using vst2_stress_test::StressFixture;

class YAudioPluginVSTAdapterThreadsTest : public StressFixture {
 protected:
  // The audio thread: blocks of 1 to 512 frames, separate or in place, with MIDI, until stop; each
  // block is a step of the watchdog's party.
  void ProcessUntil(uint32_t seed, const std::atomic<bool>& stop, YProgressWatchdog& watchdog, size_t party) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int32_t> frames(1, 512);
    std::uniform_int_distribution<int32_t> eventCount(0, 6);
    HostEventBlock events;
    while (!stop.load(std::memory_order_acquire)) {
      const int32_t n = frames(random);
      const bool inPlace = random() % 2 == 0;
      events.Fill(random, eventCount(random), n);
      Dispatch(vst2::kEffectProcessEvents, 0, 0, &events);
      FillInput(random, n);
      Process(n, inPlace);
      // The layout may change under way, so both channels are checked whatever was arranged.
      if (!CheckOutput(n, 2, inPlace).empty()) badBlocks_.fetch_add(1, std::memory_order_relaxed);
      blocks_.fetch_add(1, std::memory_order_relaxed);
      watchdog.Advance(party);
    }
  }

  // The host's main thread: rounds of values and texts, with state round trips, arrangement, rate
  // and offline changes and the interface tick in between; each round is a step of the watchdog's
  // party.
  void Control(uint32_t seed, int32_t rounds, YProgressWatchdog& watchdog, size_t party) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
    const int32_t count = effect_->numParams;
    char text[256];
    for (int32_t round = 0; round < rounds; ++round) {
      for (int32_t k = -1; k <= count; ++k) {
        effect_->setParameter(effect_, k, value(random));
        const float read = effect_->getParameter(effect_, k);
        if (!(read >= 0.0f && read <= 1.0f)) badReads_.fetch_add(1, std::memory_order_relaxed);
        for (const int32_t opcode : {vst2::kEffectGetParamName, vst2::kEffectGetParamDisplay, vst2::kEffectGetParamLabel}) {
          Dispatch(opcode, k, 0, text);
        }
      }
      switch (round % 6) {
        case 0:
          if (!RoundTripState()) failedLoads_.fetch_add(1, std::memory_order_relaxed);
          break;
        case 1:
          Arrange(random() % 2 == 0 ? 1 : 2);
          Dispatch(vst2::kEffectMainsChanged, 0, 0);
          Dispatch(vst2::kEffectMainsChanged, 0, 1);
          break;
        case 2:
          Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, rates[random() % 7]);
          break;
        case 3:
          // The adapter reads the level in every block and at each rate change and resume.
          host_.processLevel.store(random() % 2 == 0 ? vst2::kProcessLevelOffline : 2, std::memory_order_relaxed);
          Dispatch(vst2::kEffectMainsChanged, 0, 1);
          break;
        default:
          break;
      }
      adapter_->ExpireTouches();
      watchdog.Advance(party);
    }
  }

  std::atomic<int64_t> blocks_{0};
  std::atomic<int64_t> badBlocks_{0};
  std::atomic<int64_t> badReads_{0};
  std::atomic<int64_t> failedLoads_{0};
};

TEST_F(YAudioPluginVSTAdapterThreadsTest, HostThreadChangesEverythingWhileTheAudioThreadProcesses) {
  const uint32_t seed = vst2_stress_test::RunSeed();
  SCOPED_TRACE(testing::Message() << "seed " << seed << " (set CORVANE_STRESS_SEED to repeat the run)");
  const int32_t rounds = 20000 / std::min(vst2_stress_test::RunScale(), 10);

  // Threads stuck in each other's locks cannot be joined: the watchdog ends the run instead.
  YProgressWatchdog watchdog("host and audio threads, seed " + std::to_string(seed), {"audio thread", "control thread"});
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    ProcessUntil(seed, stop, watchdog, 0);
    watchdog.Done(0);
  });
  std::thread control([&] {
    Control(seed ^ 0x9E3779B9u, rounds, watchdog, 1);
    stop.store(true, std::memory_order_release);
    watchdog.Done(1);
  });
  audio.join();
  control.join();

  EXPECT_GT(blocks_.load(), 0);
  EXPECT_EQ(badBlocks_.load(), 0);
  EXPECT_EQ(badReads_.load(), 0);
  EXPECT_EQ(failedLoads_.load(), 0);
}

// A block that finds the ProcessingLock held by a set-up or a load on another thread does not wait:
// the host's inputs reach its outputs as they are, an output without an input is silent.
TEST_F(YAudioPluginVSTAdapterThreadsTest, BlockWhileAnotherThreadHoldsThePluginPassesTheInputThrough) {
  struct Case {
    const char* name;
    int32_t inputs;  // host channels arranged
    bool inPlace;
  };
  for (const Case& c : {Case{"separate", 2, false}, Case{"in place", 2, true}, Case{"one input, two outputs", 1, false}}) {
    SCOPED_TRACE(c.name);
    vst2::SpeakerArrangement input{c.inputs == 1 ? 0 : 1, c.inputs};
    vst2::SpeakerArrangement output{1, 2};
    ASSERT_EQ(Dispatch(vst2::kEffectSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output), 1);
    Dispatch(vst2::kEffectMainsChanged, 0, 1);
    for (int32_t i = 0; i < 64; ++i) {
      in_[0][static_cast<size_t>(i)] = 0.25f + 0.001f * i;
      in_[1][static_cast<size_t>(i)] = -0.5f + 0.001f * i;
      out_[0][static_cast<size_t>(i)] = 7.0f;
      out_[1][static_cast<size_t>(i)] = 7.0f;
    }
    const std::vector<std::vector<float>> before = in_;

    {
      const YLockHolder busy(plugin_->GetProcessingLock());
      Process(64, c.inPlace);
    }

    const auto& written = c.inPlace ? in_ : out_;
    for (int32_t i = 0; i < 64; ++i) {
      const size_t k = static_cast<size_t>(i);
      ASSERT_EQ(written[0][k], before[0][k]) << i;
      ASSERT_EQ(written[1][k], c.inputs == 2 ? before[1][k] : 0.0f) << i;
    }
  }
}
