// YSpectrumSmoother: smooths a display spectrum along frequency with Gaussian kernels whose width
// changes across the axis. The widths run from the narrowest to the widest, one kernel per octave of
// width ratio spaced quadratically between them; the "SmoothnessEnv" envelope (x 0 .. 1 along the
// points, y 0 .. 1) picks for every point where between the narrowest (0) and the widest (1) it lies,
// and neighbouring kernels' results are blended linearly.
//
//   YSpectrumSmoother smoother;
//   smoother.Setup(51.2, 51.2);                      // one kernel; allocates its taps
//   smoother.ApplyAverage(work, work, 1024, true);   // or ApplyMaximum for the weighted maximum
//
// Threads: Setup runs under the owner's lock (the analyzer's); the applications run on the GUI
// thread (or an owner's analysis step). Several kernels are applied under the smoother's own lock.
// After the first application at a size nothing allocates.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/threads/YLock.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFTConvolver.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"

class YSpectrumSmoother {
 public:
  // Envelope: x and y 0 .. 1, the point 1 at the left end and 0 at the right end.
  YSpectrumSmoother();
  YSpectrumSmoother(const YSpectrumSmoother&) = delete;
  YSpectrumSmoother& operator=(const YSpectrumSmoother&) = delete;

  // Rebuilds the kernels for the widths (display points): c = max(narrowest, 1), d = max(widest, c);
  // nothing when both are within 1e-10 of the last ones. g = ceil(log2(d / c)) above 0 gives g + 1
  // kernels of widths c + (d - c) i^2 / g^2; g = 0 one kernel of c when c > 1; else none. A NaN or
  // infinite width counts as 1. Allocates (throws std::bad_alloc with the kernels left as they were
  // so far).
  void Setup(double narrowest, double widest);
  // Deletes every kernel (buffers released, then freed); the widths are forgotten.
  void ClearKernels() noexcept;

  // count values of in, smoothed, into out (may be in): the weighted average (transform for long
  // kernels when allowTransform) or the weighted maximum. Without kernels a copy.
  void ApplyAverage(const float* in, float* out, int32_t count, bool allowTransform);
  void ApplyMaximum(const float* in, float* out, int32_t count);

  [[nodiscard]] int32_t KernelCount() const noexcept { return kernels_.Count(); }
  [[nodiscard]] const YFFTConvolver& Kernel(int32_t i) const noexcept { return *kernels_[i]; }
  [[nodiscard]] double WidestWidth() const noexcept { return widest_; }
  [[nodiscard]] double NarrowestWidth() const noexcept { return narrowest_; }

  // "SmoothnessEnv"; Changed() on it reaches the next application.
  YEnvelope envelope;

 private:
  template <class Apply>
  void ApplyKernels(const float* in, float* out, int32_t count, Apply&& apply);
  void RenderPositions(int32_t count);

  YPointerArray<YFFTConvolver, YReleaseConvolver> kernels_;
  double widest_ = 0.0;
  double narrowest_ = 0.0;
  YEnvelopeSegmentTable table_;
  bool tableInvalid_ = true;
  double envelopeEnd_ = 0.0;
  YAlignedArray<float> positions_;
  int32_t positionCount_ = -1;
  YLock lock_;
};
