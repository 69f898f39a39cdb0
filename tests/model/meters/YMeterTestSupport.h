// Shared by the meter and meter-source tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/memory/YAlignedArray.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterView.h"
#include "model/meters/YMeters.h"

namespace meter_test {

// The first n values of an aligned array.
inline std::vector<float> Values(const YAlignedArray<float>& values) {
  return std::vector<float>(values.GetData(), values.GetData() + values.GetLength());
}

inline std::vector<float> Values(const YHistoryRing& ring) { return Values(ring.values); }

// Writes 1, 2, 3 ... n into a ring of length n, leaving the write position at position.
inline void FillRing(YHistoryRing& ring, int32_t n, int32_t position) {
  ring.Resize(n, 0.0f, true);
  for (int32_t i = 0; i < n; ++i) ring.values[i] = static_cast<float>(i + 1);
  ring.writePosition = position;
}

// A panel in use, showing both views' contents (no panel control), set up for channels at rate.
inline void ShowPanel(YMeters& panel, int32_t channels, double rate) {
  panel.SetInUse(true);
  panel.Setup(channels, rate);
  panel.Reset();
}

// A control that counts its repaints and answers the panel's questions as told.
class FakeView : public YMeterView {
 public:
  bool IsShownWithArea() const override { return shown; }
  void InvalidateSelf() override { ++repaints; }
  uint32_t GetStyleColor(int32_t index) const override { return index == 1 ? styleColor : 0; }
  bool shown = true;
  uint32_t styleColor = 0xFFFFFFFFu;
  int32_t repaints = 0;
};

}  // namespace meter_test
