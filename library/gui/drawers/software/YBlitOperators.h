// The blit pixel operators: how each draw mode combines one source colour with one destination pixel
// at a weight w (0 to 255). Every software blit, the alpha-mask loops and the text loops apply these
// same functions, so a mode means the same thing whatever draws it.
//
//   uint32_t d = target.Pixels()[i];
//   d = BlitOperator<kDrawScreen>(sourceColour, d, w);   // alpha of sourceColour is not read
//
// Pixels are 0xAARRGGBB (YColor). The weight comes from the caller: ((source alpha + 1) x A) >> 8 for
// a bitmap blit with global alpha A, ((colour alpha + 1) x coverage) >> 8 for a mask. Integer
// arithmetic only; ">> 8" stands in for a division by 255 where the result may come out one low, and
// "/" truncates toward zero also for negative numerators (C++ division does). Nothing allocates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/system/YColorConversion.h"

class YBitmap;
template <int32_t N>
class YKeywordSet;

// A draw mode: 1 to 26 draw, anything else (0 "None" included) draws nothing.
using YDrawMode = int32_t;

enum : YDrawMode {
  kDrawNone = 0,
  kDrawAlphaBlend = 1,
  kDrawCombine = 2,
  kDrawModulate = 3,
  kDrawScreen = 4,
  kDrawModulateScreen = 5,
  kDrawScreenModulate = 6,
  kDrawColor = 7,
  kDrawColorWithSaturation = 8,
  kDrawColorMulSaturation = 9,
  kDrawCopyS = 10,
  kDrawCopyV = 11,
  kDrawCopy = 12,
  kDrawOverlay = 13,
  kDrawInvert = 14,
  kDrawAdd = 15,
  kDrawSubtract = 16,
  kDrawAverage = 17,
  kDrawMin = 18,
  kDrawMax = 19,
  kDrawLighten = 20,
  kDrawDarken = 21,
  kDrawDifference = 22,
  kDrawIncContrast = 23,
  kDrawDecContrast = 24,
  kDrawLightenByContrast = 25,
  kDrawDarkenByContrast = 26,
};

constexpr YDrawMode kFirstDrawMode = kDrawAlphaBlend;
constexpr YDrawMode kLastDrawMode = kDrawDarkenByContrast;
constexpr bool IsDrawingMode(YDrawMode mode) noexcept { return mode >= kFirstDrawMode && mode <= kLastDrawMode; }

// The modes' names "None" to "DarkenByContrast", position = value, found without regard to ASCII
// case: how textual descriptions (the styles' "op") name a mode. Find gives -1 for any other text.
const YKeywordSet<kLastDrawMode + 1>& DrawModeNames() noexcept;

namespace blit_detail {

constexpr int32_t Channel(uint32_t pixel, int shift) noexcept { return static_cast<int32_t>((pixel >> shift) & 255); }

// The weighted mix: weights (255 - w) and w add up to 255 but are divided by 256, so 255 mixed with
// 255 at 1 <= w <= 254 gives 254. The ends are exact, and skip the multiplications.
constexpr int32_t Mix(int32_t d, int32_t t, int32_t w) noexcept {
  if (w == 255) return t;
  if (w == 0) return d;
  return (d * (255 - w) + t * w) >> 8;
}

constexpr uint32_t Compose(uint32_t alpha, int32_t r, int32_t g, int32_t b) noexcept {
  return (alpha << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// One result t per channel from (s, d), mixed by w; destination alpha kept.
template <typename ChannelRule>
constexpr uint32_t MixChannels(uint32_t source, uint32_t dest, int32_t w, ChannelRule rule) noexcept {
  if (w == 0) return dest;
  const int32_t r = Mix(Channel(dest, 16), rule(Channel(source, 16), Channel(dest, 16)), w);
  const int32_t g = Mix(Channel(dest, 8), rule(Channel(source, 8), Channel(dest, 8)), w);
  const int32_t b = Mix(Channel(dest, 0), rule(Channel(source, 0), Channel(dest, 0)), w);
  return Compose(dest >> 24, r, g, b);
}

// A rule in which the weight enters the formula itself: the pixel is rewritten even at w = 0.
template <typename ChannelRule>
constexpr uint32_t WeightedChannels(uint32_t source, uint32_t dest, ChannelRule rule) noexcept {
  return Compose(dest >> 24, rule(Channel(source, 16), Channel(dest, 16)), rule(Channel(source, 8), Channel(dest, 8)),
                 rule(Channel(source, 0), Channel(dest, 0)));
}

// t is a whole colour made in HSV, mixed channel by channel.
constexpr uint32_t MixColour(uint32_t t, uint32_t dest, int32_t w) noexcept {
  return MixChannels(t, dest, w, [](int32_t s, int32_t) { return s; });
}

constexpr int32_t Modulate(int32_t s, int32_t d) noexcept { return ((d + 1) * s) >> 8; }
constexpr int32_t Screen(int32_t s, int32_t d) noexcept { return 255 - (((256 - d) * (255 - s)) >> 8); }

constexpr int32_t Largest(uint32_t pixel) noexcept {
  return std::max({Channel(pixel, 16), Channel(pixel, 8), Channel(pixel, 0)});
}

constexpr uint32_t FromHSV(int32_t h, int32_t s, int32_t v) noexcept {
  uint32_t colour = 0;
  ConvertHSVToRGB(colour, static_cast<uint8_t>(h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));
  return colour;
}

// The HSV modes' result colour for a source already in HSV, so a loop with one colour converts it once.
template <YDrawMode Mode>
constexpr uint32_t HSVResult(uint8_t sh, uint8_t ss, uint8_t sv, uint32_t dest) noexcept {
  uint8_t dh = 0, ds = 0, dv = 0;
  ConvertRGBToHSV(dest, dh, ds, dv);
  if constexpr (Mode == kDrawColor) return FromHSV(sh, ds, dv);
  if constexpr (Mode == kDrawColorWithSaturation) return FromHSV(sh, ss, Largest(dest));
  if constexpr (Mode == kDrawColorMulSaturation) return FromHSV(sh, ((ss + 1) * ds) >> 8, Largest(dest));
  if constexpr (Mode == kDrawCopyS) return FromHSV(dh, ss, dv);
  if constexpr (Mode == kDrawCopyV) return FromHSV(dh, ds, sv);
}

}  // namespace blit_detail

// The new destination pixel when source (its alpha not read) meets dest at weight w in Mode. Mode 12
// (Copy) gives the source colour with alpha w, unmixed: what the mask and text loops write; the
// bitmap blit copies whole pixels instead.
template <YDrawMode Mode>
constexpr uint32_t BlitOperator(uint32_t source, uint32_t dest, int32_t w) noexcept {
  using namespace blit_detail;
  static_assert(IsDrawingMode(Mode));
  if constexpr (Mode == kDrawAlphaBlend) {
    // The commonest mode, written without branches so the pixel loops vectorise: red and blue mix in
    // one word, green in another. Each channel's sum d (255 - w) + s w stays below 65536, so no carry
    // reaches the next channel and the word results equal the per-channel ones.
    const uint32_t uw = static_cast<uint32_t>(w);
    const uint32_t iw = 255 - uw;
    const uint32_t rb = (((dest & 0xFF00FFu) * iw + (source & 0xFF00FFu) * uw) >> 8) & 0xFF00FFu;
    const uint32_t g = (((dest & 0xFF00u) * iw + (source & 0xFF00u) * uw) >> 8) & 0xFF00u;
    const uint32_t rgb = uw == 255 ? source & 0xFFFFFFu : uw == 0 ? dest & 0xFFFFFFu : rb | g;
    return (dest & 0xFF000000u) | rgb;
  } else if constexpr (Mode == kDrawCombine) {
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) {
      return d < 128 ? 2 * (((d + 1) * s) >> 8) : 255 - (((512 - 2 * d) * (255 - s)) >> 8);
    });
  } else if constexpr (Mode == kDrawModulate) {
    return MixChannels(source, dest, w, Modulate);
  } else if constexpr (Mode == kDrawScreen) {
    return MixChannels(source, dest, w, Screen);
  } else if constexpr (Mode == kDrawModulateScreen) {
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) {
      if (d == 0) return Modulate(s, d);
      if (d == 255) return Screen(s, d);
      return (Modulate(s, d) * (255 - d) + Screen(s, d) * d) >> 8;
    });
  } else if constexpr (Mode == kDrawScreenModulate) {
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) {
      if (d == 0) return Screen(s, d);
      if (d == 255) return Modulate(s, d);
      return (Screen(s, d) * (255 - d) + Modulate(s, d) * d) >> 8;
    });
  } else if constexpr (Mode >= kDrawColor && Mode <= kDrawCopyV) {
    if (w == 0) return dest;
    uint8_t sh = 0, ss = 0, sv = 0;
    ConvertRGBToHSV(source, sh, ss, sv);
    return MixColour(HSVResult<Mode>(sh, ss, sv, dest), dest, w);
  } else if constexpr (Mode == kDrawCopy) {
    return (source & 0x00FFFFFFu) | (static_cast<uint32_t>(w) << 24);
  } else if constexpr (Mode == kDrawOverlay || Mode == kDrawAverage) {
    const uint32_t dA = dest >> 24;
    // A transparent destination takes the source colour unmixed, whatever the weight.
    if (dA == 0) return (source & 0x00FFFFFFu) | (static_cast<uint32_t>(w) << 24);
    if constexpr (Mode == kDrawOverlay) {
      const uint32_t mixed = MixChannels(source, dest, w, [](int32_t s, int32_t) { return s; });
      return (mixed & 0x00FFFFFFu) | (std::min<uint32_t>(dA + static_cast<uint32_t>(w), 255) << 24);
    } else {
      return MixChannels(source, dest, w, [](int32_t s, int32_t d) { return (s + d) >> 1; });
    }
  } else if constexpr (Mode == kDrawInvert) {
    return MixChannels(source, dest, w, [](int32_t, int32_t d) { return 255 - d; });
  } else if constexpr (Mode == kDrawAdd) {
    return WeightedChannels(source, dest, [w](int32_t s, int32_t d) { return std::min(d + ((w * (s + 1)) >> 8), 255); });
  } else if constexpr (Mode == kDrawSubtract) {
    return WeightedChannels(source, dest, [w](int32_t s, int32_t d) { return std::max(d - ((w * (s + 1)) >> 8), 0); });
  } else if constexpr (Mode == kDrawMin) {
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) { return std::min(s, d); });
  } else if constexpr (Mode == kDrawMax) {
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) { return std::max(s, d); });
  } else if constexpr (Mode == kDrawLighten || Mode == kDrawDarken) {
    // All three channels scale by L / g, so the destination keeps its hue.
    const int32_t g = Largest(dest);
    const int32_t n = Largest(source);
    int32_t level = 0;
    if constexpr (Mode == kDrawLighten) {
      level = std::min(g + ((w * (n + 1)) >> 8), 255);
    } else {
      level = std::max(g - ((w * (256 - n)) >> 8), 0);
    }
    if (g == 0) {
      const int32_t grey = Mode == kDrawLighten ? level : 0;
      return Compose(dest >> 24, grey, grey, grey);
    }
    return Compose(dest >> 24, Channel(dest, 16) * level / g, Channel(dest, 8) * level / g, Channel(dest, 0) * level / g);
  } else if constexpr (Mode == kDrawDifference) {
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) { return std::max(s - d, 0); });
  } else if constexpr (Mode == kDrawIncContrast) {
    // The factor (4335 - 16 s) / 255 runs from 17 (black source) down to 1 (white source).
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) {
      const int32_t q = ((4335 - 16 * s) * (d - 127)) / 255;
      return std::min(std::max(q, -127), 128) + 127;
    });
  } else if constexpr (Mode == kDrawDecContrast) {
    return MixChannels(source, dest, w, [](int32_t s, int32_t d) { return ((d - 127) * s) / 255 + 127; });
  } else if constexpr (Mode == kDrawLightenByContrast) {
    return WeightedChannels(source, dest, [w](int32_t s, int32_t d) {
      const int32_t k = (w * (s + 1)) >> 8;
      return k == 255 ? 255 : std::min((d * 255) / (255 - k), 255);
    });
  } else {
    static_assert(Mode == kDrawDarkenByContrast);
    return WeightedChannels(source, dest, [w](int32_t s, int32_t d) {
      const int32_t k = (w * (256 - s)) >> 8;
      return k == 255 ? 0 : std::min(std::max(((d - k) * 255) / (255 - k), 0), 255);
    });
  }
}

// Runs fn with the mode as a compile-time constant, so a caller's loop is instantiated once per mode
// and the mode is decided once per call. Returns false (fn not called) for a mode outside 1 to 26.
template <typename Fn>
bool WithDrawMode(YDrawMode mode, Fn&& fn) {
  return [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
    return ((mode == I + 1 ? (fn(std::integral_constant<YDrawMode, I + 1>{}), true) : false) || ...);
  }(std::make_integer_sequence<int32_t, kLastDrawMode>{});
}

// ---- the named operators the rasterizers share ----
// Blit pixel operators: w = ((source alpha + 1) x A) >> 8 with A the call colour's alpha is stored in
// source's alpha byte, then source is combined into target pixel (x, y) (no bounds check).
void BlitPixelCombine(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept;
void BlitPixelScreen(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept;
void BlitPixelModulateScreen(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept;
void BlitPixelScreenModulate(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept;
void BlitPixelColor(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept;
void BlitPixelColorWithSaturation(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept;
void BlitPixelColorMulSaturation(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept;
// colour's alpha byte already holds w; its colour becomes the HSV result, which is mixed into dest.
// Returns the new blue byte.
uint8_t MixPixelCopyS(YColor& dest, YColor& colour) noexcept;
uint8_t MixPixelCopyV(YColor& dest, YColor& colour) noexcept;
// Shape pixel operators: w = ((colour alpha + 1) x coverage) >> 8, colour combined into (x, y).
// Copy (12) has none: a loop stores the colour with alpha w itself.
void PaintPixelAlphaBlend(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelCombine(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelScreen(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelModulateScreen(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelScreenModulate(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelColor(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelColorWithSaturation(const YColor& colour, YBitmap& target, int32_t x, int32_t y,
                                   uint8_t coverage) noexcept;
void PaintPixelColorMulSaturation(const YColor& colour, YBitmap& target, int32_t x, int32_t y,
                                  uint8_t coverage) noexcept;
void PaintPixelIncContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelModulate(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
// CopyS and CopyV hand MixPixelCopyS / MixPixelCopyV a copy of colour with alpha w.
void PaintPixelCopyS(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelCopyV(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelOverlay(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelInvert(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelAdd(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelSubtract(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelAverage(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelMin(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelMax(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelLighten(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelDarken(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelDifference(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelDecContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept;
void PaintPixelLightenByContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y,
                                 uint8_t coverage) noexcept;
void PaintPixelDarkenByContrast(const YColor& colour, YBitmap& target, int32_t x, int32_t y,
                                uint8_t coverage) noexcept;
