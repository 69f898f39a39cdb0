// YLFOAdvancedDetector: a modulator's optional detector, made only when its mode asks for more than
// the plain follower (the processing or the store creates it; the modulator owns it). For now it
// holds the detector settings; the custom attack and release shapes and the side-chain filter join
// it with the advanced detection itself.
#pragma once

#include "model/YDetectorSettings.h"

class YLFOAdvancedDetector {
 public:
  YLFOAdvancedDetector() noexcept { Detector.SetDefaults(); }

  // What a modulator's CreateParameters resets: the detector settings to their defaults.
  void SetDefaults() noexcept { Detector.SetDefaults(); }

  YDetectorSettings Detector;
};
