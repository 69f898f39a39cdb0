/*
 * Loads and paints framed looks made of a body and one of three caption bands. Loading runs from
 * the body to the captions, because the oversampling of the body's first normal image decides how
 * every caption's metrics are scaled. Painting picks the caption by the control's caption type and
 * draws body, band and title text in an order that depends on backgroundUnderCaption. Both sides
 * rely on captionImageHeight as the row where the band ends.
 */
#include "gui/style/YStyleFrame.h"

#include <algorithm>
#include <iterator>

#include "core/settings/YXMLAttribute.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/style/YStyle.h"
#include "gui/style/YStyleImageEntry.h"
#include "gui/style/YStyleAttributes.h"

namespace {

// The order is that of YStyleFrame::captions, so caption type 1 is entry 0, "smallcaption".
constexpr const char* kFrameCaptionNames[YStyleFrame::kCaptionTypeCount] = {"smallcaption", "normalcaption",
                                                                       "largecaption"};
// A name's position is the font number stored in captionFont, so reordering the list changes the
// fonts of existing definitions.
constexpr const char* kFrameFontNames[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
// The band may be drawn this far below the strip's top; the clip cuts it to the strip.
constexpr int32_t kFrameHighCaptionRows = 256;



uint8_t FrameFlag(const YXMLItem& element, const char* key, int32_t fallback) {
  return ReadStyleInteger(element, key, fallback) != 0 ? 1 : 0;
}

int32_t FrameFontNumber(const YXMLItem& element) {
  const YXMLAttribute* attribute = FindStyleAttribute(element, "captionfont");
  if (attribute == nullptr) return 0;
  const YString name = attribute->GetValue().ToString();
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFrameFontNames)); ++i) {
    const YString candidate = YString::FromStaticText(kFrameFontNames[i]);
    // The lengths must agree first, as the comparison covers only name's length: without that test
    // "large" would match "large1" and an empty name would match "normal" by accident.
    if (name.Length() == candidate.Length() && name.CompareRangeNoCase(0, candidate, 0, name.Length()) == 0) return i;
  }
  return 0;
}

// A border that starts with fixed pixels: only the part beyond them grows with the style.
int32_t FrameGrowBeyond(int32_t value, int32_t fixed, int32_t (YStyle::*scale)(int32_t) const noexcept, const YStyle& style) {
  // With fixed 4 and a style scale of 2, a value of 10 becomes 4 + 12 = 16, while 3 lies wholly
  // inside the fixed pixels and stays 3.
  return value - fixed >= 0 ? fixed + (style.*scale)(value - fixed) : value;
}

}  // namespace

void ResetStyleFrame(YStyleFrame& frame) noexcept {
  frame.body.Reset();
  for (YStyleCaption& caption : frame.captions) caption.band.Reset();
}

void LoadStyleFrame(YStyleFrame& frame, YXMLItem& element, YStyle& style) {
  LoadStyleStateSet(frame.body, element.GetSubitem(YString::FromStaticText("image")), style, kStyleScaleOversampled);
  const YStyleImageArray& images = frame.body.states[YStyleStateSet::kNormal].images;
  const int32_t os = images.Count() > 0 ? images[0]->settings.oversampling : 1;
  for (int32_t i = 0; i < YStyleFrame::kCaptionTypeCount; ++i)
    LoadStyleCaption(frame.captions[i], element.GetSubitem(YString::FromStaticText(kFrameCaptionNames[i])), style, os);
}

void LoadStyleCaption(YStyleCaption& caption, YXMLItem& element, YStyle& style, int32_t os) {
  // The band is loaded before the metrics because the plain branch below reads the rectangle
  // border and offset from its normal state.
  LoadStyleStateSet(caption.band, element, style, os >= 2 ? kStyleScaleAll : kStyleScaleOversampled);

  const uint8_t textColorBw = FrameFlag(element, "captiontextcolorbw", 1);
  const int32_t font = FrameFontNumber(element);
  int32_t height = ReadStyleInteger(element, "captionheight", 0);
  int32_t top = ReadStyleInteger(element, "topborder", 0);
  // h0 keeps the unscaled image height. Without "captionimageheight" it equals "captionheight", so
  // the strip gets no rows beyond the image.
  const int32_t h0 = ReadStyleInteger(element, "captionimageheight", height);
  int32_t imageHeight = h0;
  int32_t contentTop = ReadStyleInteger(element, "contenttopborder", 0);
  int32_t contentBottom = ReadStyleInteger(element, "contentbottomborder", 0);
  int32_t contentLeft = ReadStyleInteger(element, "contentleftborder", 0);
  int32_t contentRight = ReadStyleInteger(element, "contentrightborder", 0);

  if (os >= 2) {
    // Written in the oversampled picture's pixels.
    height = style.ScaleY(height) / os;
    top = style.ScaleY(top) / os;
    imageHeight = style.ScaleY(imageHeight) / os;
    contentTop = style.ScaleY(contentTop) / os;
    contentBottom = style.ScaleY(contentBottom) / os;
    contentLeft = style.ScaleX(contentLeft) / os;
    contentRight = style.ScaleX(contentRight) / os;
  } else {
    const YStyleShapeSettings& shape = caption.band.states[YStyleStateSet::kNormal].shape;
    const int32_t rx = shape.rectangleBorderX;
    const int32_t ry = shape.rectangleBorderY;
    const int32_t ox = shape.rectangleOffsetX;
    const int32_t oy = shape.rectangleOffsetY;
    // The horizontal offset adds to the fixed pixels on the left and takes from those on the
    // right: border 4 with offset 1 leaves 5 fixed pixels left and 3 right.
    if (FrameFlag(element, "resizeleftborder", 1) != 0) contentLeft = FrameGrowBeyond(contentLeft, rx + ox, &YStyle::ScaleX, style);
    if (FrameFlag(element, "resizerightborder", 1) != 0)
      contentRight = FrameGrowBeyond(contentRight, rx - ox, &YStyle::ScaleX, style);
    // The content borders are drawn by the band's own frame: they keep their pixels.
    const int32_t t = contentTop + contentBottom;
    // The sum t must be taken from the unscaled content borders, so this runs before the two are
    // scaled below. At scale 2, an image height of 24 with borders 2 and 2 becomes 4 + 40 = 44;
    // one smaller than t stays as it is.
    if (imageHeight - t >= 0) imageHeight = t + style.ScaleY(imageHeight - t);
    // Only the excess over the unscaled image height is scaled and added: "captionheight" 30 over
    // 24 gives 44 + 12 = 56. A smaller "captionheight" counts as no excess, so here the strip is
    // never lower than the image.
    height = imageHeight + style.ScaleY(std::max(height - h0, 0));
    if (FrameFlag(element, "resizetopborder", 0) != 0) contentTop = FrameGrowBeyond(contentTop, ry + oy, &YStyle::ScaleY, style);
    // The bottom border is scaled whole, without a fixed part as the other three have.
    if (FrameFlag(element, "resizebottomborder", 0) != 0) contentBottom = style.ScaleY(contentBottom);
    top = style.ScaleY(top);
  }

  caption.captionTextColorBw = textColorBw;
  caption.captionFont = font;
  caption.captionHeight = height;
  caption.topBorder = top;
  caption.captionImageHeight = imageHeight;
  caption.contentTopBorder = contentTop;
  caption.contentBottomBorder = contentBottom;
  caption.contentLeftBorder = contentLeft;
  caption.contentRightBorder = contentRight;
  // The text offset is stored as written in the definition; neither branch scales it.
  caption.captionTextOffset = ReadStyleInteger(element, "captiontextoffset", 0);
  caption.backgroundUnderCaption = FrameFlag(element, "backgroundundercaption", 0);
  caption.paintHighCaption = FrameFlag(element, "painthighcaption", 1);
  caption.centerText = FrameFlag(element, "centertext", 1);
}

void PaintStyleFrame(YStyleFrame& frame, YControl& control, YDrawer& drawer, YStyle& style, const YRect& rect,
                     uint8_t flags) {
  const int32_t captionType = control.GetCaptionType();
  YStyleCaption* caption = frame.GetCaption(captionType);
  // A caption type outside 1 to 3 gets the body alone, without title text.
  if (caption == nullptr) {
    frame.body.Paint(control, drawer, rect, flags, YStyleImageFit::kResizable);
    return;
  }
  // The band's last row is fixed in the control's coordinates, wherever rect starts.
  const int32_t h = caption->captionImageHeight;
  // The bottom row is inclusive: with h = 24 the band covers rows up to 23 and a body placed below
  // it starts at row 24.
  const YRect band{rect.left, rect.top, rect.right, h - 1};
  if (caption->backgroundUnderCaption != 0) {
    caption->band.Paint(control, drawer, band, flags, YStyleImageFit::kResizable);
    if (!control.IsCollapsed())
      frame.body.Paint(control, drawer, {rect.left, h, rect.right, rect.bottom}, flags, YStyleImageFit::kResizable);
  } else {
    frame.body.Paint(control, drawer, rect, flags, YStyleImageFit::kResizable);
    // The clip is what keeps a band stretched far below the strip from covering the body. It ends
    // with this block, so the title text below is not limited by it.
    YDrawerClipGuard clip(drawer, band);
    if (!clip.IsEmpty()) {
      const int32_t y2 = caption->paintHighCaption != 0 ? rect.top + kFrameHighCaptionRows : h - 1;
      caption->band.Paint(control, drawer, {rect.left, rect.top, rect.right, y2}, flags, YStyleImageFit::kResizable);
    }
  }
  // The title comes last, or the band would be painted over it.
  style.PaintCaption(control, drawer);
}
