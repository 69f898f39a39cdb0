/*
 * Turns a draw mode known only at run time into the template argument of the one-axis stretch
 * loops, which then test no mode per pixel.
 */
#include "gui/drawers/software/YBitmapAxisStretchBlit.h"

// The repeat starts at dest's incoming top, so a dest already clipped by an earlier call would
// shift the pattern.
void PaintStretchedHInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float s0, int32_t r0,
                           float s1, int32_t r1, const YColor& call) noexcept {
  WithDrawMode(mode, [&](auto m) { PaintStretchedH<m.value>(target, dest, source, s0, r0, s1, r1, call); });
}

void PaintStretchedVInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, int32_t c0, float t0,
                           int32_t c1, float t1, const YColor& call) noexcept {
  WithDrawMode(mode, [&](auto m) { PaintStretchedV<m.value>(target, dest, source, c0, t0, c1, t1, call); });
}
