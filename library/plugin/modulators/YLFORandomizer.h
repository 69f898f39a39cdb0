// The modulator's randomizer mode: its parameters and state.
#pragma once

#include "plugin/YAudioPlugin.h"

class YLFORandomizer {
 public:
  YLFORandomizer();
  ~YLFORandomizer();
  YLFORandomizer(const YLFORandomizer&) = delete;
  YLFORandomizer& operator=(const YLFORandomizer&) = delete;

  // Defines this mode's parameters (names, ids, help texts, ranges, defaults) and resets them to
  // their defaults; called by the modulator's CreateParameters. Without an audio input bus the
  // audio-analysing parameters stay unnamed.
  void CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus);
};
