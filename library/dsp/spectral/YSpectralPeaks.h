// FindSpectralPeaks: the bins of a magnitude spectrum that stand out above the two bins on either
// side, and optionally the valleys between neighbouring peaks.
//
//   int32_t peaks[64];
//   const int32_t found = FindSpectralPeaks(magnitudes, n, peaks, nullptr, 64);
#pragma once

#include <cstdint>

// Bins j from 2 to n - 3 whose value exceeds those of j - 2, j - 1, j + 1 and j + 2, ascending, at
// most limit of them (none when n is below 5); returns their number P. bounds, when given, needs room
// for P + 1 entries: 1, then the bin of the smallest value strictly between each pair of neighbouring
// peaks, then n. Allocates nothing.
int32_t FindSpectralPeaks(const float* magnitudes, int32_t n, int32_t* peaks, int32_t* bounds, int32_t limit) noexcept;
