/*
 * Decodes MIDI messages and passes them down a tree of processors while counting, per channel and
 * note, what sounds, what waits for the sustain pedal and what sostenuto has latched.
 * ProcessMIDIEvent works out a message's time and hands it to the method for its kind. Notes and
 * pedal changes reach the children before this processor's own tables change. Sounding counts and
 * channel totals have to move together, with UpdateNoteTotals called afterwards. Note-offs held
 * back by a pedal are sent to ProcessNote on its release. Nested calls acquire Lock again while it
 * is held, so it must allow re-entry.
 */
#include "model/midi/YMIDIProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/system/YException.h"
#include "core/threads/YLock.h"

namespace {

constexpr const char* kPerformContext = "YMIDIProcessorBase::ProcessNotePerformCore";
constexpr const char* kAllNotesOffContext = "YMIDIProcessorBase::ProcessAllNotesOff";
constexpr const char* kSustainContext = "YMIDIProcessorBase::ProcessSustain";
constexpr const char* kSostenutoContext = "YMIDIProcessorBase::ProcessSostenuto";
constexpr const char* kControllerContext = "YMIDIProcessorBase::ProcessMIDIController";
constexpr const char* kEventContext = "YMIDIProcessor::ProcessMIDIEvent";

// Controllers with a meaning of their own to every processor.
constexpr uint8_t kControllerBankSelect = 0;
constexpr uint8_t kControllerVolume = 7;
constexpr uint8_t kControllerPan = 10;
constexpr uint8_t kControllerSustain = 64;
constexpr uint8_t kControllerSostenuto = 66;
constexpr uint8_t kControllerAllNotesOff = 123;
constexpr uint8_t kControllerMonoMode = 126;
// Children keep 128-entry controller tables; numbers from here on are the plug-in's own sources.
constexpr int32_t kForwardedControllers = 128;

void DecrementClamped(int32_t& count) noexcept { count = count > 0 ? count - 1 : 0; }

}  // namespace

// ---- filter: everything passes unless an implementation says otherwise ----

bool YMIDIFilter::TestController(int32_t, double, int32_t, uint8_t, double) { return true; }
bool YMIDIFilter::TestSustain(int32_t, double, int32_t, bool, double) { return true; }
bool YMIDIFilter::TestSostenuto(int32_t, double, int32_t, bool, double) { return true; }
bool YMIDIFilter::TestMonoMode(int32_t, double, int32_t) { return true; }
bool YMIDIFilter::TestProgramChange(int32_t, double, int32_t, uint8_t) { return true; }
bool YMIDIFilter::TestVolume(int32_t, double, int32_t, double) { return true; }
bool YMIDIFilter::TestPan(int32_t, double, int32_t, double) { return true; }
bool YMIDIFilter::TestPitchBend(int32_t, double, int32_t, double) { return true; }

// ---- base processor ----

// All 48 per-channel arrays in one block made at construction: the audio thread then never sizes a
// table, and Reset only clears the existence flags (a channel's arrays are zeroed when it next
// comes into use).
struct alignas(32) YMIDIProcessorBase::NoteTables {
  // Note-offs that arrived while the sustain pedal was down; their notes still count as sounding.
  int32_t sustainPending[kChannels][kNotes];
  // Copy of the channel's sounding counts from the moment the sostenuto pedal went down.
  int32_t sostenuto[kChannels][kNotes];
  // Note-ons not yet released, including those that only a pedal keeps alive.
  int32_t sounding[kChannels][kNotes];
};

YMIDIProcessorBase::YMIDIProcessorBase() : tables_(nullptr) {
  // Few owners have more than a handful of children; reserving keeps AddChild off the heap later.
  // Reserved before the tables are made, so a failure here leaves nothing behind.
  children_.reserve(8);
  tables_ = new NoteTables;
  std::memset(tables_, 0, sizeof(NoteTables));
  Reset();
}

// Frees the tables only. Children are borrowed pointers, so a child has to be removed from its
// parent before it is destroyed.
YMIDIProcessorBase::~YMIDIProcessorBase() { delete tables_; }

// A loop through other processors is not detected and must be avoided by the caller, since
// messages descend the tree recursively. A child added twice gets its messages twice, and
// RemoveChild takes out one entry at a time.
void YMIDIProcessorBase::AddChild(YMIDIProcessorBase* child) {
  if (child == nullptr || child == this) throw YException(YString("A MIDI processor cannot be its own child."));
  children_.push_back(child);
}

bool YMIDIProcessorBase::HasChild(const YMIDIProcessorBase* child) const noexcept {
  return std::find(children_.begin(), children_.end(), child) != children_.end();
}

void YMIDIProcessorBase::RemoveChild(YMIDIProcessorBase* child) noexcept {
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found != children_.end()) children_.erase(found);
}

// One flat table holds the pending and sounding totals per note, the totals per channel and the
// grand total, each group at its own kTotal offset. An index outside it reads as 0.
int32_t YMIDIProcessorBase::GetTotal(int32_t index) const noexcept {
  return index >= 0 && index < kTotalCount ? totals_[static_cast<size_t>(index)] : 0;
}

// The getters ask this first because the tables of an unflagged channel may still hold counts from
// before the last Reset.
bool YMIDIProcessorBase::HasChannelTables(int32_t channel) const noexcept {
  return ValidChannel(channel) && channelExists_[static_cast<size_t>(channel)];
}

int32_t YMIDIProcessorBase::GetSounding(int32_t channel, int32_t note) const noexcept {
  return HasChannelTables(channel) && note >= 0 && note < kNotes ? tables_->sounding[channel][note] : 0;
}

int32_t YMIDIProcessorBase::GetSustainPending(int32_t channel, int32_t note) const noexcept {
  return HasChannelTables(channel) && note >= 0 && note < kNotes ? tables_->sustainPending[channel][note] : 0;
}

int32_t YMIDIProcessorBase::GetSostenuto(int32_t channel, int32_t note) const noexcept {
  return HasChannelTables(channel) && note >= 0 && note < kNotes ? tables_->sostenuto[channel][note] : 0;
}

int32_t YMIDIProcessorBase::GetBankSelect(int32_t channel) const noexcept {
  return ValidChannel(channel) ? bankSelect_[static_cast<size_t>(channel)] : 0;
}

void YMIDIProcessorBase::EnsureChannelTables(int32_t channel) noexcept {
  bool& exists = channelExists_[static_cast<size_t>(channel)];
  if (exists) return;
  std::memset(tables_->sustainPending[channel], 0, sizeof(tables_->sustainPending[channel]));
  std::memset(tables_->sostenuto[channel], 0, sizeof(tables_->sostenuto[channel]));
  std::memset(tables_->sounding[channel], 0, sizeof(tables_->sounding[channel]));
  exists = true;
}

// Recomputes the note's totals over the channels in use: note 60 sounding once on channel 0 and
// twice on channel 3 gives 3. The grand total is summed from the channel totals, which are not
// recomputed here, so callers must adjust those first.
void YMIDIProcessorBase::UpdateNoteTotals(int32_t note) noexcept {
  int32_t pending = 0;
  int32_t sounding = 0;
  int32_t all = 0;
  for (int32_t c = 0; c < kChannels; ++c) {
    if (!channelExists_[static_cast<size_t>(c)]) continue;
    pending += tables_->sustainPending[c][note];
    sounding += tables_->sounding[c][note];
    all += totals_[static_cast<size_t>(kTotalChannel + c)];
  }
  totals_[static_cast<size_t>(kTotalPending + note)] = pending;
  totals_[static_cast<size_t>(kTotalSounding + note)] = sounding;
  totals_[kTotalAll] = all;
}

// Forgets the notes without sending note-offs; ReleaseAllNotes is the way to end them audibly.
// Bank select, volume, pan and pitch bend keep their values.
void YMIDIProcessorBase::Reset() {
  auto hold = YScopedLock::AcquireOptional(Lock);
  for (YMIDIProcessorBase* child : children_) {
    if (*child->EnabledSource) child->Reset();
  }
  sustainOn_ = false;
  sostenutoOn_ = false;
  channelExists_.fill(false);
  totals_.fill(0);
}

void YMIDIProcessorBase::ProcessNote(YMIDINoteEvent& event) {
  (void)event;
  auto hold = YScopedLock::AcquireOptional(Lock);
}

void YMIDIProcessorBase::ProcessNoteLocked(YMIDINoteEvent& event) {
  auto hold = YScopedLock::AcquireOptional(Lock);
  ProcessNote(event);
}

// The children receive the caller's event itself, not a copy. Each one writes its own Held,
// NoteCount and ChannelCount into it, so these fields mean nothing here until
// ProcessNotePerformCore has filled them in again.
void YMIDIProcessorBase::ForwardNoteToChildren(YMIDINoteEvent& event) {
  if (!ValidChannel(event.Channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  for (YMIDIProcessorBase* child : children_) {
    if (!child->Listens(event.Channel)) continue;
    if (event.Note < child->LowestNote || event.Note > child->HighestNote) continue;
    if (child->Filter != nullptr && !child->Filter->TestNote(event)) continue;
    child->ProcessNoteEvent(event, true);
  }
}

// The perform flag concerns this processor alone; the children always perform the note.
void YMIDIProcessorBase::ProcessNoteEvent(YMIDINoteEvent& event, bool perform) {
  if (!ValidChannel(event.Channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  ForwardNoteToChildren(event);
  ProcessNotePerformCore(event, perform);
}

// Updates the counts before performing, so that ProcessNote sees the state after the event. With
// perform false the tables change all the same, but ProcessNote is not called.
void YMIDIProcessorBase::ProcessNotePerformCore(YMIDINoteEvent& event, bool perform) {
  // The note bound keeps a caller's stray key (or the pressure marker 255) out of the tables.
  if (!ValidChannel(event.Channel) || event.Note >= kNotes) return;
  YGuarded(kPerformContext, [&] {
    auto hold = YScopedLock::AcquireOptional(Lock);
    const int32_t channel = event.Channel;
    const int32_t note = event.Note;
    EnsureChannelTables(channel);
    int32_t& on = tables_->sounding[channel][note];
    int32_t& count = totals_[static_cast<size_t>(kTotalChannel + channel)];
    if (event.IsNoteOn()) {
      ++on;
      ++count;
      event.Held = sustainOn_;
    } else if (sustainOn_) {
      // The sounding count stays as it is: the note goes on until SustainCore turns this pending
      // entry into a real note-off. Held tells ProcessNote that the key is up but the note is not
      // over.
      ++tables_->sustainPending[channel][note];
      // Notes struck after the latch end first. With 1 latched and 2 sounding, the first note-off
      // lowers the count to 1 and the second is held back. A note-off with nothing sounding also
      // lands here, as 0 >= 0, and changes no count.
      event.Held = true;
    } else if (tables_->sostenuto[channel][note] >= on) {
      event.Held = true;
    } else {
      event.Held = false;
      if (on > 0) {
        --on;
        --count;
      }
    }
    on = std::max(on, 0);
    count = std::max(count, 0);
    event.NoteCount = on;
    event.ChannelCount = count;
    // A channel total includes each of its notes, so a total below one note's count means the
    // tables disagree. Everything is reset and the event is not performed.
    if (count < on) {
      ProcessResetAll();
      return;
    }
    UpdateNoteTotals(note);
    if (perform) ProcessNote(event);
  });
}

// The caller has already lowered the counts. The event goes straight to ProcessNote because
// ProcessNotePerformCore would count it a second time, and it skips the children, which release
// their own notes when the pedal or all-notes-off message reaches them.
void YMIDIProcessorBase::SendNoteOff(const char* context, int32_t offset, double time, int32_t channel,
                                     int32_t note) {
  YMIDINoteEvent off;
  off.Offset = offset;
  off.Time = time;
  off.Channel = static_cast<uint8_t>(channel);
  off.Note = static_cast<uint8_t>(note);
  off.Kind = YMIDINoteEvent::kNoteOff;
  off.NoteCount = tables_->sounding[channel][note];
  off.ChannelCount = totals_[static_cast<size_t>(kTotalChannel + channel)];
  YGuarded(context, [&] { ProcessNoteLocked(off); });
}

void YMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double time) {
  auto hold = YScopedLock::AcquireOptional(Lock);
  for (YMIDIProcessorBase* child : children_) {
    // A guard per child, so an exception in one does not keep its siblings from being silenced.
    // Channel and filter are not consulted.
    YGuarded(kAllNotesOffContext, [&] { child->ProcessAllNotesOff(offset, time); });
  }
  YGuarded(kAllNotesOffContext, [&] {
    // False means that ReleaseAllNotes has already reset everything through ProcessResetAll.
    if (ReleaseAllNotes(offset, time)) Reset();
  });
}

// Sends one note-off per counted note-on: a note struck twice gets two, with NoteCount 1 and then
// 0.
bool YMIDIProcessorBase::ReleaseAllNotes(int32_t offset, double time) {
  for (int32_t c = 0; c < kChannels; ++c) {
    if (!channelExists_[static_cast<size_t>(c)]) continue;
    int32_t& count = totals_[static_cast<size_t>(kTotalChannel + c)];
    for (int32_t note = 0; note < kNotes; ++note) {
      // Pending and latched entries go first; otherwise a later pedal release would find them and
      // send note-offs for notes already ended.
      tables_->sustainPending[c][note] = 0;
      tables_->sostenuto[c][note] = 0;
      int32_t& on = tables_->sounding[c][note];
      while (on > 0) {
        // The channel total ran out while a note still counts as sounding, so the tables disagree;
        // a reset replaces the remaining note-offs.
        if (count <= 0) {
          ProcessResetAll();
          return false;
        }
        DecrementClamped(on);
        DecrementClamped(count);
        UpdateNoteTotals(note);
        SendNoteOff(kAllNotesOffContext, offset, time, c, note);
      }
      UpdateNoteTotals(note);
    }
    count = 0;
  }
  return true;
}

void YMIDIProcessorBase::ProcessSustain(int32_t offset, double time, int32_t channel, bool on, double value) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  ForwardSustain(offset, time, channel, on, value);
  ProcessSustainCore(offset, time, channel, on, value);
}

void YMIDIProcessorBase::ForwardSustain(int32_t offset, double time, int32_t channel, bool on, double value) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  YGuarded(kSustainContext, [&] {
    for (YMIDIProcessorBase* child : children_) {
      if (!child->Listens(channel)) continue;
      if (child->Filter != nullptr && !child->Filter->TestSustain(offset, time, channel, on, value)) continue;
      child->ProcessSustain(offset, time, channel, on, value);
    }
  });
}

void YMIDIProcessorBase::ProcessSustainCore(int32_t offset, double time, int32_t channel, bool on, double value) {
  (void)value;
  if (!ValidChannel(channel)) return;
  YGuarded(kSustainContext, [&] { SustainCore(offset, time, on); });
}

void YMIDIProcessorBase::SustainCore(int32_t offset, double time, bool on) {
  auto hold = YScopedLock::AcquireOptional(Lock);
  // With SustainEnabled off, a pedal-down is treated like a pedal-up and runs the release below.
  sustainOn_ = SustainEnabled && on;
  if (sustainOn_) return;
  // Every channel: the pedal holds notes of all channels, whatever channel sent it.
  for (int32_t c = 0; c < kChannels; ++c) {
    if (!channelExists_[static_cast<size_t>(c)]) continue;
    int32_t& count = totals_[static_cast<size_t>(kTotalChannel + c)];
    for (int32_t note = 0; note < kNotes; ++note) {
      int32_t& pending = tables_->sustainPending[c][note];
      if (pending <= 0) continue;
      // Latched notes stay on until sostenuto ends too: 2 pending and 1 latched release one note
      // now and leave the other to SostenutoCore. A negative result releases nothing.
      const int32_t releases = pending - tables_->sostenuto[c][note];
      pending = 0;
      for (int32_t k = 0; k < releases; ++k) {
        DecrementClamped(tables_->sounding[c][note]);
        DecrementClamped(count);
        UpdateNoteTotals(note);
        SendNoteOff(kSustainContext, offset, time, c, note);
      }
      // Needed when the loop did not run, because the pending total has changed even so.
      UpdateNoteTotals(note);
    }
  }
}

void YMIDIProcessorBase::ProcessSostenuto(int32_t offset, double time, int32_t channel, bool on, double value) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  YGuarded(kSostenutoContext, [&] {
    for (YMIDIProcessorBase* child : children_) {
      if (!child->Listens(channel)) continue;
      if (child->Filter != nullptr && !child->Filter->TestSostenuto(offset, time, channel, on, value)) continue;
      child->ProcessSostenuto(offset, time, channel, on, value);
    }
  });
  // Guarded separately, so an exception from the children's loop does not stop this processor's
  // own pedal change.
  YGuarded(kSostenutoContext, [&] { SostenutoCore(offset, time, channel, on); });
}

void YMIDIProcessorBase::SostenutoCore(int32_t offset, double time, int32_t channel, bool on) {
  auto hold = YScopedLock::AcquireOptional(Lock);
  sostenutoOn_ = SostenutoEnabled && on;
  if (sostenutoOn_) {
    if (channelExists_[static_cast<size_t>(channel)]) {
      // Notes struck after this copy are not latched. Only the sending channel is copied, whereas
      // the release below covers every channel.
      std::memcpy(tables_->sostenuto[channel], tables_->sounding[channel], sizeof(tables_->sostenuto[channel]));
    }
    return;
  }
  for (int32_t c = 0; c < kChannels; ++c) {
    if (!channelExists_[static_cast<size_t>(c)]) continue;
    int32_t& count = totals_[static_cast<size_t>(kTotalChannel + c)];
    for (int32_t note = 0; note < kNotes; ++note) {
      int32_t& latched = tables_->sostenuto[c][note];
      if (latched <= 0) continue;
      const int32_t s = latched;
      latched = 0;
      // Entries still waiting for the sustain pedal are left to SustainCore: 2 latched and 1
      // pending send one note-off now. If pending reaches the latched count, none is sent.
      for (int32_t j = tables_->sustainPending[c][note]; j < s; ++j) {
        DecrementClamped(tables_->sounding[c][note]);
        DecrementClamped(count);
        UpdateNoteTotals(note);
        SendNoteOff(kSostenutoContext, offset, time, c, note);
      }
      UpdateNoteTotals(note);
    }
  }
}

void YMIDIProcessorBase::ProcessResetAll() {
  auto hold = YScopedLock::AcquireOptional(Lock);
  for (YMIDIProcessorBase* child : children_) {
    if (*child->EnabledSource) child->ProcessResetAll();
  }
  Reset();
}

void YMIDIProcessorBase::ProcessMonoMode(int32_t offset, double time, int32_t channel) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  for (YMIDIProcessorBase* child : children_) {
    if (!child->Listens(channel)) continue;
    if (child->Filter != nullptr && !child->Filter->TestMonoMode(offset, time, channel)) continue;
    child->ProcessMonoMode(offset, time, channel);
  }
  // Reaches every child on every channel, including children that the channel or filter test above
  // passed over.
  ProcessAllNotesOff(offset, time);
}

// Only forwards; nothing is stored. The children's note range is not applied, and channel pressure
// carries kChannelPressureNote instead of a key, so a receiver must check Note before using it as
// a table index.
void YMIDIProcessorBase::ProcessAftertouch(YMIDINoteEvent& event) {
  if (!ValidChannel(event.Channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  for (YMIDIProcessorBase* child : children_) {
    if (!child->Listens(event.Channel)) continue;
    if (child->Filter != nullptr && !child->Filter->TestAftertouch(event)) continue;
    child->ProcessAftertouch(event);
  }
}

void YMIDIProcessorBase::ProcessProgramChange(int32_t offset, double time, int32_t channel, uint8_t program) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  for (YMIDIProcessorBase* child : children_) {
    if (!child->Listens(channel)) continue;
    if (child->Filter != nullptr && !child->Filter->TestProgramChange(offset, time, channel, program)) continue;
    child->ProcessProgramChange(offset, time, channel, program);
  }
}

// One value serves the whole processor: the latest message on any valid channel replaces it. Pan
// and pitch bend work the same way.
void YMIDIProcessorBase::ProcessVolume(int32_t offset, double time, int32_t channel, double value) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  Volume = value;
  for (YMIDIProcessorBase* child : children_) {
    if (!child->Listens(channel)) continue;
    if (child->Filter != nullptr && !child->Filter->TestVolume(offset, time, channel, value)) continue;
    child->ProcessVolume(offset, time, channel, value);
  }
}

void YMIDIProcessorBase::ProcessPan(int32_t offset, double time, int32_t channel, double value) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  Pan = value;
  for (YMIDIProcessorBase* child : children_) {
    if (!child->Listens(channel)) continue;
    if (child->Filter != nullptr && !child->Filter->TestPan(offset, time, channel, value)) continue;
    child->ProcessPan(offset, time, channel, value);
  }
}

void YMIDIProcessorBase::ProcessPitchBend(int32_t offset, double time, int32_t channel, double value) {
  if (!ValidChannel(channel)) return;
  auto hold = YScopedLock::AcquireOptional(Lock);
  PitchBend = value;
  for (YMIDIProcessorBase* child : children_) {
    if (!child->Listens(channel)) continue;
    if (child->Filter != nullptr && !child->Filter->TestPitchBend(offset, time, channel, value)) continue;
    child->ProcessPitchBend(offset, time, channel, value);
  }
}

bool YMIDIProcessorBase::ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller,
                                               double value) {
  if (!ValidChannel(channel)) return false;
  bool result = false;
  YGuarded(kControllerContext, [&] {
    auto hold = YScopedLock::AcquireOptional(Lock);
    bool handled = false;
    if (controller < kForwardedControllers) {
      for (YMIDIProcessorBase* child : children_) {
        if (!child->Listens(channel)) continue;
        if (child->Filter != nullptr && !child->Filter->TestController(offset, time, channel, controller, value)) {
          continue;
        }
        // The call stands before the || so that every child gets the controller; the other way
        // round, the first child to handle it would cut off the rest.
        handled = child->ProcessMIDIController(offset, time, channel, controller, value) || handled;
      }
    }
    // These cases count as handled whatever the children answered. Their methods also forward to
    // the children, who may have just seen the same message as a controller, so handling must
    // tolerate a repeat.
    switch (controller) {
      case kControllerVolume:
        ProcessVolume(offset, time, channel, value);
        break;
      case kControllerPan:
        // Maps 0 ... 1 to -1 ... 1. Data byte 64 arrives as 0.5 and gives exactly 0, the centre.
        ProcessPan(offset, time, channel, std::clamp(2.0 * value - 1.0, -1.0, 1.0));
        break;
      case kControllerSustain:
        ProcessSustain(offset, time, channel, value >= PedalThreshold, value);
        break;
      case kControllerSostenuto:
        ProcessSostenuto(offset, time, channel, value >= PedalThreshold, value);
        break;
      case kControllerAllNotesOff:
        ProcessAllNotesOff(offset, time);
        break;
      case kControllerMonoMode:
        ProcessMonoMode(offset, time, channel);
        break;
      default:
        result = handled;
        return;
    }
    result = true;
  });
  return result;
}

// ---- output ----

void YMIDIOutput::SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes) {
  (void)offset;
  (void)bytes;
}

void YMIDIOutput::SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on) {
  // NaN fails both comparisons of the clamp, so it is caught first.
  const double v = std::isnan(velocity) ? 0.0 : std::clamp(velocity, 0.0, 1.0);
  // The masks keep the bytes valid by wrapping: channel 17 becomes 1. Velocity 0.5 gives 63.5,
  // which rounds to 64.
  const YMIDIBytes bytes{static_cast<uint8_t>((on ? 0x90 : 0x80) | (channel & 0x0F)), static_cast<uint8_t>(note & 0x7F),
                         static_cast<uint8_t>(std::lround(v * 127.0)), 1};
  SendMIDIEvent(offset, bytes);
}

// ---- decoder ----

YMIDIProcessor::YMIDIProcessor() = default;

double YMIDIProcessor::TimeOfOffset(int32_t offset) const noexcept {
  // Written as a negation so that a NaN sample rate also ends here instead of reaching the
  // division.
  if (!(SampleRate >= 1.0)) return Position;
  // Samples to beats: offset 24000 at 48000 Hz and tempo 120 lies 1 beat after Position.
  return static_cast<double>(offset) * Tempo / (SampleRate * 60.0) + Position;
}

bool YMIDIProcessor::ProcessMIDIEvent(int32_t offset, const YMIDIBytes& bytes) {
  const uint8_t status = bytes[0];
  // Needs a channel message with its status byte: a leading data byte and system messages from
  // 0xF0 up are refused.
  if (status < 0x80 || status >= 0xF0) return false;
  bool completed = false;
  YGuarded(kEventContext, [&] {
    auto hold = YScopedLock::AcquireOptional(Lock);
    const uint8_t kind = status & 0xF0;
    const int32_t channel = status & 0x0F;
    const uint8_t b1 = bytes[1];
    const uint8_t b2 = bytes[2];
    const double time = TimeOfOffset(offset);
    // A pressure of 0 and 1 both mean none, so 127 steps span 0..126/127.
    const auto pressure = [](uint8_t data) { return data == 0 ? 0.0 : (data - 1) / 127.0; };
    YMIDINoteEvent event;
    event.Offset = offset;
    event.Time = time;
    event.Channel = static_cast<uint8_t>(channel);
    switch (kind) {
      case 0x80:
      case 0x90:
        event.Note = b1 & 0x7F;
        event.Velocity = (b2 & 0x7F) / 127.0;
        // A note-on with velocity 0 is a note-off by MIDI convention.
        event.Kind = kind == 0x90 && b2 != 0 ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
        ProcessNoteEvent(event, true);
        break;
      case 0xA0:
        event.Note = b1 & 0x7F;
        event.Kind = YMIDINoteEvent::kPressure;
        event.Velocity = pressure(b2 & 0x7F);
        ProcessAftertouch(event);
        break;
      case 0xB0:
        DecodeController(offset, time, channel, b1, b2 & 0x7F);
        break;
      case 0xC0:
        ProcessProgramChange(offset, time, channel, b1);
        break;
      case 0xD0:
        event.Note = YMIDINoteEvent::kChannelPressureNote;
        event.Kind = YMIDINoteEvent::kPressure;
        event.Velocity = pressure(b1 & 0x7F);
        ProcessAftertouch(event);
        break;
      default: {  // 0xE0, pitch bend
        const int32_t bend = ((b2 & 0x7F) << 7) | (b1 & 0x7F);
        // The 14-bit value is centred on 8192: 0 gives -1, 8192 gives 0, and 16383 gives
        // 8191/8192, just short of 1.
        ProcessPitchBend(offset, time, channel, (bend - 8192) / 8192.0);
        break;
      }
    }
    completed = true;
  });
  return completed;
}

void YMIDIProcessor::DecodeController(int32_t offset, double time, int32_t channel, uint8_t controller,
                                      uint8_t data) {
  uint8_t reported = controller;
  double value;
  int32_t bank = data;
  // Controllers 32 ... 63 carry the low seven bits for 0 ... 31. They are joined only with the
  // most recent controller below 32; otherwise they pass as ordinary controllers.
  if (controller >= 32 && controller < 64 && controller - 32 == pairController_) {
    // Controller 7 with 100, then 39 with 5, gives 12805 and is reported as controller 7 with
    // 12804/16382, about 0.78.
    const int32_t wide = (pairValue_ << 7) | data;
    value = (std::max(wide, 1) - 1) / 16382.0;
    // No controller matches 0xFF, so a high part is used for one low part only.
    pairController_ = 0xFF;
    reported = static_cast<uint8_t>(controller - 32);
    bank = wide;
  } else {
    // Data 0 and 1 both give 0, which puts 64 at exactly 0.5 and 127 at 1.
    value = (std::max<int32_t>(data, 1) - 1) / 126.0;
    if (controller < 32) {
      // The high part is also reported at once, so a sender without low parts works; a matching
      // low part then reports a finer value.
      pairController_ = controller;
      pairValue_ = data;
    }
  }
  // Stores the raw number, not the scaled value: controller 0 with 1 selects 1, and a following 32
  // with 5 makes it 133.
  if (reported == kControllerBankSelect) bankSelect_[static_cast<size_t>(channel)] = bank;
  ProcessMIDIController(offset, time, channel, reported, value);
}
