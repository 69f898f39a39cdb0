#include "core/system/YException.h"
#include "gui/drawers/software/YBitmapPatternBlit.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

void YDrawerToYBitmap::PatBlt(const YRect& destination, const YBitmap* pattern, const YRect& sourceRect,
                              uint8_t alpha, YDrawMode mode) {
  if (pattern == nullptr || pattern->Width() <= 0 || pattern->Height() <= 0 || !IsDrawingMode(mode)) return;
  YGuarded("YDrawerToYBitmap::PatBlt", [&] {
    YRect dest = destination;
    const YRect tile = sourceRect;
    const YColor call = (YColor{alpha} << 24) + 0xFFFFFFu;
    // The tiles are anchored at the corner the caller gave, before any clipping.
    PaintPatternInMode(mode, bitmap_, dest, *pattern, tile, call, destination.left, destination.top);
  });
}
