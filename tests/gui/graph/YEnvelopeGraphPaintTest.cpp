// The envelope graph's painting: fill, curve, smoothing bars, points, handles, the rectangle
// selection and the readout, as recorded drawer calls checked against the segment table and the
// mapping; and a repaint that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/text/YValueText.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "support/YAllocationCounter.h"

namespace envelope_graph_paint_test {

using drawer_test::Hex;
using drawer_test::Text;
using gui_kit::YControlTestWindow;

// One line strip as handed to LineToF.
using Strip = std::vector<YPointF>;

// Records the calls the graph makes besides the base recorder's: line strips, the fill polygon and
// circle outlines. Style colours are opaque white, scaling is 1.
class YEnvelopeRecorder : public drawer_test::YRecordingDrawer {
 public:
  YColor& GetColor(YColor& out, int32_t number) override {
    (void)number;
    out = 0xFFFFFFFFu;
    return out;
  }
  int32_t Scale(int32_t length) override { return length; }
  // The first vertex after a closed strip opens a new one, so strips come out in paint order. The
  // pen fields are overwritten on each vertex, so a test sees the style of the last vertex drawn.
  void LineToF(const YPointF& point, const YLineStyle& style) override {
    if (!open_) strips.emplace_back();
    open_ = true;
    strips.back().push_back(point);
    penWidth = style.width;
    penColour = style.colour;
  }
  // Only closes the strip. Since strips are created lazily, closing twice or with no vertices
  // leaves no empty entry behind.
  void LineToF() override { open_ = false; }
  // Copies the points out, because the array belongs to the caller. Each call replaces the
  // previous fill, so the number of fills has to be read from the "Graph" entries in the call
  // list.
  void PaintHorizontalGraph(YPointArray& points, int32_t baseLine, const YGraphColors& colours, YDrawMode mode,
                            const YPoint& offset) override {
    (void)mode, (void)offset;
    fill.clear();
    for (int32_t k = 0; k < points.Count(); ++k) fill.push_back(points[k]);
    fillBase = baseLine;
    colours.GetFirstColor(fillColour, 0.0f);
    calls.push_back("Graph");
  }
  // The text carries no clip part, so a test can compare the whole entry. Entries for filled discs
  // are cut at " clip" before an exact comparison.
  void Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override {
    calls.push_back("Circle " + Text(centre) + " r" + std::to_string(radius) + " " + Hex(colour) + " m" +
                    std::to_string(mode));
  }
  // Searching backwards from position 0 matches only at the start of an entry. So "Circle" does
  // not pick up "FillCircle", while "Fill" covers filled rectangles and filled discs alike. The
  // result is a copy and outlives a temporary recorder.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  std::vector<Strip> strips;
  std::vector<YPointF> fill;
  int32_t fillBase = 0;
  YColor fillColour = 0;
  int32_t penWidth = 0;
  YColor penColour = 0;

 private:
  bool open_ = false;
};

// Does nothing and keeps nothing: what a repaint costs beyond the graph itself.
class YSilentDrawer : public YDrawer {
 public:
  YRect GetClipRect() const override { return clip_; }
  void SetClipRect(const YRect& clip) override { clip_ = clip; }
  YColor& GetColor(YColor& out, int32_t) override { return out = 0xFFFFFFFFu; }
  int32_t Scale(int32_t length) override { return length; }
  void LineToF(const YPointF&, const YLineStyle&) override {}
  void LineToF() override {}
  void PaintHorizontalGraph(YPointArray&, int32_t, const YGraphColors&, YDrawMode, const YPoint&) override {}
  void FillRectangle(YRect, YColor, YDrawMode) override {}
  void Rectangle(YRect, YColor, YDrawMode) override {}
  void FillCircle(YPoint, int32_t, const YColor&, YDrawMode) override {}
  void Circle(YPoint, int32_t, const YColor&, YDrawMode) override {}

 private:
  // Far larger than the 300 by 200 editor, so the starting clip does not cut into the area being
  // painted.
  YRect clip_{-100000, -100000, 100000, 100000};
};

// Each test adds points to the graph's envelope, runs a paint into a fresh recorder, and compares
// the recorded calls with positions taken from the graph's own mapping. Expected pixels are
// therefore derived from the mapping rather than written as constants.
class YEnvelopeGraphPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->SetPosition({0, 0});
    editor->SetSize({300, 200});
    // The layout is settled before the graph is added, so the graph meets an editor that already
    // has its final size.
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->UpdateAppearance();
    graph.SetColor(0xFF204060u);
    graph.SetEditable(true);
    editor->AddGraphObject(graph, YGraphRangeSource::Object);
  }

  YEnvelope& Shape() { return *graph.GetEnvelope(); }
  // The type is written after the point is inserted, so the stamp is advanced afterwards to mark
  // the shape as changed. Writes that a test makes later through the returned reference come after
  // that stamp.
  YEnvelopePoint& Add(double x, double y, int32_t type = 1) {
    YEnvelopePoint& p = Shape().AddPoint(x, y);
    p.Type = type;
    Shape().AdvanceStamp();
    return p;
  }
  // A new recorder per call keeps the results of two paints apart. The readout is cleared first,
  // so any text found afterwards was set by this paint and is not left from an earlier one.
  std::unique_ptr<YEnvelopeRecorder> Paint() {
    auto drawer = std::make_unique<YEnvelopeRecorder>();
    editor->SetReadout(YString(), YColor{0});
    graph.Paint(*editor, *drawer);
    return drawer;
  }
  double PixelX(double v) const { return graph.GetMapping().XToPixel(v); }
  double PixelY(double v) const { return graph.GetMapping().YToPixel(v); }
  // Rounds halves upwards: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
  int32_t Round(double v) const { return static_cast<int32_t>(std::floor(v + 0.5)); }
  // The curve's values at the paint's columns, from a table of the envelope's own.
  std::vector<float> Expected() {
    const YRect area = editor->GetGraphArea();
    // Both edge columns count: a left of 10 and a right of 19 make 10 columns.
    const int32_t n = area.right - area.left + 1;
    const double x0 = graph.GetMapping().PixelToX(area.left);
    const double step = (graph.GetMapping().PixelToX(area.right) - x0) / n;
    std::vector<float> xs(n), ys(n);
    for (int32_t k = 0; k < n; ++k) xs[k] = static_cast<float>(x0 + k * step);
    YEnvelopeSegmentTable table;
    table.Build(Shape(), true, true);
    table.Evaluate(ys.data(), xs.data(), n);
    return ys;
  }

  // The graph is declared last and so destroyed first, while the window and the editor still
  // exist. The editor is a plain pointer to a child of the window's root, and the fixture does not
  // delete it.
  YControlTestWindow window{{320, 220}};
  YGraphEditor* editor = nullptr;
  YEnvelopeGraph graph;
};

TEST_F(YEnvelopeGraphPaintTest, NoPointsPaintNothingAndOnePointOnlyItsDisc) {
  EXPECT_TRUE(Paint()->calls.empty());
  EXPECT_TRUE(editor->GetReadoutText().IsEmpty());

  Add(0.5, 0.5);
  const auto drawer = Paint();
  EXPECT_TRUE(drawer->strips.empty());
  EXPECT_TRUE(drawer->Starting("FillRectangle").empty());
  const auto discs = drawer->Starting("FillCircle");
  ASSERT_EQ(discs.size(), 1u);
  // The entry is cut before its clip part, so the check covers centre, radius, colour and mode but
  // does not depend on the clip in force.
  EXPECT_EQ(discs[0].substr(0, discs[0].find(" clip")),
            "FillCircle " + Text(YPoint{Round(PixelX(0.5)), Round(PixelY(0.5))}) + " r3 FF204060 m1");
}

TEST_F(YEnvelopeGraphPaintTest, CurveAndClampedFillFollowTheSegmentTable) {
  // The second segment overshoots MaxY: the curve goes above, the fill stops at the top.
  Add(0.0, 0.2);
  Add(0.5, 0.9);
  Add(1.0, 1.4);
  const std::vector<float> expected = Expected();
  const auto drawer = Paint();
  const YRect area = editor->GetGraphArea();
  ASSERT_EQ(drawer->fill.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    // Only the fill is limited to 0 to 1. A sample of 1.4 is expected at the pixel of 1.0 here,
    // while the curve check below uses the unlimited value.
    const double clamped = std::fmin(std::fmax(expected[k], 0.0), 1.0);
    EXPECT_DOUBLE_EQ(drawer->fill[k].x, area.left + static_cast<double>(k));
    EXPECT_DOUBLE_EQ(drawer->fill[k].y, PixelY(clamped)) << k;
  }
  EXPECT_EQ(drawer->fillBase, Round(PixelY(0.0)));
  EXPECT_EQ(drawer->fillColour, 0x64204060u);  // (255 + 1) x 100 / 256 = 100

  ASSERT_EQ(drawer->strips.size(), 2u);
  EXPECT_EQ(drawer->penWidth, 2);
  EXPECT_EQ(drawer->penColour, 0xFF204060u);
  // Screen y grows downwards, so a smaller y is higher. At least one inner vertex must lie more
  // than a pixel above the line of 1.0; otherwise the overshoot would never have been exercised.
  bool above = false;
  for (int32_t i = 0; i < 2; ++i) {
    const Strip& s = drawer->strips[i];
    const double xa = i * 0.5, xb = xa + 0.5;
    // Exact ends while editable, one vertex per column between.
    EXPECT_DOUBLE_EQ(s.front().x, Round(PixelX(xa)));
    EXPECT_DOUBLE_EQ(s.front().y, PixelY(Shape().GetPoint(i).Y));
    EXPECT_DOUBLE_EQ(s.back().x, PixelX(xb));
    EXPECT_DOUBLE_EQ(s.back().y, PixelY(Shape().GetPoint(i + 1).Y));
    // Both end vertices are left out, because they hold the points' own values and not column
    // samples.
    for (size_t v = 1; v + 1 < s.size(); ++v) {
      // Inner vertices sit on whole columns, so the distance from the left edge is the index into
      // the expected samples.
      const auto column = static_cast<size_t>(s[v].x - area.left);
      EXPECT_DOUBLE_EQ(s[v].y, PixelY(expected[column]));
      if (s[v].y < PixelY(1.0) - 1.0) above = true;
    }
  }
  EXPECT_TRUE(above);

  // Not editable: the columns' samples at both ends, and nothing after the curve.
  graph.SetEditable(false);
  const auto plain = Paint();
  ASSERT_EQ(plain->strips.size(), 2u);
  const double first = Round(PixelX(0.0));
  // The strip may not begin left of the graph area, even where the first point rounds to a pixel
  // before it.
  EXPECT_DOUBLE_EQ(plain->strips[0].front().x, std::fmax(first, area.left));
  EXPECT_TRUE(plain->Starting("FillCircle").empty());
}

TEST_F(YEnvelopeGraphPaintTest, SegmentsOutsideTheColumnsAreSkipped) {
  // Points beyond the range: the first segment ends left of pixel 0, the last starts past the right.
  Add(-3.0, 0.5);
  Add(-2.0, 0.5);
  Add(0.5, 0.5);
  Add(2.0, 0.5);
  Add(3.0, 0.5);
  const auto drawer = Paint();
  // These two checks confirm the setup: if the mapping brought -2 or 2 into view, the strip count
  // below would prove nothing. Five points make four segments, of which the outer two are dropped.
  ASSERT_LT(PixelX(-2.0), 0.0);
  ASSERT_GT(PixelX(2.0), editor->GetGraphArea().right);
  ASSERT_EQ(drawer->strips.size(), 2u);  // (-2, 0.5) and (0.5, 2)
  EXPECT_DOUBLE_EQ(drawer->strips[0].back().x, PixelX(0.5));
}

TEST_F(YEnvelopeGraphPaintTest, MarksBarsHandlesAndDrawingMode) {
  Add(0.25, 0.5);
  YEnvelopePoint& locked = Add(0.75, 0.5, 6);  // "Smooth 1": no handle
  locked.Flags |= YEnvelopePoint::kFlagXLocked;
  const auto drawer = Paint();
  const int32_t o = Round(PixelX(0.25)), p = Round(PixelY(0.5));
  // SmoothX1 = SmoothX2 = 0: the bar still reaches 8 pixels to either side.
  const auto bars = drawer->Starting("FillRectangle");
  // Three rectangles for each of the two points: one horizontal bar and an upright at either end.
  // The uprights are centred on the bar's ends, so the left one spans o - 9 to o - 7.
  ASSERT_EQ(bars.size(), 6u);
  const std::string bar = " C8204060 m1";  // (255 + 1) x 200 / 256 = 200
  EXPECT_EQ(bars[0], "FillRectangle " + Text(YRect{o - 8, p - 1, o + 8, p + 1}) + bar);
  EXPECT_EQ(bars[1], "FillRectangle " + Text(YRect{o - 9, p - 5, o - 7, p + 5}) + bar);
  EXPECT_EQ(bars[2], "FillRectangle " + Text(YRect{o + 7, p - 5, o + 9, p + 5}) + bar);
  const auto discs = drawer->Starting("FillCircle");
  ASSERT_EQ(discs.size(), 3u);  // two points and the first segment's handle
  EXPECT_NE(discs[0].find(" r3 FF204060"), std::string::npos);
  // The point with the locked X is drawn red, while the other keeps the graph's colour.
  EXPECT_NE(discs[1].find(" r3 FFFF0000"), std::string::npos);
  YEnvelopeSegmentTable table;
  table.Build(Shape(), true, true);
  const YPointF h = YEnvelopeGraph::GetCurvatureHandle(Shape(), table, 0);
  EXPECT_DOUBLE_EQ(h.x, 0.5);
  // The handle's centre is truncated, unlike the points' discs, which are rounded: 149.7 gives 149
  // here but 150 for a disc. Using Round would put the expectation one pixel off for such values.
  const YPoint at{static_cast<int32_t>(PixelX(h.x)), static_cast<int32_t>(PixelY(h.y))};
  EXPECT_EQ(discs[2].substr(0, discs[2].find(" clip")), "FillCircle " + Text(at) + " r4 FF55AAFF m1");  // 0x20, 0x40, 0x60 x 255 / 0x60
  EXPECT_EQ(drawer->Starting("Circle"), (std::vector<std::string>{"Circle " + Text(at) + " r4 FF204060 m1"}));

  // In this mode the whole curve is a single strip and the area fill remains, but bars, discs and
  // handles all disappear.
  Shape().DrawingMode = 1;
  const auto drawing = Paint();
  EXPECT_EQ(drawing->strips.size(), 1u);
  EXPECT_EQ(drawing->Starting("Graph").size(), 1u);
  EXPECT_TRUE(drawing->Starting("Fill").empty());
  EXPECT_TRUE(drawing->Starting("Circle").empty());
}

// The fill is scaled until the strongest channel reaches 255, with fractions dropped. For 640A32
// the channels 100, 10 and 50 become 255, 25 and 127, which is FF197F. Black has no channel to
// scale by and needs its own result.
TEST_F(YEnvelopeGraphPaintTest, HandleFillIsTheContrastOfTheGraphColour) {
  const struct {
    YColor colour, fill;
  } cases[] = {
      {0xFF640A32u, 0xFFFF197Fu},  // top channel 100: 255, others x 255 / 100
      {0xFF80FF00u, 0xFF000000u},  // 128 or more: black
      {0xFF000000u, 0xFFFFFFFFu},  // black: white
  };
  Add(0.25, 0.5, 0);
  Add(0.75, 0.5);
  for (const auto& c : cases) {
    graph.SetColor(c.colour);
    const auto discs = Paint()->Starting("FillCircle");
    // Two points come first, then the handle of the one segment, which is why index 2 is checked.
    ASSERT_EQ(discs.size(), 3u);
    EXPECT_NE(discs[2].find(" r4 " + Hex(c.fill)), std::string::npos) << Hex(c.colour) << ": " << discs[2];
  }
}

TEST_F(YEnvelopeGraphPaintTest, DraggedRectangleMarksThePointsInsideBeforeTheyAreSelected) {
  Add(0.2, 0.2);
  Add(0.5, 0.5);
  Add(0.8, 0.8);
  graph.GetPointer(0).target = 0;
  graph.GetPointer(0).kind = YEnvelopeDragKind::SelectRectangle;
  graph.Selection() = {0.6, 0.9, 0.4, 0.3};  // dragged up and to the left
  const auto drawer = Paint();
  // The selection's corners are stored in drag order, but the drawn rectangle must be ordered. Its
  // top comes from 0.9, since larger values lie higher on the screen.
  const YRect r{Round(PixelX(0.4)), Round(PixelY(0.9)), Round(PixelX(0.6)), Round(PixelY(0.3))};
  const auto rectangles = drawer->Starting("Rectangle");
  EXPECT_EQ(rectangles, (std::vector<std::string>{"Rectangle " + Text(r) + " FF030000 m1"}));
  // Taking the first entry also checks the order: the selection's fill comes before the smoothing
  // bars.
  EXPECT_EQ(drawer->Starting("FillRectangle").front(), "FillRectangle " + Text(r) + " 32FFFFFF m1");
  const auto discs = drawer->Starting("FillCircle");
  ASSERT_EQ(discs.size(), 3u + 2u);  // three points, two handles
  EXPECT_NE(discs[0].find("FF204060"), std::string::npos);
  // Only the middle point lies within 0.4 to 0.6 in x and 0.3 to 0.9 in y. The points at 0.2 and
  // 0.8 fail on x and keep the graph's colour.
  EXPECT_NE(discs[1].find("FF00FF00"), std::string::npos);
  EXPECT_NE(discs[2].find("FF204060"), std::string::npos);
  // The green mark comes from the rectangle alone; painting must not change the selection.
  EXPECT_EQ(Shape().CountSelected(), 0);
}

TEST_F(YEnvelopeGraphPaintTest, ReadoutFollowsTheMouseDrag) {
  YEnvelopePoint& a = Add(0.25, 0.5, 0);
  YEnvelopePoint& b = Add(0.75, 1.0);
  // Two different values, so that a mix-up of the left and right side would show in the
  // percentages below.
  a.SmoothX1 = 0.25;
  a.SmoothX2 = 0.5;
  YString pa, pb;
  editor->FormatPixelPosition(pa, PixelX(0.25), PixelY(0.5));
  editor->FormatPixelPosition(pb, PixelX(0.75), PixelY(1.0));
  EXPECT_EQ(pa.ToUTF8(), editor->FormatReadout(0.25, 0.5).ToUTF8());
  // Each row sets a drag kind and a target index. A line drag names two points, the target as A
  // and the one after it as B, while the other point drags describe the target alone.
  const struct {
    YEnvelopeDragKind kind;
    int32_t target;
    std::string text;
  } cases[] = {
      {YEnvelopeDragKind::MovePoint, 1, pb.ToUTF8()},
      {YEnvelopeDragKind::MoveSelection, 0, pa.ToUTF8()},
      {YEnvelopeDragKind::SelectRectangle, 0,
       editor->FormatX(0.1).ToUTF8() + ", " + editor->FormatY(0.2).ToUTF8() + "\n" + editor->FormatX(0.3).ToUTF8() +
           ", " + editor->FormatY(0.4).ToUTF8()},
      {YEnvelopeDragKind::DragLine, 0, "A = " + pa.ToUTF8() + "\nB = " + pb.ToUTF8()},
      {YEnvelopeDragKind::DragCurvature, 0, a.GetShapeText().ToUTF8()},
      {YEnvelopeDragKind::DragSmoothingLeft, 0, FormatPercent(0.25).ToUTF8()},
      {YEnvelopeDragKind::DragSmoothingRight, 0, FormatPercent(0.5).ToUTF8()},
  };
  graph.Selection() = {0.1, 0.2, 0.3, 0.4};
  for (const auto& c : cases) {
    graph.GetPointer(0).kind = c.kind;
    graph.GetPointer(0).target = c.target;
    Paint();
    EXPECT_EQ(editor->GetReadoutText().ToUTF8(), c.text) << static_cast<int>(c.kind);
  }
  // No drag: the point under the mouse, and nothing away from the points.
  graph.GetPointer(0).target = -1;
  const YRect onScreen = window.BackEnd().GetWindowRect(window.Handle());
  // The pointer position is in screen coordinates, so the window's origin is added. This works
  // without a further offset because the editor sits at 0, 0 in the window.
  auto pointAt = [&](double x, double y) { return YPoint{onScreen.left + Round(x), onScreen.top + Round(y)}; };
  // The pointer is 4 pixels right of and 5 above the point, so the readout must also accept a near
  // miss.
  window.BackEnd().SetPointerPosition(pointAt(PixelX(0.75) + 4, PixelY(1.0) - 5));
  Paint();
  EXPECT_EQ(editor->GetReadoutText().ToUTF8(), pb.ToUTF8());
  window.BackEnd().SetPointerPosition(pointAt(PixelX(0.5), PixelY(0.25)));
  Paint();
  EXPECT_TRUE(editor->GetReadoutText().IsEmpty());
  // With a formatter of its own the graph's text replaces the coordinates.
  graph.GetPointer(0).target = 0;
  // The values 0.5 and 1.0 fall on different sides of 0.9, so the two points get different texts
  // and their order in the line readout can be checked.
  graph.SetPointText([](const YEnvelopePoint& p) { return YString(p.Y > 0.9 ? "top" : "middle"); });
  graph.GetPointer(0).kind = YEnvelopeDragKind::DragLine;
  Paint();
  EXPECT_EQ(editor->GetReadoutText().ToUTF8(), "A = middle\nB = top");
  (void)b;
}

TEST_F(YEnvelopeGraphPaintTest, RepaintOfAnUnchangedShapeAllocatesNothing) {
  // Heights cycle through seven levels from 0 to 1 and types through 0 to 12, so many kinds of
  // segment are painted in one pass.
  for (int32_t i = 0; i < 64; ++i) Add(i / 63.0, (i % 7) / 6.0, i % 13).SmoothX1 = 0.3;
  YSilentDrawer drawer;
  // The first paint may allocate whatever the graph keeps for later; only the second one is
  // counted. The silent drawer is needed because the recorder allocates its own strings and
  // vectors.
  graph.Paint(*editor, drawer);
  EXPECT_EQ(test_support::CountAllocations([&] { graph.Paint(*editor, drawer); }), 0);
}

TEST_F(YEnvelopeGraphPaintTest, DeepZoomKeepsPixelsInRange) {
  // The minimum page of the zoom: points a whole range away map far beyond 32 bits.
  Add(0.0, 0.0);
  Add(0.5, 1.0, 3);
  Add(1.0, 0.0);
  // The view is 1e-8 wide, so a point 0.5 away lies 5e7 view widths off. At only 100 pixels per
  // width that is 5e9 pixels, more than a 32-bit integer can hold.
  editor->SetViewRange(0.5, 0.5 + 1e-8, 0.5, 0.5 + 1e-8);
  // The new flags are added to the existing ones, and the view change is announced only after both
  // the range and the flags are set.
  graph.SetFlags(static_cast<uint8_t>(graph.GetFlags() | YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY));
  graph.ViewChanged(*editor);
  const auto drawer = Paint();
  for (const Strip& s : drawer->strips)
    for (const YPointF& v : s) {
      // The limit is 2 to the power of 30, half the range of a signed 32-bit integer, which leaves
      // room for small offsets after conversion.
      EXPECT_LE(std::fabs(v.x), 1073741824.0);
      EXPECT_LE(std::fabs(v.y), 1073741824.0);
    }
  // The loop above would also pass with no strips at all, so this makes sure something was
  // painted.
  EXPECT_FALSE(drawer->Starting("FillCircle").empty());
}

}  // namespace envelope_graph_paint_test
