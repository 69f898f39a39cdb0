// Whole-bitmap colour operations: the colour adjustment of skin images and the direct corrections
// the styles call. All byte arithmetic in the byte HSV model of YColorConversion.h.
#include <algorithm>
#include <cmath>

#include "core/image/YBitmap.h"
#include "core/image/YColorAdjustment.h"

namespace {

// value x 255 rounded to the nearest integer (ties to even). Absurd values saturate far beyond any
// channel's reach, so the arithmetic below cannot overflow; NaN counts as 0.
int64_t ScaledStep(double value) noexcept {
  const double scaled = value * 255.0;
  if (std::isnan(scaled)) return 0;
  constexpr double kLimit = 1099511627776.0;  // 2^40
  return static_cast<int64_t>(std::nearbyint(std::clamp(scaled, -kLimit, kLimit)));
}

uint8_t ClampByte(int64_t value) noexcept { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

uint32_t MaxChannel(uint32_t c) noexcept {
  return std::max({(c >> 16) & 255u, (c >> 8) & 255u, c & 255u});
}

// Red, green and blue of recoloured mixed into c by alpha (0 keeps c, 255 replaces); alpha of c kept.
uint32_t MixByAlpha(uint32_t c, uint32_t recoloured, uint32_t alpha) noexcept {
  if (alpha == 255) return (c & 0xFF000000u) | (recoloured & 0x00FFFFFFu);
  uint32_t mixed = c & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t p = (c >> shift) & 255, n = (recoloured >> shift) & 255;
    mixed |= ((p * (255 - alpha) + n * alpha) >> 8) << shift;
  }
  return mixed;
}

}  // namespace

void YBitmap::ApplyColorAdjustment(const YColorAdjustment& a) noexcept {
  if (!a.ColorizeEnable) return;
  const uint32_t alpha = a.Colorize >> 24;
  if (alpha == 0 && !a.AdjustsAnything()) return;
  // An alpha of 0 mixes nothing in: the recolouring pass is skipped, with the same result.
  if (alpha != 0) {
    if (a.ColorizeBrightness) {
      const uint32_t colour = a.Colorize;
      ForEachColor([&](uint32_t& c) {
        uint32_t copy = colour;
        ColorizePixel(c, copy, a.ColorizeSaturation, true, a.ColorizeAlgorithm);
      });
    } else {
      uint8_t hue = 0, saturation = 0, value = 0;
      ConvertRGBToHSV(a.Colorize, hue, saturation, value);
      const bool takeSaturation = a.ColorizeSaturation;
      ForEachColor([&](uint32_t& c) {
        uint32_t recoloured = 0;
        if (takeSaturation) {
          ConvertHSVToRGB(recoloured, hue, saturation, static_cast<uint8_t>(MaxChannel(c)));
        } else {
          uint8_t h = 0, s = 0, v = 0;
          ConvertRGBToHSV(c, h, s, v);
          ConvertHSVToRGB(recoloured, hue, s, v);
        }
        c = MixByAlpha(c, recoloured, alpha);
      });
    }
  }
  AdjustBrightnessContrast(a.AdjustContrast, a.AdjustBrightness);
  AdjustHSV(a.AdjustHue, a.AdjustSaturation, 0.0);
  SetChanged(true);
}

void YBitmap::AdjustBrightnessContrast(double contrast, double brightness) noexcept {
  const int64_t k = ScaledStep(contrast), b = ScaledStep(brightness);
  if (k != 255 || b != 0) {
    // One table for the three channels: 256 evaluations whatever the image size.
    uint32_t table[256];
    for (int64_t c = 0; c < 256; ++c) table[c] = ClampByte((c - 127) * k / 255 + 127 + b);
    ForEachColor([&table](uint32_t& c) {
      c = (c & 0xFF000000u) | table[(c >> 16) & 255] << 16 | table[(c >> 8) & 255] << 8 | table[c & 255];
    });
  }
  SetChanged(true);
}

void YBitmap::AdjustBrightnessContrastInClip(double contrast, double brightness) noexcept {
  if (IsPaletted() || Pixels() == nullptr) return;
  // Truncated like the rounded form saturates: absurd factors stay far beyond any channel's reach.
  const auto truncated = [](double value) {
    const double scaled = value * 255.0;
    if (std::isnan(scaled)) return int64_t{0};
    constexpr double kLimit = 1099511627776.0;  // 2^40
    return static_cast<int64_t>(std::clamp(scaled, -kLimit, kLimit));
  };
  const int64_t k = truncated(contrast), b = truncated(brightness);
  uint32_t table[256];
  for (int64_t c = 0; c < 256; ++c) table[c] = ClampByte(k * (c - 127) / 255 + b + 127);
  const YRect clip = GetClipRect();
  // The clip's bounds are inclusive.
  const int32_t x0 = std::max(clip.left, 0), x1 = std::min(clip.right, Width() - 1);
  const int32_t y0 = std::max(clip.top, 0), y1 = std::min(clip.bottom, Height() - 1);
  uint32_t* pixels = Pixels();
  for (int32_t y = y0; y <= y1; ++y) {
    uint32_t* row = pixels + int64_t{y} * Width();
    for (int32_t x = x0; x <= x1; ++x) {
      const uint32_t c = row[x];
      row[x] = (c & 0xFF000000u) | table[(c >> 16) & 255] << 16 | table[(c >> 8) & 255] << 8 | table[c & 255];
    }
  }
}

void YBitmap::AdjustHSV(double hue, double saturation, double value) noexcept {
  const int64_t dh = ScaledStep(hue), ds = ScaledStep(saturation), dv = ScaledStep(value);
  if (dh != 0 || ds != 0 || dv != 0) {
    const int64_t turn = ((dh % 256) + 256) % 256;
    ForEachColor([&](uint32_t& c) {
      uint8_t h = 0, s = 0, v = 0;
      ConvertRGBToHSV(c, h, s, v);
      ConvertHSVToRGB(c, static_cast<uint8_t>((h + turn) & 255), ClampByte(s * (ds + 256) / 256), ClampByte(v + dv));
    });
  }
  SetChanged(true);
}

void YBitmap::ChangeSaturation(int32_t offset, float factor) noexcept {
  ForEachColor([&](uint32_t& c) {
    uint8_t h = 0, s = 0, v = 0;
    ConvertRGBToHSV(c, h, s, v);
    // The product in single precision, as the styles' factor is; saturated far outside 0..255.
    const float product = std::isnan(factor) ? 0.0f : std::clamp(static_cast<float>(s) * factor, -1.0e9f, 1.0e9f);
    ConvertHSVToRGB(c, h, ClampByte(int64_t{offset} + static_cast<int64_t>(product)), v);
  });
  SetChanged(true);
}

void YBitmap::InvertBrightness() noexcept {
  ForEachColor([](uint32_t& c) {
    const uint32_t v = MaxChannel(c);
    if (v == 0) {
      c |= 0x00FFFFFFu;
      return;
    }
    uint32_t inverted = c & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) inverted |= (((c >> shift) & 255) * (255 - v) / v) << shift;
    c = inverted;
  });
  SetChanged(true);
}

void YBitmap::InvertColors() noexcept {
  ForEachColor([](uint32_t& c) { c ^= 0x00FFFFFFu; });
  SetChanged(true);
}
