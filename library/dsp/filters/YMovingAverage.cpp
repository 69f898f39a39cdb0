#include "dsp/filters/YMovingAverage.h"

#include <algorithm>

#include "dsp/kit/YSignalKit.h"

namespace {

// The window length in samples: x truncated toward zero, at least 1. As the processor's truncating
// conversion does, a value that has no 32-bit integer (NaN, beyond the range) counts as the lowest
// integer, so it gives 1 rather than undefined behaviour.
int32_t WindowLength(double x) noexcept {
  int32_t n = INT32_MIN;
  if (x > -2147483649.0 && x < 2147483648.0) n = static_cast<int32_t>(x);
  return n < 2 ? 1 : n;
}

}  // namespace

YMovingAverage::YMovingAverage() {
  Release();
  SetLength(1.0);
}

void YMovingAverage::Reserve(double length) {
  const int32_t n = WindowLength(length);
  if (n <= reserved_) return;
  const int32_t capacity = FittedArrayCapacity(n, YAlignedArray<float>::kInlineCapacity);
  if (ring_.GetCapacity() < capacity) ring_.Resize(capacity);
  reserved_ = n;
}

void YMovingAverage::FitRing(int32_t n) {
  const int32_t k = ring_.GetLength();
  if (n > reserved_) {
    ring_.SetLengthAndFit(n);
    return;
  }
  ring_.SetLength(n);
  if (n > k) YSignalKit::Zero(ring_.GetData() + k, n - k);
}

void YMovingAverage::Release() noexcept {
  position_ = 0;
  reserved_ = 0;
  sum_ = 0.0;
  groupFill_ = 0;
  ring_.Resize(0);  // frees a heap block; capacity 0 never throws
  ring_.SetLength(0);
}

void YMovingAverage::Clear() noexcept {
  const int32_t n = ring_.GetLength();
  position_ = 0;
  sum_ = 0.0;
  groupFill_ = 0;
  if (n > 0) inverseLength_ = 1.0 / static_cast<double>(n);
  YSignalKit::Zero(ring_.GetData(), n);
}

void YMovingAverage::SetLength(double length) {
  const int32_t n = WindowLength(length);
  if (n == ring_.GetLength()) return;
  FitRing(n);
  inverseLength_ = 1.0 / static_cast<double>(n);
  position_ = 0;
  sum_ = 0.0;
  groupFill_ = 0;
  YSignalKit::Zero(ring_.GetData(), n);
}

void YMovingAverage::SetLengthResampled(double length, YNegativeValues negatives) {
  const int32_t n = WindowLength(length);
  const int32_t k = ring_.GetLength();
  if (n == k) return;
  // Chronological order first, so that the stretch runs from the oldest value to the newest.
  float* ring = ring_.GetData();
  if (position_ > 0) std::rotate(ring, ring + position_, ring + k);
  position_ = 0;
  if (n > reserved_) {
    ring_.ResizeStretched(n);
  } else if (n > k) {
    FitRing(n);
    ResampleLinear(ring_.GetData(), k, n);
  } else {
    ResampleLinear(ring, k, n);
    FitRing(n);
  }
  ring = ring_.GetData();
  if (negatives == YNegativeValues::Clear) {
    for (int32_t i = 0; i < n; ++i) {
      if (ring[i] < 0.0f) ring[i] = 0.0f;
    }
  }
  sum_ = static_cast<double>(YSignalKit::SumAccurate(ring, n));
  groupFill_ = 0;
  inverseLength_ = 1.0 / static_cast<double>(n);
}

void YMovingAverage::Push(const float* src, int32_t count) noexcept {
  const int32_t length = ring_.GetLength();
  if (count <= 0 || length == 0) return;
  float* ring = ring_.GetData();
  if (count >= length) {
    YSignalKit::Copy(ring, src + (count - length), length);
    sum_ = static_cast<double>(YSignalKit::SumAccurate(ring, length));
    groupFill_ = 0;
    position_ = 0;
    return;
  }
  // The ring is the average's own storage: telling the compiler so keeps the source loads out of the
  // way of the ring stores. The loop runs in stretches up to the ring's end, so that the position's
  // wrap is not a test per sample.
  float* __restrict own = ring;
  int32_t p = position_;
  double sum = sum_;
  for (int32_t i = 0; i < count;) {
    const int32_t stretch = std::min(count - i, length - p);
    float* __restrict slot = own + p;
    const float* in = src + i;
    for (int32_t k = 0; k < stretch; ++k) {
      const float v = in[k];
      const float old = slot[k];
      slot[k] = v;
      sum = sum + (static_cast<double>(v) - static_cast<double>(old));
    }
    i += stretch;
    p += stretch;
    if (p == length) p = 0;
  }
  sum_ = sum;
  groupFill_ = 0;
  position_ = p;
}

void YMovingAverage::Process(const float* src, float* dst, int32_t count) noexcept {
  // A sample-by-sample running sum is a chain of dependent double additions, bound by their latency.
  // Each chunk instead takes the window's changes four at a time and folds them into running sums
  // (the four partial sums hang off the chain, which gets one addition per four samples), then scales
  // and clamps them. Only the grouping of the additions differs from the recurrence, by a few double
  // roundings, far below a float mean's resolution; the groups are counted from the stream's start,
  // so a block that ends inside one hands it on. A short window keeps the recurrence (see
  // ProcessEach). Each group of inputs is read before its means are written, so dst may be src.
  float* out = dst;
  ProcessEach(src, count, [&](__m128 means, auto lanes) {
    if constexpr (decltype(lanes)::value == 4) {
      _mm_storeu_ps(out, means);
    } else {
      _mm_store_ss(out, means);
    }
    out += decltype(lanes)::value;
  });
}

void YMovingAverage::HoldConstantMean(double mean) noexcept {
  sum_ = mean;
  groupFill_ = 0;
  inverseLength_ = 1.0;
}
