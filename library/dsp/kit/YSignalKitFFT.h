// YRealFFT: the signal kit's in-place real FFT for power-of-two sizes.
//
// Spectra use the Perm packing: N floats in place of the N samples, element 0 the (real) DC value,
// element 1 the (real) value at N/2, then the real and imaginary parts of bins 1 .. N/2 - 1. The
// forward transform is unscaled with the kernel exp(-2 pi j k n / N); the inverse is unscaled too
// unless the caller asks for the division by N, so that forward then inverse gives N times the input
// (or the input itself with the division).
//
// Everything a transform needs (twiddles, two work buffers) is allocated by SetSize; Forward and
// Inverse allocate nothing and take no lock, so they may run on the audio thread. One object serves
// one thread at a time.
//
// The kernels exist per processor tier (tier/YFFTKernels.h); the object picks its tier when the
// size is set, from GetInstructionSetLevel, unless a tier was forced with SetTier.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dsp/tier/YFFTKernels.h"

enum class YFFTTier : int32_t {
  Automatic = -1,  // chosen from the processor level when the size is set
  SSE = 0,
  AVX2 = 1,
  AVX512 = 2,
};

class YRealFFT {
 public:
  // The largest size: the largest power of two a signed 32-bit size can hold.
  static constexpr int32_t kMaxSize = int32_t{1} << 30;

  YRealFFT() noexcept = default;
  explicit YRealFFT(YFFTTier tier) { SetTier(tier); }
  ~YRealFFT();
  // A copy has the same size and tier setting and its own memory.
  YRealFFT(const YRealFFT& other);
  YRealFFT& operator=(const YRealFFT& other);
  YRealFFT(YRealFFT&& other) noexcept;
  YRealFFT& operator=(YRealFFT&& other) noexcept;

  // Prepares transforms of `size` points: a power of two from 1 to kMaxSize, or 0 for the empty
  // state (which frees the memory). The same size again changes nothing. Any other size throws
  // YException (kErrorInvalidArgument) and leaves the object as it was.
  void SetSize(int32_t size);
  int32_t GetSize() const noexcept { return size_; }
  // log2 of the size (0 for sizes 0 and 1).
  int32_t GetOrder() const noexcept { return order_; }

  // Forces a tier (tests, benchmarks) or returns to the automatic choice; a prepared size is
  // prepared again for the new tier. A tier above what GetInstructionSetLevel reports throws
  // YException (kErrorInvalidArgument).
  void SetTier(YFFTTier tier);
  YFFTTier GetRequestedTier() const noexcept { return requested_; }
  // The tier the prepared transforms run on (Automatic while the size is 0).
  YFFTTier GetTier() const noexcept { return active_; }
  // Whether the processor level allows a tier (Automatic always).
  static bool IsTierAvailable(YFFTTier tier);

  // In-place forward transform of GetSize() floats into Perm packing; nothing for size 0.
  void Forward(float* data) noexcept;
  // In-place inverse transform of a Perm-packed spectrum, divided by N when divideByN is set.
  void Inverse(float* data, bool divideByN) noexcept;

 private:
  void Prepare(int32_t size, YFFTTier tier);
  void Release() noexcept;

  int32_t size_ = 0;
  int32_t order_ = 0;
  YFFTTier requested_ = YFFTTier::Automatic;
  YFFTTier active_ = YFFTTier::Automatic;
  void* memory_ = nullptr;  // twiddles and work buffers, one aligned block
  YFFTPlan plan_{};
};
