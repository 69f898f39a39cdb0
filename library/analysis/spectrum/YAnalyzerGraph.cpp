/*
 * Turns a fetched linear spectrum into values ready to draw and chooses how a view reads them per
 * pixel column. Update gets the amplitudes through the virtual GetSpectrum, weights and optionally
 * holds them, and leaves the prepared result in work. Normalize then scales work in place, so it
 * must follow Update and precede any decibel conversion: its threshold of 1 is a linear amplitude.
 * Mapping and sampler choice depend only on plot geometry and can be redone without a new fetch.
 */
#include "analysis/spectrum/YAnalyzerGraph.h"

#include <algorithm>
#include <cmath>

#include "core/system/YDecibels.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// ln(10) / 20 x 9.9658 octaves / 1024 points: one display point's factor per dB per octave.
constexpr double kTiltPerPoint = 0.0011204639902226592;
constexpr float kAmplitudeToDecibels = 8.68588924407959f;     // 20 / ln(10)
constexpr double kFlatSlope = 1e-4;
constexpr double kUnitFactor = 1e-10;
constexpr float kDecibelFloor = 1e-10f;
constexpr float kSmallestReference = 1e-4f;

// The cap at kPoints - 2 keeps index + 1 valid for the samplers that read a neighbour. The negated
// test also sends NaN to 0.
int32_t SamplerIndex(double x) noexcept {
  const double at = x * (YAnalyzerGraph::kPoints - 1);
  if (!(at > 0.0)) return 0;
  return std::min(static_cast<int32_t>(at), YAnalyzerGraph::kPoints - 2);
}

}  // namespace

YAnalyzerGraph::YAnalyzerGraph() noexcept {
  SetColor(0x00FFFFFFu);
  SetAlphaFactor(1.0f);
  SetFlags(kDefaultFlags);
}

void YAnalyzerGraph::ApplyDisplayPipeline() {
  float* w = work.data();
  if (bindings.slope != nullptr) {
    const double s = *bindings.slope;
    // Point k is multiplied by c to the power k, so point 0 is the pivot. A slope of 3 raises the
    // last point, k = 1023, by about 29.9 dB.
    const double c = std::fabs(s) < kFlatSlope ? 1.0 : std::exp(s * kTiltPerPoint);
    if (std::fabs(c - 1.0) >= kUnitFactor) {
      double factor = 1.0;
      for (int32_t k = 0; k < kPoints; ++k) {
        w[k] = static_cast<float>(w[k] * factor);
        factor *= c;
      }
    }
  }
  if (bindings.gain != nullptr) {
    YSignalKit::MultiplyByConstantInPlace(w, static_cast<float>(YDecibels::ToGain(*bindings.gain)),
                                          kPoints);
  }
  if (bindings.smoother != nullptr) {
    if (bindings.maximizedSmoothing != nullptr && *bindings.maximizedSmoothing) {
      bindings.smoother->ApplyMaximum(w, w, kPoints);
    } else {
      bindings.smoother->ApplyAverage(w, w, kPoints, true);
    }
  }
  if (bindings.viewType == nullptr) return;
  const int32_t bands = *bindings.viewType == 1 ? 30 : *bindings.viewType == 2 ? 10 : 0;
  int32_t start = 0;
  for (int32_t j = 1; j <= bands; ++j) {
    // Multiplying before dividing spreads the remainder and ends the last band exactly at kPoints:
    // thirty bands end at 34, 68, 102 and so on up to 1024.
    const int32_t end = kPoints * j / bands;
    if (end <= start) continue;
    YSignalKit::Set(w + start, YSignalKit::Max(w + start, end - start), end - start);
    start = end;
  }
}

void YAnalyzerGraph::Normalize() noexcept {
  const bool n = GetNormalize();
  bool above = true;
  // With no binding here, above stays true, so a reference over 1 is still scaled down even when
  // Normalize is off.
  if (bindings.normalizeAbove0 != nullptr) {
    if (!*bindings.normalizeAbove0 && !n) return;
    above = *bindings.normalizeAbove0;
  }
  const bool common =
      bindings.commonLevel != nullptr && (bindings.useCommonLevel == nullptr || *bindings.useCommonLevel);
  const float r = common ? *bindings.commonLevel : YSignalKit::Max(work.data(), kPoints);
  if (n || (above && r > 1.0f)) {
    // The lower limit on the divisor caps the boost at 10000 (80 dB), so silence does not divide
    // by zero.
    YSignalKit::MultiplyByConstantInPlace(work.data(), 1.0f / std::max(r, kSmallestReference), kPoints);
  }
}

float YAnalyzerGraph::Update() {
  if (bindings.decay != nullptr) {
    std::array<float, kPoints> fresh{};
    GetSpectrum(fresh.data());
    if (analyzer != nullptr) analyzer->ApplyPrefilter(fresh.data());
    // A stored decay is taken as loaded: beyond 0 .. 1 (or NaN) the hold would grow or poison.
    const double decay = std::isfinite(*bindings.decay) ? std::clamp(*bindings.decay, 0.0, 1.0) : 0.0;
    // The root makes decay act on power: 0.25 halves the held amplitude at each update.
    const auto keep = static_cast<float>(std::sqrt(decay));
    for (int32_t k = 0; k < kPoints; ++k) hold[k] = std::max(hold[k] * keep, fresh[k]);
    // The pipeline works on a copy, so tilt, gain and smoothing do not build up in the hold from
    // update to update.
    work = hold;
  } else {
    GetSpectrum(work.data());
    if (analyzer != nullptr) analyzer->ApplyPrefilter(work.data());
  }
  ApplyDisplayPipeline();
  return YSignalKit::Max(work.data(), kPoints);
}

void YAnalyzerGraph::ConvertToDecibels(float* values) noexcept {
  YSignalKit::LogAtLeast(values, values, kDecibelFloor, kPoints);
  YSignalKit::MultiplyByConstantInPlace(values, kAmplitudeToDecibels, kPoints);
}

void YAnalyzerGraph::MapCoordinates(const YGraphPlot& plot) noexcept {
  const YRange x = (GetFlags() & kFollowsZoomX) != 0 ? plot.viewX : YRange{0.0, 1.0};
  const YRange y = (GetFlags() & kFollowsZoomY) != 0 ? plot.viewY : YRange{0.0, 1.0};
  mapping_.xView = x;
  mapping_.yView = y;
  mapping_.xOffset = -x.min;
  mapping_.xOrigin = plot.left;
  mapping_.xScale = (plot.right - plot.left) / (x.max - x.min);
  mapping_.xInverseScale = 1.0 / mapping_.xScale;
  mapping_.yOffset = -y.min;
  mapping_.yOrigin = plot.bottom;
  // With bottom greater than top the scale is negative, so larger values lie higher: top 0, bottom
  // 400 and a view of 0 .. 1 give -400.
  mapping_.yScale = (plot.top - plot.bottom) / (y.max - y.min);
  mapping_.yInverseScale = 1.0 / mapping_.yScale;
  mapping_.xRangeInverse = 1.0;
  mapping_.yRangeInverse = 1.0;
  SetRanges({0.0, 1.0}, {0.0, 1.0});
}

float YAnalyzerGraph::SampleInterpolated(const float* levels, double x, int32_t) noexcept {
  const int32_t i = SamplerIndex(x);
  // At x = 1 the index is 1022 and the fraction 1, which yields the last point exactly.
  return levels[i] + (levels[i + 1] - levels[i]) * static_cast<float>(x * (kPoints - 1) - i);
}

float YAnalyzerGraph::SamplePair(const float* levels, double x, int32_t) noexcept {
  const int32_t i = SamplerIndex(x);
  return std::max(levels[i], levels[i + 1]);
}

float YAnalyzerGraph::SampleMaximum(const float* levels, double x, int32_t halfWidth) noexcept {
  const int32_t i = SamplerIndex(x);
  const int32_t from = std::max(i - halfWidth, 0);
  const int32_t to = std::min(i + halfWidth, kPoints - 1);
  return *std::max_element(levels + from, levels + to + 1);
}

void YAnalyzerGraph::ChooseSampler(double xMin, double xMax, double width) noexcept {
  // For the full range, 1200 pixels give 0.85 and interpolation, 800 give 1.28 and the pair, 300
  // give 3.41 and a maximum with half width 1.
  const double p = width > 0.0 ? (xMax - xMin) * kPoints / width : 0.0;
  if (!(p > 1.0)) {
    sampler_ = &SampleInterpolated;
    samplerHalfWidth_ = -1;
  } else if (p <= 3.0) {
    sampler_ = &SamplePair;
    samplerHalfWidth_ = 0;
  } else {
    sampler_ = &SampleMaximum;
    samplerHalfWidth_ = std::isfinite(p) ? std::min(static_cast<int32_t>(std::min(p, 1e9)) / 2, kPoints) : kPoints;
  }
}

// ---- YSpectrumGraph ----------------------------------------------------------------------------

void YSpectrumGraph::BindSource(YSpectralProcessor* owner, YAnalyzerSource* source, int32_t slot) noexcept {
  analyzer = owner;
  source_ = source;
  slot_ = slot;
  // GetSpectrum tests the curve first, so a leftover one would hide the new source.
  curve_ = nullptr;
}

// The pointer is kept, not the values, so the curve must outlive the binding. The analyzer stays
// set, and its prefilter still applies in Update.
void YSpectrumGraph::BindCurve(const float* curve) noexcept {
  source_ = nullptr;
  curve_ = curve;
}

void YSpectrumGraph::GetSpectrum(float* out) {
  if (curve_ != nullptr) {
    YSignalKit::Copy(out, curve_, kPoints);
  } else if (source_ != nullptr && analyzer != nullptr) {
    analyzer->ComputeDisplaySpectrum(*source_, out, slot_, GetDeharmonize());
  } else {
    YSignalKit::Zero(out, kPoints);
  }
}
