/*
 * Turns drawing calls made in a control's coordinates into calls on an inner drawer, and answers
 * style questions from a style or from that inner drawer. A drawing method checks that there is an
 * inner drawer, adds the origin to the position (text excepted) and calls the method of the same
 * name, so no pixel is written here. The look-ups branch on plain_, which only the shorter
 * constructor sets. In the control form the state is kept here, and SetControlState changes what
 * later colour look-ups return. The clip is kept by the inner drawer, so reading and setting it
 * convert in opposite directions.
 */
#include "gui/drawers/base/YOffsetDrawer.h"

#include <algorithm>

#include "core/system/YClamp32.h"
#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"

YOffsetDrawer::YOffsetDrawer(YDrawer* inner, YPoint origin, YSize size, YControl* control, uint8_t state,
                             YStyle* style, uint8_t textShadowAlpha) noexcept
    : control_(control), state_(state), style_(style) {
  // These four members are inherited, so they cannot stand in the initialiser list and are
  // assigned here.
  inner_ = inner;
  origin_ = origin;
  forwardedSize_ = size;
  textShadowAlpha_ = textShadowAlpha;
}

YOffsetDrawer::YOffsetDrawer(YDrawer* inner, YPoint offset, YSize size, uint8_t textShadowAlpha) noexcept
    : YOffsetDrawer(inner, offset, size, nullptr, 0, nullptr, textShadowAlpha) {
  // A delegating constructor cannot initialise members of its own, so the flag is set once the
  // other constructor has finished.
  plain_ = true;
}

YRect YOffsetDrawer::Shift(const YRect& r) const noexcept {
  // The sums are made in 64 bits and then clamped. With an origin of 10, a right edge of
  // 2147483647 stays there instead of wrapping to a negative number.
  return {Clamp32(int64_t{r.left} + origin_.x), Clamp32(int64_t{r.top} + origin_.y),
          Clamp32(int64_t{r.right} + origin_.x), Clamp32(int64_t{r.bottom} + origin_.y)};
}

YPoint YOffsetDrawer::Shift(YPoint p) const noexcept {
  return {Clamp32(int64_t{p.x} + origin_.x), Clamp32(int64_t{p.y} + origin_.y)};
}

// Without an inner drawer there is nothing to measure: its extent counts as 0.
int32_t YOffsetDrawer::GetWidth() const {
  // Width and height fall back separately: a size of 40 x 0 fixes the width but still takes the
  // height from the inner drawer. With an inner width of 800 and an origin x of 100 the fallback
  // is 700; an offset of -100 gives 900.
  if (forwardedSize_.width != 0) return forwardedSize_.width;
  return Clamp32(int64_t{inner_ != nullptr ? inner_->GetWidth() : 0} - origin_.x);
}

int32_t YOffsetDrawer::GetHeight() const {
  if (forwardedSize_.height != 0) return forwardedSize_.height;
  return Clamp32(int64_t{inner_ != nullptr ? inner_->GetHeight() : 0} - origin_.y);
}

// ---- look-ups ----
// The plain form asks its inner drawer (neutral answers without one); the control form its style.

const YAlphaMask* YOffsetDrawer::GetStyleIcon(int32_t number) {
  // The plain form returns here in either case and never reaches style_, which its constructor
  // leaves null.
  if (plain_) return inner_ != nullptr ? inner_->GetStyleIcon(number) : nullptr;
  return style_ != nullptr ? style_->GetStandardIcon(number) : nullptr;
}

const YBitmap* YOffsetDrawer::GetStyleRecord(int32_t number) {
  if (plain_) return inner_ != nullptr ? inner_->GetStyleRecord(number) : nullptr;
  return style_ != nullptr ? style_->GetMessageBitmap(number) : nullptr;
}

YFont* YOffsetDrawer::GetFont(int32_t number) {
  if (plain_) return inner_ != nullptr ? inner_->GetFont(number) : nullptr;
  // -1: the painted control's own font number, as every drawer answers it.
  if (number == -1) number = control_ != nullptr ? control_->GetFontNumber() : 0;
  // By now -1 has been replaced, by 0 when there is no control. The style gets the control as well
  // as the number, and control_ may be null here.
  return style_ != nullptr ? style_->GetFont(number, control_) : nullptr;
}

YColor& YOffsetDrawer::GetColor(YColor& out, int32_t number) {
  // Unlike the pointer look-ups, a plain drawer without an inner one falls through: its style_ is
  // null, so out is still written, with 0.
  if (plain_ && inner_ != nullptr) return inner_->GetColor(out, number);
  out = style_ != nullptr ? style_->GetColor(number, control_, state_) : 0;
  return out;
}

YColor& YOffsetDrawer::AdjustColor(YColor& out, YColor colour) {
  // The same fall-through gives the colour back unchanged, since there is no style to adjust it.
  if (plain_ && inner_ != nullptr) return inner_->AdjustColor(out, colour);
  out = style_ != nullptr ? style_->AdjustColor(colour, control_, state_) : colour;
  return out;
}

int32_t YOffsetDrawer::GetMetric(int32_t number) {
  if (plain_) return inner_ != nullptr ? inner_->GetMetric(number) : 0;
  return style_ != nullptr ? style_->GetMetric(number) : 0;
}

int32_t YOffsetDrawer::Scale(int32_t length) {
  // Without an inner drawer the length comes back as it is, not as 0 like a metric, so a layout
  // computed from it keeps its size.
  if (plain_) return inner_ != nullptr ? inner_->Scale(length) : length;
  return style_ != nullptr ? style_->ScaleX(length) : length;
}

int32_t YOffsetDrawer::Scale2(int32_t length) {
  if (plain_) return inner_ != nullptr ? inner_->Scale2(length) : length;
  return style_ != nullptr ? style_->ScaleY(length) : length;
}

uint8_t& YOffsetDrawer::GetControlState(uint8_t& out) {
  // The control form answers with its own state_, even when the inner drawer has a different one.
  if (plain_ && inner_ != nullptr) return inner_->GetControlState(out);
  out = state_;
  return out;
}

void YOffsetDrawer::SetControlState(uint8_t state) {
  // In the control form only state_ changes: GetColor and AdjustColor use the new state from the
  // next call on, and the inner drawer's state is left alone.
  if (plain_ && inner_ != nullptr)
    inner_->SetControlState(state);
  else
    state_ = state;
}

// ---- clip ----

YRect YOffsetDrawer::GetClipRect() const {
  // The right and bottom edges lie before the left and top ones, which makes this rectangle empty.
  if (inner_ == nullptr) return {0, 0, -1, -1};
  const YRect clip = inner_->GetClipRect();
  // The reverse of Shift: with an origin of (100, 50), an inner clip of 100 to 139 across reads as
  // 0 to 39.
  return {Clamp32(int64_t{clip.left} - origin_.x), Clamp32(int64_t{clip.top} - origin_.y),
          Clamp32(int64_t{clip.right} - origin_.x), Clamp32(int64_t{clip.bottom} - origin_.y)};
}

void YOffsetDrawer::SetClipRect(const YRect& clip) {
  // No copy of the clip is kept and no earlier one is put back, so a caller that needs the old
  // clip must read it with GetClipRect first and set it again afterwards.
  if (inner_ != nullptr) inner_->SetClipRect(Shift(clip));
}

// ---- images and text ----

void YOffsetDrawer::PatBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, uint8_t alpha,
                           YDrawMode mode) {
  // Only the destination moves; sourceRect is a place within the bitmap and has nothing to do with
  // the control's origin.
  if (inner_ != nullptr) inner_->PatBlt(Shift(destination), source, sourceRect, alpha, mode);
}

void YOffsetDrawer::BitBlt(const YRect& destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                           YDrawMode mode) {
  if (inner_ != nullptr) inner_->BitBlt(Shift(destination), source, sourcePos, alpha, mode);
}

void YOffsetDrawer::AlphaMask(const YRect& destination, const YAlphaMask* mask, YPoint maskPos, const YColor& colour,
                              YDrawMode mode) {
  if (inner_ != nullptr) inner_->AlphaMask(Shift(destination), mask, maskPos, colour, mode);
}

void YOffsetDrawer::StretchBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                               uint8_t alpha, YDrawMode mode) {
  if (inner_ != nullptr) inner_->StretchBlt(Shift(destination), source, sourceRect, alpha, mode);
}

void YOffsetDrawer::StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                                const YRect& sourceRect, uint8_t alpha, YDrawMode mode) {
  if (inner_ == nullptr) return;
  // The edges are doubles, so the origin is added directly without Clamp32 and fractions survive:
  // 0.5 with an origin of 100 becomes 100.5.
  inner_->StretchBltF(left + origin_.x, top + origin_.y, right + origin_.x, bottom + origin_.y, source, sourceRect,
                      alpha, mode);
}

void YOffsetDrawer::AlphaMaskByValue(YRect destination, const YAlphaMask* mask, YPoint maskPos, YColor colour,
                                     YDrawMode mode) {
  // Goes to the inner drawer's by-value method, not its AlphaMask, so that whatever version the
  // inner drawer has of this call is the one that runs.
  if (inner_ != nullptr) inner_->AlphaMaskByValue(Shift(destination), mask, maskPos, colour, mode);
}

void YOffsetDrawer::BitBltByValue(YRect destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                                  YDrawMode mode) {
  if (inner_ != nullptr) inner_->BitBltByValue(Shift(destination), source, sourcePos, alpha, mode);
}

void YOffsetDrawer::StretchBltH(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                uint8_t alpha, YDrawMode mode) {
  if (inner_ != nullptr) inner_->StretchBltH(Shift(destination), source, sourceRect, alpha, mode);
}

void YOffsetDrawer::StretchBltV(const YRect& destination, const YBitmap* source, const YRect& sourceRect,
                                uint8_t alpha, YDrawMode mode) {
  if (inner_ != nullptr) inner_->StretchBltV(Shift(destination), source, sourceRect, alpha, mode);
}

void YOffsetDrawer::RotatedBlt(const YRect& destination, const YBitmap* source, const YRect& sourceRect, float angle,
                               uint8_t alpha, YDrawMode mode) {
  // The move is a pure shift, so the angle needs no change.
  if (inner_ != nullptr) inner_->RotatedBlt(Shift(destination), source, sourceRect, angle, alpha, mode);
}

void YOffsetDrawer::StretchBltArc(const YRect& destination, const YBitmap* source, const YRect& sourceRect, double a,
                                  double b, uint8_t alpha, YDrawMode mode) {
  if (inner_ != nullptr) inner_->StretchBltArc(Shift(destination), source, sourceRect, a, b, alpha, mode);
}

// Unmoved: YDrawer::AlignedTextOut, through which painters draw their texts, has added the origin
// already.
void YOffsetDrawer::AlignedTextOut(const YFont* font, const YRect& rectangle, const YString& text, uint8_t flags,
                                   const YColor& colour, YDrawMode mode) {
  // Shifting here would move the text twice: with an origin x of 100, a text at 10 would land at
  // 210 instead of 110.
  if (inner_ != nullptr) inner_->AlignedTextOut(font, rectangle, text, flags, colour, mode);
}

// ---- lines and shapes ----

void YOffsetDrawer::LineTo(const YPoint& point, const YLineStyle& style) {
  // No current point is kept in this class, so only the given point is moved; where the line
  // starts is up to the inner drawer.
  if (inner_ != nullptr) inner_->LineTo(Shift(point), style);
}

void YOffsetDrawer::Line(const YPoint& from, const YPoint& to, const YLineStyle& style) {
  if (inner_ != nullptr) inner_->Line(Shift(from), Shift(to), style);
}

void YOffsetDrawer::LineToF(const YPointF& point, const YLineStyle& style) {
  // Added directly, as in StretchBltF, because Shift works on whole numbers and would lose the
  // fraction.
  if (inner_ != nullptr) inner_->LineToF(YPointF{point.x + origin_.x, point.y + origin_.y}, style);
}

void YOffsetDrawer::LineToF(const YPointF& from, const YPointF& to, const YLineStyle& style) {
  if (inner_ == nullptr) return;
  inner_->LineToF(YPointF{from.x + origin_.x, from.y + origin_.y}, YPointF{to.x + origin_.x, to.y + origin_.y}, style);
}

void YOffsetDrawer::LineToF() {
  // There is no coordinate to move in this form, so it is passed on as it is.
  if (inner_ != nullptr) inner_->LineToF();
}

void YOffsetDrawer::Rectangle(YRect rectangle, YColor colour, YDrawMode mode) {
  if (inner_ != nullptr) inner_->Rectangle(Shift(rectangle), colour, mode);
}

void YOffsetDrawer::FillRectangle(YRect rectangle, YColor colour, YDrawMode mode) {
  if (inner_ != nullptr) inner_->FillRectangle(Shift(rectangle), colour, mode);
}

void YOffsetDrawer::FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction,
                                          YDrawMode mode) {
  if (inner_ != nullptr) inner_->FillRectangleGradient(Shift(rectangle), from, to, direction, mode);
}

void YOffsetDrawer::RoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) {
  // The inner drawer takes a reference and may write to the rectangle, so it gets a moved copy;
  // window coordinates must not reach the caller's rectangle.
  YRect shifted = Shift(rectangle);
  if (inner_ != nullptr) inner_->RoundRectangle(shifted, radius, colour, mode);
  // Ordered from the caller's own values, not from the copy, and also when there is no inner
  // drawer: left 30 and right 10 come back as 10 and 30.
  rectangle = {std::min(rectangle.left, rectangle.right), std::min(rectangle.top, rectangle.bottom),
               std::max(rectangle.left, rectangle.right), std::max(rectangle.top, rectangle.bottom)};
}

void YOffsetDrawer::FillRoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) {
  // A moved copy again, for the same reason as in RoundRectangle.
  YRect shifted = Shift(rectangle);
  if (inner_ != nullptr) inner_->FillRoundRectangle(shifted, radius, colour, mode);
  rectangle = {std::min(rectangle.left, rectangle.right), std::min(rectangle.top, rectangle.bottom),
               std::max(rectangle.left, rectangle.right), std::max(rectangle.top, rectangle.bottom)};
}

// A negative radius draws nothing on any drawer: it stops here, whatever the inner drawer would do.
void YOffsetDrawer::Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) {
  if (inner_ != nullptr && radius >= 0) inner_->Circle(Shift(centre), radius, colour, mode);
}

void YOffsetDrawer::FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) {
  // A radius of 0 is still passed on; only negative ones stop here.
  if (inner_ != nullptr && radius >= 0) inner_->FillCircle(Shift(centre), radius, colour, mode);
}

void YOffsetDrawer::FillTriangle(YPoint p1, YPoint p2, YPoint p3, YColor colour, YDrawMode mode) {
  if (inner_ != nullptr) inner_->FillTriangle(Shift(p1), Shift(p2), Shift(p3), colour, mode);
}

void YOffsetDrawer::PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& style,
                             const YPoint& offset) {
  // The origin goes into the offset and not into each point, so the caller's array is neither
  // copied nor changed. An offset of (5, 0) with an origin of (100, 50) goes on as (105, 50).
  if (inner_ != nullptr) inner_->PolyLine(points, style, Shift(offset));
}

void YOffsetDrawer::PolyLineF(const YPointArray& points, const YLineStyle& style, const YPoint& offset) {
  if (inner_ != nullptr) inner_->PolyLineF(points, style, Shift(offset));
}

void YOffsetDrawer::FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor colour, YDrawMode mode,
                                const YPoint& offset) {
  if (inner_ != nullptr) inner_->FillPolygon(points, colour, mode, Shift(offset));
}

void YOffsetDrawer::FillPolygon(const YPointArray& points, YColor colour, YDrawMode mode, const YPoint& offset) {
  if (inner_ != nullptr) inner_->FillPolygon(points, colour, mode, Shift(offset));
}

void YOffsetDrawer::PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style,
                                            const YPoint& offset) {
  if (inner_ != nullptr) inner_->PaintHorizontalPolyLine(points, style, Shift(offset));
}

void YOffsetDrawer::PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours,
                                         YDrawMode mode, const YPoint& offset) {
  // baseLine and the points go on as given, and the offset alone carries the origin; adding it to
  // baseLine too would change its distance from the points. The array is not const, so the inner
  // drawer may change the caller's points.
  if (inner_ != nullptr) inner_->PaintHorizontalGraph(points, baseLine, colours, mode, Shift(offset));
}

void YOffsetDrawer::PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor colour,
                                                 YDrawMode mode, const YPoint& offset) {
  // One offset serves both curves, which keeps them in place relative to each other. Only the
  // first array can be changed by the inner drawer.
  if (inner_ != nullptr) inner_->PaintHorizontalIntervalGraph(first, second, colour, mode, Shift(offset));
}

void YOffsetDrawer::SetPixel(YPoint point, const YColor& colour) {
  // Each call shifts and forwards a single pixel, with the same saturation at the int32 limits as
  // the shapes above.
  if (inner_ != nullptr) inner_->SetPixel(Shift(point), colour);
}
