// YNoteLengthSync: a modulator's cycle in step with the host's tempo. The user picks a note length
// ("1 / 4"), a note type (straight, triplets, dotted, tuplets) and, where the owner offers them, a
// count of such notes, a phase offset and a factor on the period. Update turns these into Rate, in
// cycles per whole note; ApplyTransport turns Rate and the host's playback state into a phase
// increment per sample and a phase that follows the song position.
//
//   YNoteLengthSync sync;                          // options: Phase and Count (version 160900)
//   sync.Options |= YNoteLengthSync::kCount110300; // a modulator's Count, as first released
//   sync.CreateParameters(nullptr);
//   sync.Update();
//   per block:
//     sync.Update();
//     sync.ApplyTransport(info, phase, increment, sampleRate);   // may overwrite either
//     phase -= std::floor(phase);                                 // the caller wraps
//
// Stored form (Store, under the owner's "Sync" item): "Enabled", "Length" (index - 7), "Type",
// "Phase", "Count", "Modify", each only when it differs from its neutral value (off, index 7 ("1"),
// 0, 0.25, 1, 1). So the neutral length is not the default one: an item without "Length" loads "1",
// and the default "1 / 4" is written as "Length"="2". Loading clamps every value into its range and
// reads a non-finite "Phase" or "Modify" as missing; Update follows.
//
// Ownership: the object owns its parameters; the owner passed to CreateParameters lists them.
// Threads: Update, ApplyTransport and GetPhaseOffset run on the audio thread inside the owner's
// block, allocate nothing and take no lock. CreateParameters runs once at construction of the owner
// and Store with the owner's store.
#pragma once

#include <cstdint>

#include "model/parameters/YParameterKinds.h"
#include "model/base/YPlaybackInfo.h"
#include "model/parameters/YHostSync.h"

class YNoteLengthSync : public YHostSync {
 public:
  // Options bits: which optional settings exist (set before CreateParameters).
  static constexpr uint8_t kPhase = 0x01;             // Phase
  static constexpr uint8_t kCount110300 = 0x02;       // Count, version 110300
  static constexpr uint8_t kCount = 0x04;             // Count, version 160900 (without kCount110300)
  static constexpr uint8_t kModify = 0x08;            // Modify
  static constexpr uint8_t kHalfCycleTexts = 0x10;    // length texts name half of the cycle

  static constexpr int32_t kLengthCount = 15;
  static constexpr int32_t kTypeCount = 4;
  // "1 / 4" in the first text column: 4 cycles per whole note.
  static constexpr int32_t kDefaultLength = 9;
  // "1": the length an item without "Length" loads, and the origin of the stored number.
  static constexpr int32_t kNeutralLength = 7;

  // Phase and Count (version 160900) on; all values 0 until CreateParameters.
  YNoteLengthSync();

  // Enabled, then Length, Type and the optional settings Options asks for, with their defaults;
  // Enabled's layout byte is 2 for an even number of optional settings, 3 for an odd one. Once.
  void CreateParameters(YPluginComponentHost* owner) override;
  // Rate := 2^(Length - 7) x the type's factor / Count / Modify (the optional ones when they exist).
  void Update() override;
  // The current Phase with kPhase, else 0.
  double GetPhaseOffset() const override;

  // With sync on and a tempo of 0 or more (and a finite sample rate above 0), increment := Rate x
  // tempo / (sampleRate x 240) cycles per sample; while playing at a song position of 0 or more,
  // phase := position / 4 x Rate + GetPhaseOffset(), not wrapped. Otherwise leaves what it would
  // write as the caller put it.
  void ApplyTransport(const YPlaybackInfo& info, double& phase, double& increment, double sampleRate) const noexcept;

  // Saves or loads the settings as attributes of the context's item (nothing without an item).
  void Store(const YStoreContext& context);

  // The texts of a length item in either column (empty outside 0 ... 14).
  static YString GetLengthText(int32_t index, bool halfCycleTexts);
  // Cycles per whole note of a length item: 2^(index - 7).
  static double GetLengthRate(int32_t index) noexcept;
  // The factor of a note type on the rate: 1, 1.5, 4/3, 1.25; 1 outside 0 ... 3.
  static double GetTypeFactor(int32_t index) noexcept;

  uint8_t Options = kPhase | kCount;
  // The settings; one whose option is off stays an undefined member, never stored or read.
  YListParameter Length;
  YListParameter Type;
  YRangeParameterOf<YValueSetting> Phase;
  YIntParameterOf<YIntSetting> Count;
  YRangeParameterOf<YValueSetting> Modify;

 private:
  int32_t OptionalSettingCount() const noexcept;

  // The tables Length and Type read their item texts through (they keep the addresses only);
  // Length's is chosen by kHalfCycleTexts at CreateParameters.
  YEnumSetting::NameTable lengthNames_;
  YEnumSetting::NameTable typeNames_;
};
