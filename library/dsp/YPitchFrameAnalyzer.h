// YPitchFrameAnalyzer: detects the pitch of a monophonic signal frame by frame. Frames overlap by
// half; each raw frame gets a period estimate by autocorrelation (guiding the search below 500 Hz
// while maxFrequency stays below 5001 Hz), each spectrum the phase-vocoder analysis and the pitch
// detection of its settings, which hold the result in detectedFrequency (-1 until a pitch is
// accepted; a quiet or rejected frame keeps the last one).
//
//   YPitchFrameAnalyzer tuner;
//   tuner.settings.minFrequency = 50.0;  tuner.settings.maxFrequency = 2000.0;
//   tuner.Setup(48000.0, 4096);          // allocates: outside the audio thread
//   tuner.Process(samples, count);       // audio thread
//   double hz = tuner.settings.detectedFrequency;
#pragma once

#include <cstdint>

#include "dsp/YSpectralFrameProcessor.h"
#include "dsp/YSpectralFrameSettings.h"

class YPitchFrameAnalyzer : public YSpectralFrameProcessor {
 public:
  static constexpr double kOverlap = 0.5;

  // Frames of frameSize samples (a power of two) at the rate, overlap 0.5: configures the frame
  // processor, the settings (which resets the pitch state) and the autocorrelation transform. Set
  // the pitch parameters (range, method, averagingTime, smoothingSpeed, ...) first.
  void Setup(double sampleRate, int32_t frameSize);

  YSpectralFrameSettings settings;

 protected:
  void OnFrame(int32_t frameSize, float* frame) override;
  void OnSpectrum(int32_t frameSize, float* spectrum) override;
};
