// The software drawer's rotated and sector blits.
#include "core/system/YException.h"
#include "gui/drawers/software/YBitmapArcBlit.h"
#include "gui/drawers/software/YBitmapRotatedBlit.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

bool IsEmpty(const YBitmap* source) noexcept {
  return source == nullptr || source->Width() <= 0 || source->Height() <= 0;
}

}  // namespace

void YDrawerToYBitmap::RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                  float angle, uint8_t alpha, YDrawMode mode) {
  if (IsEmpty(source)) return;
  YGuarded("YDrawerToYBitmap::RotatedBlt", [&] {
    if (!IsDrawingMode(mode)) return;
    const YColor call = (YColor{alpha} << 24) + 0xFFFFFFu;
    YRect dest = destination;
    PaintRotatedInMode(mode, bitmap_, dest, *source, static_cast<float>(sourceRect.left),
                       static_cast<float>(sourceRect.top), static_cast<float>(sourceRect.right),
                       static_cast<float>(sourceRect.bottom), angle, call);
  });
}

void YDrawerToYBitmap::StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                     double a, double b, uint8_t alpha, YDrawMode mode) {
  if (IsEmpty(source)) return;
  YGuarded("YDrawerToYBitmap::StretchBltArc", [&] {
    if (!IsDrawingMode(mode)) return;
    const YColor call = (YColor{alpha} << 24) + 0xFFFFFFu;
    YRect dest = destination;
    PaintStretchedArcInMode(mode, bitmap_, dest, *source, static_cast<float>(sourceRect.left),
                            static_cast<float>(sourceRect.top), static_cast<float>(sourceRect.right),
                            static_cast<float>(sourceRect.bottom), a, b, call);
  });
}
