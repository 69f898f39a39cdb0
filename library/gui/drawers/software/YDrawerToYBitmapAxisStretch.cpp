#include "core/system/YException.h"
#include "gui/drawers/software/YBitmapAxisStretchBlit.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

YColor CallColour(uint8_t alpha) noexcept { return (YColor{alpha} << 24) + 0xFFFFFFu; }

bool IsDrawableSource(const YBitmap* source) noexcept {
  return source != nullptr && source->Width() > 0 && source->Height() > 0;
}

}  // namespace

void YDrawerToYBitmap::StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                   uint8_t alpha, YDrawMode mode) {
  if (!IsDrawableSource(source) || !IsDrawingMode(mode)) return;
  YGuarded("YDrawerToYBitmap::StretchBltH", [&] {
    YRect dest = destination;
    PaintStretchedHInMode(mode, bitmap_, dest, *source, static_cast<float>(sourceRect.left), sourceRect.top,
                          static_cast<float>(sourceRect.right), sourceRect.bottom, CallColour(alpha));
  });
}

void YDrawerToYBitmap::StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                   uint8_t alpha, YDrawMode mode) {
  if (!IsDrawableSource(source) || !IsDrawingMode(mode)) return;
  YGuarded("YDrawerToYBitmap::StretchBltV", [&] {
    YRect dest = destination;
    PaintStretchedVInMode(mode, bitmap_, dest, *source, sourceRect.left, static_cast<float>(sourceRect.top),
                          sourceRect.right, static_cast<float>(sourceRect.bottom), CallColour(alpha));
  });
}
