// YFFTConvolver: smooths one period of a periodic signal with a symmetric kernel of 2n + 1 taps
// centred on each sample (n the half-length), either by direct summation or, for long kernels, by
// multiplying with the kernel's spectrum. The signal generator runs it over its wavetables; the
// spectrum smoother designs Gaussian kernels with it.
//
//   YFFTConvolver smoother(1);
//   smoother.SetGaussian(64.0, 0.0);          // allocates the taps: outside the audio thread
//   smoother.Process(table, table, 8192, true);  // the whole period, in place
//
// The input is treated as one period: the first n outputs see the end of the block and the last n
// see its start. Process keeps its buffers between calls; the first call at a new block size (or
// after a new kernel) allocates the extended copy and the kernel spectrum, later calls at that size
// allocate nothing. One owner uses a convolver at a time; nothing is locked.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"

class YFFTConvolver {
 public:
  // Half-lengths from which Process takes the FFT path (when its caller allows it).
  static constexpr int32_t kMinTransformHalfLength = 31;
  // Widest kernel accepted; beyond this the taps alone would fill gigabytes.
  static constexpr double kMaxWidth = 16777216.0;

  // Empty buffers, an FFT that divides its inverse by the size (gain 1), then SetGaussian(width, 0).
  explicit YFFTConvolver(int32_t width = 1);

  // The Gaussian kernel: n = ceil(width), side taps exp(-(2i / width)^2) at distance i, blended as
  // tap * (1 - flatness) + flatness when |flatness| >= 1e-10 (flatness 1 gives a rectangle), then
  // normalised to sum 1. Nothing happens when both values are within 1e-10 of the stored ones; a
  // width below 1 leaves no filtering (n 0). A NaN or infinite argument, or a width above
  // kMaxWidth, throws YException ("Invalid convolution kernel width.", kErrorInvalidArgument).
  void SetGaussian(double width, double flatness);
  // Any symmetric kernel of an odd number of taps (centre at count / 2), used as given (not
  // normalised). An even or non-positive count throws YException ("Invalid convolution kernel.",
  // kErrorInvalidArgument). The stored width and flatness are forgotten, so the next SetGaussian
  // designs again.
  void SetTaps(const float* taps, int32_t count);

  // Smooths count values of in into out (they may be the same array). A half-length of 1 or less
  // copies; otherwise the FFT path runs when allowFFT is set and n >= kMinTransformHalfLength, else
  // the direct path. Nothing is done for count <= 0.
  void Process(float* out, const float* in, int32_t count, bool allowFFT);

  // Centred smoothing of one stretch of count values (not a period): the input is padded at each end
  // with its end values, so the ends do not sag; out[j] is the weighted average centred on point j.
  // A half-length of 1 or less copies; the transform runs when allowTransform is set and
  // n >= kMinTransformHalfLength, else the direct sum. in and out may be one array; nothing is done
  // for count <= 0. Allocates only at a new block size or kernel.
  void Convolve(const float* in, float* out, int32_t count, bool allowTransform);
  // The weighted running maximum with the same edge padding: out[j] = max over i of r[j + i] tap[i],
  // times the tap sum, so the centre weight is 1 (a flat input stays flat, a lone peak spreads into
  // a skirt under its own height). A half-length of 1 or less copies. in and out may be one array.
  void ApplyMaximum(const float* in, float* out, int32_t count);
  // r = h copies of in[0], in[0 .. count - 1], then in[count - 1] up to size values (size at least
  // count + h).
  void PadWithEnds(const float* in, float* padded, int32_t count, int32_t size) const;

  // The block steps Process is made of, public for owners that run them on their own buffers.
  // PrepareTransform returns the working size: count + 2n on the direct path, its next power of two
  // on the FFT path (where the kernel spectrum is rebuilt when that size changed); it grows the
  // extended buffer to that size.
  [[nodiscard]] int32_t PrepareTransform(int32_t count, bool useTransform);
  // extended[i] = in[(i - n) modulo count] for i below size: the input continued periodically from
  // index -n, also for blocks shorter than the kernel.
  void ShiftOverlap(const float* in, float* extended, int32_t count, int32_t size) const;
  // Filters the size values of extended (transformed in place) and writes out[k] = result[2n + k].
  // Needs PrepareTransform(count, true) to have returned size.
  void ConvolveFFT(float* out, float* extended, int32_t count, int32_t size);
  // out[k] = sum over j of taps[j] * extended[k + j] (extended holds count + 2n values).
  void ConvolveDirect(float* out, const float* extended, int32_t count) const;

  // Sizes of the taps, padded input and kernel spectrum; 0 after ReleaseSpectrumBuffers.
  int32_t GetExtendedLength() const noexcept { return extended_.GetLength(); }
  int32_t GetKernelSpectrumLength() const noexcept { return kernelSpectrum_.GetLength(); }

  int32_t GetHalfLength() const noexcept { return halfLength_; }
  double GetWidth() const noexcept { return width_; }
  double GetFlatness() const noexcept { return flatness_; }
  const float* GetTaps() const noexcept { return taps_.GetData(); }
  int32_t GetTapCount() const noexcept { return taps_.GetLength(); }
  double GetTapSum() const noexcept { return tapSum_; }
  // Size of the stored kernel spectrum; 0 until an FFT-path block needs one.
  int32_t GetFFTSize() const noexcept { return fftSize_; }
  float* GetExtended() noexcept { return extended_.GetData(); }
  YFFT& GetFFT() noexcept { return fft_; }

 private:
  friend void ReleaseSpectrumBuffers(YFFTConvolver& convolver) noexcept;
  static void Grow(YAlignedArray<float>& array, int32_t length);

  int32_t halfLength_ = 0;
  double width_ = 0.0;
  double flatness_ = 0.0;
  YAlignedArray<float> taps_;
  YAlignedArray<float> extended_;
  int32_t fftSize_ = 0;
  YFFT fft_{true, 1.0f};
  YAlignedArray<float> kernelSpectrum_;  // the conjugate of the padded taps' spectrum (Perm)
  double tapSum_ = 0.0;
};

// Frees a convolver's taps, padded input, FFT buffers and kernel spectrum (sizes back to 0) before
// the convolver itself goes, as the owners of convolver arrays do when they drop one. The kernel
// is forgotten: the next SetGaussian designs again.
void ReleaseSpectrumBuffers(YFFTConvolver& convolver) noexcept;

// The disposal of owned convolvers in pointer arrays: buffers released, then the object freed.
struct YReleaseConvolver {
  void operator()(YFFTConvolver* convolver) const noexcept {
    ReleaseSpectrumBuffers(*convolver);
    delete convolver;
  }
};
