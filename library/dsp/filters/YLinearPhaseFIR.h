// YLinearPhaseFIR: a linear-phase FIR low pass (a windowed sinc) applied by FFT block convolution,
// and YLinearPhaseFIRState, the per-channel part of its filtering. The oversampler filters with it in
// high quality; the multiband layer's linear-phase crossovers use the same services.
//
//   YLinearPhaseFIR fir;                                   // set-up, under the owner's lock
//   fir.DesignLowPassFIR(0.49 * rate, 2.0 * rate, 512, -1.0, YFIRWindow::Kaiser);
//   fir.PrepareFIRKernel();
//   YLinearPhaseFIRState state;                            // one per channel, primed
//   state.Reset(fir);                                      // set-up: sizes the overlap
//   fir.ProcessFIR(state, in, out, count);                 // audio thread
//
// The taps (N of them, N odd) are symmetric about tap N / 2, so one pass delays by (N - 1) / 2
// samples; the block convolution (blocks of F / 2 samples, F = the FFT size) adds F / 2 more: the
// output lags the input by GetPassDelay() = F / 2 + (N - 1) / 2 samples. Designs with fewer than
// three taps give F below 2: the filter then passes the signal through with no delay.
//
// Threads: DesignLowPassFIR, PrepareFIRKernel, FreeBuffers and YLinearPhaseFIRState::Reset allocate
// and run at set-up. ProcessFIR reads the filter only, takes its scratch from the temporary buffer
// pool and grows the state's FIFOs only until they have met the largest block. One filter serves
// one thread at a time (its FFT engine has work buffers); each channel has its own state.
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"

enum class YFIRWindow : uint8_t {
  None,    // the plain truncated sinc
  Kaiser,  // multiplied by a Kaiser window of the designed length (the window record's attenuation)
};

class YLinearPhaseFIR;

// A first-in first-out queue of floats in one aligned block: appends at the end, takes from the
// front, and moves the remainder to the start only when an append would not fit behind it. It grows
// to the next power of two when it must and never shrinks until Release.
class YSampleFIFO {
 public:
  int32_t GetCount() const noexcept { return count_; }
  int32_t GetCapacity() const noexcept { return storage_.GetCapacity(); }
  const float* GetData() const noexcept { return storage_.GetData() + start_; }

  // Appends count samples (count <= 0 does nothing); grows (allocates) when they do not fit.
  void Append(const float* samples, int32_t count);
  // Appends count zeros.
  void AppendZeros(int32_t count);
  // Copies the first count samples to destination (which may overlap nothing of the queue) and
  // removes them; count must not exceed GetCount().
  void Take(float* destination, int32_t count) noexcept;
  // Removes count samples from the front; count must not exceed GetCount().
  void Drop(int32_t count) noexcept;
  // Empties the queue and frees its storage.
  void Release() noexcept;
  // Grows the storage (allocating) so that count samples fit without a later Append growing it;
  // the queued samples stay. Never shrinks.
  void Reserve(int32_t count);

 private:
  float* MakeRoom(int32_t count);

  YAlignedArray<float> storage_;
  int32_t start_ = 0;
  int32_t count_ = 0;
};

// One channel's filtering state: the samples waiting for a full block, the filtered samples waiting
// to be taken, the tail of the last block and the prime flag. A fresh state is primed.
class YLinearPhaseFIRState {
 public:
  YSampleFIFO input;
  YSampleFIFO output;
  YAlignedArray<float> overlap;  // F / 2 samples
  bool prime = true;

  // Set-up: empties both FIFOs and frees their storage, sizes the overlap to the filter's F / 2 and
  // zeroes it, and primes the state, so that the next filtering starts from silence.
  void Reset(const YLinearPhaseFIR& filter);
  // Set-up: sizes both FIFOs for blocks of up to count samples through filter, so that ProcessFIR
  // never grows them on the audio thread.
  void Reserve(const YLinearPhaseFIR& filter, int32_t count);
};

class YLinearPhaseFIR {
 public:
  // Empty (no taps, F = 0); the window record is a Hann window with the Kaiser attenuation of
  // YSignalWindow (170 dB). The engine divides its inverse by F, with gain 1.
  YLinearPhaseFIR() : fft_(true, 1.0f) {}
  YLinearPhaseFIR(const YLinearPhaseFIR&) = delete;
  YLinearPhaseFIR& operator=(const YLinearPhaseFIR&) = delete;

  // Frees the engine's memory, the taps, the kernel spectrum and the window (each left empty, F 0).
  void FreeBuffers() noexcept;

  // Designs a low pass at cutoff Hz for rate Hz. The taps array gets N = length | 1 taps (length
  // below 0 counts as 0); with transitionLimit above 0 the designed length is further limited to
  // (int(180 * rate / (transitionLimit * 14.357078426905355))) | 1, and taps beyond it stay 0 (-1
  // applies no limit). Tap N / 2 is 2 cutoff / rate, tap N / 2 +- j is sin(pi (2 cutoff / rate) j) /
  // (pi j), computed in double and stored as floats, times the window where asked. Allocates.
  void DesignLowPassFIR(double cutoff, double rate, int32_t length, double transitionLimit, YFIRWindow window);

  // The FFT size F = 2 N - 2 rounded up to a power of two (as is below 3) and the kernel spectrum:
  // the transform of the taps zero-padded to F. Allocates (the engine and the spectrum).
  void PrepareFIRKernel();

  // Filters count samples from source into destination (which may be the same array) through one
  // channel's state; the output lags the input by GetPassDelay(). A filter with F below 2 copies.
  // A negative count throws YException before anything changes.
  void ProcessFIR(YLinearPhaseFIRState& state, const float* source, float* destination, int32_t count) const;

  int32_t GetTapCount() const noexcept { return taps_.GetLength(); }
  const float* GetTaps() const noexcept { return taps_.GetData(); }
  int32_t GetDesignedLength() const noexcept { return designedLength_; }
  int32_t GetFFTSize() const noexcept { return fftSize_; }
  const float* GetKernelSpectrum() const noexcept { return kernelSpectrum_.GetData(); }
  // Whether the block convolution runs (F >= 2); otherwise ProcessFIR passes the signal through.
  bool IsActive() const noexcept { return fftSize_ >= 2; }
  // Samples of delay of one pass: F / 2 + (N - 1) / 2, or 0 when inactive.
  int32_t GetPassDelay() const noexcept { return IsActive() ? fftSize_ / 2 + (GetTapCount() - 1) / 2 : 0; }

  YSignalWindow& GetWindow() noexcept { return window_; }
  const YSignalWindow& GetWindow() const noexcept { return window_; }
  // The engine (tests and benchmarks force its tier through it).
  YFFT& GetFFT() noexcept { return fft_; }

 private:
  YAlignedArray<float> taps_;
  int32_t designedLength_ = 0;
  YSignalWindow window_;
  YAlignedArray<float> kernelSpectrum_;
  int32_t fftSize_ = 0;
  // Filtering changes nothing of the filter but the engine's work buffers.
  mutable YFFT fft_;
};
