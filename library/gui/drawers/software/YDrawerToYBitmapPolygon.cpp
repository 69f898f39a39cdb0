#include "core/system/YException.h"
#include "gui/drawers/shapes/YBitmapPolygon.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/drawers/shapes/YShapeFrame.h"

namespace {

// Cuts the caller's curve back to its own count when a graph call leaves, by return or by throw.
// The block the closing points grew stays with the caller's array: a curve painted again closes
// in it without a heap call (a shrink here would make every paint of a curve just below a power
// of two reallocate twice).
class YCurveCutBack {
 public:
  YCurveCutBack(YPointArray& points, int32_t count) noexcept : points_(points), count_(count) {}
  YCurveCutBack(const YCurveCutBack&) = delete;
  YCurveCutBack& operator=(const YCurveCutBack&) = delete;
  ~YCurveCutBack() { points_.SetCount(count_); }

 private:
  YPointArray& points_;
  int32_t count_;
};

}  // namespace

void YDrawerToYBitmap::FillTriangle(YPoint p1, YPoint p2, YPoint p3, YColor colour, YDrawMode mode) {
  PaintShape(bitmap_, kShapeFillTriangle, mode, [&](auto m) {
    const YPoint corners[3] = {p1, p2, p3};
    const YColor copy = colour;
    FillTriangleScanLines<decltype(m)::value>(bitmap_, corners, copy, &polygonScratch_);
  });
}

void YDrawerToYBitmap::FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                                   const YPoint& offset) {
  PaintShape(bitmap_, kShapeFillPolygon, mode, [&](auto m) {
    const YColor copy = colour;
    FillPolygonScanLines<decltype(m)::value>(bitmap_, points, offset, copy, &polygonScratch_);
  });
}

void YDrawerToYBitmap::FillPolygon(const YPointArray& points, YColor colour, YDrawMode mode, const YPoint& offset) {
  PaintShape(bitmap_, kShapeFillPolygon, mode, [&](auto m) {
    const YColor copy = colour;
    FillPolygonScanLinesF<decltype(m)::value>(bitmap_, points, offset, copy, &polygonScratch_);
  });
}

void YDrawerToYBitmap::PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style,
                                               const YPoint& offset) {
  PolyLineF(points, style, offset);
}

void YDrawerToYBitmap::PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours,
                                            YDrawMode mode, const YPoint& offset) {
  const int32_t count = points.Count();
  if (count < 2 || points.Items() == nullptr) return;
  YGuarded(kShapePaintHorizontalGraph, [&] {
    const YCurveCutBack cutBack(points, count);
    const double base = baseLine;
    const double lastX = points[count - 1].x, firstX = points[0].x;
    points.Add({lastX, base});
    points.Add({firstX, base});
    YColor fill = 0;
    colours.GetSecondColor(fill, 0.0f);
    FillPolygon(static_cast<const YPointArray&>(points), fill, mode, offset);
  });
}

void YDrawerToYBitmap::PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor colour,
                                                    YDrawMode mode, const YPoint& offset) {
  const int32_t count = first.Count();
  if (count < 2 || first.Items() == nullptr) return;
  YGuarded(kShapePaintHorizontalIntervalGraph, [&] {
    const YCurveCutBack cutBack(first, count);
    const YPointF* const back = second.Items();
    for (int32_t i = back == nullptr ? 0 : second.Count(); i-- > 0;) first.Add(back[i]);
    const YColor copy = colour;
    FillPolygon(static_cast<const YPointArray&>(first), copy, mode, offset);
  });
}
