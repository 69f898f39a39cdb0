/*
 * Draws a styled box: a fill, then a border whose form depends on the corner type. DrawStyleShape
 * first settles whether the corners need special work; if not, straight bands or a plain rectangle
 * do, and otherwise round, cut-off and exterior corners have their own branches. The two band
 * methods paint the straight stretches, with an inset that leaves the ends to whatever draws the
 * corners.
 */
#include "core/containers/YInlineArray.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YDrawerClipGuard.h"
#include "gui/drawers/base/YStyleShape.h"

namespace {

// The outlines of a shape have at most nine points: they stay in the array's inline storage.
class ShapePoints {
 public:
  // Room is taken up front because Add writes at the current count and only then raises it.
  ShapePoints() { points_.SetCapacity(kMaxPoints); }
  void Add(int32_t x, int32_t y) {
    points_[points_.Count()] = YPoint{x, y};
    points_.SetCount(points_.Count() + 1);
  }
  void Clear() { points_.SetCount(0); }
  const YInlineAlignedArray<YPoint>& Get() const { return points_; }

 private:
  static constexpr int32_t kMaxPoints = 9;
  YInlineAlignedArray<YPoint> points_;
};

bool Alpha(YColor colour) { return (colour >> 24) != 0; }

}  // namespace

// The inset shortens each band at both ends: rows 0 to 99 with inset 3 leave 3 to 96.
void YDrawer::FillShapeVerticalBands(const YStyleShape& shape, int32_t inset, bool left, bool right) {
  const YRect& r = shape.rectangle;
  const int32_t u = shape.borderWidth;
  if (left) FillRectangle(YRect{r.left, r.top + inset, r.left + u - 1, r.bottom - inset}, shape.borderColour,
                          shape.borderMode);
  if (right) FillRectangle(YRect{r.right - u + 1, r.top + inset, r.right, r.bottom - inset}, shape.borderColour,
                           shape.borderMode);
}

void YDrawer::FillShapeHorizontalBands(const YStyleShape& shape, int32_t inset, bool top, bool bottom) {
  const YRect& r = shape.rectangle;
  const int32_t u = shape.borderWidth;
  if (top) FillRectangle(YRect{r.left + inset, r.top, r.right - inset, r.top + u - 1}, shape.borderColour,
                         shape.borderMode);
  if (bottom) FillRectangle(YRect{r.left + inset, r.bottom - u + 1, r.right - inset, r.bottom}, shape.borderColour,
                            shape.borderMode);
}

void YDrawer::DrawStyleShape(const YStyleShape& shape) {
  const bool border = Alpha(shape.borderColour);
  const bool fill = Alpha(shape.fillColour);
  if (!border && !fill) return;
  const int32_t L = shape.rectangle.left, T = shape.rectangle.top, R = shape.rectangle.right,
                B = shape.rectangle.bottom;
  const int32_t u = shape.borderWidth, o = shape.cornerSize;
  const int32_t type = shape.cornerType;

  const auto drawFill = [&] {
    if (!fill) return;
    // With a visible border of 3 the fill starts 3 pixels in, so the border is not blended over
    // it; without one it reaches the edge.
    const int32_t in = border ? u : 0;
    const YRect area{L + in, T + in, R - in, B - in};
    if (shape.fillColour == shape.secondFillColour) {
      FillRectangle(area, shape.fillColour, shape.fillMode);
    } else {
      FillGradient(area, shape.fillColour, shape.secondFillColour, shape.gradientType, shape.fillMode);
    }
  };
  // Corner types 3 to 8: single bands of the border; true when the type was one of them.
  const auto drawLines = [&]() -> bool {
    switch (type) {
      case YStyleShape::kRoundLeftLine: FillShapeVerticalBands(shape, u, true, false); return true;
      case YStyleShape::kRoundRightLine: FillShapeVerticalBands(shape, u, false, true); return true;
      case YStyleShape::kRoundLeftRightLine: FillShapeVerticalBands(shape, u, true, true); return true;
      case YStyleShape::kRoundTopLine: FillShapeHorizontalBands(shape, u, true, false); return true;
      case YStyleShape::kRoundBottomLine: FillShapeHorizontalBands(shape, u, false, true); return true;
      case YStyleShape::kRoundTopBottomLine: FillShapeHorizontalBands(shape, u, true, true); return true;
      default: return false;
    }
  };

  const bool roundOrTriangle = type == YStyleShape::kRound || type == YStyleShape::kTriangle;
  // kRound and kTriangle need a corner size, the other types a border wider than 1. A line type
  // can thus land on either side, which is why both paths call drawLines.
  const bool shaped = type != YStyleShape::kNormal && (roundOrTriangle ? o > 0 : u > 1);
  if (!shaped) {
    drawFill();
    if (!border || drawLines()) return;
    if (u > 1) {
      // Sides take the full height, top and bottom fit between them: corner pixels are painted
      // once, which matters for a translucent border.
      FillShapeVerticalBands(shape, 0, true, true);
      FillShapeHorizontalBands(shape, u, true, true);
    } else {
      Rectangle(YRect{L, T, R, B}, shape.borderColour, shape.borderMode);
    }
    return;
  }

  if (type == YStyleShape::kRound) {
    if (fill) {
      YRect area{L, T, R, B};
      FillRoundRectangle(area, o, shape.fillColour, shape.fillMode);
    }
    if (border) {
      YRect area{L, T, R, B};
      RoundRectangle(area, o, shape.borderColour, shape.borderMode);
    }
    return;
  }

  if (type == YStyleShape::kTriangle && u < o) {
    ShapePoints points;
    const YPoint origin{0, 0};
    // A thin border is one closed line. FillPolygon gets the eight points as they are; PolyLine
    // needs the first one again at the end, the ninth that the array has room for.
    if (u <= 1) {
      points.Add(L, T + o);
      points.Add(L, B - o);
      points.Add(L + o, B);
      points.Add(R - o, B);
      points.Add(R, B - o);
      points.Add(R, T + o);
      points.Add(R - o, T);
      points.Add(L + o, T);
      if (fill) FillPolygon(points.Get(), shape.fillColour, shape.fillMode, origin);
      if (border) {
        points.Add(L, T + o);
        PolyLine(points.Get(), YLineStyle{shape.borderColour, 1, shape.borderMode}, origin);
      }
      return;
    }
    if (fill) {
      points.Add(L + u, T + o);
      points.Add(L + u, B - o);
      points.Add(L + o, B - u);
      points.Add(R - o, B - u);
      points.Add(R - u + 1, B - o);
      points.Add(R - u + 1, T + o);
      points.Add(R - o, T + u - 1);
      points.Add(L + o, T + u - 1);
      FillPolygon(points.Get(), shape.fillColour, shape.fillMode, origin);
    }
    if (border) {
      // One four-sided piece per corner: with L and T 0, u 2 and o 8 the first joins (0, 8), (2,
      // 8), (9, 2) and (9, 0). The bands below start at 9, hence their inset of o + 1.
      const YPoint pieces[4][4] = {
          {{L, T + o}, {L + u, T + o}, {L + o + 1, T + u}, {L + o + 1, T}},
          {{L, B - o - 1}, {L + u, B - o - 1}, {L + o + 1, B - u}, {L + o + 1, B}},
          {{R, B - o - 1}, {R - u, B - o - 1}, {R - o, B - u}, {R - o, B}},
          {{R, T + o}, {R - u, T + o}, {R - o, T + u}, {R - o, T}},
      };
      for (const auto& piece : pieces) {
        points.Clear();
        for (const YPoint& p : piece) points.Add(p.x, p.y);
        FillPolygon(points.Get(), shape.borderColour, shape.borderMode, origin);
      }
      FillShapeVerticalBands(shape, o + 1, true, true);
      FillShapeHorizontalBands(shape, o + 1, true, true);
    }
    return;
  }

  drawFill();
  if (!border) return;
  if (drawLines()) return;
  if (type == YStyleShape::kRoundExterior) {
    {
      const YRect squares[4] = {{L, T, L + u - 1, T + u - 1},
                                {L, B - u + 1, L + u - 1, B},
                                {R - u + 1, B - u + 1, R, B},
                                {R - u + 1, T, R, T + u - 1}};
      // Each centre lies one pixel diagonally inside its square, so the clip lets through only
      // about a quarter of the circle, curving outwards.
      const YPoint centres[4] = {{L + u, T + u}, {L + u, B - u}, {R - u, B - u}, {R - u, T + u}};
      YDrawerClipGuard clip(*this, squares[0]);
      for (int i = 0; i < 4; ++i) {
        // The overlap is taken with the saved clip, so one square does not limit the next, and a
        // square out of sight does not stop the later ones.
        if (i > 0) clip.SetClip(squares[i], true);
        if (!clip.IsEmpty()) FillCircle(centres[i], u, shape.borderColour, shape.borderMode);
      }
      // The bands lie outside the last square and need the old clip.
      clip.Restore();
    }
    FillShapeVerticalBands(shape, u, true, true);
    FillShapeHorizontalBands(shape, u, true, true);
  } else if (type == YStyleShape::kTriangleExterior) {
    // The outermost row is the shortest; each row further in gains one pixel at both ends, which
    // forms the slanted corners.
    for (int32_t c = 0; c < u; ++c) {
      const int32_t a = L + u - 1 - c, b = R - u + c;
      // In a box narrower than two borders a can pass b: L 0, R 5 and u 4 start with 3 and 1, so
      // the ends are put in order.
      const int32_t from = a < b ? a : b, to = a < b ? b : a;
      FillRectangle(YRect{from, T + c, to, T + c}, shape.borderColour, shape.borderMode);
      FillRectangle(YRect{from, B - c, to, B - c}, shape.borderColour, shape.borderMode);
    }
    FillShapeVerticalBands(shape, u, true, true);
  }
}
