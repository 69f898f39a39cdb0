// The butterfly kernels of the real FFT, declared in each tier namespace (tier_sse, tier_avx2,
// tier_avx512). YRealFFT (kit/YSignalKitFFT.h) builds a YFFTPlan when its size is set and hands it
// to the kernels of the tier it chose; the kernels allocate nothing.
//
// A real transform of N points runs as a complex transform of M = N / 2 points over z[n] = x[2n] +
// j x[2n + 1], followed (forward) or preceded (inverse) by the pass that separates the spectra of
// the even and odd samples. The complex transform is a radix-4 Stockham autosort (decimation in
// frequency) with one radix-2 pass at the end for odd log2(M): every pass reads one buffer and
// writes the other, and the result comes out in natural order without a bit-reversal pass. The
// vector paths merge the last pass (which has no twiddles) into the separation, and run the inverse
// as the transposed passes in reverse order (decimation in time), so that its first pass merges into
// the separation the same way. Internally the complex data are kept split (real parts, then imaginary parts) so that a vector
// register holds lanes of one kind and a complex product needs no shuffles.
//
// This header holds plain records and declarations only: it is compiled into the tier objects.
#pragma once

#include <cstdint>

// One pass of the complex transform: it splits sub-transforms of `length` points into `radix`
// sub-transforms of length / radix points; `stride` sub-transforms are interleaved in memory.
struct YFFTPass {
  int32_t radix;    // 4, or 2 for the last pass of an odd log2(M)
  int32_t length;   // n
  int32_t stride;   // s; length * stride == M
  // Twiddles W_n^(p r) = exp(-2 pi j p r / n) for r = 1, 2, 3 (radix 4 only, null otherwise).
  // Wide layout (stride >= plan lane width): six floats per p (re1, im1, re2, im2, re3, im3).
  // Narrow layout (stride < lane width L): blocks of 6 x L floats, one block per L lanes, lane l of
  // block b holding p = b * L / stride + l / stride; rows re1, im1, re2, im2, re3, im3. For L = 8
  // the lanes of a row are stored in the kernels' permuted lane order (see YFFTKernels.cpp).
  const float* twiddles;
};

enum : int32_t {
  kFFTMaxPasses = 16,
  // Up to this M (N = 16) the transforms are written out: such a plan needs no other field.
  kFFTWrittenOutComplexSize = 8,
};

struct YFFTPlan {
  int32_t complexSize;  // M = N / 2, at least 2
  // Lane width of the narrow passes and of the separation pass: 4 (SSE), or 8 (AVX2, AVX-512) from
  // M = 32 on; the wide tiers run M = 16 on the 4-lane passes.
  int32_t laneWidth;
  int32_t passCount;
  YFFTPass passes[kFFTMaxPasses];
  // 0.5 cos(2 pi k / N) and 0.5 sin(2 pi k / N) for k = 0 .. M - 1: the separation twiddles (for a
  // lane width of 8 in the kernels' permuted lane order within each group of eight).
  const float* halfCos;
  const float* halfSin;
  // Two work buffers of M complex values each, real and imaginary parts in separate arrays (the
  // arrays are staggered so that no two of them lie a multiple of 4 KB apart).
  float* workRe[2];
  float* workIm[2];
};

// In-place forward transform of 2 * plan.complexSize real values into Perm packing, and the in-place
// inverse from Perm packing, its result multiplied by scale (1, or 1 / N: a power of two).
#define Y_FFT_DECLARE_TIER_KERNELS                              \
  void RealFFTForward(const YFFTPlan& plan, float* data);       \
  void RealFFTInverse(const YFFTPlan& plan, float* data, float scale);

namespace tier_sse {
Y_FFT_DECLARE_TIER_KERNELS
}
namespace tier_avx2 {
Y_FFT_DECLARE_TIER_KERNELS
}
namespace tier_avx512 {
Y_FFT_DECLARE_TIER_KERNELS
}
#undef Y_FFT_DECLARE_TIER_KERNELS
