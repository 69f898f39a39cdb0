/*
 * Limits clip rectangles to the bitmap, whose inclusive edges end at size - 1.
 */
#include "gui/drawers/YBitmapDrawer.h"

void YBitmapDrawer::SetClipRect(const YRect& clip) {
  bitmap_.SetClipRect(Intersect(clip, YRect{0, 0, bitmap_.Width() - 1, bitmap_.Height() - 1}));
}
