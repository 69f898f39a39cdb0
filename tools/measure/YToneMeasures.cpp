#include "measure/YToneMeasures.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "dsp/spectral/YFFT.h"

namespace {

constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();

// The 4-term Blackman-Harris window (sidelobes below -92 dB) at position i of n.
double BlackmanHarris(int64_t i, int64_t n) noexcept {
  const double t = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
  return 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2.0 * t) - 0.01168 * std::cos(3.0 * t);
}

// Solves the 3 x 3 system m v = r by Cramer's rule; false when it is singular.
bool Solve3(const double m[3][3], const double r[3], double v[3]) noexcept {
  const auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  if (!(std::fabs(d) > 1e-300)) return false;
  for (int c = 0; c < 3; ++c) {
    double a[3][3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) a[i][j] = j == c ? r[i] : m[i][j];
    }
    v[c] = det(a) / d;
  }
  return true;
}

// A unit phasor turned by a fixed step each sample, in plain real arithmetic: the complex product
// of the standard library checks every result for NaN and infinity through a library call, which
// here costs more than the fit itself.
struct Rotor {
  double re = 1.0;
  double im = 0.0;
  double stepRe = 1.0;
  double stepIm = 0.0;
  explicit Rotor(double w) noexcept : stepRe(std::cos(w)), stepIm(std::sin(w)) {}
  void Advance(int64_t i) noexcept {
    const double r = re * stepRe - im * stepIm;
    im = re * stepIm + im * stepRe;
    re = r;
    // Renormalised now and then, against the drift of the rounding.
    if ((i & 1023) == 1023) {
      const double m = std::hypot(re, im);
      re /= m;
      im /= m;
    }
  }
};

}  // namespace

double YSineFit::Db() const noexcept { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : kMinusInfinity; }

YSineFit FitSine(const float* x, int64_t n, double frequency, double rate) noexcept {
  YSineFit fit;
  if (n < 3 || !(rate > 0.0)) return fit;
  // cos and sin by rotation: one complex multiply a sample.
  Rotor z(2.0 * std::numbers::pi * frequency / rate);
  double m[3][3] = {};
  double r[3] = {};
  for (int64_t i = 0; i < n; ++i) {
    const double basis[3] = {z.re, z.im, 1.0};
    const double v = x[i];
    for (int a = 0; a < 3; ++a) {
      r[a] += basis[a] * v;
      for (int b = a; b < 3; ++b) m[a][b] += basis[a] * basis[b];
    }
    z.Advance(i);
  }
  m[1][0] = m[0][1];
  m[2][0] = m[0][2];
  m[2][1] = m[1][2];
  double v[3] = {};
  if (!Solve3(m, r, v)) {
    // DC, or a frequency the stretch cannot tell from it: the offset alone.
    fit.offset = r[2] / static_cast<double>(n);
    return fit;
  }
  fit.amplitude = std::hypot(v[0], v[1]);
  fit.phase = std::atan2(-v[1], v[0]);
  fit.offset = v[2];
  return fit;
}

double YHarmonics::ThdDb() const noexcept { return thdRatio > 0.0 ? 20.0 * std::log10(thdRatio) : kMinusInfinity; }

double YHarmonics::Dbc(int32_t k) const noexcept {
  if (k < 2 || k > kCount || !(amplitude[1] > 0.0) || !(amplitude[k] > 0.0)) return kMinusInfinity;
  return 20.0 * std::log10(amplitude[k] / amplitude[1]);
}

YHarmonics MeasureHarmonics(const float* x, int64_t n, double frequency, double rate) {
  YHarmonics h;
  if (n < 16) return h;
  h.amplitude[1] = FitSine(x, n, frequency, rate).amplitude;
  std::vector<double> windowed(static_cast<size_t>(n));
  double windowSum = 0.0;
  for (int64_t i = 0; i < n; ++i) {
    const double w = BlackmanHarris(i, n);
    windowed[static_cast<size_t>(i)] = w * x[i];
    windowSum += w;
  }
  // Every harmonic below the Nyquist rate in one pass over the samples: their rotations are
  // independent chains that overlap.
  int32_t last = 1;
  while (last < YHarmonics::kCount && frequency * (last + 1) < rate * 0.5) ++last;
  std::vector<Rotor> rotors;
  for (int32_t k = 2; k <= last; ++k) {
    const double f = frequency * k;
    rotors.emplace_back(-(2.0 * std::numbers::pi * f / rate));
  }
  double sumRe[YHarmonics::kCount + 1] = {};
  double sumIm[YHarmonics::kCount + 1] = {};
  for (int64_t i = 0; i < n; ++i) {
    const double v = windowed[static_cast<size_t>(i)];
    for (size_t k = 0; k < rotors.size(); ++k) {
      sumRe[k] += rotors[k].re * v;
      sumIm[k] += rotors[k].im * v;
      rotors[k].Advance(i);
    }
  }
  double power = 0.0;
  for (int32_t k = 2; k <= last; ++k) {
    h.amplitude[k] = 2.0 * std::hypot(sumRe[k - 2], sumIm[k - 2]) / windowSum;
    power += h.amplitude[k] * h.amplitude[k];
  }
  h.thdRatio = h.amplitude[1] > 0.0 ? std::sqrt(power) / h.amplitude[1] : 0.0;
  return h;
}

std::vector<double> SteppedGains(const float* in, const float* out, const std::vector<YToneStep>& steps, double rate) {
  std::vector<double> gains;
  gains.reserve(steps.size());
  const auto skip = static_cast<int64_t>(std::llround(0.01 * rate));
  for (const YToneStep& s : steps) {
    const int64_t length = s.length - skip;
    const double a = length > 2 ? FitSine(in + s.start + skip, length, s.frequency, rate).amplitude : 0.0;
    const double b = length > 2 ? FitSine(out + s.start + skip, length, s.frequency, rate).amplitude : 0.0;
    gains.push_back(a > 1e-12 ? 20.0 * std::log10(std::max(b, 1e-300) / a) : std::numeric_limits<double>::quiet_NaN());
  }
  return gains;
}

std::vector<double> AveragedSpectrum(const float* x, int64_t n, int32_t size) {
  std::vector<double> spectrum;
  if (size < 64 || size > 65536 || (size & (size - 1)) != 0 || n < size) return spectrum;
  YFFT fft;
  fft.SetSize(size);
  std::vector<float> frame(static_cast<size_t>(size));
  std::vector<double> window(static_cast<size_t>(size));
  double windowSum = 0.0;
  for (int32_t i = 0; i < size; ++i) {
    window[static_cast<size_t>(i)] = BlackmanHarris(i, size);
    windowSum += window[static_cast<size_t>(i)];
  }
  spectrum.assign(static_cast<size_t>(size / 2 + 1), 0.0);
  int64_t frames = 0;
  for (int64_t start = 0; start + size <= n; start += size / 2, ++frames) {
    for (int32_t i = 0; i < size; ++i) frame[static_cast<size_t>(i)] = static_cast<float>(x[start + i] * window[static_cast<size_t>(i)]);
    fft.Forward(frame.data());
    // Perm packing: [0] DC, [1] Nyquist, then re/im pairs of bins 1 ... size/2 - 1.
    spectrum[0] += std::fabs(frame[0]);
    spectrum[static_cast<size_t>(size / 2)] += std::fabs(frame[1]);
    for (int32_t k = 1; k < size / 2; ++k) {
      spectrum[static_cast<size_t>(k)] += 2.0 * std::hypot(frame[static_cast<size_t>(2 * k)], frame[static_cast<size_t>(2 * k + 1)]);
    }
  }
  for (double& v : spectrum) v /= static_cast<double>(frames) * windowSum;
  return spectrum;
}
