#include "dsp/kit/YSignalKit.h"

#include <emmintrin.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "dsp/kit/YSignalKitDetail.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "dsp/tier/YLimitKernels.h"
#include "dsp/tier/YScaleKernels.h"
#include "dsp/tier/YSpectrumKernels.h"
#include "platform/YBlockPath.h"

using ysignalkit_detail::EachLeft;

namespace {

constexpr uint32_t kFlushToZeroBit = 1u << 15;
constexpr uint32_t kDenormalsAreZeroBit = 1u << 6;
constexpr std::align_val_t kKitAlignment{YSignalKit::kAlignment};

}  // namespace

void* YSignalKit::Allocate(int64_t bytes) {
  if (bytes <= 0) return nullptr;
  return ::operator new(static_cast<size_t>(bytes), kKitAlignment);
}

void* YSignalKit::Reallocate(void* block, int64_t oldBytes, int64_t newBytes) {
  if (newBytes <= 0) {
    Free(block);
    return nullptr;
  }
  void* fresh = Allocate(newBytes);
  if (block != nullptr && oldBytes > 0) {
    std::memcpy(fresh, block, static_cast<size_t>(oldBytes < newBytes ? oldBytes : newBytes));
  }
  Free(block);
  return fresh;
}

void YSignalKit::Free(void* block) noexcept {
  if (block != nullptr) ::operator delete(block, kKitAlignment);
}

void YSignalKit::Copy(float* dst, const float* src, int32_t count) {
  if (count <= 0 || dst == src) return;
  // A block of a frame or two (a host's shortest, the detectors' kept stores) in moves of fixed
  // size: the library's copy cost more to enter than the samples it moved.
  if (count <= 3) {
    std::memcpy(dst, src, sizeof(float));
    if (count >= 2) std::memcpy(dst + 1, src + 1, sizeof(float));
    if (count == 3) std::memcpy(dst + 2, src + 2, sizeof(float));
    return;
  }
  std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(float));
}

void YSignalKit::Copy(double* dst, const double* src, int32_t count) {
  if (count > 0 && dst != src) std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(double));
}

void YSignalKit::Copy(uint8_t* dst, const uint8_t* src, int32_t count) {
  if (count > 0 && dst != src) std::memcpy(dst, src, static_cast<size_t>(count));
}

void YSignalKit::Move(float* dst, const float* src, int32_t count) {
  if (count > 0) std::memmove(dst, src, static_cast<size_t>(count) * sizeof(float));
}

void YSignalKit::Move(double* dst, const double* src, int32_t count) {
  if (count > 0) std::memmove(dst, src, static_cast<size_t>(count) * sizeof(double));
}

void YSignalKit::Set(float* dst, float value, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = value;
}

void YSignalKit::Set(double* dst, double value, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = value;
}

void YSignalKit::Zero(float* dst, int32_t count) {
  if (count > 0) std::memset(dst, 0, static_cast<size_t>(count) * sizeof(float));
}

void YSignalKit::Zero(double* dst, int32_t count) {
  if (count > 0) std::memset(dst, 0, static_cast<size_t>(count) * sizeof(double));
}

void YSignalKit::Square(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 x = _mm_loadu_ps(src + i);
    _mm_storeu_ps(dst + i, _mm_mul_ps(x, x));
  }
  EachLeft(i, count, [&](int32_t k) { dst[k] = src[k] * src[k]; });
}

// Each group is loaded before it is stored, so dst may be src; the products are those of the
// scalar loop.
void YSignalKit::Square(double* dst, const double* src, int32_t count) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128d x = _mm_loadu_pd(src + i);
    _mm_storeu_pd(dst + i, _mm_mul_pd(x, x));
  }
  for (; i < count; ++i) dst[i] = src[i] * src[i];
}

void YSignalKit::AddProduct(float* dst, const float* a, const float* b, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] += a[i] * b[i];
}

namespace {

// A gain over a block, a step of almost every module: on the widest registers the processor has.
// Each product rounds as the plain loop's does, whatever the register's width. A block shorter than
// two of the widest registers takes the plain loop here, where the call and the tier's choice cost
// more than its products.
void ScaleOnTier(float* dst, const float* src, float value, int32_t count) {
  if (count < 32) {
    // Fewer than a register of four: one product at a time, without the vectorized loop's set-up.
    if (count < 4) return EachLeft(0, count, [&](int32_t i) { dst[i] = src[i] * value; });
    for (int32_t i = 0; i < count; ++i) dst[i] = src[i] * value;
    return;
  }
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::ScaleByConstant(dst, src, value, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::ScaleByConstant(dst, src, value, count);
  } else {
    tier_sse::ScaleByConstant(dst, src, value, count);
  }
}

}  // namespace

void YSignalKit::MultiplyByConstantInPlace(float* dst, float value, int32_t count) {
  if (value == 1.0f) return;
  if (value == 0.0f) {
    Zero(dst, count);
    return;
  }
  ScaleOnTier(dst, dst, value, count);
}

void YSignalKit::MultiplyChannelsByConstantInPlace(float* const* channels, int32_t channelCount, float value,
                                                   int32_t count) {
  if (value == 1.0f) return;
  if (value == 0.0f) {
    for (int32_t c = 0; c < channelCount; ++c) Zero(channels[c], count);
    return;
  }
  if (count < 4) {
    // A block of a frame or a few: the products channel after channel, without the set-up the
    // vectorized loop makes for each.
    for (int32_t c = 0; c < channelCount; ++c) {
      float* x = channels[c];
      EachLeft(0, count, [&](int32_t i) { x[i] = x[i] * value; });
    }
    return;
  }
  for (int32_t c = 0; c < channelCount; ++c) ScaleOnTier(channels[c], channels[c], value, count);
}

float YSignalKit::SumAccurate(const float* src, int32_t count) {
  // Eight partial sums, so that the additions do not wait on one another.
  double partial[8] = {};
  int32_t i = 0;
  for (; count - i >= 8; i += 8) {
    for (int32_t k = 0; k < 8; ++k) partial[k] += static_cast<double>(src[i + k]);
  }
  for (int32_t k = 0; i < count; ++i, ++k) partial[k] += static_cast<double>(src[i]);
  const double sum = ((partial[0] + partial[4]) + (partial[1] + partial[5])) +
                     ((partial[2] + partial[6]) + (partial[3] + partial[7]));
  return static_cast<float>(sum);
}

void YSignalKit::Convert(double* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = static_cast<double>(src[i]);
}

void YSignalKit::Convert(float* dst, const double* src, int32_t count) {
  // min(FLT_MAX, v) keeps v when it is NaN (the second operand wins an unordered compare), and the
  // max likewise, so NaN passes and everything else lands in [-FLT_MAX, FLT_MAX] before rounding.
  const __m128d top = _mm_set1_pd(FLT_MAX);
  const __m128d bottom = _mm_set1_pd(-FLT_MAX);
  int32_t i = 0;
  for (; count - i >= 4; i += 4) {
    const __m128d a = _mm_max_pd(bottom, _mm_min_pd(top, _mm_loadu_pd(src + i)));
    const __m128d b = _mm_max_pd(bottom, _mm_min_pd(top, _mm_loadu_pd(src + i + 2)));
    _mm_storeu_ps(dst + i, _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)));
  }
  for (; i < count; ++i) {
    double v = src[i];
    v = FLT_MAX < v ? FLT_MAX : v;
    v = -FLT_MAX > v ? -FLT_MAX : v;
    dst[i] = static_cast<float>(v);
  }
}

Y_BLOCK_PATH
uint32_t YSignalKit::EnableFlushToZero() {
  const uint32_t previous = _mm_getcsr();
  _mm_setcsr(previous | kFlushToZeroBit | kDenormalsAreZeroBit);
  return previous;
}

Y_BLOCK_PATH
void YSignalKit::RestoreFloatingPointControl(uint32_t control) { _mm_setcsr(control); }

bool YSignalKit::IsFlushToZeroEnabled() {
  const uint32_t control = _mm_getcsr();
  return (control & (kFlushToZeroBit | kDenormalsAreZeroBit)) == (kFlushToZeroBit | kDenormalsAreZeroBit);
}

// ---- Spectrum helpers ------------------------------------------------------------------------------

// On the widest registers the processor has (dsp/tier/YSpectrumKernels.cpp): the pitch analysis
// converts every bin of every frame on the audio thread.
void YSignalKit::CartesianToPolar(float* magnitude, float* phase, const float* complex, int32_t count) {
  if (count <= 0 || (magnitude == nullptr && phase == nullptr)) return;
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::KitCartesianToPolar(magnitude, phase, complex, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::KitCartesianToPolar(magnitude, phase, complex, count);
  } else {
    tier_sse::KitCartesianToPolar(magnitude, phase, complex, count);
  }
}

void YSignalKit::PolarToCartesian(float* complex, const float* magnitude, const float* phase, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const float m = magnitude[i];
    const float p = phase[i];
    complex[2 * i] = m * std::cos(p);
    complex[2 * i + 1] = m * std::sin(p);
  }
}

void YSignalKit::Magnitude(float* dst, const float* complex, int32_t count) { CartesianToPolar(dst, nullptr, complex, count); }

void YSignalKit::Phase(float* dst, const float* complex, int32_t count) { CartesianToPolar(nullptr, dst, complex, count); }

void YSignalKit::Exp(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = std::exp(src[i]);
}

void YSignalKit::Exp(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = std::exp(src[i]);
}

void YSignalKit::SinCos(float* sine, float* cosine, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double x = src[i];
    const float s = static_cast<float>(std::sin(x));
    const float c = static_cast<float>(std::cos(x));
    if (sine != nullptr) sine[i] = s;
    if (cosine != nullptr) cosine[i] = c;
  }
}

void YSignalKit::Power(float* dst, const float* src, float exponent, int32_t count) {
  const double e = exponent;
  for (int32_t i = 0; i < count; ++i) dst[i] = static_cast<float>(std::pow(static_cast<double>(src[i]), e));
}

void YSignalKit::MultiplyByConstant(float* dst, const float* src, float value, int32_t count) {
  ScaleOnTier(dst, src, value, count);
}

void YSignalKit::Multiply(float* dst, const float* a, const float* b, int32_t count) {
  // As ScaleOnTier: the widest registers from 32 samples on, the plain loop below.
  if (count < 32) {
    if (count < 4) return EachLeft(0, count, [&](int32_t i) { dst[i] = a[i] * b[i]; });
    for (int32_t i = 0; i < count; ++i) dst[i] = a[i] * b[i];
    return;
  }
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) {
    tier_avx512::MultiplyArrays(dst, a, b, count);
  } else if (level >= kLevelAvx2) {
    tier_avx2::MultiplyArrays(dst, a, b, count);
  } else {
    tier_sse::MultiplyArrays(dst, a, b, count);
  }
}

void YSignalKit::MultiplyComplex(float* dst, const float* a, const float* b, int32_t size) {
  if (size < 2) {
    if (size == 1) dst[0] = a[0] * b[0];
    return;
  }
  dst[0] = a[0] * b[0];
  dst[1] = a[1] * b[1];
  for (int32_t i = 2; i + 1 < size; i += 2) {
    const float re = a[i] * b[i] - a[i + 1] * b[i + 1];
    const float im = a[i] * b[i + 1] + a[i + 1] * b[i];
    dst[i] = re;
    dst[i + 1] = im;
  }
}

float YSignalKit::Max(const float* src, int32_t count) {
  int32_t index;
  return MaxIndex(src, count, &index);
}

constinit std::atomic<YSignalKit::YMaximumAbsoluteKernel> YSignalKit::maximumAbsolute_{
    &YSignalKit::ResolveMaximumAbsolute};

float YSignalKit::ResolveMaximumAbsolute(const float* src, int32_t count) {
  // The meters scan each channel of every block: on the widest registers the processor has.
  const int32_t level = GetInstructionSetLevel();
  const YMaximumAbsoluteKernel kernel = level >= kLevelAvx512 ? &tier_avx512::MaximumAbsolute
                                        : level >= kLevelAvx2 ? &tier_avx2::MaximumAbsolute
                                                              : &tier_sse::MaximumAbsolute;
  maximumAbsolute_.store(kernel, std::memory_order_release);
  return kernel(src, count);
}

void YSignalKit::ResetKernelChoiceForTesting() noexcept {
  maximumAbsolute_.store(&ResolveMaximumAbsolute, std::memory_order_release);
}

float YSignalKit::Minimum(const float* src, int32_t count) {
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) return tier_avx512::MinimumFromFirst(src, count);
  if (level >= kLevelAvx2) return tier_avx2::MinimumFromFirst(src, count);
  return tier_sse::MinimumFromFirst(src, count);
}

float YSignalKit::MaxIndex(const float* src, int32_t count, int32_t* index) {
  if (count <= 0) {
    *index = -1;
    return 0.0f;
  }
  int32_t best = 0;
  for (int32_t i = 1; i < count; ++i) {
    if (src[i] > src[best]) best = i;
  }
  *index = best;
  return src[best];
}

void YSignalKit::MinMax(const float* src, int32_t count, float* min, float* max) {
  int32_t minIndex, maxIndex;
  MinMaxIndex(src, count, min, &minIndex, max, &maxIndex);
}

void YSignalKit::MinMaxIndex(const float* src, int32_t count, float* min, int32_t* minIndex, float* max,
                             int32_t* maxIndex) {
  if (count <= 0) {
    *min = *max = 0.0f;
    *minIndex = *maxIndex = -1;
    return;
  }
  int32_t low = 0;
  int32_t high = 0;
  for (int32_t i = 1; i < count; ++i) {
    if (src[i] < src[low]) low = i;
    if (src[i] > src[high]) high = i;
  }
  *min = src[low];
  *minIndex = low;
  *max = src[high];
  *maxIndex = high;
}
