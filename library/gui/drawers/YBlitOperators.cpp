/*
 * Applies a draw mode's BlitOperator to one pixel at a time. BlitPixel weights a per-pixel source
 * by the call colour's alpha, PaintPixel weights a fixed colour by coverage, and MixPixel combines
 * two colours without a bitmap. The named functions below each bind one mode to one of these
 * templates. Nothing here tests coordinates against the clip or the bitmap, so callers must do
 * that first, as RoundPainter does.
 */
#include "gui/drawers/YBlitOperators.h"

#include "core/image/YBitmap.h"

namespace {

template <YDrawMode Mode>
void BlitPixel(const YColor& call, YBitmap& target, int32_t x, int32_t y, YColor& source) noexcept {
  // Adding 1 lets 255 act as exactly one: source alpha 255 with call alpha 128 gives 256 x 128 >>
  // 8 = 128, and 128 with 255 also gives 128.
  const uint32_t w = (((source >> 24) + 1) * (call >> 24)) >> 8;
  // The caller's source keeps the reduced alpha, so passing the same variable again would weight
  // it twice.
  source = (source & 0x00FFFFFFu) | (w << 24);
  // The row offset is formed in 64 bits, so a large bitmap cannot overflow it.
  uint32_t& dest = target.Pixels()[int64_t{y} * target.Width() + x];
  dest = BlitOperator<Mode>(source, dest, static_cast<int32_t>(w));
}

template <YDrawMode Mode>
void PaintPixel(const YColor& colour, YBitmap& target, int32_t x, int32_t y, uint8_t coverage) noexcept {
  // Alpha 128 at coverage 100 gives 129 x 100 >> 8 = 50; full coverage gives the colour's own
  // alpha.
  const int32_t w = static_cast<int32_t>((((colour >> 24) + 1) * coverage) >> 8);
  uint32_t& dest = target.Pixels()[int64_t{y} * target.Width() + x];
  dest = BlitOperator<Mode>(colour, dest, w);
}

template <YDrawMode Mode>
uint8_t MixPixel(YColor& dest, YColor& colour) noexcept {
  const int32_t w = static_cast<int32_t>(colour >> 24);
  // Worked out before colour is overwritten below, and stored only at the end because the HSV step
  // still needs the old dest.
  const uint32_t mixed = BlitOperator<Mode>(colour, dest, w);
  // The colour takes the HSV result itself; at w = 255 that is exactly what was written.
  uint8_t sh = 0, ss = 0, sv = 0, dh = 0, ds = 0, dv = 0;
  ConvertRGBToHSV(colour, sh, ss, sv);
  ConvertRGBToHSV(dest, dh, ds, dv);
  if constexpr (Mode == kDrawCopyS) {
    // Hue and value stay those of dest and only the saturation comes from colour; the other branch
    // takes only the value from it.
    ConvertHSVToRGB(colour, dh, ss, dv);
  } else {
    ConvertHSVToRGB(colour, dh, ds, sv);
  }
  dest = mixed;
  // The result is the low byte of the newly written dest, not of colour.
  return static_cast<uint8_t>(dest & 255);
}

}  // namespace

void BlitPixelCombine(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawCombine>(c, t, x, y, s);
}
void BlitPixelScreen(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawScreen>(c, t, x, y, s);
}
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
void BlitPixelColorMulSaturation(const YColor& c, YBitmap& t, int32_t x, int32_t y, YColor& s) noexcept {
  BlitPixel<kDrawColorMulSaturation>(c, t, x, y, s);
}
uint8_t MixPixelCopyS(YColor& dest, YColor& colour) noexcept { return MixPixel<kDrawCopyS>(dest, colour); }
uint8_t MixPixelCopyV(YColor& dest, YColor& colour) noexcept { return MixPixel<kDrawCopyV>(dest, colour); }

// NamedOperator in YBitmapRoundRect.h takes the addresses of these painters, so their signatures,
// noexcept included, must match its function pointer type.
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
void PaintPixelIncContrast(const YColor& c, YBitmap& t, int32_t x, int32_t y, uint8_t v) noexcept {
  PaintPixel<kDrawIncContrast>(c, t, x, y, v);
}
