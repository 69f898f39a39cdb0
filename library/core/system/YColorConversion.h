// Colour conversion on byte channels. A colour is a 32-bit pixel of the bitmaps, 0xAARRGGBB: blue in
// the low byte, then green, red and alpha.
//
//   uint32_t c = 0xFF000000;
//   ConvertHSVToRGB(c, 192, 255, 120);   // c == 0xFF3C0078: hue 192 of 256 is a violet
//
// Pure integer arithmetic, constexpr, so colour tables can be made at compile time.
#pragma once

#include <cstdint>

// Writes the red, green and blue bytes of color from hue, saturation and value (each 0 to 255; the
// hue turns once over 0 to 255 in six sectors, red at 0); the alpha byte is left as it was.
// Saturation 0 gives the grey of the value.
constexpr void ConvertHSVToRGB(uint32_t& color, uint8_t hue, uint8_t saturation, uint8_t value) noexcept {
  const uint32_t h = hue, s = saturation, v = value;
  uint32_t red = v, green = v, blue = v;
  if (s != 0) {
    const uint32_t sector = (h * 6) >> 8;
    const uint32_t f = (h * 6) & 255;
    // (v + 1) and (s + 1) with a shift by 8 stand in for a division by 255: exact at the ends
    // (s = 255 and f = 0 give q = v, f = 255 gives t = v), never above 255.
    const uint32_t p = ((v + 1) * (255 - s)) >> 8;
    const uint32_t q = ((v + 1) * (255 - (((s + 1) * f) >> 8))) >> 8;
    const uint32_t t = ((v + 1) * (255 - (((s + 1) * (255 - f)) >> 8))) >> 8;
    switch (sector) {
      case 0: red = v, green = t, blue = p; break;
      case 1: red = q, green = v, blue = p; break;
      case 2: red = p, green = v, blue = t; break;
      case 3: red = p, green = q, blue = v; break;
      case 4: red = t, green = p, blue = v; break;
      default: red = v, green = p, blue = q; break;  // sector 5
    }
  }
  color = (color & 0xFF000000u) | (red << 16) | (green << 8) | blue;
}

// The colour of the index-th item of a list that has no colours of its own: opaque, saturation and
// value as given, the hue stepping by 47 of 256 per index (so neighbours differ clearly) from 255
// down; a negative index counts as 0. The product is formed in 64 bits and only its low byte kept, so
// no index overflows.
constexpr uint32_t IndexColor(int32_t index, uint8_t saturation = 128, uint8_t value = 128) noexcept {
  const uint64_t step = index > 0 ? static_cast<uint64_t>(index) * 47u : 0u;
  uint32_t color = 0xFF000000u;
  ConvertHSVToRGB(color, static_cast<uint8_t>((step & 0xFFu) ^ 0xFFu), saturation, value);
  return color;
}

class YString;

// The colour as the eight upper-case hexadecimal digits RRGGBBAA.
YString FormatColorHex(uint32_t color);
// Hexadecimal digits from the start of text: RRGGBBAA when the whole text is 8 characters long,
// otherwise RRGGBB with alpha 255.
uint32_t ParseColorHex(const YString& text);
// The colour of a module category named in text (opaque); 0xFF4F6C7F when no category matches.
uint32_t GetCategoryColor(const YString& text);
