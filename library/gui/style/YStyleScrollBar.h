// YStyleScrollBar: the look of the horizontal or vertical scroll bar of the textured style, read
// from its "hscrollbar" or "vscrollbar" element: the track and the thumb ("image", "locator"), each
// also for a dark background ("imagedark", "locatordark", copies of the bright sets when the
// definition gives none), the length of the arrow areas at both ends, the smallest thumb and the
// bar's thickness, all at the style's size.
//
//   YStyleScrollBar look;
//   ResetStyleFourSetLook(look);
//   LoadStyleScrollBar(look, element, style);   // element: <vscrollbar arrowsize="0">...
//   const YStyleStateSet& track = dark ? look.imageDark : look.image;
//
// GUI thread only, like every style.
#pragma once

#include <cstdint>

#include "gui/style/YStyleStateSet.h"

class YStyle;
class YXMLItem;

struct YStyleScrollBar {
  YStyleStateSet image;        // track on a bright background
  YStyleStateSet locator;      // thumb on a bright background
  YStyleStateSet imageDark;    // track on a dark background
  YStyleStateSet locatorDark;  // thumb on a dark background
  // The loader's defaults at the unscaled size, so that a style that has read no look yet still
  // gives its bars arrows and a thumb that can be grabbed.
  int32_t arrowSizeX = 16;
  int32_t arrowSizeY = 16;
  int32_t locatorMinimumWidth = 16;
  int32_t locatorMinimumHeight = 16;
  int32_t scrollBarSize = 12;
};

// Empties four sets before a four-set look (scroll bar, check box, radio button) is read: every
// state's entries freed with their storage and its loaded flag cleared, the borders, offsets,
// layout borders and invertClicked 0. The opacities are left: every load writes them.
void ResetStyleFourSetLook(YStyleStateSet& first, YStyleStateSet& second, YStyleStateSet& third,
                           YStyleStateSet& fourth) noexcept;
void ResetStyleFourSetLook(YStyleScrollBar& look) noexcept;

// Reads element into look: "image" and "locator" (each added empty when missing) with every image
// brought to the style's size; "imagedark" and "locatordark" the same way when present, else
// copies of the first two; "arrowsize" (16; a negative one 0) scaled on both axes; the locator
// minimum from the first image of the locator's normal state (its height the width when that state
// shows a film strip; (0, 0) without an image), each at least 16, then scaled; "scrollbarsize"
// (12; a negative one 0) scaled. Throws the state sets' failures and std::bad_alloc; the sets read
// before a failure keep what they read.
void LoadStyleScrollBar(YStyleScrollBar& look, YXMLItem& element, YStyle& style);
