// The rectangle outline loops behind the drawer's Rectangle: one instance per draw mode, so the mode
// is decided once per call. They work on a target YBitmap.
//
//   RectanglePerMode<kDrawScreen>(target, {2, 2, 7, 6}, 0x80FF0000u);   // corners already in order
//
// The sides are painted in this order, each cut to the clip once (YRectOutline.h): the top row and
// the bottom row left to right, then the left and the right column over the rows between them, top
// to bottom. Every pixel gets the mode's shape operator at coverage 255 (weight = the colour's
// alpha), one pixel at a time, so where two sides coincide (one row high, one column wide) the
// pixel gets the operator twice, the second time on the first one's result. Depending on the mode a
// side's loop calls the named operator per pixel (PaintPixelCombine, ...), computes its arithmetic
// inline, or hands the column to the mode's span writer; the pixels come out the same.
// Copy (12) goes through YBitmap::OutlineRectWithColor and DecContrast (24) through its span writers
// instead; there is no instance for them. The change flag is never set; nothing allocates or throws.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YRectOutline.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/shapes/YSpanWriters.h"

namespace outline_detail {

using PixelOperator = void (*)(const YColor&, YBitmap&, int32_t, int32_t, uint8_t) noexcept;
using ColumnWriter = void (*)(YBitmap&, int32_t, int32_t, int32_t, const YColor&) noexcept;

// The modes whose sides call their named operator for each pixel.
template <YDrawMode Mode>
inline constexpr bool kCallsOperator = Mode == kDrawCombine || (Mode >= kDrawScreen && Mode <= kDrawColorMulSaturation) ||
                                       Mode == kDrawIncContrast;

template <YDrawMode Mode>
constexpr PixelOperator PerPixelOperator() {
  static_assert(kCallsOperator<Mode>);
  if constexpr (Mode == kDrawCombine) return PaintPixelCombine;
  if constexpr (Mode == kDrawScreen) return PaintPixelScreen;
  if constexpr (Mode == kDrawModulateScreen) return PaintPixelModulateScreen;
  if constexpr (Mode == kDrawScreenModulate) return PaintPixelScreenModulate;
  if constexpr (Mode == kDrawColor) return PaintPixelColor;
  if constexpr (Mode == kDrawColorWithSaturation) return PaintPixelColorWithSaturation;
  if constexpr (Mode == kDrawColorMulSaturation) return PaintPixelColorMulSaturation;
  if constexpr (Mode == kDrawIncContrast) return PaintPixelIncContrast;
}

inline void OverlayColumn(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept {
  target.PaintVerticalLine(x, y0, y1, colour);
}

// The modes whose inline rows come with a column writer of their own.
template <YDrawMode Mode>
inline constexpr bool kHasColumnWriter = Mode == kDrawModulate || Mode == kDrawOverlay || Mode == kDrawInvert ||
                                         (Mode >= kDrawAverage && Mode <= kDrawMax) || Mode == kDrawDifference ||
                                         Mode == kDrawLightenByContrast || Mode == kDrawDarkenByContrast;

template <YDrawMode Mode>
constexpr ColumnWriter ColumnWriterOf() {
  static_assert(kHasColumnWriter<Mode>);
  if constexpr (Mode == kDrawModulate) return PaintVerticalSpanModulate;
  if constexpr (Mode == kDrawOverlay) return OverlayColumn;
  if constexpr (Mode == kDrawInvert) return PaintVerticalSpanInvert;
  if constexpr (Mode == kDrawAverage) return PaintVerticalSpanAverage;
  if constexpr (Mode == kDrawMin) return PaintVerticalSpanMin;
  if constexpr (Mode == kDrawMax) return PaintVerticalSpanMax;
  if constexpr (Mode == kDrawDifference) return PaintVerticalSpanDifference;
  if constexpr (Mode == kDrawLightenByContrast) return PaintVerticalSpanLightenByContrast;
  if constexpr (Mode == kDrawDarkenByContrast) return PaintVerticalSpanDarkenByContrast;
}

// CopyS and CopyV mix through their mixers, which overwrite the colour they are handed: a fresh
// copy per pixel, its alpha (the weight at coverage 255) already the colour's own.
template <YDrawMode Mode>
void MixThroughCopyMixer(uint32_t& dest, YColor colour) noexcept {
  if constexpr (Mode == kDrawCopyS) {
    MixPixelCopyS(dest, colour);
  } else {
    MixPixelCopyV(dest, colour);
  }
}

template <YDrawMode Mode>
void PaintRow(YBitmap& target, int32_t y, const YRectOutline& o, YColor colour) noexcept {
  if constexpr (kCallsOperator<Mode>) {
    for (int32_t x = o.rowFirst; x <= o.rowLast; ++x) PerPixelOperator<Mode>()(colour, target, x, y, 255);
  } else if constexpr (Mode == kDrawCopyS || Mode == kDrawCopyV) {
    uint32_t* const row = target.Pixels() + int64_t{y} * target.Width();
    for (int32_t x = o.rowFirst; x <= o.rowLast; ++x) MixThroughCopyMixer<Mode>(row[x], colour);
  } else {
    span_detail::BlendRowRun<Mode>(target, y, o.rowFirst, o.rowLast, colour, static_cast<int32_t>(colour >> 24));
  }
}

template <YDrawMode Mode>
void PaintColumn(YBitmap& target, int32_t x, const YRectOutline& o, YColor colour) noexcept {
  if constexpr (kCallsOperator<Mode>) {
    for (int32_t y = o.columnFirst; y <= o.columnLast; ++y) PerPixelOperator<Mode>()(colour, target, x, y, 255);
  } else if constexpr (Mode == kDrawCopyS || Mode == kDrawCopyV) {
    const int64_t stride = target.Width();
    uint32_t* const pixels = target.Pixels();
    for (int64_t y = o.columnFirst; y <= o.columnLast; ++y) MixThroughCopyMixer<Mode>(pixels[y * stride + x], colour);
  } else if constexpr (kHasColumnWriter<Mode>) {
    ColumnWriterOf<Mode>()(target, x, o.columnFirst, o.columnLast, colour);
  } else {
    span_detail::BlendColumnRun<Mode>(target, x, o.columnFirst, o.columnLast, colour,
                                      static_cast<int32_t>(colour >> 24));
  }
}

}  // namespace outline_detail

template <YDrawMode Mode>
void RectanglePerMode(YBitmap& target, const YRect& rect, YColor colour) noexcept {
  static_assert(IsDrawingMode(Mode) && Mode != kDrawCopy && Mode != kDrawDecContrast);
  if (target.Pixels() == nullptr) return;
  // At weight 0 only Overlay and Average (on transparent pixels) change anything.
  if (colour >> 24 == 0 && Mode != kDrawOverlay && Mode != kDrawAverage) return;
  const YRectOutline o = ClipRectOutline(rect, target.GetClipRect());
  if (o.top) outline_detail::PaintRow<Mode>(target, rect.top, o, colour);
  if (o.bottom) outline_detail::PaintRow<Mode>(target, rect.bottom, o, colour);
  if (o.left) outline_detail::PaintColumn<Mode>(target, rect.left, o, colour);
  if (o.right) outline_detail::PaintColumn<Mode>(target, rect.right, o, colour);
}
