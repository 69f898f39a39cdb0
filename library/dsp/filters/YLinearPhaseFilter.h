// YLinearPhaseFilter: a linear-phase FIR filter (a windowed sinc, its high-pass complement, or any
// symmetric kernel a crossover builds) applied by FFT block convolution, and
// YLinearPhaseFilterState, the per-channel part of its filtering. The oversampler filters with it in
// high quality; the multiband layer's linear-phase crossovers (YLinearPhaseCrossover) keep one per
// band.
//
//   YLinearPhaseFilter filter;                             // set-up, under the owner's lock
//   filter.DesignLowPass(0.49f * rate, 2.0f * rate, 512, -1.0, true);
//   filter.PrepareSpectrum();
//   YLinearPhaseFilterState state;                         // one per channel, primed
//   state.Reset(filter);                                   // set-up: sizes the overlap
//   filter.Process(state, in, out, count);                 // audio thread
//
// The kernel buffer holds B taps; the designed response (K taps, K odd, K <= B) is centred on tap
// B / 2, so one pass delays by B / 2 samples; the block convolution (blocks of N / 2 samples, N the
// FFT size) adds N / 2 more: the output lags the input by GetPassDelay() = (B + N) / 2 samples.
// Kernels of fewer than three taps give N below 2: the filter then passes the signal through with no
// delay.
//
// Threads: the design operations and FreeBuffers allocate only where a size grows, and run where the
// owner rebuilds (the multiband layer does so on the audio thread, under its lock, so a redesign of
// unchanged sizes allocates nothing). Process reads the filter only, takes its scratch from the
// temporary buffer pool and grows the state's queues only until they have met the largest block.
// One filter serves one thread at a time (its FFT engine has work buffers); each channel has its own
// state.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"

class YLinearPhaseFilter;

// A first-in first-out ring of floats. The stored samples run from the read position on; when
// Wrapped they reach the end of the ring and continue at its start. Push writes behind them, into the
// gap before the read position where it fits, and grows the ring to the next power of two only when
// the gap is too small; the ring never shrinks until Release.
class YSampleFIFO {
 public:
  int32_t GetCount() const noexcept { return count_; }
  // The ring size (0 before the first push).
  int32_t GetCapacity() const noexcept { return storage_.GetCapacity(); }
  int32_t GetReadPosition() const noexcept { return read_; }
  bool IsWrapped() const noexcept { return wrapped_; }

  // Appends count samples (count <= 0 does nothing); grows (allocates) when they do not fit.
  void Push(const float* samples, int32_t count);
  // Appends count copies of value.
  void PushValue(float value, int32_t count);
  // Copies the first count samples to destination (which overlaps nothing of the ring) and removes
  // them; count must not exceed GetCount().
  void Pop(float* destination, int32_t count) noexcept;
  // Moves the stored samples to the start of the ring, in order, and clears Wrapped. In place: it
  // never allocates.
  void Compact() noexcept;
  // Empties the ring and frees its storage.
  void Release() noexcept;
  // Grows the ring (allocating) so that count samples fit without a later Push growing it; the
  // stored samples stay. Never shrinks.
  void Reserve(int32_t count);

 private:
  // Writes count samples (from samples, or value when samples is null) behind the stored ones.
  void Write(const float* samples, float value, int32_t count);
  void Grow(int64_t needed);

  YAlignedArray<float> storage_;
  int32_t count_ = 0;
  int32_t read_ = 0;
  bool wrapped_ = false;
};

// One channel's filtering state: the samples waiting for a full block, the filtered samples waiting
// to be taken, the tail of the last block and the priming flag. A fresh state needs priming.
class YLinearPhaseFilterState {
 public:
  YSampleFIFO Input;
  YSampleFIFO Output;
  YAlignedArray<float> Overlap;  // N / 2 samples
  bool NeedsPriming = true;

  // Empties both queues and frees their storage, sizes the overlap to the filter's N / 2 and zeroes
  // it, and asks for priming, so that the next filtering starts from silence.
  void Reset(const YLinearPhaseFilter& filter);
  // Sizes both queues for blocks of up to count samples through filter, so that Process never grows
  // them on the audio thread.
  void Reserve(const YLinearPhaseFilter& filter, int32_t count);
};

class YLinearPhaseFilter {
 public:
  // The window type DesignLowPass applies.
  static constexpr int32_t kDesignWindow = kWindowKaiser;

  // Empty (no taps, N = 0); the window record is a Hann window with the Kaiser attenuation of
  // YSignalWindow (170 dB). The engine divides its inverse by N, with gain 1.
  YLinearPhaseFilter() : fft_(true, 1.0f) {}
  YLinearPhaseFilter(const YLinearPhaseFilter&) = delete;
  YLinearPhaseFilter& operator=(const YLinearPhaseFilter&) = delete;

  // Frees the engine's memory, the kernel, its spectrum and the window (each left empty, N 0).
  void FreeBuffers() noexcept;

  // Resizes the kernel buffer to B taps (B below 0 counts as 0), keeping the first min(old, B) taps;
  // new taps are 0. Growing beyond the capacity allocates exactly B; shrinking keeps a capacity of
  // the next power of two at or above B. The designed length and the spectrum are not touched.
  void SetKernelBufferLength(int32_t length);

  // Designs a low pass at cutoff Hz for rate Hz into a buffer of B = halfLength | 1 taps (halfLength
  // below 0 counts as 0). With hybridCutoff above 0 the designed length K is limited to
  // (int(180 rate / (14.357078426905355 hybridCutoff))) | 1 (about 12.5 periods of that frequency),
  // and taps beyond it stay 0. Tap B / 2 is 2 cutoff / rate, tap B / 2 +- j is sin(pi (2 cutoff /
  // rate) j) / (pi j), computed in double and stored as floats; with window, ApplyWindow(8).
  void DesignLowPass(float cutoff, float rate, int32_t halfLength, double hybridCutoff, bool window);
  // The spectral inversion of the designed taps: the complementary high pass (delta minus low pass),
  // about the same centre.
  void ToHighPass() noexcept;
  // Multiplies the K designed taps (from (B - K) / 2 on) by a window of type (0 .. 8) and length K;
  // the window is regenerated only when its length or type differ. An unknown type throws YException
  // "Unknown signal window type." before a tap changes.
  void ApplyWindow(int32_t type);
  // The FFT size N = the smallest power of two not below 2 B - 2 (2 B - 2 itself below 3) and the
  // kernel spectrum: the transform of the B taps zero-padded to N.
  void PrepareSpectrum();
  // Multiplies the spectrum by that of the high-pass complement of other's kernel (zero-padded to
  // N), so the filter becomes this band-pass convolved with other's high pass. other's buffer must
  // not exceed N taps; otherwise YException kErrorInvalidArgument before anything changes.
  void CascadeWithHighPassOf(const YLinearPhaseFilter& other);
  // Becomes a copy of other's kernel, designed length, window and FFT size (with its spectrum),
  // reusing this filter's storage where it is large enough.
  void CopyDesignFrom(const YLinearPhaseFilter& other);

  // Filters count samples from source into destination (which may be the same array) through one
  // channel's state; the output lags the input by GetPassDelay(). A filter with N below 2 copies. A
  // count of 0 only primes the state. A negative count throws YException before anything changes.
  void Process(YLinearPhaseFilterState& state, const float* source, float* destination, int32_t count) const;

  // The kernel buffer: B taps.
  int32_t GetTapCount() const noexcept { return kernel_.GetLength(); }
  const float* GetTaps() const noexcept { return kernel_.GetData(); }
  float* GetTaps() noexcept { return kernel_.GetData(); }
  // K, the designed length.
  int32_t GetDesignedLength() const noexcept { return designedLength_; }
  int32_t GetFFTSize() const noexcept { return fftSize_; }
  const float* GetSpectrum() const noexcept { return spectrum_.GetData(); }
  // Whether the block convolution runs (N >= 2); otherwise Process passes the signal through.
  bool IsActive() const noexcept { return fftSize_ >= 2; }
  // Samples of delay of one pass: (B + N) / 2 (B / 2 of the kernel's centre and N / 2 of the
  // blocks), or 0 when inactive.
  int32_t GetPassDelay() const noexcept { return IsActive() ? fftSize_ / 2 + GetTapCount() / 2 : 0; }

  YSignalWindow& GetWindow() noexcept { return window_; }
  const YSignalWindow& GetWindow() const noexcept { return window_; }
  // The engine (tests and benchmarks force its tier through it).
  YFFT& GetFFT() noexcept { return fft_; }

 private:
  YAlignedArray<float> kernel_;
  int32_t designedLength_ = 0;
  YSignalWindow window_;
  YAlignedArray<float> spectrum_;
  int32_t fftSize_ = 0;
  // Filtering changes nothing of the filter but the engine's work buffers.
  mutable YFFT fft_;
};
