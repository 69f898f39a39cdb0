// YValueMarkerGraph: vertical marker lines over a graph (a level meter's peak on a transfer curve),
// each flanked by fading side lines. A marker's position is a value of the graph's x range: either
// one the owner binds and the marker reads in place at every paint, without a copy or a lock, or
// one set on the marker itself (the unbound value):
//
//   YValueMarkerGraph marker;
//   marker.BindValues(&module.InputPeak, 1);   // or marker.SetValue(0.5): one marker at the middle
//   marker.SetWidths(3, 3);                    // the marker line and two fading lines on each side
//   marker.GetWatchedValue(0);                 // the peak now
//   marker.GetNeighbourAlpha(0.5, 2);          // 0.5 / 3, the second side line's alpha
//
// The GUI paints it (gui/graph/YValueMarkerGraphPainter.h): BeforePaint first, so an owner can
// bring the values up to date, then for each marker inside the view's x range one line across the
// plot (thickness 1, or 3 scaled by the style with the scaled-width flag), at whole pixels or at
// the fractional position, and width - 1 side lines on each side, one pixel apart, the k-th with
// the colour's alpha divided by k + 1. A marker outside the view draws nothing. The marker does
// not own the bound values; the owner keeps them alive as long as the marker.
// Threads: bound on the owner's construction thread; read on the GUI thread while another thread
// writes the values (relaxed atomics).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/threads/YEvent.h"
#include "model/graph/YRangedGraphObject.h"

class YValueMarkerGraph;

// The record of BeforePaint.
struct YValueMarkerPaintArgs {
  void* queue;  // reserved by YEvent
  YValueMarkerGraph* marker;
  intptr_t reserved;
};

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
  ~YValueMarkerGraph() override = default;

  // count values from values on (count 0 or values null: nothing bound; the unbound value, when
  // set, is the marker again).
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

  // The unbound value: one marker there while no values are bound.
  void SetValue(double value) noexcept {
    value_ = value;
    hasValue_ = true;
  }
  void ClearValue() noexcept { hasValue_ = false; }
  [[nodiscard]] bool HasUnboundValue() const noexcept { return hasValue_; }
  [[nodiscard]] double GetUnboundValue() const noexcept { return value_; }

  // The markers painted: the bound values, else the unbound one (0 or 1).
  [[nodiscard]] int32_t GetMarkerCount() const noexcept { return count_ > 0 ? count_ : (hasValue_ ? 1 : 0); }
  // Marker i's position as a fraction of the x range (0 at its start, 1 at its end); an empty or
  // inverted range leaves the value as it is.
  [[nodiscard]] double GetMarkerPosition(int32_t i) const noexcept {
    const double v = count_ > 0 ? GetWatchedValue(i) : value_;
    const YRange range = GetXRange();
    const double span = range.max - range.min;
    return span > 0.0 ? (v - range.min) / span : v;
  }

  // Lines on each side, counting the marker line itself (0 and 1: the marker line alone).
  [[nodiscard]] int32_t GetLeftWidth() const noexcept { return leftWidth_; }
  [[nodiscard]] int32_t GetRightWidth() const noexcept { return rightWidth_; }
  void SetWidths(int32_t left, int32_t right) noexcept {
    leftWidth_ = left < 0 ? 0 : left;
    rightWidth_ = right < 0 ? 0 : right;
  }
  // Side lines drawn on each side of every marker line (0: none): both widths less one.
  [[nodiscard]] int32_t GetNeighbourCount() const noexcept { return leftWidth_ > 1 ? leftWidth_ - 1 : 0; }
  void SetNeighbourCount(int32_t count) noexcept {
    const int32_t width = count > 0 ? count + 1 : 0;
    SetWidths(width, width);
  }
  // The alpha of the k-th side line (k from 1) of a line drawn with alpha: alpha / (k + 1).
  [[nodiscard]] static double GetNeighbourAlpha(double alpha, int32_t k) noexcept {
    return k <= 0 ? alpha : alpha / (k + 1.0);
  }

  // Whole pixels: the lines at rounded columns (the drawer's Line); else at the fractional
  // position (LineToF).
  [[nodiscard]] bool UsesWholePixels() const noexcept { return wholePixels_ != 0; }
  void SetWholePixels(bool whole) noexcept { wholePixels_ = whole ? 1 : 0; }
  // The marker line 3 pixels scaled by the style instead of 1.
  [[nodiscard]] bool UsesScaledWidth() const noexcept { return scaledWidth_ != 0; }
  void SetScaledWidth(bool scaled) noexcept { scaledWidth_ = scaled ? 1 : 0; }

  // Fired at once at the start of every paint, before the positions are read.
  YEvent<YValueMarkerPaintArgs> BeforePaint;

 private:
  const std::atomic<double>* values_ = nullptr;
  int32_t count_ = 0;
  double value_ = 0.0;
  bool hasValue_ = false;
  int32_t leftWidth_ = 0;
  int32_t rightWidth_ = 0;
  uint8_t wholePixels_ = 0;
  uint8_t scaledWidth_ = 0;
};
