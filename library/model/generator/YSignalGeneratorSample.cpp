// The generator's outside audio: the custom sample wave and the sample analysis that turns one
// recorded note into 256 harmonics.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YValueText.h"
#include "dsp/spectral/YPitchFrameAnalyzer.h"
#include "model/audiofile/YSampleResampling.h"
#include "model/generator/YFFTWorkBufferPool.h"
#include "model/generator/YPeriodResampling.h"
#include "model/generator/YSignalGenerator.h"

namespace {

// Brings outside audio into the generator by two routes. SetCustomSample turns a buffer into one
// table-long wave and marks the settings edited. AnalyzeSample finds the pitch of SourceSample,
// averages successive periods into one cycle and hands it to AnalyzeWave, which UseSampleShape
// also feeds with the rendered table. AnalyzeWave transforms the cycle, fills the arrays it is
// given, switches to Harmonics mode, commits and updates. AnalyzeSample still holds GeneratorLock
// when AnalyzeWave takes it, so that lock has to be re-entrant.
constexpr int32_t kCycle = YSignalGenerator::kTableSize;
constexpr int32_t kHarmonics = YSignalGenerator::kMaxHarmonics;
constexpr double kFrameSeconds = 0.08533333333333333;  // 4096 samples at 48 kHz

const char* const kTooShort = "Sample was not loaded or is too short.";
const char* const kNoPitch = "Unable to detect the sample pitch.";

// The power of two nearest to f (the smaller one on a tie); f >= 3.
int32_t NearestPowerOfTwo(int64_t f) {
  int64_t g = 1;
  while (g < f) g <<= 1;
  // g is now the first power not below f, so the answer is g or g / 2. At 44100 Hz the frame is
  // 3763: 4096 is 333 away and 2048 is 1715 away, which gives 4096.
  return static_cast<int32_t>(std::llabs(g - f) < std::llabs(g / 2 - f) ? g : g / 2);
}

// The largest magnitude of count values.
float PeakOf(const float* x, int32_t count) {
  float peak = 0.0f;
  for (int32_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(x[i]));
  return peak;
}

// The analysed frequency in Hz, or -1 when the analyzer cannot be set up for the rate.
double DetectPitch(const float* data, int32_t available, double rate) {
  YPitchFrameAnalyzer analyzer;
  analyzer.settings.minFrequency = 20.0;
  if (!(rate >= 1.0) || !(rate < 1e9)) return -1.0;
  const auto frame = static_cast<int64_t>(std::llround(rate * kFrameSeconds));
  if (frame < 3) return -1.0;
  analyzer.Setup(rate, NearestPowerOfTwo(frame));
  analyzer.Reset();
  const int64_t second = std::llround(rate);
  const auto count = static_cast<int32_t>(std::max<int64_t>(kCycle, std::min<int64_t>(second, available)));
  analyzer.Process(data, std::min(count, available));
  return analyzer.settings.detectedFrequency;
}

}  // namespace

void YSignalGenerator::SetCustomSample(YSampleBuffer& sample) {
  if (sample.Length() < 1 || sample.AllocatedChannelCount() < 1) {
    throw YException(YString("The specified sample is empty."));
  }
  ResampleSampleBuffer(sample, kCycle, YResampleFilter::Sinc, YResampleGain::Keep);
  const float* wave = sample.Channel(0);
  const float peak = PeakOf(wave, kCycle);
  // Loud waves are brought down to a peak of 1 and quieter ones keep their level: a peak of 2
  // gives a scale of 0.5, a peak of 0.3 gives 1.
  const float scale = peak > 1.0f ? 1.0f / peak : 1.0f;
  for (int32_t i = 0; i < kCycle; ++i) CustomSampleWave[i] = wave[i] * scale;
  CustomSampleLoaded = 1;
  MarkEdited(YGeneratorEdit::Settings);
}

void YSignalGenerator::ClearCustomSample() {
  CustomSampleLoaded = 0;
  MarkEdited(YGeneratorEdit::Settings);
}

void YSignalGenerator::AnalyzeWave(const float* cycle, float* magnitudes, float* phases) {
  std::vector<float> spectrum(kCycle);
  {
    // The cycle may be the generator's own table, which Update rewrites under this lock.
    YScopedLock hold(*GeneratorLock);
    std::copy(cycle, cycle + kCycle, spectrum.begin());
    YScopedFFTWorkBuffer work;
    work.GetFFT().Forward(spectrum.data());
  }
  // Perm packing: bin b at 2b (real) and 2b + 1 (imaginary) for b >= 1.
  double a[kHarmonics];
  double psi[kHarmonics];
  for (int32_t b = 1; b <= kHarmonics; ++b) {
    const double re = spectrum[2 * b];
    const double im = spectrum[2 * b + 1];
    a[b - 1] = std::hypot(re, im);
    psi[b - 1] = std::atan2(im, re);
  }
  if (Normalize != 0) {
    // Stretches the levels so that the weakest bin becomes 0 and the strongest 1. A silent cycle
    // has a range of 0 and skips the division.
    const auto [lowest, highest] = std::minmax_element(a, a + kHarmonics);
    const double low = *lowest;
    const double range = *highest - low;
    if (range >= 1e-10) {
      for (double& v : a) v = (v - low) / range;
    }
  } else {
    // A full-scale sine puts half the transform size into its bin.
    for (double& v : a) v = std::clamp(v / (kCycle / 2), 0.0, 1.0);
  }
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  for (int32_t k = 0; k < kHarmonics; ++k) {
    // The tables hold square roots of the levels: a bin at 0.25 is stored as 0.5.
    const double magnitude = std::sqrt(a[k]);
    magnitudes[k] = static_cast<float>(magnitude);
    // Phases are stored as fractions of a cycle: psi = 0 gives 2.5 pi, which wraps to 0.5 pi and
    // becomes 0.25. The offset also keeps fmod's argument positive, since atan2 returns no less
    // than -pi. Bins close to silence keep 0, as their angle means little.
    double phase = 0.0;
    if (magnitude > 0.001) {
      // The renderer's sines start a quarter cycle before the transform's cosines.
      phase = std::fmod(psi[k] + 2.5 * std::numbers::pi, kTwoPi) / kTwoPi;
      if (phase >= 0.99999) phase = 0.0;
    }
    phases[k] = static_cast<float>(phase);
  }
  Mode = YGeneratorMode::Harmonics;
  HarmonicCount = kHarmonics;
  CommitSettings();
  Update();
}

void YSignalGenerator::UseSampleShape() {
  if (Mode != YGeneratorMode::Normal) return;
  AnalyzeWave(Wavetable, EditHarmonics.Magnitudes, EditHarmonics.Phases);
  CommitSettings();
  Mode = YGeneratorMode::Harmonics;
  CommitSettings();
  Update();
}

void YSignalGenerator::AnalyzeSample() {
  YScopedLock hold(*GeneratorLock);
  // A failure leaves the harmonic tables and the mode as they were.
  auto fail = [&](const char* message) {
    AnalysisMessage = YString(message);
    SampleAvailable = 0;
  };
  const int32_t n = SourceSample.Length();
  if (n < kCycle || SourceSample.AllocatedChannelCount() < 1) return fail(kTooShort);

  const double position = std::isfinite(SamplePosition) ? SamplePosition : 0.0;
  const double wanted = std::clamp(std::trunc(n * position), 0.0, static_cast<double>(n));
  // Moves the start back so that two table lengths follow it where the data allows: with n = 48000
  // and a position of 0.9, 43200 becomes 48000 - 16384 = 31616. Shorter samples start at 0, so r
  // is at least kCycle.
  const int32_t s = std::max(0, std::min(static_cast<int32_t>(wanted), n - 2 * kCycle));
  const float* const d = SourceSample.Channel(0) + s;
  const int32_t r = n - s;
  const double rate = SourceSample.SampleRate();

  const double f = DetectPitch(d, r, rate);
  if (!(f > 10.0)) return fail(kNoPitch);
  const double h = rate / f;
  const auto period = static_cast<int32_t>(std::min(std::trunc(h), static_cast<double>(kCycle)));
  // The crossing search reads two samples before a period's end: shorter periods would read before
  // the data.
  if (period < 3) return fail(kNoPitch);

  // Finds the first upward zero crossing, starting at 1 because the test reads the sample before
  // c. If there is none, c ends at r and the loop below stops in its first round with an empty
  // sum.
  int32_t c = 1;
  while (c < r && !(d[c - 1] < 0.0f && 0.0f <= d[c])) ++c;
  const float level = c < r ? d[c] : 0.0f;

  std::vector<float> sum(kCycle, 0.0f);
  std::vector<float> cycle(kCycle);
  std::vector<float> stretch;
  int32_t length = period;
  int32_t periods = 0;
  // SampleAveraging counts periods, the last with a fractional weight: 2.5 adds weights 1, 1 and
  // 0.5. A remainder of 0.1 or less is dropped.
  for (double v = SampleAveraging; v > 0.1; v -= 1.0) {
    if (int64_t{c} + period - 1 >= r) {
      length = period - 2;
      break;
    }
    bool reachedEnd = false;
    // The search starts two samples early, in case the real period is a little shorter than the
    // detected one: with period 109 the first rise tested is at c + 107, for a length of 107.
    int32_t j = period;
    for (;; ++j) {
      if (int64_t{c} + j - 2 >= r - 1) {
        reachedEnd = true;
        break;
      }
      if (d[c + j - 3] < level && level <= d[c + j - 2]) break;
    }
    length = j - 2;
    if (reachedEnd) break;
    if (length <= 0) return fail(kNoPitch);
    switch (DetectionMode) {
      // Steps through the detected period h with its fraction, about 109.09 samples for 440 Hz at
      // 48000 Hz, not through the whole-sample length.
      case 2:  // Accurate by pitch
        ResampleCatmullRom(d + c, length, cycle.data(), h / (kCycle - 1));
        break;
      case 1: {  // Accurate by detection
        const float span = static_cast<float>(length) + level - 1.0f;
        ResampleCatmullRom(d + c, length, cycle.data(), span / (kCycle - 1));
        break;
      }
      default:  // Quick
        // The stretch works within this buffer, so it must hold the longer of the input and the
        // kCycle results.
        stretch.assign(static_cast<size_t>(std::max(length, kCycle)), 0.0f);
        std::memcpy(stretch.data(), d + c, static_cast<size_t>(length) * sizeof(float));
        StretchLinear(stretch.data(), length);
        std::copy(stretch.begin(), stretch.begin() + kCycle, cycle.begin());
        break;
    }
    const auto weight = static_cast<float>(v >= 1.0 ? 1.0 : v);
    for (int32_t i = 0; i < kCycle; ++i) sum[i] += weight * cycle[i];
    c += length;
    ++periods;
  }
  if (length <= 0) return fail(kNoPitch);

  // Scaling by the peak removes the effect of the total weight, so the sum needs no division by
  // the number of periods. A nearly silent sum stays unscaled.
  const float peak = PeakOf(sum.data(), kCycle);
  if (peak > 0.0001f) {
    for (float& x : sum) x /= peak;
  }
  PeriodSample.Setup(1, rate, kCycle, YClearSamples::No);
  std::copy(sum.begin(), sum.end(), PeriodSample.Channel(0));
  AnalyzeWave(sum.data(), SampleMagnitudes, SamplePhases);

  YFormat message(
      "Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length of a period {1} samples ({2}), "
      "analyzed {3}");
  // The arguments follow the placeholder numbers, so the note text {4} comes last. The analysed
  // time is the last length times the periods added: 109 samples and 3 periods at 48000 Hz make
  // about 6.8 ms.
  message.AddDouble(f)
      .AddInteger(length)
      .AddString(FormatMilliseconds(length / rate))
      .AddString(FormatMilliseconds(static_cast<double>(length) * periods / rate))
      .AddString(FormatFrequencyAsNoteCents(f));
  AnalysisMessage = message.GetResult();
  SampleAvailable = 1;
}
