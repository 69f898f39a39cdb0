// YLinearPhaseCrossover: one linear-phase FIR filter per band, built either as windowed sincs at the
// band limits ("Linear-phase", "Hybrid") or as the magnitudes of the analog IIR crossover's bands
// with linear phase ("Analog LP"). Every band's response is centred on the same tap, so the bands of
// a build share one delay, GetLatency(), and (but for the design tolerances) sum to a delayed impulse.
//
//   YLinearPhaseCrossover crossover;
//   const double limits[] = {200.0, 2000.0};
//   crossover.BuildWindowedSinc(3, limits, 48000.0, 2048, false);   // under the owner's lock
//   crossover.Filters[b]->Process(states[b], in, out, count);      // band b, one state per channel
//
// Threads: the builds run where the owner rebuilds, under its lock (the multiband layer: on the audio
// thread); a build with the band count, lengths and FFT sizes of the previous one reuses every block
// and allocates nothing (the "Hybrid" window excepted when its length grows). Process as in
// YLinearPhaseFilter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/filters/YIIRCrossover.h"
#include "dsp/filters/YLinearPhaseFilter.h"
#include "dsp/spectral/YFFT.h"

class YLinearPhaseCrossover {
 public:
  YLinearPhaseCrossover() = default;
  YLinearPhaseCrossover(const YLinearPhaseCrossover&) = delete;
  YLinearPhaseCrossover& operator=(const YLinearPhaseCrossover&) = delete;

  // n bands split at frequencies[0 .. n - 2] (Hz) at rate, with kernels of length a (a power of two,
  // 4 or more): band 0 the low pass of limit 0, band i the low pass of limit i convolved with the high
  // pass of limit i - 1, the top band the high pass of the last limit; each low pass has a / 2 + 1
  // taps, with hybrid shortened to about 12.5 periods of its limit. Every band is centred on tap
  // a / 2 of a buffers of a taps; N = 2 a. Fewer than 2 bands only record the count. Bad arguments
  // throw YException kErrorInvalidArgument before anything changes.
  void BuildWindowedSinc(int32_t n, const double* frequencies, double rate, int32_t a, bool hybrid);
  // n bands with the magnitudes of iir's bands (designed for n bands) at the design bins and linear
  // phase: c = a rounded up to a power of two taps per band, the zero-phase response centred on tap
  // c / 2; N = 2 c. Fewer than 2 bands only record the count. Bad arguments throw YException
  // kErrorInvalidArgument before anything changes.
  void BuildFromIIR(int32_t n, YIIRCrossover& iir, int32_t a);

  // The delay every band of the last build adds: (B + N) / 2 of the first band's filter; 0 below two
  // bands.
  int32_t GetLatency() const noexcept;

  int32_t BandCount = 0;
  std::vector<std::unique_ptr<YLinearPhaseFilter>> Filters;
  // Used only while building from the IIR crossover.
  YFFT DesignFFT{true, 1.0f};

 private:
  // Filters resized to n: new ones default, surplus ones deleted.
  void ResizeFilters(int32_t n);

  // The band's impulse run through the IIR crossover, kept between builds.
  YIIRCrossoverState designState_;
};
