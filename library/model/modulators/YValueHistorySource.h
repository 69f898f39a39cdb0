// YValueHistorySource: the meter source of a value curve, a YValueHistory drawn by a
// YValueHistorySeries with no bar meter (a modulator's analysed signal, a compressor's value trace).
// Every operation of YMeterSource is its own: the source owns a single curve, so the meter's
// context-menu forwarders do nothing.
//
//   YValueHistorySource values;
//   values.Create(YString(), YString("Signal"));
//   values.Register(panel);
//   values.ProcessBlock(channels, blockSize, 1);   // audio thread, while the panel shows the curve
//
// Ownership, threads and errors as YMeterSource.
#pragma once

#include <memory>

#include "model/meters/YMeterSource.h"
#include "model/modulators/YValueHistory.h"

class YValueHistorySource : public YMeterSource {
 public:
  YValueHistorySource() = default;
  ~YValueHistorySource() override;

  // A YValueHistory and its curve named seriesName, with the display values 0.8 and 1.0.
  void Create(const YString& meterName, const YString& seriesName) override;
  void Register(YMeters& panel) override;
  void Forget() override;
  void SetVisible(bool visible) override;
  void SetColor(uint32_t color) override;
  void SetColorEditable(bool editable) override;
  void SetTitle(const YString& text) override;
  void SetSecondText(const YString& text) override;
  void ProcessChannel(int32_t channel, const float* samples, int32_t count) override;
  void ProcessConstant(int32_t channel, double value, int32_t count) override;
  void ProcessBlock(const float* const* channels, int32_t count, int32_t channelCount) override;
  void AddContextMenu(std::vector<YMeterMenuEntry>& menu) const override;
  bool HandleMenuCommand(int32_t id) override;
  void SetSeriesOption(int32_t value) override;

  [[nodiscard]] YValueHistory* GetValueHistory() const noexcept { return valueHistory_; }
  [[nodiscard]] YValueHistorySeries* GetValueSeries() const noexcept { return valueSeries_; }

 private:
  // Registered, and the panel shows the curve.
  [[nodiscard]] bool IsShown() const noexcept;

  YValueHistory* valueHistory_ = nullptr;
  YValueHistorySeries* valueSeries_ = nullptr;
  std::unique_ptr<YValueHistory> pendingHistory_;
  std::unique_ptr<YValueHistorySeries> pendingSeries_;
};
