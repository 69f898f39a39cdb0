// The renderers of YSignalGenerator: Normal mode from a settings record, Harmonics mode by an
// inverse FFT, and the step sequence.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"
#include "model/generator/YFFTWorkBufferPool.h"
#include "model/generator/YSignalGenerator.h"
#include "model/generator/YSignalGeneratorDetail.h"

using ygenerator_detail::Finite;

namespace {

constexpr int32_t kSize = YSignalGenerator::kTableSize;
constexpr int32_t kMask = kSize - 1;

// Stored values far beyond any the editor sets (a step value or depth of 1e39, harmonics of 1e38)
// overflow the float table on the way. Such a table is silenced instead of carrying infinities and
// NaN into every voice that reads it: a loaded table always renders.
void SilenceIfNotFinite(float* table) noexcept {
  for (int32_t i = 0; i < kSize; ++i) {
    if (!std::isfinite(table[i])) {
      YSignalKit::Zero(table, kSize);
      return;
    }
  }
}

// Table x read at the fractional position y, wrapping at the end. Positions are limited to
// 0..8192 first: a NaN or far-off warp then reads the table's ends instead of foreign memory.
float Lerp(const float* x, double y) noexcept {
  if (!(y >= 0.0)) y = 0.0;
  if (y > kSize) y = kSize;
  const int32_t n = static_cast<int32_t>(y);
  const float f = static_cast<float>(y - n);
  const int32_t a = n & kMask;
  return x[a] + (x[(a + 1) & kMask] - x[a]) * f;
}

// The envelope rendered at x = i * dx for the whole table: segment by segment through each
// segment's own block renderer.
void RenderEnvelope(YEnvelopeSegmentTable& table, const YEnvelope& envelope, float* out, double dx) {
  table.Build(envelope, false);
  const int32_t segments = table.GetSegmentCount();
  if (segments == 0) {
    YSignalKit::Zero(out, kSize);
    return;
  }
  int32_t segment = 0;
  while (segment < segments - 1 && !(table.GetSegment(segment).GetEndX() > 0.0)) ++segment;
  double x = 0.0;
  int32_t done = 0;
  while (done < kSize) {
    const YSegmentEvaluator& current = table.GetSegment(segment);
    const int32_t remaining = kSize - done;
    int32_t count = remaining;
    bool limited = false;
    if (segment < segments - 1) {
      const double needed = std::ceil((current.GetEndX() - x) / dx);
      if (needed < remaining) {
        count = needed > 0.0 ? static_cast<int32_t>(needed) : 0;
        limited = true;
      }
    }
    current.RenderFloat(out + done, x, dx, count);
    x += count * dx;
    done += count;
    if (limited) ++segment;
  }
}

// RenderShape's steps that change the table on their own: each reads the table a (through b, its
// copy) and writes it back.

// 3. Phase: the table rotated to later points by n. Whole cycles (and their halves beyond one
// cycle) leave it as it is.
void RotateShape(float* a, float* b, double phase) noexcept {
  if (std::fabs(phase) < 1e-10) return;
  double n = std::nearbyint(phase * 8192.0);
  if (n < 0.0) n += 8192.0;
  if (n >= 1.0 && n <= 8191.0) {
    const int32_t shift = static_cast<int32_t>(n);
    YSignalKit::Copy(b, a, kSize);
    YSignalKit::Copy(a + shift, b, kSize - shift);
    YSignalKit::Copy(a, b + kSize - shift, shift);
  }
}

// 4. Skew: the cubic through (0, 0) and (1, 1) with slope 3^Skew at both ends.
void SkewShape(float* a, float* b, double skew) noexcept {
  if (std::fabs(skew) < 1e-10) return;
  const double k = std::exp2(skew * 1.584962500721156);
  YSignalKit::Copy(b, a, kSize);
  for (int32_t i = 0; i < kSize; ++i) {
    const double t = i / 8191.0;
    const double warped = (2.0 * k - 2.0) * t * t * t + (3.0 - 3.0 * k) * t * t + k * t;
    a[i] = Lerp(b, static_cast<double>(static_cast<float>(warped)) * 8191.0);
  }
}

// 5. FullSkew: a power warp, from the start for positive values and from the end for negative.
void FullSkewShape(float* a, float* b, double fullSkew) noexcept {
  if (std::fabs(fullSkew) < 1e-10) return;
  const double exponent = std::exp2(std::fabs(fullSkew) * 3.321928094887362);
  YSignalKit::Copy(b, a, kSize);
  for (int32_t i = 0; i < kSize; ++i) {
    const double t = i / 8191.0;
    const double y = fullSkew > 0.0 ? std::pow(t, exponent) * 8191.0 : 8191.0 - std::pow(1.0 - t, exponent) * 8191.0;
    a[i] = Lerp(b, y);
  }
}

// 6. Halve: the first half cycle stretched over 0..h + 4095, the second over the rest.
void HalveShape(float* a, float* b, double halve) noexcept {
  if (std::fabs(halve) < 1e-10) return;
  const int32_t h = static_cast<int32_t>(std::trunc(halve * 4094.0));
  if (h == 0) return;
  YSignalKit::Copy(b, a, kSize);
  // out[1 .. points - 1] read old at multiples of step (the end points are set apart).
  const auto stretch = [](float* out, const float* old, int32_t points, double step) {
    double x = 0.0;
    for (int32_t j = 1; j < points; ++j) {
      x += step;
      const int32_t n = static_cast<int32_t>(x);
      out[j] = old[n] + (old[n + 1] - old[n]) * static_cast<float>(x - n);
    }
  };
  a[0] = b[0];
  stretch(a, b, h + 4095, 4095.0 / (h + 4095));
  a[h + 4095] = b[4095];
  const int32_t rest = 4095 - h;
  a[h + 4096] = b[4096];
  stretch(a + h + 4096, b + 4096, rest, 4095.0 / rest);
  a[8191] = b[8191];
}

// 7. Harmonics 2..8: copies of the table compressed h times, each with its own phase, over the
// table scaled by the fundamental.
void AddShapeHarmonics(float* a, float* b, const YSignalGeneratorSettings& s, double fundamental) noexcept {
  bool anyHarmonic = false;
  for (double amount : s.HarmonicAmount) anyHarmonic = anyHarmonic || std::fabs(Finite(amount, 0.0)) >= 1e-10;
  if (!anyHarmonic) return;
  YSignalKit::Copy(b, a, kSize);
  if (std::fabs(fundamental - 1.0) >= 1e-10) {
    YVectorKernelTable::ScaleAndOffset(a, a, kSize, static_cast<float>(fundamental), 0.0f);
  }
  for (int32_t slot = 0; slot < YSignalGeneratorSettings::kAddedHarmonics; ++slot) {
    const double amount = Finite(s.HarmonicAmount[slot], 0.0);
    if (std::fabs(amount) < 1e-10) continue;
    const float gain = static_cast<float>(amount);
    const int32_t h = slot + 2;
    double cycle = Finite(s.HarmonicPhase[slot], 0.0);
    cycle -= std::floor(cycle);
    if (cycle >= 1e-10) {
      const double p = cycle * 8192.0;
      const int32_t base = static_cast<int32_t>(p);
      const float g = static_cast<float>(p - base);
      for (int32_t i = 0; i < kSize; ++i) {
        const int32_t at = (base + h * i) & kMask;
        a[i] += gain * (b[at] + (b[(at + 1) & kMask] - b[at]) * g);
      }
    } else {
      for (int32_t i = 0; i < kSize; ++i) a[i] += gain * b[(h * i) & kMask];
    }
  }
}

// 12. Post stage: scale and offset, then clip or wrap into -1..1.
void PostShape(float* destination, const YSignalGeneratorSettings& s) noexcept {
  if (s.PostEnable == 0) return;
  const double scale = Finite(s.PostScale, 1.0);
  const double add = Finite(s.PostAdd, 0.0);
  YVectorKernelTable::ScaleAndOffset(destination, destination, kSize, static_cast<float>(scale),
                                     static_cast<float>((1.0 + scale) * add));
  // Before the limit: the tiers' clamps disagree on NaN.
  SilenceIfNotFinite(destination);
  if (s.PostWrap != 0) {
    for (int32_t i = 0; i < kSize; ++i) {
      const float v = destination[i];
      destination[i] = v - 2.0f * std::nearbyint(v / 2.0f);
    }
  } else {
    YVectorKernelTable::ClampArray(destination, destination, kSize, -1.0f, 1.0f);
  }
}

}  // namespace

void YSignalGenerator::RenderSteps(const YSignalGeneratorSettings& settings, float* destination, double depth) const {
  const int32_t n = std::clamp(StepItemCount, 1, kMaxSteps);
  int32_t start = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t end = static_cast<int32_t>((k + 1) * 8192.0 / n);
    const int32_t length = end - start;
    const double fallback = (k & 1) == 0 ? 1.0 : -1.0;
    const double v = Finite(settings.StepValues[k], fallback) * depth;
    const int32_t type = std::clamp(StepTypes[k], 0, kStepShapeCount - 1);
    float* out = destination + start;
    if (type == 0) {
      YSignalKit::Set(out, static_cast<float>(v), length);
    } else {
      const float* curve = StepShapeTable(type).Values;
      for (int32_t j = 0; j < length; ++j) {
        const double c = curve[(j * kStepShapeSize) / length];
        out[j] = static_cast<float>(StepBaseLowest != 0 ? (v + 1.0) * c - 1.0 : c * v);
      }
    }
    start = end;
  }
}

void YSignalGenerator::RenderShape(YSignalGeneratorSettings& s, float* destination, bool publish) {
  YScopedTempBuffer scratch(3 * kSize * static_cast<int32_t>(sizeof(float)));
  float* a = scratch.As<float>();
  float* b = a + kSize;
  float* c = b + kSize;
  EnvelopeCaches& caches = publish ? updateCaches_ : previewCaches_;

  // 1. The two neighbouring shapes and the blend between them.
  const double shape = std::clamp(Finite(s.Shape, kShapeSine), 0.0, 15.0);
  s.Shape = shape;
  const int32_t index = shape >= 15.0 ? 14 : static_cast<int32_t>(shape);
  const double fraction = shape >= 15.0 ? 1.0 : shape - index;
  if (publish) ShapeFraction = fraction;

  // 2. Layers.
  MixShapeLayers(s, caches, index, fraction, a, b, c);

  // 3-7. Phase, skew, full skew, halve, harmonics.
  RotateShape(a, b, Finite(s.Phase, 0.0));
  SkewShape(a, b, Finite(s.Skew, 0.0));
  FullSkewShape(a, b, Finite(s.FullSkew, 0.0));
  HalveShape(a, b, std::clamp(Finite(s.Halve, 0.0), -1.0, 1.0));
  AddShapeHarmonics(a, b, s, Finite(Fundamental, 1.0));

  // 8. Phase transform: the table read at the positions the Transform envelope gives.
  if (TransformEnable != 0) {
    YSignalKit::Copy(b, a, kSize);
    RenderEnvelope(caches.transform, Transform, c, 1.0 / 8191.0);
    YVectorKernelTable::ClampArray(c, c, kSize, 0.0f, 1.0f);
    for (int32_t i = 0; i < kSize; ++i) a[i] = Lerp(b, static_cast<double>(c[i] * 8192.0f));
  }

  // 9. Smoothing: a centred Gaussian over the cycle, wrapping round its ends.
  const double smoothness = Finite(s.Smoothness, 0.0);
  if (smoothness - 1e-10 > 0.0) {
    YScopedLock hold(SmoothingLock);
    SmoothingFilter.SetGaussian(std::clamp(smoothness * 256.0, 1.0, 256.0), 0.0);
    SmoothingFilter.Process(a, a, kSize, true);
  }

  SilenceIfNotFinite(a);

  // 10. Normalization; the floor of 0.1 keeps a near-silent table from being blown up more than 10 times.
  if (Normalize != 0) {
    const float peak = std::max(YSignalKit::MaximumAbsolute(a, kSize), 0.1f);
    YVectorKernelTable::ScaleAndOffset(destination, a, kSize, 1.0f / peak, 0.0f);
  } else {
    YSignalKit::Copy(destination, a, kSize);
  }

  // 11. Amplitude transform: every value mapped through the AmplitudeTransform envelope.
  if (AmplitudeTransformEnable != 0) {
    YEnvelopeSegmentTable& table = caches.amplitude;
    table.Build(AmplitudeTransform, false);
    YSignalKit::Copy(b, destination, kSize);
    table.Evaluate(destination, b, kSize);
  }

  // 12.
  PostShape(destination, s);

  // 13. Invert.
  if (Invert != 0) YVectorKernelTable::NegateArray(destination, kSize);
}

void YSignalGenerator::MixShapeLayers(YSignalGeneratorSettings& s, EnvelopeCaches& caches, int32_t index,
                                      double fraction, float* a, float* b, float* c) {
  const double e = Finite(s.EnvelopeDepth, 0.0);
  const double d = Finite(s.StepDepth, 0.0);
  double w = Finite(s.CustomSampleDepth, 0.0);
  if (CustomSampleLoaded == 0) {
    s.CustomSampleDepth = 0.0;
    w = 0.0;
  } else if (w >= 0.99999) {
    YSignalKit::Copy(a, CustomSampleWave, kSize);
    return;
  }
  const bool partialSample = CustomSampleLoaded != 0 && w >= 1e-5;
  if (d >= 0.99999) {
    RenderSteps(s, a, d);
  } else {
    if (e >= 0.99999) {
      RenderEnvelope(caches.customShape, CustomShape, a, 1.0 / 8192.0);
    } else {
      YVectorKernelTable::MixTwo(a, ShapeTable(index).Values, ShapeTable(index + 1).Values, kSize,
                                 static_cast<float>(1.0 - fraction), static_cast<float>(fraction));
      if (e >= 1e-5) {
        RenderEnvelope(caches.customShape, CustomShape, b, 1.0 / 8192.0);
        YVectorKernelTable::MixTwo(a, a, b, kSize, static_cast<float>(1.0 - e), static_cast<float>(e));
      }
    }
    // The steps enter scaled by d and weighted by d: their values count d squared.
    if (d >= 1e-5) {
      RenderSteps(s, c, d);
      YVectorKernelTable::MixTwo(a, a, c, kSize, static_cast<float>(1.0 - d), static_cast<float>(d));
    }
  }
  if (partialSample) {
    YVectorKernelTable::MixTwo(a, a, CustomSampleWave, kSize, static_cast<float>(1.0 - w), static_cast<float>(w));
  }
}

void YSignalGenerator::RenderHarmonics(const YHarmonicSettings& harmonics, float* destination, bool publish) {
  (void)publish;
  YScopedTempBuffer scratch(2 * kSize * static_cast<int32_t>(sizeof(float)));
  float* spectrum = scratch.As<float>();
  float* sines = spectrum + kSize;
  float* cosines = sines + kMaxHarmonics;
  YSignalKit::Zero(spectrum, kSize);

  const int32_t n = std::clamp(HarmonicCount, 0, kMaxHarmonics);
  for (int32_t k = 0; k < n; ++k) {
    const float phase = static_cast<float>(Finite(harmonics.Phases[k], 0.0) * (2.0 * std::numbers::pi));
    sines[k] = static_cast<float>(std::sin(static_cast<double>(phase)));
    cosines[k] = static_cast<float>(std::cos(static_cast<double>(phase)));
  }
  // Harmonic k + 1 goes to bin k + 1 of the packed spectrum as a sine of amplitude magnitude^2.
  for (int32_t k = 0; k < n; ++k) {
    const float m = static_cast<float>(Finite(harmonics.Magnitudes[k], 0.0));
    const float amplitude = m * m;
    spectrum[2 * k + 2] = amplitude * sines[k];
    spectrum[2 * k + 3] = -amplitude * cosines[k];
  }
  {
    YScopedFFTWorkBuffer work;
    YFFT& fft = work.GetFFT();
    fft.Inverse(spectrum);
    if (fft.HasGain()) YVectorKernelTable::ScaleAndOffset(spectrum, spectrum, kSize, fft.GetGain(), 0.0f);
  }

  SilenceIfNotFinite(spectrum);

  // Each harmonic now has amplitude a / 4096.
  const float peak = YSignalKit::MaximumAbsolute(spectrum, kSize);
  if (Normalize != 0) {
    if (peak > 1e-10f) {
      YVectorKernelTable::ScaleAndOffset(destination, spectrum, kSize, 1.0f / peak, 0.0f);
    } else {
      YSignalKit::Copy(destination, spectrum, kSize);
    }
  } else {
    const float gain = static_cast<double>(peak) * 4096.0 > 1.0 ? 1.0f / peak : 4096.0f;
    YVectorKernelTable::ScaleAndOffset(destination, spectrum, kSize, gain, 0.0f);
  }
  if (Invert != 0) YVectorKernelTable::NegateArray(destination, kSize);
}
