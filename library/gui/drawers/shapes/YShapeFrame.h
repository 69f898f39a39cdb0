// The frame every shape primitive of the software drawer shares: its rectangle put in order in its
// own copy, nothing drawn for a mode outside 1 to 26 or into a target without 32-bit pixels (a
// paletted or empty bitmap), the body run inside the error guard under the primitive's qualified
// name, and the mode handed to the body as a compile-time constant so that each mode gets a pixel
// loop of its own.
//
//   PaintShape(bitmap, kShapeFillRectangle, mode, [&](auto m) {
//     FillBitmapRect<m.value>(bitmap, rect, colour);
//   });
//
// A YException ends the primitive quietly; anything else is reported as "SYSTEM EXCEPTION!
// <context>". Pixels written before a throw stay. The frame never marks the bitmap changed.
#pragma once

#include <utility>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "core/system/YException.h"
#include "gui/drawers/software/YBlitOperators.h"

// The guard's context texts of the shape primitives. Line also serves the two-point LineToF,
// PolyLine also PolyLineF, FillPolygon both of its forms.
inline constexpr char kShapeLineTo[] = "YDrawerToYBitmap::LineTo";
inline constexpr char kShapeLine[] = "YDrawerToYBitmap::Line";
inline constexpr char kShapeLineToF[] = "YDrawerToYBitmap::LineToF";
inline constexpr char kShapeRectangle[] = "YDrawerToYBitmap::Rectangle";
inline constexpr char kShapeFillRectangle[] = "YDrawerToYBitmap::FillRectangle";
inline constexpr char kShapeFillRectangleGradient[] = "YDrawerToYBitmap::FillRectangleGradient";
inline constexpr char kShapeRoundRectangle[] = "YDrawerToYBitmap::RoundRectangle";
inline constexpr char kShapeFillRoundRectangle[] = "YDrawerToYBitmap::FillRoundRectangle";
inline constexpr char kShapeCircle[] = "YDrawerToYBitmap::Circle";
inline constexpr char kShapeFillCircle[] = "YDrawerToYBitmap::FillCircle";
inline constexpr char kShapeFillTriangle[] = "YDrawerToYBitmap::FillTriangle";
inline constexpr char kShapePolyLine[] = "YDrawerToYBitmap::PolyLine";
inline constexpr char kShapeFillPolygon[] = "YDrawerToYBitmap::FillPolygon";
inline constexpr char kShapePaintHorizontalGraph[] = "YDrawerToYBitmap::PaintHorizontalGraph";
inline constexpr char kShapePaintHorizontalIntervalGraph[] = "YDrawerToYBitmap::PaintHorizontalIntervalGraph";

// left <= right and top <= bottom, by swapping where they are reversed.
constexpr void OrderCorners(YRect& rect) noexcept {
  if (rect.right < rect.left) std::swap(rect.left, rect.right);
  if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
}

// Runs body(std::integral_constant<YDrawMode, mode>) inside the guard named context, unless mode
// is outside 1 to 26 or target has no 32-bit pixels to draw into.
template <typename Body>
void PaintShape(YBitmap& target, const char* context, YDrawMode mode, Body&& body) {
  if (!IsDrawingMode(mode) || target.Pixels() == nullptr) return;
  YGuarded(context, [&] { WithDrawMode(mode, body); });
}
