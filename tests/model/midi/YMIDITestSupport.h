// Shared by the MIDI processor tests: a processor that records every operation it receives, a
// scripted filter, a capture of the system-exception reports and the note-table invariant.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/text/YString.h"
#include "model/midi/YMIDIProcessor.h"

namespace midi_test {

// Filled by position in the overrides below, so the order of the fields is part of their contract.
// Fields an operation does not have keep their defaults, for example channel -1 for Reset.
struct Call {
  std::string op;
  int32_t offset = 0;
  double time = 0.0;
  int32_t channel = -1;
  int32_t number = -1;  // controller, program or note
  double value = 0.0;
  bool on = false;
  YMIDINoteEvent event{};
};

// What a Recorder does when an operation is reached.
enum class Fault { None, Domain, Foreign };

// Records each operation and then runs the base behaviour. As a parent it shows what the decoder
// produced; as a child it shows what the parent forwarded. ProcessNote records only the performed
// notes (the base bookkeeping's output).
class Recorder : public YMIDIProcessor {
 public:
  std::vector<Call> calls;
  // Combined by OR with the base result, so it can turn a false answer into true but never the
  // reverse.
  bool controllerResult = false;
  // Compared with the recorded name, such as "Note" or "Controller". It has no effect while fault
  // is None.
  std::string failOn;  // the operation that throws
  Fault fault = Fault::None;
  // Consulted by ProcessNote alone. It lets the note-ons of a test pass and makes the releases
  // throw.
  bool failNoteOffsOnly = false;

  int32_t Count(const std::string& op) const {
    int32_t n = 0;
    for (const Call& c : calls) n += c.op == op ? 1 : 0;
    return n;
  }
  std::vector<Call> Of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (c.op == op) out.push_back(c);
    }
    return out;
  }

  // Like the other overrides, it records before calling the base, so operations that the base
  // starts in turn appear in the list after the one that caused them.
  void Reset() override {
    Add({"Reset"});
    YMIDIProcessor::Reset();
  }
  void ProcessNote(YMIDINoteEvent& e) override {
    Call c{"Note"};
    // The event is copied before the base receives it by non-const reference, so the record shows
    // the event as it arrived.
    c.event = e;
    // With failNoteOffsOnly unset the second argument is true for every note. With it set, only
    // events that are not note-ons may throw.
    Add(c, !failNoteOffsOnly || !e.IsNoteOn());
    YMIDIProcessor::ProcessNote(e);
  }
  void ProcessNoteEvent(YMIDINoteEvent& e, bool perform) override {
    Call c{"NoteEvent"};
    c.event = e;
    c.on = perform;
    Add(c);
    YMIDIProcessor::ProcessNoteEvent(e, perform);
  }
  void ProcessAllNotesOff(int32_t offset, double time) override {
    Add({"AllNotesOff", offset, time});
    YMIDIProcessor::ProcessAllNotesOff(offset, time);
  }
  void ProcessSustain(int32_t offset, double time, int32_t channel, bool on, double value) override {
    Add({"Sustain", offset, time, channel, -1, value, on});
    YMIDIProcessor::ProcessSustain(offset, time, channel, on, value);
  }
  void ProcessSostenuto(int32_t offset, double time, int32_t channel, bool on, double value) override {
    Add({"Sostenuto", offset, time, channel, -1, value, on});
    YMIDIProcessor::ProcessSostenuto(offset, time, channel, on, value);
  }
  void ProcessResetAll() override {
    Add({"ResetAll"});
    YMIDIProcessor::ProcessResetAll();
  }
  void ProcessMonoMode(int32_t offset, double time, int32_t channel) override {
    Add({"MonoMode", offset, time, channel});
    YMIDIProcessor::ProcessMonoMode(offset, time, channel);
  }
  void ProcessAftertouch(YMIDINoteEvent& e) override {
    Call c{"Aftertouch", e.Offset, e.Time, e.Channel, e.Note, e.Velocity};
    c.event = e;
    Add(c);
    YMIDIProcessor::ProcessAftertouch(e);
  }
  void ProcessProgramChange(int32_t offset, double time, int32_t channel, uint8_t program) override {
    Add({"ProgramChange", offset, time, channel, program});
    YMIDIProcessor::ProcessProgramChange(offset, time, channel, program);
  }
  void ProcessVolume(int32_t offset, double time, int32_t channel, double value) override {
    Add({"Volume", offset, time, channel, -1, value});
    YMIDIProcessor::ProcessVolume(offset, time, channel, value);
  }
  void ProcessPan(int32_t offset, double time, int32_t channel, double value) override {
    Add({"Pan", offset, time, channel, -1, value});
    YMIDIProcessor::ProcessPan(offset, time, channel, value);
  }
  void ProcessPitchBend(int32_t offset, double time, int32_t channel, double value) override {
    Add({"PitchBend", offset, time, channel, -1, value});
    YMIDIProcessor::ProcessPitchBend(offset, time, channel, value);
  }
  bool ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller,
                             double value) override {
    Add({"Controller", offset, time, channel, controller, value});
    // The base runs before the results are combined, so a true controllerResult does not skip its
    // work.
    const bool base = YMIDIProcessor::ProcessMIDIController(offset, time, channel, controller, value);
    return base || controllerResult;
  }

 private:
  // The call is stored before the throw, so a failed operation still shows in calls. The base
  // behaviour is skipped in that case, because the exception leaves the override before its base
  // call.
  void Add(const Call& c, bool mayFail = true) {
    calls.push_back(c);
    if (!mayFail || fault == Fault::None || c.op != failOn) return;
    // Domain raises the library's own exception and Foreign a standard one, so a test can check
    // that both kinds are handled.
    if (fault == Fault::Domain) throw YException(YString("scripted failure"));
    throw std::runtime_error("scripted failure");
  }
};

// Rejects the tests named in reject; counts every question.
class ScriptedFilter : public YMIDIFilter {
 public:
  // kTests comes last and is the number of questions, which sizes both arrays. A new question has
  // to go before it.
  enum Test { kNote, kController, kSustain, kSostenuto, kMono, kAftertouch, kProgram, kVolume, kPan, kBend, kTests };
  // Value-initialised to false, so a new filter accepts everything until a test sets an entry.
  std::array<bool, kTests> reject{};
  std::array<int32_t, kTests> asked{};

  bool TestNote(const YMIDINoteEvent&) override { return Answer(kNote); }
  bool TestController(int32_t, double, int32_t, uint8_t, double) override { return Answer(kController); }
  bool TestSustain(int32_t, double, int32_t, bool, double) override { return Answer(kSustain); }
  bool TestSostenuto(int32_t, double, int32_t, bool, double) override { return Answer(kSostenuto); }
  bool TestMonoMode(int32_t, double, int32_t) override { return Answer(kMono); }
  bool TestAftertouch(const YMIDINoteEvent&) override { return Answer(kAftertouch); }
  bool TestProgramChange(int32_t, double, int32_t, uint8_t) override { return Answer(kProgram); }
  bool TestVolume(int32_t, double, int32_t, double) override { return Answer(kVolume); }
  bool TestPan(int32_t, double, int32_t, double) override { return Answer(kPan); }
  bool TestPitchBend(int32_t, double, int32_t, double) override { return Answer(kBend); }

 private:
  // The question is counted before it is answered, so rejected ones are included in asked.
  bool Answer(Test t) {
    ++asked[t];
    return !reject[t];
  }
};

// Collects the reports of the error guard while it lives.
class ReportCapture {
 public:
  // Keeps the hook that was installed before and starts with an empty list. The list is shared by
  // all captures, so a nested one would clear the reports of the outer one.
  ReportCapture() { previous_ = SetSystemExceptionHook(&Capture); Reports().clear(); }
  ~ReportCapture() { SetSystemExceptionHook(previous_); }
  // A copy would restore the previous hook a second time when it is destroyed, so copying is
  // disabled.
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;
  // The hook is a plain function without an object to refer to, so the list has to be static. It
  // stays readable after the capture has ended, until the next capture clears it.
  static std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
  }

 private:
  static void Capture(const YString& text) { Reports().push_back(text.ToUTF8()); }
  YSystemExceptionHook previous_ = nullptr;
};

// Totals 0..272 equal the sums over the channel tables, channels without tables count nothing, and
// no count is negative.
inline ::testing::AssertionResult Consistent(const YMIDIProcessorBase& p) {
  using P = YMIDIProcessorBase;
  // Sum of the channel totals, compared with the overall total after the loop.
  int32_t all = 0;
  for (int32_t c = 0; c < P::kChannels; ++c) {
    const int32_t count = p.GetTotal(P::kTotalChannel + c);
    if (count < 0) return ::testing::AssertionFailure() << "channel " << c << " count " << count;
    if (!p.HasChannelTables(c) && count != 0) return ::testing::AssertionFailure() << "channel " << c << " without tables counts " << count;
    all += count;
  }
  if (p.GetTotal(P::kTotalAll) != all) return ::testing::AssertionFailure() << "overall " << p.GetTotal(P::kTotalAll) << " vs " << all;
  for (int32_t n = 0; n < P::kNotes; ++n) {
    int32_t pending = 0, sounding = 0;
    for (int32_t c = 0; c < P::kChannels; ++c) {
      // One read for each table of this channel and note. The sostenuto count is checked for its
      // sign only, because no total is compared with it.
      const int32_t values[] = {p.GetSustainPending(c, n), p.GetSounding(c, n), p.GetSostenuto(c, n)};
      for (int32_t v : values) {
        if (v < 0) return ::testing::AssertionFailure() << "negative count at channel " << c << " note " << n;
      }
      // A channel total covers all its notes, so with a total of 2 no single note can sound 3
      // times.
      if (p.GetSounding(c, n) > p.GetTotal(P::kTotalChannel + c)) {
        return ::testing::AssertionFailure() << "note " << n << " sounds more often than channel " << c << " counts";
      }
      pending += values[0];
      sounding += values[1];
    }
    if (p.GetTotal(P::kTotalPending + n) != pending) return ::testing::AssertionFailure() << "pending total of note " << n;
    if (p.GetTotal(P::kTotalSounding + n) != sounding) return ::testing::AssertionFailure() << "sounding total of note " << n;
  }
  return ::testing::AssertionSuccess();
}

// The fourth byte is always 0, and omitted data bytes are too: Msg(0xC2, 7) gives the bytes C2 07
// 00 00.
inline YMIDIBytes Msg(uint8_t s, uint8_t b1 = 0, uint8_t b2 = 0) { return YMIDIBytes{s, b1, b2, 0}; }

}  // namespace midi_test
