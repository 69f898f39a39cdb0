// A MIDI processor that restarts something (a modulator's cycle) on the notes its settings select.
//
// The derived object implements Trigger; ProcessNote tests every performed note against the
// settings after the base bookkeeping has filled in the event's counts. The settings are plain
// fields read on the audio thread without the lock; editors change them between events.
//
// Usage:
//   struct Restart : YMIDITrigger { void Trigger() override { phase = Phase; } double phase = 0; };
//   Restart r; r.Enabled = true; owner.AddChild(&r);
#pragma once

#include <cstdint>

#include "model/midi/YMIDIProcessor.h"

struct YStoreContext;

class YMIDITrigger : public YMIDIProcessorBase {
 public:
  YMIDITrigger();

  // Calls the base first (it takes and releases the lock), then the trigger test. A derived class
  // that overrides ProcessNote again calls this one first.
  void ProcessNote(YMIDINoteEvent& event) override;
  virtual void Trigger() = 0;

  // Where a single cycle ends: 1.0 returns to the start of the cycle; without SingleShotReset the
  // end is the last of the 8192 table points, 1 - 1/8192.
  double GetSingleShotEnd() const noexcept;
  // Saving writes only the settings that differ from their defaults; loading sets every missing
  // key to its default.
  void Store(const YStoreContext& context);
  void SetDefaults() noexcept;

  bool NoteOn = true;
  bool NoteOnOnlyFirst = false;
  bool NoteOff = false;
  bool NoteOffOnlyLast = false;
  double MinVelocity = 0.0;
  double MaxVelocity = 1.0;
  int32_t MinNote = 0;
  int32_t MaxNote = 127;
  int32_t Channel = 0;  // 0: any; 1..16: that MIDI channel only
  double Phase = 0.0;
  bool Enabled = false;  // the trigger is active (hides the processor's own flag, which EnabledSource reads)
  bool SingleShot = false;
  bool SingleShotReset = true;

 private:
  bool Passes(const YMIDINoteEvent& event) const noexcept;
};
