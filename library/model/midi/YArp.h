// YArp: the arpeggiator and MIDI step sequencer. Its MIDI part (Midi) records the notes the player
// holds; Process, once per block, turns them into a stepped sequence driven by the 32-step matrix
// of the selected bank (YArpMatrix) and plays it to the owner's MIDI processor, the processor's
// children and the host output. StoreArpSettings keeps parameters, flags and banks.
//
//   YArp arp(&plugin);                               // the plug-in's set-up makes it
//   arp.RegisterParameters(0);                       // rows "Arpeggiator - Enabled" ...
//   arp.Enabled.SetNormalized(1.0);                  // resets the owner's MIDI state
//   arp.Midi.ProcessNotePerformCore(noteOn, true);   // the plug-in routes played notes here
//   arp.Process(blockLength);                        // audio thread, every (sub-)block
//   YArpMatrix& bank = arp.GetBank(1);               // bank 1 exists from the start
//   bank.notes[18][7] = 0;                           // step 7 no longer plays "up"
//
// The owner (YAudioPluginBase) lends its MIDI processor, output, transport and sample rate through
// GetArpMIDIProcessor and restarts its modulators through ResetModulatorsForArp. Without an owner
// (or a processor) Process plays nothing.
// Ownership: the arpeggiator owns its banks (one block of 64 with an "exists" flag each, so
// selecting a bank never allocates) and its pending note-off queue (1024 records reserved); the
// owner plug-in outlives it.
// Threads: parameters change on the editor or host thread and the store changes matrices; the
// audio thread reads them without a lock of its own (a cell is one byte, integer values are
// clamped where they are used). Process and ProcessNote run on the audio thread, allocate nothing
// (except queue growth beyond 1024 pending note-offs) and never wait for a lock: the step event is
// posted under one try of the global lock, and when another thread holds it the notice is left to
// the next block. ResetState runs under the owner's set-up locks.
// Throws: Process and ProcessNote never let an exception out ("YArp::Process", "YArp::ProcessNote"
// guards); GetBank throws "Index out of range." outside 1 ... 64.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/threads/YEvent.h"
#include "core/threads/YEventReceiver.h"
#include "model/parameters/YParameterKinds.h"
#include "model/presets/YPresetableObject.h"
#include "model/midi/YMIDINoteEventArray.h"
#include "model/midi/YMIDIProcessor.h"
#include "model/parameters/YTempoParameter.h"

class YAudioPluginBase;
struct YStoreContext;

// One bank of the sequencer: per step s, which rows are set (1) or clear (0).
struct YArpMatrix {
  static constexpr int32_t kStepCount = 32;
  static constexpr int32_t kNoteRows = 25;    // 0..11 lowest held note up 12 - r semitones, 12 it,
                                              // 13..16 2nd..5th held, 17 random, 18 up, 19 up by two,
                                              // 20 down, 21 down by two, 22 up and down, 23 down and
                                              // up, 24 all held
  static constexpr int32_t kOctaveRows = 5;   // octave +2, +1, 0, -1, -2
  static constexpr int32_t kFactorRows = 4;   // velocity, length: 1.0 .. 0.25; probability 4 .. 1
  // The rows set on every step of a bank that nobody has edited.
  static constexpr int32_t kDefaultNoteRow = 18;    // up
  static constexpr int32_t kDefaultOctaveRow = 2;   // no shift
  static constexpr int32_t kDefaultFactorRow = 0;   // full velocity, full length, always played

  using Row = std::array<uint8_t, kStepCount>;
  // The velocity, length and probability matrices share this shape and default.
  using FactorRows = std::array<Row, kFactorRows>;

  // "Matrix", "OctaveMatrix", "VelocityMatrix", "LengthMatrix", "ProbabilityMatrix", in the order
  // of the stored record.
  std::array<Row, kNoteRows> notes{};
  std::array<Row, kOctaveRows> octaves{};
  FactorRows velocities{};
  FactorRows lengths{};
  FactorRows probabilities{};

  // Every matrix at its default.
  void SetDefaults() noexcept;
};
static_assert(sizeof(YArpMatrix) == 1344, "the stored matrix record is 1344 one-byte cells");

// The record of the step event (nothing but the queue word).
struct YArpStepArgs {
  void* queue;
};

class YArp : public YPresetableObject {
 public:
  static constexpr int32_t kBankCount = 64;
  static constexpr int32_t kRateCount = 10;
  static constexpr int32_t kDefaultRate = 2;       // "1/8x"
  static constexpr int32_t kStoredDefaultRate = 4; // what a state without "Rate" loads: "1/16x"
  static constexpr uint64_t kRandomSeed = 235342;
  static constexpr int32_t kPendingReserve = 1024;
  static constexpr int32_t kMaxPasses = 1000;

  // The MIDI part: its performed notes are the ones the player holds.
  class MidiPart final : public YMIDIProcessorBase {
   public:
    explicit MidiPart(YArp& arp) noexcept : arp_(arp) {}
    void ProcessNote(YMIDINoteEvent& event) override;

   private:
    YArp& arp_;
  };

  // Parameters defined, bank 1 at its defaults, state reset, named "ARP".
  explicit YArp(YAudioPluginBase* owner);
  ~YArp() override;
  YArp(const YArp&) = delete;
  YArp& operator=(const YArp&) = delete;

  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  // Bank 1 ... kBankCount, made at its defaults on first use. Throws "Index out of range." (code
  // 0, as the containers do) outside that range.
  YArpMatrix& GetBank(int32_t bank);
  // Null for a bank not made yet or outside the range.
  YArpMatrix* FindBank(int32_t bank) const noexcept;
  // Banks 2 ... 64 are dropped (a load replaces them); bank 1 always stays.
  void FreeBanksAfterFirst() noexcept;

  // Default: row 18 (up) on all 32 steps, every other cell clear.
  static bool IsNoteMatrixDefault(const YArpMatrix& matrix) noexcept;
  // Default: row 2 (no octave shift) on all 32 steps, every other cell clear.
  static bool IsOctaveMatrixDefault(const YArpMatrix& matrix) noexcept;
  // The velocity, length or probability matrix. Default: row 0 on all 32 steps, the rest clear.
  static bool IsStepMatrixDefault(const YArpMatrix::FactorRows& matrix) noexcept;

  // The eleven parameters on the owner's host list, prefix "Arpeggiator", in the order Enabled,
  // Steps, Rate, Octaves, NoteLength, Shuffle, SequenceLength, Channel, Bank, Tempo, Hold; each
  // keeps the larger of its own order value and orderValue, automatable as defined.
  void RegisterParameters(int32_t orderValue);
  // Enabled's listener: a change of state resets all MIDI state of the owner's processor.
  void OnEnabledChanged();
  // Clock, held notes, counters, queue and random state as after construction (owner's set-up).
  void ResetState();
  // One performed note of the MIDI part: Hold off counts note-ons and note-offs; Hold on toggles a
  // note per note-on and ignores note-offs.
  void ProcessNote(const YMIDINoteEvent& event);
  // One block of n samples: clock, pending note-offs, the steps that fall into the block.
  void Process(int32_t n);

  // The switch the plug-in's note routing reads.
  bool IsOn() const noexcept { return Enabled.GetValue(); }
  // Channel clamped to 0 ... 16; above 0 the played notes also go through directly.
  int32_t GetOutputChannel() const noexcept;
  // Rate index clamped to 0 ... 9, and its steps per beat (1, 1.5, 2, 3 ... 24).
  int32_t GetRateIndex() const noexcept;
  static double StepsPerBeat(int32_t rateIndex) noexcept;

  // Run-time views for the editor and tests.
  int32_t GetHeldCount(int32_t note) const noexcept { return note >= 0 && note < 128 ? held_[note] : 0; }
  double GetHeldVelocity(int32_t note) const noexcept { return note >= 0 && note < 128 ? velocity_[note] : 0.0; }
  int32_t GetStepIndex() const noexcept { return stepIndex_; }
  double GetPosition() const noexcept { return position_; }
  uint64_t GetRandomState() const noexcept { return random_; }
  const YMIDINoteEventArray& GetPendingNoteOffs() const noexcept { return pending_; }
  // Posted after a block in which a step was processed, for the editor to repaint (or after a
  // later block, when the global lock was taken at the end of that one); at most one pending.
  YEvent<YArpStepArgs>& StepEvent() noexcept { return stepEvent_; }

  // ---- parts, in order ----
  MidiPart Midi{*this};
  YBoolParameter Enabled;
  YIntParameterOf<YIntSetting> Steps;
  YListParameter Rate;
  YIntParameterOf<YIntSetting> Octaves;
  YPercentParameter NoteLength;
  YPercentParameter Shuffle;
  YIntParameterOf<YIntSetting> SequenceLength;
  YIntParameterOf<YIntSetting> Bank;
  YIntOffParameter Channel;
  YTempoParameter Tempo;
  YBoolParameter Hold;
  // Settings without parameters (stored, see StoreArpSettings). Monophonic is kept but not read.
  bool Monophonic = false;
  bool IgnoreVelocity = true;
  bool NoteLength8 = false;
  bool AutoReset = true;
  // The Enabled state OnEnabledChanged handled last.
  bool EnabledSeen = false;

 private:
  class EnabledReceiver final : public YEventReceiver {
   public:
    explicit EnabledReceiver(YArp& arp) noexcept : arp_(arp) {}
    ~EnabledReceiver() override { DisconnectAll(); }
    void OnValue(const YParameterEventArgs&) { arp_.OnEnabledChanged(); }

   private:
    YArp& arp_;
  };

  // One block's settings and clock as ProcessBlock reads them.
  struct BlockValues {
    bool synced = false;   // Tempo follows the host
    bool playing = false;  // the host's transport runs
    double samplesPerBeat = 0.0;
    double hostBeat = 0.0;  // the host's position, a little early
    double stepsPerBeat = 0.0;
    double lengthMultiplier = 0.0;
    double shuffle = 0.0;  // in steps
    int32_t steps = 1;
    int32_t octaves = 1;
    int32_t sequenceLength = 1;
    uint8_t channel = 0;
  };
  // The lengths after which the generators start over.
  struct NoteCycle {
    int32_t notes = 0;   // held notes times octaves
    int32_t once = 0;    // up, down and their two-step forms
    int32_t upDown = 0;  // up and down
    int32_t downUp = 0;  // down and up
  };
  // The held notes a row plays (indices first ... last of the held list) and their shift.
  struct NoteChoice {
    int32_t shift = 0;
    int32_t first = 0;
    int32_t last = 0;
  };

  void DefineParameters();
  // The steps of one block, in order: its values, the due note-offs, the clock, the steps that fall
  // into it (each PlayStep), the step notice.
  void ProcessBlock(int32_t n);
  // False before the owner has a sample rate.
  bool ReadBlockValues(const YMIDIProcessor& midi, BlockValues& block);
  // The pending note-offs that fall into the block; the others move n samples closer.
  void PlayDueNoteOffs(YMIDIProcessor& midi, int32_t n);
  // Follows the host's position as the settings say and advances the own one; the block's starting
  // beat.
  double SyncClock(const BlockValues& block, int32_t n);
  // The notes of one set row, advancing its generator (and drawing for the random row).
  NoteChoice ChooseNotes(int32_t row, int32_t heldCount, int32_t octaves, const NoteCycle& cycle);
  // Every set row of the current step's column: its notes at offset, their note-offs now or pending.
  void PlayStep(YMIDIProcessor& midi, const BlockValues& block, const YArpMatrix& matrix, const uint8_t* held,
                int32_t heldCount, int32_t offset, double stepEnd, int32_t n);
  // Audio thread: posts the step event if the global lock is free at once; else the notice stays
  // due for the next block.
  void PostStepNotice();
  // One draw of the 48-bit generator: the 32 bits above the lowest 16 of the new state.
  uint32_t Draw() noexcept;
  // The modulators with ArpReset restart their phase.
  void StartSequence();
  // A note record to the owner's children, its note tables and the host output.
  static void Emit(YMIDIProcessor& midi, YMIDINoteEvent event);

  YAudioPluginBase* owner_;
  // Clock and generators (audio thread).
  double position_ = -10.0;
  double nextStep_ = -10.0;
  int32_t stepIndex_ = 0;
  std::array<int32_t, 6> counters_{};  // up, up by two, down, down by two, up and down, down and up
  bool notesChanged_ = false;
  bool stepNoticeDue_ = false;  // a step was processed and its event not posted yet
  YMIDINoteEventArray pending_;
  // The 64 banks in one block; a bank is in use while its flag is set.
  std::unique_ptr<std::array<YArpMatrix, kBankCount>> banks_;
  std::array<bool, kBankCount> bankExists_{};
  std::array<int32_t, 128> held_{};
  std::array<double, 128> velocity_{};
  uint64_t random_ = kRandomSeed;
  YEvent<YArpStepArgs> stepEvent_;
  EnabledReceiver enabledReceiver_{*this};  // last: it leaves Enabled's event before the parameters go
};

// The "Arp" item of the plug-in's state: parameters, flags, bank 1's matrices and one "Bank<k>"
// child per further bank in use, both directions by the context. includeEnabled: "Enabled" too.
// Integer values are clamped to their ranges after a load; a missing "Rate" loads 4, a stored one
// is clamped to 0 ... 9.
void StoreArpSettings(YArp& arp, const YStoreContext& context, bool includeEnabled);
// One bank's five matrix items ("Matrix", "OctaveMatrix", "VelocityMatrix", "LengthMatrix",
// "ProbabilityMatrix"): saved only where they differ from the defaults (empty octave columns first
// get the 0-octave row, also in memory); a missing or ill-sized value loads the defaults, a "Matrix"
// value shorter than 800 bytes fills the default rows from its start.
void StoreArpMatrices(YArpMatrix& matrix, const YStoreContext& context);
