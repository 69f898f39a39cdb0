#include <cmath>
#include <cstdint>
#include <limits>

#include "gui/drawers/shapes/YBitmapLine.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/shapes/YShapeFrame.h"

namespace {

// Points closer than this in both coordinates make no segment of a LineToF run or a PolyLineF.
constexpr double kSamePointF = 1e-10;

bool SamePointF(const YPointF& a, const YPointF& b) noexcept {
  return std::fabs(a.x - b.x) < kSamePointF && std::fabs(a.y - b.y) < kSamePointF;
}

// The run counts calls; past two thousand million of them it stays where it is rather than wrap.
void CountRunCall(int32_t& count) noexcept {
  if (count < std::numeric_limits<int32_t>::max()) ++count;
}

}  // namespace

void YDrawerToYBitmap::LineTo(const YPoint& point, const YLineStyle& style) {
  const YColor colour = style.colour;
  YPoint& current = bitmap_.CurrentPoint();
  if (lineToCount_ <= 0) {
    current = point;
  } else if (IsDrawingMode(style.mode) && !(point == current)) {
    PaintShape(bitmap_, kShapeLineTo, style.mode,
               [&](auto m) { PaintLinePerMode<decltype(m)::value>(bitmap_, current, point, colour); });
    current = point;
  }
  CountRunCall(lineToCount_);
}

void YDrawerToYBitmap::Line(const YPoint& from, const YPoint& to, const YLineStyle& style) {
  const YColor colour = style.colour;
  PaintShape(bitmap_, kShapeLine, style.mode,
             [&](auto m) { PaintLinePerMode<decltype(m)::value>(bitmap_, from, to, colour); });
}

void YDrawerToYBitmap::LineToF(const YPointF& point, const YLineStyle& style) {
  const YColor colour = style.colour;
  YPointF& current = bitmap_.CurrentPointF();
  if (lineToCount_ <= 0) {
    current = point;
  } else if (IsDrawingMode(style.mode) && !SamePointF(point, current)) {
    PaintShape(bitmap_, kShapeLineToF, style.mode, [&](auto m) {
      YPointF p0 = current, p1 = point;
      PaintLineFPerMode<decltype(m)::value>(bitmap_, p0, p1, colour);
    });
    current = point;
  }
  CountRunCall(lineToCount_);
}

void YDrawerToYBitmap::LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) {
  const YColor colour = style.colour;
  PaintShape(bitmap_, kShapeLine, style.mode, [&](auto m) {
    YPointF p0 = from, p1 = to;
    PaintLineFPerMode<decltype(m)::value>(bitmap_, p0, p1, colour);
  });
}

void YDrawerToYBitmap::LineToF() { lineToCount_ = 0; }

void YDrawerToYBitmap::PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style,
                                const YPoint& offset) {
  const YColor colour = style.colour;
  const YPoint* const items = points.Items();
  const int32_t count = points.Count();
  if (items == nullptr || count < 2) return;
  PaintShape(bitmap_, kShapePolyLine, style.mode, [&](auto m) {
    // Sums in 64 bits: a point near the int32 limit moved by an offset draws where it lands. The
    // current point keeps the sum's low 32 bits, as a 32-bit sum would.
    const auto moved = [&](const YPoint& p) { return YPoint64{int64_t{p.x} + offset.x, int64_t{p.y} + offset.y}; };
    const auto store = [&](const YPoint64& p) {
      bitmap_.CurrentPoint() = YPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
    };
    YPoint64 previous = moved(items[0]);
    store(previous);
    for (int32_t i = 1; i < count; ++i) {
      const YPoint64 p = moved(items[i]);
      if (p == previous) continue;
      line_detail::PaintSegment<decltype(m)::value>(bitmap_, previous, p, colour);
      store(p);
      previous = p;
    }
  });
}

void YDrawerToYBitmap::PolyLineF(const YPointArray& points, const YLineStyle& style, const YPoint& offset) {
  const YColor colour = style.colour;
  const YPointF* const items = points.Items();
  const int32_t count = points.Count();
  if (items == nullptr || count < 2) return;
  PaintShape(bitmap_, kShapePolyLine, style.mode, [&](auto m) {
    const double ox = offset.x, oy = offset.y;
    YPointF& current = bitmap_.CurrentPointF();
    current = YPointF{items[0].x + ox, items[0].y + oy};
    YPointF last = current;
    for (int32_t i = 1; i < count; ++i) {
      const YPointF p{items[i].x + ox, items[i].y + oy};
      if (SamePointF(p, last)) continue;
      YPointF p0 = current, p1 = p;
      PaintLineFPerMode<decltype(m)::value>(bitmap_, p0, p1, colour);
      current = p;
      last = p;
    }
  });
}
