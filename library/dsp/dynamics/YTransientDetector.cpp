/*
 * Turns a stream of power values into a 0 to 1 measure of how fast its level moves, optionally
 * multiplied by the input. Prepare or Adopt must run first, because Normalizer starts at 0 and
 * both detection loops divide by it. Each loop advances the two shared means through NextRatio,
 * one sample at a time, so a stream needs its own detector.
 */
#include "dsp/dynamics/YTransientDetector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInverse44100 = 2.2675736961451248e-05;
constexpr double kShortestPowerWindow = 0.01;  // seconds

}  // namespace

double YTransientDetector::NormalizerFor(double w) noexcept {
  const double w2 = w * w;
  // The even powers of w, then the odd ones; w = 0.05 gives about 0.0039.
  return ((6571.60321045 * w2 + 1110.73858786) * w2 + 9.19609538838) * w2 + 0.01040297688 +
         ((-4340.17949486 * w2 - 139.423931897) * w2 - 0.354776623542) * w;
}

void YTransientDetector::Prepare(double sampleRate) {
  // Both lengths first: a failure leaves the detector as it was.
  YMovingAverage power;
  YMovingAverage rms;
  power.SetLength(std::max(kWindow, kShortestPowerWindow) * sampleRate);
  rms.SetLength(kWindow * sampleRate);
  PowerMean = std::move(power);
  RmsMean = std::move(rms);
  Window = kWindow;
  SampleRate = sampleRate;
  Sensitivity = sampleRate * kInverse44100;
  Normalizer = NormalizerFor(Window);
  PowerMean.Clear();
  RmsMean.Clear();
}

// Window and SampleRate keep their old values here; detection reads neither.
void YTransientDetector::Adopt(int32_t powerLength, int32_t rmsLength, double sensitivity, double normalizer) {
  if (PowerMean.GetLength() != powerLength) PowerMean.SetLength(powerLength);
  if (RmsMean.GetLength() != rmsLength) RmsMean.SetLength(rmsLength);
  Sensitivity = sensitivity;
  Normalizer = normalizer;
}

double YTransientDetector::NextRatio(float x) noexcept {
  PowerMean.Push(&x, 1);
  const float rms = static_cast<float>(std::sqrt(std::max(0.0, PowerMean.GetMean())));
  // Read before the push, which replaces the mean it is compared with.
  const double before = RmsMean.GetMean();
  RmsMean.Push(&rms, 1);
  // In silence both sides sit at the floor, so the ratio is 1 and the output 0.
  return std::max(RmsMean.GetMean(), kRatioFloor) / std::max(before, kRatioFloor);
}

void YTransientDetector::DetectChanges(const float* in, float* out, int32_t count, bool timesInput) noexcept {
  const double n = Normalizer;
  const double s = Sensitivity;
  for (int32_t i = 0; i < count; ++i) {
    const float x = in[i];
    const double ratio = NextRatio(x);
    // A fall counts like a rise: 0.5 becomes 2. At 44100 Hz a deviation of 1.001 gives about 0.001
    // / 0.0039 = 0.26.
    const double deviation = ratio > 1.0 ? ratio : 1.0 / ratio;
    double value = std::min((deviation - 1.0) * s, n) / n;
    if (timesInput) value *= x;
    out[i] = static_cast<float>(value);
  }
}

void YTransientDetector::DetectRises(const float* in, float* out, int32_t count, bool timesInput) noexcept {
  const double n = Normalizer;
  const double s = Sensitivity;
  for (int32_t i = 0; i < count; ++i) {
    const float x = in[i];
    const double ratio = NextRatio(x);
    double value = ratio > 1.0 ? std::min((ratio - 1.0) * s, n) / n : 0.0;
    if (timesInput) value *= x;
    out[i] = static_cast<float>(value);
  }
}
