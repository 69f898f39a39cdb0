#include "core/image/YStretchMapping.h"
#include "core/system/YException.h"
#include "gui/drawers/software/YBitmapStretchBlit.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

void YDrawerToYBitmap::StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                  uint8_t alpha, YDrawMode mode) {
  // An empty source is refused before the mode is looked at.
  if (source == nullptr || source->Width() <= 0 || source->Height() <= 0) return;
  if (!IsDrawingMode(mode)) return;
  YGuarded("YDrawerToYBitmap::StretchBlt", [&] {
    YRect dest = destination;
    const YColor call = (YColor{alpha} << 24) + 0xFFFFFFu;
    // Every int32 corner converts to the nearest float; beyond 2^24 that may round, which only
    // matters for rectangles far outside any bitmap.
    PaintStretchedInMode(mode, bitmap_, dest, *source, static_cast<float>(sourceRect.left),
                         static_cast<float>(sourceRect.top), static_cast<float>(sourceRect.right),
                         static_cast<float>(sourceRect.bottom), call, YBitmap::kQualityBilinear);
  });
}

void YDrawerToYBitmap::StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                                   const YRect& sourceRect, uint8_t alpha, YDrawMode mode) {
  if (source == nullptr || source->Width() <= 0 || source->Height() <= 0) return;
  if (!IsDrawingMode(mode)) return;
  YGuarded("YDrawerToYBitmap::StretchBlt", [&] {
    // Not rounded to whole pixels, and filtered as a texture is: the picture lands where the OpenGL
    // drawer's textured quad does, with the same colours.
    YRect dest;
    YStretchMapping map;
    if (!map.MapPlaced(dest, bitmap_.GetClipRect(), left, top, right, bottom, sourceRect.left, sourceRect.top,
                       sourceRect.right, sourceRect.bottom))
      return;
    const YColor call = (YColor{alpha} << 24) + 0xFFFFFFu;
    PaintPlacedInMode(mode, bitmap_, dest, *source, map, call);
  });
}
