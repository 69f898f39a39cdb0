// The modulator's envelope mode: its parameters and state.
#pragma once

#include "plugin/YAudioPlugin.h"

class YLFOEnvelope {
 public:
  YLFOEnvelope();
  ~YLFOEnvelope();
  YLFOEnvelope(const YLFOEnvelope&) = delete;
  YLFOEnvelope& operator=(const YLFOEnvelope&) = delete;

  // Defines this mode's parameters (names, ids, help texts, ranges, defaults) and resets them to
  // their defaults; called by the modulator's CreateParameters. Without an audio input bus the
  // audio-analysing parameters stay unnamed.
  void CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus);
};
