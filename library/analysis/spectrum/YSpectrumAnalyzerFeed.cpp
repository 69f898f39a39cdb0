// The analyzer's block feed on the audio thread: routing the owner's signals to sources A and B,
// mixing channels, decimating, filling overlapped frames, the octave-level cascade, the windowed
// FFT and the magnitude spectrum handed to the curve objects.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/system/YDecibels.h"
#include "core/threads/YLock.h"
#include "dsp/kit/YSignalKit.h"
#include "dsp/memory/YTempBufferPool.h"
#include "dsp/runtime/YVectorKernelTable.h"

namespace {

// Mid signals up to this length live on the stack; longer blocks borrow a pool block.
constexpr int32_t kFeedStackSamples = 1024;
// Filtered samples are made this many at a time: the decimation and half-band low passes run into
// a stack chunk instead of a buffer as long as the block, so no block length makes the feed grow
// anything. The filters carry their memories, so the chunking changes no sample.
constexpr int32_t kFeedChunk = 256;

// log2(10) x 6: the attenuation 2^(-this x amount) is 10^(-6 amount), 60 dB of amplitude per 0.5.
constexpr double kPeakAttenuationLog2 = 19.931568569324174;
constexpr float kLogFloor = 1e-10f;
constexpr double kPeakAmountTolerance = 1e-10;

// magnitude[i] = scale x sqrt(re^2 + im^2) of the bins' interleaved pairs, four bins a step. The squares
// overflow single precision only for samples near 1e14 (a 65536-point transform multiplies by at most
// 65536), far beyond the +-1e5 the core holds its signals to; such a bin reads infinite. The kit's
// hypot-based magnitude guards that range at the cost of a third of a frame's time.
void BinMagnitudes(float* magnitude, const float* bins, float scale, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 a = _mm_loadu_ps(bins + 2 * i);
    const __m128 b = _mm_loadu_ps(bins + 2 * i + 4);
    const __m128 a2 = _mm_mul_ps(a, a);
    const __m128 b2 = _mm_mul_ps(b, b);
    const __m128 re = _mm_shuffle_ps(a2, b2, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 im = _mm_shuffle_ps(a2, b2, _MM_SHUFFLE(3, 1, 3, 1));
    _mm_storeu_ps(magnitude + i, _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(re, im)), _mm_set1_ps(scale)));
  }
  for (; i < count; ++i) {
    const float re = bins[2 * i];
    const float im = bins[2 * i + 1];
    magnitude[i] = scale * _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(re * re + im * im)));
  }
}

// The default record of a source fed before any set-up configured it: no averaging, no overlap,
// every level and every curve.
YAnalyzerSourceSettings FallbackSourceSettings(int32_t fftSize, double analysisRate) {
  YAnalyzerSourceSettings record;
  record.averageTime = 0.0;
  record.overlap = 0.0;
  record.multiResolution = true;
  record.logarithmic = true;
  record.curves.fill(true);
  record.fftSize = fftSize;
  record.analysisRate = analysisRate;
  return record;
}

}  // namespace

// ---- Routing -------------------------------------------------------------------------------------

int32_t YSpectrumAnalyzer::SourceCode() const noexcept {
  static constexpr int32_t kInputOnly[6] = {0, 1, 3, 3, 3, 3};
  static constexpr int32_t kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
  const uint32_t flags = settings.sourceFlags;
  const bool input = (flags & YSpectrumAnalyzerSettings::kInputOffered) != 0;
  const bool sideChain = (flags & YSpectrumAnalyzerSettings::kSideChainOffered) != 0;
  if (!input && !sideChain) return -1;
  const int32_t source = settings.source;
  // A stored index beyond the menu (a corrupt or newer preset) routes nothing.
  if (source < 0 || source > 5) return kNoSource;
  if (input && sideChain) return source;
  return input ? kInputOnly[source] : kSideChainOnly[source];
}

bool YSpectrumAnalyzer::InputFeedRuns() const noexcept {
  if (settings.enableWhenHidden) return true;
  return (active_ || sonogramActive_) && !views_.empty() && !settings.freeze;
}

bool YSpectrumAnalyzer::OutputFeedRuns() const noexcept {
  // Unlike the input, "EnableWhenHidden" does not feed a display that is switched off.
  if (!(active_ || sonogramActive_)) return false;
  return settings.enableWhenHidden || (!views_.empty() && !settings.freeze);
}

void YSpectrumAnalyzer::AnalyzeInput(const float* const* input, const float* const* sideChain, int32_t n,
                                     int32_t channels) noexcept {
  // Locked before the gate: views attach and detach under the same lock.
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(lock_);
  if (!hold || !InputFeedRuns()) return;
  switch (SourceCode()) {
    case 0: Feed(input, n, channels, -1); break;
    case 2: Feed(sideChain, n, channels, -1); break;
    case 3: Feed(input, n, channels, 0); break;
    case 4:
      Feed(input, n, channels, 0);
      Feed(sideChain, n, channels, 1);
      break;
    case 5: Feed(sideChain, n, channels, 1); break;
    default: break;  // 1 (the output alone) and no source offered: the input is not shown
  }
}

void YSpectrumAnalyzer::AnalyzeOutput(const float* const* output, int32_t n, int32_t channels) noexcept {
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(lock_);
  if (!hold || !OutputFeedRuns()) return;
  switch (SourceCode()) {
    case -1:  // no source offered: the output is the only signal
    case 1: Feed(output, n, channels, -1); break;
    case 3: Feed(output, n, channels, 1); break;
    case 5: Feed(output, n, channels, 0); break;
    default: break;
  }
}

void YSpectrumAnalyzer::FeedBlock(const float* const* source0, const float* const* source1,
                                  const float* const* source2, int32_t length, int32_t count) {
  newData_.store(true, std::memory_order_relaxed);
  AnalyzeInput(source0, source1, length, count);
  AnalyzeOutput(source2, length, count);
}

void YSpectrumAnalyzer::Setup(YLockable& analysisLock, double sampleRate) {
  SetLock(&analysisLock);
  Setup(sampleRate, true);
}

void YSpectrumAnalyzer::RefreshViews() {
  if (!(active_ || sonogramActive_)) return;
  UpdateViews();
  for (YSpectrumAnalyzerView* view : views_) view->Refresh();
}

// ---- Channels ------------------------------------------------------------------------------------

void YSpectrumAnalyzer::Feed(const float* const* channels, int32_t length, int32_t count, int32_t series) {
  if (channels == nullptr || length <= 0 || count <= 0 || series < -1 || series > 1) return;
  YAnalyzerSource& source = mainSources_[series < 0 ? 0 : series];
  if (count < 2) {
    // One channel is the signal whatever the channel mode says.
    if (channels[0] != nullptr) FeedSource(source, channels[0], length);
    return;
  }
  const std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(lock_);
  if (!hold) return;
  for (int32_t c = 0; c < count; ++c) {
    if (channels[c] == nullptr) return;
  }
  switch (settings.channelMode) {
    case 0: FeedSource(source, channels[0], length); return;
    case 1: FeedSource(source, channels[1], length); return;
    case 2:
    case 3: break;
    default: return;
  }
  if (settings.channelMode == 3 && series < 0) {
    FeedSource(mainSources_[0], channels[0], length);
    FeedSource(mainSources_[1], channels[1], length);
    return;
  }
  try {
    YBlockScratch<kFeedStackSamples> scratch(length);
    float* mid = scratch.Get();
    if (count == 2) {
      for (int32_t i = 0; i < length; ++i) mid[i] = 0.5f * channels[0][i] + 0.5f * channels[1][i];
    } else {
      YSignalKit::Copy(mid, channels[0], length);
      for (int32_t c = 1; c < count; ++c) {
        const float* x = channels[c];
        for (int32_t i = 0; i < length; ++i) mid[i] += x[i];
      }
      YSignalKit::MultiplyByConstantInPlace(mid, 1.0f / static_cast<float>(count), length);
    }
    FeedSource(source, mid, length);
  } catch (...) {
    // Only a pool that had to grow and could not: this block is not shown.
  }
}

// ---- Sources -------------------------------------------------------------------------------------

bool YSpectrumAnalyzer::PrepareSource(YAnalyzerSource& source) noexcept {
  const int32_t n = fft_.GetSize();
  if (n < 4) return false;  // never set up: there is no frame size to analyse with
  const YAnalyzerSource::Level& first = source.GetLevel(0);
  if (first.samples.GetLength() == n) return true;
  // A source the set-up left alone (the analyzer was off then) or sized for another frame.
  try {
    source.Configure(FallbackSourceSettings(n, analysisRate_));
  } catch (...) {
    return false;
  }
  return source.GetLevel(0).samples.GetLength() == n;
}

void YSpectrumAnalyzer::FeedSource(YAnalyzerSource& source, const float* x, int32_t n) noexcept {
  if (!PrepareSource(source)) return;
  const int32_t d = decimation_;
  if (d < 2) {
    AppendToFrames(source, x, n);
    return;
  }
  // The kept phase runs on across blocks: every D-th filtered sample of the stream, whatever the
  // block split (a block that is not a multiple of D would otherwise lose its remainder and sample
  // unevenly).
  alignas(32) float chunk[kFeedChunk];
  int32_t phase = source.decimationPhase;
  for (int32_t start = 0; start < n; start += kFeedChunk) {
    const int32_t count = std::min(kFeedChunk, n - start);
    YVectorKernelTable::ProcessFilterCascade(decimationFilter_.data(), source.decimation.data(),
                                             decimationSectionCount_, x + start, chunk, count, 0);
    int32_t kept = 0;
    int32_t j = phase;
    for (; j < count; j += d) chunk[kept++] = chunk[j];
    phase = j - count;
    AppendToFrames(source, chunk, kept);
  }
  source.decimationPhase = phase;
}

void YSpectrumAnalyzer::AppendToFrames(YAnalyzerSource& source, const float* x, int32_t n) noexcept {
  YAnalyzerSource::Level& level = source.GetLevel(0);
  const int32_t frame = level.samples.GetLength();
  float* samples = level.samples.GetData();
  int32_t done = 0;
  while (done < n) {
    const int32_t take = std::min(n - done, frame - level.fill);
    YSignalKit::Copy(samples + level.fill, x + done, take);
    level.fill += take;
    done += take;
    if (level.fill >= frame) AnalyzeFrame(source, 0);
  }
}

// ---- Frames --------------------------------------------------------------------------------------

// The frame is windowed and transformed in the analyzer's own buffers, which only the feed uses
// (under the analyzer's lock); the source's lock, which the display copies take, is held only to
// publish the frame into the curves and for the receivers, never for a transform.
void YSpectrumAnalyzer::AnalyzeFrame(YAnalyzerSource& source, int32_t level) noexcept {
  const int32_t n = fft_.GetSize();
  YAnalyzerSource::Level& l = source.GetLevel(level);
  if (l.samples.GetLength() != n || frameBuffer_.GetLength() != n || powerSpectrum_.GetLength() != n / 2) {
    l.fill = 0;
    return;
  }
  // At least one new sample per frame: an overlap of 1 would never advance.
  const int32_t keep = std::clamp(source.KeepCount(), 0, n - 1);

  if (level + 1 < YAnalyzerSource::kLevelCount && source.MultiResolution()) PassDown(source, level);

  float* frame = frameBuffer_.GetData();
  const int32_t w = std::min(window_.GetLength(), n);
  YSignalKit::Multiply(frame, l.samples.GetData(), window_.GetData(), w);
  YSignalKit::Zero(frame + w, n - w);
  fft_.Forward(frame);
  FinishSpectrum(source, frame, level);

  float* samples = l.samples.GetData();
  YSignalKit::Move(samples, samples + (n - keep), keep);
  l.fill = keep;
  l.passed = keep;
  ++source.analysedFrames[level];
  if (level == 0) {
    const YScopedLock hold(source.GetLock());
    source.NotifyReceivers();
  }
}

void YSpectrumAnalyzer::PassDown(YAnalyzerSource& source, int32_t level) noexcept {
  YAnalyzerSource::Level& l = source.GetLevel(level);
  YAnalyzerSource::Level& next = source.GetLevel(level + 1);
  const int32_t n = l.samples.GetLength();
  if (next.samples.GetLength() != n) return;
  // The half-band low pass runs at a quarter of the rate: the same sections serve every level. A
  // frame's new part has an even length (n a power of two, the kept count a multiple of 4), so
  // every second sample keeps one phase from frame to frame.
  alignas(32) float chunk[kFeedChunk];
  const float* x = l.samples.GetData();
  for (int32_t start = l.passed; start < n; start += kFeedChunk) {
    const int32_t count = std::min(kFeedChunk, n - start);
    YVectorKernelTable::ProcessFilterCascade(halfBandFilter_.data(), l.halfBand.data(), kFilterSections, x + start,
                                             chunk, count, 0);
    int32_t kept = 0;
    for (int32_t j = 0; j < count; j += 2) chunk[kept++] = chunk[j];
    float* target = next.samples.GetData();
    int32_t done = 0;
    while (done < kept) {
      const int32_t take = std::min(kept - done, n - next.fill);
      YSignalKit::Copy(target + next.fill, chunk + done, take);
      next.fill += take;
      done += take;
      if (next.fill >= n) AnalyzeFrame(source, level + 1);
    }
  }
  l.passed = n;
}

void YSpectrumAnalyzer::FinishSpectrum(YAnalyzerSource& source, float* spectrum, int32_t level) noexcept {
  const int32_t n = fft_.GetSize();
  const int32_t bins = n / 2;
  float* p = powerSpectrum_.GetData();
  // Magnitudes, not powers: the displays read linear amplitudes and take 20 log10 of them. The
  // Nyquist value shares the DC pair in the packed spectrum and is not shown.
  spectrum[1] = 0.0f;
  BinMagnitudes(p, spectrum, powerScale_, bins);

  const double amount = std::isfinite(peakDetection) ? std::clamp(peakDetection, 0.0, 10.0) : 0.0;
  if (amount > kPeakAmountTolerance) {
    const float largest = YSignalKit::Max(p, bins);
    const float threshold = largest * std::exp(static_cast<float>(peakDetectionThreshold * YDecibels::kToNepers));
    const auto attenuation = static_cast<float>(std::exp2(-kPeakAttenuationLog2 * amount));
    int32_t from = 0;  // the first bin after the previous peak
    if (n >= 10) {
      const int32_t last = std::max(bins, 5) - 3;
      for (int32_t i = 2; i <= last; ++i) {
        const bool peak = p[i] > threshold && p[i] > p[i - 1] && p[i - 1] > p[i - 2] && p[i] > p[i + 1] &&
                          p[i + 1] > p[i + 2];
        if (!peak) continue;
        YSignalKit::MultiplyByConstantInPlace(p + from, attenuation, i - from);
        from = i + 1;
      }
    }
    YSignalKit::MultiplyByConstantInPlace(p + from, attenuation, bins - from);
  }

  if (source.Logarithmic()) {
    YSignalKit::LogAtLeast(p, p, kLogFloor, bins);
  }

  const YScopedLock hold(source.GetLock());
  for (int32_t slot = 0; slot < kSpectrumCurveSlots; ++slot) {
    if (YSpectrumCurve* curve = source.Curve(level, slot)) curve->Add(p);
  }
}
