/*
 * Reduces each run of samples to its smallest and largest magnitude and keeps both as histories
 * for a graph. ProcessPixel measures through MinMax and Combine, PushHistory appends the results
 * to two rings, and YValueHistorySeries::Refresh copies the rings out for drawing. Level and peak
 * are drawn together, so clearing, resizing and moving are applied to both rings.
 */
#include "model/modulators/YValueHistory.h"

#include <algorithm>
#include <cmath>

#include "dsp/kit/YSignalKit.h"
#include "model/meters/YMeters.h"

void YValueHistory::SetChannels(int32_t channels, double rate) {
  YLevelHistory::SetChannels(channels, rate);  // checks the rate: 2 x rate fits an int32
  b_ = DecayForRate(rate);
  a_ = 1.0 - b_;
  window_ = static_cast<int32_t>(2.0 * rate);
  // After this release PushHistory does nothing until SetHistoryLength sizes the ring again.
  if (peakRing_.writePosition > 0) peakRing_.Release();
}

void YValueHistory::Reset() {
  YLevelHistory::Reset();
  PublishValue(value_, static_cast<double>(floorValue_));
  PublishValue(total_.level, 0.0);
  PublishValue(peakSquare_, 0.0);
}

void YValueHistory::ClearHistory() {
  ring_.Clear(floorValue_);
  peakRing_.Clear(floorValue_);
}

void YValueHistory::SetHistoryLength(int32_t n) {
  const bool isStatic = PanelGraphIsStatic();
  ring_.Resize(n, floorValue_, isStatic);
  peakRing_.Resize(n, floorValue_, isStatic);
}

void YValueHistory::MoveWritePosition(int32_t n) {
  YLevelHistory::MoveWritePosition(n);
  peakRing_.MoveWritePosition(n);
}

void YValueHistory::PushHistory() {
  // A released ring has no place to advance to: wait until the graph sizes both again.
  if (ring_.GetLength() < 1 || peakRing_.GetLength() < 1) return;
  ring_.Push(static_cast<float>(ToHistory(GetLevel())));
  peakRing_.Push(static_cast<float>(ToHistory(GetPeak())));
}

void YValueHistory::CopyHistory(int32_t ring, YAlignedArray<float>& out, int32_t& position) {
  if (ring == 0) {
    YLevelHistory::CopyHistory(out, position);
    return;
  }
  // Entry by entry as relaxed atomics: the audio thread may push meanwhile.
  const int32_t written = peakRing_.CopyTo(out);
  // A static panel keeps the write position in the owner, and the copy is then read from 0.
  if (PanelGraphIsStatic()) {
    GetOwner()->SetStaticWritePosition(written);
    position = 0;
  } else {
    position = written;
  }
}

void YValueHistory::ProcessPixel(const float* const* sources, int32_t count, int32_t channels) {
  MinMax(sources, count, channels);
}

void YValueHistory::MinMax(const float* const* arrays, int32_t count, int32_t channels) {
  float low = 0.0f;
  float high = 0.0f;
  bool found = false;
  if (arrays != nullptr && count >= 1) {
    for (int32_t i = 0; i < channels; ++i) {
      if (arrays[i] == nullptr) continue;
      float channelLow = 0.0f;
      float channelHigh = 0.0f;
      YSignalKit::MinMax(arrays[i], count, &channelLow, &channelHigh);
      // The first usable channel replaces the zeros; otherwise a signal of 0.2 to 0.6 would report
      // a low of 0.
      low = found ? std::min(low, channelLow) : channelLow;
      high = found ? std::max(high, channelHigh) : channelHigh;
      found = true;
    }
  }
  Combine(low, high);
}

void YValueHistory::Combine(double low, double high) {
  // The level is the magnitude nearest zero, the peak the one farthest from it: 0.2 to 0.6 and
  // -0.6 to -0.2 both give 0.2 and 0.6, while -0.5 to 0.8 crosses zero and gives 0 and 0.8.
  SetLevel(high >= 0.0 ? std::max(low, 0.0) : -high);
  SetPeak(high >= 0.0 && high > -low ? high : -low);
}

double YValueHistory::GetPeak() const { return std::sqrt(ObserveValue(peakSquare_)); }

void YValueHistorySeries::Refresh(int32_t length) {
  if (history_ == nullptr) return;
  // Sizing comes first so that both copies have the requested length.
  history_->SetHistoryLength(length);
  history_->CopyHistory(0, levels_, levelPosition_);
  history_->CopyHistory(1, peaks_, peakPosition_);
  CopyHistory();
}
