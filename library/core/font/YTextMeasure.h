// The item measures the text layout and the size queries share: which face a character is measured
// with, its glyph and whole-pixel advance, and the saturating narrowing of 64-bit pixel sums.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/font/YFont.h"

namespace text_measure {


// The face a character is measured with; no font, or a font whose face failed to load, gives none.
inline YFontFace* UsableFace(const YFont* font) noexcept {
  YFontFace* face = font != nullptr ? font->GetFace() : nullptr;
  return face != nullptr && face->HasFreeTypeFace() ? face : nullptr;
}

// The glyph drawn for code: a to z as capitals when the font asks for upper case.
inline const YGlyph* GlyphOf(const YFont& font, YFontFace& face, char16_t code) {
  if (font.upperCase && code >= u'a' && code <= u'z') code = static_cast<char16_t>(code - 32);
  return face.GetGlyph(code);
}

inline int64_t AdvanceOf(const YFont& font, const YGlyph& glyph) noexcept {
  return (int64_t{glyph.advance} + font.letterSpacing) / 64;
}

}  // namespace text_measure
