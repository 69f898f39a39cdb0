#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "YVST2ModuleFixture.h"
#include "vst2/VST2Interface.h"
#include "support/YProgressWatchdog.h"

namespace {

class YAudioPluginVSTAdapterChunksTest : public vst2_test::ModuleFixture {
 protected:
  void Create() {
    effect_ = host_.Create();
    ASSERT_NE(effect_, nullptr);
  }
  void Set(int32_t index, float value) { effect_->setParameter(effect_, index, value); }
  float Get(int32_t index) { return effect_->getParameter(effect_, index); }
  std::vector<uint8_t> Save() {
    void* data = nullptr;
    const intptr_t size = host_.Dispatch(vst2::kEffectGetChunk, 0, 0, &data);
    EXPECT_GT(size, 0);
    EXPECT_NE(data, nullptr);
    if (size <= 0 || data == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
  }
  intptr_t Load(std::vector<uint8_t> chunk) {
    return host_.Dispatch(vst2::kEffectSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
  }

  vst2::Effect* effect_ = nullptr;
};

TEST_F(YAudioPluginVSTAdapterChunksTest, OneInstancesChunkRestoresAnother) {
  ASSERT_NO_FATAL_FAILURE(Create());
  ASSERT_EQ(effect_->numParams, 2);  // "Gain" and "On"
  Set(0, 0.25f);
  Set(1, 0.0f);
  const std::vector<uint8_t> chunk = Save();
  host_.Close();

  ASSERT_NO_FATAL_FAILURE(Create());
  ASSERT_FLOAT_EQ(Get(0), 1.0f);
  ASSERT_FLOAT_EQ(Get(1), 1.0f);
  EXPECT_EQ(Load(chunk), 1);
  EXPECT_FLOAT_EQ(Get(0), 0.25f);
  EXPECT_FLOAT_EQ(Get(1), 0.0f);
  EXPECT_TRUE(Records().empty());
}

// The second request replaces the first's memory and carries the state as it is now.
TEST_F(YAudioPluginVSTAdapterChunksTest, SecondChunkReplacesTheFirst) {
  ASSERT_NO_FATAL_FAILURE(Create());
  void* first = nullptr;
  ASSERT_GT(host_.Dispatch(vst2::kEffectGetChunk, 0, 0, &first), 0);
  Set(1, 0.0f);
  void* second = nullptr;
  const intptr_t size = host_.Dispatch(vst2::kEffectGetChunk, 0, 0, &second);
  ASSERT_GT(size, 0);
  const auto* bytes = static_cast<const uint8_t*>(second);
  const std::vector<uint8_t> chunk(bytes, bytes + size);
  Set(1, 1.0f);
  EXPECT_EQ(Load(chunk), 1);
  EXPECT_FLOAT_EQ(Get(1), 0.0f);
}

// While blocks run a host set waits for the next block start; a save made before that block must
// still hold the value, whether blocks go on coming (the save waits for one) or the host stopped
// calling (the save applies it itself).
TEST_F(YAudioPluginVSTAdapterChunksTest, ASaveHoldsTheValuesSetJustBeforeItWhileBlocksRunThreads) {
  ASSERT_NO_FATAL_FAILURE(Create());
  host_.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  host_.Process(64, Vst2TestHost::Buffers::Separate);
  Set(0, 0.25f);
  const std::vector<uint8_t> stopped = Save();
  Set(0, 0.75f);
  EXPECT_EQ(Load(stopped), 1);
  EXPECT_FLOAT_EQ(Get(0), 0.25f);

  host_.Process(64, Vst2TestHost::Buffers::Separate);
  std::atomic<bool> done{false};
  YProgressWatchdog watchdog("a save against blocks", {"audio thread", "host thread"});
  std::thread blocks([&] {
    while (!done.load(std::memory_order_acquire)) {
      host_.Process(64, Vst2TestHost::Buffers::Separate);
      watchdog.Advance(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    watchdog.Done(0);
  });
  Set(0, 0.5f);
  const std::vector<uint8_t> running = Save();
  done.store(true, std::memory_order_release);
  blocks.join();
  watchdog.Done(1);
  Set(0, 0.75f);
  EXPECT_EQ(Load(running), 1);
  EXPECT_FLOAT_EQ(Get(0), 0.5f);
}

// A block that keeps the ProcessingLock past the save's wait (here another thread holds it, as a
// block held up in its processing would) keeps the host's values from being applied: the chunk
// holds them all the same, as a read answers them, whichever kind of row they set.
TEST_F(YAudioPluginVSTAdapterChunksTest, ASaveHoldsTheValuesABlockKeepsFromBeingAppliedThreads) {
  ASSERT_NO_FATAL_FAILURE(Create());
  host_.Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  host_.Dispatch(vst2::kEffectMainsChanged, 0, 1);
  struct Case {
    const char* name;
    float gain;  // row 0, a range
    float on;    // row 1, a switch
  };
  const Case cases[] = {{"both rows", 0.5f, 0.0f}, {"back again", 0.25f, 1.0f}, {"the range alone", 0.125f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Blocks ran: host values wait for the next block start.
    host_.Process(64, Vst2TestHost::Buffers::Separate);
    std::promise<void> held;
    std::promise<void> release;
    std::thread block([&] {
      const bool locked = hooks_->lockProcessing(effect_, true);
      held.set_value();
      release.get_future().wait();
      if (locked) hooks_->lockProcessing(effect_, false);
    });
    held.get_future().wait();
    Set(0, c.gain);
    Set(1, c.on);
    const std::vector<uint8_t> chunk = Save();
    EXPECT_FLOAT_EQ(Get(0), c.gain);
    release.set_value();
    block.join();
    Set(0, 0.75f);
    Set(1, c.on < 0.5f ? 1.0f : 0.0f);
    EXPECT_EQ(Load(chunk), 1);
    EXPECT_FLOAT_EQ(Get(0), c.gain);
    EXPECT_FLOAT_EQ(Get(1), c.on);
  }
}

TEST_F(YAudioPluginVSTAdapterChunksTest, GarbageOrTruncatedChunkLeavesThePluginUntouched) {
  ASSERT_NO_FATAL_FAILURE(Create());
  Set(0, 0.25f);
  const std::vector<uint8_t> chunk = Save();
  ASSERT_GT(chunk.size(), 8u);
  Set(0, 0.75f);
  Set(1, 0.0f);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"garbage", std::vector<uint8_t>(64, 0xA5)},
      {"first half", std::vector<uint8_t>(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(chunk.size() / 2))},
      {"one byte short", std::vector<uint8_t>(chunk.begin(), chunk.end() - 1)},
      {"one byte", std::vector<uint8_t>(chunk.begin(), chunk.begin() + 1)},
  };
  for (const Case& c : cases) {
    hooks_->clearRecords();
    EXPECT_EQ(Load(c.bytes), 0) << c.name;
    EXPECT_FLOAT_EQ(Get(0), 0.75f) << c.name;
    EXPECT_FLOAT_EQ(Get(1), 0.0f) << c.name;
  }
}

// A real chunk behind a pointer or size the host got wrong: nothing is loaded. A size beyond 32
// bits is refused rather than cut to the chunk's own size.
TEST_F(YAudioPluginVSTAdapterChunksTest, NullPointerOrImpossibleSizeLoadsNothing) {
  ASSERT_NO_FATAL_FAILURE(Create());
  Set(0, 0.25f);
  std::vector<uint8_t> chunk = Save();
  ASSERT_FALSE(chunk.empty());
  Set(0, 0.75f);
  const auto size = static_cast<intptr_t>(chunk.size());
  struct Case {
    const char* name;
    bool withData;
    intptr_t size;
  };
  const Case cases[] = {
      {"null data", false, size},
      {"negative size", true, -size},
      {"zero size", true, 0},
      {"size beyond 32 bits", true, (intptr_t{1} << 32) + size},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_.Dispatch(vst2::kEffectSetChunk, 0, c.size, c.withData ? chunk.data() : nullptr), 0) << c.name;
    EXPECT_FLOAT_EQ(Get(0), 0.75f) << c.name;
  }
  EXPECT_TRUE(Records().empty());
}

}  // namespace
