// The two resamplers that turn one detected period of a sample into an 8192-point cycle for the
// generator's sample analysis: a linear stretch in place and a periodic Catmull-Rom read.
//
//   std::vector<float> cycle(std::max(n, 8192));
//   std::copy(period, period + n, cycle.begin());
//   StretchLinear(cycle.data(), n);                       // cycle[0 .. 8191] now spans the n samples
//   ResampleCatmullRom(period, n, out, n / 8191.0);       // the same, by cubic reads
//
// Both allocate nothing and take no lock.
#pragma once

#include <cstdint>

inline constexpr int32_t kPeriodCycleLength = 8192;

// Stretches the n samples at the start of p (which holds at least max(n, 8192) floats) linearly to
// 8192 points in place, so p[0] and p[8191] keep the first and last sample. n of 0, of 8192 or
// below 0 changes nothing; n of 1 repeats the sample.
void StretchLinear(float* p, int32_t n);

// d[i] for i = 0 .. 8191 is the Catmull-Rom interpolation of the n samples of s, taken as one period
// (indices wrap modulo n), at position i * step. n below 1 or a position that is not a finite
// number at or above 0 writes zeros.
void ResampleCatmullRom(const float* s, int32_t n, float* d, double step);
