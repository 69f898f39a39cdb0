// Tone measures of the render report: the amplitude of a sine at a known frequency (a least-squares
// fit of sine, cosine and offset, so any stretch of samples will do, whole cycles or not), the
// harmonics and THD of a tone, the gain of stepped sines, and the averaged magnitude spectrum.
//
//   YSineFit fit = FitSine(x + start, n, 1000.0, 48000.0);        // fit.amplitude, fit.Db()
//   YHarmonics h = MeasureHarmonics(x + settled, 48000, 1000.0, 48000.0);   // h.thdPercent
//   std::vector<double> gains = SteppedGains(in, out, steps, 48000.0);     // dB per step
#pragma once

#include <cstdint>
#include <vector>

struct YSineFit {
  double amplitude = 0.0;  // peak
  double phase = 0.0;      // radians, of a cosine at the stretch's first sample
  double offset = 0.0;
  // 20 log10 of the amplitude (dBFS of a sine's peak); -inf for none.
  double Db() const noexcept;
};
YSineFit FitSine(const float* x, int64_t n, double frequency, double rate) noexcept;

struct YHarmonics {
  static constexpr int32_t kCount = 9;
  double amplitude[kCount + 1] = {};  // [k]: harmonic k (1 the fundamental); 0 above the Nyquist rate
  double thdRatio = 0.0;              // sqrt(sum of H2..H9 powers) / H1
  double ThdPercent() const noexcept { return 100.0 * thdRatio; }
  double ThdDb() const noexcept;
  // Harmonic k (2 ... 9) in dB below the fundamental (dBc); -inf when it is absent.
  double Dbc(int32_t k) const noexcept;
};
// H1 by FitSine, H2 ... H9 by a 4-term Blackman-Harris-windowed transform at each multiple, all in
// double. Give at least a second of settled tone for a measure within a hundredth of a dB.
YHarmonics MeasureHarmonics(const float* x, int64_t n, double frequency, double rate);

// One stepped sine: where it starts, its length in frames and its frequency.
struct YToneStep {
  int64_t start = 0;
  int64_t length = 0;
  double frequency = 0.0;
};
// The gain of out against in for each step in dB, over the step after its first 10 ms (the
// settling of filters and of the step itself); NaN for a step whose input is silent.
std::vector<double> SteppedGains(const float* in, const float* out, const std::vector<YToneStep>& steps, double rate);

// The averaged magnitude spectrum (size / 2 + 1 bins of rate / size Hz, linear, a full-scale sine
// reads about 1) over frames of size points (a power of two from 64 to 65536) with half overlap
// and a 4-term Blackman-Harris window. Fewer samples than one frame give an empty result.
std::vector<double> AveragedSpectrum(const float* x, int64_t n, int32_t size);
