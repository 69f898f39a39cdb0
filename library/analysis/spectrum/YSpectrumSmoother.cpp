/*
 * Smooths an array with a set of Gaussian widths and blends two neighbouring results at each
 * point. Setup builds the kernels; an application with several of them runs each over the whole
 * input into its own scratch row, then mixes the rows by a cached position per point. Those
 * positions depend on the envelope, the point count and the kernel count, so a change in one of
 * these has to renew them. With one kernel or none, neither envelope nor scratch is used.
 */
#include "analysis/spectrum/YSpectrumSmoother.h"

#include <algorithm>
#include <cmath>

#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"

namespace {

constexpr double kSameWidth = 1e-10;
// 1 / ln 2, which turns a natural logarithm into octaves.
constexpr double kLog2E = 1.4426950408889634;
// Scratch of the multi-kernel blend kept on the stack up to this many floats (all kernels' results);
// beyond it one pool block, so that wide width ranges do not take a GUI stack's share.
constexpr int32_t kStackScratchFloats = 8192;

// A width from a preset that is not a number smooths nothing.
double FiniteWidth(double width) noexcept { return std::isfinite(width) ? width : 1.0; }

}  // namespace

YSpectrumSmoother::YSpectrumSmoother() {
  envelope.SetXRange(0.0, 1.0);
  envelope.SetYRange(0.0, 1.0);
  envelope.ClearToPoint(1.0, 0.0);
}

void YSpectrumSmoother::Setup(double narrowest, double widest) {
  const double c = std::max(FiniteWidth(narrowest), 1.0);
  const double d = std::max(FiniteWidth(widest), c);
  if (std::fabs(d - widest_) < kSameWidth && std::fabs(narrowest_ - c) < kSameWidth) return;
  widest_ = d;
  narrowest_ = c;
  // Widths 2 and 10 have the ratio 5, whose log2 is 2.32, so g is 3 and four kernels get the
  // widths 2, 2.89, 5.56 and 10.
  const auto g = static_cast<int32_t>(std::ceil(std::log(d / c) * kLog2E));
  const int32_t count = g > 0 ? g + 1 : (c > 1.0 ? 1 : 0);
  kernels_.Resize(count, true, [] { return new YFFTConvolver(1); });
  if (g > 0) {
    const double g2 = static_cast<double>(g) * static_cast<double>(g);
    for (int32_t i = 0; i <= g; ++i) {
      kernels_[i]->SetGaussian(c + (d - c) * static_cast<double>(i) * static_cast<double>(i) / g2, 0.0);
    }
  } else if (count == 1) {
    kernels_[0]->SetGaussian(c, 0.0);
  }
  // Positions are scaled by the last kernel's index, so new kernels make them stale even under an
  // unchanged envelope.
  tableInvalid_ = true;
}

void YSpectrumSmoother::ClearKernels() noexcept {
  kernels_.Clear(YKeep::Destroy, YFreeStorage::Yes);
  // Setup never computes a width below 1, so these zeros make its next call rebuild.
  widest_ = 0.0;
  narrowest_ = 0.0;
}

void YSpectrumSmoother::RenderPositions(int32_t count) {
  const bool rebuilt = table_.Build(envelope, false, tableInvalid_);
  tableInvalid_ = false;
  if (!rebuilt && count == positionCount_) return;
  if (positions_.GetCapacity() < count) positions_.Resize(FittedArrayCapacity(count, 8));
  positions_.SetLength(count);
  float* p = positions_.GetData();
  // A single point would otherwise divide by zero.
  const double v = count < 3 ? 1.0 : static_cast<double>(count - 1);
  const auto last = static_cast<float>(kernels_.Count() - 1);
  for (int32_t j = 0; j < count; ++j) {
    const auto y = static_cast<float>(table_.ValueAt(static_cast<double>(j) / v));
    // With four kernels, y = 0.5 gives 0.25 x 3 = 0.75, three quarters of the way from row 0 to
    // row 1.
    p[j] = y * y * last;
  }
  envelopeEnd_ = static_cast<double>(count - 1) / v;
  positionCount_ = count;
}

template <class Apply>
void YSpectrumSmoother::ApplyKernels(const float* in, float* out, int32_t count, Apply&& apply) {
  if (count <= 0) return;
  const int32_t k = kernels_.Count();
  if (k == 0) {
    if (out != in) YSignalKit::Move(out, in, count);
    return;
  }
  if (k == 1) {
    apply(*kernels_[0], in, out);
    return;
  }
  const YScopedLock hold(lock_);
  RenderPositions(count);
  YBlockScratch<kStackScratchFloats> scratch(k * count);
  float* s = scratch.Get();
  // Every kernel reads in, so out stays unwritten until the last has run; this is what allows both
  // to be the same array.
  for (int32_t i = 0; i < k; ++i) apply(*kernels_[i], in, s + static_cast<ptrdiff_t>(i) * count);
  const float* p = positions_.GetData();
  for (int32_t j = 0; j < count; ++j) {
    const float position = p[j];
    if (position < 0.0f) {
      out[j] = s[j];
      continue;
    }
    const auto lower = static_cast<int32_t>(position);
    // y = 1 lands on the last row, which has no upper neighbour to read.
    if (lower >= k - 1) {
      out[j] = s[static_cast<ptrdiff_t>(k - 1) * count + j];
      continue;
    }
    const float a = s[static_cast<ptrdiff_t>(lower) * count + j];
    const float b = s[static_cast<ptrdiff_t>(lower + 1) * count + j];
    out[j] = a + (position - static_cast<float>(lower)) * (b - a);
  }
}

void YSpectrumSmoother::ApplyAverage(const float* in, float* out, int32_t count, bool allowTransform) {
  ApplyKernels(in, out, count, [allowTransform, count](YFFTConvolver& kernel, const float* from, float* to) {
    kernel.Convolve(from, to, count, allowTransform);
  });
}

void YSpectrumSmoother::ApplyMaximum(const float* in, float* out, int32_t count) {
  ApplyKernels(in, out, count,
               [count](YFFTConvolver& kernel, const float* from, float* to) { kernel.ApplyMaximum(from, to, count); });
}
