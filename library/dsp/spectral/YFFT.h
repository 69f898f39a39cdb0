// YFFT: the framework's real FFT engine, with the scaling choice and output gain its owners keep.
//
// Spectra use the Perm packing of the signal kit (element 0 the DC value, element 1 the Nyquist
// value, then the real and imaginary parts of bins 1 .. N/2 - 1); the transforms run in place on N
// floats. The forward transform is unscaled; the inverse is divided by N when divideInverse is set
// and unscaled otherwise. The gain is not applied here: owners multiply the inverse's output by it
// when HasGain says it differs from 1.
//
// All memory is allocated by SetSize, so Forward and Inverse may run on the audio thread.
#pragma once

#include <cstdint>

#include "dsp/kit/YSignalKitFFT.h"

class YFFT {
 public:
  // An empty engine (size 0) that divides the inverse by N, with gain 1.
  YFFT() = default;
  explicit YFFT(bool divideInverse, float gain = 1.0f) : divideInverse_(divideInverse), gain_(gain) {}

  // Prepares transforms of `size` points (a power of two, or 0 for the empty state); nothing when the
  // size is unchanged. Any other size throws YException and leaves the engine as it was.
  void SetSize(int32_t size) { engine_.SetSize(size); }
  int32_t GetSize() const noexcept { return engine_.GetSize(); }
  int32_t GetOrder() const noexcept { return engine_.GetOrder(); }

  bool GetDivideInverse() const noexcept { return divideInverse_; }
  void SetDivideInverse(bool divide) noexcept { divideInverse_ = divide; }
  float GetGain() const noexcept { return gain_; }
  void SetGain(float gain) noexcept { gain_ = gain; }
  // Whether the owner has to apply the gain (it differs from 1 by 1e-10 or more).
  bool HasGain() const noexcept;

  // In-place forward transform of GetSize() floats into Perm packing; nothing while empty.
  void Forward(float* data) noexcept { engine_.Forward(data); }
  // In-place inverse transform of a Perm-packed spectrum; nothing while empty.
  void Inverse(float* data) noexcept { engine_.Inverse(data, divideInverse_); }

  // The kit transform underneath (tests and benchmarks force its tier through it).
  YRealFFT& GetEngine() noexcept { return engine_; }

 private:
  YRealFFT engine_;
  bool divideInverse_ = true;
  float gain_ = 1.0f;
};
