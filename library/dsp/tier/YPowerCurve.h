// The vectorised power curve of the wide tiers, declared in tier_avx2 and tier_avx512: the one-piece
// power kernels (slots 98, 99, 130, 131) hand their whole registers to it, and the tests reach its
// logarithm and power directly. The SSE tier calls the run-time powf and pow per element instead.
//
// This header holds declarations only: it is compiled into the tier objects and included by tests.
#pragma once

#include <cstdint>

#define Y_DECLARE_POWER_CURVE                                                                          \
  /* out[i] = yoff + yscale * (1 - max(1 - u^p1, 0)^p2), u = (in[i] + xoff) * xscale; out may be in. */ \
  /* The float version takes the six fields of a power block rounded to float. */                     \
  void EvaluatePowerCurve(const float* parameters, float* out, const float* in, int32_t count);        \
  void EvaluatePowerCurve(const double* block, double* out, const double* in, int32_t count);          \
  /* The vector logarithm and x^p = exp(p ln x) alone, every element through the vector path. */       \
  void EvaluateLogarithm(float* out, const float* in, int32_t count);                                  \
  void EvaluateLogarithm(double* out, const double* in, int32_t count);                                \
  void EvaluatePower(float* out, const float* in, float p, int32_t count);                             \
  void EvaluatePower(double* out, const double* in, double p, int32_t count);

namespace tier_avx2 {
Y_DECLARE_POWER_CURVE
}
namespace tier_avx512 {
Y_DECLARE_POWER_CURVE
}
#undef Y_DECLARE_POWER_CURVE
