/*
 * Supplies the per-pixel operators that rasterizers call by name, plus the table of draw mode
 * names. Each named function is a thin wrapper that fixes the mode of a template; the template
 * works out a weight w from 0 to 255, finds the pixel and hands both to BlitOperator. Blit
 * wrappers take the weight from a source pixel and a call colour, paint wrappers from a colour and
 * a coverage byte. CopyS and CopyV painting instead passes through the mixers, which carry the
 * weight in the colour's alpha byte. Callers must clip first, as x and y are used unchecked.
 */
#include "gui/drawers/software/YBlitOperators.h"

#include "core/image/YBitmap.h"
#include "core/text/YKeywordSet.h"

namespace {

// The position of a name is its mode's value, so the order must follow the enum. Too many names
// fail to compile, but a dropped one would shift those after it and leave a null pointer at the
// end.
constexpr const char* kDrawModeKeys[kLastDrawMode + 1] = {
    "None",      "AlphaBlend", "Combine", "Modulate", "Screen", "ModulateScreen", "ScreenModulate",
    "Color",     "ColorWithSaturation", "ColorMulSaturation", "CopyS", "CopyV", "Copy", "Overlay",
    "Invert",    "Add",        "Subtract", "Average", "Min",    "Max",            "Lighten",
    "Darken",    "Difference", "IncContrast", "DecContrast", "LightenByContrast", "DarkenByContrast"};
// constinit demands initialisation at compile time, so the table is ready even for other static
// initialisers.
constinit YKeywordSet<kLastDrawMode + 1> gDrawModeNames(kDrawModeKeys);

template <YDrawMode Mode>
void BlitPixel(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept {
  // The + 1 makes an opaque source neutral: alpha 255 with call alpha 128 gives 128, and alpha 127
  // with call alpha 200 gives 100. The largest result is 255, so w fits the alpha byte.
  const uint32_t w = (((source >> 24) + 1) * (call >> 24)) >> 8;
  // This changes the caller's variable; passing it in again unrefreshed would apply the call alpha
  // twice.
  source = (source & 0x00FFFFFFu) | (w << 24);
  // The row offset is computed in 64 bits so that y times the width cannot overflow int32.
  uint32_t& dest = target.Pixels()[int64_t{y} * target.Width() + x];
  dest = BlitOperator<Mode>(source, dest, static_cast<int32_t>(w));
}

template <YDrawMode Mode>
void PaintPixel(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept {
  // An opaque colour weighs exactly its coverage; alpha 127 at full coverage gives 127. Unlike
  // BlitPixel, the colour stays untouched and can serve a whole run of pixels.
  const int32_t w = static_cast<int32_t>((((colour >> 24) + 1) * coverage) >> 8);
  uint32_t& dest = target.Pixels()[int64_t{y} * target.Width() + x];
  dest = BlitOperator<Mode>(colour, dest, w);
}

template <YDrawMode Mode>
uint8_t MixPixel(YColor& dest, YColor& colour) noexcept {
  const int32_t w = static_cast<int32_t>(colour >> 24);
  // Computed before the conversions because colour is overwritten below, while dest must keep its
  // old value until both have been read.
  const uint32_t mixed = BlitOperator<Mode>(colour, dest, w);
  // The colour takes the HSV result itself; at w = 255 that is exactly what was written.
  uint8_t sh = 0, ss = 0, sv = 0, dh = 0, ds = 0, dv = 0;
  ConvertRGBToHSV(colour, sh, ss, sv);
  ConvertRGBToHSV(dest, dh, ds, dv);
  if constexpr (Mode == kDrawCopyS) {
    // Hue and value come from the destination, saturation from the colour. This runs even at w =
    // 0, where dest itself stays as it was.
    ConvertHSVToRGB(colour, dh, ss, dv);
  } else {
    ConvertHSVToRGB(colour, dh, ds, sv);
  }
  dest = mixed;
  return static_cast<uint8_t>(dest & 255);
}

// The HSV copy modes go through their mixers with the weight in the colour copy's alpha.
template <YDrawMode Mode>
void PaintPixelThroughMixer(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept {
  const uint32_t w = (((colour >> 24) + 1) * coverage) >> 8;
  // The mixer overwrites its colour argument, so each pixel needs a fresh copy; the caller's
  // colour must survive for the next one.
  YColor copy = (colour & 0x00FFFFFFu) | (w << 24);
  uint32_t& dest = target.Pixels()[int64_t{y} * target.Width() + x];
  if constexpr (Mode == kDrawCopyS) {
    MixPixelCopyS(dest, copy);
  } else {
    MixPixelCopyV(dest, copy);
  }
}

}  // namespace

const YKeywordSet<kLastDrawMode + 1>& DrawModeNames() noexcept { return gDrawModeNames; }

void BlitPixelCombine(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawCombine>(c, t, x, y, s);
}
void BlitPixelScreen(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawScreen>(c, t, x, y, s);
}
// Blends the Modulate and Screen results by the destination's own brightness: s = 128 on d = 64
// gives 32 and 160, which combine to 63 before w is applied.
void BlitPixelModulateScreen(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawModulateScreen>(c, t, x, y, s);
}
void BlitPixelScreenModulate(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawScreenModulate>(c, t, x, y, s);
}
void BlitPixelColor(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawColor>(c, t, x, y, s);
}
void BlitPixelColorWithSaturation(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawColorWithSaturation>(c, t, x, y, s);
}
// The two saturations are multiplied: 127 and 200 give (128 x 200) >> 8 = 100.
void BlitPixelColorMulSaturation(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawColorMulSaturation>(c, t, x, y, s);
}
uint8_t MixPixelCopyS(YColor& dest, YColor& colour) noexcept { return MixPixel<kDrawCopyS>(dest, colour); }
uint8_t MixPixelCopyV(YColor& dest, YColor& colour) noexcept { return MixPixel<kDrawCopyV>(dest, colour); }

void PaintPixelCombine(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawCombine>(c, t, x, y, v);
}
void PaintPixelScreen(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawScreen>(c, t, x, y, v);
}
void PaintPixelModulateScreen(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawModulateScreen>(c, t, x, y, v);
}
void PaintPixelScreenModulate(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawScreenModulate>(c, t, x, y, v);
}
void PaintPixelColor(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawColor>(c, t, x, y, v);
}
void PaintPixelColorWithSaturation(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawColorWithSaturation>(c, t, x, y, v);
}
void PaintPixelColorMulSaturation(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawColorMulSaturation>(c, t, x, y, v);
}
// A white colour leaves pixels unchanged and a black one stretches them 17 times around 127: at
// full weight d = 130 becomes 178.
void PaintPixelIncContrast(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawIncContrast>(c, t, x, y, v);
}
void PaintPixelAlphaBlend(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawAlphaBlend>(c, t, x, y, v);
}
void PaintPixelModulate(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawModulate>(c, t, x, y, v);
}
// Besides mixing, this adds w to the destination's alpha, capped at 255.
void PaintPixelOverlay(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawOverlay>(c, t, x, y, v);
}
// Only the colour's alpha matters here, through the weight; its red, green and blue are ignored.
void PaintPixelInvert(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawInvert>(c, t, x, y, v);
}
// The weight scales the amount added: w = 128 with s = 255 adds 128, so d = 200 saturates at 255.
void PaintPixelAdd(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawAdd>(c, t, x, y, v);
}
void PaintPixelSubtract(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawSubtract>(c, t, x, y, v);
}
void PaintPixelAverage(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawAverage>(c, t, x, y, v);
}
void PaintPixelMin(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawMin>(c, t, x, y, v);
}
void PaintPixelMax(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawMax>(c, t, x, y, v);
}
// Scaling keeps the channel ratios: white at w = 128 turns (100, 50, 0) into (228, 114, 0). Black
// has no ratio to keep and becomes grey 128.
void PaintPixelLighten(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawLighten>(c, t, x, y, v);
}
void PaintPixelDarken(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawDarken>(c, t, x, y, v);
}
// One-sided: a channel where the destination is brighter than the colour tends to 0.
void PaintPixelDifference(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawDifference>(c, t, x, y, v);
}
void PaintPixelDecContrast(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawDecContrast>(c, t, x, y, v);
}
void PaintPixelLightenByContrast(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawLightenByContrast>(c, t, x, y, v);
}
// Black at w = 128 gives k = 128, so d = 200 becomes 72 x 255 / 127 = 144. At k = 255 the operator
// returns 0 without dividing by zero.
void PaintPixelDarkenByContrast(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawDarkenByContrast>(c, t, x, y, v);
}
void PaintPixelCopyS(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixelThroughMixer<kDrawCopyS>(c, t, x, y, v);
}
void PaintPixelCopyV(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixelThroughMixer<kDrawCopyV>(c, t, x, y, v);
}
