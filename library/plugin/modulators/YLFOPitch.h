// YLFOPitch: the modulator's pitch mode. A pitch detector follows the input's fundamental between
// "Min recognized frequency" and "Max recognized frequency"; the detected pitch, shifted by whole
// octaves, semitones and cents and optionally pulled onto a scale by the auto-tune, maps
// "Min frequency" ... "Max frequency" onto the modulator's 0 ... 1.
//
//   lfo.Pitch.CreateParameters(lfo, hasInputBus);
//   double hertz = std::pow(10.0, lfo.Pitch.MinFrequency.GetSetting()->GetValue());   // 20
//   lfo.Pitch.FFTSize.GetValueText();                                                 // "4096"
//
// The four frequencies hold log10 of Hz (440 Hz until CreateParameters runs). The detector itself
// (Analyzer) is made by the processing when the mode first runs and is deleted before every other
// member. Threads: construction and CreateParameters on the set-up thread; afterwards as
// YParameter.h; Analyzer and AutoTune belong to the audio thread's block processing.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/spectral/YPitchFrameAnalyzer.h"
#include "dsp/spectral/YPitchQuantizer.h"
#include "model/parameters/YParameterKinds.h"
#include "model/modulators/YLFOPitchShift.h"
#include "model/parameters/YModulatorParameter.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFOModeDefinitions.h"

// How the detector finds the fundamental.
enum class YLFOPitchDetectionMode : int32_t { Robust = 0, Spectrum = 1, LoudestFrequency = 2 };
inline constexpr const char* kLFOPitchDetectionModeNames[] = {"Robust", "Spectrum", "Loudest frequency"};

// A frequency held as log10 of Hz, shown and typed in Hz.
class YLFOLogFrequencyParameter : public YRangeParameterOf<YLogFrequencySetting> {
 public:
  static constexpr double kLogLowest = 1.3010299956639813;  // log10 20
  static constexpr double kLogHighest = 4.301029995663981;  // log10 20000

  // kLogLowest ... kLogHighest, value and default log10 440.
  YLFOLogFrequencyParameter();
};

class YLFOPitch {
 public:
  YLFOPitch();
  ~YLFOPitch();
  YLFOPitch(const YLFOPitch&) = delete;
  YLFOPitch& operator=(const YLFOPitch&) = delete;

  // Defines this mode's parameters (names, ids, help texts, ranges, defaults) and resets them to
  // their defaults; called by the modulator's CreateParameters. hasInputBus does not matter here.
  void CreateParameters(YAudioPlugin::YLFO& lfo, bool hasInputBus);

 private:
  // The list's names while it is undefined (none) and after (kLFOPitchDetectionModeNames); the
  // list setting reads them through this variable, so it comes first.
  YEnumSetting::NameTable pitchModeNames_ = nullptr;

 public:
  // ---- members, in construction order ----
  YPercentParameter LFOModulation;
  YLFOLogFrequencyParameter MinFrequency;
  YLFOLogFrequencyParameter MaxFrequency;
  YLFOLogFrequencyParameter MinFrequencyRec;
  YLFOLogFrequencyParameter MaxFrequencyRec;
  YListParameter PitchDetectionMode;
  YTimeParameter Stabilization;
  YPercentParameter Speed;
  YLinearGainRampParameter Threshold;
  YPercentParameter Accuracy;
  YPowerOfTwoParameter FFTSize;
  bool AutoTuneEnable = false;
  YPercentParameter AutoTuneSpeed;
  YPercentParameter AutoTuneDepth;
  YLFOPitchShift Shift;
  std::unique_ptr<YPitchFrameAnalyzer> Analyzer;
  YPitchQuantizer AutoTune;

  // ---- the detection's running values ----
  double LastValue = 0.0;  // the last value the pitch detection returned
};
