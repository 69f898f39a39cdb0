// Helpers shared by the dsp tests: constants, seeded noise, levels, alignment and section responses.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/filters/YFilterSection.h"

namespace dsp_test {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;
inline constexpr double kRate = 48000.0;

// Reproducible noise in [-amplitude, amplitude) from a linear congruential generator.
inline std::vector<float> Noise(int32_t n, uint32_t seed, float amplitude = 1.0f) {
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * amplitude;
  }
  return v;
}

// The level of an amplitude; a negative amplitude counts by its size.
inline double Decibels(double amplitude) { return 20.0 * std::log10(std::fabs(amplitude)); }

inline bool Aligned32(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 31u) == 0; }

// The transfer function of a section's stored coefficients at w radians per sample.
inline std::complex<double> SectionResponse(const YFilterSection& s, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = z1 * z1;
  return (s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2);
}

}  // namespace dsp_test
