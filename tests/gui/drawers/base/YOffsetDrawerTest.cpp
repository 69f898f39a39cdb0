// The forwarding drawer: every drawing operation reaches the inner drawer moved by the origin and
// otherwise unchanged, the text through YDrawer::AlignedTextOut lands at the control, the size and
// clip are the inner drawer's seen from the origin, and a drawer without an inner one draws nothing.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/font/YFont.h"
#include "core/font/YFontEngine.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "core/streams/YMemoryStream.h"
#include "core/text/YString.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/drawers/base/YOffsetDrawer.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "support/YRobotoTestFont.h"

using drawer_test::Text;

namespace {

// The %g format drops trailing zeros, so 101.5 prints as "101.5" and 97.0 as "97"; the expected
// strings rely on that. It also keeps six significant digits, so test coordinates should be short
// enough to print exactly.
std::string Num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}
std::string PointText(const YPointF& p) { return Num(p.x) + "," + Num(p.y); }
// Starts with a space so that it can be appended directly; a pen of width 3 in 0xFF00FF00 with
// kDrawCombine prints as " w3 FF00FF00 m2".
std::string PenText(const YLineStyle& s) {
  return " w" + std::to_string(s.width) + drawer_test::Tail(s.colour, s.mode);
}

// Records every drawing operation with all its arguments; objects passed by pointer or reference
// are named by identity, so a forwarded call can be seen to hand on the caller's own objects.
class ForwardRecorder : public drawer_test::YRecordingDrawer {
 public:
  // Filled by the test before it draws. The pointers are compared and never dereferenced, and an
  // object that was not registered shows up as "?" in the call text, which fails the comparison.
  std::vector<std::pair<const void*, std::string>> known;
  std::string Id(const void* p) const {
    for (const auto& [object, name] : known)
      if (object == p) return name;
    return "?";
  }
  // Two forms of the source part: a whole source rectangle prints four numbers, a source start
  // point prints two. Source coordinates belong to the bitmap, so the expected strings show them
  // without the origin.
  std::string Src(const void* p, const YRect& r) const { return " <- " + Id(p) + " " + Text(r); }
  std::string Src(const void* p, YPoint from) const { return " <- " + Id(p) + " " + Text(from); }

  // Fixed sizes that the size test subtracts the origin from.
  int32_t GetWidth() const override { return 640; }
  int32_t GetHeight() const override { return 480; }

  // From here on, each override turns its arguments into one line of text that the tests compare
  // verbatim. A change of label, spacing or argument order here has to be matched in the expected
  // strings.
  void PatBlt(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t a, YDrawMode m) override {
    calls.push_back("PatBlt " + Text(d) + Src(s, sr) + drawer_test::Tail(a, m));
  }
  void BitBlt(const YRect& d, const YBitmap* s, YPoint from, uint8_t a, YDrawMode m) override {
    calls.push_back("BitBlt " + Text(d) + Src(s, from) + drawer_test::Tail(a, m));
  }
  void AlphaMask(const YRect& d, const YAlphaMask* s, YPoint from, const YColor& c, YDrawMode m) override {
    calls.push_back("AlphaMask " + Text(d) + Src(s, from) + drawer_test::Tail(c, m));
  }
  void StretchBlt(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t a, YDrawMode m) override {
    calls.push_back("StretchBlt " + Text(d) + Src(s, sr) + drawer_test::Tail(a, m));
  }
  // The edges arrive as four separate doubles and are printed as such, so a rounding to whole
  // pixels on the way would be visible.
  void StretchBltF(double l, double t, double r, double b, const YBitmap* s, const YRect& sr, uint8_t a,
                   YDrawMode m) override {
    calls.push_back("StretchBltF " + Num(l) + "," + Num(t) + "," + Num(r) + "," + Num(b) + Src(s, sr) +
                    drawer_test::Tail(a, m));
  }
  // Has a label of its own, so a forward that lands in AlphaMask instead would be noticed although
  // the arguments are the same. The other variants of the blits follow the same rule.
  void AlphaMaskByValue(YRect d, const YAlphaMask* s, YPoint from, YColor c, YDrawMode m) override {
    calls.push_back("AlphaMaskByValue " + Text(d) + Src(s, from) + drawer_test::Tail(c, m));
  }
  void BitBltByValue(YRect d, const YBitmap* s, YPoint from, uint8_t a, YDrawMode m) override {
    calls.push_back("BitBltByValue " + Text(d) + Src(s, from) + drawer_test::Tail(a, m));
  }
  void StretchBltH(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t a, YDrawMode m) override {
    calls.push_back("StretchBltH " + Text(d) + Src(s, sr) + drawer_test::Tail(a, m));
  }
  void StretchBltV(const YRect& d, const YBitmap* s, const YRect& sr, uint8_t a, YDrawMode m) override {
    calls.push_back("StretchBltV " + Text(d) + Src(s, sr) + drawer_test::Tail(a, m));
  }
  void RotatedBlt(const YRect& d, const YBitmap* s, const YRect& sr, float angle, uint8_t a, YDrawMode m) override {
    calls.push_back("RotatedBlt " + Text(d) + Src(s, sr) + " " + Num(angle) + drawer_test::Tail(a, m));
  }
  // The two doubles are printed apart from the alpha, so swapping them with each other changes the
  // text.
  void StretchBltArc(const YRect& d, const YBitmap* s, const YRect& sr, double a, double b, uint8_t alpha,
                     YDrawMode m) override {
    calls.push_back("StretchBltArc " + Text(d) + Src(s, sr) + " " + Num(a) + "," + Num(b) +
                    drawer_test::Tail(alpha, m));
  }
  void AlignedTextOut(const YFont* f, const YRect& r, const YString& text, uint8_t flags, const YColor& c,
                      YDrawMode m) override {
    calls.push_back("Text " + Text(r) + " " + Id(f) + " '" + text.ToUTF8() + "' f" + std::to_string(flags) +
                    drawer_test::Tail(c, m));
  }
  // Appends the identity of the style as well as its values: a drawer that passed on a copy would
  // print "?" here, even with equal width, colour and mode.
  void LineTo(const YPoint& p, const YLineStyle& s) override {
    calls.push_back("LineTo " + Text(p) + PenText(s) + " " + Id(&s));
  }
  void Line(const YPoint& from, const YPoint& to, const YLineStyle& s) override {
    calls.push_back("Line " + Text(from) + " " + Text(to) + PenText(s));
  }
  void LineToF(const YPointF& p, const YLineStyle& s) override {
    calls.push_back("LineToF " + PointText(p) + PenText(s));
  }
  // Shares its label with the one-point form; the second point in the text tells the two apart.
  void LineToF(const YPointF& from, const YPointF& to, const YLineStyle& s) override {
    calls.push_back("LineToF " + PointText(from) + " " + PointText(to) + PenText(s));
  }
  void LineToF() override { calls.push_back("LineToF end"); }
  void Rectangle(YRect r, YColor c, YDrawMode m) override {
    calls.push_back("Rectangle " + Text(r) + drawer_test::Tail(c, m));
  }
  void FillRectangle(YRect r, YColor c, YDrawMode m) override {
    calls.push_back("FillRectangle " + Text(r) + drawer_test::Tail(c, m));
  }
  void FillRectangleGradient(YRect r, YColor from, YColor to, int32_t direction, YDrawMode m) override {
    calls.push_back("Gradient " + Text(r) + " " + drawer_test::Hex(from) + ">" + drawer_test::Hex(to) + " d" +
                    std::to_string(direction) + " m" + std::to_string(m));
  }
  // The rectangle is a non-const reference, so an inner drawer could write to it. This one just
  // reads it.
  void RoundRectangle(YRect& r, int32_t radius, const YColor& c, YDrawMode m) override {
    calls.push_back("RoundRectangle " + Text(r) + " r" + std::to_string(radius) + drawer_test::Tail(c, m));
  }
  void FillRoundRectangle(YRect& r, int32_t radius, const YColor& c, YDrawMode m) override {
    calls.push_back("FillRoundRectangle " + Text(r) + " r" + std::to_string(radius) + drawer_test::Tail(c, m));
  }
  void Circle(YPoint centre, int32_t radius, const YColor& c, YDrawMode m) override {
    calls.push_back("Circle " + Text(centre) + " r" + std::to_string(radius) + drawer_test::Tail(c, m));
  }
  void FillCircle(YPoint centre, int32_t radius, const YColor& c, YDrawMode m) override {
    calls.push_back("FillCircle " + Text(centre) + " r" + std::to_string(radius) + drawer_test::Tail(c, m));
  }
  void FillTriangle(YPoint a, YPoint b, YPoint c, YColor colour, YDrawMode m) override {
    calls.push_back("FillTriangle " + Text(a) + " " + Text(b) + " " + Text(c) + drawer_test::Tail(colour, m));
  }
  // Prints the array's identity, not its points. The origin therefore has to travel in the at
  // argument, and a drawer that built a moved copy of the points would show "?" in place of the
  // name.
  void PolyLine(const YInlineAlignedArray<YPoint>& points, const YLineStyle& s, const YPoint& at) override {
    calls.push_back("PolyLine " + Id(&points) + PenText(s) + " @" + Text(at));
  }
  void PolyLineF(const YPointArray& points, const YLineStyle& s, const YPoint& at) override {
    calls.push_back("PolyLineF " + Id(&points) + PenText(s) + " @" + Text(at));
  }
  void FillPolygon(const YInlineAlignedArray<YPoint>& points, YColor c, YDrawMode m, const YPoint& at) override {
    calls.push_back("FillPolygon " + Id(&points) + drawer_test::Tail(c, m) + " @" + Text(at));
  }
  // The label gets an F that the method name lacks, because both overloads are called FillPolygon
  // and would otherwise differ only by the array's name.
  void FillPolygon(const YPointArray& points, YColor c, YDrawMode m, const YPoint& at) override {
    calls.push_back("FillPolygonF " + Id(&points) + drawer_test::Tail(c, m) + " @" + Text(at));
  }
  void PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& s, const YPoint& at) override {
    calls.push_back("HorizontalPolyLine " + Id(&points) + PenText(s) + " @" + Text(at));
  }
  // The base line is printed as it arrives. The graph case passes 20 and expects b20 next to
  // @107,58, so the base line is counted from the at point and must not be moved a second time.
  void PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours, YDrawMode m,
                            const YPoint& at) override {
    calls.push_back("HorizontalGraph " + Id(&points) + " b" + std::to_string(baseLine) + " " + Id(&colours) + " m" +
                    std::to_string(m) + " @" + Text(at));
  }
  void PaintHorizontalIntervalGraph(YPointArray& first, const YPointArray& second, YColor c, YDrawMode m,
                                    const YPoint& at) override {
    calls.push_back("IntervalGraph " + Id(&first) + " " + Id(&second) + drawer_test::Tail(c, m) + " @" + Text(at));
  }
  void SetPixel(YPoint p, const YColor& c) override { calls.push_back("SetPixel " + Text(p) + " " + drawer_test::Hex(c)); }
};


// The objects a forwarded call passes on, each known to the recorder by name.
struct ForwardedObjects {
  // The members are declared further down but are built before this body runs, so their addresses
  // are already valid. The recorder keeps those addresses, so this object has to stay in place,
  // uncopied, for as long as names are looked up.
  explicit ForwardedObjects(ForwardRecorder& recorder) {
    points.Add({1, 2});
    pointsF.Add({1.5, 2.5});
    second.Add({3.5, 4.5});
    // Replaces the recorder's whole list, so names added earlier are lost.
    recorder.known = {{&bitmap, "B"}, {&mask, "M"}, {&points, "P"}, {&pointsF, "PF"},
                      {&second, "PF2"}, {&colours, "G"}, {&pen, "pen"}, {&font, "F"}};
  }
  YBitmap bitmap{YSize{4, 4}};
  YAlphaMask mask;
  YInlineAlignedArray<YPoint> points;
  YPointArray pointsF;
  YPointArray second;
  YGraphColors colours{0xFF112233, 0xFF445566};
  YLineStyle pen{0xFF00FF00, 3, kDrawCombine};
  YFont font;
};

// One row of the forwarding table: a label for the failure trace, the call to make, and the text
// that the inner drawer must have recorded.
struct ForwardCase {
  const char* name;
  std::function<void(YDrawer&, ForwardedObjects&)> draw;
  // Destination coordinates are moved and everything else stays: {1, 2, 3, 4} becomes
  // 101,52,103,54 because both corners shift by the origin.
  const char* received;  // by the inner drawer, from a drawer at (100, 50)
};

}  // namespace

// The table is run against both ways of building the drawer, so the two must forward alike. The
// text slot is the exception to the movement: its row expects the rectangle unmoved.
TEST(YOffsetDrawerTest, EveryDrawingOperationArrivesMovedByTheOrigin) {
  using O = ForwardedObjects;
  // In the expected strings the mode prints as its number: kDrawCopy as m12, kDrawAlphaBlend as m1
  // and kDrawCombine as m2.
  const ForwardCase cases[] = {
      {"PatBlt", [](YDrawer& d, O& o) { d.PatBlt({1, 2, 3, 4}, &o.bitmap, {5, 6, 7, 8}, 90, kDrawCopy); },
       "PatBlt 101,52,103,54 <- B 5,6,7,8 a90 m12"},
      {"BitBlt", [](YDrawer& d, O& o) { d.BitBlt({1, 2, 3, 4}, &o.bitmap, {5, 6}, 90, kDrawAlphaBlend); },
       "BitBlt 101,52,103,54 <- B 5,6 a90 m1"},
      {"AlphaMask", [](YDrawer& d, O& o) { d.AlphaMask({1, 2, 3, 4}, &o.mask, {5, 6}, 0x80FF0000u, kDrawAlphaBlend); },
       "AlphaMask 101,52,103,54 <- M 5,6 80FF0000 m1"},
      {"StretchBlt", [](YDrawer& d, O& o) { d.StretchBlt({1, 2, 30, 40}, &o.bitmap, {0, 0, 3, 3}, 7, kDrawCopy); },
       "StretchBlt 101,52,130,90 <- B 0,0,3,3 a7 m12"},
      {"StretchBltF in doubles",
       [](YDrawer& d, O& o) { d.StretchBltF(0.25, 1.5, 9.75, 10.5, &o.bitmap, {0, 0, 3, 3}, 8, kDrawCopy); },
       "StretchBltF 100.25,51.5,109.75,60.5 <- B 0,0,3,3 a8 m12"},
      {"AlphaMaskByValue",
       [](YDrawer& d, O& o) { d.AlphaMaskByValue({1, 2, 3, 4}, &o.mask, {5, 6}, 0xFF0000FFu, kDrawCopy); },
       "AlphaMaskByValue 101,52,103,54 <- M 5,6 FF0000FF m12"},
      {"BitBltByValue", [](YDrawer& d, O& o) { d.BitBltByValue({1, 2, 3, 4}, &o.bitmap, {5, 6}, 9, kDrawCopy); },
       "BitBltByValue 101,52,103,54 <- B 5,6 a9 m12"},
      {"StretchBltH", [](YDrawer& d, O& o) { d.StretchBltH({1, 2, 3, 4}, &o.bitmap, {0, 1, 2, 3}, 10, kDrawCopy); },
       "StretchBltH 101,52,103,54 <- B 0,1,2,3 a10 m12"},
      {"StretchBltV", [](YDrawer& d, O& o) { d.StretchBltV({1, 2, 3, 4}, &o.bitmap, {0, 1, 2, 3}, 11, kDrawCopy); },
       "StretchBltV 101,52,103,54 <- B 0,1,2,3 a11 m12"},
      {"RotatedBlt",
       [](YDrawer& d, O& o) { d.RotatedBlt({1, 2, 3, 4}, &o.bitmap, {0, 1, 2, 3}, 0.5f, 12, kDrawCopy); },
       "RotatedBlt 101,52,103,54 <- B 0,1,2,3 0.5 a12 m12"},
      {"StretchBltArc",
       [](YDrawer& d, O& o) { d.StretchBltArc({1, 2, 3, 4}, &o.bitmap, {0, 1, 2, 3}, 0.25, 0.75, 13, kDrawCopy); },
       "StretchBltArc 101,52,103,54 <- B 0,1,2,3 0.25,0.75 a13 m12"},
      {"the text operation itself: window coordinates",
       [](YDrawer& d, O& o) { d.AlignedTextOut(&o.font, {1, 2, 30, 40}, YString("Hz"), 25, 0xFF102030u, kDrawCopy); },
       "Text 1,2,30,40 F 'Hz' f25 FF102030 m12"},
      {"LineTo", [](YDrawer& d, O& o) { d.LineTo({1, 2}, o.pen); }, "LineTo 101,52 w3 FF00FF00 m2 pen"},
      {"Line", [](YDrawer& d, O& o) { d.Line({1, 2}, {3, 4}, o.pen); }, "Line 101,52 103,54 w3 FF00FF00 m2"},
      {"LineToF one point", [](YDrawer& d, O& o) { d.LineToF(YPointF{1.5, 2.25}, o.pen); },
       "LineToF 101.5,52.25 w3 FF00FF00 m2"},
      {"LineToF two points", [](YDrawer& d, O& o) { d.LineToF(YPointF{1.5, 2.25}, YPointF{-3, 4}, o.pen); },
       "LineToF 101.5,52.25 97,54 w3 FF00FF00 m2"},
      {"LineToF end", [](YDrawer& d, O&) { d.LineToF(); }, "LineToF end"},
      {"Rectangle", [](YDrawer& d, O&) { d.Rectangle({1, 2, 3, 4}, 0xFF123456u, kDrawCopy); },
       "Rectangle 101,52,103,54 FF123456 m12"},
      {"FillRectangle", [](YDrawer& d, O&) { d.FillRectangle({-1, -2, 3, 4}, 0xFF123456u, kDrawAlphaBlend); },
       "FillRectangle 99,48,103,54 FF123456 m1"},
      {"FillRectangleGradient",
       [](YDrawer& d, O&) { d.FillRectangleGradient({1, 2, 3, 4}, 0xFF000000u, 0xFFFFFFFFu, 1, kDrawCopy); },
       "Gradient 101,52,103,54 FF000000>FFFFFFFF d1 m12"},
      {"RoundRectangle",
       [](YDrawer& d, O&) {
         // A named variable is needed, as a temporary cannot bind to a non-const reference. Being
         // local to the lambda, it starts afresh for each form, so whatever the call does to it
         // cannot leak into the next run.
         YRect r{1, 2, 30, 40};
         d.RoundRectangle(r, 6, 0xFF010203u, kDrawCopy);
       },
       "RoundRectangle 101,52,130,90 r6 FF010203 m12"},
      {"FillRoundRectangle",
       [](YDrawer& d, O&) {
         YRect r{1, 2, 30, 40};
         d.FillRoundRectangle(r, 7, 0xFF010203u, kDrawCopy);
       },
       "FillRoundRectangle 101,52,130,90 r7 FF010203 m12"},
      {"Circle", [](YDrawer& d, O&) { d.Circle({5, 6}, 4, 0xFF010203u, kDrawCopy); }, "Circle 105,56 r4 FF010203 m12"},
      {"FillCircle", [](YDrawer& d, O&) { d.FillCircle({5, 6}, 4, 0xFF010203u, kDrawCopy); },
       "FillCircle 105,56 r4 FF010203 m12"},
      {"FillTriangle", [](YDrawer& d, O&) { d.FillTriangle({1, 2}, {3, 4}, {5, 6}, 0xFF010203u, kDrawCopy); },
       "FillTriangle 101,52 103,54 105,56 FF010203 m12"},
      {"PolyLine", [](YDrawer& d, O& o) { d.PolyLine(o.points, o.pen, {7, 8}); }, "PolyLine P w3 FF00FF00 m2 @107,58"},
      {"PolyLineF", [](YDrawer& d, O& o) { d.PolyLineF(o.pointsF, o.pen, {7, 8}); },
       "PolyLineF PF w3 FF00FF00 m2 @107,58"},
      {"FillPolygon", [](YDrawer& d, O& o) { d.FillPolygon(o.points, 0xFF010203u, kDrawCopy, {7, 8}); },
       "FillPolygon P FF010203 m12 @107,58"},
      {"FillPolygon in doubles", [](YDrawer& d, O& o) { d.FillPolygon(o.pointsF, 0xFF010203u, kDrawCopy, {7, 8}); },
       "FillPolygonF PF FF010203 m12 @107,58"},
      {"PaintHorizontalPolyLine", [](YDrawer& d, O& o) { d.PaintHorizontalPolyLine(o.pointsF, o.pen, {7, 8}); },
       "HorizontalPolyLine PF w3 FF00FF00 m2 @107,58"},
      {"PaintHorizontalGraph",
       [](YDrawer& d, O& o) { d.PaintHorizontalGraph(o.pointsF, 20, o.colours, kDrawAlphaBlend, {7, 8}); },
       "HorizontalGraph PF b20 G m1 @107,58"},
      {"PaintHorizontalIntervalGraph",
       [](YDrawer& d, O& o) { d.PaintHorizontalIntervalGraph(o.pointsF, o.second, 0xFF010203u, kDrawCopy, {7, 8}); },
       "IntervalGraph PF PF2 FF010203 m12 @107,58"},
      {"SetPixel", [](YDrawer& d, O&) { d.SetPixel({3, 4}, 0xFFABCDEFu); }, "SetPixel 103,54 FFABCDEF"},
  };
  for (const ForwardCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The plain form is built from an inner drawer, an origin and a size; the control form takes
    // three more arguments, of which both pointers are null here.
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(plain ? "plain form" : "control form");
      // A new recorder for each run, so its list holds the one operation under test and nothing
      // from the run before.
      ForwardRecorder inner;
      ForwardedObjects objects(inner);
      YOffsetDrawer control(&inner, {100, 50}, {40, 30}, nullptr, 1, nullptr);
      YOffsetDrawer bare(&inner, {100, 50}, {40, 30});
      c.draw(plain ? bare : control, objects);
      // Compares the whole list, so an operation that was forwarded twice, or split into several
      // calls, fails just as a wrong coordinate does.
      EXPECT_EQ(inner.calls, (drawer_test::Calls{c.received}));
    }
  }
}

namespace {

// Answers every look-up with a value of its own, made from the argument, and records the call.
class LookUpRecorder : public ForwardRecorder {
 public:
  // The look-ups return the addresses of these members, which lets a test prove by pointer that
  // the answer came from this drawer.
  YAlphaMask icon;
  YBitmap record{YSize{2, 2}};
  YFont font;
  // Starts at a non-zero value so that a state read through the outer drawer cannot be mistaken
  // for a default of 0.
  uint8_t state = 0x5A;

  // Replaces the base's 640 by 480; the panel test derives its sizes from these two numbers.
  int32_t GetWidth() const override { return 100; }
  int32_t GetHeight() const override { return 50; }

  // The comma operator logs first and then yields the address, so the log entry and the answer
  // come from a single return statement.
  const YAlphaMask* GetStyleIcon(int32_t n) override { return Log("Icon", n), &icon; }
  const YBitmap* GetStyleRecord(int32_t n) override { return Log("Record", n), &record; }
  YFont* GetFont(int32_t n) override { return Log("Font", n), &font; }
  YColor& GetColor(YColor& out, int32_t n) override {
    Log("Color", n);
    // Puts the number in the low bytes of an opaque colour: 17 gives 0xFF000011.
    out = 0xFF000000u | static_cast<uint32_t>(n);
    return out;
  }
  YColor& AdjustColor(YColor& out, YColor colour) override {
    // Logs just the low 16 bits, which keeps the number small and positive: 0x80123456 is logged
    // as 0x3456, or 13398.
    Log("Adjust", static_cast<int32_t>(colour & 0xFFFF));
    // Inverts red, green and blue and leaves the alpha byte: 0x80123456 becomes 0x80EDCBA9.
    out = colour ^ 0x00FFFFFFu;
    return out;
  }
  // The metric and the two scalings use different factors (3, 2 and 5), so a look-up forwarded to
  // the wrong neighbour returns a wrong number as well as a wrong log entry.
  int32_t GetMetric(int32_t n) override { return Log("Metric", n), n * 3; }
  int32_t Scale(int32_t n) override { return Log("Scale", n), n * 2; }
  int32_t Scale2(int32_t n) override { return Log("Scale2", n), n * 5; }
  uint8_t& GetControlState(uint8_t& out) override {
    // There is no argument to log, so the entry carries a 0; the state itself goes out through the
    // reference.
    Log("GetState", 0);
    out = state;
    return out;
  }
  void SetControlState(uint8_t s) override {
    Log("SetState", s);
    state = s;
  }

 private:
  void Log(const char* what, int32_t n) { calls.push_back(std::string(what) + " " + std::to_string(n)); }
};

}  // namespace

// Look-ups carry no coordinates, so the same answers are expected at a zero, a negative and a
// positive offset.
TEST(YOffsetDrawerTest, ThePlainFormAsksItsInnerDrawerEveryLookUpUnchanged) {
  for (const YPoint offset : {YPoint{0, 0}, YPoint{-10, -20}, YPoint{7, 3}}) {
    SCOPED_TRACE(Text(offset));
    LookUpRecorder inner;
    YOffsetDrawer drawer(&inner, offset);
    EXPECT_EQ(drawer.GetStyleIcon(4), &inner.icon);
    EXPECT_EQ(drawer.GetStyleRecord(5), &inner.record);
    EXPECT_EQ(drawer.GetFont(-1), &inner.font);
    YColor colour = 0;
    // The caller's variable must come back by reference through both drawers, not as a copy made
    // on the way.
    EXPECT_EQ(&drawer.GetColor(colour, 17), &colour);
    EXPECT_EQ(colour, 0xFF000011u);
    EXPECT_EQ(drawer.AdjustColor(colour, 0x80123456u), 0x80EDCBA9u);
    EXPECT_EQ(drawer.GetMetric(7), 21);
    EXPECT_EQ(drawer.Scale(8), 16);
    EXPECT_EQ(drawer.Scale2(8), 40);
    uint8_t state = 0;
    EXPECT_EQ(drawer.GetControlState(state), 0x5A);
    // Comes after the read above, which still needs the initial 0x5A; the state is written to the
    // inner drawer, not kept in the outer one.
    drawer.SetControlState(3);
    EXPECT_EQ(inner.state, 3);
    // The log shows one inner call for each look-up, in order and with the number as given, so
    // nothing is cached, repeated or rescaled.
    EXPECT_EQ(inner.calls, (drawer_test::Calls{"Icon 4", "Record 5", "Font -1", "Color 17", "Adjust 13398",
                                               "Metric 7", "Scale 8", "Scale2 8", "GetState 0", "SetState 3"}));
    EXPECT_EQ(drawer.GetControl(), nullptr);
    EXPECT_EQ(drawer.GetStyle(), nullptr);
  }
  // Without an inner drawer the answers are the neutral ones.
  YOffsetDrawer bare(nullptr, {-10, -20});
  // A value that matches none of the expected answers, so the adjusted colour below cannot pass by
  // being left alone.
  YColor colour = 0x12345678u;
  EXPECT_EQ(bare.GetStyleIcon(1), nullptr);
  EXPECT_EQ(bare.GetFont(1), nullptr);
  // The colour to adjust comes back as it was given. Scale likewise returns its input, while a
  // metric, which has no input to fall back on, is 0.
  EXPECT_EQ(bare.AdjustColor(colour, 0x80123456u), 0x80123456u);
  EXPECT_EQ(bare.Scale(9), 9);
  EXPECT_EQ(bare.GetMetric(9), 0);
}

// A negative origin, as for a panel scrolled by 10 and 20 pixels: drawing moves up and left, and
// the reported size grows.
TEST(YOffsetDrawerTest, ThePlainFormAtAPanelsOffset) {
  YRobotoTestFont roboto(-14.0);
  LookUpRecorder inner;
  inner.known = {{&roboto.font, "F"}};
  YOffsetDrawer drawer(&inner, {-10, -20});
  drawer.FillRectangle({0, 0, 9, 9}, 0xFF112233u, kDrawCopy);
  // The inner width minus the origin: 100 - (-10) = 110, and for the height 50 - (-20) = 70.
  EXPECT_EQ(drawer.GetWidth(), 110);
  EXPECT_EQ(drawer.GetHeight(), 70);
  // Stored in the inner drawer's coordinates as -7,-16,40,40; reading it back takes the origin off
  // again, so the caller sees its own numbers.
  drawer.SetClipRect({3, 4, 50, 60});
  EXPECT_EQ(drawer.GetClipRect(), (YRect{3, 4, 50, 60}));
  // Not const, because AlignedTextOut takes the area by reference and moves it.
  YRect area{20, 30, 90, 60};
  YDrawer::AlignedTextOut(drawer, &roboto.font, area, YString("Gain"), 25, 0xFF102030u, kDrawAlphaBlend);
  // Text is moved by the same origin as shapes, from 20,30,90,60 to 10,10,80,40. The size and clip
  // queries leave no entries in this list.
  EXPECT_EQ(inner.calls, (drawer_test::Calls{"FillRectangle -10,-20,-1,-11 FF112233 m12", "SetClip -7,-16,40,40",
                                             "Text 10,10,80,40 F 'Gain' f25 FF102030 m1"}));
}

// The outer drawer drops negative radii itself, so the list at the end holds just the two calls
// with radius 0.
TEST(YOffsetDrawerTest, ANegativeRadiusReachesNoDrawer) {
  ForwardRecorder inner;
  YOffsetDrawer drawer(&inner, {100, 50}, {40, 30}, nullptr, 1, nullptr);
  drawer.Circle({5, 6}, -1, 0xFF010203u, kDrawCopy);
  drawer.FillCircle({5, 6}, -1, 0xFF010203u, kDrawCopy);
  // The extreme case: INT32_MIN has no positive counterpart in 32 bits, so a check that negated
  // the radius would overflow.
  drawer.Circle({5, 6}, INT32_MIN, 0xFF010203u, kDrawCopy);
  drawer.FillCircle({5, 6}, INT32_MIN, 0xFF010203u, kDrawCopy);
  // Radius 0 is the inner drawer's to draw.
  drawer.Circle({5, 6}, 0, 0xFF010203u, kDrawCopy);
  drawer.FillCircle({5, 6}, 0, 0xFF010203u, kDrawCopy);
  EXPECT_EQ(inner.calls, (drawer_test::Calls{"Circle 105,56 r0 FF010203 m12", "FillCircle 105,56 r0 FF010203 m12"}));
}

TEST(YOffsetDrawerTest, TheRoundedShapesGiveTheCallerItsRectangleOrderedInItsOwnCoordinates) {
  ForwardRecorder inner;
  YOffsetDrawer drawer(&inner, {100, 50}, {}, nullptr, 1, nullptr);
  // Both pairs of corners are given in reverse order, so the result shows whether they were
  // sorted.
  YRect r{30, 40, 1, 2};
  drawer.FillRoundRectangle(r, 3, 0xFF000000u, kDrawCopy);
  // The caller's rectangle is changed in place to the sorted corners but without the origin;
  // 101,52,130,90 here would mean that the moved rectangle had leaked out.
  EXPECT_EQ(r, (YRect{1, 2, 30, 40}));
}

// Contrasts two routes for the same text. The static YDrawer::AlignedTextOut adds the origin
// before it calls the drawer's virtual slot, and the slot forwards what it gets, so the origin is
// added once. Adding it in the slot too would move the text twice.
TEST(YOffsetDrawerTest, TextLandsAtTheControlThroughAlignedTextOutAndAtTheWindowThroughTheSlot) {
  YRobotoTestFont roboto(-14.0);
  ForwardRecorder inner;
  inner.known = {{&roboto.font, "F"}};
  YOffsetDrawer drawer(&inner, {100, 50}, {40, 30}, nullptr, 1, nullptr);
  YRect area{2, 3, 39, 29};
  EXPECT_EQ(YDrawer::AlignedTextOut(drawer, &roboto.font, area, YString("Gain"), 25, 0xFF102030u, kDrawAlphaBlend), 1);
  // Writes the rectangle out again instead of reusing area, which the call above has already
  // moved.
  drawer.AlignedTextOut(&roboto.font, {2, 3, 39, 29}, YString("Gain"), 25, 0xFF102030u, kDrawAlphaBlend);
  EXPECT_EQ(inner.calls, (drawer_test::Calls{"Text 102,53,139,79 F 'Gain' f25 FF102030 m1",
                                             "Text 2,3,39,29 F 'Gain' f25 FF102030 m1"}));
  // The move is visible to the caller: area now holds window coordinates, so passing it a second
  // time would shift it by the origin again.
  EXPECT_EQ(area, (YRect{102, 53, 139, 79}));
}

TEST(YOffsetDrawerTest, SizeAndClipAreTheInnerDrawersSeenFromTheOrigin) {
  ForwardRecorder inner;
  YOffsetDrawer sized(&inner, {100, 50}, {40, 30}, nullptr, 1, nullptr);
  // An empty size means that the size is taken from the inner drawer.
  YOffsetDrawer unsized(&inner, {100, 50}, {}, nullptr, 1, nullptr);
  EXPECT_EQ(sized.GetWidth(), 40);
  EXPECT_EQ(sized.GetHeight(), 30);
  // What is left of the inner surface beyond the origin: 640 - 100 = 540 wide and 480 - 50 = 430
  // high.
  EXPECT_EQ(unsized.GetWidth(), 540);
  EXPECT_EQ(unsized.GetHeight(), 430);
  sized.SetClipRect({0, 0, 39, 29});
  EXPECT_EQ(inner.calls, (drawer_test::Calls{"SetClip 100,50,139,79"}));
  // Sets the clip behind the outer drawer's back, to show that the getter asks the inner drawer
  // each time and does not remember what was set through it.
  inner.SetClipRect({90, 40, 199, 99});
  // 90 - 100 and 40 - 50 give -10,-10. The clip is not cut to the drawer's own 40 by 30, so it may
  // start below zero and reach past the size.
  EXPECT_EQ(sized.GetClipRect(), (YRect{-10, -10, 99, 49}));
}

TEST(YOffsetDrawerTest, ADrawerWithoutAnInnerDrawerDrawsNothing) {
  YOffsetDrawer drawer(nullptr, {}, {}, nullptr, 1, nullptr);
  // A real bitmap, so that the null inner drawer is the sole thing missing from the call.
  YBitmap bitmap(YSize{2, 2});
  EXPECT_NO_THROW(drawer.BitBlt({0, 0, 1, 1}, &bitmap, {}, 255, kDrawCopy));
  EXPECT_NO_THROW(drawer.FillRectangle({0, 0, 1, 1}, 0xFF000000u, kDrawCopy));
  EXPECT_NO_THROW(drawer.LineToF());
  EXPECT_NO_THROW(drawer.SetClipRect({0, 0, 9, 9}));
  // With nobody to ask, the clip is empty and both sizes are 0, so a caller that tests either one
  // finds no area to paint.
  EXPECT_TRUE(drawer.GetClipRect().IsEmpty());
  EXPECT_EQ(drawer.GetWidth(), 0);
  EXPECT_EQ(drawer.GetHeight(), 0);
}
