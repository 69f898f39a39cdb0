// The OpenGL drawer's text: the layout's glyphs, each its mask's cached alpha texture tinted with the
// colour, so a repeated text uploads nothing.
#include <climits>
#include <cstdint>

#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "core/system/YException.h"
#include "gui/drawers/opengl/YDrawerOpenGL.h"

void YDrawerOpenGL::AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                                   const YColor& colour, YDrawMode mode) {
  YGuarded("YDrawerOpenGL::AlignedTextOut", [&] {
    if (font == nullptr || font->GetFace() == nullptr) return;
    const YColor tint = colour;
    YPlainTextSource source(text, font);
    YTextLayout layout;
    layout.Start(rectangle, source, flags);
    YTextLayout::Item item;
    while (layout.NextGlyph(item)) {
      if (item.mask == nullptr) continue;
      // A glyph placed at the int32 limit is dropped, not wrapped.
      const int64_t right = int64_t{item.maskX} + item.mask->Width() - 1;
      const int64_t bottom = int64_t{item.maskY} + item.mask->Height() - 1;
      if (right > INT32_MAX || bottom > INT32_MAX) continue;
      AlphaMask(YRect{item.maskX, item.maskY, static_cast<int32_t>(right), static_cast<int32_t>(bottom)}, item.mask,
                YPoint{0, 0}, tint, mode);
    }
  });
}
