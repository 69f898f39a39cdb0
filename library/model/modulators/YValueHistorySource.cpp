/*
 * Builds a value history with its curve, hands both to a meter panel and from then on passes
 * samples and display settings to them. Create comes first and holds the two objects in pending
 * owners, with plain pointers beside them for later use. Register gives the ownership to the
 * panel, and Forget drops the pointers without deleting what the panel took. Samples go on only
 * while the panel shows the curve.
 */
#include "model/modulators/YValueHistorySource.h"

#include <algorithm>

#include "core/system/YException.h"
#include "model/meters/YMeters.h"

YValueHistorySource::~YValueHistorySource() = default;

void YValueHistorySource::Create(const YString& meterName, const YString& seriesName) {
  (void)meterName;  // no bar meter
  auto history = std::make_unique<YValueHistory>();
  auto series = std::make_unique<YValueHistorySeries>(seriesName, history.get());
  series->SetDisplayValues(0.8f, 1.0f);
  // Read before the moves below, which leave both local pointers null.
  valueHistory_ = history.get();
  valueSeries_ = series.get();
  pendingHistory_ = std::move(history);
  pendingSeries_ = std::move(series);
}

void YValueHistorySource::Register(YMeters& panel) {
  // A second panel would otherwise be recorded although the first one owns the objects.
  if (IsRegistered()) {
    throw YException(YString("The meter source is registered already."), kErrorInvalidArgument);
  }
  if (pendingHistory_ != nullptr) {
    // The pending pointer still owns the history during the call and lets go only once it returns.
    panel.AddAnalyser(pendingHistory_.get());
    (void)pendingHistory_.release();
  }
  if (pendingSeries_ != nullptr) {
    panel.AddGraphSeries(pendingSeries_.get());
    (void)pendingSeries_.release();
  }
  SetRegistered(&panel);
}

void YValueHistorySource::Forget() {
  SetRegistered(nullptr);
  // Deletes a pair that was created but not registered; after Register both are empty already.
  pendingHistory_.reset();
  pendingSeries_.reset();
  valueHistory_ = nullptr;
  valueSeries_ = nullptr;
}

void YValueHistorySource::SetVisible(bool visible) {
  // A setting made before Register is dropped, not stored for later.
  if (IsRegistered() && valueSeries_ != nullptr) valueSeries_->SetVisible(visible);
}

void YValueHistorySource::SetColor(uint32_t color) {
  if (IsRegistered() && valueSeries_ != nullptr) valueSeries_->SetColor(color);
}

void YValueHistorySource::SetColorEditable(bool editable) {
  if (IsRegistered() && valueSeries_ != nullptr) valueSeries_->SetColorEditable(editable);
}

void YValueHistorySource::SetTitle(const YString& text) {
  if (IsRegistered() && valueSeries_ != nullptr) valueSeries_->SetTitle(text);
}

void YValueHistorySource::SetSecondText(const YString& text) {
  if (IsRegistered() && valueSeries_ != nullptr) valueSeries_->SetSecondText(text);
}

bool YValueHistorySource::IsShown() const noexcept {
  // The registration test comes first because GetPanel is dereferenced at the end of the chain.
  return IsRegistered() && valueHistory_ != nullptr && valueSeries_ != nullptr &&
         GetPanel()->IsSeriesShown(*valueSeries_);
}

void YValueHistorySource::ProcessChannel(int32_t channel, const float* samples, int32_t count) {
  if (IsShown()) valueHistory_->ProcessChannel(channel, samples, count);
}

void YValueHistorySource::ProcessConstant(int32_t channel, double value, int32_t count) {
  if (!IsShown()) return;
  FeedConstant(channel, value, count, [this](int32_t c, const float* samples, int32_t n) {
    valueHistory_->ProcessChannel(c, samples, n);
  });
}

void YValueHistorySource::ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) {
  // Six channels offered to a panel with a maximum of two are passed on as two.
  if (IsShown()) valueHistory_->ProcessBlock(channels, count, std::min(channelCount, GetPanel()->GetChannelMaximum()));
}

void YValueHistorySource::AddContextMenu(std::vector<YMeterMenuEntry>& menu) const { (void)menu; }

bool YValueHistorySource::HandleMenuCommand(int32_t id) {
  (void)id;
  return false;
}

void YValueHistorySource::SetSeriesOption(int32_t value) {
  if (IsRegistered() && valueSeries_ != nullptr) valueSeries_->SetOptions(value);
}
