// Overlapped-frame spectral analysis: the frame geometry every frame object shares, and
// YSpectralFrameProcessor, the base that cuts a sample stream into overlapping frames, windows and
// transforms them and hands each frame to its subclass.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"

// Frame size N and overlap, with the values derived from them by Apply. The hop between frames is
// N - overlapSamples, at least one sample once N is 1 or more.
struct YFrameGeometry {
  int32_t frameSize = 0;
  double overlap = 0.875;        // fraction of a frame shared with the next one
  double overlapFraction = 0.0;  // overlapSamples / N (0 while N is 0)
  double hopRatio = 0.0;         // 1 - overlap
  int32_t overlapSamples = 0;

  // overlapSamples = max(0, min(N - 1, truncate(N * overlap))), then the two ratios. A NaN overlap
  // counts as 0.
  void Apply() noexcept;
  int32_t GetHop() const noexcept { return frameSize - overlapSamples; }
};

class YSpectralFrameProcessor {
 public:
  // N 0, overlap 0.875, empty frames, a Hann window (Kaiser attenuation 170) and an empty FFT that
  // divides its inverse by N.
  YSpectralFrameProcessor() = default;
  virtual ~YSpectralFrameProcessor() = default;
  YSpectralFrameProcessor(const YSpectralFrameProcessor&) = default;
  YSpectralFrameProcessor& operator=(const YSpectralFrameProcessor&) = default;

  // Frame size (a power of two, or 0) and overlap; they take effect at the next Configure.
  void SetFrameSize(int32_t frameSize) noexcept { geometry_.frameSize = frameSize; }
  void SetOverlap(double overlap) noexcept { geometry_.overlap = overlap; }
  const YFrameGeometry& GetGeometry() const noexcept { return geometry_; }
  int32_t GetFill() const noexcept { return fill_; }
  const YSignalWindow& GetWindow() const noexcept { return window_; }

  // Prepares frames of the set size: the window, the geometry, the FFT and the frame arrays (which
  // grow but never shrink). Allocates; call it outside the audio thread. A frame size that is not a
  // power of two throws YException before anything changes.
  virtual void Configure();
  // Forgets the collected samples (nothing while N is 0).
  virtual void Reset();

  // Appends count samples; every time a frame is complete it goes through OnFrame, the window,
  // OnWindowedFrame, the forward FFT and OnSpectrum, and the last overlapSamples samples are kept for
  // the next frame. Does nothing while the processor is not configured for its frame size (N below 1,
  // or N changed since the last Configure). Allocates nothing.
  void Process(const float* samples, int32_t count);

 protected:
  // The raw frame, inputFrame itself: changes to its last overlapSamples values carry into the next
  // frame.
  virtual void OnFrame(int32_t frameSize, float* frame);
  // The windowed frame and then its spectrum in Perm packing, both in the work frame, which the next
  // frame overwrites.
  virtual void OnWindowedFrame(int32_t frameSize, float* frame);
  virtual void OnSpectrum(int32_t frameSize, float* spectrum);

  YFrameGeometry geometry_;
  YAlignedArray<float> inputFrame_;
  YAlignedArray<float> workFrame_;
  int32_t fill_ = 0;  // samples collected in inputFrame_
  YSignalWindow window_;
  YFFT fft_;
};
