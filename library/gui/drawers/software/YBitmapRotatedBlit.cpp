/*
 * Selects the rotated loop's instance once per call; Copy needs no branch here, as PaintRotated
 * forwards it to RotatedCopy.
 */
#include "gui/drawers/software/YBitmapRotatedBlit.h"

void PaintRotatedInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0,
                        float x1, float y1, float angle, const YColor& call) noexcept {
  WithDrawMode(mode, [&](auto m) { PaintRotated<m.value>(target, dest, source, x0, y0, x1, y1, angle, call); });
}
