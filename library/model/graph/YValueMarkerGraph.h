// YValueMarkerGraph: vertical lines at watched values on a graph's horizontal axis (a level
// meter's peak on a transfer curve), each optionally flanked by fading neighbour lines. The owner
// binds the values it wants shown; the marker reads them in place, without a copy or a lock:
//
//   YValueMarkerGraph marker;
//   marker.BindValues(&module.InputPeak, 1);
//   marker.GetWatchedValue(0);          // the peak now
//   marker.GetNeighbourAlpha(0.5, 2);   // 0.5 / 3, the second neighbour's alpha
//
// A value outside the horizontal range draws nothing. The marker does not own the values; the
// owner keeps them alive as long as the marker.
// Threads: bound on the owner's construction thread; read on the GUI thread while another thread
// writes the values (relaxed atomics).
#pragma once

#include <atomic>
#include <cstdint>

#include "model/graph/YRangedGraphObject.h"

class YValueMarkerGraph : public YGraphMarker {
 public:
  // The marker's flag bit (beside the editor's bits of YGraphObject) that asks for a line across
  // the whole height rather than up to the value's level.
  static constexpr uint8_t kFullHeight = 0x02;

  // Style colour colorIndex, the graph alpha alpha, and an own colour (used only while its alpha
  // byte is not 0).
  YValueMarkerGraph(int32_t colorIndex, float alpha, uint32_t color = 0xffffff) noexcept {
    SetColorIndex(colorIndex);
    SetAlphaFactor(alpha);
    SetColor(color);
  }

  // count values from values on (count 0 or values null: nothing watched).
  void BindValues(const std::atomic<double>* values, int32_t count) noexcept {
    values_ = count > 0 ? values : nullptr;
    count_ = values_ != nullptr ? count : 0;
  }
  [[nodiscard]] int32_t GetWatchedCount() const noexcept { return count_; }
  // Watched value i (0 for an index outside the bound values).
  [[nodiscard]] double GetWatchedValue(int32_t i) const noexcept {
    return i >= 0 && i < count_ ? values_[i].load(std::memory_order_relaxed) : 0.0;
  }
  // True when watched value i lies inside the horizontal range (edges included).
  [[nodiscard]] bool IsWatchedValueShown(int32_t i) const noexcept {
    const double v = GetWatchedValue(i);
    return i >= 0 && i < count_ && v >= GetXRange().min && v <= GetXRange().max;
  }

  // Neighbour lines drawn on each side of every value line (0: none), one pixel apart.
  [[nodiscard]] int32_t GetNeighbourCount() const noexcept { return neighbours_; }
  void SetNeighbourCount(int32_t count) noexcept { neighbours_ = count < 0 ? 0 : count; }
  // The alpha of the k-th neighbour (k from 1) of a line drawn with alpha: alpha / (k + 1).
  [[nodiscard]] static double GetNeighbourAlpha(double alpha, int32_t k) noexcept {
    return k <= 0 ? alpha : alpha / (k + 1.0);
  }

 private:
  const std::atomic<double>* values_ = nullptr;
  int32_t count_ = 0;
  int32_t neighbours_ = 0;
};
