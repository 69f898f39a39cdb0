// Each measure of the render report on a reference with a known answer, before it judges the
// product: an RBJ peaking filter, a reference compressor, pure and tanh-shaped sines, a one-pole
// gain envelope, and tones of known loudness.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "measure/YDynamicsMeasures.h"
#include "measure/YLevelMeasures.h"
#include "measure/YToneMeasures.h"
#include "render/YTestSignal.h"

namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = std::numbers::pi;

std::vector<float> Sine(double f, double amplitude, double seconds, double rate = kRate) {
  std::vector<float> s(static_cast<size_t>(std::llround(seconds * rate)));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * f * static_cast<double>(i) / rate));
  return s;
}

std::vector<YToneStep> ResponseSteps(const YTestSignal& s) {
  std::vector<YToneStep> steps;
  const auto length = std::llround(0.05 * s.rate);
  for (int32_t k = 0; k < YTestSignal::kResponseSteps; ++k) {
    steps.push_back({s.Start(YTestSignal::kResponse) + k * length, length, YTestSignal::ResponseFrequency(k)});
  }
  return steps;
}

std::vector<YToneStep> StaircaseSteps(const YTestSignal& s) {
  std::vector<YToneStep> steps;
  const auto length = std::llround(0.25 * s.rate);
  for (int32_t k = 0; k < YTestSignal::kStaircaseSteps; ++k) steps.push_back({s.Start(YTestSignal::kStaircase) + k * length, length, 1000.0});
  return steps;
}

TEST(YMeasuresTest, SteppedGainsFollowAnRBJPeakingFilter) {
  const YTestSignal s = MakeTestSignal(kRate);
  // +6 dB at 1 kHz, Q 1 (the cookbook's peaking EQ), run in double.
  const double a = std::pow(10.0, 6.0 / 40.0);
  const double w0 = 2.0 * kPi * 1000.0 / kRate;
  const double alpha = std::sin(w0) / 2.0;
  const double b0 = 1 + alpha * a, b1 = -2 * std::cos(w0), b2 = 1 - alpha * a;
  const double a0 = 1 + alpha / a, a1 = -2 * std::cos(w0), a2 = 1 - alpha / a;
  std::vector<float> out(s.samples.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = s.samples[i];
    const double y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    out[i] = static_cast<float>(y);
  }
  const std::vector<YToneStep> steps = ResponseSteps(s);
  const std::vector<double> gains = SteppedGains(s.samples.data(), out.data(), steps, kRate);
  for (size_t k = 0; k < steps.size(); ++k) {
    const std::complex<double> z = std::polar(1.0, -2.0 * kPi * steps[k].frequency / kRate);
    const double analytic = 20.0 * std::log10(std::abs((b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z)));
    EXPECT_NEAR(gains[k], analytic, 0.1) << steps[k].frequency << " Hz";
  }
}

TEST(YMeasuresTest, TransferOfAReferenceCompressor) {
  const YTestSignal s = MakeTestSignal(kRate);
  // 4:1 above -20 dB with a quadratic knee of the case's width, on the RMS of the last 10 ms (ten
  // cycles of the tone, so the detector does not ripple) read as the level of a sine's peak.
  for (const double knee : {0.0, 6.0}) {
    SCOPED_TRACE(knee);
    const auto window = static_cast<size_t>(0.01 * kRate);
    std::vector<float> out(s.samples.size());
    double sum = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
      sum += static_cast<double>(s.samples[i]) * s.samples[i];
      if (i >= window) sum -= static_cast<double>(s.samples[i - window]) * s.samples[i - window];
      const double level = 10.0 * std::log10(std::max(sum, 1e-30) / static_cast<double>(window)) + 3.0103;
      const double over = level + 20.0;
      double gain = 0.0;
      if (2.0 * over > knee) {
        gain = over / 4.0 - over;
      } else if (knee > 0.0 && 2.0 * over > -knee) {
        gain = (0.25 - 1.0) * (over + knee / 2.0) * (over + knee / 2.0) / (2.0 * knee);
      }
      out[i] = static_cast<float>(s.samples[i] * std::pow(10.0, gain / 20.0));
    }
    const YTransfer t = MeasureTransfer(s.samples.data(), out.data(), StaircaseSteps(s), kRate);
    ASSERT_TRUE(t.compressed);
    EXPECT_NEAR(1.0 / t.ratio, 0.25, 0.01);
    EXPECT_NEAR(t.threshold, -20.0, 0.5);
    EXPECT_NEAR(t.maxReduction, 15.0, 0.1);  // 0 dBFS in, -15 dBFS out
    EXPECT_NEAR(t.knee, knee, 1.0);
  }
  // Unity: no reduction, no fit.
  EXPECT_FALSE(MeasureTransfer(s.samples.data(), s.samples.data(), StaircaseSteps(s), kRate).compressed);
}

TEST(YMeasuresTest, HarmonicsOfPureAndShapedSines) {
  // A double-precision sine (stored as floats, whose rounding lies near -150 dB).
  const std::vector<float> pure = Sine(1000.0, 0.5, 1.0);
  const YHarmonics h = MeasureHarmonics(pure.data(), static_cast<int64_t>(pure.size()), 1000.0, kRate);
  EXPECT_NEAR(h.amplitude[1], 0.5, 1e-6);
  EXPECT_LT(h.ThdDb(), -100.0);

  // tanh(0.9 sin): odd harmonics only; the reference is its Fourier series from 2^16 points of one
  // period in double.
  std::vector<float> shaped(48000);
  for (size_t i = 0; i < shaped.size(); ++i) shaped[i] = static_cast<float>(std::tanh(0.9 * std::sin(2.0 * kPi * 1000.0 * static_cast<double>(i) / kRate)));
  const YHarmonics t = MeasureHarmonics(shaped.data(), static_cast<int64_t>(shaped.size()), 1000.0, kRate);
  const auto reference = [](int k) {
    constexpr int kPoints = 65536;
    double sum = 0.0;
    for (int j = 0; j < kPoints; ++j) {
      const double theta = 2.0 * kPi * j / kPoints;
      sum += std::tanh(0.9 * std::sin(theta)) * std::sin(k * theta);
    }
    return std::fabs(2.0 * sum / kPoints);
  };
  for (const int k : {3, 5}) {
    EXPECT_NEAR(20.0 * std::log10(t.amplitude[k]), 20.0 * std::log10(reference(k)), 0.5) << "H" << k;
  }
  EXPECT_NEAR(20.0 * std::log10(t.amplitude[1]), 20.0 * std::log10(reference(1)), 0.01);
  EXPECT_LT(t.Dbc(2), -100.0);
  EXPECT_EQ(MeasureHarmonics(pure.data(), 0, 1000.0, kRate).thdRatio, 0.0);
}

TEST(YMeasuresTest, TimingOfAOnePoleGainEnvelope) {
  // 1 kHz at -30 dBFS; 0.5 s in, the gain falls toward -10 dB with a 10 ms time constant for 0.3 s,
  // then recovers with the same constant.
  const std::vector<float> in = Sine(1000.0, 0.0316, 1.2);
  std::vector<float> out(in.size());
  const double tau = 0.010 * kRate;
  const auto start = static_cast<size_t>(0.5 * kRate);
  const auto end = static_cast<size_t>(0.8 * kRate);
  double gainDb = 0.0;
  for (size_t i = 0; i < in.size(); ++i) {
    const double target = i >= start && i < end ? -10.0 : 0.0;
    gainDb += (target - gainDb) * (1.0 - std::exp(-1.0 / tau));
    out[i] = static_cast<float>(in[i] * std::pow(10.0, gainDb / 20.0));
  }
  const std::vector<double> trace = GainTrace(in.data(), out.data(), 0, static_cast<int64_t>(in.size()), kRate);
  ASSERT_EQ(trace.size(), 1200u);
  const YTimings timing = MeasureTimings(trace, 500, 800);
  // 63 % of a one-pole step is reached after 0.994 time constants.
  EXPECT_NEAR(timing.attackMs, 9.94, 0.5);
  EXPECT_NEAR(timing.releaseMs, 9.94, 0.5);
  EXPECT_NEAR(timing.reduction, 10.0, 0.01);
  EXPECT_TRUE(std::isnan(MeasureTimings(GainTrace(in.data(), in.data(), 0, 48000, kRate), 500, 800).attackMs));
}

TEST(YMeasuresTest, LevelsAndLoudness) {
  const std::vector<float> tone = Sine(1000.0, 0.1, 5.0);
  const std::vector<float> silence(tone.size(), 0.0f);
  EXPECT_NEAR(IntegratedLoudness({tone.data(), silence.data()}, static_cast<int64_t>(tone.size()), kRate), -23.0, 0.1);
  EXPECT_NEAR(IntegratedLoudness({tone.data(), tone.data()}, static_cast<int64_t>(tone.size()), kRate), -20.0, 0.1);
  const std::vector<float> copy = tone;
  EXPECT_NEAR(IntegratedLoudness({tone.data(), copy.data()}, static_cast<int64_t>(tone.size()), kRate), -20.0, 0.1);
  // Channels are filtered two at a time; a third one alone after the pair.
  EXPECT_NEAR(IntegratedLoudness({tone.data(), silence.data(), copy.data()}, static_cast<int64_t>(tone.size()), kRate), -20.0, 0.1);
  EXPECT_NEAR(RmsDbfs({tone.data(), tone.data()}, static_cast<int64_t>(tone.size())), -23.0103, 1e-3);
  const std::vector<float> tone44 = Sine(1000.0, 0.1, 5.0, 44100.0);
  EXPECT_NEAR(IntegratedLoudness({tone44.data()}, static_cast<int64_t>(tone44.size()), 44100.0), -23.0, 0.1);
  const double quiet = IntegratedLoudness({silence.data(), silence.data()}, static_cast<int64_t>(silence.size()), kRate);
  EXPECT_TRUE(std::isinf(quiet) && quiet < 0.0);
  EXPECT_TRUE(std::isinf(IntegratedLoudness({tone.data()}, 100, kRate)));  // shorter than one block

  EXPECT_NEAR(PeakDbfs(tone.data(), static_cast<int64_t>(tone.size())), -20.0, 1e-3);
  EXPECT_NEAR(RmsDbfs(tone.data(), static_cast<int64_t>(tone.size())), -23.0103, 1e-3);
  EXPECT_NEAR(CrestFactorDb(tone.data(), static_cast<int64_t>(tone.size())), 3.0103, 1e-3);
  for (const double v : {PeakDbfs(silence.data(), 10), RmsDbfs(silence.data(), 10), RmsDbfs(silence.data(), 0)}) {
    EXPECT_TRUE(std::isinf(v) && v < 0.0);
  }
  EXPECT_EQ(CrestFactorDb(silence.data(), 10), 0.0);

  // The spectrum: a full-scale tone on a bin reads 1 there.
  const std::vector<float> binned = Sine(kRate / 1024.0 * 40.0, 1.0, 1.0);
  const std::vector<double> spectrum = AveragedSpectrum(binned.data(), static_cast<int64_t>(binned.size()), 1024);
  ASSERT_EQ(spectrum.size(), 513u);
  EXPECT_NEAR(spectrum[40], 1.0, 1e-3);
  EXPECT_LT(spectrum[100], 1e-5);
  EXPECT_TRUE(AveragedSpectrum(binned.data(), 100, 1024).empty());
}

}  // namespace
