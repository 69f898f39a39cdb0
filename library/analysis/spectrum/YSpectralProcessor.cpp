#include "analysis/spectrum/YSpectralProcessor.h"

#include <algorithm>
#include <cmath>

#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"

namespace {

// Levels are mixed as logarithms; nothing below this reaches the logarithm.
constexpr float kLevelFloor = 1e-10f;
// Each octave level further down is lifted by this much (natural-log units) per level.
constexpr float kLevelLift = 0.3162277638912201f;
// Harmonic copies of up to this many bins (and their two trailing zeros) live on the stack.
constexpr int32_t kStackBins = 1024;

void GrowTo(YAlignedArray<float>& array, int32_t n) {
  if (array.GetLength() < n) array.SetLengthAndFit(n);
}

// A crossfade over the points lo .. hi: t[lo + k] *= k / n (rising) or 1 - k / n (falling), n the
// band's point count; only the points within a .. b (the level's own range) are touched.
void Crossfade(float* t, int32_t lo, int32_t hi, int32_t a, int32_t b, bool rising) noexcept {
  const int32_t n = hi - lo + 1;
  if (n < 1) return;
  const float step = 1.0f / static_cast<float>(n);
  for (int32_t j = std::max(lo, a); j <= std::min(hi, b); ++j) {
    const float r = static_cast<float>(j - lo) * step;
    t[j] *= rising ? r : 1.0f - r;
  }
}

}  // namespace

YSpectralProcessor::YSpectralProcessor() noexcept = default;

YSpectralProcessor::~YSpectralProcessor() { DisconnectAll(); }

void YSpectralProcessor::ApplyPrefilter(float* values) noexcept { (void)values; }

void YSpectralProcessor::PrepareScratch(YDisplayScratch& scratch) const {
  const int32_t half = fft_.GetSize() / 2;
  const int32_t stride = half + 2;
  int32_t work = displayMap_.WorkSize();
  for (const YSpectrumBinMap& map : levelMaps_) work = std::max(work, map.WorkSize());
  GrowTo(scratch.curves, stride * kLevelCount);
  GrowTo(scratch.harmonics, stride);
  GrowTo(scratch.mapWork, work);
  GrowTo(scratch.levels, kDisplayPoints);
  scratch.stride = std::max(scratch.stride, stride);
}

void YSpectralProcessor::ComputeDisplaySpectrum(YAnalyzerSource& source, float* out, int32_t curveSlot,
                                                double deharmonize) noexcept {
  const YScopedLock hold(displayLock_);
  ComputeDisplaySpectrum(source, out, curveSlot, deharmonize, guiScratch_);
}

void YSpectralProcessor::ComputeDisplaySpectrum(YAnalyzerSource& source, float* out, int32_t curveSlot,
                                                double deharmonize, YDisplayScratch& scratch) noexcept {
  const int32_t half = fft_.GetSize() / 2;
  if (curveSlot < 0 || curveSlot >= kCurveSlots || half < 2 || displayMap_.PointCount() != kDisplayPoints) {
    YSignalKit::Zero(out, kDisplayPoints);
    return;
  }
  const bool prepared = scratch.stride >= half + 2 && scratch.curves.GetLength() >= scratch.stride * kLevelCount &&
                        scratch.harmonics.GetLength() >= half + 2 && scratch.levels.GetLength() >= kDisplayPoints &&
                        scratch.mapWork.GetLength() >= displayMap_.WorkSize() &&
                        std::all_of(levelMaps_.begin(), levelMaps_.end(), [&](const YSpectrumBinMap& map) {
                          return scratch.mapWork.GetLength() >= map.WorkSize();
                        });
  if (!prepared) {
    try {
      PrepareScratch(scratch);
    } catch (...) {
      YSignalKit::Zero(out, kDisplayPoints);
      return;
    }
  }

  // Only the copies are made under the source's lock: the feed waits for nothing longer.
  std::array<bool, kLevelCount> present{};
  bool multiResolution = false;
  bool logarithmic = false;
  float* curves = scratch.curves.GetData();
  const int32_t stride = scratch.stride;
  {
    const YScopedLock hold(source.GetLock());
    multiResolution = source.MultiResolution();
    logarithmic = source.Logarithmic();
    const int32_t levels = multiResolution ? kLevelCount : 1;
    for (int32_t k = 0; k < levels; ++k) {
      const YSpectrumCurve* curve = source.Curve(k, curveSlot);
      // A curve of another frame size belongs to a set-up the source has not caught up with yet.
      if (curve == nullptr || curve->Size() != half) continue;
      curve->Get(curves + static_cast<ptrdiff_t>(k) * stride);
      present[k] = true;
    }
  }
  if (!present[0]) {
    YSignalKit::Zero(out, kDisplayPoints);
    return;
  }

  // Without harmonic suppression a log-averaged curve maps straight from its logarithms: the same
  // values, with the exponential taken per display point rather than per bin.
  const bool mapLogarithms = logarithmic && !(deharmonize > 1e-10);
  float* harmonics = scratch.harmonics.GetData();
  float* work = scratch.mapWork.GetData();
  for (int32_t k = 0; k < (multiResolution ? kLevelCount : 1); ++k) {
    float* bins = curves + static_cast<ptrdiff_t>(k) * stride;
    if (!present[k]) {
      YSignalKit::Zero(bins, half);
      continue;
    }
    if (mapLogarithms) continue;
    if (logarithmic) YSignalKit::Exp(bins, bins, half);
    Deharmonize(bins, half, deharmonize, harmonics);
  }
  auto map = [&](const YSpectrumBinMap& binMap, int32_t level, float* target) {
    const float* bins = curves + static_cast<ptrdiff_t>(level) * stride;
    if (mapLogarithms && present[level]) {
      binMap.MapLogBins(bins, target, work);
    } else {
      binMap.MapBins(bins, target, 1, 0, work);
    }
  };
  if (!multiResolution) {
    map(displayMap_, 0, out);
    return;
  }
  // Every level must cover exactly its display range, or the mix has holes.
  for (int32_t i = 0; i < kLevelCount; ++i) {
    const int32_t a = levelFirst_[i];
    const int32_t b = levelLast_[i];
    if (a < 0 || b >= kDisplayPoints || b < a || levelMaps_[i].PointCount() != b - a + 1) {
      YSignalKit::Zero(out, kDisplayPoints);
      return;
    }
  }

  YSignalKit::Zero(out, kDisplayPoints);
  float* t = scratch.levels.GetData();
  for (int32_t i = 0; i < kLevelCount; ++i) {
    const int32_t a = levelFirst_[i];
    const int32_t b = levelLast_[i];
    const int32_t n = b - a + 1;
    map(levelMaps_[i], i, t + a);
    YSignalKit::RaiseBelow(t + a, t + a, kLevelFloor, n);
    YSignalKit::Log(t + a, t + a, n);
    if (i > 0) YSignalKit::AddConstant(t + a, t + a, static_cast<float>(i) * kLevelLift, n);
    // Level i rises from 0 to 1 over C[i + 2] .. C[i + 1] while level i + 1 falls there.
    if (i <= kLevelCount - 2) Crossfade(t, crossovers_[i + 2], crossovers_[i + 1], a, b, true);
    if (i >= 1) Crossfade(t, crossovers_[i + 1], crossovers_[i], a, b, false);
    for (int32_t j = a; j <= b; ++j) out[j] += t[j];
  }
  YSignalKit::Exp(out, out, kDisplayPoints);
}

void YSpectralProcessor::Deharmonize(float* bins, int32_t n, double amount, float* harmonics) noexcept {
  if (!(amount > 1e-10) || n < 2) return;
  const float m0 = YSignalKit::Max(bins, n);
  if (!(m0 > 1e-5f)) return;
  try {
    YBlockScratch<kStackBins + 2> local(harmonics != nullptr ? 0 : n + 2);
    float* c = harmonics != nullptr ? harmonics : local.Get();
    YSignalKit::Copy(c, bins, n);
    // The sums of the top lines reach one (second harmonic) or two (third) bins past the copy.
    c[n] = 0.0f;
    c[n + 1] = 0.0f;
    const auto t = static_cast<float>(std::pow(1.0 - amount, 16.0));
    for (int32_t h = 2; h <= 3; ++h) {
      const int32_t last = (n - 2) / h + 1;
      for (int32_t s = 1; s <= last; ++s) {
        const float w = h == 2 ? c[2 * s - 1] + c[2 * s] : c[3 * s - 2] + c[3 * s - 1] + c[3 * s];
        const float weighted = bins[s] * w;
        bins[s] = weighted + t * (bins[s] - weighted);
      }
      bins[0] *= t;
      for (int32_t j = last + 1; j < n; ++j) bins[j] *= t;
    }
  } catch (...) {
    // Only a pool that had to grow and could not: the lines stay as they were.
    return;
  }
  const float m1 = YSignalKit::Max(bins, n);
  if (m1 > 1e-20f) YSignalKit::MultiplyByConstantInPlace(bins, m0 / m1, n);
}

void YSpectralProcessor::ResampleDisplayCurve(float* values, int32_t count, float* out) noexcept {
  if (count < 1 || values == nullptr) {
    YSignalKit::Zero(out, kDisplayPoints);
    return;
  }
  if (values == out) {
    ResampleLinear(values, count, kDisplayPoints);
  } else if (count >= kDisplayPoints) {
    ResampleLinear(values, count, kDisplayPoints);
    YSignalKit::Copy(out, values, kDisplayPoints);
  } else {
    YSignalKit::Copy(out, values, count);
    ResampleLinear(out, count, kDisplayPoints);
  }
}
