#include "analysis/spectrum/YSpectrumTrace.h"

#include <algorithm>
#include <cmath>

namespace {

// truncate(seconds x fps), at least 1; a NaN or huge product (a corrupt "AverageLength") stays
// within what an int holds, and the accumulators cap their rings from there.
int32_t FramesFor(double seconds, double framesPerSecond) {
  const double frames = seconds * framesPerSecond;
  if (!(frames >= 1.0)) return 1;
  if (frames >= 2147483647.0) return 2147483647;
  return static_cast<int32_t>(frames);
}

}  // namespace

void YSpectrumTrace::Configure(const YSpectrumTraceSettings& settings) {
  YScopedLock hold(lock_);
  const int32_t n = settings.fftSize;
  const double overlap = std::clamp(std::isnan(settings.overlap) ? 0.0 : settings.overlap, 0.0, 1.0);
  averageTime_ = settings.averageTime;
  keepCount_ = static_cast<int32_t>(static_cast<double>(n) * overlap) & ~3;
  multiResolution_ = settings.multiResolution;
  logarithmic_ = settings.logarithmic;
  decimation = {};
  decimationPhase = 0;

  const int32_t levels = multiResolution_ ? kLevelCount : 1;
  for (int32_t k = 0; k < levels; ++k) {
    for (int32_t kind = 0; kind < kSpectrumAccumulatorKinds; ++kind) {
      std::unique_ptr<YSpectrumAccumulator>& slot = levels_[k].accumulators[kind];
      if (!settings.curves[kind]) {
        slot.reset();
      } else if (slot == nullptr) {
        slot = CreateSpectrumAccumulator(kind);
      }
    }
  }
  // A frame advances by (1 - overlap) N samples; an overlap of 1 would never advance, so the rate
  // is taken from the smallest hop the feed can make, one sample.
  const double hop = std::max((1.0 - overlap) * static_cast<double>(n), 1.0);
  double rate = settings.analysisRate;
  for (int32_t k = 0; k < levels; ++k) {
    const double fps = rate / hop;
    SetupLevel(k, FramesFor(averageTime_, fps), n, fps);
    rate *= 0.5;
  }
  for (int32_t k = levels; k < kLevelCount; ++k) ReleaseLevel(k);
}

void YSpectrumTrace::ResetAccumulators() {
  YScopedLock hold(lock_);
  const int32_t levels = multiResolution_ ? kLevelCount : 1;
  for (int32_t k = 0; k < levels; ++k) {
    for (const auto& accumulator : levels_[k].accumulators) {
      if (accumulator != nullptr) accumulator->Reset();
    }
  }
}

void YSpectrumTrace::SetupLevel(int32_t level, int32_t frames, int32_t fftSize, double framesPerSecond) {
  if (level < 0 || level >= kLevelCount) return;
  YScopedLock hold(lock_);
  Level& l = levels_[level];
  l.samples.SetLengthAndFit(std::max(fftSize, 0));
  std::fill(l.samples.GetData(), l.samples.GetData() + l.samples.GetLength(), 0.0f);
  l.fill = 0;
  l.passed = 0;
  l.halfBand = {};
  analysedFrames[level] = 0;
  frames_[level] = frames;
  framesPerSecond_[level] = framesPerSecond;
  for (const auto& accumulator : l.accumulators) {
    if (accumulator != nullptr) accumulator->Configure(frames, fftSize, framesPerSecond);
  }
}

void YSpectrumTrace::ReleaseLevel(int32_t level) {
  if (level < 0 || level >= kLevelCount) return;
  YScopedLock hold(lock_);
  Level& l = levels_[level];
  l.samples.SetLengthAndFit(0);
  l.fill = 0;
  l.passed = 0;
  l.halfBand = {};
  analysedFrames[level] = 0;
  for (auto& accumulator : l.accumulators) accumulator.reset();
  frames_[level] = 0;
  framesPerSecond_[level] = 0.0;
}

// ---- Receivers -----------------------------------------------------------------------------------
//
// The two lists of a pair change together under the registry lock, and the trace's list also under
// the trace's lock, which the feed holds while it walks it. Lock order: registry, then trace; the feed
// takes only the trace's lock, so it never waits for a registration.

namespace {

YLock& ReceiverRegistryLock() noexcept {
  static YLock lock;
  return lock;
}

}  // namespace

YSpectrumTrace::~YSpectrumTrace() {
  YScopedLock registry(ReceiverRegistryLock());
  YScopedLock hold(lock_);
  for (int32_t i = 0; i < listeners_.Count(); ++i) {
    YPointerArray<YSpectrumTrace, YForgetObject>& sources = listeners_[i]->sources_;
    const int32_t at = sources.IndexOf(this);
    if (at >= 0) sources.RemoveAt(at, YShrink::Yes);
  }
  listeners_.Clear(YKeep::Keep, YFreeStorage::Yes);
}

void YSpectrumTrace::AddListener(YSpectrumTraceListener* listener) {
  if (listener == nullptr) return;
  YScopedLock registry(ReceiverRegistryLock());
  YScopedLock hold(lock_);
  if (listeners_.IndexOf(listener) >= 0) return;
  listener->sources_.AddGrowingByOne(this);
  try {
    listeners_.AddGrowingByOne(listener);
  } catch (...) {
    listener->sources_.RemoveAt(listener->sources_.Count() - 1, YShrink::Yes);
    throw;
  }
}

void YSpectrumTrace::RemoveListener(YSpectrumTraceListener* listener) noexcept {
  YScopedLock registry(ReceiverRegistryLock());
  YScopedLock hold(lock_);
  const int32_t at = listeners_.IndexOf(listener);
  if (at < 0) return;
  // Shrinking never grows the storage, so neither removal can fail.
  listeners_.RemoveAt(at, YShrink::Yes);
  const int32_t back = listener->sources_.IndexOf(this);
  if (back >= 0) listener->sources_.RemoveAt(back, YShrink::Yes);
}

YSpectrumTraceListener::~YSpectrumTraceListener() { LeaveSources(); }

void YSpectrumTraceListener::LeaveSources() noexcept {
  YScopedLock registry(ReceiverRegistryLock());
  while (sources_.Count() > 0) {
    YSpectrumTrace* source = sources_[sources_.Count() - 1];
    YScopedLock hold(source->lock_);
    const int32_t at = source->listeners_.IndexOf(this);
    if (at >= 0) source->listeners_.RemoveAt(at, YShrink::Yes);
    sources_.RemoveAt(sources_.Count() - 1, YShrink::Yes);
  }
}

int32_t YSpectrumTraceListener::SourceCount() const noexcept {
  YScopedLock registry(ReceiverRegistryLock());
  return sources_.Count();
}
