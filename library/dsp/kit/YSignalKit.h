// YSignalKit: the framework's own vector library in place of a vendor signal-processing kit.
// Conventions: destination first, count last; a count of 0 or less does nothing; no alignment is
// required of the arrays. This base holds aligned memory, copy, move, set, zero, the float/double
// conversions and the flush-to-zero / denormals-are-zero control.
#pragma once

#include <atomic>
#include <cstdint>

class YSignalKit {
 public:
  // Alignment of every block from Allocate (a cache line; more than any vector load needs).
  static constexpr int32_t kAlignment = 64;

  // Aligned blocks. Allocate(bytes <= 0) gives null; a failed allocation throws std::bad_alloc and
  // never returns null for a positive size. Reallocate keeps the first min(old, new) bytes, frees
  // the old block and returns the new one (null for newBytes <= 0); when it throws, the old block is
  // untouched. Free(null) does nothing.
  static void* Allocate(int64_t bytes);
  static void* Reallocate(void* block, int64_t oldBytes, int64_t newBytes);
  static void Free(void* block) noexcept;
  template <typename T>
  static T* AllocateArray(int32_t count) {
    return static_cast<T*>(Allocate(static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(T))));
  }

  // dst[i] = src[i]; the arrays must not overlap (Move allows it).
  static void Copy(float* dst, const float* src, int32_t count);
  static void Copy(double* dst, const double* src, int32_t count);
  static void Copy(uint8_t* dst, const uint8_t* src, int32_t count);
  static void Move(float* dst, const float* src, int32_t count);
  static void Move(double* dst, const double* src, int32_t count);
  static void Set(float* dst, float value, int32_t count);
  static void Set(double* dst, double value, int32_t count);
  static void Zero(float* dst, int32_t count);
  static void Zero(double* dst, int32_t count);

  // Widening is exact. Narrowing rounds to nearest and saturates: values beyond the float range,
  // infinities included, become -FLT_MAX or +FLT_MAX; NaN stays NaN.
  static void Convert(double* dst, const float* src, int32_t count);
  static void Convert(float* dst, const double* src, int32_t count);

  // dst[i] = src[i] * src[i] (dst may be src); dst[i] += a[i] * b[i] with the product rounded before
  // the sum (dst may be a or b).
  static void Square(float* dst, const float* src, int32_t count);
  static void Square(double* dst, const double* src, int32_t count);
  static void AddProduct(float* dst, const float* a, const float* b, int32_t count);
  // dst[i] *= value, except that a value of exactly 1 leaves the array untouched and exactly 0 writes
  // zeros, infinite and NaN elements included.
  static void MultiplyByConstantInPlace(float* dst, float value, int32_t count);
  // MultiplyByConstantInPlace on each of channelCount channels, its tests of the value taken once.
  static void MultiplyChannelsByConstantInPlace(float* const* channels, int32_t channelCount, float value,
                                                int32_t count);
  // The sum of src accumulated in double and rounded once to float; 0 for a count of 0 or less.
  static float SumAccurate(const float* src, int32_t count);
  // sum of a[i] * b[i], every product and the sum in double (0 for a count of 0 or less); the
  // processor tiers differ only in the order of the partial sums. DotProduct rounds it to float.
  static double DotProductDouble(const float* a, const float* b, int32_t count);
  static float DotProduct(const float* a, const float* b, int32_t count);

  // Spectrum helpers, run once per frame rather than per sample. Complex arrays hold count
  // interleaved (re, im) pairs; read a Perm spectrum of N values as N/2 pairs, the first pairing
  // the DC and Nyquist values.
  // magnitude[i] = |z[i]| and phase[i] = atan2(im, re) (either output may be null), a register of
  // pairs at a time on the processor's widest registers, every tier giving the same bits: for
  // finite parts the magnitude lies within 2 units in the last place of the exact one (hypot is
  // within 1) and the phase within 3e-7 rad of the exact angle, by a polynomial atan on a
  // reduced argument; a pair with an infinite or NaN part gives what std::hypot and std::atan2
  // give, signed zeros included. A pair's results depend on its values alone.
  static void CartesianToPolar(float* magnitude, float* phase, const float* complex, int32_t count);
  // z[i] = magnitude[i] * (cos phase[i], sin phase[i]).
  static void PolarToCartesian(float* complex, const float* magnitude, const float* phase, int32_t count);
  static void Magnitude(float* dst, const float* complex, int32_t count);
  static void Phase(float* dst, const float* complex, int32_t count);
  // Natural logarithm and exponential, element by element (dst may be src).
  static void Log(float* dst, const float* src, int32_t count);
  // ln(max(src[i], floor)) on the processor's widest registers (a NaN stays NaN): the analyzer's
  // frames. Within a few units in the last place of Log; each result depends on its value alone.
  static void LogAtLeast(float* dst, const float* src, float floor, int32_t count);
  static void Exp(float* dst, const float* src, int32_t count);
  static void Exp(double* dst, const double* src, int32_t count);
  // e^src[i] by a polynomial, four lanes at a time (dst may be src): within 2e-7 relative of Exp,
  // several times faster; values beyond the float range's normal results and NaN give Exp's.
  static void ExpPolynomial(float* dst, const float* src, int32_t count);
  // Element by element through the C library in double precision, each result rounded once to float
  // (dst, sine or cosine may be src): sine[i] = sin(src[i]) and cosine[i] = cos(src[i]) (either
  // output may be null); dst[i] = pow(src[i], exponent).
  static void SinCos(float* sine, float* cosine, const float* src, int32_t count);
  static void Power(float* dst, const float* src, float exponent, int32_t count);
  // dst[i] = src[i] * value (dst may be src); dst[i] = a[i] * b[i] (dst may be a or b).
  static void MultiplyByConstant(float* dst, const float* src, float value, int32_t count);
  static void Multiply(float* dst, const float* a, const float* b, int32_t count);
  // dst = a * b for two spectra of size values in Perm packing: elements 0 (DC) and 1 (Nyquist)
  // multiply as reals, the size/2 - 1 pairs after them as complex numbers. dst may be a or b.
  static void MultiplyComplex(float* dst, const float* a, const float* b, int32_t size);
  // Searches; ties give the first index. On a count of 0 or less the values are 0 and the indices -1.
  static float Max(const float* src, int32_t count);
  // The largest |src[i]|; NaN elements are passed over. Meters and the level analysis call it per
  // short block, so the call goes straight to the tier's kernel, chosen on the first call.
  static float MaximumAbsolute(const float* src, int32_t count) {
    return maximumAbsolute_.load(std::memory_order_acquire)(src, count);
  }
  // The smallest element from the first on (a NaN is passed over unless it is the first); 0 for none.
  // Both on the widest registers the processor has, the same value on every tier.
  static float Minimum(const float* src, int32_t count);
  static float MaxIndex(const float* src, int32_t count, int32_t* index);
  static void MinMax(const float* src, int32_t count, float* min, float* max);
  static void MinMaxIndex(const float* src, int32_t count, float* min, int32_t* minIndex, float* max,
                          int32_t* maxIndex);

  // Element-wise arithmetic (dst may be src, a or b): dst[i] = sqrt(src[i]) correctly rounded (NaN
  // for negative elements); dst[i] = src[i] + value; dst[i] = max(src[i], level) for the elements
  // below level (NaN stays NaN); dst[i] = a[i] / b[i].
  static void Sqrt(float* dst, const float* src, int32_t count);
  static void AddConstant(float* dst, const float* src, float value, int32_t count);
  static void RaiseBelow(float* dst, const float* src, float level, int32_t count);
  // In place: min(x, hi) first, then max(.., lo), so a NaN element becomes hi.
  static void LimitInPlace(float* dst, float lo, float hi, int32_t count);
  // LimitInPlace, and the largest magnitude of the limited block (0 for none): the output limit and
  // a peak meter in one read of the block. The same on every tier.
  static float LimitAndMeasure(float* dst, float lo, float hi, int32_t count);
  // LimitAndMeasure of each non-null one of channelCount channels of count elements, in turn, and
  // the largest of their peaks (0 for none): a bus's output limit, the tier chosen once for it.
  static float LimitAndMeasureChannels(float* const* channels, int32_t channelCount, float lo, float hi,
                                       int32_t count);
  static void Divide(float* dst, const float* a, const float* b, int32_t count);

  // Flush-to-zero (MXCSR bit 15) and denormals-are-zero (bit 6) for the calling thread. Enable
  // returns the previous control word for Restore.
  static uint32_t EnableFlushToZero();
  static void RestoreFloatingPointControl(uint32_t control);
  static bool IsFlushToZeroEnabled();

  // ---- pixel rows: the alpha blend of 0xAARRGGBB pixels ----
 public:
  // Each dst[i] takes, per colour channel, its own value d at weight w = 0, the source's s at
  // w = 255 and (d (255 - w) + s w) >> 8 between (so 255 over 255 at w = 128 gives 254); its
  // alpha byte stays. These are the software drawer's AlphaBlend rows: every processor tier gives
  // the drawer's per-pixel result bit for bit. The tier comes from GetInstructionSetLevel on each
  // call; nothing allocates, any thread may call.
  //
  //   YSignalKit::BlendPixelRow(targetRow, iconRow, width, 255);   // icon over target, by its alpha
  //
  // s = src[i], w = ((alpha of src[i] + 1) x alpha) >> 8. src may overlap dst: the result is that
  // of going left to right, each source pixel read just before dst[i] is written.
  static void BlendPixelRow(uint32_t* dst, const uint32_t* src, int32_t count, uint8_t alpha) noexcept;
  // s = colour, w = ((alpha of colour + 1) x coverage[i]) >> 8.
  static void BlendCoverageRow(uint32_t* dst, const uint8_t* coverage, int32_t count, uint32_t colour) noexcept;

  // Test only (ForceInstructionSetLevelForTesting calls it): the kernels chosen once go back to
  // their resolvers, so the next call chooses again at the level in force then.
  static void ResetKernelChoiceForTesting() noexcept;

 private:
  using YMaximumAbsoluteKernel = float (*)(const float* src, int32_t count);
  // Stores the tier's kernel for the processor's level, then forwards the call to it.
  static float ResolveMaximumAbsolute(const float* src, int32_t count);
  // The resolver until the first call, then the kernel; constant-initialised, so any thread may
  // make the first call, two at once storing the same kernel.
  static std::atomic<YMaximumAbsoluteKernel> maximumAbsolute_;
};

// Flush-to-zero and denormals-are-zero for the scope of the guard; the thread's previous setting
// comes back when it ends.
class YFlushToZeroGuard {
 public:
  YFlushToZeroGuard() : saved_(YSignalKit::EnableFlushToZero()) {}
  ~YFlushToZeroGuard() { YSignalKit::RestoreFloatingPointControl(saved_); }
  YFlushToZeroGuard(const YFlushToZeroGuard&) = delete;
  YFlushToZeroGuard& operator=(const YFlushToZeroGuard&) = delete;

 private:
  uint32_t saved_;
};
