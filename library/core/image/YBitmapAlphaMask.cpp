/*
 * Fills a rectangle of the bitmap with one colour whose alpha is scaled by a mask; pixels are
 * replaced, not blended with what they held. After clipping, plain coverage with a run list visits
 * only the mask's runs and leaves the pixels between them untouched. Otherwise each pixel of the
 * rectangle is written, with the mask bytes inverted on request.
 */
#include <algorithm>

#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"

void YBitmap::PaintAlphaMask(YRect& dest, const YAlphaMask& mask, YPoint maskPos, const YColor* colour,
                             YMaskSource source) noexcept {
  uint32_t* const pixels = Pixels();
  if (pixels == nullptr || mask.Mask() == nullptr || ClipBlitToBitmap(dest, mask, maskPos)) return;
  const uint32_t rgb = *colour & 0x00FFFFFFu;
  // Adding one lets a shift by 8 stand for the division: opaque gives 256 and keeps a mask byte
  // exactly, while alpha 127 gives 128 and turns a mask byte of 200 into 100.
  const uint32_t alpha1 = (*colour >> 24) + 1;
  const int64_t width = int64_t{dest.right} - dest.left + 1;
  const int64_t stride = Width();
  const int64_t maskStride = mask.Width();
  int32_t runCount = 0;
  const YMaskRun* runs = mask.GetRunList(runCount);
  if (source == YMaskSource::kCoverage && runs != nullptr) {
    // Only the covered runs inside the clipped source: a large, mostly empty mask (a text, an icon)
    // costs its covered pixels.
    const int64_t firstRow = maskPos.y;
    const int64_t lastRow = firstRow + (int64_t{dest.bottom} - dest.top);
    const int64_t firstColumn = maskPos.x;
    const int64_t lastColumn = firstColumn + width - 1;
    const YMaskRun* const end = runs + runCount;
    // The binary search needs the runs sorted by row, as does the loop's stop at lastRow.
    const YMaskRun* run = std::lower_bound(runs, end, firstRow,
                                           [](const YMaskRun& a, int64_t row) { return a.row < row; });
    const uint8_t* const bytes = mask.Mask();
    // The target index of mask pixel (x, row) is row x stride + shift + x: moved by the offset.
    const int64_t shift = (dest.top - firstRow) * stride + (dest.left - firstColumn);
    for (; run != end && run->row <= lastRow; ++run) {
      const int64_t first = std::max<int64_t>(run->first, firstColumn);
      const int64_t last = std::min<int64_t>(run->last, lastColumn);
      const uint8_t* m = bytes + run->row * maskStride;
      const int64_t at = run->row * stride + shift;
      for (int64_t x = first; x <= last; ++x) pixels[at + x] = rgb | (((alpha1 * m[x]) >> 8) << 24);
    }
    return;
  }
  // For a byte, XOR with 255 equals 255 minus it, so 200 becomes 55.
  const uint32_t flip = source == YMaskSource::kInverted ? 255u : 0u;
  for (int64_t y = dest.top; y <= dest.bottom; ++y) {
    uint32_t* d = pixels + y * stride + dest.left;
    const uint8_t* m = mask.Mask() + (maskPos.y + (y - dest.top)) * maskStride + maskPos.x;
    for (int64_t x = 0; x < width; ++x) d[x] = rgb | (((alpha1 * (m[x] ^ flip)) >> 8) << 24);
  }
}
