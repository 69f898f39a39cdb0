// The framework's MIDI event sink (YMIDIProcessorBase), its raw-byte decoder with host transport
// (YMIDIProcessor) and the way notes go back to the host (YMIDIOutput).
//
// A processor receives decoded events through its virtual operations, keeps per-channel counts of
// sounding notes with the sustain and sostenuto pedal state, turns pedal releases and all-notes-off
// into synthesized note-offs, and passes every event on to its children. Children are not owned;
// whoever adds a child removes it before destroying it. Owners decide which child hears what through
// the child's enabled source, channel mask, note range and optional filter.
//
// Thread: the audio thread. Every operation takes the processor lock (when one is set) waiting, and
// operations call each other under it, so the lock must let its holder enter again (YLock does).
// Locks are always taken parent first, then child.
// Nothing here allocates after construction: the 3 x 16 note tables are sized once, and Reset only
// marks channels as unused.
// Throws: nothing escapes the guarded operations (the note bookkeeping, all notes off, the pedal
// cores, ProcessMIDIController, ProcessMIDIEvent): a YException ends them quietly, anything else is
// reported through ReportSystemException as "SYSTEM EXCEPTION! <operation>". The plain forwarding
// operations pass a child's exception on to their caller, which is one of the guarded ones when the
// event came through the decoder.
//
// Usage:
//   YMIDIProcessor midi;               // a plug-in's own processor
//   midi.Lock = &pluginLock;           // set at set-up
//   midi.AddChild(&modulatorMidi);
//   midi.ProcessMIDIEvent(offset, YMIDIBytes{0x90, 60, 100, 0});
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/text/YString.h"

class YLockable;

// The host's fixed four-byte message record; status byte first.
using YMIDIBytes = std::array<uint8_t, 4>;

// The note record handed to the note operations.
struct YMIDINoteEvent {
  static constexpr uint8_t kNoteOff = 0;
  static constexpr uint8_t kNoteOn = 1;
  static constexpr uint8_t kPressure = 2;
  static constexpr uint8_t kChannelPressureNote = 255;

  int32_t Offset = 0;      // sample offset within the current block
  double Time = 0.0;       // beats
  uint8_t Channel = 0;     // 0..15
  uint8_t Note = 0;        // 0..127, 255 for channel pressure
  uint8_t Kind = kNoteOff;
  double Velocity = 0.0;   // 0..1; the pressure value for kPressure
  int32_t NoteCount = 0;     // sounding count of this note on its channel after the event
  int32_t ChannelCount = 0;  // sounding notes of the channel after the event
  bool Held = false;         // a note-off absorbed by a pedal; for a note-on: the sustain pedal is down

  bool IsNoteOn() const noexcept { return Kind != kNoteOff; }
};

// Screens the events that an owner forwards to the child holding the filter. Every test accepts by
// default; an implementation overrides the kinds it cares about.
class YMIDIFilter {
 public:
  virtual ~YMIDIFilter() = default;
  virtual bool TestNote(const YMIDINoteEvent& event) { return (void)event, true; }
  virtual bool TestController(int32_t offset, double time, int32_t channel, uint8_t controller, double value);
  virtual bool TestSustain(int32_t offset, double time, int32_t channel, bool on, double value);
  virtual bool TestSostenuto(int32_t offset, double time, int32_t channel, bool on, double value);
  virtual bool TestMonoMode(int32_t offset, double time, int32_t channel);
  virtual bool TestAftertouch(const YMIDINoteEvent& event) { return (void)event, true; }
  virtual bool TestProgramChange(int32_t offset, double time, int32_t channel, uint8_t program);
  virtual bool TestVolume(int32_t offset, double time, int32_t channel, double value);
  virtual bool TestPan(int32_t offset, double time, int32_t channel, double value);
  virtual bool TestPitchBend(int32_t offset, double time, int32_t channel, double value);
};

class YMIDIProcessorBase {
 public:
  static constexpr int32_t kChannels = 16;
  static constexpr int32_t kNotes = 128;
  // Layout of the totals: per-note pending releases, per-note sounding, per-channel counts, overall.
  static constexpr int32_t kTotalPending = 0;
  static constexpr int32_t kTotalSounding = 128;
  static constexpr int32_t kTotalChannel = 256;
  static constexpr int32_t kTotalAll = 272;
  static constexpr int32_t kTotalCount = 273;

  YMIDIProcessorBase();
  YMIDIProcessorBase(const YMIDIProcessorBase&) = delete;
  YMIDIProcessorBase& operator=(const YMIDIProcessorBase&) = delete;
  virtual ~YMIDIProcessorBase();

  // The operations, in the order every derived processor knows them. A channel outside 0..15 (which
  // only callers other than the decoder can produce) is ignored: no table changes, no child is called.
  virtual void Reset();
  virtual void ProcessNote(YMIDINoteEvent& event);
  virtual void ProcessNoteLocked(YMIDINoteEvent& event);
  virtual void ProcessNoteEvent(YMIDINoteEvent& event, bool perform);
  virtual void ProcessAllNotesOff(int32_t offset, double time);
  virtual void ProcessSustain(int32_t offset, double time, int32_t channel, bool on, double value);
  virtual void ProcessSostenuto(int32_t offset, double time, int32_t channel, bool on, double value);
  virtual void ProcessResetAll();
  virtual void ProcessMonoMode(int32_t offset, double time, int32_t channel);
  virtual void ProcessAftertouch(YMIDINoteEvent& event);
  virtual void ProcessProgramChange(int32_t offset, double time, int32_t channel, uint8_t program);
  virtual void ProcessVolume(int32_t offset, double time, int32_t channel, double value);
  virtual void ProcessPan(int32_t offset, double time, int32_t channel, double value);
  virtual void ProcessPitchBend(int32_t offset, double time, int32_t channel, double value);
  // True when a child or this processor handled the controller. Numbers of 128 and above (the
  // plug-in's own scheduled sources) reach this switch and overrides, never the children.
  virtual bool ProcessMIDIController(int32_t offset, double time, int32_t channel, uint8_t controller,
                                     double value);

  // The note bookkeeping: counts, pedal absorption, then ProcessNote when perform is set.
  void ProcessNotePerformCore(YMIDINoteEvent& event, bool perform);
  // ProcessSustain's two halves: the pedal event to every child that hears it, and this
  // processor's own pedal state (the releases it holds back). Owners that route the pedal
  // differently (the plug-in with its arpeggiator) call them apart.
  void ForwardSustain(int32_t offset, double time, int32_t channel, bool on, double value);
  void ProcessSustainCore(int32_t offset, double time, int32_t channel, bool on, double value);
  void ForwardNoteToChildren(YMIDINoteEvent& event);

  // Children are not owned. Adding one twice adds it twice.
  void AddChild(YMIDIProcessorBase* child);
  void RemoveChild(YMIDIProcessorBase* child) noexcept;
  int32_t GetChildCount() const noexcept { return static_cast<int32_t>(children_.size()); }
  bool HasChild(const YMIDIProcessorBase* child) const noexcept;

  // Read-only views of the note state, for derived processors and diagnostics. Out-of-range
  // arguments read 0.
  int32_t GetTotal(int32_t index) const noexcept;
  int32_t GetSounding(int32_t channel, int32_t note) const noexcept;
  int32_t GetSustainPending(int32_t channel, int32_t note) const noexcept;
  int32_t GetSostenuto(int32_t channel, int32_t note) const noexcept;
  bool HasChannelTables(int32_t channel) const noexcept;
  bool IsSustainOn() const noexcept { return sustainOn_; }
  bool IsSostenutoOn() const noexcept { return sostenutoOn_; }
  int32_t GetBankSelect(int32_t channel) const noexcept;
  uint8_t GetPendingPairController() const noexcept { return pairController_; }
  uint8_t GetPendingPairValue() const noexcept { return pairValue_; }

  bool Enabled = true;
  const bool* EnabledSource = &Enabled;  // what owners test before forwarding; never null
  YString Name;
  double Volume = 0.5;
  double Pan = 0.0;
  double PitchBend = 0.0;
  uint32_t ChannelMask = 0xFFFFFFFFu;  // bit c: MIDI channel c (0-based) passes
  int8_t LowestNote = 0;
  int8_t HighestNote = 127;
  bool SustainEnabled = true;
  bool SostenutoEnabled = true;
  double PedalThreshold = 0.5;
  YMIDIFilter* Filter = nullptr;  // not owned
  YLockable* Lock = nullptr;      // not owned; null: no locking

 protected:
  // Whether the owner's tests let this processor hear an event of the channel.
  bool Listens(int32_t channel) const noexcept { return *EnabledSource && ((ChannelMask >> channel) & 1u) != 0; }
  static bool ValidChannel(int32_t channel) noexcept { return channel >= 0 && channel < kChannels; }

  uint8_t pairController_ = 0xFF;
  uint8_t pairValue_ = 0;
  std::array<int32_t, kChannels> bankSelect_{};

 private:
  struct NoteTables;

  void EnsureChannelTables(int32_t channel) noexcept;
  void UpdateNoteTotals(int32_t note) noexcept;
  void SustainCore(int32_t offset, double time, bool on);
  void SostenutoCore(int32_t offset, double time, int32_t channel, bool on);
  // Sends one synthesized note-off; a failing listener does not stop the other releases.
  void SendNoteOff(const char* context, int32_t offset, double time, int32_t channel, int32_t note);
  bool ReleaseAllNotes(int32_t offset, double time);

  std::vector<YMIDIProcessorBase*> children_;
  NoteTables* tables_;
  std::array<int32_t, kTotalCount> totals_{};
  std::array<bool, kChannels> channelExists_{};
  bool sustainOn_ = false;
  bool sostenutoOn_ = false;
};

// The way a processor sends MIDI back to the host. The base sends nothing; the plug-in core replaces
// SendMIDIEvent with one that hands the bytes to the host interface.
class YMIDIOutput {
 public:
  virtual ~YMIDIOutput() = default;
  virtual void SendMIDIEvent(int32_t offset, const YMIDIBytes& bytes);
  // Status 0x90|channel (on) or 0x80|channel (off), note, velocity x 127 rounded, 1. The channel
  // and note are masked to their 4 and 7 bits and the velocity clamped to 0..1, so every byte is
  // a valid data byte whatever the caller passes.
  void SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on);
};

// A processor that decodes raw MIDI bytes and knows the host transport to time them.
class YMIDIProcessor : public YMIDIProcessorBase, public YMIDIOutput {
 public:
  YMIDIProcessor();

  // Decodes one message of the host's four-byte record (never reads past it). Data bytes below 0x80
  // and system messages do nothing. True when the message was dispatched without an exception.
  bool ProcessMIDIEvent(int32_t offset, const YMIDIBytes& bytes);
  // The event time in beats of a sample offset in the current block. Before set-up (a sample rate
  // below 1) it is the block position, so no infinite or NaN time reaches the operations.
  double TimeOfOffset(int32_t offset) const noexcept;

  // Host transport, kept current by the plug-in core: on one cache line, as every block writes it.
  static constexpr uint8_t kTransportPlaying = 1;
  alignas(64) double Tempo = 120.0;       // beats per minute
  double Position = 0.0;      // block start in beats
  double BarPosition = 0.0;
  int32_t LoopStart = -1;
  int32_t LoopEnd = -1;
  int32_t TimeSignatureNumerator = 4;
  int32_t TimeSignatureDenominator = 4;
  double CycleStart = -1.0;
  double CycleEnd = -1.0;
  uint8_t TransportFlags = 0;
  double SampleRate = 48000.0;

 private:
  void DecodeController(int32_t offset, double time, int32_t channel, uint8_t controller, uint8_t data);
};
