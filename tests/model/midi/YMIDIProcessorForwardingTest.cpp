// How YMIDIProcessorBase passes events to its children: the enabled, channel, note-range and
// filter tests per operation, the operations that skip them, the stored values, re-entering a
// shared lock and the error guard of each named operation.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "model/midi/YMIDIProcessor.h"
#include "model/midi/YMIDITestSupport.h"

namespace {

using midi_test::Call;
using midi_test::Consistent;
using midi_test::Fault;
using midi_test::Msg;
using midi_test::Recorder;
using midi_test::ReportCapture;
using midi_test::ScriptedFilter;

// Not channel 0, so a mask test that ignored the event's channel would show up.
constexpr int32_t kChannel = 3;
constexpr uint8_t kNote = 60;

// Ties an operation to the one filter test that may block it and to the call a child should
// record.
struct Operation {
  const char* name;
  ScriptedFilter::Test test;
  const char* childOp;  // what the child receives
  std::function<void(YMIDIProcessorBase&)> send;
};

YMIDINoteEvent NoteOn() {
  YMIDINoteEvent e;
  e.Channel = kChannel;
  e.Note = kNote;
  e.Kind = YMIDINoteEvent::kNoteOn;
  e.Velocity = 0.5;
  return e;
}

// One row for each operation that is screened by a filter. All-notes-off and reset-all are absent
// because they follow other rules, tested separately below.
std::vector<Operation> Operations() {
  return {
      {"note", ScriptedFilter::kNote, "NoteEvent", [](YMIDIProcessorBase& p) { auto e = NoteOn(); p.ProcessNoteEvent(e, true); }},
      {"controller", ScriptedFilter::kController, "Controller", [](YMIDIProcessorBase& p) { p.ProcessMIDIController(0, 0.0, kChannel, 1, 0.5); }},
      {"sustain", ScriptedFilter::kSustain, "Sustain", [](YMIDIProcessorBase& p) { p.ProcessSustain(0, 0.0, kChannel, true, 1.0); }},
      {"sostenuto", ScriptedFilter::kSostenuto, "Sostenuto", [](YMIDIProcessorBase& p) { p.ProcessSostenuto(0, 0.0, kChannel, true, 1.0); }},
      {"mono", ScriptedFilter::kMono, "MonoMode", [](YMIDIProcessorBase& p) { p.ProcessMonoMode(0, 0.0, kChannel); }},
      {"aftertouch", ScriptedFilter::kAftertouch, "Aftertouch", [](YMIDIProcessorBase& p) { auto e = NoteOn(); e.Kind = YMIDINoteEvent::kPressure; p.ProcessAftertouch(e); }},
      {"program", ScriptedFilter::kProgram, "ProgramChange", [](YMIDIProcessorBase& p) { p.ProcessProgramChange(0, 0.0, kChannel, 4); }},
      {"volume", ScriptedFilter::kVolume, "Volume", [](YMIDIProcessorBase& p) { p.ProcessVolume(0, 0.0, kChannel, 0.7); }},
      {"pan", ScriptedFilter::kPan, "Pan", [](YMIDIProcessorBase& p) { p.ProcessPan(0, 0.0, kChannel, -0.25); }},
      {"bend", ScriptedFilter::kBend, "PitchBend", [](YMIDIProcessorBase& p) { p.ProcessPitchBend(0, 0.0, kChannel, 0.125); }},
  };
}

// Each operation is sent once to a parent with six children. Each child differs from a plain one
// in a single setting, so a wrong count points at the check responsible.
TEST(YMIDIProcessorBaseTest, ForwardingMatrix) {
  for (const Operation& op : Operations()) {
    YMIDIProcessor parent;
    Recorder plain, disabled, otherChannel, rejected, otherTestsRejected, outOfRange;
    ScriptedFilter rejecting, rejectingOthers;
    bool off = false;
    // The child holds a pointer to the flag and not a value, so the flag has to live as long as
    // the child is used.
    disabled.EnabledSource = &off;
    // Clears only bit 3; the child still accepts the other channels.
    otherChannel.ChannelMask = ~(1u << kChannel);
    rejecting.reject[op.test] = true;
    rejected.Filter = &rejecting;
    // The reverse of the rejecting filter: everything is refused except this operation's own test.
    // The event must still arrive, which shows that no foreign test is consulted for it.
    rejectingOthers.reject.fill(true);
    rejectingOthers.reject[op.test] = false;
    otherTestsRejected.Filter = &rejectingOthers;
    // The lowest accepted note is 61, one above the note sent.
    outOfRange.LowestNote = kNote + 1;
    // The children are local objects registered by address; the parent does not own them.
    for (Recorder* r : {&plain, &disabled, &otherChannel, &rejected, &otherTestsRejected, &outOfRange}) parent.AddChild(r);

    op.send(parent);
    EXPECT_EQ(plain.Count(op.childOp), 1) << op.name;
    EXPECT_EQ(otherTestsRejected.Count(op.childOp), 1) << op.name;
    EXPECT_EQ(disabled.Count(op.childOp), 0) << op.name;
    EXPECT_EQ(otherChannel.Count(op.childOp), 0) << op.name;
    EXPECT_EQ(rejected.Count(op.childOp), 0) << op.name;
    // The filter is asked exactly once per event, so a filter that keeps state would not advance
    // twice.
    EXPECT_EQ(rejecting.asked[op.test], 1) << op.name;
    // The note range screens notes only.
    EXPECT_EQ(outOfRange.Count(op.childOp), op.test == ScriptedFilter::kNote ? 0 : 1) << op.name;
    EXPECT_TRUE(Consistent(parent)) << op.name;
  }
}

TEST(YMIDIProcessorBaseTest, ForwardedArgumentsAndStoredValues) {
  YMIDIProcessor parent;
  // With no children and a controller the parent does not handle itself, nobody claims the event
  // and the answer is false.
  EXPECT_FALSE(parent.ProcessMIDIController(0, 0.0, 2, 9, 0.5));
  parent.ProcessVolume(0, 0.0, 2, 0.7);
  parent.ProcessPan(0, 0.0, 2, -0.25);
  parent.ProcessPitchBend(0, 0.0, 2, 0.125);
  EXPECT_EQ(parent.Volume, 0.7);  // stored without children
  EXPECT_EQ(parent.Pan, -0.25);
  EXPECT_EQ(parent.PitchBend, 0.125);

  Recorder child;
  parent.AddChild(&child);
  parent.ProcessSustain(11, 2.5, 2, true, 0.75);
  ASSERT_EQ(child.Count("Sustain"), 1);
  const Call c = child.Of("Sustain")[0];
  EXPECT_EQ(c.offset, 11);
  EXPECT_EQ(c.time, 2.5);
  EXPECT_EQ(c.channel, 2);
  EXPECT_TRUE(c.on);
  EXPECT_EQ(c.value, 0.75);
  auto e = NoteOn();
  // The parent is told not to perform the note, yet the child receives it with the flag set.
  parent.ProcessNoteEvent(e, false);
  EXPECT_TRUE(child.Of("NoteEvent")[0].on);  // children always perform
}

// All-notes-off ignores the enabled flag, channel mask and filter, so a child switched off in the
// middle of a note can still be silenced. Reset-all ignores the mask and filter but does skip
// disabled children.
TEST(YMIDIProcessorBaseTest, AllNotesOffAndResetAllReachTheirChildren) {
  YMIDIProcessor parent;
  Recorder disabled, otherChannel, filtered;
  ScriptedFilter rejectAll;
  rejectAll.reject.fill(true);
  bool off = false;
  disabled.EnabledSource = &off;
  // An empty mask accepts no channel at all.
  otherChannel.ChannelMask = 0;
  filtered.Filter = &rejectAll;
  for (Recorder* r : {&disabled, &otherChannel, &filtered}) parent.AddChild(r);
  parent.ProcessAllNotesOff(0, 0.0);
  for (Recorder* r : {&disabled, &otherChannel, &filtered}) EXPECT_EQ(r->Count("AllNotesOff"), 1);
  // Taken between the two calls so that the final check sees only resets caused by reset-all.
  const int32_t ownResets = disabled.Count("Reset");  // its own all-notes-off ended in its Reset
  parent.ProcessResetAll();
  EXPECT_EQ(disabled.Count("ResetAll"), 0);
  EXPECT_EQ(otherChannel.Count("ResetAll"), 1);
  EXPECT_EQ(filtered.Count("ResetAll"), 1);
  // Unchanged, so the disabled child was skipped entirely and not reset by another route.
  EXPECT_EQ(disabled.Count("Reset"), ownResets);
}

// For controller 1 the answer is the OR of the children's answers. Controllers 7, 123 and 126 are
// handled by the parent itself, so it returns true even when both children return false.
TEST(YMIDIProcessorBaseTest, ControllerResultsAreORed) {
  struct Case {
    bool first, second;
    uint8_t controller;
    bool expected;
  } cases[] = {
      {false, false, 1, false}, {true, false, 1, true}, {false, true, 1, true},
      {false, false, 7, true},  {false, false, 123, true}, {false, false, 126, true},
  };
  for (const Case& c : cases) {
    YMIDIProcessor parent;
    Recorder a, b;
    a.controllerResult = c.first;
    b.controllerResult = c.second;
    parent.AddChild(&a);
    parent.AddChild(&b);
    EXPECT_EQ(parent.ProcessMIDIController(0, 0.0, 0, c.controller, 0.5), c.expected) << int(c.controller);
    EXPECT_EQ(b.Count("Controller"), 1);  // a true answer does not stop the others
  }
}

// MIDI controller numbers end at 127. Larger values still fit the uint8_t argument and serve as a
// processor's own sources, so they are neither forwarded nor reported as handled.
TEST(YMIDIProcessorBaseTest, OwnSourcesAboveTheControllerRangeStayHere) {
  YMIDIProcessor parent;
  Recorder child;
  parent.AddChild(&child);
  for (int32_t number : {128, 130, 134, 255}) {
    EXPECT_FALSE(parent.ProcessMIDIController(0, 0.0, 0, static_cast<uint8_t>(number), 1.0));
  }
  EXPECT_TRUE(child.calls.empty());
  // An overriding processor still sees its own numbers.
  Recorder self;
  // The call reaches the override first; the range check sits in the base version and does not
  // hide the number from a derived class.
  self.ProcessMIDIController(0, 0.0, 0, 130, 1.0);
  EXPECT_EQ(self.Of("Controller").at(0).number, 130);
}

// The parent calls the child while holding the lock, and the child then takes the same lock on the
// same thread. A lock that could not be re-entered would hang here instead of failing a check.
TEST(YMIDIProcessorBaseTest, SharedLockIsReentered) {
  YLock lock;
  YMIDIProcessor parent;
  Recorder child;
  parent.Lock = &lock;
  child.Lock = &lock;
  parent.AddChild(&child);
  parent.ProcessMIDIEvent(0, Msg(0xB0, 64, 127));
  parent.ProcessMIDIEvent(0, Msg(0x90, 60, 100));
  parent.ProcessMIDIEvent(0, Msg(0x80, 60, 100));
  parent.ProcessMIDIEvent(0, Msg(0xB0, 64, 0));
  parent.ProcessMIDIEvent(0, Msg(0xB0, 123, 0));
  parent.ProcessResetAll();
  // The later all-notes-off and reset-all add nothing to this count, because the pedal release had
  // already ended the only note.
  EXPECT_EQ(child.Count("Note"), 3);  // on, absorbed off, off at pedal up
  EXPECT_FALSE(lock.IsHeldByCaller());  // every hold was released
}

// Describes one place where an exception is thrown and the guard expected to catch it, named by
// the context text that appears in its report.
struct GuardCase {
  const char* context;
  const char* failingOp;
  bool childFails;  // else the parent's own performed notes fail
  std::function<bool(Recorder& parent)> run;
};

// The qualified calls start in the base body and bypass the recorder's override, while virtual
// calls made inside that body still reach the recorder. Some operations appear twice since they
// can fail in two places: performing the parent's own note-offs, or forwarding to the child.
// Program change and pitch bend are caught only by the guard around the whole ProcessMIDIEvent
// call.
std::vector<GuardCase> GuardCases() {
  return {
      {"YMIDIProcessorBase::ProcessMIDIController", "Controller", true,
       [](Recorder& p) { return p.YMIDIProcessor::ProcessMIDIController(0, 0.0, 0, 1, 0.5); }},
      {"YMIDIProcessorBase::ProcessNotePerformCore", "Note", false,
       [](Recorder& p) { p.ProcessMIDIEvent(0, Msg(0x80, 60, 0)); return false; }},
      {"YMIDIProcessorBase::ProcessAllNotesOff", "AllNotesOff", true,
       [](Recorder& p) { p.YMIDIProcessor::ProcessAllNotesOff(0, 0.0); return false; }},
      {"YMIDIProcessorBase::ProcessAllNotesOff", "Note", false,
       [](Recorder& p) { p.YMIDIProcessor::ProcessAllNotesOff(0, 0.0); return false; }},
      {"YMIDIProcessorBase::ProcessSustain", "Note", false,
       [](Recorder& p) { p.YMIDIProcessor::ProcessSustain(0, 0.0, 0, false, 0.0); return false; }},
      {"YMIDIProcessorBase::ProcessSustain", "Sustain", true,
       [](Recorder& p) { p.YMIDIProcessor::ProcessSustain(0, 0.0, 0, false, 0.0); return false; }},
      {"YMIDIProcessorBase::ProcessSostenuto", "Note", false,
       [](Recorder& p) { p.YMIDIProcessor::ProcessSostenuto(0, 0.0, 0, false, 0.0); return false; }},
      {"YMIDIProcessor::ProcessMIDIEvent", "ProgramChange", true,
       [](Recorder& p) { return p.ProcessMIDIEvent(0, Msg(0xC0, 3)); }},
      {"YMIDIProcessor::ProcessMIDIEvent", "PitchBend", true,
       [](Recorder& p) { return p.ProcessMIDIEvent(0, Msg(0xE0, 0, 0)); }},
  };
}

// An exception must stop at the named guard, whatever its kind, and leave the note tables of
// parent and child in agreement even when it struck halfway through sending note-offs.
TEST(YMIDIProcessorBaseTest, GuardsEndFailuresAndKeepTablesConsistent) {
  for (Fault fault : {Fault::Domain, Fault::Foreign}) {
    for (const GuardCase& c : GuardCases()) {
      const std::string label = std::string(c.context) + " via " + c.failingOp;
      Recorder parent, child;
      parent.AddChild(&child);
      // Sounding, sustained and latched notes on two channels, so the pedal-up and all-notes-off
      // paths have note-offs to send.
      for (uint8_t ch : {0, 5}) {
        parent.ProcessMIDIEvent(0, Msg(0x90 | ch, 60, 100));
        parent.ProcessMIDIEvent(0, Msg(0x90 | ch, 62, 100));
      }
      // Sostenuto holds only notes already sounding when it is pressed, so it has to follow the
      // note-ons and precede the releases of note 62.
      parent.ProcessMIDIEvent(0, Msg(0xB0, 66, 127));
      parent.ProcessMIDIEvent(0, Msg(0xB0, 64, 127));
      // Released with the pedals down, so note 62 is kept by the pedals while note 60 is still
      // held by its key.
      parent.ProcessMIDIEvent(0, Msg(0x80, 62, 0));
      parent.ProcessMIDIEvent(0, Msg(0x85, 62, 0));
      Recorder& failing = c.childFails ? child : parent;
      // Armed only now; set earlier, the fault would strike during the preparation above.
      failing.failOn = c.failingOp;
      failing.fault = fault;
      // Limits the failure of performed notes to note-offs, the events these paths send.
      failing.failNoteOffsOnly = true;
      ReportCapture capture;
      const bool result = c.run(parent);
      EXPECT_FALSE(result) << label;
      // A domain exception is swallowed silently, while a foreign one must leave at least one
      // report.
      if (fault == Fault::Domain) {
        EXPECT_TRUE(ReportCapture::Reports().empty()) << label;
      } else {
        ASSERT_FALSE(ReportCapture::Reports().empty()) << label;
        // Several reports are allowed, since more than one note-off may fail, but each must carry
        // the same context. A different name would mean that another guard had caught the
        // exception.
        for (const std::string& r : ReportCapture::Reports()) EXPECT_EQ(r, std::string("SYSTEM EXCEPTION! ") + c.context) << label;
      }
      EXPECT_TRUE(Consistent(parent)) << label;
      EXPECT_TRUE(Consistent(child)) << label;
    }
  }
}

TEST(YMIDIProcessorBaseTest, ChildrenComeAndGo) {
  YMIDIProcessor parent;
  Recorder a, b;
  parent.AddChild(&a);
  parent.AddChild(&b);
  EXPECT_EQ(parent.GetChildCount(), 2);
  parent.RemoveChild(&a);
  // Removing a child that is no longer registered does nothing; the count stays at 1 and the other
  // child is untouched.
  parent.RemoveChild(&a);
  EXPECT_EQ(parent.GetChildCount(), 1);
  parent.ProcessVolume(0, 0.0, 0, 0.3);
  EXPECT_EQ(a.Count("Volume"), 0);
  EXPECT_EQ(b.Count("Volume"), 1);
  // A processor that was its own child would forward each event to itself without end, so this is
  // refused when adding, as is a null child.
  EXPECT_THROW(parent.AddChild(&parent), YException);
  EXPECT_THROW(parent.AddChild(nullptr), YException);
}

}  // namespace
