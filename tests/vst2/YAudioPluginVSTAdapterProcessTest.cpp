/*
 * Drives the adapter through the host's entry points, processReplacing and the dispatcher, and
 * compares what the plug-in, the host recorder and the adapter's playbackInfo hold afterwards. The
 * tests follow a block from the host's time record and process level, through the channel pointers
 * and samples, to the latency notices that come out. Host settings must be in place before the
 * call that reads them. The fixture's state lasts through a test, so loops over cases reset what
 * the previous case left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "YVST2AdapterFixture.h"

using vst2_adapter_test::AdapterFixture;

class YAudioPluginVSTAdapterProcessTest : public AdapterFixture {};

TEST_F(YAudioPluginVSTAdapterProcessTest, NullOutputsOrNoFramesMakeNoHostCall) {
  struct Case {
    const char* name;
    bool nullOutputs;
    int32_t frames;
  };
  for (const Case& c : {Case{"null outputs", true, 512}, Case{"zero frames", false, 0}, Case{"negative frames", false, -64}}) {
    // The 7.0 marks an untouched output: with 1.0 at the input, a block that ran would be expected
    // to replace it.
    std::fill(out_[0].begin(), out_[0].end(), 7.0f);
    in_[0][0] = 1.0f;
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    effect_->processReplacing(effect_, inputs, c.nullOutputs ? nullptr : outputs, c.frames);
    EXPECT_TRUE(host_.calls.empty()) << c.name;
    EXPECT_TRUE(plugin_->parts.empty()) << c.name;
    EXPECT_EQ(out_[0][0], 7.0f) << c.name;
  }
}

TEST_F(YAudioPluginVSTAdapterProcessTest, BlockAsksForTheTimeFieldsItReads) {
  Process(64);
  const auto asks = host_.Calls(vst2::kHostGetTime);
  ASSERT_EQ(asks.size(), 1u);
  // One request carries all the fields together, so a block costs the host a single time callback.
  EXPECT_EQ(asks[0].value, vst2::kTimePpqPosValid | vst2::kTimeTempoValid | vst2::kTimeBarsValid |
                               vst2::kTimeCyclePosValid | vst2::kTimeSigValid);
  EXPECT_EQ(plugin_->parts.size(), 1u);
}

// The process level matters at the transport's edges and for the offline mode: asked in every block
// there, and once in 16 while the transport plays on from past its start after a realtime answer.
TEST_F(YAudioPluginVSTAdapterProcessTest, ProcessLevelIsAskedWhereOfflineChangesTheBlock) {
  struct Case {
    const char* name;
    bool giveTime;
    int32_t flags;
    double samplePos;
    double ppqPos;
    intptr_t processLevel;
    size_t asks;  // over 32 blocks
  };
  const int32_t playing = vst2::kTimeTransportPlaying | vst2::kTimePpqPosValid;
  for (const Case& c : {Case{"playing past the start", true, playing, 4800.0, 1.0, 0, 2},
                        Case{"stopped", true, vst2::kTimePpqPosValid, 4800.0, 1.0, 0, 32},
                        Case{"playing at the start", true, playing, 0.0, 0.0, 0, 32},
                        Case{"playing, quarter notes at the start", true, playing, 4800.0, 0.0, 0, 32},
                        Case{"no time record", false, 0, 0.0, 0.0, 0, 32},
                        Case{"offline, playing past the start", true, playing, 4800.0, 1.0,
                             vst2::kProcessLevelOffline, 32}}) {
    SCOPED_TRACE(c.name);
    host_.giveTime = c.giveTime;
    host_.time = vst2::TimeInfo{};
    host_.time.flags = c.flags;
    host_.time.samplePos = c.samplePos;
    host_.time.ppqPos = c.ppqPos;
    // The case's own record is set aside because the next block needs position 0 for a moment.
    host_.processLevel = c.processLevel;
    // A block at the start asks in every case, so each case starts counting from an answer.
    const vst2::TimeInfo steady = host_.time;
    host_.time.samplePos = 0.0;
    Process(64);
    host_.time = steady;
    host_.Clear();
    for (int32_t b = 0; b < 32; ++b) Process(64);
    // Playing on from the primed answer, 32 blocks ask 32 / 16 = 2 times. Each other case fails
    // one condition of that saving, be it the playing flag, a position past the start, a time
    // record or a realtime answer, and so asks 32 times.
    EXPECT_EQ(host_.Calls(vst2::kHostGetCurrentProcessLevel).size(), c.asks);
    EXPECT_EQ(plugin_->offline, c.processLevel == vst2::kProcessLevelOffline);
  }
}

TEST_F(YAudioPluginVSTAdapterProcessTest, ATurnToOfflineInMidPlayIsHeardWithinSixteenBlocks) {
  host_.giveTime = true;
  host_.time.flags = vst2::kTimeTransportPlaying;
  host_.time.samplePos = 4800.0;
  // These blocks play past the start with a realtime answer, which brings the adapter to asking
  // only once in 16.
  for (int32_t b = 0; b < 3; ++b) Process(64);
  ASSERT_FALSE(plugin_->offline);
  host_.processLevel = vst2::kProcessLevelOffline;
  // Sixteen blocks span a whole asking period, so the change is heard wherever in the period it
  // fell.
  for (int32_t b = 0; b < 16; ++b) Process(64);
  EXPECT_TRUE(plugin_->offline);
  // From there on every block asks, and the way back is heard in the next block.
  host_.processLevel = 0;
  Process(64);
  EXPECT_FALSE(plugin_->offline);
}

TEST_F(YAudioPluginVSTAdapterProcessTest, TransportFromTheHostsTimeRecord) {
  // host fills a fresh time record, one block runs, and check reads the playbackInfo which that
  // block left.
  struct Case {
    const char* name;
    intptr_t processLevel;
    std::function<void(vst2::TimeInfo&)> host;
    std::function<void(const YPlaybackInfo&)> check;
  };
  const std::vector<Case> cases = {
      {"6/8 bar start on eighths", 0,
       [](vst2::TimeInfo& t) {
         t.flags = vst2::kTimeSigValid | vst2::kTimeBarsValid;
         t.timeSigNumerator = 6;
         t.timeSigDenominator = 8;
         // In 6/8 the bar start snaps to steps of half a quarter note: 3.26 / 0.5 = 6.52, which
         // rounds to 7 steps, or 3.5.
         t.barStartPos = 3.26;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_DOUBLE_EQ(i.BarStart, 3.5);
         EXPECT_EQ(i.TimeSignatureNumerator, 6);
         EXPECT_EQ(i.TimeSignatureDenominator, 8);
       }},
      {"halves away from zero", 0,
       [](vst2::TimeInfo& t) {
         t.flags = vst2::kTimeSigValid | vst2::kTimeBarsValid;
         t.timeSigNumerator = 6;
         t.timeSigDenominator = 8;
         // Both values lie exactly between two steps: -3.25 / 0.5 = -6.5 goes to -7 steps, or
         // -3.5, and sample 2.5 goes to 3. Rounding halves to even would give -3.0 and 2.
         t.barStartPos = -3.25;
         t.samplePos = 2.5;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_DOUBLE_EQ(i.BarStart, -3.5);
         EXPECT_EQ(i.SamplePosition, 3);
       }},
      {"3/4 bar start on quarters", 0,
       [](vst2::TimeInfo& t) {
         t.flags = vst2::kTimeSigValid | vst2::kTimeBarsValid;
         t.timeSigNumerator = 3;
         t.timeSigDenominator = 4;
         // The same 3.26 as in the 6/8 case, but with a denominator of 4 the step is a whole
         // quarter note, so it goes down to 3.0.
         t.barStartPos = 3.26;
       },
       [](const YPlaybackInfo& i) { EXPECT_DOUBLE_EQ(i.BarStart, 3.0); }},
      {"tempo 1.0 and numerator 0 ignored", 0,
       [](vst2::TimeInfo& t) {
         t.flags = vst2::kTimeTempoValid | vst2::kTimeSigValid;
         // A valid flag is not enough: a tempo of 1.0 is read as no tempo and gives -1. The zero
         // numerator discards the signature as a whole, so the denominator becomes 4 as well, not
         // the 8 sent here.
         t.tempo = 1.0;
         t.timeSigNumerator = 0;
         t.timeSigDenominator = 8;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_EQ(i.Tempo, -1.0);
         EXPECT_EQ(i.TimeSignatureNumerator, 4);
         EXPECT_EQ(i.TimeSignatureDenominator, 4);
       }},
      {"tempo, position and playing taken", 0,
       [](vst2::TimeInfo& t) {
         t.flags = vst2::kTimeTempoValid | vst2::kTimePpqPosValid | vst2::kTimeTransportPlaying;
         t.tempo = 120.0;
         t.ppqPos = 8.25;
         t.samplePos = 1000.6;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_EQ(i.Tempo, 120.0);
         EXPECT_EQ(i.SongPosition, 8.25);
         EXPECT_EQ(i.SamplePosition, 1001);
         EXPECT_TRUE(i.IsPlaying());
       }},
      {"loop without the cycle bit", 0,
       [](vst2::TimeInfo& t) {
         // The flags are still 0 in this case; the range is taken on its values alone.
         t.cycleStartPos = 4.0;
         t.cycleEndPos = 8.0;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_EQ(i.CycleStart, 4.0);
         EXPECT_EQ(i.CycleEnd, 8.0);
         EXPECT_FALSE(i.IsPlaying());
       }},
      {"empty loop range", 0,
       [](vst2::TimeInfo& t) {
         t.flags = vst2::kTimeCycleActive | vst2::kTimeCyclePosValid;
         t.cycleStartPos = 8.0;
         // The end lies after the start, but by so little that the range counts as empty. Both
         // ends then read -1, although the host marks the cycle as active and its positions as
         // valid.
         t.cycleEndPos = 8.0 + 1e-11;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_EQ(i.CycleStart, -1.0);
         EXPECT_EQ(i.CycleEnd, -1.0);
       }},
      {"offline at the start", vst2::kProcessLevelOffline,
       [](vst2::TimeInfo& t) {
         // The playing flag is left out on purpose. An offline block at position 0 is still
         // reported as playing, with both positions unknown (-1) instead of 0.
         t.flags = vst2::kTimePpqPosValid;
         t.samplePos = 0.0;
         t.ppqPos = 0.0;
       },
       [](const YPlaybackInfo& i) {
         EXPECT_EQ(i.SamplePosition, -1);
         EXPECT_EQ(i.SongPosition, -1.0);
         EXPECT_TRUE(i.IsPlaying());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each case keeps flags and positions from leaking into the next one.
    host_.time = vst2::TimeInfo{};
    host_.giveTime = true;
    host_.processLevel = c.processLevel;
    c.host(host_.time);
    Process(64);
    c.check(adapter_->playbackInfo);
  }
}

TEST_F(YAudioPluginVSTAdapterProcessTest, NoTimeRecordLeavesTheTransportUnknown) {
  host_.giveTime = false;
  // A value no host sent: reading -1 afterwards proves that the block resets the tempo, rather
  // than that it was never set.
  adapter_->playbackInfo.Tempo = 99.0;
  Process(64);
  const YPlaybackInfo& info = adapter_->playbackInfo;
  EXPECT_EQ(info.Tempo, -1.0);
  EXPECT_EQ(info.SamplePosition, -1);
  EXPECT_EQ(info.BarStart, -1.0);
  EXPECT_FALSE(info.IsPlaying());
}

// Runs a second plug-in through its own adapter without the VST2 layer and takes its output as the
// reference. Both get the same blocks in the same order, so whatever a plug-in carries from one
// block to the next stays in step.
TEST_F(YAudioPluginVSTAdapterProcessTest, OutputIsBitIdenticalToADirectBlock) {
  road_test::MIDIRecordingAdapter direct;
  YModule module;
  YModuleIncRef(&module);
  auto* reference = new road_test::RoadPlugin(YPluginCreateInfo{&module, YString("Road"), YString()});
  reference->PluginSwitches.SleepOnSilence = false;
  direct.SetPlugin(reference, YString("VST"));
  direct.SetSampleRate(48000.0);
  direct.SetChannelCounts(2, 2);
  direct.UpdateChannelsAndLatency(false);

  // The fixed seed repeats the same samples in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "in place" : "separate");
    for (int32_t frames : {1, 512, 1000}) {
      std::vector<std::vector<float>> source(2, std::vector<float>(static_cast<size_t>(frames)));
      for (auto& channel : source) {
        for (float& s : channel) s = sample(random);
      }
      std::vector<std::vector<float>> expected = source;
      // The reference always works on separate buffers, also when the adapter under test runs in
      // place; the result must not depend on that.
      std::vector<std::vector<float>> expectedIn = source;
      float* directIn[2] = {expectedIn[0].data(), expectedIn[1].data()};
      float* directOut[2] = {expected[0].data(), expected[1].data()};
      direct.ProcessAudio(directIn, directOut, frames);

      for (int c = 0; c < 2; ++c) std::copy(source[c].begin(), source[c].end(), in_[c].begin());
      float* inputs[2] = {in_[0].data(), in_[1].data()};
      float* separate[2] = {out_[0].data(), out_[1].data()};
      // In place, the very same pointer array serves as inputs and outputs, not just the same
      // buffers.
      float** outputs = inPlace ? inputs : separate;
      effect_->processReplacing(effect_, inputs, outputs, frames);
      for (int c = 0; c < 2; ++c) {
        // Comparing bytes also tells 0.0 from -0.0, which a float comparison takes as equal.
        EXPECT_EQ(std::memcmp(outputs[c], expected[c].data(), static_cast<size_t>(frames) * sizeof(float)), 0)
            << "channel " << c << ", " << frames << " frames";
      }
    }
  }
  // Called while direct and module still exist; both leave scope right after.
  direct.StopInterfaceTick();
}

// Hosts keep their channel-pointer arrays from block to block. A block with a runaway sample (which
// the core silences) or a null input entry (which it completes) leaves every entry of them as it
// was, in place or not, so the next block reads and writes the host's buffers again.
TEST_F(YAudioPluginVSTAdapterProcessTest, TheHostsPointerArraysStayAsTheHostKeptThem) {
  constexpr int32_t kFrames = 256;
  // No case combines inPlace with nullRight, since the shared array would then hold a null output
  // too.
  const struct {
    const char* name;
    bool inPlace;
    bool nullRight;
    float first;
  } cases[] = {{"runaway first sample", false, false, 1e10f},
               {"runaway, in place", true, false, 1e10f},
               {"NaN, right input null", false, true, std::numeric_limits<float>::quiet_NaN()},
               {"clean, right input null", false, true, 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& channel : in_) std::fill(channel.begin(), channel.end(), 0.5f);
    in_[0][0] = c.first;
    float* inputs[2] = {in_[0].data(), c.nullRight ? nullptr : in_[1].data()};
    float* separate[2] = {out_[0].data(), out_[1].data()};
    float** outputs = c.inPlace ? inputs : separate;
    // Copies of the entries from before the call. In place, outputs is the inputs array, so both
    // checks below look at the same two entries.
    const float* const kept[4] = {inputs[0], inputs[1], outputs[0], outputs[1]};
    effect_->processReplacing(effect_, inputs, outputs, kFrames);
    EXPECT_TRUE(kept[0] == inputs[0] && kept[1] == inputs[1]) << "the input array was written";
    EXPECT_TRUE(kept[2] == outputs[0] && kept[3] == outputs[1]) << "the output array was written";

    // The second block is a clean one on the same arrays. The input is filled again because an
    // in-place block has written its output over it, and separate outputs get 7.0 so that a
    // channel left unwritten stands out.
    for (auto& channel : in_) std::fill(channel.begin(), channel.end(), 0.5f);
    if (!c.inPlace) {
      for (auto& channel : out_) std::fill(channel.begin(), channel.end(), 7.0f);
    }
    effect_->processReplacing(effect_, inputs, outputs, kFrames);
    // In place, the plug-in reads a copy of the block's input.
    if (!c.inPlace) {
      EXPECT_EQ(plugin_->seenInputs[0], in_[0].data());
    }
    EXPECT_EQ(plugin_->seenOutputs[0], outputs[0]);
    EXPECT_EQ(outputs[0][0], 0.5f * plugin_->gain);
    // For the null right input this also shows that the missing channel is not taken as silence,
    // which would give 0 here instead of half the gain.
    EXPECT_EQ(outputs[1][kFrames - 1], 0.5f * plugin_->gain);
  }
}

TEST_F(YAudioPluginVSTAdapterProcessTest, SampleRateOf100HzStaysInTheBase) {
  Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 100.0f);
  EXPECT_EQ(adapter_->GetSampleRate(), 100.0f);
  // The two sides part here: the adapter keeps the 100 Hz the host sent, while the plug-in stays
  // at its earlier 48000. The 44100 below reaches the plug-in as usual.
  EXPECT_EQ(plugin_->hostSampleRate, 48000.0);
  Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 44100.0f);
  EXPECT_EQ(plugin_->hostSampleRate, 44100.0);
}

TEST_F(YAudioPluginVSTAdapterProcessTest, ResumeAsksForMIDIOnlyForAMIDIShapeAndSuspendDoesNothing) {
  Dispatch(vst2::kEffectMainsChanged, 0, 0);
  EXPECT_TRUE(host_.calls.empty());

  // Set before the resume, which asks for the level itself; the plug-in is thus offline before any
  // block has run.
  host_.processLevel = vst2::kProcessLevelOffline;
  Dispatch(vst2::kEffectMainsChanged, 0, 1);
  EXPECT_TRUE(host_.Calls(vst2::kHostWantMidi).empty());
  EXPECT_EQ(host_.Calls(vst2::kHostGetCurrentProcessLevel).size(), 1u);
  EXPECT_TRUE(plugin_->offline);

  // This flag is what turns the plug-in into one that wants MIDI as far as the resume is
  // concerned.
  plugin_->Features.componentsCreated = true;
  host_.processLevel = 0;
  Dispatch(vst2::kEffectMainsChanged, 0, 1);
  const auto wants = host_.Calls(vst2::kHostWantMidi);
  // The recorder was not cleared in between, but the first resume left no such call, so the single
  // one belongs to the second.
  ASSERT_EQ(wants.size(), 1u);
  EXPECT_EQ(wants[0].value, 1);
  EXPECT_FALSE(plugin_->offline);
}

TEST_F(YAudioPluginVSTAdapterProcessTest, SetUpChangeTellsTheHostAtOnce) {
  // Changing the value tells nobody by itself; the adapter picks it up during the rate change that
  // follows.
  plugin_->pluginLatency = 64;
  Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 44100.0f);
  EXPECT_EQ(effect_->initialDelay, 64);
  const auto changes = host_.Calls(vst2::kHostIOChanged);
  ASSERT_FALSE(changes.empty());
  // The notice comes from within the dispatcher call, so neither a block nor a tick is needed.
  EXPECT_FALSE(changes[0].onAudioThread);
}

// Hosts take every notice for a change and may rebuild their delay compensation: a set-up or a
// rate change that keeps the latency sends none.
TEST_F(YAudioPluginVSTAdapterProcessTest, OnlyAChangedLatencyTellsTheHost) {
  host_.Clear();
  for (const float rate : {44100.0f, 96000.0f, 22050.0f}) {
    Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(vst2::kEffectMainsChanged, 0, 0);
    Dispatch(vst2::kEffectMainsChanged, 0, 1);
  }
  Process(64);
  // A notice put off to the tick would be delivered here, so this has to run before the check that
  // none was sent.
  adapter_->ExpireTouches();
  EXPECT_TRUE(host_.Calls(vst2::kHostIOChanged).empty());
  EXPECT_EQ(effect_->initialDelay, 0);

  plugin_->pluginLatency = 32;
  Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  Dispatch(vst2::kEffectMainsChanged, 0, 0);
  Dispatch(vst2::kEffectMainsChanged, 0, 1);
  adapter_->ExpireTouches();
  // One notice covers the rate change, suspend, resume and tick together; the later steps find the
  // latency already reported.
  EXPECT_EQ(host_.Calls(vst2::kHostIOChanged).size(), 1u);
  EXPECT_EQ(effect_->initialDelay, 32);
}

TEST_F(YAudioPluginVSTAdapterProcessTest, LatencyFoundInsideABlockWaitsForTheTick) {
  using InBlock = vst2_adapter_test::AdapterRoadPlugin::InBlock;
  for (const InBlock way : {InBlock::CheckLatency, InBlock::ReportLatency}) {
    SCOPED_TRACE(way == InBlock::CheckLatency ? "latency check" : "direct report");
    // The two ways use different values because a latency equal to the last reported one sends no
    // notice, and the second pass would then have nothing to observe.
    const int32_t latency = way == InBlock::CheckLatency ? 128 : 256;
    plugin_->pluginLatency = latency;
    plugin_->inBlock = way;
    host_.Clear();
    Process(64);
    plugin_->inBlock = InBlock::Nothing;
    EXPECT_TRUE(host_.Calls(vst2::kHostIOChanged).empty());
    // The effect's field, too, keeps its old value until the tick, so the host does not see it
    // change in the middle of a block.
    EXPECT_NE(effect_->initialDelay, latency);
    for (const auto& call : host_.calls) EXPECT_NE(call.opcode, vst2::kHostIOChanged);

    // Plays the part of the tick: it updates initialDelay and sends the one notice, off the audio
    // thread.
    adapter_->ExpireTouches();
    EXPECT_EQ(effect_->initialDelay, latency);
    const auto changes = host_.Calls(vst2::kHostIOChanged);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].onAudioThread);
  }
}

// A mono host on a stereo plug-in: the plug-in's channels of each bus are fed from the host's one
// channel, the plug-in's first output is the host's channel, and the host's pointer arrays of one
// entry are all the block reads. A plug-in that keeps two channels at least processes both, each
// reading the host's channel; one that follows the host processes the one.
TEST_F(YAudioPluginVSTAdapterProcessTest, MonoHostFeedsBothPluginChannels) {
  constexpr int32_t kFrames = 64;
  constexpr float kCanary = -123.0f;
  std::vector<float> input(kFrames);
  // A rising ramp from 0.01 to 0.64 gives each sample its own value, so a shifted or repeated
  // sample is noticed.
  for (int32_t i = 0; i < kFrames; ++i) input[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i + 1);
  for (const int32_t minimum : {1, 2}) {
    SCOPED_TRACE(minimum);
    // Set ahead of the arrangement and the resume, so that the block runs with channels chosen
    // under this minimum.
    plugin_->minimumChannels = minimum;
    vst2::SpeakerArrangement mono{vst2::kSpeakerArrMono, 1};
    vst2::SpeakerArrangement monoOut{vst2::kSpeakerArrMono, 1};
    // The input arrangement travels as an integer in the value argument and the output one as the
    // pointer. The answer is 1 also when the plug-in keeps two channels.
    ASSERT_EQ(Dispatch(vst2::kEffectSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &monoOut), 1);
    Dispatch(vst2::kEffectMainsChanged, 0, 0);
    Dispatch(vst2::kEffectMainsChanged, 0, 1);

    // The 16 extra samples lie behind the block; a write past kFrames would change their marker
    // value.
    std::vector<float> output(kFrames + 16, kCanary);
    float* inputs[1] = {input.data()};
    float* outputs[1] = {output.data()};
    plugin_->parts.clear();
    effect_->processReplacing(effect_, inputs, outputs, kFrames);

    ASSERT_EQ(plugin_->parts.size(), 1u);
    EXPECT_EQ(plugin_->processedChannelsPerBus, minimum);
    // With a minimum of 2 both plug-in inputs must be the host's own buffer, by address and not as
    // a copy.
    for (int32_t c = 0; c < minimum; ++c) EXPECT_EQ(plugin_->seenInputs[c], input.data()) << c;
    EXPECT_EQ(plugin_->seenOutputs[0], output.data());
    for (int32_t i = 0; i < kFrames; ++i) {
      ASSERT_EQ(output[static_cast<size_t>(i)], input[static_cast<size_t>(i)] * plugin_->gain) << i;
    }
    for (size_t i = kFrames; i < output.size(); ++i) EXPECT_EQ(output[i], kCanary) << i;
  }
}
