// Measuring and painting of captions. Every measure excludes the borders until its last step.
#include <algorithm>
#include <climits>

#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "gui/controls/captions/YCaption.h"
#include "gui/controls/captions/YCaptionRef.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/text/YFormattedText.h"

namespace {

// The caption text as shown: the handle's text with its markers made blanks.
YString ShownCaptionText(const YCaption& caption, const YCaptionRef& handle) {
  // Measuring and painting both fetch their plain text through here, so the sizes agree with what
  // is drawn.
  YString text = caption.ResolveText(handle);
  StripCaptionMarkers(text);
  return text;
}

int32_t LineHeightOf(const YFont* font) {
  return font != nullptr && font->GetFace() != nullptr ? font->GetFace()->lineHeight : 0;
}

bool PictureBesideText(int32_t position) { return position == kPictureRight || position == kPictureLeft; }

// The gap between text and picture for the position.
int32_t CaptionGapOf(const YCaption& caption, YDrawer& drawer) {
  // Metric 0 serves a picture left or right of the text, metric 1 one above or below it. The
  // caption's own spacing can widen the gap but not narrow it: a metric of 4 with a spacing of 2
  // gives 4, with a spacing of 9 gives 9.
  const int32_t metric = drawer.GetMetric(PictureBesideText(caption.GetPicturePosition()) ? 0 : 1);
  return std::max(caption.GetTextPictureSpacing(), metric);
}

YFormattedTextPaintContext MeasureContext(const YFormattedText& document, YDrawer& drawer, int32_t fontNumber) {
  YColor colour = 0;
  drawer.GetColor(colour, 0);
  return YFormattedTextPaintContext{&document, &drawer, fontNumber < 0 ? 0 : fontNumber, colour};
}

// Products of alpha bytes, as the colour rules state them.
uint32_t CaptionAlphaProduct(uint32_t alpha, uint32_t factor) { return ((alpha + 1) * factor) >> 8; }
YColor CaptionColourWithAlpha(YColor colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

}  // namespace

int32_t YCaption::GetBorderX(YDrawer& drawer) const {
  return (flags_ & kCaptionExplicitBorderX) != 0 ? borderX_ : drawer.GetMetric(2);
}

int32_t YCaption::GetBorderY(YDrawer& drawer) const {
  return (flags_ & kCaptionExplicitBorderY) != 0 ? borderY_ : drawer.GetMetric(3);
}

// Turns the picture kind into an image and the size it is shown at. A null image means no picture.
// The isMask mark set here decides which type PaintPicture casts the image to.
YCaptionPicture YCaption::GetPicture(const YCaptionRef& handle, YDrawer& drawer) const {
  YCaptionPicture picture;
  switch (pictureKind_) {
    case YCaptionPictureKind::kBitmap: picture.image = pictureImage_; break;
    case YCaptionPictureKind::kAlphaMask:
      picture.image = pictureImage_;
      picture.isMask = true;
      break;
    case YCaptionPictureKind::kIcon:
      picture.image = drawer.GetStyleIcon(pictureNumber_);
      picture.isMask = true;
      break;
    case YCaptionPictureKind::kStylePicture: picture.image = drawer.GetStyleRecord(pictureNumber_); break;
    case YCaptionPictureKind::kProvider:
      // A provider may have nothing to show: that is no picture, not a null to draw.
      picture.image = pictureProvider_ != nullptr ? pictureProvider_(handle) : nullptr;
      break;
    default: return picture;
  }
  if (picture.image == nullptr) return picture;
  picture.width = picture.image->Width();
  picture.height = picture.image->Height();
  if (picture.image->FollowsInterfaceScale()) {
    // A divisor of 0 would be no image at all; it counts as 1.
    const int32_t divisor = std::max<int32_t>(static_cast<int8_t>(picture.image->GetResolutionFactor()), 1);
    // The size is scaled for the drawer, then divided by the image's own factor: if Scale turns 32
    // into 48, a factor of 2 gives 24. Only the shown size changes; PaintPicture still takes the
    // whole image as its source.
    picture.width = drawer.Scale(picture.width) / divisor;
    picture.height = drawer.Scale2(picture.height) / divisor;
  }
  return picture;
}

// Natural size, with no limit on width or height. The first flag set wins, in the order painter,
// rich text, text with or without picture, picture alone; the other measures and Paint keep the
// same order.
void YCaption::GetSize(const YCaptionRef& handle, YDrawer& drawer, int32_t& width, int32_t& height) const {
  const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
  int32_t w = 0, h = 0;
  if ((flags_ & kCaptionHasPainter) != 0) {
    if (!paintHook_ && painter_ != nullptr) painter_->GetSize(handle, drawer, w, h);
  } else if ((flags_ & kCaptionHasRichText) != 0) {
    if (richText_ != nullptr) {
      h = richText_->Measure(MeasureContext(*richText_, drawer, fontNumber_), INT32_MAX, nullptr);
      // The height at unlimited width comes first; the search then looks for a narrower width that
      // keeps to it.
      w = RichTextWidthForHeight(*richText_, drawer, h, fontNumber_);
    }
  } else if ((flags_ & kCaptionHasText) != 0) {
    const YFont* font = drawer.GetFont(fontNumber_);
    const YString text = ShownCaptionText(*this, handle);
    int32_t tw = 0, th = 0;
    if (text.IsEmpty()) {
      th = LineHeightOf(font);
    } else if (font != nullptr) {
      const YSize measured = font->MeasureText(text);
      tw = measured.width;
      th = measured.height;
    }
    const YCaptionPicture picture = (flags_ & kCaptionHasPicture) != 0 ? GetPicture(handle, drawer) : YCaptionPicture{};
    if (picture.image != nullptr) {
      const int32_t sp = CaptionGapOf(*this, drawer);
      if (PictureBesideText(picturePosition_)) {
        w = tw + sp + picture.width;
        h = std::max(th, picture.height);
      } else {
        w = std::max(tw, picture.width);
        h = th + sp + picture.height;
      }
    } else {
      w = tw;
      h = th;
    }
  } else if ((flags_ & kCaptionHasPicture) != 0) {
    const YCaptionPicture picture = GetPicture(handle, drawer);
    w = picture.width;
    h = picture.height;
  }
  // A content width of 0 gets no borders, while the height gets them in either case: with borders
  // of 3, a width of 40 becomes 46 and 0 stays 0, but a height of 0 becomes 6.
  width = w > 0 ? w + 2 * bx : w;
  height = h + 2 * by;
}

// Height needed when the content is wrapped into the given width, borders included. If used is
// given, it receives the width really taken, also with borders, which can differ from the width
// offered.
int32_t YCaption::GetHeightForWidth(const YCaptionRef& handle, YDrawer& drawer, int32_t width, int32_t* used) const {
  const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
  const int32_t available = width - 2 * bx;
  int32_t h = 0, out = 0;
  if ((flags_ & kCaptionHasPainter) != 0) {
    // Content that cannot be measured gives a plain 0, without borders; Paint tests for that.
    if (paintHook_ || painter_ == nullptr) {
      if (used != nullptr) *used = 0;
      return 0;
    }
    h = painter_->GetHeightForWidth(handle, drawer, available, &out);
  } else if ((flags_ & kCaptionHasRichText) != 0) {
    if (richText_ != nullptr) h = richText_->Measure(MeasureContext(*richText_, drawer, fontNumber_), available, &out);
  } else {
    const YString text = (flags_ & kCaptionHasText) != 0 ? ShownCaptionText(*this, handle) : YString();
    const YCaptionPicture picture = (flags_ & kCaptionHasPicture) != 0 ? GetPicture(handle, drawer) : YCaptionPicture{};
    if (!text.IsEmpty()) {
      YPlainTextSource source(text, drawer.GetFont(fontNumber_));
      int32_t widest = 0;
      if (picture.image != nullptr) {
        const int32_t sp = CaptionGapOf(*this, drawer);
        if (PictureBesideText(picturePosition_)) {
          // Beside a picture the text wraps in what picture and gap leave over. With 100
          // available, a picture 16 wide and a gap of 4, the text gets 80; if its widest line
          // takes 70, out is 90. The taller of the two sets the height.
          h = std::max(picture.height, source.GetHeightForWidth(available - picture.width - sp, &widest, textAlignment_));
          out = picture.width + sp + widest;
        } else {
          h = source.GetHeightForWidth(available, &widest, textAlignment_) + sp + picture.height;
          out = std::max(picture.width, widest);
        }
      } else {
        h = source.GetHeightForWidth(available, &widest, textAlignment_);
        out = widest;
      }
    } else {
      h = picture.height;
      out = picture.width;
    }
  }
  if (used != nullptr) *used = out + 2 * bx;
  return h + 2 * by;
}

int32_t YCaption::GetWidthForHeight(const YCaptionRef& handle, YDrawer& drawer, int32_t height) const {
  const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
  const int32_t available = height - 2 * by;
  int32_t w = 0;
  if ((flags_ & kCaptionHasPainter) != 0) {
    if (paintHook_ || painter_ == nullptr) return 0;
    w = painter_->GetWidthForHeight(handle, drawer, available);
  } else if ((flags_ & kCaptionHasRichText) != 0) {
    if (richText_ != nullptr) w = RichTextWidthForHeight(*richText_, drawer, available, fontNumber_);
  } else {
    const YString text = (flags_ & kCaptionHasText) != 0 ? ShownCaptionText(*this, handle) : YString();
    const YCaptionPicture picture = (flags_ & kCaptionHasPicture) != 0 ? GetPicture(handle, drawer) : YCaptionPicture{};
    if (!text.IsEmpty()) {
      YPlainTextSource source(text, drawer.GetFont(fontNumber_));
      if (picture.image != nullptr) {
        const int32_t sp = CaptionGapOf(*this, drawer);
        if (PictureBesideText(picturePosition_)) {
          w = picture.width + sp + source.GetWidthForHeight(available, textAlignment_);
        } else {
          // Stacked, picture and gap use up height: 60 available with a picture of 16 and a gap of
          // 4 leaves the text 40.
          w = std::max(picture.width, source.GetWidthForHeight(available - picture.height - sp, textAlignment_));
        }
      } else {
        w = source.GetWidthForHeight(available, textAlignment_);
      }
    } else {
      w = picture.width;
    }
  }
  return w + 2 * bx;
}

int32_t YCaption::GetMinimumWidth(const YCaptionRef& handle, YDrawer& drawer) const {
  const int32_t bx = GetBorderX(drawer);
  int32_t w = 0;
  if ((flags_ & kCaptionHasPainter) != 0) {
    if (paintHook_ || painter_ == nullptr) return 0;
    w = painter_->GetMinimumWidth(handle, drawer);
  } else if ((flags_ & kCaptionHasRichText) != 0) {
    if (richText_ != nullptr) w = richText_->GetMinimumWidth(MeasureContext(*richText_, drawer, fontNumber_));
  } else {
    const YString text = (flags_ & kCaptionHasText) != 0 ? ShownCaptionText(*this, handle) : YString();
    const YCaptionPicture picture = (flags_ & kCaptionHasPicture) != 0 ? GetPicture(handle, drawer) : YCaptionPicture{};
    if (!text.IsEmpty()) {
      YPlainTextSource source(text, drawer.GetFont(fontNumber_));
      const int32_t tm = source.GetMinimumWidth(textAlignment_);
      if (picture.image == nullptr) {
        w = tm;
      } else if (PictureBesideText(picturePosition_)) {
        w = tm + picture.width + CaptionGapOf(*this, drawer);
      } else {
        w = std::max(tm, picture.width);
      }
    } else {
      w = picture.width;
    }
  }
  return w + 2 * bx;
}

int32_t YCaption::GetMinimumHeight(const YCaptionRef& handle, YDrawer& drawer) const {
  const int32_t by = GetBorderY(drawer);
  int32_t h = 0;
  if ((flags_ & kCaptionHasPainter) != 0) {
    if (paintHook_ || painter_ == nullptr) return 0;
    h = painter_->GetMinimumHeight(handle, drawer);
  } else if ((flags_ & kCaptionHasRichText) != 0) {
    if (richText_ != nullptr) h = richText_->Measure(MeasureContext(*richText_, drawer, fontNumber_), INT32_MAX, nullptr);
  } else {
    const YString text = (flags_ & kCaptionHasText) != 0 ? ShownCaptionText(*this, handle) : YString();
    const YCaptionPicture picture = (flags_ & kCaptionHasPicture) != 0 ? GetPicture(handle, drawer) : YCaptionPicture{};
    if (!text.IsEmpty()) {
      YPlainTextSource source(text, drawer.GetFont(fontNumber_));
      YTextLayout layout;
      // Edges are inclusive, so the area is 2147483646 wide and high, which still fits an int32_t.
      // An area this large puts no practical limit on the text.
      layout.Measure(YRect{0, 0, 2147483645, 2147483645}, source, 0);
      const int32_t th = layout.TotalHeight();
      if (picture.image == nullptr) {
        h = th;
      } else if (PictureBesideText(picturePosition_)) {
        h = std::max(th, picture.height);
      } else {
        h = th + CaptionGapOf(*this, drawer) + picture.height;
      }
    } else {
      h = picture.height;
    }
  }
  return h + 2 * by;
}

// Tests the content flags in the order the measures use. A caption drawn by a hook reports no
// wrapping, as it cannot be measured for a width either.
bool YCaption::CanWrap(const YCaptionRef& handle) const {
  if ((flags_ & kCaptionHasPainter) != 0) return !paintHook_ && painter_ != nullptr && painter_->CanWrap(handle);
  if ((flags_ & kCaptionHasRichText) != 0) return richText_ != nullptr && richText_->Wraps();
  if ((flags_ & kCaptionHasText) != 0) return (textAlignment_ & kTextAlignSingleLine) == 0;
  return false;
}

// Settles colour and alpha, aligns the content box, takes off the borders, clips, then draws the
// first kind of content whose flag is set. A boxAlignment that is not null overrides the caption's
// own for this call.
void YCaption::Paint(const YCaptionRef& handle, YDrawer& drawer, const YRect& rectangle, const uint8_t* boxAlignment,
                     uint8_t alpha) const {
  const int32_t bx = GetBorderX(drawer), by = GetBorderY(drawer);
  YColor colour = textColor_;
  if (textColorIndex_ != kCaptionColorExplicit) drawer.GetColor(colour, textColorIndex_);
  const uint32_t a = alpha;
  // Three alphas multiply: the colour's own, textAlpha_ and the caller's. Adding 1 before the
  // shift lets 255 act as a full factor: colour 255 and textAlpha_ 128 give 128, and a caller's
  // alpha of 127 then gives 129 * 127 >> 8 = 63.
  const uint32_t textAlpha = ((CaptionAlphaProduct(colour >> 24, textAlpha_) + 1) * a) >> 8;
  colour = CaptionColourWithAlpha(colour, textAlpha);
  const YFont* font = drawer.GetFont(fontNumber_);

  YRect r = rectangle;
  const uint8_t box = boxAlignment != nullptr ? *boxAlignment : boxAlignment_;
  if (box != kCaptionBoxWhole) {
    const int32_t w = rectangle.right - rectangle.left + 1;
    // Both results include the borders, which is why these come off only after the box is aligned.
    const int32_t hb = GetHeightForWidth(handle, drawer, w, nullptr);
    const int32_t wb = GetWidthForHeight(handle, drawer, hb);
    // A caption drawn by a hook measures 0 and so keeps the whole rectangle.
    if (hb >= 1 && wb >= 1) {
      const int32_t H = rectangle.bottom - rectangle.top + 1;
      const int32_t ww = std::min(wb, w);
      const int32_t hh = std::min(hb, H);
      // Bit 1 keeps the full width, bit 2 puts the box at the right, neither centres it. With
      // columns 0 to 99 and a box 40 wide, the right-hand box is 60 to 99 and the centred one 30
      // to 69. Bits 4 and 8 do the same for the height.
      if ((box & 1) != 0) {
      } else if ((box & 2) != 0) {
        r.left = r.right + 1 - ww;
      } else {
        r.left += (w - ww) / 2;
        r.right = r.left + ww - 1;
      }
      if ((box & 4) != 0) {
      } else if ((box & 8) != 0) {
        r.top = r.bottom + 1 - hh;
      } else {
        r.top += (H - hh) / 2;
        r.bottom = r.top + hh - 1;
      }
    }
  }
  r.left += bx;
  r.right -= bx;
  r.top += by;
  r.bottom -= by;

  // The clip is the caller's rectangle, not r, so content may reach into the borders but not
  // beyond them.
  YDrawerClipGuard clip(drawer, rectangle, true);
  if (clip.IsEmpty()) return;

  if ((flags_ & kCaptionHasPainter) != 0) {
    if (paintHook_) {
      paintHook_(handle, drawer, r, static_cast<uint8_t>(textAlpha));
    } else if (painter_ != nullptr) {
      painter_->Paint(handle, drawer, r, static_cast<uint8_t>(textAlpha));
    }
    return;
  }
  if ((flags_ & kCaptionHasRichText) != 0) {
    if (richText_ != nullptr) {
      // A colour of 0 has no alpha, which PaintRichText takes as a request for the drawer's colour
      // 0; only an explicitly set colour is handed on.
      const YColor given = textColorIndex_ == kCaptionColorExplicit ? colour : 0;
      PaintRichText(*richText_, drawer, r, 0, fontNumber_, &given);
    }
    return;
  }
  const uint8_t pictureAlpha = static_cast<uint8_t>(CaptionAlphaProduct(a, pictureAlpha_));
  const bool hasText = (flags_ & kCaptionHasText) != 0;
  // A picture that resolves to nothing (a provider without one) counts as no picture.
  const YCaptionPicture picture = (flags_ & kCaptionHasPicture) != 0 ? GetPicture(handle, drawer) : YCaptionPicture{};
  const bool hasPicture = picture.image != nullptr;
  if (hasText && hasPicture) {
    const YString text = ShownCaptionText(*this, handle);
    const int32_t sp = CaptionGapOf(*this, drawer);
    const int32_t pw = picture.width, ph = picture.height;
    // Edges are inclusive, hence the +1 and -1 below. With r from 0 to 99 and a picture 16 wide at
    // the right with a gap of 4, the text ends at 79 and the picture starts at 84, which leaves
    // columns 80 to 83 free.
    YRect textArea = r, pictureArea = r;
    switch (picturePosition_) {
      case kPictureRight:
        textArea.right = r.right - (sp + pw);
        pictureArea.left = r.right - pw + 1;
        break;
      case kPictureLeft:
        textArea.left = r.left + pw + sp;
        pictureArea.right = r.left + pw - 1;
        break;
      case kPictureBelow:
        textArea.bottom = r.bottom - (sp + ph);
        pictureArea.top = r.bottom - ph + 1;
        break;
      case kPictureAbove:
        textArea.top = r.top + sp + ph;
        pictureArea.bottom = r.top + ph - 1;
        break;
      default: return;
    }
    YDrawer::AlignedTextOut(drawer, font, textArea, text, textAlignment_, colour, kDrawAlphaBlend);
    PaintPicture(drawer, pictureArea, picture, pictureAlignment_, pictureAlpha, kDrawAlphaBlend);
  } else if (hasText) {
    const YString text = ShownCaptionText(*this, handle);
    const int32_t line = LineHeightOf(font);
    // A line height of 0 stands for a missing font or face and must not reach the division below.
    if ((textAlignment_ & kTextAlignSingleLine) == 0 && line > 0 && r.bottom >= r.top) {
      const int32_t room = r.bottom - r.top + 1;
      int32_t widest = 0;
      const int32_t height = YPlainTextSource(text, font).GetHeightForWidth(r.right - r.left + 1, &widest, textAlignment_);
      // A single line keeps its own alignment even where it is a little taller than its room (a
      // 17-pixel line in 16 pixels would otherwise drop to the top): whole lines are for wrapped text.
      if (height > room && height > line) {
        // More lines than the room holds: as many whole lines as fit, from the top, and none cut
        // through its glyphs.
        YRect whole = r;
        // With 40 rows of room and a line of 17, two lines fit and the area becomes 34 rows; the
        // clip cuts off the rest. Where not even one line fits, the area is still one line high.
        whole.bottom = r.top + std::max(room / line, 1) * line - 1;
        YDrawerClipGuard lines(drawer, whole, true);
        if (lines.IsEmpty()) return;
        // The text is taller than the area, so bottom or centre alignment would push its first
        // line out at the top.
        const uint8_t fromTop = textAlignment_ & static_cast<uint8_t>(~(kTextAlignBottom | kTextAlignVCenter));
        YDrawer::AlignedTextOut(drawer, font, whole, text, fromTop, colour, kDrawAlphaBlend);
        return;
      }
    }
    YDrawer::AlignedTextOut(drawer, font, r, text, textAlignment_, colour, kDrawAlphaBlend);
  } else if (hasPicture) {
    PaintPicture(drawer, r, picture, pictureAlignment_, pictureAlpha, kDrawAlphaBlend);
  }
}

// Shows the whole image at picture.width by picture.height. The casts rely on isMask matching the
// image's real type, as GetPicture sets it.
void YCaption::PaintPicture(YDrawer& drawer, const YRect& rectangle, const YCaptionPicture& picture, uint8_t alignment,
                            uint8_t alpha, YDrawMode mode) const {
  if (picture.image == nullptr) return;
  const YRect source{0, 0, picture.image->Width() - 1, picture.image->Height() - 1};
  if (picture.isMask) {
    // A mask is painted in one colour, textColor_ or the drawer's colour for pictureColorIndex_,
    // whose alpha is then multiplied by the picture's.
    YColor colour = textColor_;
    if (pictureColorIndex_ != kCaptionColorExplicit) drawer.GetColor(colour, pictureColorIndex_);
    colour = CaptionColourWithAlpha(colour, CaptionAlphaProduct(colour >> 24, alpha));
    drawer.PaintImageAligned(rectangle, static_cast<const YAlphaMask*>(picture.image), source, alignment, colour, mode,
                             PackImageSize(picture.width, picture.height));
  } else {
    YColor styleColour = 0;
    drawer.GetColor(styleColour, 1);
    // A bitmap keeps its own colours; of the drawer's colour 1 only the alpha counts, as a further
    // factor. An alpha of 200 with a style alpha of 127 gives 200 * 128 >> 8 = 100.
    const uint8_t bitmapAlpha = static_cast<uint8_t>((uint32_t{alpha} * ((styleColour >> 24) + 1)) >> 8);
    FitImageInRect(drawer, rectangle, static_cast<const YBitmap*>(picture.image), source, alignment, bitmapAlpha, mode,
                   YSize{picture.width, picture.height});
  }
}

void YCaption::PaintRichText(YFormattedText& document, YDrawer& drawer, const YRect& rectangle, uint8_t,
                             int32_t fontNumber, const YColor* colour) {
  YFormattedTextPaintContext context{&document, &drawer, fontNumber < 0 ? 0 : fontNumber, 0};
  if (colour != nullptr && (*colour >> 24) != 0) {
    context.colour = *colour;
  } else {
    drawer.GetColor(context.colour, 0);
  }
  const int32_t width = rectangle.right - rectangle.left + 1;
  const int32_t height = rectangle.bottom - rectangle.top + 1;
  // Layout has to precede Paint, since earlier measuring may have used another width than this
  // rectangle's.
  document.Layout(context, width, height);
  document.Paint(context, rectangle, 0);
}

int32_t YCaption::RichTextWidthForHeight(YFormattedText& document, YDrawer& drawer, int32_t height, int32_t fontNumber) {
  if (document.GetChildCount() == 0) return 0;
  const YFormattedTextPaintContext context = MeasureContext(document, drawer, fontNumber);
  // lo starts at the document's minimum width, hi at the width it takes without a limit. hi moves
  // only to widths measured to fit, so it is the result; if no tried width fits, it stays at the
  // unlimited width. The search relies on the height not growing with the width.
  int32_t lo = document.GetMinimumWidth(context);
  int32_t hi = 0;
  document.Measure(context, INT32_MAX, &hi);
  // Sum and difference are taken in 64 bits, as two large widths could overflow an int32_t. With
  // lo 40, hi 100 and a height that fits from 72 on, mid runs through 70, 85, 77, 73, 71 and 72,
  // and the loop ends with lo 71 and hi 72.
  while (int64_t{hi} - lo > 1) {
    const int32_t mid = static_cast<int32_t>((int64_t{lo} + hi) / 2);
    if (document.Measure(context, mid, nullptr) <= height) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}
