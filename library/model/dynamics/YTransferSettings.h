// YTransferSettings: what a dynamics module hands its gain computer (YGainComputer) at each processing
// set-up: the detector settings it inherits, the wet and dry mix, the gains, the domain the transfer
// curve works in and the curve itself (usually filled by BuildTransferCurve).
//
//   YTransferSettings s;
//   s.SetDefaults();
//   s.SampleRate = rate;
//   BuildTransferCurve(segments, count, nullptr, s.Shape, 0.0, YTransferExtrapolation::On);
//   computer.SetupWithTransfer(s);   // converts s.Shape (and s.SecondShape) in place
//
// SetupWithTransfer rewrites the shapes into its domain, so a module builds a fresh record for every
// set-up. Not copied (the shapes own their points). One thread at a time.
#pragma once

#include <cstdint>

#include "model/dynamics/YDetectorSettings.h"
#include "model/envelope/YEnvelope.h"

// The domain in which the transfer curve is evaluated.
enum class YTransferMode : int32_t { Linear, Root, Logarithmic };

struct YTransferSettings : YDetectorSettings {
  double Mix = 1.0;           // share of the processed gain; 1 - Mix passes dry
  double DetectorGain = 1.0;  // scales the detection signal and the wet gain
  double MakeupGain = 1.0;    // scales the wet gain; corrected by AutoMakeup
  double WetGain = 1.0;
  double AutoMakeup = 0.0;    // 0..1, the amount of automatic make-up
  bool InvertGain = false;    // the wet gain enters negated
  int32_t TransferMode = 0;   // YTransferMode
  bool UseSecondShape = false;
  YEnvelope Shape;            // level in to level out
  YEnvelope SecondShape;      // a copy of Shape when it has no points and UseSecondShape is set

  YTransferSettings() = default;
  YTransferSettings(const YTransferSettings&) = delete;
  YTransferSettings& operator=(const YTransferSettings&) = delete;

  // The detector defaults (YDetectorSettings::SetDefaults) and the transfer fields as above: unit
  // gains, full mix, no make-up, linear domain, no second shape. The shapes are left alone.
  void SetDefaults() noexcept;
};
