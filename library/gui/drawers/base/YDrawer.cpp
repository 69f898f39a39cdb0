/*
 * Supplies the base behaviour of the drawing interface: most operations throw through
 * NotImplemented, so a concrete drawer overrides those it can perform. The few with a body are
 * built on the virtual operations: PaintSelectionRectangle on GetColor, FillRectangle and
 * Rectangle, StretchBltF on StretchBlt, and the ByValue pair on AlphaMask and BitBlt. A drawer
 * that overrides only the underlying operation therefore gets these as well.
 */
#include "gui/drawers/base/YDrawer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "core/system/YException.h"
#include "core/text/YString.h"

namespace {

// Being [[noreturn]], it lets the stubs with a return type end without a return statement.
[[noreturn]] void NotImplemented(const char* service) {
  throw YException(YString("Service \"") + YString(service) + YString("\" is not implemented."),
                   kErrorNotImplemented);
}

// Nearest, halves to even, held inside int32 before the conversion (which would be undefined beyond
// it); not a number is the caller's to refuse.
int32_t RoundHalfEven(double v) {
  // nearbyint follows the current rounding mode, to nearest even by default: 2.5 gives 2, 3.5
  // gives 4. The clamp turns 3e9 into 2147483647, and both limits are exact in a double.
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), double{INT32_MIN}, double{INT32_MAX}));
}

}  // namespace

int32_t YDrawer::GetWidth() const { NotImplemented("drawer width"); }
int32_t YDrawer::GetHeight() const { NotImplemented("drawer height"); }
const YAlphaMask* YDrawer::GetStyleIcon(int32_t) { NotImplemented("style icon"); }
const YBitmap* YDrawer::GetStyleRecord(int32_t) { NotImplemented("style record"); }
YFont* YDrawer::GetFont(int32_t) { NotImplemented("style font"); }
YColor& YDrawer::GetColor(YColor&, int32_t) { NotImplemented("style colour"); }
YColor& YDrawer::AdjustColor(YColor&, YColor) { NotImplemented("style colour adjustment"); }
int32_t YDrawer::GetMetric(int32_t) { NotImplemented("style metric"); }
int32_t YDrawer::Scale(int32_t) { NotImplemented("style scaling"); }
// Same text as Scale, so the message does not tell which of the two was called.
int32_t YDrawer::Scale2(int32_t) { NotImplemented("style scaling"); }
uint8_t& YDrawer::GetControlState(uint8_t&) { NotImplemented("drawer control state"); }
void YDrawer::SetControlState(uint8_t) { NotImplemented("drawer control state"); }

// The rectangle is a copy, so ordering its corners leaves the caller's alone. The colour look-up
// comes before both paints: if it throws, nothing has been drawn.
void YDrawer::PaintSelectionRectangle(YRect rectangle, int32_t number) {
  if (rectangle.left > rectangle.right) std::swap(rectangle.left, rectangle.right);
  if (rectangle.top > rectangle.bottom) std::swap(rectangle.top, rectangle.bottom);
  YColor colour = 0;
  GetColor(colour, number);
  // Brings the fill down to about a fifth of the style colour's alpha: 255 gives 12800 >> 8 = 50,
  // 128 gives 6450 >> 8 = 25, and 0 gives 0. The result never exceeds 50, so it fits the alpha
  // byte without masking.
  const uint32_t alpha = ((colour >> 24) * 50 + 50) >> 8;
  FillRectangle(rectangle, (colour & 0x00FFFFFFu) | (alpha << 24), kDrawAlphaBlend);
  // Drawn last, so the fill does not tint the outline.
  Rectangle(rectangle, 0xFF030000u, kDrawAlphaBlend);
}

void YDrawer::PatBlt(const YRect&, const YBitmap*, const YRect&, uint8_t, YDrawMode) { NotImplemented("PatBlt"); }
void YDrawer::BitBlt(const YRect&, const YBitmap*, YPoint, uint8_t, YDrawMode) { NotImplemented("BitBlt"); }
void YDrawer::AlphaMask(const YRect&, const YAlphaMask*, YPoint, const YColor&, YDrawMode) {
  NotImplemented("AlphaMask");
}
void YDrawer::StretchBlt(const YRect&, const YBitmap*, const YRect&, uint8_t, YDrawMode) {
  NotImplemented("StretchBlt");
}
void YDrawer::StretchBltF(double left, double top, double right, double bottom, const YBitmap* source,
                          const YRect& sourceRect, uint8_t alpha, YDrawMode mode) {
  // A corner that is not a number places the picture nowhere.
  if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)) return;
  // Each edge rounds on its own, so the size can change with position: 0.4 to 2.6 becomes 0 to 3,
  // but 0.6 to 2.8 becomes 1 to 3. Infinite corners pass the test above and end at the int32
  // limits.
  StretchBlt(YRect{RoundHalfEven(left), RoundHalfEven(top), RoundHalfEven(right), RoundHalfEven(bottom)}, source,
             sourceRect, alpha, mode);
}
void YDrawer::AlphaMaskByValue(YRect destination, const YAlphaMask* mask, YPoint maskPos, YColor colour,
                               YDrawMode mode) {
  // The by-value copies live until this virtual call returns, so AlphaMask can take them by
  // reference.
  AlphaMask(destination, mask, maskPos, colour, mode);
}
void YDrawer::BitBltByValue(YRect destination, const YBitmap* source, YPoint sourcePos, uint8_t alpha,
                            YDrawMode mode) {
  BitBlt(destination, source, sourcePos, alpha, mode);
}
void YDrawer::StretchBltH(const YRect&, const YBitmap*, const YRect&, uint8_t, YDrawMode) {
  NotImplemented("StretchBltH");
}
void YDrawer::StretchBltV(const YRect&, const YBitmap*, const YRect&, uint8_t, YDrawMode) {
  NotImplemented("StretchBltV");
}
void YDrawer::RotatedBlt(const YRect&, const YBitmap*, const YRect&, float, uint8_t, YDrawMode) {
  NotImplemented("RotatedBlt");
}
void YDrawer::StretchBltArc(const YRect&, const YBitmap*, const YRect&, double, double, uint8_t, YDrawMode) {
  NotImplemented("StretchBltArc");
}
void YDrawer::AlignedTextOut(const YFont*, const YRect&, const YString&, uint8_t, const YColor&, YDrawMode) {
  NotImplemented("AlignedTextOut");
}
// The base records no last point, so the connected run of LineTo and LineToF calls is wholly the
// overriding drawer's to keep.
void YDrawer::LineTo(const YPoint&, const YLineStyle&) { NotImplemented("LineTo"); }
void YDrawer::Line(const YPoint&, const YPoint&, const YLineStyle&) { NotImplemented("Line"); }
void YDrawer::LineToF(const YPointF&, const YLineStyle&) { NotImplemented("LineToF"); }
void YDrawer::LineToF(const YPointF&, const YPointF&, const YLineStyle&) { NotImplemented("LineToF"); }
void YDrawer::LineToF() { NotImplemented("LineToF"); }
void YDrawer::Rectangle(YRect, YColor, YDrawMode) { NotImplemented("Rectangle"); }
void YDrawer::FillRectangle(YRect, YColor, YDrawMode) { NotImplemented("FillRectangle"); }
void YDrawer::FillRectangleGradient(YRect, YColor, YColor, int32_t, YDrawMode) {
  NotImplemented("FillRectangleGradient");
}
// The reference lets an override hand the ordered corners back; this base throws before touching
// them.
void YDrawer::RoundRectangle(YRect&, int32_t, const YColor&, YDrawMode) { NotImplemented("RoundRectangle"); }
void YDrawer::FillRoundRectangle(YRect&, int32_t, const YColor&, YDrawMode) { NotImplemented("FillRoundRectangle"); }
void YDrawer::Circle(YPoint, int32_t, const YColor&, YDrawMode) { NotImplemented("Circle"); }
void YDrawer::FillCircle(YPoint, int32_t, const YColor&, YDrawMode) { NotImplemented("FillCircle"); }
void YDrawer::FillTriangle(YPoint, YPoint, YPoint, YColor, YDrawMode) { NotImplemented("FillTriangle"); }
void YDrawer::PolyLine(const YInlineAlignedArray<YPoint>&, const YLineStyle&, const YPoint&) {
  NotImplemented("PolyLine");
}
void YDrawer::PolyLineF(const YPointArray&, const YLineStyle&, const YPoint&) { NotImplemented("PolyLineF"); }
void YDrawer::FillPolygon(const YInlineAlignedArray<YPoint>&, YColor, YDrawMode, const YPoint&) {
  NotImplemented("FillPolygon");
}
// Overriding one FillPolygon hides the other by name in the derived class, and the one left out
// still throws when called through YDrawer.
void YDrawer::FillPolygon(const YPointArray&, YColor, YDrawMode, const YPoint&) { NotImplemented("FillPolygon"); }
void YDrawer::PaintHorizontalPolyLine(const YPointArray&, const YLineStyle&, const YPoint&) {
  NotImplemented("PaintHorizontalPolyLine");
}
void YDrawer::PaintHorizontalGraph(YPointArray&, int32_t, const YGraphColors&, YDrawMode, const YPoint&) {
  NotImplemented("PaintHorizontalGraph");
}
void YDrawer::PaintHorizontalIntervalGraph(YPointArray&, const YPointArray&, YColor, YDrawMode, const YPoint&) {
  NotImplemented("PaintHorizontalIntervalGraph");
}
void YDrawer::SetPixel(YPoint, const YColor&) { NotImplemented("SetPixel"); }
