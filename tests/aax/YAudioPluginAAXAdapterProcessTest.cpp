/*
 * Runs audio blocks through the adapter the way a host does and checks what reaches the plug-in
 * and what comes back. Make builds an instance linked to the shared host and transport and fills
 * its buffers; Run hands its context record to YAAXProcessCallback, which reads the transport,
 * passes on MIDI, processes the audio and posts generated MIDI. The results are read from the
 * plug-in's own records, the output buffers, the MIDI queues and the recorded reports. Stem
 * formats on the host must be set before Make, because initialisation happens there, while
 * transport values can change up to the block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "YAAXProcessTestSupport.h"
#include "aax/YAAXEntry.h"
#include "core/threads/YLock.h"
#include "support/YLockHolder.h"

namespace {

using aax_test::AaxTestHost;
using aax_test::ProcessInstance;
using aax_test::ProcessPlugin;
using aax_test::ProcessShape;
using aax_test::ScriptedTransport;

constexpr int32_t kFrames = 64;
// Fills the outputs before a block. Inputs of 1 and 2 at gain 0.5 give 0.5 and 1, and the
// auxiliary bus gives 10 and 11, so a 7 afterwards means that nothing was written.
constexpr float kSentinel = 7.0f;

class YAudioPluginAAXAdapterProcessTest : public aax_test::RecordingTest {
 protected:
  // The fill comes last, once the context is attached: host input i then holds 1 + i and the
  // outputs hold the sentinel.
  std::unique_ptr<ProcessInstance> Make(const ProcessShape& shape, int32_t hostInputs = 2, int32_t hostOutputs = 2) {
    auto instance = std::make_unique<ProcessInstance>(host_, transport_, shape, hostInputs, kFrames, hostOutputs);
    EXPECT_EQ(instance->initResult, aax::kSuccess);
    instance->context.Fill(1.0f, kSentinel);
    return instance;
  }
  // The callback takes a range of record pointers, the end being one past the last, so a batch of
  // several instances goes through in a single call.
  static void Run(std::vector<aax::ContextRecord*> batch) {
    YAAXProcessCallback(batch.data(), batch.data() + batch.size());
  }
  static void Run(ProcessInstance& instance) { Run({&instance.context.record}); }

  AaxTestHost host_;
  ScriptedTransport transport_;
};

// Host input i holds 1 + i; a null entry reads NaN.
TEST_F(YAudioPluginAAXAdapterProcessTest, InputEntriesComeFromTheHostsArray) {
  const float none = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int32_t inputBuses, hostInputs, sideChain;  // sideChain -2: field 1 not given
    float main0, main1, side0, side1;
  };
  const Case cases[] = {
      {"side chain at host index 2", 2, 4, 2, 1.0f, 2.0f, 3.0f, 4.0f},
      // Only host input 2 exists after the index: the second entry is completed from the first.
      {"side chain at the array's end", 2, 3, 2, 1.0f, 2.0f, 3.0f, 3.0f},
      // No side chain read: the bus is completed with silence.
      {"negative side-chain index", 2, 4, -1, 1.0f, 2.0f, 0.0f, 0.0f},
      {"one bus ignores field 1", 1, 4, 2, 1.0f, 2.0f, none, none},
      {"one bus without field 1", 1, 2, -2, 1.0f, 2.0f, none, none},
  };
  for (const Case& c : cases) {
    ProcessShape shape;
    shape.inputBuses = c.inputBuses;
    auto instance = Make(shape, c.hostInputs);
    // -2 leaves the field unset, which is a different case from -1, where the field is given but
    // holds a negative index.
    if (c.sideChain != -2) instance->context.SetSideChain(c.sideChain);
    Run(*instance);
    const ProcessPlugin& plugin = instance->Plugin();
    // The plug-in's input array is laid out bus by bus with channelPointerCount entries each, so
    // the side chain starts there and not right after the main channels in use.
    const auto stride = static_cast<size_t>(plugin.channelPointerCount);
    ASSERT_EQ(plugin.blocks, 1) << c.name;
    const auto& got = plugin.firstSamples;
    // NaN never compares equal to itself, so two null entries need a test of their own.
    const auto same = [](float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    EXPECT_TRUE(same(got[0], c.main0)) << c.name << ": " << got[0];
    EXPECT_TRUE(same(got[1], c.main1)) << c.name << ": " << got[1];
    // With one input bus the plug-in does not look at entries from the stride on and records NaN
    // for them, which is what the one-bus cases expect.
    EXPECT_TRUE(same(got[stride], c.side0)) << c.name << ": " << got[stride];
    EXPECT_TRUE(same(got[stride + 1], c.side1)) << c.name << ": " << got[stride + 1];
  }
}

// The host's output array holds the main stem's channels, then two per auxiliary stem. A stem
// narrower than the plug-in's buses must neither shift the auxiliary buses nor be completed inside
// the host's array.
TEST_F(YAudioPluginAAXAdapterProcessTest, OutputEntriesFollowTheStemsOfTheHostsArray) {
  struct Case {
    const char* name;
    aax::StemFormat mainStem;
    int32_t hostOutputs;
    std::vector<float> expected;  // first sample of each host output
  };
  // Main outputs are input times the default gain: 1 x 0.5 and 2 x 0.5. Auxiliary outputs are 10 x
  // bus + channel, so bus 1 gives 10 and 11, and a shifted entry shows at once.
  const Case cases[] = {
      {"stereo main and one auxiliary stem", aax::kStemFormatStereo, 4, {0.5f, 1.0f, 10.0f, 11.0f}},
      // A mono plug-in processes one channel per bus: the auxiliary stem's second channel is left.
      {"mono main and one auxiliary stem", 0x00010001u, 3, {0.5f, 10.0f, kSentinel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to precede Make, since the adapter is initialised there with the controller's stem
    // format.
    host_.controller.outputFormat = c.mainStem;
    ProcessShape shape;
    shape.outputBuses = 2;
    auto instance = Make(shape, 2, c.hostOutputs);
    Run(*instance);
    ASSERT_EQ(instance->Plugin().blocks, 1);
    ASSERT_EQ(instance->context.outputs.size(), c.expected.size());
    for (size_t k = 0; k < c.expected.size(); ++k) {
      // The host's array must still point to the host's own buffers; a pointer replaced in it
      // would be visible to the host after the block.
      EXPECT_EQ(instance->context.outputs[k], instance->context.outputBuffers[k].data()) << "entry " << k;
      EXPECT_FLOAT_EQ(instance->context.outputBuffers[k][0], c.expected[k]) << "output " << k;
    }
  }
  host_.controller.outputFormat = aax::kStemFormatStereo;
}

TEST_F(YAudioPluginAAXAdapterProcessTest, OutputThroughTheCallbackEqualsADirectProcessAudio) {
  auto viaHost = Make(ProcessShape{});
  auto direct = Make(ProcessShape{});
  for (auto* instance : {viaHost.get(), direct.get()}) {
    // Both instances leave the default gain, so the comparison also covers a parameter set by the
    // host.
    instance->Adapter().UpdateParameterNormalizedValue("0", 0.37, aax::UpdateSource::Host);
  }
  // 3840000 ticks at 960000 per quarter note is position 4. It stays put between blocks, so both
  // instances read the same transport.
  transport_.ticks = 3840000;
  transport_.playing = true;
  // The fixed seed repeats the same samples from run to run, so a mismatch can be reproduced.
  std::mt19937 random(67);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  std::vector<std::vector<float>> in(2, std::vector<float>(kFrames)), out(2, std::vector<float>(kFrames));
  for (int32_t block = 0; block < 4; ++block) {
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < kFrames; ++i) in[c][i] = viaHost->context.inputBuffers[c][i] = sample(random);
    }
    Run(*viaHost);
    // The callback reads the transport itself before each block; the direct path has to ask for
    // it.
    direct->Adapter().GetPlaybackInfo();
    // Sized to channelPointerCount because the plug-in may look at that many entries per bus.
    // Unused entries are null, which it accepts.
    std::vector<float*> inputs(static_cast<size_t>(direct->Plugin().channelPointerCount), nullptr);
    inputs[0] = in[0].data();
    inputs[1] = in[1].data();
    std::vector<float*> outputs = {out[0].data(), out[1].data()};
    direct->Adapter().ProcessAudio(inputs.data(), outputs.data(), kFrames);
    for (int32_t c = 0; c < 2; ++c) {
      // Compares bits, not values within a tolerance: the way through the callback may not alter
      // the audio at all.
      EXPECT_EQ(std::memcmp(viaHost->context.outputBuffers[c].data(), out[c].data(), kFrames * sizeof(float)), 0)
          << "block " << block << " channel " << c;
      // Two outputs that were wrong in the same way would pass the comparison above, so one sample
      // is also checked against the gain.
      EXPECT_FLOAT_EQ(viaHost->context.outputBuffers[c][5], in[c][5] * 0.37f);
    }
  }
}

// A state load or a set-up holds the ProcessingLock on the host's thread: the block must neither
// wait for it nor read what the load is changing, and the host still hears its input.
TEST_F(YAudioPluginAAXAdapterProcessTest, BlockWhileAnotherThreadHoldsThePluginPassesTheInputThrough) {
  auto instance = Make(ProcessShape{});
  for (int32_t c = 0; c < 2; ++c) {
    // Channel 0 runs from 0.25 to 0.313 and channel 1 from 0.5 to 0.563, so swapped channels or
    // shifted frames cannot go unnoticed.
    for (int32_t i = 0; i < kFrames; ++i) instance->context.inputBuffers[c][i] = 0.25f * (c + 1) + 0.001f * i;
  }
  {
    // Held for this scope only; the second Run below finds the lock free again.
    const YLockHolder busy(instance->Plugin().GetProcessingLock());
    Run(*instance);
  }

  EXPECT_EQ(instance->Plugin().blocks, 0);
  for (int32_t c = 0; c < 2; ++c) {
    // The input arrives unchanged, without the gain of 0.5, since the plug-in never saw the block.
    EXPECT_EQ(std::memcmp(instance->context.outputBuffers[c].data(), instance->context.inputBuffers[c].data(),
                          kFrames * sizeof(float)),
              0)
        << "channel " << c;
  }
  // A block that was passed through leaves nothing behind: the next one is processed normally.
  Run(*instance);
  EXPECT_EQ(instance->Plugin().blocks, 1);
}

TEST_F(YAudioPluginAAXAdapterProcessTest, TransportFillsThePlaybackRecord) {
  struct Case {
    const char* name;
    std::function<void(ScriptedTransport&)> script;
    std::function<void(const YPlaybackInfo&)> check;
  };
  const std::vector<Case> cases = {
      {"13.7 quarter notes in 3/4",
       [](ScriptedTransport& t) {
         // 13152000 / 960000 = 13.7 quarter notes. A 3/4 bar lasts 3 of them, so four whole bars
         // have passed and the current one starts at 12.
         t.ticks = 13152000;
         t.numerator = 3;
         t.denominator = 4;
         t.tempo = 96.5;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_DOUBLE_EQ(i.SongPosition, 13.7);
         EXPECT_EQ(i.BarStart, 12.0);
         EXPECT_EQ(i.TimeSignatureNumerator, 3);
         EXPECT_EQ(i.Tempo, 96.5);
       }},
      {"no meter is 4/4",
       [](ScriptedTransport& t) {
         // Position 7.5. A numerator of 0 discards the denominator 8 as well, so bars last 4
         // quarter notes and the current one starts at 4.
         t.ticks = 7 * 960000 + 480000;
         t.numerator = 0;
         t.denominator = 8;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_EQ(i.TimeSignatureNumerator, 4);
         EXPECT_EQ(i.TimeSignatureDenominator, 4);
         EXPECT_EQ(i.BarStart, 4.0);
       }},
      {"a position beyond 32 bits has no bar start", [](ScriptedTransport& t) { t.ticks = int64_t{1} << 62; },
       [](const YPlaybackInfo& i) {
         // 2^62 ticks are about 4.8e12 quarter notes. The position is still given as a double, but
         // the bar start becomes -1, the mark for an unknown value.
         EXPECT_DOUBLE_EQ(i.SongPosition, static_cast<double>(int64_t{1} << 62) / 960000.0);
         EXPECT_EQ(i.BarStart, -1.0);
       }},
      {"sample location answered", [](ScriptedTransport& t) { t.sampleLocation = 123456789; },
       [](const YPlaybackInfo& i) { EXPECT_EQ(i.SamplePosition, 123456789); }},
      {"sample location failed",
       [](ScriptedTransport& t) {
         // The location is filled in although the call fails, so the -1 expected below shows that
         // the result code decides.
         t.sampleLocation = 99;
         t.sampleLocationResult = aax::kErrorNullObject;
       },
       [](const YPlaybackInfo& i) { EXPECT_EQ(i.SamplePosition, -1); }},
      {"no loop", [](ScriptedTransport& t) { t.loopStart = 960000, t.loopEnd = 1920000; },
       [](const YPlaybackInfo& i) {
         // Loop points were scripted, but with the loop switched off they must not reach the
         // plug-in.
         EXPECT_EQ(i.CycleStart, -1.0);
         EXPECT_EQ(i.CycleEnd, -1.0);
       }},
      {"loop",
       [](ScriptedTransport& t) {
         // 1920000 ticks are 2 quarter notes and 6240000 are 6.5, so a loop end need not fall on a
         // whole beat.
         t.loop = true;
         t.loopStart = 1920000;
         t.loopEnd = 6240000;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_EQ(i.CycleStart, 2.0);
         EXPECT_EQ(i.CycleEnd, 6.5);
       }},
      {"playing sets bit 0 and keeps bits 3-7", [](ScriptedTransport& t) { t.playing = true; },
       [](const YPlaybackInfo& i) { EXPECT_EQ(i.Flags, 0xF9); }},
      {"stopped clears bits 0-2 only", [](ScriptedTransport&) {},
       [](const YPlaybackInfo& i) { EXPECT_EQ(i.Flags, 0xF8); }},
  };
  auto instance = Make(ProcessShape{});
  YAudioPluginAAXAdapter& adapter = instance->Adapter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigns new contents to the same object, because the adapter's host link keeps pointing to
    // transport_.
    transport_ = ScriptedTransport{};
    c.script(transport_);
    // Starting with all bits set shows which ones the call clears: 0xF8 when stopped, and 0xF9
    // with bit 0 set when playing.
    adapter.playbackInfo.Flags = 0xFF;
    adapter.GetPlaybackInfo();
    c.check(adapter.playbackInfo);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(YAudioPluginAAXAdapterProcessTest, FailingTransportKeepsTheFieldsNotYetRead) {
  auto instance = Make(ProcessShape{});
  transport_.sampleLocation = 480;
  transport_.tempo = 140.0;
  transport_.ticks = 13152000;
  transport_.numerator = 3;
  transport_.playing = true;
  // Sample location and tempo are read before the ticks; meter and playing state come later and
  // must keep their earlier values.
  transport_.failAt = ScriptedTransport::Query::Ticks;
  Run(*instance);
  const YPlaybackInfo& info = instance->Adapter().playbackInfo;
  EXPECT_EQ(info.SamplePosition, 480);
  EXPECT_EQ(info.Tempo, 140.0);
  EXPECT_EQ(info.SongPosition, -1.0);
  EXPECT_EQ(info.BarStart, -1.0);
  // The scripted 3 was never read, so the default of 4 remains.
  EXPECT_EQ(info.TimeSignatureNumerator, 4);
  EXPECT_FALSE(info.IsPlaying());
  EXPECT_EQ(Reports(), std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPluginAAXAdapter::GetPlaybackInfo"});
  // The block itself still runs.
  EXPECT_EQ(instance->Plugin().blocks, 1);
}

TEST_F(YAudioPluginAAXAdapterProcessTest, IncomingMIDIIsScheduledOnlyForAPluginThatTakesIt) {
  for (const bool takesMIDI : {true, false}) {
    SCOPED_TRACE(takesMIDI ? "MIDI input" : "no MIDI input");
    ProcessShape shape;
    shape.midiInput = takesMIDI;
    auto instance = Make(shape);
    instance->context.midiIn.Add(3, 0x90, 60, 100);
    instance->context.midiIn.Add(17, 0x80, 60, 0);
    instance->context.midiIn.Add(40, 0xB0, 7, 90);
    // A null first output has the core skip the block, so the queue stays to be read.
    instance->context.outputs[0] = nullptr;
    Run(*instance);
    const ProcessPlugin& plugin = instance->Plugin();
    // Without MIDI input the count must be 0, and the comparison loop below then does nothing.
    ASSERT_EQ(plugin.GetScheduledMIDIEventCount(), takesMIDI ? 3 : 0);
    const int32_t offsets[] = {3, 17, 40};
    for (int32_t e = 0; e < plugin.GetScheduledMIDIEventCount(); ++e) {
      const auto& event = plugin.GetScheduledMIDIEvent(e);
      const auto& packet = instance->context.midiIn.packets[static_cast<size_t>(e)];
      EXPECT_EQ(event.offset, offsets[e]);
      // All four bytes of each packet are compared, in the order the host queued them.
      EXPECT_EQ(std::memcmp(event.bytes, packet.bytes, 4), 0) << e;
    }
  }
}

TEST_F(YAudioPluginAAXAdapterProcessTest, GeneratedMIDIIsPostedInQueueOrderOnlyForAPluginThatSendsIt) {
  for (const bool sendsMIDI : {true, false}) {
    SCOPED_TRACE(sendsMIDI ? "MIDI output" : "no MIDI output");
    ProcessShape shape;
    shape.midiOutput = sendsMIDI;
    shape.eventsPerBlock = 3;
    auto instance = Make(shape);
    Run(*instance);
    const auto& posted = instance->context.midiOut.posted;
    ASSERT_EQ(posted.size(), sendsMIDI ? 3u : 0u);
    for (size_t e = 0; e < posted.size(); ++e) {
      // The plug-in sends note 60 + e at velocity 100 + e and offset e, so every event is distinct
      // and a change of order would show.
      const uint8_t expected[4] = {0x90, static_cast<uint8_t>(60 + e), static_cast<uint8_t>(100 + e), 0};
      EXPECT_EQ(posted[e].offset, e);
      EXPECT_EQ(posted[e].length, 4u);
      EXPECT_EQ(std::memcmp(posted[e].bytes, expected, 4), 0) << e;
      EXPECT_EQ(posted[e].immediate, 0);
    }
    // Emptied either way; the storage stays for the next block.
    EXPECT_EQ(instance->Adapter().GetOutgoingMIDI().count, 0);
    // The three events are removed from the count without giving up their storage, which also
    // holds when the plug-in may not send MIDI and they are dropped.
    EXPECT_EQ(instance->Adapter().GetOutgoingMIDI().capacity, 4);
  }
}

TEST_F(YAudioPluginAAXAdapterProcessTest, BatchProcessesInOrderAndEndsAtARecordItCannotUse) {
  struct Case {
    const char* name;
    // Receives the batch entry by reference as well as the context, so a case can damage either
    // the record or the pointer to it.
    std::function<void(aax_test::AaxTestContext&, aax::ContextRecord*&)> spoil;
  };
  const std::vector<Case> cases = {
      {"all usable", [](aax_test::AaxTestContext&, aax::ContextRecord*&) {}},
      {"null private data", [](aax_test::AaxTestContext& c, aax::ContextRecord*&) {
         c.record.fields[aax::kFieldPrivateData] = nullptr;
       }},
      {"no instance in the private data", [](aax_test::AaxTestContext& c, aax::ContextRecord*&) {
         std::memset(c.privateData, 0, sizeof(c.privateData));
       }},
      {"null context record", [](aax_test::AaxTestContext&, aax::ContextRecord*& entry) { entry = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One counter for the whole batch: each plug-in takes its value when its block starts and
    // advances it, so order is its place in the batch, or -1 if it never ran.
    int32_t sequence = 0;
    std::vector<std::unique_ptr<ProcessInstance>> instances;
    std::vector<aax::ContextRecord*> batch;
    for (int32_t i = 0; i < 3; ++i) {
      instances.push_back(Make(ProcessShape{}));
      instances.back()->Plugin().sequence = &sequence;
      // Points into an instance on the heap, so growth of the instances vector does not move the
      // record.
      batch.push_back(&instances.back()->context.record);
    }
    // The middle record is the one damaged, so the first shows what happens before it and the
    // third what happens after.
    c.spoil(instances[1]->context, batch[1]);
    // The case's name doubles as its flag here, so renaming the first case means changing this
    // string too.
    const bool spoilt = std::string(c.name) != "all usable";
    Run(batch);
    EXPECT_EQ(instances[0]->Plugin().order, 0);
    EXPECT_EQ(instances[1]->Plugin().order, spoilt ? -1 : 1);
    EXPECT_EQ(instances[2]->Plugin().order, spoilt ? -1 : 2);
    EXPECT_EQ(instances[0]->context.outputBuffers[0][0], 0.5f);
    // The third record is usable, yet its output stays untouched: the batch ends at the bad record
    // and does not skip over it.
    EXPECT_EQ(instances[2]->context.outputBuffers[0][0], spoilt ? kSentinel : 0.5f);
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(YAudioPluginAAXAdapterProcessTest, ForeignFailureEndsTheBlockAndReleasesTheMIDILock) {
  struct Case {
    const char* name;
    bool failInput;
    int32_t postsBeforeFailure;
    int32_t blocks;  // the plug-in's blocks when the failure struck
  };
  // Of the three notes queued, the second case lets one be posted before the failure; -1 means
  // that posting does not fail.
  const Case cases[] = {
      {"MIDI input fails before the audio", true, -1, 0},
      {"MIDI output fails after the audio", false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    aax_test::ClearRecordedReports();
    ProcessShape shape;
    shape.midiInput = true;
    shape.midiOutput = true;
    shape.eventsPerBlock = 3;
    auto instance = Make(shape);
    instance->context.midiIn.failing = c.failInput;
    instance->context.midiOut.failAfter = c.postsBeforeFailure;
    Run(*instance);
    EXPECT_EQ(Reports(), std::vector<std::string>{"SYSTEM EXCEPTION! YAudioPluginAAXAdapter::Process"});
    EXPECT_EQ(instance->Plugin().blocks, c.blocks);
    // A failure in the MIDI input comes before any audio is written. A failure in the output comes
    // after it, so the processed audio is kept.
    EXPECT_EQ(instance->context.outputBuffers[0][0], c.blocks == 0 ? kSentinel : 0.5f);
    YLock& lock = instance->Adapter().GetMIDIOutputLock();
    // The lock must be obtainable after the failure, and it is given back at once so that the next
    // block does not find it held.
    ASSERT_TRUE(lock.Lock(false));
    lock.Unlock();
    // The next block runs whole.
    instance->context.midiIn.failing = false;
    instance->context.midiOut.failAfter = -1;
    // Removes the note posted before the failure, which would otherwise be counted with those of
    // the next block.
    instance->context.midiOut.posted.clear();
    Run(*instance);
    EXPECT_EQ(instance->Plugin().blocks, c.blocks + 1);
    // Exactly three: notes the failed block did not get to post are not sent late along with the
    // new ones.
    EXPECT_EQ(instance->context.midiOut.posted.size(), 3u);
  }
}

TEST_F(YAudioPluginAAXAdapterProcessTest, LatencyFoundInsideABlockWaitsForTheTick) {
  using InBlock = ProcessPlugin::InBlock;
  for (const InBlock way : {InBlock::CheckLatency, InBlock::ReportLatency}) {
    SCOPED_TRACE(way == InBlock::CheckLatency ? "latency check" : "direct report");
    auto instance = Make(ProcessShape{});
    // The host is shared by both passes, so reports from set-up and from the pass before must not
    // count for this block.
    host_.controller.ClearRecords();
    // The two ways use different values, so a latency left over from the first pass cannot satisfy
    // the second.
    const int32_t latency = way == InBlock::CheckLatency ? 128 : 256;
    instance->Plugin().pluginLatency = latency;
    instance->Plugin().inBlock = way;
    Run(*instance);
    instance->Plugin().inBlock = InBlock::Nothing;
    // The block itself must not call the controller; it only leaves a mark that a report is due.
    EXPECT_TRUE(host_.controller.LatencyReports().empty());
    EXPECT_EQ(instance->Adapter().GetLatencyReportPending(), 1);
    // The interface's tick, on the host's main thread.
    instance->Adapter().ExpireTouches();
    EXPECT_EQ(host_.controller.LatencyReports(), std::vector<int32_t>{latency});
  }
}

}  // namespace
