// YArp: the arpeggiator and MIDI step sequencer. This holds its banks of step matrices (YArpMatrix)
// and the tests that tell whether a matrix is at its default, which the arpeggiator's store asks
// before it writes a matrix; the parameters, the note handling and the step generation come with
// the rest of the arpeggiator.
//
//   YArp arp(&plugin);
//   YArpMatrix& bank = arp.GetBank(1);               // bank 1 exists from the start
//   bank.notes[18][7] = 0;                           // step 7 no longer plays "up"
//   YArp::IsNoteMatrixDefault(bank);                 // false: the store writes "Matrix"
//
// Ownership: the arpeggiator owns its banks; the owner plug-in outlives it.
// Threads: the editor and the store change the matrices, the audio thread reads them; no lock of
// its own (a cell is one byte).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "model/YPresetableObject.h"
#include "model/midi/YMIDIProcessor.h"

class YAudioPluginBase;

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

class YArp : public YPresetableObject {
 public:
  static constexpr int32_t kBankCount = 64;

  // Bank 1 exists, at its defaults.
  explicit YArp(YAudioPluginBase* owner);
  ~YArp() override;

  YAudioPluginBase* GetOwner() const noexcept { return owner_; }
  // Bank 1 ... kBankCount, made at its defaults on first use. Throws "Index out of range." (code
  // 0, as the containers do) outside that range.
  YArpMatrix& GetBank(int32_t bank);
  // Null for a bank not made yet or outside the range.
  YArpMatrix* FindBank(int32_t bank) const noexcept;

  // Default: row 18 (up) on all 32 steps, every other cell clear.
  static bool IsNoteMatrixDefault(const YArpMatrix& matrix) noexcept;
  // Default: row 2 (no octave shift) on all 32 steps, every other cell clear.
  static bool IsOctaveMatrixDefault(const YArpMatrix& matrix) noexcept;
  // The velocity, length or probability matrix. Default: row 0 on all 32 steps, the rest clear.
  static bool IsStepMatrixDefault(const YArpMatrix::FactorRows& matrix) noexcept;

  // The arpeggiator's switch; off, played notes go past it.
  bool On = false;
  // The MIDI channel (1 ... 16) that also hears the played notes directly; 0 ("off"): only the
  // arpeggiator hears them, and the pedal reads as released to everything else.
  int32_t OutputChannel = 0;
  // What the arpeggiator hears (the plug-in routes played notes and the pedal here).
  YMIDIProcessor Midi;

 private:
  YAudioPluginBase* owner_;
  std::array<std::unique_ptr<YArpMatrix>, kBankCount> banks_;
};
