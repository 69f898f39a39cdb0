// Note bookkeeping of YMIDIProcessorBase: the sustain and sostenuto pedals, all notes off, resets,
// channels from callers other than the decoder, and the no-allocation promise of the audio thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/YModelTestSupport.h"
#include "model/midi/YMIDIProcessor.h"
#include "model/midi/YMIDITestSupport.h"

namespace {

using midi_test::Call;
using midi_test::Consistent;
using midi_test::Msg;
using midi_test::Recorder;

// Drives a recording processor and checks the invariant after every event.
class YMIDIProcessorNotesTest : public ::testing::Test {
 protected:
  // Runs one message through the decoder and then checks the note tables, so a broken count is
  // reported at the event that caused it. ASSERT_TRUE returns only from this helper, so the test
  // itself goes on after a failure here.
  void Send(uint8_t s, uint8_t b1, uint8_t b2 = 0, int32_t offset = 0) {
    p.ProcessMIDIEvent(offset, Msg(s, b1, b2));
    ASSERT_TRUE(Consistent(p)) << std::hex << int(s) << " " << std::dec << int(b1) << " " << int(b2);
  }
  // The channel is the zero-based low half of the status byte, so only 0 to 15 fit: channel 2
  // gives 0x92, while 16 would change the message kind.
  void On(int32_t channel, int32_t note) { Send(static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note), 100); }
  void Off(int32_t channel, int32_t note) { Send(static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 64); }
  // The pedal message is sent on channel 0. Tests that need the pedal of another channel call Send
  // with their own status byte.
  void Pedal(uint8_t controller, bool down, int32_t offset = 0) {
    Send(0xB0, controller, down ? 127 : 0, offset);
  }
  // The performed note-offs after the last mark.
  std::vector<Call> NoteOffsSince(size_t mark) const {
    // Held note-offs are recorded as Note too, so this list would include one absorbed after the
    // mark. Callers therefore take the mark after the key is lifted and before the event that
    // should release it.
    std::vector<Call> out;
    for (size_t i = mark; i < p.calls.size(); ++i) {
      if (p.calls[i].op == "Note" && !p.calls[i].event.IsNoteOn()) out.push_back(p.calls[i]);
    }
    return out;
  }

  Recorder p;
};

TEST_F(YMIDIProcessorNotesTest, SustainHoldsNoteUntilPedalUp) {
  p.Tempo = 120.0;
  p.SampleRate = 48000.0;
  Pedal(64, true);
  On(0, 60);
  Off(0, 60);
  // The copy matters: Of returns a temporary vector, and a reference to its last element would
  // dangle after this line.
  const Call absorbed = p.Of("Note").back();
  EXPECT_TRUE(absorbed.event.Held);
  EXPECT_EQ(absorbed.event.NoteCount, 1);
  EXPECT_EQ(p.GetSounding(0, 60), 1);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalPending + 60), 1);
  const size_t mark = p.calls.size();
  Pedal(64, false, 480);
  const std::vector<Call> offs = NoteOffsSince(mark);
  ASSERT_EQ(offs.size(), 1u);
  EXPECT_EQ(offs[0].event.Offset, 480);
  // Time is in beats: 480 samples at 48000 Hz are 0.01 s, and at 120 beats per minute that is
  // 0.02. The release carries the offset and time of the pedal message, not those of the absorbed
  // key.
  EXPECT_DOUBLE_EQ(offs[0].event.Time, 480.0 * 120.0 / (48000.0 * 60.0));
  EXPECT_EQ(offs[0].event.Velocity, 0.0);
  EXPECT_EQ(offs[0].event.NoteCount, 0);
  EXPECT_EQ(offs[0].event.ChannelCount, 0);
  EXPECT_FALSE(offs[0].event.Held);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
}

TEST_F(YMIDIProcessorNotesTest, TwoPairsOfOneKeyGiveTwoNoteOffs) {
  // The pedal arrives on channel 0 but holds the notes of channel 2 below. Sustain acts across
  // channels, unlike sostenuto, which latches only the channel of its own message.
  Pedal(64, true);
  On(2, 60);
  Off(2, 60);
  On(2, 60);
  Off(2, 60);
  On(5, 61);  // another channel, still held at release
  EXPECT_EQ(p.GetSounding(2, 60), 2);
  const size_t mark = p.calls.size();
  Pedal(64, false);
  const std::vector<Call> offs = NoteOffsSince(mark);
  ASSERT_EQ(offs.size(), 2u);
  // NoteCount is the count left after the release, so the two note-offs of the same key report 1
  // and then 0.
  EXPECT_EQ(offs[0].event.NoteCount, 1);
  EXPECT_EQ(offs[1].event.NoteCount, 0);
  EXPECT_EQ(offs[1].event.Channel, 2);
  EXPECT_EQ(p.GetSounding(5, 61), 1);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 1);
}

TEST_F(YMIDIProcessorNotesTest, NoteOffOfSilentKeyIsHeldAndCountsNothing) {
  // No note-on came first. The event is still performed, marked as held, and the counts stay at 0
  // instead of dropping to -1.
  Off(4, 70);
  const Call note = p.Of("Note").back();
  EXPECT_TRUE(note.event.Held);
  EXPECT_EQ(note.event.NoteCount, 0);
  EXPECT_EQ(note.event.ChannelCount, 0);
  for (int32_t i = 0; i < YMIDIProcessorBase::kTotalCount; ++i) EXPECT_EQ(p.GetTotal(i), 0) << i;
}

TEST_F(YMIDIProcessorNotesTest, SostenutoLatchesSoundingNotes) {
  On(1, 60);
  On(1, 64);
  Pedal(66, true);  // latch 60 and 64 on channel 1 (the event's channel must be 1)
  EXPECT_EQ(p.GetSostenuto(1, 60), 0);  // the pedal came on channel 0, which has no notes
  Send(0xB1, 66, 127);
  EXPECT_EQ(p.GetSostenuto(1, 60), 1);
  On(1, 67);     // not latched
  Off(1, 60);    // latched: held
  EXPECT_TRUE(p.Of("Note").back().event.Held);
  Off(1, 67);    // released normally
  EXPECT_FALSE(p.Of("Note").back().event.Held);
  const size_t mark = p.calls.size();
  Send(0xB1, 66, 0);  // releases 60 and 64, though 64's key is still down
  const std::vector<Call> offs = NoteOffsSince(mark);
  ASSERT_EQ(offs.size(), 2u);
  EXPECT_EQ(offs[0].event.Note, 60);
  EXPECT_EQ(offs[1].event.Note, 64);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
  Off(1, 64);  // the key's own note-off now finds nothing sounding
  EXPECT_TRUE(p.Of("Note").back().event.Held);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
}

TEST_F(YMIDIProcessorNotesTest, SustainAndSostenutoTogether) {
  On(0, 60);
  Send(0xB0, 66, 127);
  Pedal(64, true);
  // The note is now kept by two pedals. It must survive the release of the first and end exactly
  // once with the second, so the pending count and the latch may not each produce a note-off.
  Off(0, 60);  // pending under sustain, also latched
  const size_t mark = p.calls.size();
  Pedal(64, false);  // the latch keeps it
  EXPECT_TRUE(NoteOffsSince(mark).empty());
  EXPECT_EQ(p.GetSounding(0, 60), 1);
  Send(0xB0, 66, 0);
  EXPECT_EQ(NoteOffsSince(mark).size(), 1u);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
}

TEST_F(YMIDIProcessorNotesTest, DisabledPedalsDoNothing) {
  p.SustainEnabled = false;
  p.SostenutoEnabled = false;
  On(0, 60);
  Pedal(64, true);
  Pedal(66, true);
  EXPECT_FALSE(p.IsSustainOn());
  EXPECT_FALSE(p.IsSostenutoOn());
  Off(0, 60);
  EXPECT_FALSE(p.Of("Note").back().event.Held);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
}

TEST_F(YMIDIProcessorNotesTest, AllNotesOffAndResets) {
  // On a fresh processor there is nothing to release, and the call must not create channel tables
  // as a side effect.
  p.ProcessAllNotesOff(0, 0.0);
  EXPECT_EQ(p.Count("Note"), 0);
  EXPECT_FALSE(p.HasChannelTables(0));

  // Key 60 is struck twice so that its count is 2. With keys 61 and 62 that makes four sounding
  // notes, the last of them held only by the pedal once its key is lifted.
  On(0, 60);
  On(0, 60);
  On(3, 61);
  On(9, 62);
  Pedal(64, true);
  Off(9, 62);
  Send(0xB4, 0, 3);
  Send(0xB0, 5, 9);  // leaves a pending pair
  const size_t mark = p.calls.size();
  Send(0xB0, 123, 0);
  const std::vector<Call> offs = NoteOffsSince(mark);
  // Two for key 60, one for 61 and one for 62, in rising channel order. The pedal-held note is
  // released as well, and none of the four may be absorbed again by the sustain pedal.
  ASSERT_EQ(offs.size(), 4u);
  EXPECT_EQ(offs[0].event.NoteCount, 1);
  EXPECT_EQ(offs[1].event.NoteCount, 0);
  EXPECT_EQ(offs[3].event.Channel, 9);
  for (const Call& c : offs) EXPECT_FALSE(c.event.Held);
  int32_t resets = 0;
  for (size_t i = mark; i < p.calls.size(); ++i) resets += p.calls[i].op == "Reset" ? 1 : 0;
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(p.IsSustainOn());
  for (int32_t c = 0; c < 16; ++c) EXPECT_FALSE(p.HasChannelTables(c));
  // The note tables are gone, but the half-received controller pair and the bank select of channel
  // 4 belong to the decoder state and outlive all notes off.
  EXPECT_EQ(p.GetPendingPairController(), 5);
  EXPECT_EQ(p.GetBankSelect(4), 3);

  // Mono mode runs all notes off after forwarding.
  On(2, 50);
  const size_t monoMark = p.calls.size();
  Send(0xB2, 126, 0);
  EXPECT_EQ(NoteOffsSince(monoMark).size(), 1u);
  EXPECT_EQ(p.Count("MonoMode"), 1);

  // A program change changes no note state.
  On(2, 50);
  Send(0xC2, 7);
  EXPECT_EQ(p.GetSounding(2, 50), 1);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 1);
}

TEST_F(YMIDIProcessorNotesTest, ChannelsOutsideTheTablesAreIgnored) {
  Recorder child;
  p.AddChild(&child);
  // The event takes the channel as a byte, so -1 becomes 255 there, while the calls with a
  // separate channel argument receive the negative value itself. Both ends of the range check are
  // covered.
  for (int32_t channel : {16, 200, -1}) {
    YMIDINoteEvent e;
    e.Channel = static_cast<uint8_t>(channel);
    e.Note = 60;
    e.Kind = YMIDINoteEvent::kNoteOn;
    p.ProcessNoteEvent(e, true);
    p.ProcessNotePerformCore(e, true);
    p.ProcessAftertouch(e);
    p.ProcessSustain(0, 0.0, channel, true, 1.0);
    p.ProcessSostenuto(0, 0.0, channel, true, 1.0);
    p.ProcessMonoMode(0, 0.0, channel);
    p.ProcessProgramChange(0, 0.0, channel, 1);
    p.ProcessVolume(0, 0.0, channel, 0.9);
    p.ProcessPan(0, 0.0, channel, 0.9);
    p.ProcessPitchBend(0, 0.0, channel, 0.9);
    EXPECT_FALSE(p.ProcessMIDIController(0, 0.0, channel, 1, 0.9));
  }
  // An ignored channel must also stop the forwarding, not just the local bookkeeping.
  EXPECT_TRUE(child.calls.empty());
  EXPECT_FALSE(p.IsSustainOn());
  EXPECT_EQ(p.Volume, 0.5);
  EXPECT_EQ(p.Pan, 0.0);
  EXPECT_EQ(p.PitchBend, 0.0);
  EXPECT_TRUE(Consistent(p));
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
  // A stray key from a caller is kept out of the tables as well.
  YMIDINoteEvent stray;
  stray.Note = 200;
  stray.Kind = YMIDINoteEvent::kNoteOn;
  p.ProcessNotePerformCore(stray, true);
  EXPECT_EQ(p.GetTotal(YMIDIProcessorBase::kTotalAll), 0);
}

TEST_F(YMIDIProcessorNotesTest, WarmStreamDoesNotAllocate) {
  // Plain processors are used because a Recorder appends to its call list and would allocate by
  // itself.
  YMIDIProcessor parent;
  YMIDIProcessor children[3];
  for (YMIDIProcessor& c : children) parent.AddChild(&c);
  // The same lambda serves the warm-up and the measured run, so both take identical paths.
  const auto stream = [&] {
    for (int32_t round = 0; round < 4; ++round) {
      for (uint8_t ch = 0; ch < 16; ++ch) {
        parent.ProcessMIDIEvent(0, Msg(0xB0 | ch, 64, 127));
        parent.ProcessMIDIEvent(1, Msg(0x90 | ch, 60, 100));
        parent.ProcessMIDIEvent(2, Msg(0xB0 | ch, 66, 127));
        // The key is lifted while both pedals are down, which exercises the pending count and the
        // latch together. The two pedal releases below then end the note.
        parent.ProcessMIDIEvent(3, Msg(0x80 | ch, 60, 0));
        parent.ProcessMIDIEvent(4, Msg(0xE0 | ch, 0, 0x50));
        parent.ProcessMIDIEvent(5, Msg(0xD0 | ch, 30));
        parent.ProcessMIDIEvent(6, Msg(0xB0 | ch, 64, 0));
        parent.ProcessMIDIEvent(6, Msg(0xB0 | ch, 66, 0));
      }
      // All notes off drops the channel tables, so the next round has to obtain them again. The
      // measured run thus shows that this needs no heap allocation either, not only that existing
      // tables can be updated.
      parent.ProcessMIDIEvent(7, Msg(0xB0, 123, 0));
      parent.ProcessMIDIEvent(8, Msg(0x91, 61, 100));
      parent.ProcessResetAll();
      parent.Reset();
    }
  };
  stream();  // warm-up
  EXPECT_EQ(model_test::CountAllocations(stream), 0);
  EXPECT_TRUE(Consistent(parent));
}

}  // namespace
