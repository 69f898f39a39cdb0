#include "model/meters/YMeterItem.h"

#include <algorithm>

#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeters.h"

// ---- YMeterItem ----

void YMeterItem::SetChannels(int32_t channels, double rate) {
  (void)rate;
  channelCount_ = channels;
}

void YMeterItem::Reset() {
  if (source_ != nullptr) source_->Reset();
}

void YMeterItem::AddContextMenu(std::vector<YMeterMenuEntry>& menu) const {
  if (source_ == nullptr) return;
  YMeterMenuEntry entry;
  entry.text = YString("Maximum value");
  entry.helpText = YString("Displays maximum value instead of current temporary maximum");
  entry.icon = displayMaximum_ ? 93 : 92;
  entry.commandId = kMaximumValueCommand;
  menu.push_back(entry);
}

bool YMeterItem::HandleMenuCommand(int32_t id) {
  if (id != kMaximumValueCommand) return false;
  displayMaximum_ = !displayMaximum_;
  return true;
}

// ---- YLevelMeter ----

void YLevelMeter::SetDynamicsKind(double low, double high) noexcept {
  dynamicsKind_ = true;
  rangeValues_ = {low, high};
}

void YLevelMeter::UpdateDisplay() {
  const YLevelHistory* source = GetSource();
  if (source == nullptr) return;
  auto bar = [this, source](double x) { return MapValue(source->ToDisplay(x)); };
  if (source->GetBarMode() == 1) {
    SetChannelBars(0, bar(source->GetLevel()), bar(source->GetHold()));
    return;
  }
  const int32_t channels = std::min(GetChannelCount(), static_cast<int32_t>(bars_.size()));
  for (int32_t i = 0; i < channels; ++i) {
    SetChannelBars(i, bar(source->GetChannelLevel(i)), bar(source->GetChannelHold(i)));
  }
}

void YLevelMeter::SetChannelBars(int32_t channel, double level, double hold) noexcept {
  if (channel < 0 || channel >= static_cast<int32_t>(bars_.size())) return;
  YBars& bars = bars_[static_cast<size_t>(channel)];
  if (dynamicsKind_) {
    // A bar hanging from the top; a full-scale value is drawn as over-range.
    if (level + 1e-10 >= 1.0) level = kOverRange;
    if (hold + 1e-10 >= 1.0) hold = kOverRange;
    bars.levelBegin = level;
    bars.levelEnd = kOverRange;
  } else {
    bars.levelBegin = 0.0;
    bars.levelEnd = level;
  }
  bars.peakBegin = hold;
  bars.peakEnd = hold + 1e-5;
}

// ---- YMeterGraphSeries ----

void YMeterGraphSeries::Reset() {
  if (GetSource() != nullptr) GetSource()->ClearHistory();
}

void YMeterGraphSeries::Prepare(int32_t width) {
  if (GetSource() == nullptr) return;
  GetSource()->SetHistoryLength(width);
  CopyHistory();
}

void YMeterGraphSeries::CopyHistory() {
  if (GetSource() != nullptr) GetSource()->CopyHistory(historyCopy_, historyPosition_);
}
