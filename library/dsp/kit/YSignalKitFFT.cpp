#include "dsp/kit/YSignalKitFFT.h"

#include <cmath>
#include <utility>

#include "core/system/YException.h"
#include "dsp/runtime/YProcessorLevel.h"
#include "platform/YAlignedHeap.h"

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// cos and sin of 2 pi k / n for a power of two n, in double precision. The angle is folded into
// the first octant, so that 0 and +-1 come out exactly and mirrored twiddles agree to the bit.
void UnitRoot(int64_t k, int64_t n, double& c, double& s) {
  k &= n - 1;
  const int64_t quadrant = (4 * k) / n;
  const int64_t r = 4 * k - quadrant * n;  // angle (pi / 2) * r / n past the quadrant's start
  double c0, s0;
  if (2 * r <= n) {
    const double a = kHalfPi * static_cast<double>(r) / static_cast<double>(n);
    c0 = std::cos(a);
    s0 = std::sin(a);
  } else {
    const double a = kHalfPi * static_cast<double>(n - r) / static_cast<double>(n);
    c0 = std::sin(a);
    s0 = std::cos(a);
  }
  switch (quadrant) {
    case 0:
      c = c0;
      s = s0;
      break;
    case 1:
      c = -s0;
      s = c0;
      break;
    case 2:
      c = -c0;
      s = -s0;
      break;
    default:
      c = s0;
      s = -c0;
      break;
  }
}

// Lanes of the narrow passes and the separation pass in each tier (the AVX-512 tier runs those on
// 256-bit registers; see YFFTKernels.cpp).
int64_t NarrowLanes(YFFTTier tier) {
  switch (tier) {
    case YFFTTier::AVX2:
    case YFFTTier::AVX512:
      return 8;
    default:
      return 4;
  }
}

YFFTTier ResolveTier(YFFTTier requested) {
  if (requested != YFFTTier::Automatic) return requested;
  const int32_t level = GetInstructionSetLevel();
  if (level >= kLevelAvx512) return YFFTTier::AVX512;
  if (level >= kLevelAvx2) return YFFTTier::AVX2;
  return YFFTTier::SSE;
}

// The 8-lane kernels keep every aligned group of eight floats in this lane order (YFFTKernels.cpp),
// so their per-lane tables are stored in it too.
constexpr int64_t kAvxLaneOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};

// Sub-arrays of the block start on 64-byte boundaries (16 floats).
int64_t RoundUp16(int64_t floats) { return (floats + 15) & ~int64_t{15}; }

}  // namespace

YRealFFT::~YRealFFT() { Release(); }

YRealFFT::YRealFFT(const YRealFFT& other) : requested_(other.requested_) {
  if (other.size_ > 0) Prepare(other.size_, other.active_);
}

YRealFFT& YRealFFT::operator=(const YRealFFT& other) {
  if (this != &other) {
    YRealFFT copy(other);
    *this = std::move(copy);
  }
  return *this;
}

YRealFFT::YRealFFT(YRealFFT&& other) noexcept
    : size_(other.size_),
      order_(other.order_),
      requested_(other.requested_),
      active_(other.active_),
      memory_(other.memory_),
      plan_(other.plan_) {
  other.memory_ = nullptr;
  other.size_ = 0;
  other.order_ = 0;
  other.active_ = YFFTTier::Automatic;
  other.plan_ = YFFTPlan{};
}

YRealFFT& YRealFFT::operator=(YRealFFT&& other) noexcept {
  if (this != &other) {
    Release();
    size_ = other.size_;
    order_ = other.order_;
    requested_ = other.requested_;
    active_ = other.active_;
    memory_ = other.memory_;
    plan_ = other.plan_;
    other.memory_ = nullptr;
    other.size_ = 0;
    other.order_ = 0;
    other.active_ = YFFTTier::Automatic;
    other.plan_ = YFFTPlan{};
  }
  return *this;
}

void YRealFFT::Release() noexcept {
  AlignedFree(memory_);
  memory_ = nullptr;
  plan_ = YFFTPlan{};
}

bool YRealFFT::IsTierAvailable(YFFTTier tier) {
  switch (tier) {
    case YFFTTier::Automatic:
    case YFFTTier::SSE:
      return true;
    case YFFTTier::AVX2:
      return GetInstructionSetLevel() >= kLevelAvx2;
    case YFFTTier::AVX512:
      return GetInstructionSetLevel() >= kLevelAvx512;
  }
  return false;
}

void YRealFFT::SetTier(YFFTTier tier) {
  if (tier != YFFTTier::Automatic && tier != YFFTTier::SSE && tier != YFFTTier::AVX2 && tier != YFFTTier::AVX512) {
    throw YException(YString("Unknown FFT tier."), kErrorInvalidArgument);
  }
  if (!IsTierAvailable(tier)) {
    throw YException(YString("The processor does not support the requested FFT tier."), kErrorInvalidArgument);
  }
  requested_ = tier;
  if (size_ > 0) {
    const YFFTTier active = ResolveTier(tier);
    if (active != active_) Prepare(size_, active);
  }
}

void YRealFFT::SetSize(int32_t size) {
  if (size == size_) return;
  if (size < 0 || (size & (size - 1)) != 0) {
    throw YException(YString("The FFT size must be 0 or a power of two."), kErrorInvalidArgument);
  }
  if (size == 0) {
    Release();
    size_ = 0;
    order_ = 0;
    active_ = YFFTTier::Automatic;
    return;
  }
  Prepare(size, ResolveTier(requested_));
}

void YRealFFT::Prepare(int32_t size, YFFTTier tier) {
  int32_t order = 0;
  while ((int32_t{1} << order) < size) ++order;

  if (size / 2 <= kFFTWrittenOutComplexSize) {
    // No tables: size 2 is written out in Forward and Inverse, sizes 4 to 16 in the kernels.
    Release();
    plan_.complexSize = size / 2;
    size_ = size;
    order_ = order;
    active_ = tier;
    return;
  }

  const int64_t n = size, m = n / 2;
  int64_t lanes = NarrowLanes(tier);
  // The narrow passes need M >= 4 lanes; below that the 8-lane tiers take the 4-lane passes, which
  // every tier compiles (and which beat the scalar code they would otherwise need).
  if (m < 4 * lanes) lanes = 4;

  // The passes: radix 4 while four or more points remain, a radix-2 pass for the last two.
  YFFTPlan plan{};
  plan.complexSize = static_cast<int32_t>(m);
  plan.laneWidth = static_cast<int32_t>(lanes);
  int64_t twiddleOffset[kFFTMaxPasses] = {};
  // Work arrays (each followed by a pad that staggers the next one), then the separation twiddles
  // (for k = 0 .. M - 1: the separation merged with the last pass reads them for k past M / 2).
  const int64_t pads[4] = {16, 48, 80, 112};
  int64_t floats = 4 * RoundUp16(m) + 256 + 2 * RoundUp16(m);
  for (int64_t length = m, stride = 1; length >= 2;) {
    YFFTPass& pass = plan.passes[plan.passCount];
    pass.radix = length >= 4 ? 4 : 2;
    pass.length = static_cast<int32_t>(length);
    pass.stride = static_cast<int32_t>(stride);
    if (pass.radix == 4) {
      twiddleOffset[plan.passCount] = floats;
      const int64_t quarter = length / 4;
      floats += RoundUp16(stride >= lanes ? 6 * quarter : 6 * quarter * stride);
    }
    ++plan.passCount;
    length /= pass.radix;
    stride *= pass.radix;
  }

  void* block = AlignedAllocate(static_cast<size_t>(floats) * sizeof(float) + 64);
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  float* base = reinterpret_cast<float*>((address + 63) & ~uintptr_t{63});

  float* next = base;
  for (int32_t i = 0; i < 4; ++i) {
    (i % 2 == 0 ? plan.workRe : plan.workIm)[i / 2] = next;
    next += RoundUp16(m) + pads[i];
  }
  float* halfCos = base + 4 * RoundUp16(m) + 256;
  float* halfSin = halfCos + RoundUp16(m);
  for (int64_t k = 0; k < m; ++k) {
    const int64_t logical = lanes == 8 ? (k & ~int64_t{7}) + kAvxLaneOrder[k & 7] : k;
    double c, s;
    UnitRoot(logical, n, c, s);
    halfCos[k] = static_cast<float>(0.5 * c);
    halfSin[k] = static_cast<float>(0.5 * s);
  }
  plan.halfCos = halfCos;
  plan.halfSin = halfSin;

  // Twiddles W_length^(p r) = cos - j sin of 2 pi p r / length, r = 1, 2, 3.
  for (int32_t i = 0; i < plan.passCount; ++i) {
    YFFTPass& pass = plan.passes[i];
    if (pass.radix != 4) continue;
    float* w = base + twiddleOffset[i];
    pass.twiddles = w;
    const int64_t length = pass.length, stride = pass.stride, quarter = length / 4;
    if (stride >= lanes) {
      for (int64_t p = 0; p < quarter; ++p) {
        for (int64_t r = 1; r <= 3; ++r) {
          double c, s;
          UnitRoot(p * r, length, c, s);
          w[6 * p + 2 * (r - 1)] = static_cast<float>(c);
          w[6 * p + 2 * (r - 1) + 1] = static_cast<float>(-s);
        }
      }
    } else {
      const int64_t blocks = quarter * stride / lanes;
      for (int64_t b = 0; b < blocks; ++b) {
        for (int64_t lane = 0; lane < lanes; ++lane) {
          const int64_t logical = lanes == 8 ? kAvxLaneOrder[lane] : lane;
          const int64_t p = b * (lanes / stride) + logical / stride;
          for (int64_t r = 1; r <= 3; ++r) {
            double c, s;
            UnitRoot(p * r, length, c, s);
            w[6 * lanes * b + (2 * (r - 1)) * lanes + lane] = static_cast<float>(c);
            w[6 * lanes * b + (2 * (r - 1) + 1) * lanes + lane] = static_cast<float>(-s);
          }
        }
      }
    }
  }

  AlignedFree(memory_);
  memory_ = block;
  plan_ = plan;
  size_ = size;
  order_ = order;
  active_ = tier;
}

void YRealFFT::Forward(float* data) noexcept {
  if (size_ <= 1) return;
  if (size_ == 2) {
    const float a = data[0], b = data[1];
    data[0] = a + b;
    data[1] = a - b;
    return;
  }
  switch (active_) {
    case YFFTTier::AVX512:
      tier_avx512::RealFFTForward(plan_, data);
      break;
    case YFFTTier::AVX2:
      tier_avx2::RealFFTForward(plan_, data);
      break;
    default:
      tier_sse::RealFFTForward(plan_, data);
      break;
  }
}

void YRealFFT::Inverse(float* data, bool divideByN) noexcept {
  if (size_ <= 1) return;
  // 1 / N is a power of two, so the division is exact and folds into the first pass.
  const float scale = divideByN ? 1.0f / static_cast<float>(size_) : 1.0f;
  if (size_ == 2) {
    const float a = data[0], b = data[1];
    data[0] = (a + b) * scale;
    data[1] = (a - b) * scale;
    return;
  }
  switch (active_) {
    case YFFTTier::AVX512:
      tier_avx512::RealFFTInverse(plan_, data, scale);
      break;
    case YFFTTier::AVX2:
      tier_avx2::RealFFTInverse(plan_, data, scale);
      break;
    default:
      tier_sse::RealFFTInverse(plan_, data, scale);
      break;
  }
}
