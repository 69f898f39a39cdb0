// YStyleFrame: the look of a framed kind (window, panel, control, display, editor, edit, menu): a
// body state set and three caption bands (small, normal, large), each a YStyleCaption with its own
// state set and the metrics of the caption strip: its height, the part of it the band image
// covers, the content borders the caption panel keeps and where the title text goes.
//
//   YStyleFrame frame;
//   ResetStyleFrame(frame);
//   LoadStyleFrame(frame, element, style);                      // "image", "smallcaption", ...
//   PaintStyleFrame(frame, control, drawer, style, rect, control.GetPaintState());
//
// The style owns its frames; GetCaptionRecord hands out a caption by style kind and caption type.
// GUI thread only, like every style.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YRect.h"
#include "gui/style/YStyleStateSet.h"

class YControl;
class YDrawer;
class YStyle;
class YXMLItem;

struct YStyleCaption {
  YStyleStateSet band{};
  uint8_t captionTextColorBw = 0;  // the text is black or white by the panel's inversion
  int32_t captionFont = 0;         // style font number of the title; used clamped to 0 ... 7
  int32_t captionHeight = 0;       // the whole caption strip
  int32_t topBorder = 0;
  int32_t captionImageHeight = 0;  // the rows the band image covers
  int32_t contentTopBorder = 0;
  int32_t contentBottomBorder = 0;
  int32_t contentLeftBorder = 0;
  int32_t contentRightBorder = 0;
  int32_t captionTextOffset = 0;       // the title text moved down by this
  uint8_t backgroundUnderCaption = 0;  // the body starts below the band instead of under it
  uint8_t paintHighCaption = 0;        // the band drawn 257 rows high, clipped to the strip
  uint8_t centerText = 0;

  int32_t GetCaptionFont() const noexcept { return std::clamp(captionFont, 0, 7); }
};

struct YStyleFrame {
  static constexpr int32_t kCaptionTypeCount = 3;  // caption types 1 small, 2 normal, 3 large

  YStyleStateSet body;
  YStyleCaption captions[kCaptionTypeCount];

  // The caption of a caption type (1 to 3), else null.
  const YStyleCaption* GetCaption(int32_t captionType) const noexcept {
    return captionType >= 1 && captionType <= kCaptionTypeCount ? &captions[captionType - 1] : nullptr;
  }
  YStyleCaption* GetCaption(int32_t captionType) noexcept {
    return captionType >= 1 && captionType <= kCaptionTypeCount ? &captions[captionType - 1] : nullptr;
  }
};

// Before a load: the body and the three band sets reset (YStyleStateSet::Reset); the caption
// metrics are all read again by the load.
void ResetStyleFrame(YStyleFrame& frame) noexcept;

// Reads element: the body from "image" (added empty when missing) unscaled unless oversampled,
// then "smallcaption", "normalcaption" and "largecaption" (each added when missing) at the body's
// oversampling (of the normal state's first image, 1 without one). Throws the state sets'
// failures; a caption read before a failure keeps what it read.
void LoadStyleFrame(YStyleFrame& frame, YXMLItem& element, YStyle& style);

// Reads a caption element at the body's oversampling os. Oversampled (os >= 2) metrics are in the
// picture's pixels: brought to the style's size and divided by os. Plain ones keep the pixels that
// the band's own rectangle border and offset draw, and only the rest grows with the style, as the
// "resizeleftborder", "resizerightborder" (1), "resizetopborder" and "resizebottomborder" (0)
// switches allow; the image height grows only beyond the two content borders, the strip by what
// "captionheight" adds to the image height. "captionfont" is a style font name in any case (0 for
// an empty or unknown one).
void LoadStyleCaption(YStyleCaption& caption, YXMLItem& element, YStyle& style, int32_t os);

// Paints the body and, for the control's caption type (1 to 3), its band and then the caption text
// (YStyle::PaintCaption). The band ends at row captionImageHeight - 1 of the control; with
// backgroundUnderCaption the body starts below it (and is left out for a collapsed control),
// otherwise the body fills rect and the band is drawn over it clipped to its rows, stretched down
// to rect.y1 + 256 with paintHighCaption. Sets are chosen by flags (YControl::GetPaintState) and
// drawn resizable. The clip is restored also when painting throws.
void PaintStyleFrame(YStyleFrame& frame, YControl& control, YDrawer& drawer, YStyle& style, const YRect& rect,
                     uint8_t flags);
