// Shared by the waveshaper kernel tests: the triangle fold in double, float ulps and the tolerance
// of a kernel against the double model, and a reproducible input sweep.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace waveshaper_test {

inline double FoldModel(double w) {
  if (w <= 1.0) return w;
  const double n = std::trunc(w);
  const double f = w - n;
  return std::fmod(n, 2.0) != 0.0 ? 1.0 - f : f;
}

inline double Ulp(double v) {
  const float f = std::fabs(static_cast<float>(v));
  return static_cast<double>(std::nextafter(f, std::numeric_limits<float>::infinity()) - f);
}

// 8 ulp + 2e-7 for SSE and single samples, 16 ulp + 2e-7 for the fused tiers' groups.
inline double Tolerance(double want, bool fusedGroup) { return (fusedGroup ? 16.0 : 8.0) * Ulp(want) + 2e-7; }

// The distance of two finite floats of one sign in units in the last place.
inline int64_t UlpDistance(float a, float b) {
  int32_t ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  return ia > ib ? static_cast<int64_t>(ia) - ib : static_cast<int64_t>(ib) - ia;
}

inline std::vector<float> Sweep(int32_t count, uint32_t seed, float range) {
  std::vector<float> v(static_cast<size_t>(count));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * range;
  }
  return v;
}

}  // namespace waveshaper_test
