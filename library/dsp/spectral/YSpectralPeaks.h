// The poly tuner's per-frame spectrum helpers: FindSpectralPeaks picks the bins of a magnitude
// spectrum that stand out above the two bins on either side, with the valleys between neighbouring
// peaks; SmoothSpectrum writes a smoothed copy whose width is fixed in hertz, whatever the frame
// size and the sample rate.
//
//   int32_t peaks[64];
//   const int32_t found = FindSpectralPeaks(magnitudes, n, peaks, nullptr, 64);
//   SmoothSpectrum(magnitudes, smoothed, n, 48000.0);
//
// Both run once per analysed frame on the analysis thread and allocate nothing.
#pragma once

#include <cstdint>

// Bins j from 2 to n - 3 whose value exceeds those of j - 2, j - 1, j + 1 and j + 2, ascending, at
// most limit of them (none when n is below 5); returns their number P. bounds, when given, needs room
// for P + 1 entries: 1, then the bin of the smallest value strictly between each pair of neighbouring
// peaks (the first of them on a tie), then n. Allocates nothing.
int32_t FindSpectralPeaks(const float* magnitudes, int32_t n, int32_t* peaks, int32_t* bounds, int32_t limit) noexcept;

// The three decays of SmoothSpectrum for a spectrum of n bins at the sample rate: 0.7^c, 0.5^c and
// 0.3^c with c = sampleRate / (46.875 n), worked out in double and rounded to float. c is 1 at
// 48 kHz over 1024 bins. Meaningful for n >= 1 and a positive, finite rate only.
struct YSpectrumSmoothingDecays {
  float k[3];
};
YSpectrumSmoothingDecays SpectrumSmoothingDecays(int32_t n, double sampleRate) noexcept;

// Copies the n source values to destination (the two may be the same array) and runs three stages
// over the copy, one per decay k: a backward pass y = (y - d[i]) k + d[i] from the top bin down,
// then a forward leaky sum s = (s + d[i]) k from bin 0 up, both in single precision. The forward
// passes are sums, not averages: the result carries their gain. Since c grows with the bin width,
// the smoothing spans the same number of hertz at every frame size and rate.
// Before an analyser has a rate (0, negative, NaN or infinite), or for n below 1, the decays would
// be 1 or more and the sums would grow without bound: the destination is then the plain copy (nothing
// for n below 1). Allocates nothing.
void SmoothSpectrum(const float* source, float* destination, int32_t n, double sampleRate) noexcept;
