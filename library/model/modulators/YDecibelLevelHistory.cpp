#include "model/modulators/YDecibelLevelHistory.h"

#include <algorithm>
#include <cmath>

namespace {

double Decibels(double x) { return 20.0 * std::log10(std::max(x, 1e-20)); }

}  // namespace

void YLinearLevelHistory::SetChannelLevel(int32_t channel, double value, int32_t count) {
  if (channel < 0 || channel >= static_cast<int32_t>(channels_.size())) return;
  YLevelHistoryChannel& record = channels_[static_cast<size_t>(channel)];
  // The readouts are published for the GUI thread, which reads them without the meters lock.
  PublishValue(record.maximum, std::max(record.maximum, value));
  PublishValue(record.level, std::max(value * value, record.level * std::pow(record.decay, count)));
  // Summed in 64 bits: a long silence must not wrap the counter back below the hold length.
  record.holdCounter = static_cast<int32_t>(std::min<int64_t>(int64_t{record.holdCounter} + std::max(count, 0), INT32_MAX));
  if (value > record.hold || record.holdCounter >= record.holdLength) {
    PublishValue(record.hold, value);
    record.holdCounter = 0;
  }
  PublishValue(total_.maximum, std::max(total_.maximum, value));
}

double YDecibelLevelHistory::ToDisplay(double x) const { return Decibels(x) / 80.0 + 1.0; }

double YDecibelLevelHistory::ToHistory(double x) const { return 1.0 - Decibels(x) / PanelFloor(); }
