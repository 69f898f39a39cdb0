// YModuleTriggerSink: how a modular slot screens the MIDI its module hears, and turns some of it
// into notes of its own (the slot's trigger settings). The modular's MIDI part asks it before each
// message reaches the module (it is the module's YMIDIFilter): true delivers the message, false
// drops it. Notes, controllers and the sustain pedal go through OnNote, OnController and
// OnSustain; every other kind of message passes.
//
// Thread: the thread that delivers MIDI (the audio thread). Implementations keep to plain fields
// and the module's own queue: nothing allocates, waits or throws.
#pragma once

#include <cstdint>

#include "model/midi/YMIDIProcessor.h"

class YModuleTriggerSink : public YMIDIFilter {
 public:
  virtual bool OnNote(const YMIDINoteEvent& note) = 0;
  virtual bool OnController(int32_t offset, double time, int32_t channel, uint8_t controller, double value) = 0;
  virtual bool OnSustain(int32_t offset, double time, int32_t channel, bool on) = 0;

  bool TestNote(const YMIDINoteEvent& event) final { return OnNote(event); }
  bool TestController(int32_t offset, double time, int32_t channel, uint8_t controller, double value) final {
    return OnController(offset, time, channel, controller, value);
  }
  bool TestSustain(int32_t offset, double time, int32_t channel, bool on, double value) final {
    (void)value;
    return OnSustain(offset, time, channel, on);
  }
};
