#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "YAAXProcessTestSupport.h"
#include "YAllocationCounter.h"
#include "aax/YAAXEntry.h"
#include "support/YProgressWatchdog.h"

namespace {

using aax_test::AaxTestChunk;
using aax_test::AaxTestHost;
using aax_test::ProcessInstance;
using aax_test::ProcessShape;
using aax_test::ScriptedTransport;
using aax_test::kVorn;

constexpr int32_t kMaxFrames = 512;

// Two instances in one batch, as a host runs a session's inserts: a MIDI effect that takes notes and
// sends three per block, and a stereo effect with a side chain.
class YAudioPluginAAXAdapterStressTest : public aax_test::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ProcessShape midi;
    midi.midiInput = true;
    midi.midiOutput = true;
    midi.eventsPerBlock = 3;
    ProcessShape sideChain;
    sideChain.inputBuses = 2;
    midi_ = std::make_unique<ProcessInstance>(host_, transport_, midi, 2, kMaxFrames);
    sideChain_ = std::make_unique<ProcessInstance>(host_, transport_, sideChain, 4, kMaxFrames);
    sideChain_->context.SetSideChain(2);
    batch_ = {&midi_->context.record, &sideChain_->context.record};
    for (ProcessInstance* instance : Instances()) instance->context.Fill(0.25f, 0.0f);
  }

  std::array<ProcessInstance*, 2> Instances() { return {midi_.get(), sideChain_.get()}; }

  // One block of frames samples with up to eight incoming notes; the host's transport moves on.
  void Block(std::mt19937& random, int32_t frames) {
    auto& packets = midi_->context.midiIn.packets;
    packets.clear();
    const int32_t notes = std::uniform_int_distribution<int32_t>(0, 8)(random);
    for (int32_t e = 0; e < notes; ++e) {
      const auto offset = static_cast<uint32_t>(std::uniform_int_distribution<int32_t>(0, frames - 1)(random));
      midi_->context.midiIn.Add(offset, e % 2 == 0 ? 0x90 : 0x80, static_cast<uint8_t>(48 + e), 90);
    }
    for (ProcessInstance* instance : Instances()) instance->context.SetFrames(frames);
    transport_.ticks += frames * 20000;
    transport_.sampleLocation += frames;
    YAAXProcessCallback(batch_.data(), batch_.data() + batch_.size());
  }

  // The "Vorn" state of from, set into to; the answer of the load.
  static aax::Result RoundTrip(YAudioPluginAAXAdapter& from, YAudioPluginAAXAdapter& to) {
    int32_t size = 0;
    if (from.GetChunkSize(kVorn, &size) != aax::kSuccess) return aax::kErrorNullObject;
    AaxTestChunk chunk(size);
    if (from.GetChunk(kVorn, chunk.Record()) != aax::kSuccess) return aax::kErrorNullObject;
    return to.SetChunk(kVorn, chunk.Record());
  }

  AaxTestHost host_;
  ScriptedTransport transport_;
  std::unique_ptr<ProcessInstance> midi_;
  std::unique_ptr<ProcessInstance> sideChain_;
  std::vector<aax::ContextRecord*> batch_;
};

TEST_F(YAudioPluginAAXAdapterStressTest, RandomBlocksRatesMIDIAndChunksAllocateNothingAfterWarmUp) {
  std::mt19937 random(1967);
  std::uniform_int_distribution<int32_t> size(1, kMaxFrames);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  transport_.playing = true;
  for (const float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
    SCOPED_TRACE(rate);
    host_.controller.sampleRate = rate;
    for (ProcessInstance* instance : Instances()) {
      ASSERT_EQ(instance->Adapter().EffectInit(), aax::kSuccess);
      ASSERT_EQ(instance->Plugin().hostSampleRate, rate);
    }
    // Warm-up: the largest block, and enough of them for the outgoing queue to reach its size.
    for (int32_t i = 0; i < 4; ++i) Block(random, kMaxFrames);
    int64_t allocations = 0;
    for (int32_t round = 0; round < 8; ++round) {
      midi_->context.midiOut.posted.clear();
      const int32_t blocksBefore = midi_->Plugin().blocks;
      for (int32_t i = 0; i < 40; ++i) {
        const int32_t frames = size(random);
        allocations += test_support::CountAllocations([&] { Block(random, frames); });
        const float gain = static_cast<float>(sideChain_->Plugin().gain.GetNormalized());
        ASSERT_EQ(sideChain_->context.outputBuffers[1][static_cast<size_t>(frames - 1)], 1.25f * gain);
      }
      EXPECT_EQ(midi_->Plugin().blocks - blocksBefore, 40);
      EXPECT_EQ(midi_->context.midiOut.posted.size(), 40u * 3u);
      // Between blocks, on the host's main thread: new values, then the state carried both ways.
      midi_->Adapter().SetParameterNormalizedValue("0", value(random));
      sideChain_->Adapter().UpdateParameterNormalizedValue("1", value(random), aax::UpdateSource::Host);
      ASSERT_EQ(RoundTrip(sideChain_->Adapter(), midi_->Adapter()), aax::kSuccess);
      ASSERT_EQ(RoundTrip(midi_->Adapter(), sideChain_->Adapter()), aax::kSuccess);
      EXPECT_EQ(midi_->Plugin().tone.GetNormalized(), sideChain_->Plugin().tone.GetNormalized());
    }
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_TRUE(Reports().empty());
}

// A host saves the session while it plays: the running instances' states go to an idle one. (A
// load into a running instance re-runs its set-up; the core owns how that meets a block.)
TEST_F(YAudioPluginAAXAdapterStressTest, ChunksSavedOnTheMainThreadWhileBlocksRunOnAudioThreads) {
  ProcessInstance idle(host_, transport_, ProcessShape{}, 2, kMaxFrames);
  sideChain_->Adapter().UpdateParameterNormalizedValue("1", 0.8, aax::UpdateSource::Host);
  std::atomic<bool> done{false};
  std::atomic<int64_t> allocations{0};
  std::atomic<int32_t> blocks{0};
  YProgressWatchdog watchdog("chunk round trips against blocks", {"audio thread", "main thread"});
  std::thread audio([&] {
    std::mt19937 random(67);
    std::uniform_int_distribution<int32_t> size(1, kMaxFrames);
    for (int32_t i = 0; i < 4; ++i) Block(random, kMaxFrames);
    int64_t counted = 0;
    while (!done.load() || blocks.load() < 100) {
      midi_->context.midiOut.posted.clear();  // the recording node keeps its reserved room
      const int32_t frames = size(random);
      counted += test_support::CountAllocations([&] { Block(random, frames); });
      ++blocks;
      watchdog.Advance(0);
    }
    watchdog.Done(0);
    allocations = counted;
  });
  for (int32_t round = 0; round < 100; ++round) {
    watchdog.Advance(1);
    for (ProcessInstance* running : Instances()) {
      ASSERT_EQ(RoundTrip(running->Adapter(), idle.Adapter()), aax::kSuccess);
      EXPECT_EQ(idle.Plugin().tone.GetNormalized(), running->Plugin().tone.GetNormalized());
    }
  }
  done = true;
  audio.join();
  watchdog.Done(1);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
