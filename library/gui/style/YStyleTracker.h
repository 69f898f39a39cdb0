// YStyleTracker: the textured style's look of the horizontal slider, the vertical slider and the
// progress bar: the track, the selected part of it, the value button and the handle, read from the
// "tracker", "vtracker" or "progressbar" element of the style definition; the geometry that places
// them in a control and their painting.
//
//   YStyleTracker look;
//   ResetStyleTracker(look);
//   LoadStyleTracker(look, element, style);
//   const bool contentLeft = PaintStyleTracker(look, slider, drawer, kStyleTrackerNone, 0.25,
//                                              rect, slider.GetPaintState(), true);
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "gui/style/YStyleStateSet.h"

class YControl;
class YDrawer;
class YStyle;
class YXMLItem;

// The "no value" marker of a tracker's from and to.
inline constexpr double kStyleTrackerNone = 1.7e308;

struct YStyleTracker {
  YStyleTracker() = default;
  explicit YStyleTracker(bool verticalLook) noexcept : vertical(verticalLook ? 1 : 0) {}
  YStyleTracker(const YStyleTracker&) = delete;
  YStyleTracker& operator=(const YStyleTracker&) = delete;

  uint8_t vertical = 0;  // 1 for the vertical slider's look
  YStyleStateSet image;     // the track
  YStyleStateSet selector;  // the selected part of the track
  YStyleStateSet valueButton;
  YStyleStateSet pointer;   // the handle
  int32_t selectorOverlay = 0;  // 0: the track painted only outside the selected range
  int32_t borderSize = 0;       // cut from both ends of the travel, unscaled
  int32_t valueBorderSize = 0;  // cut further from both ends, unscaled
  int32_t resizePointerX = 0;
  int32_t resizePointerY = 0;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;
};

// Before a load: the four sets emptied.
void ResetStyleTracker(YStyleTracker& look) noexcept;

// Reads element (names in any ASCII case): "image", "selector", "selectoroverlay", "bordersize",
// "valuebordersize", "enablevaluebutton" with its "valuebutton" (at least 60 wide, scaled), then
// "enablepointer" with "resizepointerx", "resizepointery" (1) and "pointer". Missing children are
// read as empty sets. Throws the state sets' failures; the sets read until then stay loaded.
void LoadStyleTracker(YStyleTracker& look, YXMLItem& element, YStyle& style);

// The geometry in rect (inclusive), which is shrunk in place to the track: the value button's
// rectangle ((0, 0, -1, -1) for none), the travel range from start to end (for the vertical look
// start is the bottom) and the pointer's size. A pointer look without a size keeps its size.
void LayoutStyleTracker(const YStyleTracker& look, YControl& control, YRect& rect, YSize& pointerSize,
                        YRect& valueButtonRect, int32_t& start, int32_t& end, bool showValueButton);

// Paints the value button, the track and the range from..to (fractions of the travel, or
// kStyleTrackerNone), and with a pointer the control's content and its one or two pointers over it.
// True when the control's content is still to be painted by the caller.
bool PaintStyleTracker(YStyleTracker& look, YControl& control, YDrawer& drawer, double from, double to,
                       const YRect& rect, uint8_t flags, bool showValueButton);

// The travel's position of a fraction v of it.
int32_t StyleTrackerPosition(int32_t start, int32_t end, double v) noexcept;

// The share of the travel at coordinate, 0 to 1, on the control's whole rectangle; 0 for a
// travel of no length.
double StyleTrackerPositionToValue(const YStyleTracker& look, YControl& control, int32_t coordinate,
                                   bool showValueButton);
