/*
 * Runs blocks through the adapter's process call and checks both directions: parameter points,
 * notes, data and transport going in, and audio, events and latency reports coming out. A test
 * fills the change and event lists, hands them to one block, and then looks at the scheduled
 * messages, the output buffers or the plug-in's state. The lists belong to the fixture, so they
 * are cleared between blocks that should not repeat their content. The later tests cover a lock
 * held elsewhere, allocations in steady blocks, and a controller thread working beside random
 * blocks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "YVST3ProcessSupport.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"
#include "vst3/YVST3Entry.h"
#include "support/YProgressWatchdog.h"

namespace {

using vst3_test::ProcessFixture;
using Bytes = std::array<uint8_t, 4>;

class YAudioPluginVST3AdapterProcessTest : public ProcessFixture {
 protected:
  // One block of n samples without buses carrying the changes; what it scheduled.
  std::vector<Scheduled> Points(int32_t n) {
    vst3::ProcessData& data = Bare(n);
    data.inputParameterChanges = &changes_;
    EXPECT_EQ(processor_->process(data), vst3::kResultOk);
    changes_.Clear();
    return TakeScheduled();
  }
  std::vector<Scheduled> Events(int32_t n = 64) {
    vst3::ProcessData& data = Bare(n);
    data.inputEvents = &events_;
    EXPECT_EQ(processor_->process(data), vst3::kResultOk);
    events_.events.clear();
    return TakeScheduled();
  }
  static std::vector<Bytes> BytesOf(const std::vector<Scheduled>& scheduled) {
    std::vector<Bytes> out;
    for (const Scheduled& s : scheduled) out.push_back(s.bytes);
    return out;
  }
  // The plug-in's messages, then a block with buses and an output list.
  std::vector<vst3::Event> Deliver(int32_t n = 64) {
    output_.events.clear();
    vst3::ProcessData& data = Block(n);
    data.outputEvents = &output_;
    processor_->process(data);
    return output_.events;
  }
  static uint16_t RawType(const vst3::Event& event) {
    uint16_t type = 0;
    // VST3 puts bus index, offset, position and flags in front, 4 + 4 + 8 + 2 = 18 bytes, and the
    // type follows. Read as raw memory, the test sees what a host would.
    std::memcpy(&type, reinterpret_cast<const uint8_t*>(&event) + 18, 2);
    return type;
  }

  Vst3ParameterChanges changes_;
  Vst3EventList events_;
  Vst3EventList output_;
};

// ---- parameter changes ----

TEST_F(YAudioPluginVST3AdapterProcessTest, AnEmptyBlockChangesNothing) {
  controller_->setParamNormalized(0, 0.25);
  changes_.Add(0, 0, 0.5);
  changes_.Add(10007, 0, 0.5);
  changes_.Add(32767, 0, 1.0);
  // The points for the row, a controller and the bypass must leave no trace without samples, and
  // the value set through the controller stays pending.
  vst3::ProcessData& data = Block(0);
  data.inputParameterChanges = &changes_;
  EXPECT_EQ(processor_->process(data), vst3::kResultOk);
  EXPECT_EQ(Gain(), 1.0);
  EXPECT_EQ(Plugin()->GetScheduledMIDIEventCount(), 0);
  EXPECT_EQ(controller_->getParamNormalized(32767), 0.0);
  EXPECT_EQ(adapter_->GetPendingValueCount(), 1);
}

// Offset 254 stays where it is, but 255, the last of 256, is scheduled at 256. The queue of 10002
// fails its read and adds nothing, so two messages remain.
TEST_F(YAudioPluginVST3AdapterProcessTest, APointOnTheLastSampleMovesToTheBlockEnd) {
  changes_.Add(10001, 254, 0.0);
  changes_.Add(10001, 255, 0.0);
  changes_.Queue(10002).points.push_back({10, 1.0});
  changes_.Queue(10002).failingReads.push_back(0);  // an unreadable point is skipped
  const auto scheduled = Points(256);
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[0].offset, 254);
  EXPECT_EQ(scheduled[1].offset, 256);
}

TEST_F(YAudioPluginVST3AdapterProcessTest, ControllerIdsScheduleTheirMessages) {
  struct Case {
    bool inputs;
    uint32_t id;
    double value;
    Bytes bytes;
  };
  // A 7-bit value is value * 127 and a pitch bend value * 16383, rounded half to even: 8191.5
  // gives 8192, whose low seven bits are 0 and high seven 64. Channel and controller are quotient
  // and remainder of id - 10000 by 130, so 651 = 5 * 130 + 1 is channel 5, controller 1, and 131
  // is channel 1, controller 1. Remainders 128 and 129 are channel pressure and pitch bend.
  const Case cases[] = {
      {true, 10007, 0.5, {0xB0, 7, 64, 1}},    // 63.5 rounds to the even 64
      {true, 10128, 1.0, {0xD0, 127, 0, 1}},   // channel pressure
      {true, 10129, 0.5, {0xE0, 0, 64, 1}},    // 8191.5 rounds to the even 8192
      {true, 10131, 1.0, {0xB1, 1, 127, 1}},   // the one block still names channels by 130s
      {true, 10007, 1.7, {0xB0, 7, 127, 1}},   // out of range: clamped
      {true, 10007, -0.3, {0xB0, 7, 0, 1}},
      {true, 10129, 1.0, {0xE0, 0x7F, 0x7F, 1}},
      {false, 10651, 0.25, {0xB5, 1, 32, 1}},  // channel 5, controller 1
      {false, 12079, 0.0, {0xEF, 0, 0, 1}},    // the last id there is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.inputs != (Plugin()->GetInputBusCount() > 0)) Start(c.inputs ? CorvaneTestShape{} : NoInputs());
    changes_.Add(c.id, 3, c.value);
    const auto scheduled = Points(64);
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].offset, 3);
    EXPECT_EQ(scheduled[0].bytes, c.bytes);
  }
}

// Channel 16 ends at 10000 + 16 * 130 - 1 = 12079, and 32765 lies just below the program change
// id. The one valid id at the end shows that the ids before it don't stop the rest of the list.
TEST_F(YAudioPluginVST3AdapterProcessTest, ControllerIdsBeyondChannel16AreIgnored) {
  for (uint32_t id : {12080u, 12209u, 20000u, 32765u, 0xFFFFFFFEu}) changes_.Add(id, 0, 0.5);
  changes_.Add(12079, 0, 0.5);
  const auto scheduled = Points(64);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].bytes[0], 0xEF);
}

TEST_F(YAudioPluginVST3AdapterProcessTest, ProgramChangeAndBypass) {
  auto* plugin = static_cast<CorvaneTestPlugin*>(Plugin());
  vst3::ProcessContext context = Vst3Context(vst3::kProjectTimeMusicValid);
  context.projectTimeMusic = 12.0;
  vst3::ProcessData& first = Block(64);
  first.processContext = &context;
  processor_->process(first);  // the position the next block's program change sees

  struct Case {
    double value;
    int32_t program;
  };
  // The program is the value times 127, clamped and rounded to the nearest: 0.999 gives 126.87 and
  // so 127, 0.5 gives 63.5 and so 64.
  for (const Case& c : {Case{0.999, 127}, Case{1.0, 127}, Case{0.5, 64}, Case{0.0, 0}, Case{-1.0, 0}}) {
    SCOPED_TRACE(c.value);
    const int32_t count = plugin->lastProgramChange.count;
    changes_.Add(32766, 40, c.value);
    context.projectTimeMusic = 20.0;
    vst3::ProcessData& data = Block(64);
    data.inputParameterChanges = &changes_;
    data.processContext = &context;
    processor_->process(data);
    changes_.Clear();
    EXPECT_EQ(plugin->lastProgramChange.count, count + 1);
    EXPECT_EQ(plugin->lastProgramChange.program, c.program);
    EXPECT_EQ(plugin->lastProgramChange.offset, 0);
    EXPECT_EQ(plugin->lastProgramChange.channel, 0);
    // The program change is handled before the block's own position is taken over. The first case
    // therefore sees the 12.0 of the block before the loop, and later cases the 20.0 that the
    // preceding case left.
    EXPECT_EQ(plugin->lastProgramChange.time, c.value == 0.999 ? 12.0 : 20.0);
  }

  // The bypass switches above 0.5 and not at it: 0.6 turns it on, 0.5 off again.
  changes_.Add(32767, 0, 0.6);
  Points(64);
  EXPECT_EQ(controller_->getParamNormalized(32767), 1.0);
  changes_.Add(32767, 0, 0.5);
  Points(64);
  EXPECT_EQ(controller_->getParamNormalized(32767), 0.0);
}

TEST_F(YAudioPluginVST3AdapterProcessTest, RowPointsReachThePluginClampedUnlessARebuildRuns) {
  struct Case {
    double value;
    double expected;
  };
  for (const Case& c : {Case{0.25, 0.25}, Case{1.5, 1.0}, Case{-0.5, 0.0}, Case{0.75, 0.75}}) {
    SCOPED_TRACE(c.value);
    changes_.Add(0, 0, c.value);
    vst3::ProcessData& data = Block(64);
    data.inputParameterChanges = &changes_;
    processor_->process(data);
    changes_.Clear();
    EXPECT_DOUBLE_EQ(Gain(), c.expected);
  }
  // While a rebuild is announced, the block drops the row's point, so 0.1 never arrives and the
  // gain stays at 0.75 from the last case of the loop.
  Plugin()->BeginRebuild();
  changes_.Add(0, 0, 0.1);
  vst3::ProcessData& data = Block(64);
  data.inputParameterChanges = &changes_;
  processor_->process(data);
  Plugin()->EndRebuild();
  EXPECT_DOUBLE_EQ(Gain(), 0.75);
}

// ---- sample-accurate points ----

// What a block of Block(n) gives per frame: output over input, channel 0 (input 1.0).
class YAudioPluginVST3AdapterPointsTest : public YAudioPluginVST3AdapterProcessTest {
 protected:
  // The gain follows the host's ramps, as a product's continuous parameters do.
  void SetUp() override {
    CorvaneTestShape shape;
    shape.gainRamps = true;
    Start(shape);
  }
  static constexpr int32_t kFrames = 256;
  static constexpr vst3::ParamID kGain = 0;
  static constexpr vst3::ParamID kOn = 1;

  // A block carrying the queued points; the factor of every frame.
  std::vector<float> Run() {
    vst3::ProcessData& data = Block(kFrames);
    data.inputParameterChanges = &changes_;
    EXPECT_EQ(processor_->process(data), vst3::kResultOk);
    changes_.Clear();
    const float* out = data.outputs[0].channelBuffers32[0];
    // Returned as a copy, so a test can still look at one block's factors after running the next.
    return std::vector<float>(out, out + kFrames);
  }
  // Gain and switch settled at block starts, so the next block starts from them flat.
  void Settle(double gain, bool on) {
    changes_.Add(kGain, 0, gain);
    changes_.Add(kOn, 0, on ? 1.0 : 0.0);
    // The first run takes the two points, and the second, with an empty list, lets the outcome of
    // the first settle over a full block. Without that pause the tested block could begin in the
    // middle of a change.
    Run();
    Run();
  }
  // The first frame whose factor is not before, or -1.
  static int32_t FirstChange(const std::vector<float>& factors, float before) {
    for (int32_t i = 0; i < static_cast<int32_t>(factors.size()); ++i) {
      if (factors[static_cast<size_t>(i)] != before) return i;
    }
    return -1;
  }
};

TEST_F(YAudioPluginVST3AdapterPointsTest, OnePointChangesTheOutputAtItsFrame) {
  struct Case {
    const char* name;
    vst3::ParamID id;
    double gainBefore;
    bool onBefore;
    double value;
    float before;
    float after;
  };
  const Case cases[] = {
      {"gain 1.0 -> 0.5", kGain, 1.0, true, 0.5, 1.0f, 0.5f},
      {"On 1 -> 0", kOn, 0.8, true, 0.0, 0.8f, 0.0f},
      {"On 0 -> 1", kOn, 0.8, false, 1.0, 0.0f, 0.8f},
  };
  // A gain that follows ramps and a direct-apply one both change exactly at the point.
  for (const bool gainRamps : {true, false}) {
    CorvaneTestShape shape;
    shape.gainRamps = gainRamps;
    Start(shape);
    for (const Case& c : cases) {
      // First, second, middle and last frame. Unlike a controller message, a row's point on frame
      // 255 takes effect on that very frame and isn't moved to the block end.
      for (int32_t offset : {0, 1, 128, 255}) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << offset << (gainRamps ? ", ramping" : ", direct"));
        Settle(c.gainBefore, c.onBefore);
        changes_.Add(c.id, offset, c.value);
        const std::vector<float> factors = Run();
        EXPECT_EQ(FirstChange(factors, c.before), offset);
        for (int32_t i = offset; i < kFrames; ++i) ASSERT_EQ(factors[static_cast<size_t>(i)], c.after) << i;
      }
    }
  }
}

// A direct-apply gain (the product's default) steps to each point's value and holds it there.
TEST_F(YAudioPluginVST3AdapterPointsTest, ADirectApplyGainStepsAtEachPoint) {
  Start(CorvaneTestShape{});
  Settle(1.0, true);
  changes_.Add(kGain, 1, 0.8);
  changes_.Add(kGain, 128, 0.4);
  const std::vector<float> factors = Run();
  EXPECT_EQ(factors[0], 1.0f);
  for (int32_t i = 1; i < 128; ++i) ASSERT_EQ(factors[static_cast<size_t>(i)], 0.8f) << i;
  for (int32_t i = 128; i < kFrames; ++i) ASSERT_EQ(factors[static_cast<size_t>(i)], 0.4f) << i;
}

TEST_F(YAudioPluginVST3AdapterPointsTest, ARampRunsStraightBetweenItsPoints) {
  Settle(1.0, true);
  // Flat up to the first point, a jump there, straight lines after it.
  changes_.Add(kGain, 1, 0.8);
  changes_.Add(kGain, 128, 0.4);
  changes_.Add(kGain, 255, 0.6);
  const std::vector<float> factors = Run();
  // The straight line through (a, va) and (b, vb): at frame 64, between 0.8 at 1 and 0.4 at 128,
  // it gives 0.8 - 0.4 * 63 / 127, about 0.602.
  const auto along = [](int32_t i, int32_t a, double va, int32_t b, double vb) {
    return va + (vb - va) * (i - a) / (b - a);
  };
  EXPECT_EQ(factors[0], 1.0f);
  EXPECT_FLOAT_EQ(factors[1], 0.8f);
  EXPECT_FLOAT_EQ(factors[128], 0.4f);
  EXPECT_FLOAT_EQ(factors[255], 0.6f);
  for (int32_t i = 1; i <= 128; ++i) ASSERT_NEAR(factors[static_cast<size_t>(i)], along(i, 1, 0.8, 128, 0.4), 1e-6) << i;
  for (int32_t i = 128; i < kFrames; ++i) {
    ASSERT_NEAR(factors[static_cast<size_t>(i)], along(i, 128, 0.4, 255, 0.6), 1e-6) << i;
  }

  // The block's last point sat on its last sample: the curve runs on from there into the next
  // block's first point instead of holding and jumping.
  changes_.Add(kGain, 127, 0.2);
  const std::vector<float> next = Run();
  EXPECT_FLOAT_EQ(next[0], 0.6f);
  EXPECT_FLOAT_EQ(next[127], 0.2f);
  for (int32_t i = 0; i <= 127; ++i) ASSERT_NEAR(next[static_cast<size_t>(i)], along(i, 0, 0.6, 127, 0.2), 1e-6) << i;
  // A block that ended elsewhere holds until its next point.
  changes_.Add(kGain, 64, 0.9);
  const std::vector<float> after = Run();
  // Here the previous block had its last point at 127, not at 255, so 0.2 is held for frames 0 to
  // 63 and 0.9 comes as a jump.
  EXPECT_EQ(FirstChange(after, 0.2f), 64);
  EXPECT_EQ(after[64], 0.9f);
}

// Switches and gains in one queue list: each row's own points, a switch never ramping.
TEST_F(YAudioPluginVST3AdapterPointsTest, ASwitchFlipsAtEachOfItsPoints) {
  Settle(0.5, true);
  changes_.Add(kOn, 1, 0.0);
  changes_.Add(kOn, 128, 1.0);
  changes_.Add(kOn, 255, 0.0);
  const std::vector<float> factors = Run();
  for (int32_t i = 0; i < kFrames; ++i) {
    // On for frame 0, off from 1, on for 128 to 254, off at 255. A switch treated as a ramp would
    // show factors between 0 and 0.5.
    const bool on = i < 1 || (i >= 128 && i < 255);
    ASSERT_EQ(factors[static_cast<size_t>(i)], on ? 0.5f : 0.0f) << i;
  }
  EXPECT_EQ(Plugin()->GetHostParameter(1)->GetNormalized(), 0.0);
}

// ---- incoming events ----

TEST_F(YAudioPluginVST3AdapterProcessTest, NoteAndDataEventsBecomeMessages) {
  const uint8_t four[] = {0xF0, 0x7E, 0x01, 0xF7, 0x55};
  const uint8_t three[] = {0xC3, 0x05, 0x11};
  events_.Add(Vst3EventList::NoteOn(1, 2, 60, 0.5f));
  events_.Add(Vst3EventList::NoteOn(2, 2, 61, 0.0f));
  events_.Add(Vst3EventList::NoteOff(3, 15, 62, 1.0f));
  events_.Add(Vst3EventList::PolyPressure(4, 0, 63, 0.25f));
  events_.Add(Vst3EventList::Data(5, four, 5));
  events_.Add(Vst3EventList::Data(6, three, 3));
  vst3::Event other{};
  other.type = 4;  // note expression: not passed on
  events_.Add(other);
  const auto scheduled = Events();
  // Velocities and pressure scale by 127 with halves going to even, so 0.5 gives 64 and 0.25 gives
  // 32. A note-on with velocity 0 turns into a note-off, 0x82. Data events are cut or filled to
  // four bytes: the fifth byte 0x55 is lost, and the three-byte message gets a 0.
  const std::vector<Bytes> expected = {{0x92, 60, 64, 1}, {0x82, 61, 0, 1},     {0x8F, 62, 127, 1},
                                       {0xA0, 63, 32, 1}, {0xF0, 0x7E, 1, 0xF7}, {0xC3, 5, 0x11, 0}};
  EXPECT_EQ(BytesOf(scheduled), expected);
  for (size_t i = 0; i < scheduled.size(); ++i) EXPECT_EQ(scheduled[i].offset, static_cast<int32_t>(i + 1));
}

// The first eight events are dropped whole: a channel outside 0 ... 15, a pitch outside 0 ... 127,
// or no data. 0x100 would pass for channel 0 if it were cut to a byte before the check. The last
// three have a valid channel and pitch, and just their strength is clamped, with NaN going to 0.
TEST_F(YAudioPluginVST3AdapterProcessTest, EventsOutsideMIDIRangesAreIgnoredAndBytesClamped) {
  events_.Add(Vst3EventList::NoteOn(0, 16, 60, 0.5f));
  events_.Add(Vst3EventList::NoteOn(0, -1, 60, 0.5f));
  events_.Add(Vst3EventList::NoteOn(0, 0, 128, 0.5f));
  events_.Add(Vst3EventList::NoteOff(0, 300, 60, 0.5f));
  events_.Add(Vst3EventList::NoteOff(0, 0, -5, 0.5f));
  events_.Add(Vst3EventList::PolyPressure(0, 0x100, 1, 0.5f));
  events_.Add(Vst3EventList::PolyPressure(0, 0, 0x180, 0.5f));
  events_.Add(Vst3EventList::Data(0, nullptr, 3));
  events_.Add(Vst3EventList::NoteOn(0, 1, 60, 1.5f));
  events_.Add(Vst3EventList::NoteOff(0, 1, 60, std::nanf("")));
  events_.Add(Vst3EventList::PolyPressure(0, 1, 60, -2.0f));
  const std::vector<Bytes> expected = {{0x91, 60, 127, 1}, {0x81, 60, 0, 1}, {0xA1, 60, 0, 1}};
  const auto scheduled = Events();
  EXPECT_EQ(BytesOf(scheduled), expected);
}

// ---- transport ----

TEST_F(YAudioPluginVST3AdapterProcessTest, TransportFromTheContext) {
  // In the expected columns -1 means unknown, and an unknown signature reads as 4/4.
  struct Case {
    const char* name;
    uint32_t state;
    double tempo, music, bar, cycleStart, cycleEnd;
    int32_t numerator, denominator;
    // expected
    double eTempo, eSong, eBar, eCycleStart, eCycleEnd;
    int32_t eNumerator, eDenominator;
    bool playing;
  };
  const uint32_t all = vst3::kTempoValid | vst3::kProjectTimeMusicValid | vst3::kTimeSigValid | vst3::kBarPositionValid;
  // Bar starts snap to quarter notes, with halves going to even, or to half quarters in 6/8: 3.6
  // becomes 4.0, 2.5 becomes 2.0, and in 6/8 -1.3 becomes -1.5. A signature that isn't flagged
  // valid has no say, so 3.5 goes to 4.0 although 6/8 is given. A tempo of 1.0 counts as unknown
  // even when flagged, 0/0 is raised to 1/1, and a loop needs its flag and more than 1e-11 of
  // length.
  const Case cases[] = {
      {"nothing valid", 0, 120, 8, 4, 1, 5, 3, 4, -1, -1, -1, -1, -1, 4, 4, false},
      {"6/8", all | vst3::kPlaying, 120, 8.5, 3.1, 0, 0, 6, 8, 120, 8.5, 3.0, -1, -1, 6, 8, true},
      {"4/4", all, 90, 1, 3.6, 0, 0, 4, 4, 90, 1, 4.0, -1, -1, 4, 4, false},
      {"tempo 1.0", all, 1.0, 1, 2.5, 0, 0, 4, 4, -1, 1, 2.0, -1, -1, 4, 4, false},
      {"signature 0/0", all, 100, 1, 2.5, 0, 0, 0, 0, 100, 1, 2.0, -1, -1, 1, 1, false},
      {"bar without signature", vst3::kBarPositionValid, 100, 1, 3.5, 0, 0, 6, 8, -1, -1, 4.0, -1, -1, 4, 4, false},
      {"bar before the start, half to even", all, 100, 1, -2.5, 0, 0, 4, 4, 100, 1, -2.0, -1, -1, 4, 4, false},
      {"bar in 6/8 past a half", all, 100, 1, -1.3, 0, 0, 6, 8, 100, 1, -1.5, -1, -1, 6, 8, false},
      {"loop", vst3::kCycleActive, 0, 0, 0, 4, 8, 4, 4, -1, -1, -1, 4, 8, 4, 4, false},
      {"loop not active", 0, 0, 0, 0, 4, 8, 4, 4, -1, -1, -1, -1, -1, 4, 4, false},
      {"empty loop", vst3::kCycleActive, 0, 0, 0, 4, 4 + 1e-11, 4, 4, -1, -1, -1, -1, -1, 4, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vst3::ProcessContext context = Vst3Context(c.state);
    // The sample position has no valid flag among those used here and is taken over even when the
    // state is 0.
    context.projectTimeSamples = 4800;
    context.tempo = c.tempo;
    context.projectTimeMusic = c.music;
    context.barPositionMusic = c.bar;
    context.cycleStartMusic = c.cycleStart;
    context.cycleEndMusic = c.cycleEnd;
    context.timeSigNumerator = c.numerator;
    context.timeSigDenominator = c.denominator;
    vst3::ProcessData& data = Bare(32);
    data.processContext = &context;
    processor_->process(data);
    const YPlaybackInfo& info = adapter_->playbackInfo;
    EXPECT_EQ(info.SamplePosition, 4800);
    EXPECT_EQ(info.Tempo, c.eTempo);
    EXPECT_EQ(info.SongPosition, c.eSong);
    EXPECT_EQ(info.BarStart, c.eBar);
    EXPECT_EQ(info.CycleStart, c.eCycleStart);
    EXPECT_EQ(info.CycleEnd, c.eCycleEnd);
    EXPECT_EQ(info.TimeSignatureNumerator, c.eNumerator);
    EXPECT_EQ(info.TimeSignatureDenominator, c.eDenominator);
    EXPECT_EQ(info.IsPlaying(), c.playing);
  }
  processor_->process(Bare(32));  // no context: nothing known
  EXPECT_EQ(adapter_->playbackInfo.SamplePosition, -1);
  EXPECT_EQ(adapter_->playbackInfo.Tempo, -1.0);
}

// ---- outgoing events ----

TEST_F(YAudioPluginVST3AdapterProcessTest, PluginMessagesLeaveAsTheirEvents) {
  // Note-off, note-on, controller and pitch bend have events of their own, while polyphonic
  // pressure, program change, a system byte and a message without a status byte leave as data. In
  // the controller and pitch bend events the high bits of 0xFF, 0x85 and 0x81 are cut off: 0x7F,
  // 0x05 and 0x01.
  const Bytes messages[] = {{0x83, 60, 127, 0}, {0x94, 61, 64, 0}, {0xB5, 7, 0xFF, 0x85},
                            {0xE6, 0x81, 0x40, 0}, {0xA7, 62, 5, 0}, {0xC8, 9, 0, 0}, {0xF8, 0, 0, 0}, {0x12, 1, 2, 3}};
  for (int32_t i = 0; i < 8; ++i) adapter_->GenerateMIDIEvent(i * 2, messages[i].data(), 4);
  const auto out = Deliver();
  ASSERT_EQ(out.size(), 8u);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(out[i].busIndex, 0);
    EXPECT_EQ(out[i].sampleOffset, i * 2);
    EXPECT_EQ(out[i].ppqPosition, 0.0);
    EXPECT_EQ(out[i].flags, 0);
  }
  EXPECT_EQ(RawType(out[0]), 1);
  EXPECT_EQ(out[0].noteOff.channel, 3);
  EXPECT_EQ(out[0].noteOff.pitch, 60);
  EXPECT_EQ(out[0].noteOff.velocity, 1.0f);
  EXPECT_EQ(out[0].noteOff.noteId, -1);
  EXPECT_EQ(out[0].noteOff.tuning, 0.0f);
  EXPECT_EQ(RawType(out[1]), 0);
  EXPECT_EQ(out[1].noteOn.channel, 4);
  EXPECT_EQ(out[1].noteOn.pitch, 61);
  EXPECT_EQ(out[1].noteOn.velocity, 64.0f / 127.0f);
  EXPECT_EQ(out[1].noteOn.length, 0);
  EXPECT_EQ(out[1].noteOn.noteId, -1);
  EXPECT_EQ(RawType(out[2]), 65535);
  EXPECT_EQ(out[2].midiCCOut.controlNumber, 7);
  EXPECT_EQ(out[2].midiCCOut.channel, 5);
  EXPECT_EQ(out[2].midiCCOut.value, 0x7F);
  EXPECT_EQ(out[2].midiCCOut.value2, 0x05);
  EXPECT_EQ(RawType(out[3]), 65535);
  // VST3 numbers pitch bend as controller 129; value holds the low seven bits and value2 the high
  // ones.
  EXPECT_EQ(out[3].midiCCOut.controlNumber, 129);
  EXPECT_EQ(out[3].midiCCOut.channel, 6);
  EXPECT_EQ(out[3].midiCCOut.value, 0x01);
  EXPECT_EQ(out[3].midiCCOut.value2, 0x40);
  for (int32_t i = 4; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(RawType(out[i]), 2);
    EXPECT_EQ(out[i].data.size, 4u);
    EXPECT_EQ(out[i].data.type, 0u);
    ASSERT_NE(out[i].data.bytes, nullptr);
    EXPECT_EQ(std::memcmp(out[i].data.bytes, messages[i].data(), 4), 0);
    // The pointer designates the last 8 bytes of the adapter's own record, which stays readable.
    const auto* record = reinterpret_cast<const vst3::Event*>(out[i].data.bytes - 40);
    // An event's header takes 24 bytes and the fields of a data event 16 more, so the four message
    // bytes fit into what is left from byte 40, and stepping back 40 reaches the record.
    EXPECT_EQ(record->sampleOffset, i * 2);
    EXPECT_EQ(RawType(*record), 2);
  }
  EXPECT_EQ(adapter_->GetQueuedOutgoingEventCount(), 0);
}

TEST_F(YAudioPluginVST3AdapterProcessTest, WithoutAnOutputListTheNewest1024Wait) {
  // The message carries i in two 7-bit halves. 1500 events go into a queue for 1024, and the
  // oldest 476 give way, so the events that leave start with offset 476.
  for (int32_t i = 0; i < 1500; ++i) {
    const uint8_t message[4] = {0xB0, static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>((i >> 7) & 0x7F), 0};
    adapter_->GenerateMIDIEvent(i, message, 4);
  }
  processor_->process(Block(64));  // no list: the queue stays
  EXPECT_EQ(adapter_->GetQueuedOutgoingEventCount(), 1024);
  const auto out = Deliver();
  ASSERT_EQ(out.size(), 1024u);
  for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(out[i].sampleOffset, 476 + i) << i;
  EXPECT_EQ(Deliver().size(), 0u);
}

// ---- audio and latency ----

TEST_F(YAudioPluginVST3AdapterProcessTest, OutputEqualsADirectProcessOfATwinInstance) {
  vst3::FUnknown* twinUnknown = YVST3DispatchCreateInstance(nullptr, "Corvane", "");
  ASSERT_NE(twinUnknown, nullptr);
  vst3::IAudioProcessor* twinProcessor = nullptr;
  ASSERT_EQ(twinUnknown->queryInterface(vst3::IAudioProcessor::iid.data, reinterpret_cast<void**>(&twinProcessor)), 0);
  auto* twin = static_cast<YAudioPluginVST3Adapter*>(twinProcessor);
  twin->StopInterfaceTick();
  Vst3TestHost::HostApplication application;
  // VST3's order: initialize, then the set-up, then active, then processing.
  twin->initialize(&application);
  vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
  twin->setupProcessing(setup);
  twin->setActive(1);
  twin->setProcessing(1);

  const int32_t n = 256;
  std::vector<float> in(static_cast<size_t>(n) * 2);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
  std::vector<float> twinOut(static_cast<size_t>(n) * 2);
  for (int32_t block = 0; block < 6; ++block) {
    SCOPED_TRACE(block);
    const double value = 0.2 + 0.1 * block;
    changes_.Add(0, 17 * block, value);
    vst3::ProcessData& data = Block(n);
    std::copy_n(in.data(), n, data.inputs[0].channelBuffers32[0]);
    std::copy_n(in.data() + n, n, data.inputs[0].channelBuffers32[1]);
    data.inputParameterChanges = &changes_;
    processor_->process(data);
    changes_.Clear();

    // The twin gets the same value at the same offset, 17 * block, straight into the plug-in; the
    // set has to come before ProcessAudio to count for this block.
    twin->GetPlugin()->HostSetParameter(17 * block, 0, value, true);
    std::vector<float> twinIn = in;
    float* inputs[2] = {twinIn.data(), twinIn.data() + n};
    float* outputs[2] = {twinOut.data(), twinOut.data() + n};
    twin->ProcessAudio(inputs, outputs, n);
    for (int32_t c = 0; c < 2; ++c) {
      // Bit by bit and without tolerance: going through the adapter must add nothing to the sound.
      ASSERT_EQ(std::memcmp(data.outputs[0].channelBuffers32[c], outputs[c], sizeof(float) * n), 0) << c;
    }
  }
  // The creation and the query each gave a reference, so after terminate two are released.
  twin->terminate();
  twinProcessor->release();
  twinUnknown->release();
}

// A state load or a set-up holds the ProcessingLock on the host's thread: the block neither waits
// nor reads what the load is changing; the host hears its input and the block's changes are dropped.
TEST_F(YAudioPluginVST3AdapterProcessTest, BlockWhileAnotherThreadHoldsThePluginPassesTheInputThrough) {
  const int32_t n = 64;
  changes_.Add(0, 0, 0.5);
  vst3::ProcessData& data = Block(n);
  for (int32_t c = 0; c < 2; ++c) {
    // Different ramps per channel and a filler of 7.0 in the output, so swapped channels or an
    // untouched buffer would show.
    for (int32_t i = 0; i < n; ++i) data.inputs[0].channelBuffers32[c][i] = 0.25f * static_cast<float>(c + 1) + 0.001f * i;
    std::fill_n(data.outputs[0].channelBuffers32[c], n, 7.0f);
  }
  data.inputParameterChanges = &changes_;
  {
    const YLockHolder busy(Plugin()->GetProcessingLock());
    EXPECT_EQ(processor_->process(data), vst3::kResultOk);
  }
  changes_.Clear();

  for (int32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(std::memcmp(data.outputs[0].channelBuffers32[c], data.inputs[0].channelBuffers32[c], sizeof(float) * n), 0)
        << "channel " << c;
  }
  EXPECT_EQ(Gain(), 1.0);
}

TEST_F(YAudioPluginVST3AdapterProcessTest, ALatencyFoundInABlockReachesTheHostFromTheTick) {
  CorvaneTestShape shape;
  shape.latency = 64;  // what the tick has not told the host yet
  Start(shape);
  adapter_->ReportLatency(999);
  handler_.Clear();
  Plugin()->latency = 999;  // the last latency told differs from the plug-in's
  Plugin()->SetLatencyCheckCountdown(0);
  processor_->process(Block(64));
  // 8 is VST3's restart flag for a changed latency. The block notes the change but must not call
  // the host from the audio thread; ExpireTouches, called here as the tick, passes it on once.
  EXPECT_EQ(handler_.CountRestarts(8), 0);
  EXPECT_TRUE(handler_.Calls().empty());
  adapter_->ExpireTouches();
  EXPECT_EQ(handler_.CountRestarts(8), 1);

  // Reached directly under the audio thread's marker, the same.
  handler_.Clear();
  {
    const YAudioPluginBase::AudioThreadScope marker;
    adapter_->ReportLatency(32);
  }
  EXPECT_TRUE(handler_.Calls().empty());
  // The new latency is stored at once, while the call announcing it to the host is still due.
  EXPECT_EQ(adapter_->GetHostLatency(), 32);
  EXPECT_EQ(adapter_->GetLatencyReportPending(), 1);
}

TEST_F(YAudioPluginVST3AdapterProcessTest, SteadyBlocksAllocateNothing) {
  for (int32_t i = 0; i < 32; ++i) changes_.Add(static_cast<vst3::ParamID>(i % 2 == 0 ? 0 : 10000 + i), i, 0.5);
  for (int32_t i = 0; i < 16; ++i) events_.Add(Vst3EventList::NoteOn(i * 4, 0, static_cast<int16_t>(40 + i), 0.7f));
  // Room for the test's own list, whose growth would otherwise be counted against the adapter.
  output_.events.reserve(1024);
  vst3::ProcessData& data = Block(512);
  data.inputParameterChanges = &changes_;
  data.inputEvents = &events_;
  data.outputEvents = &output_;
  const uint8_t message[4] = {0xB0, 1, 2, 0};
  auto run = [&] {
    for (int32_t i = 0; i < 16; ++i) adapter_->GenerateMIDIEvent(i, message, 4);
    output_.events.clear();
    processor_->process(data);
  };
  // Buffers that grow on first use do so here, before the counting.
  for (int32_t warm = 0; warm < 4; ++warm) run();
  EXPECT_EQ(test_support::CountAllocations(run), 0);
  EXPECT_EQ(output_.events.size(), 16u);
}

// ---- stress ----

TEST_F(YAudioPluginVST3AdapterProcessTest, StressThreadsRandomBlocksStormsAndStateRoundTrips) {
  // Fixed seeds give the same blocks in each run, though the two threads still interleave freely.
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> blockSize(1, 1024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double rates[] = {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};

  std::atomic<bool> stop{false};
  YProgressWatchdog watchdog("blocks against a controller thread", {"audio thread", "controller thread"});
  std::thread controllerThread([&] {
    std::mt19937 own(5);
    double sink = 0.0;
    while (!stop.load(std::memory_order_relaxed)) {
      // Ids 0 and 1 are rows and 2 to 39 are unknown, so the sets mix kept and ignored ones.
      const vst3::ParamID id = static_cast<vst3::ParamID>(own() % 40);
      controller_->setParamNormalized(id, static_cast<double>(own() % 1000) / 999.0);
      sink += controller_->getParamNormalized(static_cast<vst3::ParamID>(own() % 40));
      sink += controller_->getParamNormalized(32767);
      watchdog.Advance(1);
    }
    watchdog.Done(1);
    // Summing uses the answers; the sum can't be below 0 or NaN unless some read went wrong.
    EXPECT_GE(sink, 0.0);
  });

  Vst3TestHost::MemoryStream stream;
  for (int32_t block = 0; block < 300; ++block) {
    watchdog.Advance(0);
    // Set-up and state changes happen between blocks on the thread that also runs the blocks, so
    // the controller thread is the rival here.
    if (block % 50 == 0) {
      vst3::ProcessSetup setup = Vst3TestHost::Setup(rates[random() % 5]);
      processor_->setupProcessing(setup);
    }
    if (block % 75 == 0) {
      stream.bytes.clear();
      stream.position = 0;
      ASSERT_EQ(component_->getState(&stream), vst3::kResultOk);
      stream.position = 0;
      ASSERT_EQ(component_->setState(&stream), vst3::kResultOk);
    }
    const int32_t n = blockSize(random);
    for (int32_t q = 0; q < 8; ++q) {
      const vst3::ParamID id = q < 2 ? static_cast<vst3::ParamID>(q)
                                     : (q == 2 ? 32767u : (q == 3 ? 32766u : 10000u + static_cast<uint32_t>(random() % 2200)));
      // Offsets come unsorted within 0 ... n - 1, and values run from -0.1 to 1.1 to bring in the
      // clamping. The controller ids reach 12199, past the last valid one, 12079.
      for (int32_t p = 0; p < 40; ++p) changes_.Add(id, static_cast<int32_t>(random() % static_cast<uint32_t>(n)), unit(random) * 1.2 - 0.1);
    }
    for (int32_t e = 0; e < 200; ++e) {
      const int32_t offset = static_cast<int32_t>(random() % static_cast<uint32_t>(n));
      // Pitches up to 139 and channels up to 16 mix in events that have to be ignored.
      const auto pitch = static_cast<int16_t>(random() % 140);
      events_.Add(e % 2 == 0 ? Vst3EventList::NoteOn(offset, static_cast<int16_t>(random() % 17), pitch,
                                                     static_cast<float>(unit(random)))
                             : Vst3EventList::NoteOff(offset, static_cast<int16_t>(random() % 17), pitch, 0.5f));
    }
    const uint8_t message[4] = {0x90, 60, 100, 0};
    for (int32_t e = 0; e < 40; ++e) adapter_->GenerateMIDIEvent(e, message, 4);
    vst3::ProcessData& data = Block(n);
    data.inputParameterChanges = &changes_;
    data.inputEvents = &events_;
    output_.events.clear();
    // Every third block, from the first, has no output list, so its 40 messages wait and join
    // those of the next.
    data.outputEvents = block % 3 == 0 ? nullptr : &output_;
    ASSERT_EQ(processor_->process(data), vst3::kResultOk);
    changes_.Clear();
    events_.events.clear();
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(std::isfinite(data.outputs[0].channelBuffers32[c][i]));
    }
  }
  stop.store(true);
  controllerThread.join();
  // Signed off after the join, so a controller thread that hangs is still watched.
  watchdog.Done(0);
  EXPECT_TRUE(vst3_test::TakeRecords().empty());
}

}  // namespace
