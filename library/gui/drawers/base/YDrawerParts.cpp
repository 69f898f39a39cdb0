/*
 * Draws bitmaps whole or in pieces. DrawBitmapPart turns a layout value into one stretching or
 * tiling call; DrawResizableBitmap builds on it to resize a nine-part picture, whose corners keep
 * their proportions while edges and centre follow their own layouts. DrawBackgroundBitmap scales a
 * picture to the rectangle's width and deals with what remains below it, and DrawBitmapCentered
 * stretches a bitmap around a point. A bitmap without pixels draws nothing, and rectangles include
 * their right and bottom edges.
 */
#include <algorithm>
#include <cmath>

#include "core/image/YBitmap.h"
#include "core/system/YException.h"
#include "core/text/YString.h"
#include "gui/drawers/base/YDrawer.h"

namespace {

bool HasPixels(const YBitmap* bitmap) { return bitmap != nullptr && bitmap->Width() > 0 && bitmap->Height() > 0; }

}  // namespace

void YDrawer::DrawBitmapPart(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t layout,
                             uint8_t alpha, YDrawMode mode) {
  if (!HasPixels(source)) return;
  // Tested before the range check, so a value with this bit never throws, whatever else it holds.
  if ((layout & kBitmapLayoutHidden) != 0) return;
  if (layout > kBitmapLayoutPattern) {
    throw YException(YString("Invalid bitmap layout flags specified for processing."), kErrorGeneral);
  }
  const YRect dest = destination;
  const YRect src = sourceRect;
  switch (layout) {
    case kBitmapLayoutStretch:
      StretchBlt(dest, source, src, alpha, mode);
      break;
    case kBitmapLayoutHPattern:
      StretchBltV(dest, source, src, alpha, mode);
      break;
    case kBitmapLayoutVPattern:
      StretchBltH(dest, source, src, alpha, mode);
      break;
    default:
      PatBlt(dest, source, src, alpha, mode);
      break;
  }
}

double YDrawer::DrawResizableBitmap(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                    int32_t cornerWidth, int32_t cornerHeight, uint8_t centreLayout,
                                    uint8_t topBottomLayout, uint8_t leftRightLayout, uint8_t alpha, YDrawMode mode,
                                    double scale) {
  if (!HasPixels(source)) return 1.0;
  const int32_t L = destination.left, T = destination.top, R = destination.right, B = destination.bottom;
  const int32_t sL = sourceRect.left, sT = sourceRect.top, sR = sourceRect.right, sB = sourceRect.bottom;
  const bool unitScale = std::fabs(scale - 1.0) < 1e-10;
  // Differences in 64 bits: corners far apart must not wrap into a false "same size".
  const int64_t destW = int64_t{R} - L, destH = int64_t{B} - T;
  // A plain copy will do for equal sizes, unless there are corners to be drawn at another scale.
  if (destW == int64_t{sR} - sL && destH == int64_t{sB} - sT &&
      ((cornerWidth == 0 && cornerHeight == 0) || unitScale)) {
    BitBlt(YRect{L, T, R, B}, source, YPoint{sL, sT}, alpha, mode);
    return 1.0;
  }

  // Corners of half the bitmap or more would meet: keep them below half.
  const int32_t cw = std::min(cornerWidth, (source->Width() - 1) / 2);
  // For 9 rows the limit is (9 - 1) / 2 = 4, which leaves one row for the centre.
  const int32_t ch = std::min(cornerHeight, (source->Height() - 1) / 2);
  if (cw <= 0 && ch <= 0) {
    DrawBitmapPart(YRect{L, T, R, B}, source, YRect{sL, sT, sR, sB}, centreLayout, alpha, mode);
    return 1.0;
  }

  int32_t dw = 0, dh = 0;
  double result = scale;
  // Corners keep their source size only if two of them fit along both axes and the scale is 1.
  const bool scaled = !(destW + 1 >= 2 * int64_t{cw} && destH + 1 >= 2 * int64_t{ch} && unitScale);
  if (!scaled) {
    dw = cw;
    dh = ch;
  } else {
    // One factor serves both axes, so corners keep their shape. Dividing the span, not the pixel
    // count, leaves room between them: corners of 10 in 16 columns give 15 / 20 = 0.75, so dw is 7
    // and two columns remain.
    double s = scale;
    if (cw > 0) s = std::min(s, static_cast<double>(destW) / (2.0 * cw));
    if (ch > 0) s = std::min(s, static_cast<double>(destH) / (2.0 * ch));
    dw = static_cast<int32_t>(std::trunc(cw * s));
    dh = static_cast<int32_t>(std::trunc(ch * s));
    result = s;
  }

  if (dh >= 1) {
    DrawBitmapPart(YRect{L + dw, T, R - dw, T + dh - 1}, source, YRect{sL + cw, sT, sR - cw, sT + ch - 1},
                   topBottomLayout, alpha, mode);
    DrawBitmapPart(YRect{L + dw, B - dh + 1, R - dw, B}, source, YRect{sL + cw, sB - ch + 1, sR - cw, sB},
                   topBottomLayout, alpha, mode);
    if (dw >= 1) {
      // The source arrays below must keep this order, as they are paired with it by index.
      const YRect corners[4] = {{L, T, L + dw - 1, T + dh - 1},
                                {L, B - dh + 1, L + dw - 1, B},
                                {R - dw + 1, T, R, T + dh - 1},
                                {R - dw + 1, B - dh + 1, R, B}};
      if (!scaled) {
        // Here dw and dh equal cw and ch, so a start point is enough for a one-to-one copy.
        const YPoint from[4] = {{sL, sT}, {sL, sB - dh + 1}, {sR - dw + 1, sT}, {sR - dw + 1, sB - dh + 1}};
        for (int i = 0; i < 4; ++i) BitBlt(corners[i], source, from[i], alpha, mode);
      } else {
        const YRect from[4] = {{sL, sT, sL + cw - 1, sT + ch - 1},
                               {sL, sB - ch + 1, sL + cw - 1, sB},
                               {sR - cw + 1, sT, sR, sT + ch - 1},
                               {sR - cw + 1, sB - ch + 1, sR, sB}};
        for (int i = 0; i < 4; ++i) StretchBlt(corners[i], source, from[i], alpha, mode);
      }
    }
  }
  if (dw >= 1) {
    DrawBitmapPart(YRect{L, T + dh, L + dw - 1, B - dh}, source, YRect{sL, sT + ch, sL + cw - 1, sB - ch},
                   leftRightLayout, alpha, mode);
    DrawBitmapPart(YRect{R - dw + 1, T + dh, R, B - dh}, source, YRect{sR - cw + 1, sT + ch, sR, sB - ch},
                   leftRightLayout, alpha, mode);
  }
  DrawBitmapPart(YRect{L + dw, T + dh, R - dw, B - dh}, source, YRect{sL + cw, sT + ch, sR - cw, sB - ch},
                 centreLayout, alpha, mode);
  return result;
}

void YDrawer::DrawBitmapCentered(YPoint centre, const YBitmap* bitmap, int32_t width, int32_t height, uint8_t alpha,
                                 YDrawMode mode) {
  if (!HasPixels(bitmap)) return;
  // With an even width the centre is the first column of the right half: width 4 at x 10 covers 8
  // to 11.
  const int32_t left = centre.x - width / 2;
  const int32_t top = centre.y - height / 2;
  StretchBlt(YRect{left, top, left + width - 1, top + height - 1}, bitmap,
             YRect{0, 0, bitmap->Width() - 1, bitmap->Height() - 1}, alpha, mode);
}

void YDrawer::DrawBackgroundBitmap(const YRect& rectangle, const YBitmap* bitmap, int32_t stretchRows,
                                   const YColor& colour, uint8_t alpha, YDrawMode mode) {
  // The picture's height follows from dividing by the bitmap's size: without pixels there is none.
  if (!HasPixels(bitmap)) return;
  const int32_t L = rectangle.left, T = rectangle.top, R = rectangle.right, B = rectangle.bottom;
  const int32_t W = bitmap->Width(), H = bitmap->Height();
  // Height of the picture at the rectangle's width: 100 x 50 over 200 columns gives 100 rows. With
  // stretchRows 10 the upper 40 bitmap rows take 80 of them, and the last 10 are stretched over
  // the rest, down to B.
  const int64_t p = (int64_t{R} - L + 1) * H / W;
  int64_t b = int64_t{T} + p - 1;
  int32_t e = H - 1;
  const int32_t k = stretchRows;
  if (k > 0) {
    b -= (p * k) / H;
    e -= k;
  }
  // A tall, narrow bitmap can push b beyond 32 bits, so it is clamped on its way into a rectangle.
  const auto row = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  StretchBlt(YRect{L, T, R, row(b)}, bitmap, YRect{0, 0, W - 1, e}, alpha, mode);
  if (R < L || B <= b) return;
  if (k > 0) {
    StretchBlt(YRect{L, row(b + 1), R, B}, bitmap, YRect{0, e + 1, W - 1, H - 1}, alpha, mode);
  } else if ((colour >> 24) != 0) {
    // The two opacities multiply: colour alpha 255 and alpha 128 give 256 * 128 >> 8 = 128.
    const YColor weighted = (colour & 0xFFFFFFu) | ((((colour >> 24) + 1) * alpha >> 8) << 24);
    FillRectangle(YRect{L, row(b + 1), R, B}, weighted, mode);
  }
}
