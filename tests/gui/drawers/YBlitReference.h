// The blit pixel operators written out again, channel by channel, straight from the table of draw
// modes: the tests compare the drawer against this and share no code with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/image/YBitmap.h"
#include "core/system/YColorConversion.h"

namespace blit_test {

// The colour the blit tests fill their targets with before drawing.
inline constexpr uint32_t kBackground = 0x80405060u;

inline int RefMix(int d, int t, int w) {
  if (w == 255) return t;
  if (w == 0) return d;
  return (d * (255 - w) + t * w) >> 8;
}

inline int Ch(uint32_t p, int i) { return static_cast<int>((p >> (16 - 8 * i)) & 255); }  // 0 red, 1 green, 2 blue

inline uint32_t Make(uint32_t a, const int c[3]) {
  return (a << 24) | (static_cast<uint32_t>(c[0]) << 16) | (static_cast<uint32_t>(c[1]) << 8) |
         static_cast<uint32_t>(c[2]);
}

// The new destination pixel when source colour s (alpha not read) meets d at weight w in mode
// (1 to 26; mode 12 gives the colour with alpha w, as the mask loops write it).
inline uint32_t RefBlend(int mode, uint32_t s, uint32_t d, int w) {
  const uint32_t dA = d >> 24;
  int out[3];
  uint32_t alpha = dA;
  if (mode == 12) return (s & 0xFFFFFF) | (static_cast<uint32_t>(w) << 24);
  if ((mode == 13 || mode == 17) && dA == 0) return (s & 0xFFFFFF) | (static_cast<uint32_t>(w) << 24);
  uint8_t sh, ss, sv, dh, ds, dv;
  ConvertRGBToHSV(s, sh, ss, sv);
  ConvertRGBToHSV(d, dh, ds, dv);
  const int gd = std::max({Ch(d, 0), Ch(d, 1), Ch(d, 2)});
  const int ns = std::max({Ch(s, 0), Ch(s, 1), Ch(s, 2)});
  uint32_t hsv = 0;
  if (mode == 7) ConvertHSVToRGB(hsv, sh, ds, dv);
  if (mode == 8) ConvertHSVToRGB(hsv, sh, ss, static_cast<uint8_t>(gd));
  if (mode == 9) ConvertHSVToRGB(hsv, sh, static_cast<uint8_t>(((ss + 1) * ds) >> 8), static_cast<uint8_t>(gd));
  if (mode == 10) ConvertHSVToRGB(hsv, dh, ss, dv);
  if (mode == 11) ConvertHSVToRGB(hsv, dh, ds, sv);
  for (int i = 0; i < 3; ++i) {
    const int sc = Ch(s, i), dc = Ch(d, i);
    const int P = ((dc + 1) * sc) >> 8;
    const int S = 255 - (((256 - dc) * (255 - sc)) >> 8);
    int r = dc;
    switch (mode) {
      case 1: r = RefMix(dc, sc, w); break;
      case 2: r = RefMix(dc, dc < 128 ? 2 * (((dc + 1) * sc) >> 8) : 255 - (((512 - 2 * dc) * (255 - sc)) >> 8), w); break;
      case 3: r = RefMix(dc, P, w); break;
      case 4: r = RefMix(dc, S, w); break;
      case 5: r = RefMix(dc, dc == 0 ? P : dc == 255 ? S : (P * (255 - dc) + S * dc) >> 8, w); break;
      case 6: r = RefMix(dc, dc == 0 ? S : dc == 255 ? P : (S * (255 - dc) + P * dc) >> 8, w); break;
      case 7: case 8: case 9: case 10: case 11: r = RefMix(dc, Ch(hsv, i), w); break;
      case 13: r = RefMix(dc, sc, w); alpha = std::min<uint32_t>(dA + w, 255); break;
      case 14: r = RefMix(dc, 255 - dc, w); break;
      case 15: r = std::min(dc + ((w * (sc + 1)) >> 8), 255); break;
      case 16: r = std::max(dc - ((w * (sc + 1)) >> 8), 0); break;
      case 17: r = RefMix(dc, (sc + dc) >> 1, w); break;
      case 18: r = RefMix(dc, std::min(sc, dc), w); break;
      case 19: r = RefMix(dc, std::max(sc, dc), w); break;
      case 20: {
        const int L = std::min(gd + ((w * (ns + 1)) >> 8), 255);
        r = gd > 0 ? dc * L / gd : L;
        break;
      }
      case 21: {
        const int L = std::max(gd - ((w * (256 - ns)) >> 8), 0);
        r = gd > 0 ? dc * L / gd : 0;
        break;
      }
      case 22: r = RefMix(dc, std::max(sc - dc, 0), w); break;
      case 23: {
        const int q = ((4335 - 16 * sc) * (dc - 127)) / 255;
        r = RefMix(dc, std::min(std::max(q, -127), 128) + 127, w);
        break;
      }
      case 24: r = RefMix(dc, ((dc - 127) * sc) / 255 + 127, w); break;
      case 25: {
        const int k = (w * (sc + 1)) >> 8;
        r = k == 255 ? 255 : std::min((dc * 255) / (255 - k), 255);
        break;
      }
      case 26: {
        const int k = (w * (256 - sc)) >> 8;
        r = k == 255 ? 0 : std::min(std::max(((dc - k) * 255) / (255 - k), 0), 255);
        break;
      }
      default: break;
    }
    out[i] = r;
  }
  return Make(alpha, out);
}

// The bitmap's pixels, row by row, to compare a drawing against.
inline std::vector<uint32_t> Snapshot(const YBitmap& b) {
  return std::vector<uint32_t>(b.Pixels(), b.Pixels() + int64_t{b.Width()} * b.Height());
}

// Pixel alphas 0, 255 or random (all 255 when opaque), colours random.
inline void FillRandom(YBitmap& b, std::mt19937& random, bool opaque = false) {
  for (int64_t i = 0; i < int64_t{b.Width()} * b.Height(); ++i) {
    const uint32_t pick = random() % 3;
    const uint32_t alpha = opaque || pick == 1 ? 255 : pick == 0 ? 0 : random() & 255;
    b.Pixels()[i] = (alpha << 24) | (random() & 0xFFFFFF);
  }
}

// Every pixel different, opaque: a picture whose orientation shows.
inline void FillDistinct(YBitmap& b) {
  for (int32_t i = 0; i < b.Width() * b.Height(); ++i) b.Pixels()[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
}

inline uint32_t At(const YBitmap& b, int32_t x, int32_t y) { return b.Pixels()[y * b.Width() + x]; }

}  // namespace blit_test
