/*
 * Places text and pictures in a rectangle by alignment flags. PaintImageAligned (alpha mask) and
 * FitImageInRect (bitmap) choose the spans to show, let FitSpans shrink and position them, then
 * copy one to one if the result matches the source part and stretch otherwise. Both return the
 * rectangle used, or kNoImageRect when nothing is drawn. A span is right - left, one less than the
 * pixel count, as edges are inclusive. The static AlignedTextOut puts a shadow beneath larger
 * text.
 */
#include "gui/drawers/base/YDrawer.h"

#include <cstdint>

#include "core/font/YFont.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/system/YException.h"

namespace {

constexpr YRect kNoImageRect{0, 0, -1, -1};

// Spans (right - left) w x h fitted into W x H and placed in target by the alignment flags; the
// caller has checked that every span is above 0. Products in 64 bits: spans may be large.
YRect FitSpans(int64_t w, int64_t h, const YRect& target, uint8_t flags) {
  const int64_t W = int64_t{target.right} - target.left;
  const int64_t H = int64_t{target.bottom} - target.top;
  // Only oversized pictures are scaled, by the tighter axis: 200 x 100 into 100 x 100 compares
  // 20000 with 10000, so the width rules and the result is 100 x 50.
  if (w > W || h > H) {
    if (H * w < W * h) {
      w = w * H / h;
      h = H;
    } else {
      h = h * W / w;
      w = W;
    }
  }
  int64_t left = target.left;
  // 0x04 fills the width and wins over 0x01 (left) and 0x02 (right); with none of them the picture
  // is centred, an odd spare pixel going to the left. The height follows the same scheme with
  // 0x20, 0x08 and 0x10.
  if ((flags & 0x04) != 0) {
    w = W;
  } else if ((flags & 0x01) != 0) {
  } else if ((flags & 0x02) != 0) {
    left = target.right - w;
  } else {
    left += (W - w + 1) / 2;
  }
  int64_t top = target.top;
  if ((flags & 0x20) != 0) {
    h = H;
  } else if ((flags & 0x08) != 0) {
  } else if ((flags & 0x10) != 0) {
    top = target.bottom - h;
  } else {
    top += (H - h + 1) / 2;
  }
  return YRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
               static_cast<int32_t>(top + h)};
}

YColor ShadowOf(YColor colour, uint32_t alpha) { return ((colour & 0x00FFFFFFu) ^ 0x00FFFFFFu) | (alpha << 24); }

}  // namespace

int32_t YDrawer::AlignedTextOut(YDrawer& drawer, const YFont* font, YRect& rectangle, const YString& text,
                                uint8_t flags, const YColor& colour, YDrawMode mode) {
  const uint32_t alpha = colour >> 24;
  if (alpha == 0 || font == nullptr || font->GetFace() == nullptr || !font->GetFace()->HasFreeTypeFace()) return 0;
  const YPoint origin = drawer.GetOrigin();
  // The caller's own rectangle is moved by the origin and stays moved on return.
  rectangle.left += origin.x;
  rectangle.right += origin.x;
  rectangle.top += origin.y;
  rectangle.bottom += origin.y;
  int32_t result = 0;
  YGuarded("YDrawer::AlignedTextOut", [&] {
    if (font->GetFace()->lineHeight >= 11) {
      const uint32_t t = (alpha + 1) * drawer.GetTextShadowAlpha();
      // Below 256 the shifted alpha would be 0; text alpha 255 and shadow alpha 64 give 16384 >> 8
      // = 64.
      if (t >= 256) {
        const YRect moved{rectangle.left + 1, rectangle.top + 1, rectangle.right + 1, rectangle.bottom + 1};
        // The shadow goes first so that the text covers it.
        drawer.AlignedTextOut(font, moved, text, flags, ShadowOf(colour, t >> 8), mode);
      }
    }
    drawer.AlignedTextOut(font, rectangle, text, flags, colour, mode);
    result = 1;
  });
  return result;
}

YRect YDrawer::PaintImageAligned(const YRect& target, const YAlphaMask* mask, const YRect& sourceRect, uint8_t flags,
                                 const YColor& colour, YDrawMode mode, int64_t size) {
  // size packs two pixel counts, width in the low half and height in the high one. A negative
  // width means no override, and the height is then ignored too; otherwise 1 is taken off each to
  // make a span, so a width of 32 becomes 31.
  const int32_t overrideWidth = static_cast<int32_t>(static_cast<uint32_t>(size));
  const int32_t overrideHeight = static_cast<int32_t>(static_cast<uint64_t>(size) >> 32);
  const int64_t sourceW = int64_t{sourceRect.right} - sourceRect.left;
  const int64_t sourceH = int64_t{sourceRect.bottom} - sourceRect.top;
  const int64_t w = overrideWidth >= 0 ? int64_t{overrideWidth} - 1 : sourceW;
  const int64_t h = overrideWidth >= 0 ? int64_t{overrideHeight} - 1 : sourceH;
  if (mask == nullptr || w <= 0 || h <= 0 || target.right <= target.left || target.bottom <= target.top)
    return kNoImageRect;
  const YRect placed = FitSpans(w, h, target, flags);
  if (int64_t{placed.right} - placed.left == sourceW && int64_t{placed.bottom} - placed.top == sourceH) {
    AlphaMask(placed, mask, YPoint{sourceRect.left, sourceRect.top}, colour, mode);
  } else {
    // The coloured image is derived state the mask caches for its colour; the coverage is untouched.
    const YBitmap* coloured = const_cast<YAlphaMask*>(mask)->GetColoredBitmap(colour);
    StretchBlt(placed, coloured, sourceRect, 255, mode);
  }
  return placed;
}

YRect FitImageInRect(YDrawer& drawer, const YRect& target, const YBitmap* image, const YRect& sourceRect,
                     uint8_t flags, uint8_t alpha, YDrawMode mode, YSize size) {
  const int64_t sourceW = int64_t{sourceRect.right} - sourceRect.left;
  const int64_t sourceH = int64_t{sourceRect.bottom} - sourceRect.top;
  // The width alone decides whether size counts; a width of 0 or 1 leaves no span, and nothing is
  // drawn.
  const int64_t w = size.width < 0 ? sourceW : int64_t{size.width} - 1;
  const int64_t h = size.width < 0 ? sourceH : int64_t{size.height} - 1;
  if (image == nullptr || w <= 0 || h <= 0 || target.IsEmpty()) return kNoImageRect;
  const YRect placed = FitSpans(w, h, target, flags);
  if (int64_t{placed.right} - placed.left == sourceW && int64_t{placed.bottom} - placed.top == sourceH) {
    drawer.BitBlt(placed, image, YPoint{sourceRect.left, sourceRect.top}, alpha, mode);
  } else {
    drawer.StretchBlt(placed, image, sourceRect, alpha, mode);
  }
  return placed;
}
