#include "model/meters/YMeters.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"

// Out of line, like the destructor: the lists delete objects whose classes this header only names.
YMeters::YMeters() = default;

YMeters::~YMeters() {
  // The curves and meters point at the analysers; they go first.
  graphSeries_.Clear(YKeep::Destroy, YFreeStorage::Yes);
  meterItems_.Clear(YKeep::Destroy, YFreeStorage::Yes);
  analysers_.Clear(YKeep::Destroy, YFreeStorage::Yes);
}

void YMeters::Setup(int32_t channels, double sampleRate) {
  if (channels < 0) throw YException(YString("Invalid channel count."), kErrorInvalidArgument);
  CheckSampleRate(sampleRate);
  firstDisplayedChannel_ = std::max(0, std::min(firstDisplayedChannel_, channels - channelMaximum_));
  displayedChannels_ = std::min(channels, channelMaximum_);
  SetSampleRate(sampleRate);
}

void YMeters::CheckSampleRate(double sampleRate) {
  if (!(sampleRate >= 0.0 && sampleRate <= kMaximumSampleRate)) {
    throw YException(YString("Invalid sample rate."), kErrorInvalidArgument);
  }
}

void YMeters::SetSampleRate(double sampleRate) {
  CheckSampleRate(sampleRate);
  sampleRate_ = sampleRate;
  // nearbyint in the default rounding mode: halves to even (220.5 samples at 44.1 kHz give 220).
  const double samples = std::nearbyint(secondsPerPixel_ * sampleRate);
  samplesPerPixel_ = samples < 2.0 ? 1 : static_cast<int32_t>(samples);
  if (sampleRate < 1.0) return;
  for (int32_t i = 0; i < analysers_.Count(); ++i) analysers_[i]->SetChannels(displayedChannels_, sampleRate);
  for (int32_t i = 0; i < meterItems_.Count(); ++i) meterItems_[i]->SetChannels(displayedChannels_, sampleRate);
  for (int32_t i = 0; i < graphSeries_.Count(); ++i) graphSeries_[i]->SetChannels(displayedChannels_, sampleRate);
}

void YMeters::Reset() {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  for (int32_t i = 0; i < analysers_.Count(); ++i) analysers_[i]->Reset();
  for (int32_t i = 0; i < meterItems_.Count(); ++i) meterItems_[i]->Reset();
}

void YMeters::AddAnalyser(YLevelHistory* analyser) {
  if (analyser == nullptr) return;
  analysers_.Add(analyser);
  analyser->SetOwner(this);
}

void YMeters::AddMeterItem(YMeterItem* item) {
  if (item == nullptr) return;
  meterItems_.Add(item);
  item->SetOwner(this);
  item->SetChannels(displayedChannels_, sampleRate_);
}

void YMeters::AddGraphSeries(YMeterGraphSeries* series) {
  if (series == nullptr) return;
  graphSeries_.Add(series);
  series->SetOwner(this);
}

bool YMeters::IsLive() const noexcept {
  return inUse_ && !paused_ && enabled_ && (shown_ || hasDetachedView_);
}

bool YMeters::IsMeterShown(const YMeterItem& item) const noexcept {
  if (!IsLive()) return false;
  if (*mode_ && hasPanelControl_) return false;
  return item.IsActive();
}

bool YMeters::IsSeriesShown(const YMeterGraphSeries& series) const noexcept {
  if (!IsLive()) return false;
  if (processHiddenGraphs_) return true;
  if (*mode_ || !hasPanelControl_) return series.IsActive() && series.IsVisible();
  return false;
}
