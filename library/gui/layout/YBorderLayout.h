// YBorderLayout: margins inside its owner's area ("occupyborder" in a description): the layouts after
// it share the area inset by its four margins (style units, scaled by the owner's style). It places
// no control.
//
//   YControl::AddPlacementLayout(*panel, 4, 4, 4, 8);   // 4 around, 8 below
//
// GUI thread only.
#pragma once

#include "gui/layout/YLayout.h"

class YBorderLayout : public YLayout {
 public:
  YBorderLayout(YControl& owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
      : YLayout(owner), left_(left), top_(top), right_(right), bottom_(bottom) {}

  int32_t GetLeft() const noexcept { return left_; }
  int32_t GetTop() const noexcept { return top_; }
  int32_t GetRight() const noexcept { return right_; }
  int32_t GetBottom() const noexcept { return bottom_; }

  // The base attributes, then "x1" left, "y1" top, "x2" right; the bottom is "y2" when present,
  // else the top, so that a description giving only "y1" keeps the margins even.
  void ReadProperties(const YXMLItem& element) override;
  // The children of an "occupyborder" element keep their own positions: no layout manages them.
  void AddControlNoSpace(YControl& control) override;
  // Never narrower or lower than one pixel, however large the margins.
  YRect Arrange(YRect& rect, YControl& owner) override;
  void Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure& measure) override;

 private:
  int32_t left_;
  int32_t top_;
  int32_t right_;
  int32_t bottom_;
};
