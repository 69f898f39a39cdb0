// The modulator's follower mode: its parameters and state.
#pragma once

#include "plugin/YAudioPlugin.h"

class YLFOFollower {
 public:
  YLFOFollower();
  ~YLFOFollower();
  YLFOFollower(const YLFOFollower&) = delete;
  YLFOFollower& operator=(const YLFOFollower&) = delete;

  // Defines this mode's parameters (names, ids, help texts, ranges, defaults) and resets them to
  // their defaults; called by the modulator's CreateParameters. Without an audio input bus the
  // audio-analysing parameters stay unnamed.
  void CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus);
};
