// YLFOFollower: the modulator's follower mode. The modulator follows the level of its (main or
// side-chain) input between "Level min" and "Level max", optionally band-passed, and blends in the
// LFO by "LFO modulation". This object holds the mode's parameters, its two detector-graph marks
// and its meters; the modulator's block processing reads them.
//
//   YAudioPlugin::YLFO& lfo = ...;
//   lfo.Follower.CreateParameters(lfo, plugin.GetInputBusCount() > 0);
//   double low = lfo.Follower.LevelMin.GetSetting()->GetValue();   // dB
//   lfo.Follower.LevelMinMarker.GetValue();                         // the same, read in place
//
// Without an audio input bus CreateParameters defines nothing, so the parameters keep their
// construction state (levels -24 ... 24 dB at 0, threshold 1, band-pass 20 ... 20000 Hz, the rest
// 0 ... 1 at 0) and stay unnamed. Members are built in declaration order and released in reverse.
// Threads: construction and CreateParameters on the set-up thread; afterwards as YParameter.h.
#pragma once

#include <cstdint>

#include "model/parameters/YParameterKinds.h"
#include "model/meters/YMeters.h"
#include "model/graph/YLevelMarker.h"
#include "model/modulators/YLevelMeterSource.h"
#include "model/modulators/YValueHistorySource.h"
#include "model/parameters/YModulatorParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFOModeDefinitions.h"

// How the follower turns the detected level into the control value (stored as the keyword).
enum class YLFOFollowerMode : int32_t { Linear = 0, Squared = 1, Logarithmic = 2, Direct = 3 };
inline constexpr const char* kLFOFollowerModeNames[] = {"Linear", "Squared", "Logarithmic", "Direct"};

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

  // ---- members, in construction order ----
  YPercentParameter LFOModulation;
  YTimeParameter Attack;
  YTimeParameter Release;
  YTimeParameter Hold;
  YTimeParameter RMSLength;
  YTimeParameter Delay;
  int32_t ReleaseTimeMode = 0;  // 0 "Manual" (the detector's release-time modes)
  bool Project = false;
  YPhaseParameter PhaseShift;
  YPhaseParameter IntervalSize;
  bool Maximize = false;
  int32_t FollowerMode = static_cast<int32_t>(YLFOFollowerMode::Logarithmic);
  YGainParameter LevelMin;  // dB
  YGainParameter LevelMax;  // dB
  YLevelMarker LevelMinMarker;
  YLevelMarker LevelMaxMarker;
  YLinearGainRampParameter Threshold;
  YFrequencyParameterWithZeroTextLog BandPassMin;
  YFrequencyParameterWithMaxTextLog BandPassMax;
  YBandPassQParameter BandPassQ;
  YMeters Meters2;
  YLevelMeterSource LevelSource;
  YLinearMeterSource LinearSource;
  YValueHistorySource ValueSource;
};
