/*
 * Builds a history with a meter and a curve constructed on it, hands all three to a panel, and
 * from then on passes signal blocks into the history alone. Two pointers track each object: an
 * owning pending one, emptied by registration, and a plain one that the later calls use. The
 * working order is Create, Register, then the setters and Process calls; a setting made before
 * Register is dropped, not remembered. Forget returns the source to its starting state, so that
 * Create and Register can run again.
 */
#include "model/meters/YMeterSource.h"

#include <algorithm>

#include "core/system/YException.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeters.h"

YMeterSource::~YMeterSource() = default;

void YMeterSource::Create(const YString& meterName, const YString& seriesName) {
  Build(std::make_unique<YLevelHistory>(), meterName, seriesName, YMeterKind::Dynamics);
}

void YMeterSource::Build(std::unique_ptr<YLevelHistory> history, const YString& meterName, const YString& seriesName,
                         YMeterKind kind) {
  // The meter and the curve receive the plain address of the history. Moving the unique_ptr
  // further down does not move the object, so the address stays valid.
  auto meter = std::make_unique<YLevelMeter>(meterName, history.get());
  auto series = std::make_unique<YMeterGraphSeries>(seriesName, history.get());
  if (kind == YMeterKind::Dynamics) meter->SetDynamicsKind(0.25, 0.5);
  series->SetDisplayValues(0.5f, 1.0f);
  // The plain pointers are taken before the moves, because a moved-from unique_ptr yields null.
  history_ = history.get();
  meter_ = meter.get();
  series_ = series.get();
  pendingHistory_ = std::move(history);
  pendingMeter_ = std::move(meter);
  pendingSeries_ = std::move(series);
}

void YMeterSource::Register(YMeters& panel) {
  if (registered_) {
    throw YException(YString("The meter source is registered already."), kErrorInvalidArgument);
  }
  // Each object changes hands only once the panel has taken it.
  if (pendingHistory_ != nullptr) {
    panel.AddAnalyser(pendingHistory_.get());
    (void)pendingHistory_.release();
  }
  if (pendingMeter_ != nullptr) {
    panel.AddMeterItem(pendingMeter_.get());
    (void)pendingMeter_.release();
  }
  if (pendingSeries_ != nullptr) {
    panel.AddGraphSeries(pendingSeries_.get());
    (void)pendingSeries_.release();
  }
  // Comes last, so an exception from one of the Add calls leaves the source unregistered. A source
  // without a Create also gets here, with all three pointers null, which is why the setters test
  // the pointer as well as the flag.
  SetRegistered(&panel);
}

void YMeterSource::Forget() {
  SetRegistered(nullptr);
  // Objects still waiting for a panel are this source's to delete; registered ones stay the panel's.
  pendingHistory_.reset();
  pendingMeter_.reset();
  pendingSeries_.reset();
  // The plain pointers go too, or they would still point at objects just deleted above or owned by
  // a panel this source no longer knows.
  history_ = nullptr;
  meter_ = nullptr;
  series_ = nullptr;
}

void YMeterSource::SetVisible(bool visible) {
  if (!registered_) return;
  if (meter_ != nullptr) meter_->SetVisible(visible);
  if (series_ != nullptr) series_->SetVisible(visible);
}

void YMeterSource::SetColor(uint32_t color) {
  if (registered_ && series_ != nullptr) series_->SetColor(color);
}

void YMeterSource::SetColorEditable(bool editable) {
  if (registered_ && series_ != nullptr) series_->SetColorEditable(editable);
}

void YMeterSource::SetTitle(const YString& text) {
  if (!registered_) return;
  if (meter_ != nullptr) meter_->SetTitle(text);
  if (series_ != nullptr) series_->SetTitle(text);
}

void YMeterSource::SetSecondText(const YString& text) {
  if (!registered_) return;
  if (meter_ != nullptr) meter_->SetSecondText(text);
  if (series_ != nullptr) series_->SetSecondText(text);
}

bool YMeterSource::IsFed() const noexcept {
  // The panel pointer needs no null test below: SetRegistered sets the flag only together with a
  // panel.
  if (!registered_ || history_ == nullptr) return false;
  if (meter_ != nullptr && panel_->IsMeterShown(*meter_)) return true;
  return series_ != nullptr && series_->GetOwner() != nullptr && panel_->IsSeriesShown(*series_);
}

void YMeterSource::ProcessChannel(int32_t channel, const float* samples, int32_t count) {
  // The shown test comes before the lock, so a block nobody displays never contends for it.
  if (!IsFed()) return;
  const auto hold = YScopedLock::TryAcquireOptional(panel_->GetLock());
  if (hold) history_->ProcessChannel(channel, samples, count);
}

void YMeterSource::ProcessConstant(int32_t channel, double value, int32_t count) {
  if (!IsFed()) return;
  const auto hold = YScopedLock::TryAcquireOptional(panel_->GetLock());
  if (!hold) return;
  // A count of 150 arrives as pieces of 64, 64 and 22 samples, all under the one lock taken above.
  FeedConstant(channel, value, count, [this](int32_t c, const float* samples, int32_t n) {
    history_->ProcessChannel(c, samples, n);
  });
}

void YMeterSource::ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) {
  if (!IsFed()) return;
  const auto hold = YScopedLock::TryAcquireOptional(panel_->GetLock());
  // With a panel maximum of 8, a block of 10 channels passes on its first 8.
  if (hold) history_->ProcessBlock(channels, count, std::min(channelCount, panel_->GetChannelMaximum()));
}

void YMeterSource::AddContextMenu(std::vector<YMeterMenuEntry>& menu) const {
  if (registered_ && meter_ != nullptr) meter_->AddContextMenu(menu);
}

bool YMeterSource::HandleMenuCommand(int32_t id) {
  return registered_ && meter_ != nullptr && meter_->HandleMenuCommand(id);
}

void YMeterSource::SetSeriesOption(int32_t value) {
  if (registered_ && series_ != nullptr) series_->SetOptions(value);
}

// ---- YDynamicsMeterSource ----

void YDynamicsMeterSource::Create(const YString& meterName, const YString& seriesName) {
  Build(std::make_unique<YGainReductionHistory>(), meterName, seriesName, YMeterKind::Dynamics);
  // Not null here, since Build has just set it.
  YMeterGraphSeries* series = GetSeries();
  series->SetDisplayValues(0.5f, 1.0f);
  series->SetLineWidth(1);
}

void YDynamicsMeterSource::SetActive(bool active) {
  if (!IsRegistered()) return;
  if (GetMeter() != nullptr) GetMeter()->SetActive(active);
  if (GetSeries() != nullptr) GetSeries()->SetActive(active);
}
