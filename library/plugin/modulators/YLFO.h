// YAudioPlugin::YLFO: the plug-in's modulator. Once per block it computes one control value from
// its mode's source (LFO, level follower, envelope, randomizer, pitch) and moves its target
// parameters through its links. It is also a MIDI child of its plug-in.
#pragma once

#include "plugin/YAudioPlugin.h"
#include "plugin/modulators/YLFOEnvelope.h"
#include "plugin/modulators/YLFOFollower.h"
#include "plugin/modulators/YLFOPitch.h"
#include "plugin/modulators/YLFORandomizer.h"

class YAudioPlugin::YLFO {
 public:
  explicit YLFO(YAudioPlugin& owner);
  virtual ~YLFO();
  YLFO(const YLFO&) = delete;
  YLFO& operator=(const YLFO&) = delete;

  YAudioPlugin& GetOwner() const noexcept { return owner_; }

  YLFOFollower Follower;
  YLFOEnvelope Envelope;
  YLFORandomizer Randomizer;
  YLFOPitch Pitch;

 private:
  YAudioPlugin& owner_;
};
