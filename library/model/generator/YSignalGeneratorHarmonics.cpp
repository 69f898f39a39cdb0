// YSignalGenerator's harmonic generator: magnitudes and phases from a handful of parameters and a
// seeded random sequence, and the randomizer of those parameters.

#include <algorithm>
#include <cmath>

#include "core/system/YRandom.h"
#include "model/generator/YSignalGenerator.h"
#include "model/generator/YSignalGeneratorDetail.h"

using ygenerator_detail::Finite;

namespace {

constexpr int32_t kCount = YHarmonicSettings::kHarmonics;

// The generator's own sequence, so that one Seed always gives the same harmonics whatever else
// draws from the shared random state.
class YHarmonicSequence {
 public:
  explicit YHarmonicSequence(uint64_t seed) noexcept : state_(seed * (seed * 0xABCDEF12ull + 0xABCDEF12ull)) {}
  double Next() noexcept {
    state_ = state_ * 214013ull + 2531011ull;
    if (state_ == ~uint64_t{0}) state_ = 0;
    return static_cast<double>(state_) * 0x1p-64;
  }

 private:
  uint64_t state_;
};

// Consonance of the intervals above the nearest octave, by semitone.
constexpr double kConsonance[12] = {1.0, 0.1, 0.6, 0.3, 0.3, 0.5, 0.15, 0.8, 0.15, 0.4, 0.45, 0.2};

// Draws from the shared 48-bit state: uniform in 0..1, and signed in -1..1.
double Draw() noexcept {
  const uint32_t x = YRandom::Draw();
  return x == 0xFFFFFFFFu ? 0.0 : x * (4294967297.0 * 0x1p-64);
}
double DrawSigned() noexcept {
  const uint32_t x = YRandom::Draw();
  return x == 0xFFFFFFFFu ? -1.0 : x * (4294967297.0 * 0x1p-63) - 1.0;
}

// The harmonicity weighting of a consonance c: F = 0 favours nothing, 0.5 gives the table's
// weights, 1 sharpens them; negative values favour the dissonant harmonics.
double ShapeConsonance(double c, double f) noexcept {
  if (f >= 0.5) return std::pow(c, 8.0 * f - 3.0);
  if (f >= 0.0) return c * 2.0 * f + (1.0 - 2.0 * f);
  if (f > -0.5) return c * 2.0 * f + 1.0;
  return std::pow(1.0 - c, -3.0 - 8.0 * f);
}

}  // namespace

void YSignalGenerator::TransformHarmonics(YHarmonicSettings& h) {
  YScopedLock hold(*GeneratorLock);
  const YHarmonicSettings defaults;
  float* magnitudes = h.Magnitudes;
  float* phases = h.Phases;

  // 1. The analysed sample's harmonics, weighted against the generated ones by SampleRatio.
  double q = 1.0;
  if (SampleAvailable != 0) {
    std::copy(SampleMagnitudes, SampleMagnitudes + kCount, magnitudes);
    std::copy(SamplePhases, SamplePhases + kCount, phases);
    q = 1.0 - Finite(h.SampleRatio, defaults.SampleRatio);
  }

  // 2., 3. Generation; the draws come in a fixed order: fundamental, then phase and fullness per harmonic.
  YHarmonicSequence sequence(Seed);
  if (std::fabs(q) >= 1e-10) {
    const double f = Finite(h.Harmonicity, defaults.Harmonicity);
    const double slope = Finite(h.Slope, defaults.Slope);
    const double l = 10.0 * slope * slope;
    const double t = std::pow(1.0 - Finite(h.Fullness, defaults.Fullness), 10.0);
    const double minimum = Finite(h.FundamentalMinimum, defaults.FundamentalMinimum);
    float generated[kCount];
    generated[0] = static_cast<float>(minimum + (1.0 - minimum) * sequence.Next());
    phases[0] = static_cast<float>(phases[0] * (1.0 - q));
    for (int32_t k = 1; k < kCount; ++k) {
      phases[k] = static_cast<float>(phases[k] * (1.0 - q) + sequence.Next() * q);
      const double semitones = std::log(k + 1.0) * 17.31234049066756;
      const double nearest = std::nearbyint(semitones);
      const double off = 2.0 * (semitones - nearest);
      double c = std::max(0.0, kConsonance[static_cast<int32_t>(nearest) % 12] - off * off);
      c = ShapeConsonance(c, f);
      const double e = std::clamp((1.0 + 1200.0 * t) * sequence.Next() - 1000.0 * t, 0.0, 1.0);
      const double g = slope >= 0.0 ? k / 256.0 : 1.0 - k / 256.0;
      generated[k] = static_cast<float>(std::pow(g, l) * e * c);
    }
    if (std::fabs(q - 1.0) >= 1e-10) {
      for (int32_t k = 0; k < kCount; ++k) {
        magnitudes[k] = static_cast<float>(magnitudes[k] * (1.0 - q) + generated[k] * q);
      }
    } else {
      std::copy(generated, generated + kCount, magnitudes);
    }
  }

  // 4. Normalize to a largest magnitude of 1.
  const float largest = *std::max_element(magnitudes, magnitudes + kCount);
  if (largest > 1e-10f) {
    for (int32_t k = 0; k < kCount; ++k) magnitudes[k] /= largest;
  }

  // 5. Post-processing.
  bool processed = false;
  const double sharpen = Finite(h.Sharpen, 0.0);
  if (std::fabs(sharpen) >= 1e-10) {
    const double exponent = std::pow(4.0, sharpen);
    for (int32_t k = 0; k < kCount; ++k) magnitudes[k] = static_cast<float>(std::pow(magnitudes[k], exponent));
    processed = true;
  }
  const double noise = Finite(h.Noise, 0.0);
  if (noise > 1e-5) {
    const float amount = static_cast<float>(noise);
    for (int32_t k = 1; k < kCount; ++k) {
      const float u = static_cast<float>(sequence.Next());
      magnitudes[k] = std::clamp(magnitudes[k] + (2.0f * u - 1.0f) * amount, 0.0f, 1.0f);
    }
    processed = true;
  }
  const double clean = Finite(h.Clean, 0.0);
  if (clean > 1e-5) {
    const float threshold = static_cast<float>(0.9 * clean);
    for (int32_t k = 0; k < kCount; ++k) {
      const float a = magnitudes[k];
      if (a < threshold) {
        magnitudes[k] = 0.0f;
      } else if (a <= clean) {
        magnitudes[k] = (a - threshold) * 9.999998f;
      }
    }
    processed = true;
  }
  const double compress = Finite(h.Compress, 0.0);
  if (compress > 1e-5) {
    const float r = static_cast<float>(compress * -0.499 + 0.5);
    for (int32_t k = 0; k < kCount; ++k) {
      const float a = magnitudes[k];
      magnitudes[k] = a < r ? a * (1.0f - r) / r : (a - r) * r / (1.0f - r) + (1.0f - r);
    }
    processed = true;
  }
  const double harmonize = Finite(h.Harmonize, 0.0);
  if (harmonize > 1e-5) {
    const float factor = static_cast<float>(harmonize);
    // From the top down, so every harmonic spreads its own level, not what lower ones added to it.
    for (int32_t k = 127; k >= 0; --k) {
      float v = magnitudes[k];
      int32_t number = k + 1;
      while (v >= 1e-5f) {
        v *= factor;
        number *= 2;
        magnitudes[number - 1] += v;
        if (number > 128) break;
      }
    }
    processed = true;
  }
  if (processed) {
    for (int32_t k = 0; k < kCount; ++k) magnitudes[k] = std::clamp(magnitudes[k], 0.0f, 1.0f);
  }
}

void YSignalGenerator::RandomizeHarmonicSettings(double amount) {
  if (std::isnan(amount)) return;  // would turn every field into NaN
  YHarmonicSettings& h = EditHarmonics;
  if (amount >= 0.9999999999) {
    h.Harmonicity = 2.0 * std::sqrt(Draw()) - 1.0;
    const double slope = Draw();
    h.Slope = 2.0 * slope * slope - 1.0;
    h.Fullness = Draw();
    h.FundamentalMinimum = std::sqrt(Draw());
    const uint32_t seed = YRandom::Draw();
    Seed = seed == 0xFFFFFFFFu ? 0 : seed;
    h.Sharpen = Draw() > 0.5 ? -1.0 : DrawSigned();
    for (double* field : {&h.Noise, &h.Clean, &h.Compress, &h.Harmonize, &h.SampleRatio}) {
      *field = Draw() > 0.5 ? 0.0 : Draw();
    }
    return;
  }
  const auto move = [amount](double& field, double low) {
    field = std::clamp(field + DrawSigned() * amount, low, 1.0);
  };
  move(h.Harmonicity, -1.0);
  move(h.Slope, -1.0);
  move(h.Fullness, 0.0);
  move(h.FundamentalMinimum, 0.0);
  move(h.Sharpen, -1.0);
  move(h.Noise, 0.0);
  move(h.Clean, 0.0);
  move(h.Compress, 0.0);
  move(h.Harmonize, 0.0);
  move(h.SampleRatio, 0.0);
}
