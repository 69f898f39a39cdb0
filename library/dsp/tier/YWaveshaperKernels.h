// The named waveshaper block kernels of every processor tier, declared in each tier namespace so that
// a selector may hand out another tier's kernel (the AVX-512 selector's sine and rational
// anti-aliased entries are the AVX2 ones) and tests and benchmarks can name the kernel they expect.
// Signature: YWaveshaperBlockKernel (waveshaper, channel state, in, out, count).
#pragma once

#include <cstdint>

#define Y_WAVESHAPER_NAMED_KERNELS(X)                                                                     \
  X(ShapeSine) X(ShapeSineFold) X(ShapeSineThreshold) X(ShapeSineThresholdFold) X(ShapeSineADAA)           \
  X(ShapeCubic) X(ShapeCubicFold) X(ShapeCubicThreshold) X(ShapeCubicThresholdFold)                     \
  X(ShapeQuadratic) X(ShapeQuadraticFold) X(ShapeQuadraticThreshold) X(ShapeQuadraticThresholdFold)     \
  X(ShapeTanh) X(ShapeTanhFold) X(ShapeTanhThreshold) X(ShapeTanhThresholdFold)                         \
  X(ShapeAtan) X(ShapeAtanFold) X(ShapeAtanThreshold) X(ShapeAtanThresholdFold)                         \
  X(ShapeRational) X(ShapeRationalFold) X(ShapeRationalThreshold) X(ShapeRationalThresholdFold)         \
  X(ShapeRationalTanh) X(ShapeRationalTanhFold) X(ShapeRationalTanhThreshold)                           \
  X(ShapeRationalTanhThresholdFold)                                                                     \
  X(ShapeCubicADAA) X(ShapeQuadraticADAA) X(ShapeRationalADAA) X(ShapeTanhADAA) X(ShapeRationalTanhADAA) \
  X(ShapeAtanADAA) X(ShapeKnee) X(ShapeKneeFold) X(ShapeKneeThreshold) X(ShapeKneeThresholdFold) X(ShapeKneeADAA)

#define Y_WAVESHAPER_DECLARE(Name) \
  void Name(const void* waveshaper, void* state, const float* in, float* out, int32_t count);
namespace tier_sse {
Y_WAVESHAPER_NAMED_KERNELS(Y_WAVESHAPER_DECLARE)
}
namespace tier_avx2 {
Y_WAVESHAPER_NAMED_KERNELS(Y_WAVESHAPER_DECLARE)
}
namespace tier_avx512 {
Y_WAVESHAPER_NAMED_KERNELS(Y_WAVESHAPER_DECLARE)
}
#undef Y_WAVESHAPER_DECLARE
