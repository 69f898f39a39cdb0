// YPitchFrameAnalyzer: detects the pitch of a monophonic signal frame by frame. Frames overlap by
// half unless the owner sets another overlap; each raw frame gets a period estimate by
// autocorrelation (guiding the search below 500 Hz while maxFrequency stays below 5001 Hz), each
// spectrum the phase-vocoder analysis and the pitch detection of its settings, which hold the result
// in detectedFrequency (-1 until a pitch is accepted; a quiet or rejected frame keeps the last one).
//
//   YPitchFrameAnalyzer tuner;           // frame size 0, overlap 0.5: nothing allocated yet
//   tuner.settings.minFrequency = 50.0;  tuner.settings.maxFrequency = 2000.0;
//   tuner.Setup(48000.0, 4096);          // allocates: outside the audio thread
//   tuner.Process(samples, count);       // audio thread
//   double hz = tuner.settings.detectedFrequency;
//
// An owner that changes frame size or overlap later sets them and calls Configure: the frames are
// rebuilt, and so are the settings' derived arrays once settings.sampleRate is at least 1 (before
// that only the frame processor is configured). Configure allocates; Process never does.
#pragma once

#include <cstdint>

#include "dsp/spectral/YSpectralFrameProcessor.h"
#include "dsp/spectral/YSpectralFrameSettings.h"

class YPitchFrameAnalyzer : public YSpectralFrameProcessor {
 public:
  static constexpr double kOverlap = 0.5;

  // Frame size 0, overlap 0.5, default settings; allocates nothing.
  YPitchFrameAnalyzer() noexcept;
  // Frees the settings' analysis buffers and transform before the frame processor's.
  ~YPitchFrameAnalyzer() override;
  YPitchFrameAnalyzer(const YPitchFrameAnalyzer&) = delete;
  YPitchFrameAnalyzer& operator=(const YPitchFrameAnalyzer&) = delete;

  // Frames of frameSize samples (a power of two) at the rate, overlap 0.5: configures the frame
  // processor, the settings (which resets the pitch state) and the autocorrelation transform. Set
  // the pitch parameters (range, method, averagingTime, smoothingSpeed, ...) first.
  void Setup(double sampleRate, int32_t frameSize);

  // The frame processor's Configure (frame size and overlap); then, while settings.sampleRate is at
  // least 1, the settings are configured from the processor's overlap, that rate and its frame
  // size, the autocorrelation transform is sized and the frames are reset. A frame size that is not
  // a power of two throws YException before anything changes.
  void Configure() override;

  YSpectralFrameSettings settings;

 protected:
  void OnFrame(int32_t frameSize, float* frame) override;
  void OnSpectrum(int32_t frameSize, float* spectrum) override;
};

// Frees the five per-bin arrays (last first) and the autocorrelation transform of settings and
// clears the sizes derived from the frame (bin range, geometry, bin width). Harmless on settings
// that were never configured or were released already. The settings' pitch parameters stay.
void ReleasePitchBuffers(YSpectralFrameSettings& settings) noexcept;
