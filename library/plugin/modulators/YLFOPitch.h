// The modulator's pitch mode: its parameters and state.
#pragma once

#include "plugin/YAudioPlugin.h"

class YLFOPitch {
 public:
  YLFOPitch();
  ~YLFOPitch();
  YLFOPitch(const YLFOPitch&) = delete;
  YLFOPitch& operator=(const YLFOPitch&) = delete;

  // Defines this mode's parameters (names, ids, help texts, ranges, defaults) and resets them to
  // their defaults; called by the modulator's CreateParameters. Without an audio input bus the
  // audio-analysing parameters stay unnamed.
  void CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus);
};
