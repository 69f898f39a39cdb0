// Level measures of the render report: peak, RMS and crest factor in dBFS, and the integrated
// loudness of ITU-R BS.1770 (K-weighting, 400 ms blocks with 75 % overlap, an absolute gate at
// -70 LUFS and a relative gate 10 LU below). Plain sample arrays in, numbers out; nothing reads
// files; the loudness keeps one number per 100 ms besides its filter states.
//
//   double peak = PeakDbfs(samples, n);                       // -inf for silence, never NaN
//   double lufs = IntegratedLoudness({left, right}, n, 48000.0);
#pragma once

#include <cstdint>
#include <vector>

// 20 log10 of the largest magnitude; -inf for silence or no samples.
double PeakDbfs(const float* samples, int64_t n) noexcept;
// 20 log10 of the root mean square (a full-scale sine reads -3.01 dBFS); -inf for silence.
double RmsDbfs(const float* samples, int64_t n) noexcept;
// Peak over RMS in dB; 0 for silence.
double CrestFactorDb(const float* samples, int64_t n) noexcept;
// The same over several channels: the peak of all, the RMS of all samples together. A channel given
// twice counts twice and is read once.
double PeakDbfs(const std::vector<const float*>& channels, int64_t n) noexcept;
double RmsDbfs(const std::vector<const float*>& channels, int64_t n) noexcept;

// The integrated loudness in LUFS of one or two channels (weights 1, as for left and right; a
// channel given twice counts twice and is filtered once);
// -inf when no block passes the gates (silence, or less than 400 ms). The K-weighting filters are
// designed for the rate by the bilinear transform of the standard's analog prototypes, which gives
// the standard's own coefficients at 48 kHz.
double IntegratedLoudness(const std::vector<const float*>& channels, int64_t n, double rate);
