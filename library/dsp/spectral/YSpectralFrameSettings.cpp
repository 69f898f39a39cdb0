/*
 * Estimates a pitch from the spectra of overlapping frames. Configure derives the hop, bin and
 * smoothing values, sizes the arrays and restarts the tracking, so it has to run first. For each
 * frame AnalyzeSpectrum fills the magnitudes and the phase-based bin frequencies; DetectPitch then
 * chooses a bin from them, waits until it is stable and has AcceptPitch update detectedFrequency.
 * EstimatePeriod stands apart: it finds a period in the samples themselves by autocorrelation and
 * touches none of this state.
 */
#include "dsp/spectral/YSpectralFrameSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/containers/YSortDoubleArray.h"
#include "dsp/spectral/YSignalWindow.h"
#include "dsp/spectral/YSpectralDetail.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "dsp/kit/YSignalKit.h"

using yspectral_detail::kTwoPi;

namespace {

// A double to int32 within [low, high]; NaN gives low. (A plain conversion of an out-of-range value
// would be undefined.)
int32_t ClampToInt(double value, int32_t low, int32_t high) {
  if (!(value > static_cast<double>(low))) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<int32_t>(value);
}

}  // namespace

void YSpectralFrameSettings::Configure(double overlap, double rate, int32_t frameSize) {
  const int32_t n = std::max(frameSize, 0);
  geometry.frameSize = n;
  sampleRate = rate;
  geometry.overlap = overlap;
  geometry.Apply();
  // Phase advance of bin 1 over one hop, 2 pi x hop / N: N 2048 with 1536 shared samples gives pi
  // / 2. It uses overlapFraction, not overlap, so that it matches the whole-sample hop.
  phaseStep = kTwoPi - geometry.overlapFraction * kTwoPi;
  // 0 rather than an infinity while the frame size or the sample rate is not set yet.
  binWidth = n > 0 ? sampleRate / n : 0.0;
  binsPerHertz = sampleRate > 0.0 ? n / sampleRate : 0.0;

  const int32_t bins = n / 2;
  FitArrayLength(magnitudes, bins);
  FitArrayLength(phases, bins);
  FitArrayLength(productSpectrum, bins);
  FitArrayLength(binFrequencies, bins);
  FitArrayLength(previousPhases, bins);
  std::fill(previousPhases.GetData(), previousPhases.GetData() + bins, 0.0);

  // With detectedFrequency at -1 the next accepted pitch is taken unsmoothed, and a lastCandidate
  // of 0 makes the first candidate count as a jump.
  peakBin = -1;
  lastCandidate = 0.0;
  stableCountdown = 0;
  detectedBin = -1;
  detectedFrequency = -1.0;

  if (sampleRate >= 1.0) {
    if (n != 0) ComputeAveragingFrames();
    // Reads averagingFrames, so it has to follow ComputeAveragingFrames.
    ComputeSmoothing();
    ComputeBinRange();
  }
}

void YSpectralFrameSettings::ComputeAveragingFrames() {
  const int32_t hop = geometry.GetHop();
  if (!(sampleRate >= 1.0) || geometry.frameSize == 0 || hop < 1) return;
  // nearbyint rounds ties to even in the default rounding mode.
  const double frames = std::nearbyint(sampleRate * averagingTime / hop);
  averagingFrames = ClampToInt(frames, 0, std::numeric_limits<int32_t>::max());
}

void YSpectralFrameSettings::ComputeSmoothing() {
  if (!(sampleRate >= 1.0)) return;
  const double s = smoothingSpeed;
  if (s + 1e-10 >= 1.0) {
    smoothingActive = false;
    return;
  }
  // The largest step of log10(frequency) per accepted pitch. Speed 0.5 with hop 512 at 48000 Hz
  // gives 512 x 1.26 / 48000 = 0.0134, about 3 % per frame. With averaging a pitch is accepted at
  // most once in averagingFrames frames, hence the factor below.
  smoothing = geometry.GetHop() * (20.0 * s * s * s * s + 0.01) / sampleRate;
  if (averagingFrames > 0) smoothing *= averagingFrames;
  smoothingActive = true;
}

void YSpectralFrameSettings::ComputeBinRange() {
  if (!(sampleRate >= 1.0)) return;
  const int32_t n = geometry.frameSize;
  const int32_t half = n / 2 - 1;
  const double perHertz = n * (1.0 / sampleRate);
  // Rounded outward, so both limits lie inside the range: 80 to 1000 Hz with N 2048 at 48000 Hz
  // gives 3.41 and 42.67, hence bins 3 and 43. With N 0 half is -1 and both bins become 0.
  firstBin = std::max(0, std::min(half, ClampToInt(std::floor(minFrequency * perHertz), -1, half)));
  lastBin = std::max(firstBin, std::min(half, ClampToInt(std::ceil(perHertz * maxFrequency), -1, half)));
}

// ---- Pitch analysis ---------------------------------------------------------------------------------

namespace {

constexpr double kInversePi = 0.3183098861837907;
constexpr double kLn10 = 2.302585092994046;
// Keeps the shifts by the round number in AnalyzeSpectrum below the width of an int32_t.
constexpr int32_t kMaxFoldingRounds = 30;
constexpr int32_t kStackCandidates = 32;

}  // namespace

// Brings d into -pi .. pi by removing whole turns: 5.0 is 1.59 half turns, so (1 + 1) / 2 = 1 turn
// goes and -1.28 remains; 3.0 gives 1 / 2, truncated to 0, and stays.
double WrapPhaseDifference(double d) noexcept {
  // The inner conversions truncate, as integer conversions would.
  if (d > 0.0) return d - kTwoPi * std::trunc((std::trunc(d * kInversePi) + 1.0) / 2.0);
  return d + kTwoPi * std::trunc((std::trunc(-d * kInversePi) + 1.0) / 2.0);
}

int32_t EstimatePeriod(int32_t n, const float* frame, int32_t* ratio, YFFT& fft) {
  *ratio = -1;
  if (n < 1 || n > (int32_t{1} << 28)) return -1;
  // At least twice the frame, the rest zeros, so that the circular correlation of the FFT does not
  // wrap the frame's end onto its start: 1500 samples use 4096.
  const int32_t length = n >= 2 ? static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(2 * n))) : 2 * n;
  YScopedTempBuffer scratch(length * static_cast<int32_t>(sizeof(float)));
  float* a = scratch.As<float>();
  YSignalKit::Copy(a, frame, n);
  YSignalKit::Zero(a + n, length - n);
  // The caller's FFT is left at this padded size.
  fft.SetSize(length);
  fft.Forward(a);
  // The first two values are the real DC and Nyquist bins, squared on their own; the rest are
  // complex pairs. The inverse of this power spectrum is the autocorrelation by lag.
  a[0] *= a[0];
  a[1] *= a[1];
  YVectorKernelTable::MultiplyConjugate(a + 2, a + 2, a + 2, length / 2 - 1);
  fft.Inverse(a);
  if (fft.HasGain()) YSignalKit::MultiplyByConstantInPlace(a, fft.GetGain(), length);
  // Lag 0 is the energy of the frame; near silence, or NaN, has no period.
  if (!(a[0] > 1e-5f)) return -1;

  int32_t i = 1;
  while (i < n && a[i] >= 0.0f) ++i;  // to the first negative lag
  while (i < n && a[i] <= 0.0f) ++i;  // to the first positive one after it
  // Starting past the first negative stretch skips the peak around lag 0, which would otherwise
  // win the search.
  const int32_t start = std::max(i, 3);
  if (start >= n) return -1;
  float low, high;
  int32_t lowIndex, highIndex;
  YSignalKit::MinMaxIndex(a + start, n - start, &low, &lowIndex, &high, &highIndex);
  const int32_t period = start + (std::fabs(low) < std::fabs(high) ? highIndex : lowIndex);
  *ratio = n / period;
  return period;
}

void YSpectralFrameSettings::AnalyzeSpectrum(const float* spectrum, int32_t first, int32_t end) {
  const int32_t half = geometry.frameSize / 2;
  if (half < 1 || magnitudes.GetLength() < half || binFrequencies.GetLength() < half) return;
  float* phase = phases.GetData();
  float* magnitude = magnitudes.GetData();
  YSignalKit::CartesianToPolar(magnitude, phase, spectrum, half);
  double* frequency = binFrequencies.GetData();
  double* previous = previousPhases.GetData();
  // The phase differences assume that calls are exactly one hop apart. Bins outside first .. end
  // keep their old phase and frequency.
  for (int32_t k = std::max(first, 0); k < std::min(end, half); ++k) {
    // What is left after the advance expected of bin k is its offset from the bin centre. With
    // phaseStep pi / 2 and bins of 23.44 Hz, d = pi / 4 at bin 10 gives 10.5 bins, 246.1 Hz.
    const double d = WrapPhaseDifference(phase[k] - (k * phaseStep + previous[k]));
    frequency[k] = (k + d / phaseStep) * binWidth;
    previous[k] = phase[k];
  }
  largestMagnitude = YSignalKit::Max(magnitude, half);

  if (productRounds < 1) return;
  const int32_t rounds = std::min(productRounds, kMaxFoldingRounds);
  float* product = productSpectrum.GetData();
  // Each round multiplies a bin by the region an octave above it and halves the usable length:
  // half 1024 with 3 rounds keeps 128 bins. Later rounds read already folded values, which brings
  // in higher octaves.
  for (int32_t r = 1; r <= rounds; ++r) {
    const int32_t c = half >> r;
    for (int32_t j = 0; j < c; ++j) product[j] = (magnitude[2 * j] + magnitude[2 * j + 1]) * magnitude[j];
    const float g = YSignalKit::Max(product, c);
    // Scaled back to the original peak, so levels stay comparable with largestMagnitude and do not
    // grow from round to round; the floor avoids a division by zero.
    YSignalKit::MultiplyByConstant(magnitude, product, largestMagnitude / std::max(g, 1e-10f), c);
  }
  const int32_t kept = half >> rounds;
  YSignalKit::Zero(magnitude + kept, half - kept);
}

namespace {

// Climbs from i to a local maximum of m while strictly inside low .. high.
int32_t Climb(const float* m, int32_t i, int32_t low, int32_t high) {
  // A step is taken only towards a larger neighbour, so a plateau ends the climb. A start on or
  // outside the limits is not climbed from, just clamped.
  while (low < i && i < high) {
    const float l = m[i - 1];
    const float c = m[i];
    const float r = m[i + 1];
    if (l >= r) {
      if (c >= l) break;
      --i;
    } else {
      if (c >= r) break;
      ++i;
    }
  }
  return std::max(std::min(i, high), low);
}

}  // namespace

int32_t YSpectralFrameSettings::RefinePeak(int32_t low, int32_t high) {
  const int32_t half = geometry.frameSize / 2;
  if (half < 1 || magnitudes.GetLength() < half) return peakBin;
  high = std::min(high, half - 1);
  low = std::max(0, std::min(low, high));
  const float* m = magnitudes.GetData();
  int32_t i = Climb(m, peakBin, low, high);
  // Moves up an octave when the bin is very weak against its double: 0.5 against 20 is below 20 x
  // 0.0316 = 0.63. The test i < half / 2 keeps 2 * i inside the array.
  if (i < half / 2 && binFrequencies[i] >= 500.0 && m[i] < m[2 * i] * 0.0316f) i = Climb(m, 2 * i, low, high);
  peakBin = i;
  return i;
}

int32_t YSpectralFrameSettings::FindProductPeak() {
  const int32_t n = geometry.frameSize;
  const int32_t half = n / 2;
  peakBin = -1;
  if (n < 2 || magnitudes.GetLength() < half || productSpectrum.GetLength() < half) return -1;
  const float* m = magnitudes.GetData();
  float* work = productSpectrum.GetData();
  YSignalKit::Copy(work, m, half);
  float low, high;
  YSignalKit::MinMax(work, half, &low, &high);
  if (!(high >= 1.0f)) return -1;

  const int32_t first = std::max(firstBin, 0);
  const int32_t last = std::min(lastBin, half);
  int32_t p = first - 1;
  if (last > first) {
    int32_t index;
    YSignalKit::MaxIndex(work + first, last - first, &index);
    p = first + index;
  }
  int32_t base = first;
  if (p > first + 1 && YSignalKit::Max(work + first, p - first - 1) >= 0.01f * work[p]) {
    // A strong peak with more below it: keep what reaches 1 % of it and weigh each bin by its 2nd
    // and 3rd harmonic regions, so a fundamental weaker than its overtones still wins.
    YSignalKit::Copy(work, m, half);
    const float threshold = 0.01f * work[p];
    base = p;
    // Leaves base at the lowest bin that reaches the threshold; weaker bins between it and p are
    // cleared.
    for (int32_t j = p - 1; j >= first; --j) {
      if (work[j] < threshold) {
        work[j] = 0.0f;
      } else {
        base = j;
      }
    }
    // The factors come from m, because work is being overwritten.
    for (int32_t j = base; 2 * j < half - 2; ++j) work[j] *= m[2 * j] + m[2 * j + 1];
    int32_t end = base;
    for (int32_t j = base; 3 * j < half - 3; ++j) {
      work[j] *= m[3 * j] + m[3 * j + 1] + m[3 * j + 2];
      end = j + 1;
    }
    // Bins whose third harmonic region lies beyond the spectrum lack that factor and could not be
    // compared with the others.
    YSignalKit::Zero(work + end, half - end);
  }
  int32_t e = base - 1;
  if (last > base) {
    int32_t index;
    YSignalKit::MaxIndex(work + base, last - base, &index);
    e = base + index;
  }
  // A maximum on the first bin of the range, or no bins to search, counts as no peak.
  if (e <= first) return -1;
  int32_t result = e;
  if (e >= 4) {
    const double floor = 0.1 * work[e];
    // Looks for a fundamental at e / 2, e / 3 and e / 4, each with its neighbours, and the last
    // divisor that fits wins: e = 13 tries 6, 7, 5, then 4, 5, 3, then 3, 4, 2. The result may lie
    // below firstBin; DetectPitch still checks its frequency.
    for (int32_t divisor = 2; divisor <= 4 && e >= 2 * divisor; ++divisor) {
      const int32_t q = e / divisor;
      if (work[q] >= floor) {
        result = q;
      } else if (work[q + 1] >= floor) {
        result = q + 1;
      } else if (work[q - 1] >= floor) {
        result = q - 1;
      }
    }
  }
  peakBin = result;
  return result;
}

void YSpectralFrameSettings::AcceptPitch(int32_t bin) {
  const int32_t half = geometry.frameSize / 2;
  if (bin < 0 || bin >= half || binFrequencies.GetLength() < half) return;
  double f = binFrequencies[bin];
  if (f >= 1.0 && harmonicCount >= 1) {
    // At most one candidate per harmonic bin below N/2 - 4, plus the fundamental.
    const int32_t most = std::min(harmonicCount, half / std::max(bin, 1)) + 1;
    double onStack[kStackCandidates];
    YTempBuffer* pooled = most > kStackCandidates ? AllocateTempBuffer(most * static_cast<int32_t>(sizeof(double))) : nullptr;
    double* candidates = pooled != nullptr ? pooled->As<double>() : onStack;
    int32_t count = 0;
    candidates[count++] = f;
    const double floor = 0.1 * magnitudes[bin];
    for (int32_t k = 2; k <= int64_t{harmonicCount} + 1 && int64_t{k} * bin < half - 4; ++k) {
      if (magnitudes[k * bin] >= floor) {
        const double g = binFrequencies[k * bin] / k;
        // A harmonic votes only if its implied fundamental is within 10 % of f, so a neighbouring
        // partial of another tone is left out.
        if (std::fabs(g / f - 1.0) < 0.1) candidates[count++] = g;
      }
    }
    // The median resists a single bad harmonic; with one or two candidates the frequency of the
    // bin itself stands.
    if (count > 2) {
      SortDoubleArray(candidates, count);
      f = candidates[count / 2];
    }
    ReleaseTempBuffer(&pooled);
  }
  detectedBin = bin;
  if (smoothingActive && detectedFrequency >= 1.0) {
    if (f < 1.0) return;
    const double previous = std::log10(detectedFrequency);
    // Limiting the step in log10 makes rises and falls equal as ratios: from 100 Hz with smoothing
    // 0.0134, a jump to 200 Hz yields about 103 Hz.
    const double x = std::clamp(std::log10(f), previous - smoothing, previous + smoothing);
    detectedFrequency = std::exp(x * kLn10);
  } else {
    detectedFrequency = f;
  }
}

void YSpectralFrameSettings::DetectPitch() {
  const int32_t half = geometry.frameSize / 2;
  if (half < 1 || magnitudes.GetLength() < half) return;
  if (minLevel > 1e-20 && minLevel * half > largestMagnitude) return;
  int32_t bin;
  switch (peakMethod) {
    case 0:
      // Refinement starts from the peakBin already stored, so that has to be set when
      // correlationValid is.
      bin = correlationValid ? RefinePeak(firstBin, lastBin) : FindProductPeak();
      break;
    case 1:
      bin = FindProductPeak();
      break;
    case 2: {
      const int32_t first = std::max(firstBin, 0);
      const int32_t last = std::min(lastBin, half);
      int32_t index = -1;
      if (last > first) YSignalKit::MaxIndex(magnitudes.GetData() + first, last - first, &index);
      bin = last > first ? first + index : first - 1;
      break;
    }
    default:
      return;
  }
  if (bin <= 0 || bin >= half) return;
  const double f = binFrequencies[bin];
  // The bin range was rounded outward, so the refined frequency can still miss the limits.
  if (f < minFrequency || f > maxFrequency) return;
  if (averagingFrames <= 0) {
    AcceptPitch(bin);
    return;
  }
  // Compared with the previous candidate, not the accepted pitch, so a slow glide does not restart
  // the count. Frames that returned earlier leave the count as it is.
  if (f < 0.8 * lastCandidate || f > 1.25 * lastCandidate) {
    // A jump restarts the count.
    lastCandidate = f;
    stableCountdown = averagingFrames;
    return;
  }
  // With averagingFrames 3 the count goes 3, 2, 1 and the third matching frame after a jump is
  // accepted.
  if (stableCountdown-- > 1) {
    lastCandidate = f;
    return;
  }
  AcceptPitch(bin);
  lastCandidate = f;
  stableCountdown = averagingFrames;
}
