#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"

void YBitmap::PaintAlphaMask(YRect& dest, const YAlphaMask& mask, YPoint maskPos, const YColor* colour,
                             int32_t /*reserved*/) noexcept {
  uint32_t* const pixels = Pixels();
  if (pixels == nullptr || mask.Mask() == nullptr || ClipBlitToBitmap(dest, mask, maskPos)) return;
  const uint32_t rgb = *colour & 0x00FFFFFFu;
  const uint32_t alpha1 = (*colour >> 24) + 1;
  const int64_t width = int64_t{dest.right} - dest.left + 1;
  for (int64_t y = dest.top; y <= dest.bottom; ++y) {
    uint32_t* d = pixels + y * Width() + dest.left;
    const uint8_t* m = mask.Mask() + (maskPos.y + (y - dest.top)) * int64_t{mask.Width()} + maskPos.x;
    for (int64_t x = 0; x < width; ++x) d[x] = rgb | (((alpha1 * m[x]) >> 8) << 24);
  }
}
