// YStylePen: vector strokes and fills on a software drawer, in the coordinates of a picture of
// `units` x `units` that is drawn `factor` times larger (and halved down afterwards, which is what
// smooths the edges: the drawer's polygons cover whole pixels). A unit square (x, y)-(x + 1, y + 1)
// is one pixel of the final picture at scale 1.
//
//   YBitmap canvas;  canvas.SetSize(104, 104);  canvas.Fill(0);
//   YStylePen pen(canvas, 4.0);                         // a 26 x 26 icon drawn at 4 x
//   pen.Stroke({{6, 13}, {20, 13}}, 2.5, YStylePen::Caps::kRound);
//
// Every shape is a polygon of the drawer (discs and arcs are walked in short steps); round joins and
// caps are discs. The pen paints in its colour over what is there (both with their alpha), or,
// erasing, makes what it covers transparent.
#pragma once

#include <vector>

#include "core/containers/YInlineArray.h"
#include "core/image/YBitmap.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

class YStylePen {
 public:
  enum class Caps { kRound, kButt };

  YStylePen(YBitmap& canvas, double factor);

  void SetColor(YColor colour) noexcept { colour_ = colour; }
  void SetErasing(bool erasing) noexcept { erasing_ = erasing; }

  void Polygon(const std::vector<YPointF>& points);
  void Disc(YPointF centre, double radius);
  // A ring of the given width centred on the circle.
  void Ring(YPointF centre, double radius, double width);
  // The open polyline (closed: back to its first point) with round joins.
  void Stroke(const std::vector<YPointF>& points, double width, Caps caps, bool closed = false);
  // The arc from angle a to angle b (degrees, 0 pointing right, growing clockwise on screen).
  void Arc(YPointF centre, double radius, double a, double b, double width, Caps caps);
  void Rectangle(double left, double top, double right, double bottom);
  void RoundRectangle(double left, double top, double right, double bottom, double radius);

 private:
  YPointF Map(YPointF point) const noexcept;
  void FillMapped(const YPointArray& points);
  void Segment(YPointF from, YPointF to, double width);

  YBitmap& canvas_;
  YBitmap layer_;  // the shape being drawn, before it goes onto the canvas
  YDrawerToYBitmap drawer_{layer_};
  double factor_;
  YColor colour_ = 0xFFFFFFFFu;
  bool erasing_ = false;
};
