/*
 * Puts a settings record back to neutral, inherited detector fields first, without touching either
 * shape.
 */
#include "model/dynamics/YTransferSettings.h"

void YTransferSettings::SetDefaults() noexcept {
  YDetectorSettings::SetDefaults();
  Mix = 1.0;
  DetectorGain = 1.0;
  MakeupGain = 1.0;
  WetGain = 1.0;
  AutoMakeup = 0.0;
  InvertGain = false;
  TransferMode = static_cast<int32_t>(YTransferMode::Linear);
  UseSecondShape = false;
}
