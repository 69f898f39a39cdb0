// YOffsetDrawer: the drawer a control paints through. Everything it draws goes to the window's drawer
// (its inner drawer) moved by the control's origin in the window, so a painter works in control
// coordinates; the style look-ups are answered by the window's style for this control in its paint
// state. The paint dispatcher builds one on the stack for each control it paints, and lends heap
// ones without an inner drawer for look-ups outside a paint (measuring a text).
//
//   YOffsetDrawer drawer(&windowDrawer, {100, 50}, {40, 20}, &knob, knob.GetPaintState(), style);
//   drawer.BitBlt({0, 0, 15, 15}, &icon, {}, 255, kDrawAlphaBlend);   // lands at (100, 50)
//   YDrawer::AlignedTextOut(drawer, font, r, text, 25, colour, kDrawAlphaBlend);  // at the knob too
//
// Destination rectangles, points, the clip and the point-array offsets gain the origin (each sum
// saturated to int32); sources, colours and modes pass unchanged. The text operation passes its
// rectangle unchanged: YDrawer::AlignedTextOut, through which painters draw texts, adds the origin
// before it. A drawer without an inner drawer draws nothing, has an empty clip and measures 0 less
// its origin. Look-ups without a style give the neutral answers (null, 0, the colour unchanged,
// lengths unscaled). Borrows everything; GUI thread only.
//
// The plain form, made with an inner drawer and an offset only, has no control and no style: its
// ten look-ups go unchanged to the inner drawer, so a graph object painting into a panel of its own
// keeps the editor's coordinates and the panel drawer's style answers.
//
//   YOffsetDrawer panel(&panelDrawer, {-panelLeft, -panelTop});
//   object.Paint(panel);   // editor coordinates, landing in the panel
#pragma once

#include "gui/drawers/base/YDrawer.h"

class YControl;
class YStyle;

class YOffsetDrawer final : public YDrawer {
 public:
  // size 0 x 0: the inner drawer's size less the origin.
  YOffsetDrawer(YDrawer* inner, YPoint origin, YSize size, YControl* control, uint8_t state, YStyle* style,
                uint8_t textShadowAlpha = 0) noexcept;
  // The plain form: the look-ups are the inner drawer's.
  YOffsetDrawer(YDrawer* inner, YPoint offset, YSize size = {}, uint8_t textShadowAlpha = 0) noexcept;

  YControl* GetControl() const noexcept { return control_; }
  YStyle* GetStyle() const noexcept { return style_; }

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;

  const YAlphaMask* GetStyleIcon(int32_t number) override;
  const YBitmap* GetStyleRecord(int32_t number) override;
  YFont* GetFont(int32_t number) override;
  YColor& GetColor(YColor& out, int32_t number) override;
  YColor& AdjustColor(YColor& out, YColor colour) override;
  int32_t GetMetric(int32_t number) override;
  int32_t Scale(int32_t length) override;
  int32_t Scale2(int32_t length) override;
  uint8_t& GetControlState(uint8_t& out) override;
  void SetControlState(uint8_t state) override;

  // In control coordinates: the inner drawer's clip less the origin, and back.
  YRect GetClipRect() const override;
  void SetClipRect(const YRect& clip) override;

  void PatBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
              YDrawMode mode) override;
  void BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
              YDrawMode mode) override;
  void AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos, const YColor& colour,
                 YDrawMode mode) override;
  void StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                  YDrawMode mode) override;
  void StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                   const YRect& sourceRect, uint8_t alpha, YDrawMode mode) override;
  void AlphaMaskByValue(YRect destination, const YAlphaMask* mask, YPoint maskPos, YColor colour,
                        YDrawMode mode) override;
  void BitBltByValue(YRect destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                     YDrawMode mode) override;
  void StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                   YDrawMode mode) override;
  void StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                   YDrawMode mode) override;
  void RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, float angle,
                  uint8_t alpha, YDrawMode mode) override;
  void StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect, double a, double b,
                     uint8_t alpha, YDrawMode mode) override;
  void AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                      const YColor& colour, YDrawMode mode) override;

  void LineTo(const YPoint& point, const YLineStyle& style) override;
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& style) override;
  void LineToF(const YPointF& point, const YLineStyle& style) override;
  void LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) override;
  void LineToF() override;
  void Rectangle(YRect rectangle, YColor colour, YDrawMode mode) override;
  void FillRectangle(YRect rectangle, YColor colour, YDrawMode mode) override;
  void FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction, YDrawMode mode) override;
  // The caller's rectangle comes back ordered, in control coordinates.
  void RoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) override;
  void FillRoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) override;
  // A negative radius is not passed on: it draws nothing.
  void Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override;
  void FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override;
  void FillTriangle(YPoint p1, YPoint p2, YPoint p3, YColor colour, YDrawMode mode) override;
  void PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style, const YPoint& offset) override;
  void PolyLineF(const YPointArray& points, const YLineStyle& style, const YPoint& offset) override;
  void FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                   const YPoint& offset) override;
  void FillPolygon(const YPointArray& points, YColor colour, YDrawMode mode, const YPoint& offset) override;
  void PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style, const YPoint& offset) override;
  void PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours, YDrawMode mode,
                            const YPoint& offset) override;
  void PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor colour, YDrawMode mode,
                                    const YPoint& offset) override;
  void SetPixel(YPoint point, const YColor& colour) override;

 private:
  YRect Shift(const YRect& r) const noexcept;
  YPoint Shift(YPoint p) const noexcept;

  YControl* control_;
  uint8_t state_;
  YStyle* style_;
  bool plain_ = false;  // the look-ups go to the inner drawer
};
