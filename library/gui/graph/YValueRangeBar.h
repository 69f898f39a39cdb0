// PaintValueRangeBar: the bar of a value interval inside a control (a button panel's range, the
// range bar items drawn over it): one fill, or segments of the style's pitch with a gradient to a
// shade of the colour; and the painting of the range bar items (model/graph/YRangeBarItem.h).
//
//   YValueRangeBarControl bar = ValueRangeBarOf(panel, 0.0, 1.0, 0, 0);   // the panel's style metrics
//   YColor colour = 0xFF40A0FF;
//   PaintValueRangeBar(bar, drawer, 0.25, 0.75, colour);   // colour comes back with the bar's alpha
//   PaintRangeBarItem(meterItem, bar, drawer, valueColour);
//
// An empty, inverted or out-of-range interval, a range without width and a bar of more than 9999
// pixels draw nothing. GUI thread only.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"

class YControl;
class YDrawer;
class YRangeBarItem;
class YRangeBarItem3;

// What the bar reads of the control it paints in.
struct YValueRangeBarControl {
  // The control's value range.
  double min = 0.0;
  double max = 1.0;
  YRect rect{0, 0, -1, -1};
  // The segment pitch; 0 or less takes stylePitch.
  int32_t pitch = 0;
  // 0: horizontal when the rectangle is wider than high; 1 horizontal; any other value vertical.
  int32_t orientation = 0;
  // The style's metrics 29 (segment pitch) and 30 (bar alpha; 0 or less: none).
  int32_t stylePitch = 0;
  int32_t styleAlpha = 0;
};

// The style metrics numbers the bar reads.
inline constexpr int32_t kMetricRangeBarPitch = 29;
inline constexpr int32_t kMetricRangeBarAlpha = 30;

// The control's rectangle (its own coordinates) and its style's metrics, with the range, pitch and
// orientation given.
[[nodiscard]] YValueRangeBarControl ValueRangeBarOf(YControl& control, double min, double max, int32_t pitch,
                                                    int32_t orientation);

// The interval begin .. end of the control's range in colour; colour is written back with the
// alpha the bar was drawn with (metric 30, else 200 of 255 for an unsegmented bar).
void PaintValueRangeBar(const YValueRangeBarControl& bar, YDrawer& drawer, double begin, double end, YColor& colour);
// The far end of a segment's gradient: each component scaled by (D - 32) / D, D the largest of
// them, for D >= 128, by (D + 32) / D below, (32, 32, 32) for black; the alpha stays.
[[nodiscard]] YColor RangeBarShade(YColor colour) noexcept;

// An item's zones (disabled items: nothing), colour index 1 being valueColour (the style's value
// colour of the control), other indices the drawer's style colours, each replaced by the item's own
// colour while that has an alpha.
void PaintRangeBarItem(const YRangeBarItem& item, const YValueRangeBarControl& bar, YDrawer& drawer, YColor valueColour);
void PaintRangeBarItem(const YRangeBarItem3& item, const YValueRangeBarControl& bar, YDrawer& drawer,
                       YColor valueColour);
