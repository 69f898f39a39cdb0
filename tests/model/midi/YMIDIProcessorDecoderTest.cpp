// The raw-byte decoder of YMIDIProcessor: value scalings against their exact fractions, 14-bit
// controller pairs and bank select, the pan and pedal mapping, ignored bytes, event times and the
// note bytes of the output.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/midi/YMIDIProcessor.h"
#include "model/midi/YMIDITestSupport.h"

namespace {

using midi_test::Call;
using midi_test::Msg;
using midi_test::Recorder;

// One row of the table below. Messages go to a single processor in order, because a later byte is
// read against the coarse value remembered from an earlier one.
struct ControllerCase {
  const char* name;
  std::vector<YMIDIBytes> messages;
  // Expected controller reports, in order: number and value.
  std::vector<std::pair<int32_t, double>> reports;
};

TEST(YMIDIProcessorTest, ControllerValuesAndPairs) {
  // A lone byte b becomes (max(b, 1) - 1) / 126, so bytes 0 and 1 both give 0 and 64 gives exactly
  // one half. A coarse byte on controller n followed by a fine byte on n + 32 becomes (coarse *
  // 128 + fine - 1) / 16382, also floored at 0: 5 then 1 gives 641 - 1 = 640. The coarse byte is
  // still reported at once, so a pair yields two reports for n.
  const ControllerCase cases[] = {
      {"byte 0", {Msg(0xB0, 1, 0)}, {{1, 0.0}}},
      {"byte 1", {Msg(0xB0, 1, 1)}, {{1, 0.0}}},
      {"byte 64", {Msg(0xB0, 1, 64)}, {{1, 63.0 / 126.0}}},
      {"byte 127", {Msg(0xB0, 1, 127)}, {{1, 1.0}}},
      {"data byte masked", {Msg(0xB0, 1, 0xFF)}, {{1, 1.0}}},
      {"pair 0/0", {Msg(0xB0, 1, 0), Msg(0xB0, 33, 0)}, {{1, 0.0}, {1, 0.0}}},
      {"pair 127/127", {Msg(0xB0, 1, 127), Msg(0xB0, 33, 127)}, {{1, 1.0}, {1, 1.0}}},
      {"pair 64/0", {Msg(0xB0, 1, 64), Msg(0xB0, 33, 0)}, {{1, 63.0 / 126.0}, {1, 8191.0 / 16382.0}}},
      {"unmatched fine", {Msg(0xB0, 1, 5), Msg(0xB0, 34, 64)}, {{1, 4.0 / 126.0}, {34, 63.0 / 126.0}}},
      {"pair completes once", {Msg(0xB0, 1, 5), Msg(0xB0, 33, 1), Msg(0xB0, 33, 1)},
       {{1, 4.0 / 126.0}, {1, 640.0 / 16382.0}, {33, 0.0}}},
      {"newer coarse wins", {Msg(0xB0, 1, 5), Msg(0xB0, 2, 6), Msg(0xB0, 33, 0)},
       {{1, 4.0 / 126.0}, {2, 5.0 / 126.0}, {33, 0.0}}},
      {"above 63 never pairs", {Msg(0xB0, 1, 5), Msg(0xB0, 65, 0)}, {{1, 4.0 / 126.0}, {65, 0.0}}},
  };
  for (const ControllerCase& c : cases) {
    // A fresh processor for each row: a coarse byte left waiting by one case would otherwise pair
    // with the next.
    Recorder p;
    for (const YMIDIBytes& m : c.messages) p.ProcessMIDIEvent(0, m);
    const std::vector<Call> got = p.Of("Controller");
    // Fatal on a mismatch, because the loop below indexes both lists by the same counter.
    ASSERT_EQ(got.size(), c.reports.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].number, c.reports[i].first) << c.name << " #" << i;
      // Compared without tolerance: the decoder has to produce the very double that the written
      // fraction evaluates to.
      EXPECT_EQ(got[i].value, c.reports[i].second) << c.name << " #" << i;
    }
  }
}

TEST(YMIDIProcessorTest, PendingPairSurvivesOtherMessagesAndReset) {
  Recorder p;
  p.ProcessMIDIEvent(0, Msg(0xB0, 1, 2));
  // 40 would complete a pair for controller 8, not for the waiting controller 1.
  p.ProcessMIDIEvent(0, Msg(0xB0, 40, 9));  // unmatched: reported as itself, pair kept
  p.ProcessMIDIEvent(0, Msg(0x90, 60, 100));
  p.Reset();
  EXPECT_EQ(p.GetPendingPairController(), 1);
  // 33 is 1 + 32, so it completes the pair begun before the note and the reset; the coarse value 2
  // must have been kept along with the number.
  p.ProcessMIDIEvent(0, Msg(0xB0, 33, 3));
  const std::vector<Call> got = p.Of("Controller");
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].number, 40);
  EXPECT_EQ(got[2].number, 1);
  EXPECT_EQ(got[2].value, (2 * 128 + 3 - 1) / 16382.0);
  // 0xFF stands for no pair waiting; completing a pair clears it.
  EXPECT_EQ(p.GetPendingPairController(), 0xFF);
}

// Bank select keeps a number for each channel, taken from the low four status bits. A coarse byte
// alone stores the plain value (5, not 5 * 128); the fine byte then turns it into 5 * 128 + 7 =
// 647.
TEST(YMIDIProcessorTest, BankSelectPerChannel) {
  Recorder p;
  p.ProcessMIDIEvent(0, Msg(0xB2, 0, 5));
  EXPECT_EQ(p.GetBankSelect(2), 5);
  p.ProcessMIDIEvent(0, Msg(0xB2, 32, 7));
  EXPECT_EQ(p.GetBankSelect(2), 5 * 128 + 7);
  p.ProcessMIDIEvent(0, Msg(0xB3, 0, 9));
  EXPECT_EQ(p.GetBankSelect(3), 9);
  EXPECT_EQ(p.GetBankSelect(2), 5 * 128 + 7);
  EXPECT_EQ(p.GetBankSelect(0), 0);
  p.ProcessMIDIEvent(0, Msg(0xB0, 64, 127));
  // Bank numbers outlive a reset, just as the waiting coarse value does.
  p.Reset();
  EXPECT_EQ(p.GetBankSelect(2), 5 * 128 + 7);
  EXPECT_EQ(p.GetBankSelect(3), 9);
}

// Pan stretches the controller scale to -1..1 as 2 * v - 1: byte 64 is 63 / 126 = 0.5 and lands
// exactly on the centre, while bytes 0 and 1 both mean hard left.
TEST(YMIDIProcessorTest, PanVolumeAndPedalThreshold) {
  struct Case {
    uint8_t controller, data;
    const char* op;
    double value;
  } cases[] = {
      {10, 64, "Pan", 0.0},   {10, 127, "Pan", 1.0},   {10, 0, "Pan", -1.0},
      {10, 1, "Pan", -1.0},   {7, 127, "Volume", 1.0}, {7, 64, "Volume", 0.5},
  };
  for (const Case& c : cases) {
    Recorder p;
    p.ProcessMIDIEvent(0, Msg(0xB0, c.controller, c.data));
    const std::vector<Call> got = p.Of(c.op);
    ASSERT_EQ(got.size(), 1u) << int(c.controller) << "/" << int(c.data);
    EXPECT_EQ(got[0].value, c.value) << int(c.controller) << "/" << int(c.data);
    // The value is also stored in the processor's own field, not merely passed on.
    EXPECT_EQ(std::string(c.op) == "Pan" ? p.Pan : p.Volume, c.value);
  }
  // A pedal at exactly the threshold is pressed; just below it is not.
  Recorder p;
  // Called with a double because no data byte lands just under the threshold: 64 gives 0.5 and 63
  // already drops to 62 / 126.
  EXPECT_TRUE(p.ProcessMIDIController(0, 0.0, 0, 64, 0.5));
  EXPECT_TRUE(p.IsSustainOn());
  p.ProcessMIDIController(0, 0.0, 0, 64, std::nextafter(0.5, 0.0));
  EXPECT_FALSE(p.IsSustainOn());
  p.ProcessMIDIController(0, 0.0, 0, 66, 0.5);
  EXPECT_TRUE(p.IsSostenutoOn());
}

// Pressure is (max(b, 1) - 1) / 127, so it tops out at 126 / 127 rather than 1. Bend is (low + 128
// * high - 8192) / 8192: 0x00 0x40 is the centre, and the top value 16383 stops one step short of
// 1. Channel pressure, which has no note, reports 255 as its number.
TEST(YMIDIProcessorTest, PressureBendAndProgram) {
  struct Case {
    YMIDIBytes message;
    const char* op;
    int32_t number;
    double value;
  } cases[] = {
      {Msg(0xD1, 0), "Aftertouch", 255, 0.0},
      {Msg(0xD1, 1), "Aftertouch", 255, 0.0},
      {Msg(0xD1, 127), "Aftertouch", 255, 126.0 / 127.0},
      {Msg(0xA1, 60, 127), "Aftertouch", 60, 126.0 / 127.0},
      {Msg(0xA1, 60, 1), "Aftertouch", 60, 0.0},
      {Msg(0xE1, 0x00, 0x40), "PitchBend", -1, 0.0},
      {Msg(0xE1, 0x00, 0x00), "PitchBend", -1, -1.0},
      {Msg(0xE1, 0x7F, 0x7F), "PitchBend", -1, 8191.0 / 8192.0},
      {Msg(0xC1, 42), "ProgramChange", 42, 0.0},
  };
  for (const auto& c : cases) {
    Recorder p;
    EXPECT_TRUE(p.ProcessMIDIEvent(0, c.message));
    const std::vector<Call> got = p.Of(c.op);
    ASSERT_EQ(got.size(), 1u) << c.op << " " << int(c.message[0]) << " " << int(c.message[1]);
    EXPECT_EQ(got[0].channel, 1);
    EXPECT_EQ(got[0].value, c.value) << c.op << " " << int(c.message[1]);
    // -1 in the table marks pitch bend, which has no number to compare.
    if (c.number >= 0) {
      EXPECT_EQ(got[0].number, c.number);
    }
    if (std::string(c.op) == "Aftertouch") {
      EXPECT_EQ(got[0].event.Kind, YMIDINoteEvent::kPressure);
    }
    if (std::string(c.op) == "PitchBend") {
      EXPECT_EQ(p.PitchBend, c.value);
    }
  }
}

TEST(YMIDIProcessorTest, NoteMessages) {
  Recorder p;
  p.ProcessMIDIEvent(7, Msg(0x93, 60, 127));
  p.ProcessMIDIEvent(8, Msg(0x93, 60, 0));    // note-on with velocity 0 is a note-off
  // 0xBC & 0x7F is 60, so the stray high bit does not change the note.
  p.ProcessMIDIEvent(9, Msg(0x83, 0xBC, 64)); // note-off keeps its velocity; note byte masked
  const std::vector<Call> events = p.Of("NoteEvent");
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].event.Kind, YMIDINoteEvent::kNoteOn);
  EXPECT_EQ(events[0].event.Velocity, 1.0);
  EXPECT_EQ(events[0].event.Channel, 3);
  EXPECT_TRUE(events[0].on);
  EXPECT_EQ(events[1].event.Kind, YMIDINoteEvent::kNoteOff);
  EXPECT_EQ(events[1].event.Velocity, 0.0);
  EXPECT_EQ(events[2].event.Kind, YMIDINoteEvent::kNoteOff);
  EXPECT_EQ(events[2].event.Note, 60);
  EXPECT_EQ(events[2].event.Velocity, 64.0 / 127.0);
  EXPECT_EQ(events[2].event.Offset, 9);
  EXPECT_EQ(p.Count("Note"), 3);  // every decoded note is performed
}

// Values below 0x80 are not status bytes, and those from 0xF0 up are system messages without a
// channel. Both must return false before any operation is called.
TEST(YMIDIProcessorTest, IgnoredBytesDoNothing) {
  for (int32_t status : {0x00, 0x3C, 0x7F, 0xF0, 0xF8, 0xFE, 0xFF}) {
    Recorder p;
    EXPECT_FALSE(p.ProcessMIDIEvent(0, Msg(static_cast<uint8_t>(status), 60, 100))) << status;
    EXPECT_TRUE(p.calls.empty()) << status;
  }
}

TEST(YMIDIProcessorTest, EventTime) {
  Recorder p;
  p.Tempo = 90.0;
  p.SampleRate = 44100.0;
  p.Position = 12.5;
  p.ProcessMIDIEvent(441, Msg(0xB0, 1, 1));
  // 441 samples at 44100 Hz are 0.01 s, which at tempo 90 is 0.015; added to Position this gives
  // 12.515. The comparison allows a few rounding units, so the order of the multiplications is
  // free.
  EXPECT_DOUBLE_EQ(p.Of("Controller")[0].time, 441.0 * 90.0 / (44100.0 * 60.0) + 12.5);
  // Before set-up: no division by a zero or unset rate.
  for (double rate : {0.0, 0.5, -48000.0, std::numeric_limits<double>::quiet_NaN()}) {
    Recorder q;
    q.SampleRate = rate;
    q.Position = 3.0;
    q.ProcessMIDIEvent(100, Msg(0xB0, 1, 1));
    // With an unusable rate the sample offset adds nothing and the time is Position alone. A rate
    // of 0.5 counts as unusable too, so testing for zero would not be enough.
    EXPECT_EQ(q.Of("Controller")[0].time, 3.0) << rate;
  }
}

// Overrides the sending call that SendNote ends in, so the finished bytes can be compared.
class CapturingOutput : public YMIDIOutput {
 public:
  std::vector<std::pair<int32_t, YMIDIBytes>> sent;
  void SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes) override { sent.push_back({offset, bytes}); }
};

// The status byte is 0x90 or 0x80 plus the channel's low four bits: channel 17 becomes 1, and note
// 200 becomes 72. Velocity is clamped to 0..1 and multiplied by 127, with NaN sent as 0. A note-on
// whose velocity ends at 0 keeps its 0x9n status, although the decoder above would read it as a
// note-off.
TEST(YMIDIOutputTest, SendNoteBytes) {
  struct Case {
    int32_t channel, note;
    double velocity;
    bool on;
    YMIDIBytes bytes;
  } cases[] = {
      {0, 60, 1.0, true, {0x90, 60, 127, 1}},
      {15, 127, 0.0, false, {0x8F, 127, 0, 1}},
      {2, 64, 0.5, true, {0x92, 64, 64, 1}},          // 63.5 rounds to nearest, away from zero
      {2, 64, 0.499 / 1.0, true, {0x92, 64, 63, 1}},
      {3, 61, 2.0, true, {0x93, 61, 127, 1}},         // out-of-range velocities clamp
      {3, 61, -1.0, true, {0x93, 61, 0, 1}},
      {3, 61, std::numeric_limits<double>::quiet_NaN(), true, {0x93, 61, 0, 1}},
      {17, 200, 1.0, false, {0x81, 200 & 0x7F, 127, 1}},  // masked to valid data bytes
  };
  for (const Case& c : cases) {
    CapturingOutput out;
    out.SendNote(33, c.channel, c.note, c.velocity, c.on);
    ASSERT_EQ(out.sent.size(), 1u);
    EXPECT_EQ(out.sent[0].first, 33);
    EXPECT_EQ(out.sent[0].second, c.bytes) << c.channel << " " << c.note << " " << c.velocity;
  }
  YMIDIProcessor processor;  // the base output sends nothing and does not fail
  processor.SendNote(0, 0, 60, 1.0, true);
}

}  // namespace
