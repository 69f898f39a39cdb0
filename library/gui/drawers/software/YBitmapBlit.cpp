/*
 * Picks the bitmap, mask or text loop instance for a run-time mode.
 */
#include "gui/drawers/software/YBitmapBlit.h"

void BlitBitmapInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, YPoint pos,
                      const YColor& call) noexcept {
  // Copy leaves before the dispatch because BlitBitmap rejects it by static_assert; call's alpha
  // plays no part on this path.
  if (mode == kDrawCopy) {
    target.CopyPixels(dest, source, pos);
    return;
  }
  // The lambda is compiled for Copy as well, so if constexpr must discard that instantiation.
  WithDrawMode(mode, [&](auto m) {
    if constexpr (m.value != kDrawCopy) BlitBitmap<m.value>(target, dest, source, pos, call);
  });
}

void BlendAlphaMaskInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YAlphaMask& mask, YPoint pos,
                          const YColor& colour) noexcept {
  WithDrawMode(mode, [&](auto m) { BlendAlphaMask<m.value>(target, dest, mask, pos, colour); });
}

void PaintTextInMode(YDrawMode mode, YBitmap& target, const YRect& rect, const YString& text, const YFont* font,
                     uint32_t flags, const YColor& colour) {
  // rect stays unchanged: PaintText clips a separate dest for each glyph.
  WithDrawMode(mode, [&](auto m) { PaintText<m.value>(target, rect, text, font, flags, colour); });
}
