// YDrawerToYBitmap: the software drawer. It paints into a 32-bit YBitmap with integer arithmetic
// only; its clip rectangle is the bitmap's own, and it never reaches outside the pixels.
//
//   YBitmap target;  target.SetSize(64, 32);
//   YDrawerToYBitmap drawer(target);
//   drawer.SetClipRect({-5, 10, 100, 20});                 // the clip becomes (0, 10, 63, 20)
//   drawer.BitBlt({0, 0, 15, 15}, &icon, {}, 255, kDrawAlphaBlend);
//
// The bitmap, the style and the painted control are borrowed and must outlive the drawer. The
// drawing operations copy their rectangles and colours, draw nothing for a mode outside 1 to 26, and
// run their pixel loop inside the error guard under their qualified name: a YException ends the
// call quietly, anything else is reported as "SYSTEM EXCEPTION! YDrawerToYBitmap::<operation>";
// pixels already written stay. Only Copy (12) of BitBlt marks the bitmap changed. A paletted target
// is never drawn into. The filled triangles, polygons and graphs keep their edge list and working
// block in the drawer: after its first fill a drawer's fills allocate nothing unless the outline has
// more edges than any before. GUI thread only.
#pragma once

#include "core/image/YBitmap.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/drawers/base/YForwardingDrawer.h"
#include "gui/drawers/shapes/YPolygonFillScratch.h"

class YControl;
class YStyle;

class YDrawerToYBitmap : public YDrawer {
 public:
  explicit YDrawerToYBitmap(YBitmap& bitmap) noexcept : bitmap_(bitmap) {}

  int32_t GetWidth() const override { return bitmap_.Width(); }
  int32_t GetHeight() const override { return bitmap_.Height(); }

  // The look-ups ask the style with the painted control and the control state; a drawer without a
  // style answers as the frameless base style does. GetFont(-1) asks for the painted control's font
  // number (0 without a control); GetColor and AdjustColor without a control leave the state aside.
  const YAlphaMask* GetStyleIcon(int32_t number) override;
  const YBitmap* GetStyleRecord(int32_t number) override;
  YFont* GetFont(int32_t number) override;
  YColor& GetColor(YColor& out, int32_t number) override;
  YColor& AdjustColor(YColor& out, YColor colour) override;
  int32_t GetMetric(int32_t number) override;
  int32_t Scale(int32_t length) override;
  int32_t Scale2(int32_t length) override;
  uint8_t& GetControlState(uint8_t& out) override {
    out = controlState_;
    return out;
  }
  void SetControlState(uint8_t state) override { controlState_ = state; }

  YRect GetClipRect() const override { return bitmap_.GetClipRect(); }
  // Left and top at least 0, right and bottom at most width - 1 and height - 1; a rectangle outside
  // the bitmap (or any rectangle on an empty bitmap) becomes empty.
  void SetClipRect(const YRect& clip) override;

  // Copy (12) copies whole pixels, alpha ignored; every other mode weights each source pixel by
  // ((its alpha + 1) x alpha) >> 8. A null source draws nothing.
  void BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
              YDrawMode mode) override;
  // Weight ((colour alpha + 1) x mask byte) >> 8; Copy (12) writes the colour with that alpha as a
  // whole pixel. A null mask draws nothing.
  void AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos, const YColor& colour,
                 YDrawMode mode) override;
  // Every glyph's mask painted as by AlphaMask, glyph by glyph in layout order; the rectangle places
  // and wraps the lines, only the clip cuts them. A null font or one without a face draws nothing.
  void AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                      const YColor& colour, YDrawMode mode) override;

  YBitmap& GetBitmap() const noexcept { return bitmap_; }
  void SetStyle(YStyle* style) noexcept { style_ = style; }
  YStyle* GetStyle() const noexcept { return style_; }
  void SetPaintedControl(YControl* control) noexcept { control_ = control; }
  YControl* GetPaintedControl() const noexcept { return control_; }

 private:
  YStyle& LookUpStyle() const;

  YBitmap& bitmap_;
  YStyle* style_ = nullptr;
  YControl* control_ = nullptr;
  uint8_t controlState_ = 0;
  YPolygonFillScratch polygonScratch_;

  // ---- rotated and sector blits ----
 public:
  // sourceRect mapped onto destination as passed and turned by angle (radians, anticlockwise on
  // screen) about its centre, sampled bilinearly; pixels whose position leaves sourceRect keep their
  // colour, so do all of a destination one pixel wide or high. Copy (12) writes the sample with alpha
  // ((sample alpha + 1) x alpha) >> 8, like every other mode's weight. A null or empty source draws
  // nothing.
  void RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, float angle,
                  uint8_t alpha, YDrawMode mode) override;
  // sourceRect stretched onto destination without interpolation, painted only where a pixel's
  // direction from destination's centre (clockwise from straight down, in (0, 2 pi]) lies between
  // a and b, in either order; weights as RotatedBlt. A source rectangle starting at or past the
  // source's right or bottom edge, or an angle that is not a number, draws nothing.
  void StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect, double a, double b,
                     uint8_t alpha, YDrawMode mode) override;

  // ---- one-axis stretched and pattern blits ----
  // sourceRect's columns stretched across destination (bilinear, nearest for a source under 2 pixels
  // wide or high), its rows repeated down it from destination's unclipped top; StretchBltV the same
  // with rows and columns swapped. Each sample weighs ((its alpha + 1) x alpha) >> 8; Copy (12)
  // writes the sample's colour with that alpha, unmixed. Positions past the source are clamped onto
  // it; a band with no row (column) inside the source draws nothing. A null or empty source draws
  // nothing.
  void StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                   YDrawMode mode) override;
  void StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                   YDrawMode mode) override;
  // sourceRect of pattern tiled over destination from its unclipped top-left corner, each pixel
  // weighted and Copy written as by StretchBltH. A tile reaching outside the pattern is cut to it; a
  // null or empty pattern, or a tile with nothing inside it, draws nothing.
  void PatBlt(const YRect& destination, const YBitmap* pattern, const YRect& sourceRect, uint8_t alpha,
              YDrawMode mode) override;

  // ---- stretched blit ----
  // sourceRect of source scaled onto destination, bilinear, its corner pixels onto destination's
  // corner pixels; clipping never moves the picture. Copy (12) writes the sample's colour with alpha
  // ((sample alpha + 1) x alpha) >> 8, unmixed; every other mode weights the sample so and combines it
  // as BitBlt does. Nothing marks the bitmap changed. A null or empty source, a reversed source
  // rectangle or an empty destination draws nothing; a source rectangle reaching outside the source
  // draws only where it maps inside.
  void StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                  YDrawMode mode) override;
  // The destination in doubles, not rounded: as the OpenGL drawer lays its textured quad, the
  // destination's edges lie half a pixel outside its corners and sourceRect's outer pixel edges lie
  // on them; the pixels whose centres lie from left - 0.5 (included) to right + 0.5 (excluded) and
  // from top - 0.5 (excluded) to bottom + 0.5 (included) (YStretchMapping::MapPlaced) take the
  // sample a texture unit's bilinear filter takes at the point their centre maps to
  // (YTextureFilterRuns.h), positions past the source clamped onto its edge pixels (so pixels around
  // sourceRect are read near its edges, as a texture's filter reads them). Weights and modes as
  // StretchBlt. A corner that is not finite, a reversed destination or source rectangle, or a null or
  // empty source draws nothing.
  void StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                   const YRect& sourceRect, uint8_t alpha, YDrawMode mode) override;

  // ---- lines and polylines ----
 public:
  // Integer lines one pixel wide, each split across its minor axis by the walk's error term, both end
  // pixels solid; anti-aliased LineToF lines sampled one pixel apart, each sample shared among its
  // four pixels. Only the style's colour and mode are read. A LineTo run (LineTo and one-point
  // LineToF calls, ended by LineToF()) counts every call in GetLineToCount(); its first call only
  // records its point, later ones draw from the bitmap's current point (CurrentPoint, CurrentPointF)
  // and move it to their point as given. A mode outside 1 to 26 draws nothing but still counts; a
  // point equal to the current one (within 1e-10 for LineToF) draws nothing. Line and the two-point
  // LineToF draw one segment and change no run state; PolyLine and PolyLineF draw an open polyline
  // through the points moved by offset (repeated points dropped) and leave the current point at the
  // last one drawn to, the count alone. Ends anywhere in int32 (offset sums in 64 bits); ends that
  // are not finite or beyond the double range draw nothing.
  void LineTo(const YPoint& point, const YLineStyle& style) override;
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& style) override;
  void LineToF(const YPointF& point, const YLineStyle& style) override;
  void LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) override;
  void LineToF() override;
  void PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style, const YPoint& offset) override;
  void PolyLineF(const YPointArray& points, const YLineStyle& style, const YPoint& offset) override;
  int32_t GetLineToCount() const noexcept { return lineToCount_; }

 private:
  int32_t lineToCount_ = 0;

  // ---- rectangle outlines ----
 public:
  // The rectangle's corners put in order, then its one-pixel outline inside the clip painted in mode
  // at weight = the colour's alpha: the top and bottom rows, then the left and right columns between
  // them; a side whose row or column lies outside the clip is skipped whole. Where sides coincide (one
  // row high, one column wide) the pixels are painted twice. Copy (12) stores the whole colour; no
  // mode marks the bitmap changed. Bounds may lie anywhere in int32.
  void Rectangle(YRect rectangle, YColor colour, YDrawMode mode) override;

  // ---- filled rectangles and the single pixel ----
  // The rectangle's corners put in order, then every pixel of it inside the clip painted in mode at
  // weight = the colour's alpha. Copy (12), and AlphaBlend (1) with an opaque colour, store the
  // whole colour and mark the bitmap changed; every other mode keeps the pixels' alpha (Overlay and
  // Average excepted) and leaves the flag alone.
  void FillRectangle(YRect rectangle, YColor colour, YDrawMode mode) override;
  // All four bytes of colour at point when it lies inside the clip; no mode, no change flag.
  void SetPixel(YPoint point, const YColor& colour) override;

  // ---- gradients ----
  // The rectangle's corners put in order, then one FillRectangle per column (direction 1) or row
  // (any other direction) from the first colour to the second.
  void FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction, YDrawMode mode) override;

  // ---- rounded rectangles and circles ----
  // The caller's rectangle is ordered in place whatever the mode, then the outline (one pixel wide,
  // anti-aliased corner arcs) or the filled shape (anti-aliased rim) of corner radius `radius`,
  // limited to half the rectangle's smaller extent, is painted inside the clip; a radius of 0 or
  // less gives the plain border or the plain filled rectangle. See YBitmapRoundRect.h for the pixels
  // and their coverages. Nothing marks the bitmap changed.
  void RoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) override;
  void FillRoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) override;
  // The anti-aliased outline of the circle of radius `radius` around centre, and the disc (a radius
  // of 0 draws nothing there). A negative radius, a radius above 46,340, or a centre so far out that
  // centre +- radius leaves the int32 range, draws nothing. See YBitmapCircle.h.
  void Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override;
  void FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override;

  // ---- triangles, polygons and graphs ----
  // Whole pixels by the non-zero winding rule, every row from the smallest to the largest vertex y
  // inside the clip, each span from ceil(opening edge) to floor(closing edge) and at least one
  // pixel, vertices and pixels on edges included, none painted twice; see YBitmapPolygon.h. The
  // polygons move every point by offset (integer sums in 64 bits; floating-point sums as doubles,
  // truncated toward zero; a point that is not finite draws nothing) and close the last point to
  // the first. Vertices beyond +-32767 are clipped to that square first. Nothing marks the bitmap
  // changed.
  void FillTriangle(YPoint p1, YPoint p2, YPoint p3, YColor colour, YDrawMode mode) override;
  void FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                   const YPoint& offset) override;
  void FillPolygon(const YPointArray& points, YColor colour, YDrawMode mode, const YPoint& offset) override;
  // PolyLineF, unchanged.
  void PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style, const YPoint& offset) override;
  // The curve (at least 2 points) closed down to y = baseLine, filled through this drawer's own
  // floating-point FillPolygon with the colours' second colour: the two base points are appended to
  // the caller's array and cut off again (also when the fill throws), so its count and points are
  // as before; its storage may have moved.
  void PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours, YDrawMode mode,
                            const YPoint& offset) override;
  // The band between first (at least 2 points) and second, second appended to first in reverse
  // order for the fill and cut off again as above.
  void PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor colour, YDrawMode mode,
                                    const YPoint& offset) override;
};

// The window's back-buffer drawer: a software drawer on the window's bitmap whose style look-ups
// (GetStyleIcon to SetControlState) go unchanged to the drawer it wraps (the window's style drawer);
// everything else is the software drawer's.
//
//   YBackBufferDrawer drawer(styleDrawer, backBuffer);
using YBackBufferDrawer = YForwardingDrawer<YDrawerToYBitmap>;
