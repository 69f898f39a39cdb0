#include "dsp/YPitchFrameAnalyzer.h"

#include <bit>

void YPitchFrameAnalyzer::Setup(double sampleRate, int32_t frameSize) {
  SetFrameSize(frameSize);
  SetOverlap(kOverlap);
  Configure();
  settings.Configure(kOverlap, sampleRate, frameSize);
  // The autocorrelation runs at twice the frame rounded up to a power of two; sized here, the
  // first frame does not allocate.
  if (frameSize >= 2) settings.correlationFFT.SetSize(static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(2 * frameSize))));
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
  s.AnalyzeSpectrum(spectrum, s.firstBin, s.harmonicCount < 2 ? s.lastBin : frameSize / 2);
  s.DetectPitch();
}
