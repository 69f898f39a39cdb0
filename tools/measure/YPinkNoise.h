// The reference pink noise of the render's test signal and of the peer comparison: white noise
// from a 64-bit LCG of its own (fixed seed, so every run feeds the same samples) through the usual
// seven-pole approximation of a -3 dB/octave slope, scaled to exactly rms over its length.
//
//   std::vector<float> noise;
//   AppendPinkNoise(noise, 0.1, 48000);   // one second at -20 dBFS RMS
#pragma once

#include <cstdint>
#include <vector>

void AppendPinkNoise(std::vector<float>& out, double rms, int64_t n);
