// YDrawer: the drawing interface every painter talks to, whatever the target (a bitmap, a window's
// back buffer). Every drawing operation paints only inside the current clip rectangle.
//
// The operations stand in the interface's fixed order: size, the style look-ups, the clip, the image
// operations and text, then lines and shapes, and the single pixel last.
// Rectangles are inclusive; colours are 0xAARRGGBB; a draw mode outside 1 to 26 draws nothing. An
// operation a drawer does not provide (yet) throws YException "Service \"...\" is not implemented."
// with kErrorNotImplemented. GUI thread only.
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/base/YLineStyle.h"

class YAlphaMask;
class YBitmap;
class YFont;
class YGraphColors;
class YString;
struct YStyleShape;

class YDrawer {
 public:
  YDrawer() = default;
  YDrawer(const YDrawer&) = delete;
  YDrawer& operator=(const YDrawer&) = delete;
  virtual ~YDrawer() = default;

  // ---- size ----
  virtual int32_t GetWidth() const;
  virtual int32_t GetHeight() const;

  // ---- style look-ups, for the control being painted and its state ----
  virtual const YAlphaMask* GetStyleIcon(int32_t number);
  virtual const YBitmap* GetStyleRecord(int32_t number);
  // number -1: the painted control's own control type.
  virtual YFont* GetFont(int32_t number);
  virtual YColor& GetColor(YColor& out, int32_t number);
  virtual YColor& AdjustColor(YColor& out, YColor colour);
  virtual int32_t GetMetric(int32_t number);
  virtual int32_t Scale(int32_t length);
  virtual int32_t Scale2(int32_t length);
  virtual uint8_t& GetControlState(uint8_t& out);
  virtual void SetControlState(uint8_t state);

  // ---- clip ----
  // The clip rectangle (inclusive bounds) that every later drawing operation respects.
  virtual YRect GetClipRect() const = 0;
  // Sets it; a drawer with a finite target clamps it to the target.
  virtual void SetClipRect(const YRect& clip) = 0;

  // ---- images and text ----
  // source's rectangle tiled over destination.
  virtual void PatBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                      YDrawMode mode);
  // source from sourcePos one to one into destination, each pixel weighted by its alpha and alpha.
  virtual void BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                      YDrawMode mode);
  // colour painted through mask from maskPos, each byte the coverage of its pixel.
  virtual void AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos, const YColor& colour,
                         YDrawMode mode);
  virtual void StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                          YDrawMode mode);
  // The destination in doubles, here each rounded to nearest (halves to even) for StretchBlt; the
  // software and OpenGL drawers place it between pixels instead.
  virtual void StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                           const YRect& sourceRect, uint8_t alpha, YDrawMode mode);
  // AlphaMask and BitBlt with the rectangle (and colour) taken by value.
  virtual void AlphaMaskByValue(YRect destination, const YAlphaMask* mask, YPoint maskPos, YColor colour,
                                YDrawMode mode);
  virtual void BitBltByValue(YRect destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                             YDrawMode mode);
  virtual void StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                           YDrawMode mode);
  virtual void StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                           YDrawMode mode);
  virtual void RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, float angle,
                          uint8_t alpha, YDrawMode mode);
  virtual void StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect, double a,
                             double b, uint8_t alpha, YDrawMode mode);
  // text laid out in rectangle (target coordinates) by the layout flags, in colour. Painters call
  // the static AlignedTextOut below, which adds the drawer's origin.
  virtual void AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                              const YColor& colour, YDrawMode mode);

  // ---- lines and shapes ----
  // A run of connected lines: LineTo / one-point LineToF calls, each continuing from the last
  // point, ended by LineToF(). Line and the two-point LineToF draw one segment on their own.
  virtual void LineTo(const YPoint& point, const YLineStyle& style);
  virtual void Line(const YPoint& from, const YPoint& to, const YLineStyle& style);
  virtual void LineToF(const YPointF& point, const YLineStyle& style);
  virtual void LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style);
  virtual void LineToF();
  // Rectangles by value: an operation that orders reversed corners changes its own copy.
  // A dragged selection: the rectangle (either corner order) filled with style colour number at
  // alpha (alpha x 50 + 50) / 256, then outlined in opaque 0xFF030000.
  void PaintSelectionRectangle(YRect rectangle, int32_t number);
  virtual void Rectangle(YRect rectangle, YColor colour, YDrawMode mode);
  virtual void FillRectangle(YRect rectangle, YColor colour, YDrawMode mode);
  // direction 1: left to right (each column one colour); any other value: top to bottom.
  virtual void FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction, YDrawMode mode);
  // The rounded shapes order the caller's rectangle (left <= right, top <= bottom), painted or not.
  virtual void RoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode);
  virtual void FillRoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode);
  // Every drawer draws nothing for a negative radius, outline or disc.
  virtual void Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode);
  virtual void FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode);
  virtual void FillTriangle(YPoint p1, YPoint p2, YPoint p3, YColor colour, YDrawMode mode);
  // The point-array operations add offset to every point (a forwarding drawer shifts the offset,
  // never the points); they only read the points and the count.
  virtual void PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style, const YPoint& offset);
  virtual void PolyLineF(const YPointArray& points, const YLineStyle& style, const YPoint& offset);
  virtual void FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                           const YPoint& offset);
  virtual void FillPolygon(const YPointArray& points, YColor colour, YDrawMode mode, const YPoint& offset);
  // Graphs with one point per column: a curve, the area between a curve and the line y = baseLine
  // (offset's y added to it too), and the band between two curves.
  virtual void PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style, const YPoint& offset);
  virtual void PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours,
                                    YDrawMode mode, const YPoint& offset);
  virtual void PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor colour,
                                            YDrawMode mode, const YPoint& offset);

  // ---- single pixel ----
  virtual void SetPixel(YPoint point, const YColor& colour);

  // ---- bitmap parts, resizable bitmaps, gradients and style shapes ----
  // Shared by every drawer: they work only through the operations above, pass copies of their
  // rectangles, and rely on the guards of the operations they call.
 public:
  // Layouts of a bitmap part (the styles' "hfill", "vfill" and "fill"); bit kBitmapLayoutHidden
  // leaves the part undrawn.
  enum : uint8_t {
    kBitmapLayoutStretch = 0,
    kBitmapLayoutHPattern = 1,
    kBitmapLayoutVPattern = 2,
    kBitmapLayoutPattern = 3,
    kBitmapLayoutHidden = 4,
  };

  // sourceRect of source into destination by layout: 0 StretchBlt, 1 StretchBltV, 2 StretchBltH,
  // 3 PatBlt. A source without pixels or a hidden layout draws nothing; any other layout above 3
  // throws YException "Invalid bitmap layout flags specified for processing." (code 0).
  void DrawBitmapPart(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t layout,
                      uint8_t alpha, YDrawMode mode);
  // A nine-part image: corners cornerWidth x cornerHeight kept at scale (shrunk by a common factor
  // when the destination is too small for them), edges and centre drawn by their layouts. Returns
  // the factor the corners were drawn with. An invalid layout throws out of it; parts drawn stay.
  double DrawResizableBitmap(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                             int32_t cornerWidth, int32_t cornerHeight, uint8_t centreLayout,
                             uint8_t topBottomLayout, uint8_t leftRightLayout, uint8_t alpha, YDrawMode mode,
                             double scale);
  // The whole bitmap stretched to width x height around centre; an even size has the extra column
  // (row) left of (above) the point.
  void DrawBitmapCentered(YPoint centre, const YBitmap* bitmap, int32_t width, int32_t height, uint8_t alpha,
                          YDrawMode mode);
  // The bitmap fitted to the rectangle's width keeping its aspect ratio; below it the last
  // stretchRows source rows stretched to the bottom, or (none) colour with its alpha weighted by alpha.
  // A bitmap without pixels draws nothing.
  void DrawBackgroundBitmap(const YRect& rectangle, const YBitmap* bitmap, int32_t stretchRows, const YColor& colour,
                            uint8_t alpha, YDrawMode mode);
  // One FillRectangle per visible column (direction 1) or row (any other direction), first colour
  // at the left (top) edge, second at the right (bottom) edge.
  void FillGradientBands(const YRect& rectangle, const YColor& first, const YColor& second, int32_t direction,
                         YDrawMode mode);
  // By the styles' "gradienttype" 0 to 7 (vertical, inverted, double, double inverted, then the same
  // horizontally); any other type draws nothing.
  void FillGradient(const YRect& rectangle, const YColor& first, const YColor& second, int32_t gradientType,
                    YDrawMode mode);
  // first -> second -> first: direction 2 top to bottom, any other direction across the width.
  void FillDoubleGradient(const YRect& rectangle, const YColor& first, const YColor& second, int32_t direction,
                          YDrawMode mode);
  // The shape's fill, then its border by corner type (see YStyleShape). Corner type 2 narrows the
  // clip to each corner square in turn and gives the caller's clip back before the bands, also on
  // a throw. The point lists of its polygons stay off the heap.
  void DrawStyleShape(const YStyleShape& shape);
  // The shape's border bands, u = its border width: left and right ones u wide from T + inset to
  // B - inset; top and bottom ones u high from L + inset to R - inset.
  void FillShapeVerticalBands(const YStyleShape& shape, int32_t inset, bool left, bool right);
  void FillShapeHorizontalBands(const YStyleShape& shape, int32_t inset, bool top, bool bottom);

  // ---- aligned text and fitted pictures (YDrawerImages.cpp) ----
 public:
  // text aligned in rectangle (the painter's coordinates) through drawer's text operation. The
  // drawer's origin is added to rectangle in place first; a forwarding drawer passes the rectangle
  // of its text operation on unmoved. With a line height of 11 or more and t = (colour alpha + 1) x the drawer's
  // text-shadow alpha >= 256, the text is drawn first one pixel right and down in the inverted colour
  // with alpha t >> 8. Returns 1 when the text went to the drawer, 0 when a colour of alpha 0 or a
  // font without a face drew nothing or the text operation failed (a YException ends quietly,
  // anything else is reported).
  static int32_t AlignedTextOut(YDrawer& drawer, const YFont* font, YRect& rectangle, const YString& text,
                                uint8_t flags, const YColor& colour, YDrawMode mode);
  // mask (sourceRect of it, or the override size: width low and height high 32 bits, a negative
  // width meaning none) fitted into target keeping its aspect ratio, never enlarged except by the
  // fill flags, placed by the flags (1 left, 2 right, 4 fill width, 8 top, 16 bottom, 32 fill height,
  // an axis without one centred) and painted in colour: unscaled when the fitted spans equal the
  // source's, else as the mask's cached coloured bitmap stretched. Returns the rectangle used, or
  // (0, 0, -1, -1) when a span is 0 or less.
  YRect PaintImageAligned(const YRect& target, const YAlphaMask* mask, const YRect& sourceRect, uint8_t flags,
                          const YColor& colour, YDrawMode mode, int64_t size);

  // ---- forwarding ----
  // The fields of a drawer that forwards to another (the offset drawer of a control's paint): the
  // drawer it forwards to (null: none), the origin it adds, the size it reports (0 x 0: its inner
  // drawer's less the origin) and the alpha of the shadow under texts (0: none). Plain drawers keep
  // them empty.
 public:
  YDrawer* GetInnerDrawer() const noexcept { return inner_; }
  YPoint GetOrigin() const noexcept { return origin_; }
  YSize GetForwardedSize() const noexcept { return forwardedSize_; }
  uint8_t GetTextShadowAlpha() const noexcept { return textShadowAlpha_; }

 protected:
  YDrawer* inner_ = nullptr;
  YPoint origin_;
  YSize forwardedSize_;
  uint8_t textShadowAlpha_ = 0;
};

// A size override of PaintImageAligned: width in the low, height in the high 32 bits.
constexpr int64_t PackImageSize(int32_t width, int32_t height) noexcept {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(height)) << 32) |
                              static_cast<uint32_t>(width));
}
inline constexpr int64_t kNoImageSize = PackImageSize(-1, -1);

// image (sourceRect of it, drawn at size when its width is not negative) fitted into target as
// PaintImageAligned fits a mask, drawn with BitBlt when unscaled, else StretchBlt, at alpha in mode.
// Returns the rectangle used, or (0, 0, -1, -1) for an empty target or image.
YRect FitImageInRect(YDrawer& drawer, const YRect& target, const YBitmap* image, const YRect& sourceRect,
                     uint8_t flags, uint8_t alpha, YDrawMode mode, YSize size);
