// YValueHistory: the analyser of a value curve (a modulator's analysed signal, a compressor's
// value trace). Per time-graph pixel it keeps the smallest magnitude of the pixel's samples (0 when
// they change sign) in the first ring and the largest in the second, so the graph can draw the
// band a signed value swept. YValueHistorySeries is its curve.
//
//   YValueHistory history;
//   history.Combine(-0.2, 0.5);   // level 0 (the values changed sign), peak 0.5
//   history.PushHistory();        // one value into each ring
//
// Both rings are resized, turned and cleared together; a ring that MoveWritePosition released takes
// no value until SetHistoryLength sizes it again.
// Threads and ownership as YLevelHistory: the panel owns both objects once registered.
#pragma once

#include <cstdint>

#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterItem.h"

class YValueHistory : public YLevelHistory {
 public:
  // The smoothing before the first set-up: b = exp(-10 / 2560), a = 1 - b.
  static constexpr double kInitialA = 0.0038986;
  static constexpr double kInitialB = 0.9961014;

  // The base's coefficients, then the smoothing b = exp(-10 / rate) (0 for a rate of about 0),
  // a = 1 - b and a window of 2 x rate samples; a second ring whose write position is above 0 is
  // released.
  void SetChannels(int32_t channels, double rate) override;
  // Current value back to the floor value, squared level and peak 0.
  void Reset() override;
  // Both rings filled with the floor value, write positions 0.
  void ClearHistory() override;
  void SetHistoryLength(int32_t n) override;
  void MoveWritePosition(int32_t n) override;
  // Level into the first ring, peak into the second; nothing while either ring has length 0.
  void PushHistory() override;
  // ring 0: the base's copy; ring 1: the second ring and its write position (handed to the panel
  // instead while its time graph is static, 0 returned).
  void CopyHistory(int32_t ring, YAlignedArray<float>& out, int32_t& position);
  using YLevelHistory::CopyHistory;
  // MinMax over the pixel.
  void ProcessPixel(const float* const* sources, int32_t count, int32_t channels) override;

  // The minimum and the maximum over the first count values of every channel array present (both
  // 0 when there are none or count < 1), then Combine.
  void MinMax(const float* const* arrays, int32_t count, int32_t channels);
  // Level: the smallest magnitude of a block from low to high (0 when it changes sign); peak: its
  // largest magnitude.
  void Combine(double low, double high);
  using YLevelHistory::SetLevel;
  // The audio side's readouts, published for the GUI thread's getters (see YLevelHistory).
  void SetLevel(double x) noexcept { PublishValue(total_.level, x * x); }
  void SetPeak(double x) noexcept { PublishValue(peakSquare_, x * x); }
  void SetValue(double x) noexcept { PublishValue(value_, x); }

  [[nodiscard]] double GetPeak() const;
  [[nodiscard]] double GetValue() const noexcept { return ObserveValue(value_); }
  [[nodiscard]] float GetFloorValue() const noexcept { return floorValue_; }
  [[nodiscard]] double GetA() const noexcept { return a_; }
  [[nodiscard]] double GetB() const noexcept { return b_; }
  [[nodiscard]] int32_t GetWindow() const noexcept { return window_; }
  [[nodiscard]] const YHistoryRing& GetPeakRing() const noexcept { return peakRing_; }

 private:
  float floorValue_ = 0.0f;
  YHistoryRing peakRing_;
  double peakSquare_ = 0.0;
  double value_ = 0.0;
  double a_ = kInitialA;
  double b_ = kInitialB;
  int32_t window_ = 0;
};

// The curve of a YValueHistory: Refresh sizes the history to the graph width and copies both rings
// into the series' own buffers with their write positions, then the series' history copy.
class YValueHistorySeries : public YMeterGraphSeries {
 public:
  YValueHistorySeries(const YString& name, YValueHistory* history) : YMeterGraphSeries(name, history), history_(history) {}

  void Refresh(int32_t length);

  [[nodiscard]] const YAlignedArray<float>& GetLevels() const noexcept { return levels_; }
  [[nodiscard]] const YAlignedArray<float>& GetPeaks() const noexcept { return peaks_; }
  [[nodiscard]] int32_t GetLevelPosition() const noexcept { return levelPosition_; }
  [[nodiscard]] int32_t GetPeakPosition() const noexcept { return peakPosition_; }

 private:
  YValueHistory* history_;
  YAlignedArray<float> levels_;
  YAlignedArray<float> peaks_;
  int32_t levelPosition_ = 0;
  int32_t peakPosition_ = 0;
};
