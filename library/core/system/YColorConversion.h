// Colour conversion on byte channels. A colour is a 32-bit pixel of the bitmaps, 0xAARRGGBB: blue in
// the low byte, then green, red and alpha.
//
//   uint32_t c = 0xFF000000;
//   ConvertHSVToRGB(c, 192, 255, 120);   // c == 0xFF3C0078: hue 192 of 256 is a violet
//
// Pure integer arithmetic, constexpr, so colour tables can be made at compile time.
#pragma once

#include <cmath>
#include <cstdint>

// A pixel of the bitmaps: 0xAARRGGBB, not premultiplied; in memory the bytes blue, green, red, alpha.
using YColor = uint32_t;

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

// Hue, saturation and value (each 0 to 255, hue 0 red, 85 green, 170 blue) of color's red, green and
// blue bytes; alpha is not read. Grey (all three equal) has hue and saturation 0. A tie for the
// largest channel goes to red, then green.
constexpr void ConvertRGBToHSV(uint32_t color, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept {
  const int32_t red = static_cast<int32_t>((color >> 16) & 255);
  const int32_t green = static_cast<int32_t>((color >> 8) & 255);
  const int32_t blue = static_cast<int32_t>(color & 255);
  const int32_t high = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
  const int32_t low = red < green ? (red < blue ? red : blue) : (green < blue ? green : blue);
  value = static_cast<uint8_t>(high);
  if (high == low) {
    hue = 0;
    saturation = 0;
    return;
  }
  const int32_t d = high - low;
  saturation = static_cast<uint8_t>(d * 255 / high);
  int32_t h;
  if (red == high) {
    h = (green - blue) * 255 / (6 * d);
  } else if (green == high) {
    h = 85 + (blue - red) * 255 / (6 * d);
  } else {
    h = 170 + (red - green) * 255 / (6 * d);
  }
  // Modulo 256: a red hue leaning to blue comes out negative (-16 is 240).
  hue = static_cast<uint8_t>(h & 255);
}

// The float form (hue, saturation and value 0 to 1, hue below 1), in single precision: the same six
// sectors with V = v * 255, P = (1 - s) V, Q = (1 - f s) V and T = (1 - (1 - f) s) V, each rounded to
// the nearest integer and kept within 0 to 255. Saturation 0 (or not a number) gives the grey v * 255
// truncated. The alpha byte is left as it was.
inline void ConvertHSVToRGBFloat(uint32_t& color, float hue, float saturation, float value) noexcept {
  const auto store = [](float x, bool round) noexcept -> uint32_t {
    if (!(x > 0.0f)) return 0;
    if (x >= 255.0f) return 255;
    return static_cast<uint32_t>(round ? x + 0.5f : x);
  };
  const float v = value * 255.0f;
  uint32_t red, green, blue;
  if (saturation == 0.0f || std::isnan(saturation)) {
    red = green = blue = store(v, false);
  } else {
    const float a = hue * 6.0f;
    const int32_t sector = a > 0.0f ? static_cast<int32_t>(a) : 0;
    const float f = a - static_cast<float>(sector);
    const uint32_t V = store(v, true);
    const uint32_t P = store((1.0f - saturation) * v, true);
    const uint32_t Q = store((1.0f - f * saturation) * v, true);
    const uint32_t T = store((1.0f - (1.0f - f) * saturation) * v, true);
    switch (sector) {
      case 0: red = V, green = T, blue = P; break;
      case 1: red = Q, green = V, blue = P; break;
      case 2: red = P, green = V, blue = T; break;
      case 3: red = P, green = Q, blue = V; break;
      case 4: red = T, green = P, blue = V; break;
      default: red = V, green = P, blue = Q; break;  // sector 5 (and a hue of 1 or more)
    }
  }
  color = (color & 0xFF000000u) | (red << 16) | (green << 8) | blue;
}

// The brightness rules of ColorizePixel's value switch, by number.
enum YColorizeAlgorithm : int32_t {
  kColorizeFullBrightness = 0,
  kColorizeLinearBrightness = 1,
  kColorizeBrightnessOnlySaturated = 2,
};

// Recolours pixel with the hue and saturation of color and mixes the result in by color's alpha (0
// leaves the pixel, 255 replaces its red, green and blue); the pixel's alpha never changes. With
// takeSaturation the colour's saturation replaces the pixel's instead of being scaled by it; with
// changeValue the pixel's value moves by the colour's value under algorithm (YColorizeAlgorithm; any
// other number keeps the value). color receives the recoloured red, green and blue itself, so callers
// pass a copy per pixel.
constexpr void ColorizePixel(uint32_t& pixel, uint32_t& color, bool takeSaturation, bool changeValue,
                             int32_t algorithm) noexcept {
  const int32_t red = static_cast<int32_t>((pixel >> 16) & 255);
  const int32_t green = static_cast<int32_t>((pixel >> 8) & 255);
  const int32_t blue = static_cast<int32_t>(pixel & 255);
  const int32_t pv = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
  const int32_t low = red < green ? (red < blue ? red : blue) : (green < blue ? green : blue);
  const int32_t ps = pv == low ? 0 : (pv - low) * 255 / pv;
  uint8_t ch = 0, cs = 0, cvByte = 0;
  ConvertRGBToHSV(color, ch, cs, cvByte);
  const int32_t cv = cvByte;
  int32_t v = pv;
  if (changeValue) {
    switch (algorithm) {
      case kColorizeFullBrightness:
        v = cv < 128 ? ((2 * cv + 1) * (pv + 1)) >> 8 : 255 - (((511 - 2 * cv) * (256 - pv)) >> 8);
        break;
      case kColorizeLinearBrightness: {
        const int32_t raised = pv + cv < 128 ? 128 : pv + cv;
        v = (raised > 383 ? 383 : raised) - 128;
        break;
      }
      case kColorizeBrightnessOnlySaturated: {
        const int32_t moved = pv + ps * ps * (cv - 128) / 32768;
        v = moved < 0 ? 0 : (moved > 255 ? 255 : moved);
        break;
      }
      default:
        break;
    }
  }
  const int32_t s = takeSaturation ? cs : ((ps + 1) * cs) >> 8;
  ConvertHSVToRGB(color, ch, static_cast<uint8_t>(s), static_cast<uint8_t>(v));
  const uint32_t a = color >> 24;
  if (a == 0) return;
  if (a == 255) {
    pixel = (pixel & 0xFF000000u) | (color & 0x00FFFFFFu);
    return;
  }
  uint32_t mixed = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t p = (pixel >> shift) & 255, c = (color >> shift) & 255;
    mixed |= ((p * (255 - a) + c * a) >> 8) << shift;
  }
  pixel = mixed;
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
// The colour of a hexadecimal text, never an error: colour texts come from hand-edited style and
// settings files, and each caller keeps whatever colour a malformed one makes.
// - Digits (0-9, A-F, a-f) are read from the start up to the first other character, into a 64-bit
//   number that wraps: only its low bytes count.
// - A text of exactly 8 characters (all of them counted, digits or not) is RRGGBBAA; any other
//   length is RRGGBB with alpha 255.
// So "00FF00" is opaque green, "00ff0080" green with alpha 0x80, "" or "xyz" opaque black, and
// "#00FF00" opaque black (no digit before the '#'). FormatColorHex's text of any colour reads back
// as that colour.
uint32_t ParseColorHex(const YString& text);
// The colour of a module category named in text (opaque); 0xFF4F6C7F when no category matches.
uint32_t GetCategoryColor(const YString& text);
