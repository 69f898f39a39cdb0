#include "dsp/spectral/YPitchFrameAnalyzer.h"

#include <bit>

YPitchFrameAnalyzer::YPitchFrameAnalyzer() noexcept {
  // The frame size is still 0, so no configuration follows the new overlap.
  SetOverlap(kOverlap);
}

YPitchFrameAnalyzer::~YPitchFrameAnalyzer() { ReleasePitchBuffers(settings); }

void YPitchFrameAnalyzer::Setup(double sampleRate, int32_t frameSize) {
  SetFrameSize(frameSize);
  SetOverlap(kOverlap);
  YSpectralFrameProcessor::Configure();
  settings.Configure(kOverlap, sampleRate, frameSize);
  // The autocorrelation runs at twice the frame rounded up to a power of two; sized here, the
  // first frame does not allocate.
  if (frameSize >= 2) settings.correlationFFT.SetSize(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(2 * frameSize))));
}

void YPitchFrameAnalyzer::Configure() {
  YSpectralFrameProcessor::Configure();
  if (!(settings.sampleRate >= 1.0)) return;
  const int32_t n = geometry_.frameSize;
  settings.Configure(geometry_.overlap, settings.sampleRate, n);
  if (n >= 2) settings.correlationFFT.SetSize(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(2 * n))));
  Reset();
}

void YPitchFrameAnalyzer::OnFrame(int32_t frameSize, float* frame) {
  YSpectralFrameSettings& s = settings;
  s.correlationValid = s.maxFrequency < 5001.0;
  if (!s.correlationValid) return;
  const int32_t period = EstimatePeriod(frameSize, frame, &s.peakBin, s.correlationFFT);
  // A period from the autocorrelation guides the search only for fundamentals below 500 Hz, judged
  // by the frequency the previous spectrum found at that bin.
  if (s.peakBin >= 1 && s.peakBin < s.binFrequencies.GetLength() && s.binFrequencies[s.peakBin] >= 500.0) {
    s.correlationValid = false;
    s.peakBin = -1;
  } else {
    s.correlationValid = period > 0;
  }
}

void YPitchFrameAnalyzer::OnSpectrum(int32_t frameSize, float* spectrum) {
  YSpectralFrameSettings& s = settings;
  // Settings released or never configured for this frame size: nothing to analyse into.
  if (s.magnitudes.GetLength() < frameSize / 2) return;
  s.AnalyzeSpectrum(spectrum, s.firstBin, s.harmonicCount < 2 ? s.lastBin : frameSize / 2);
  s.DetectPitch();
}

void ReleasePitchBuffers(YSpectralFrameSettings& settings) noexcept {
  settings.previousPhases = YAlignedArray<double>();
  settings.binFrequencies = YAlignedArray<double>();
  settings.productSpectrum = YAlignedArray<float>();
  settings.phases = YAlignedArray<float>();
  settings.magnitudes = YAlignedArray<float>();
  settings.geometry = YFrameGeometry();
  settings.firstBin = 0;
  settings.lastBin = 0;
  settings.binWidth = 0.0;
  settings.binsPerHertz = 0.0;
  settings.peakBin = -1;
  settings.detectedBin = -1;
  settings.correlationValid = false;
  // Size 0 is the transform's empty state: it frees its tables and work buffers and cannot throw.
  settings.correlationFFT.SetSize(0);
}
