/*
 * Builds the test signal by appending one section after another to a single sample vector. The
 * start table is filled from the vector's size as each section begins, so the order of the mark
 * and append calls is the layout itself. Each length is rounded separately, and code that locates
 * steps inside a section must round the same way.
 */
#include "render/YTestSignal.h"

#include <cmath>
#include <numbers>

#include "core/system/YException.h"
#include "measure/YPinkNoise.h"

namespace {

// Peak amplitude for a level: -20 dBFS gives 0.1, 0 dBFS gives 1.
double Amplitude(double dBFS) { return std::pow(10.0, dBFS / 20.0); }

int64_t Frames(double seconds, double rate) { return std::llround(seconds * rate); }

// A sine of frequency f and peak amplitude a into out[0 .. n), phase 0 at out[0]. The phase is
// taken from the sample index in double, so long tones do not drift.
void AppendSine(std::vector<float>& out, double f, double a, int64_t n, double rate) {
  const double w = 2.0 * std::numbers::pi * f / rate;
  for (int64_t i = 0; i < n; ++i) out.push_back(static_cast<float>(a * std::sin(w * static_cast<double>(i))));
}

}  // namespace

double YTestSignal::ResponseFrequency(int32_t k) noexcept { return 20.0 * std::exp2(k / 6.0); }

YTestSignal MakeTestSignal(double rate) {
  // Written as a negated range so that a NaN rate, which fails both comparisons, is refused too.
  if (!(rate >= 8000.0 && rate <= 768000.0)) {
    throw YException(YString("The test signal's rate must lie within 8000 ... 768000 Hz."), kErrorInvalidData);
  }
  YTestSignal s;
  s.rate = rate;
  std::vector<float>& out = s.samples;
  const auto mark = [&](YTestSignal::Section section) { s.starts[static_cast<size_t>(section)] = static_cast<int64_t>(out.size()); };

  mark(YTestSignal::kCalibration);
  AppendSine(out, 1000.0, Amplitude(-18.0), Frames(1.5, rate), rate);

  mark(YTestSignal::kResponse);
  for (int32_t k = 0; k < YTestSignal::kResponseSteps; ++k) {
    const double f = YTestSignal::ResponseFrequency(k);
    // Too high a step still appends its full length, as zeros, so later starts stay put. At 8000
    // Hz the limit is 3600 Hz: step 44 (3225 Hz) sounds, step 45 (3620 Hz) is silent.
    AppendSine(out, f < 0.45 * rate ? f : 0.0, f < 0.45 * rate ? Amplitude(-30.0) : 0.0, Frames(0.05, rate), rate);
  }

  mark(YTestSignal::kStaircase);
  for (int32_t k = 0; k < YTestSignal::kStaircaseSteps; ++k) {
    AppendSine(out, 1000.0, Amplitude(YTestSignal::StaircaseLevel(k)), Frames(0.25, rate), rate);
  }

  // One continuous 1 kHz tone whose level jumps: the phase runs on through the bursts.
  mark(YTestSignal::kBursts);
  {
    const double low = Amplitude(-30.0);
    const double high = Amplitude(-10.0);
    int64_t parts[5];
    for (int32_t p = 0; p < 5; ++p) parts[p] = Frames(YTestSignal::kBurstParts[p] / 1000.0, rate);
    const double levels[5] = {low, high, low, high, low};
    const double w = 2.0 * std::numbers::pi * 1000.0 / rate;
    // Counts across all five parts while j restarts in each; using j for the phase would add a
    // click at every level change.
    int64_t i = 0;
    for (int32_t p = 0; p < 5; ++p) {
      for (int64_t j = 0; j < parts[p]; ++j, ++i) out.push_back(static_cast<float>(levels[p] * std::sin(w * static_cast<double>(i))));
    }
  }

  mark(YTestSignal::kSideChain);
  AppendSine(out, 50.0, Amplitude(-60.0), Frames(0.5, rate), rate);
  AppendSine(out, 50.0, Amplitude(-10.0), Frames(0.5, rate), rate);
  AppendSine(out, 1000.0, Amplitude(-10.0), Frames(0.5, rate), rate);

  mark(YTestSignal::kNoise);
  AppendPinkNoise(out, Amplitude(-20.0), Frames(2.0, rate));

  // The extra last entry closes the table and is what Length() returns.
  s.starts[YTestSignal::kSectionCount] = static_cast<int64_t>(out.size());
  return s;
}
