#include "analysis/spectrum/YAnalyzerSource.h"

#include <algorithm>
#include <cmath>

namespace {

// truncate(seconds x fps), at least 1; a NaN or huge product (a corrupt "AverageLength") stays
// within what an int holds, and the curve objects cap their rings from there.
int32_t FramesFor(double seconds, double framesPerSecond) {
  const double frames = seconds * framesPerSecond;
  if (!(frames >= 1.0)) return 1;
  if (frames >= 2147483647.0) return 2147483647;
  return static_cast<int32_t>(frames);
}

}  // namespace

void YAnalyzerSource::Configure(const YAnalyzerSourceSettings& settings) {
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
    for (int32_t slot = 0; slot < kSpectrumCurveSlots; ++slot) {
      std::unique_ptr<YSpectrumCurve>& curve = levels_[k].curves[slot];
      if (!settings.curves[slot]) {
        curve.reset();
      } else if (curve == nullptr) {
        curve = CreateSpectrumCurve(slot);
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

void YAnalyzerSource::ResetCurves() {
  YScopedLock hold(lock_);
  const int32_t levels = multiResolution_ ? kLevelCount : 1;
  for (int32_t k = 0; k < levels; ++k) {
    for (const auto& curve : levels_[k].curves) {
      if (curve != nullptr) curve->Reset();
    }
  }
}

void YAnalyzerSource::SetupLevel(int32_t level, int32_t frames, int32_t fftSize, double framesPerSecond) {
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
  for (const auto& curve : l.curves) {
    if (curve != nullptr) curve->Configure(frames, fftSize, framesPerSecond);
  }
}

void YAnalyzerSource::ReleaseLevel(int32_t level) {
  if (level < 0 || level >= kLevelCount) return;
  YScopedLock hold(lock_);
  Level& l = levels_[level];
  l.samples.SetLengthAndFit(0);
  l.fill = 0;
  l.passed = 0;
  l.halfBand = {};
  analysedFrames[level] = 0;
  for (auto& curve : l.curves) curve.reset();
  frames_[level] = 0;
  framesPerSecond_[level] = 0.0;
}

// ---- Receivers -----------------------------------------------------------------------------------
//
// The two lists of a pair change together under the registry lock, and the source's list also under
// the source's lock, which the feed holds while it walks it. Lock order: registry, then source; the
// feed takes only the source's lock, so it never waits for a registration.

namespace {

YLock& ReceiverRegistryLock() noexcept {
  static YLock lock;
  return lock;
}

}  // namespace

YAnalyzerSource::~YAnalyzerSource() {
  YScopedLock registry(ReceiverRegistryLock());
  YScopedLock hold(lock_);
  for (int32_t i = 0; i < receivers_.Count(); ++i) {
    YPointerArray<YAnalyzerSource, YForgetObject>& sources = receivers_[i]->sources_;
    const int32_t at = sources.IndexOf(this);
    if (at >= 0) sources.RemoveAt(at, YShrink::Yes);
  }
  receivers_.Clear(YKeep::Keep, YFreeStorage::Yes);
}

void YAnalyzerSource::AddReceiver(YAnalyzerSourceReceiver* receiver) {
  if (receiver == nullptr) return;
  YScopedLock registry(ReceiverRegistryLock());
  YScopedLock hold(lock_);
  if (receivers_.IndexOf(receiver) >= 0) return;
  receiver->sources_.AddGrowingByOne(this);
  try {
    receivers_.AddGrowingByOne(receiver);
  } catch (...) {
    receiver->sources_.RemoveAt(receiver->sources_.Count() - 1, YShrink::Yes);
    throw;
  }
}

void YAnalyzerSource::RemoveReceiver(YAnalyzerSourceReceiver* receiver) noexcept {
  YScopedLock registry(ReceiverRegistryLock());
  YScopedLock hold(lock_);
  const int32_t at = receivers_.IndexOf(receiver);
  if (at < 0) return;
  // Shrinking never grows the storage, so neither removal can fail.
  receivers_.RemoveAt(at, YShrink::Yes);
  const int32_t back = receiver->sources_.IndexOf(this);
  if (back >= 0) receiver->sources_.RemoveAt(back, YShrink::Yes);
}

YAnalyzerSourceReceiver::~YAnalyzerSourceReceiver() { LeaveSources(); }

void YAnalyzerSourceReceiver::LeaveSources() noexcept {
  YScopedLock registry(ReceiverRegistryLock());
  while (sources_.Count() > 0) {
    YAnalyzerSource* source = sources_[sources_.Count() - 1];
    YScopedLock hold(source->lock_);
    const int32_t at = source->receivers_.IndexOf(this);
    if (at >= 0) source->receivers_.RemoveAt(at, YShrink::Yes);
    sources_.RemoveAt(sources_.Count() - 1, YShrink::Yes);
  }
}

int32_t YAnalyzerSourceReceiver::SourceCount() const noexcept {
  YScopedLock registry(ReceiverRegistryLock());
  return sources_.Count();
}
