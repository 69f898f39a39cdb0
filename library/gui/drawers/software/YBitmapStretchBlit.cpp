/*
 * Selects the instance of either stretch loop for a run-time mode; both templates handle Copy
 * themselves.
 */
#include "gui/drawers/software/YBitmapStretchBlit.h"

void PaintStretchedInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float sx0, float sy0,
                          float sx1, float sy1, const YColor& call, int32_t sampling) noexcept {
  WithDrawMode(mode, [&](auto m) { PaintStretched<m.value>(target, dest, source, sx0, sy0, sx1, sy1, call, sampling); });
}

// PaintPlaced does no clipping of its own, so dest must already be the rectangle MapPlaced
// produced together with map.
void PaintPlacedInMode(YDrawMode mode, YBitmap& target, const YRect& dest, const YBitmap& source,
                       const YStretchMapping& map, const YColor& call) noexcept {
  WithDrawMode(mode, [&](auto m) { PaintPlaced<m.value>(target, dest, source, map, call); });
}
