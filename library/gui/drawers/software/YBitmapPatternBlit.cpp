/*
 * Selects the pattern loop's instance; ox and oy go by value, so clipping dest leaves the tile
 * phase alone.
 */
#include "gui/drawers/software/YBitmapPatternBlit.h"

void PaintPatternInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& pattern, const YRect& tileRect,
                        const YColor& call, int32_t ox, int32_t oy) noexcept {
  WithDrawMode(mode, [&](auto m) { PaintPattern<m.value>(target, dest, pattern, tileRect, call, ox, oy); });
}
