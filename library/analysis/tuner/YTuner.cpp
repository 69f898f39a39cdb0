/*
 * Joins the single-pitch detector and the poly-tuner behind one settings record and one lock, the
 * detector's. Setup waits for that lock, while the feed paths end in YTunerFeed, which only tries
 * it and drops the block on failure. Attached views are plain pointers, told when the tuner goes
 * away.
 */
#include "analysis/tuner/YTuner.h"

#include <algorithm>

YTuner::YTuner() {
  detector.pitchSettings = &settings;
  poly.pitchSettings = &settings;
  // The poly-tuner's constructor took its targets from its own settings, so they are computed
  // again from the shared ones.
  poly.UpdateFactors();
}

YTuner::~YTuner() {
  std::vector<YTunerView*> views;
  // The list is emptied first, so a view that calls DetachView from its callback cannot disturb
  // this loop.
  views.swap(views_);
  for (YTunerView* view : views) view->OnTunerDeleted(*this);
}

void YTuner::RefreshViews() {
  for (YTunerView* view : views_) view->RequestRepaint();
}

void YTuner::AttachView(YTunerView* view) {
  if (view == nullptr || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
}

void YTuner::DetachView(YTunerView* view) noexcept {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void YTuner::Setup(YLockable& analysisLock, double sampleRate) {
  (void)analysisLock;
  YScopedLock hold(detector.GetLock());
  poly.UpdateFactors();
  detector.SetSampleRate(sampleRate);
  poly.SetSampleRate(sampleRate);
}

void YTuner::Feed(const float* const* channels, int32_t length, int32_t count, int32_t series) {
  (void)series;
  if (channels == nullptr || count < 1 || channels[0] == nullptr) return;
  YTunerFeed(*this, channels[0], length);
}

void YTuner::FeedBlock(const float* channel, int32_t length) {
  if (channel != nullptr) YTunerFeed(*this, channel, length);
}

void YTunerFeed(YTuner& tuner, const float* samples, int32_t count) noexcept {
  YWaiterFirstLock& lock = tuner.detector.GetLock();
  // A failed try returns before anything is held; after a successful one every path reaches
  // Unlock. YScopedLock would throw on a failed try, which noexcept turns into termination.
  if (!lock.Lock(false)) return;
  const YPitchDetectorSettings& s = tuner.settings;
  if (s.TunerEnabled) tuner.detector.ProcessHeld(samples, count);
  if (s.PolyTunerEnabled || (tuner.singlePitchOnly && s.TunerEnabled)) tuner.poly.Process(samples, count);
  lock.Unlock();
}
