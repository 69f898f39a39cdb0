// The envelope graph's editing through a graph editor in a test window: scripted gestures (presses,
// moves, double clicks, the wheel, keys, touch contacts) and the points, selection, change events and
// cursor they leave; snapping of pixel values; and the guards against bad drags and pointer indices.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/system/YPrompts.h"
#include "core/threads/YLock.h"
#include "gui/graph/YEnvelopeGraph.h"
#include "gui/graph/YEnvelopeGraphTestSupport.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YHeadlessWindowBackEnd.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowMessages.h"
#include "model/graph/YFakeGraphSurface.h"

namespace envelope_graph_input_test {

using envelope_graph_support::ShowOnEditor;
using envelope_graph_support::YChangeLog;
using gui_kit::YControlTestWindow;

constexpr uint8_t kCtrl = kKeyModifierControl;
constexpr uint8_t kAlt = kKeyModifierAlt;
constexpr uint8_t kShift = kKeyModifierShift;

// A point as the tests write them: x, y and the flags that matter.
struct P {
  // As a press or move position only x and y count; the flags matter when Set turns the entry into
  // an envelope point.
  double x, y;
  uint32_t flags = YEnvelopePoint::kNewPointFlags;
};

// Points are compared as text with four decimals, so rounding in the last bits of a double does
// not fail a test. Of the flags only the selection shows, as " s"; curvature and smoothing need
// checks of their own.
std::string Describe(const YEnvelope& e) {
  std::string out;
  for (int32_t i = 0; i < e.GetPointCount(); ++i) {
    const YEnvelopePoint& p = e.GetPoint(i);
    char text[64];
    std::snprintf(text, sizeof text, "(%.4f %.4f%s)", p.X, p.Y, (p.Flags & YEnvelopePoint::kFlagSelected) ? " s" : "");
    out += text;
  }
  return out;
}

// Records the context menus the graph asks for instead of showing them.
class YMenuProbeGraph : public YEnvelopeGraph {
 public:
  // Turns the request into a line such as "insert 0 2": whether inserting is offered, then the
  // indices of the points handed over.
  void ShowContextMenu(YGraphSurface& editor, YPoint position, std::vector<YEnvelopePoint*>& points,
                       bool insert) override {
    (void)editor, (void)position;
    std::string text = insert ? "insert" : "no insert";
    // The points arrive as addresses, so each is looked up by address in the envelope, not by
    // value; two points at the same place still get different indices.
    for (const YEnvelopePoint* p : points)
      for (int32_t i = 0; i < GetEnvelope()->GetPointCount(); ++i)
        if (&GetEnvelope()->GetPoint(i) == p) text += " " + std::to_string(i);
    menus.push_back(text);
  }
  std::vector<std::string> menus;
};

// The graph's own envelope, 0..1 on both axes, over an editor whose graph area maps it to 1000 by
// 200 pixels: x pixel = 1000 x, y pixel = 200 (1 - y).
class YEnvelopeGraphInputTest : public ::testing::Test {
 protected:
  void SetUp() override { editor = ShowOnEditor(window, graph, {1001, 201}, lock, log); }

  YEnvelope& envelope() { return *graph.GetEnvelope(); }
  YGraphSurface& surface() { return *editor; }
  // Also ends any double-click window of the gestures before.
  void Set(std::initializer_list<P> points) {
    // The clock is the test window's own, so the two seconds pass without waiting.
    YControlTestWindow::Advance(2000);
    envelope().DeletePoints();
    // The flags are written straight into the added point and replace whatever AddPoint gave it,
    // which is why Changed follows once all points stand.
    for (const P& p : points) envelope().AddPoint(p.x, p.y).Flags = p.flags;
    envelope().Changed();
    // Cleared last, so that the events a test expects are those of its own gestures and not of the
    // setup.
    log.indices.clear();
  }
  // Window coordinates of a value pair.
  YPoint At(double x, double y) {
    const YPoint origin = surface().GetPosition();
    // Rounding keeps a product that falls a hair short of a whole pixel on that pixel; truncating
    // would put the gesture one pixel off.
    return {origin.x + static_cast<int32_t>(std::lround(graph.GetMapping().XToPixel(x))),
            origin.y + static_cast<int32_t>(std::lround(graph.GetMapping().YToPixel(y)))};
  }
  // Hands the event straight to the graph, past the window and the editor, so the result tells
  // whether the graph itself took it: 1 for handled, 0 for left to others. Press and Release below
  // go through the window instead.
  int32_t Send(int32_t kind, YPoint at, uint8_t mods = 0, int32_t contact = 0, int32_t wheel = 0, int32_t key = 0) {
    YInputEvent event;
    event.kind = kind;
    event.x = at.x;
    event.y = at.y;
    event.modifiers = mods;
    event.contact = contact;
    event.wheelDelta = wheel;
    event.keyCode = key;
    return graph.HandleEvent(surface(), event);
  }
  void Press(YPoint p, uint8_t mods = 0) { window.Press(p.x, p.y, YMouseButton::Left, mods); }
  void Release(YPoint p, uint8_t mods = 0) { window.Release(p.x, p.y, YMouseButton::Left, mods); }

  YControlTestWindow window{{1020, 220}};
  YGraphEditor* editor = nullptr;
  YReadMostlyLock lock;
  YMenuProbeGraph graph;
  // The indices of the change events in the order they fire; -1 stands for an event that names no
  // single point.
  YChangeLog log;
};

// The graph's origin is the window's, so the tests below may write bare pixels: (500, 100) is the
// value pair (0.5, 0.5). If the layout moved the graph, this test would fail first and explain the
// others.
TEST_F(YEnvelopeGraphInputTest, MappingIsTheOneTheTestsAssume) {
  EXPECT_EQ(At(0.0, 1.0), (YPoint{0, 0}));
  EXPECT_EQ(At(1.0, 0.0), (YPoint{1000, 200}));
}

TEST_F(YEnvelopeGraphInputTest, PressesPickTheDragAndTheSelection) {
  constexpr uint32_t sel = YEnvelopePoint::kNewPointFlags | YEnvelopePoint::kFlagSelected;
  constexpr uint32_t fixed = YEnvelopePoint::kFlagFixed | YEnvelopePoint::kFlagProtected;
  struct Case {
    const char* name;
    std::initializer_list<P> points;
    P press;
    P move;
    YEnvelopeDragKind kind;
    int32_t target;
    std::string after;
  };
  // The clamped row in numbers: the pointer asks for +0.7 and -0.5, but the point at 0.4 can go
  // only 0.6 to the right and the one at 0.25 only 0.25 down. Both points move by those lesser
  // steps, so the shape of the selection is kept. The last row puts a bar under a point that
  // cannot move, and the press takes the bar.
  const Case cases[] = {
      {"only selected point: deselected, dragged alone",
       {{0.2, 0.5, sel}, {0.6, 0.5}},
       {0.2, 0.5},
       {0.3, 0.75},
       YEnvelopeDragKind::MovePoint,
       0,
       "(0.3000 0.7500)(0.6000 0.5000)"},
      {"two selected: the selection moves",
       {{0.2, 0.5, sel}, {0.4, 0.25, sel}, {0.6, 0.5}},
       {0.2, 0.5},
       {0.3, 0.75},
       YEnvelopeDragKind::MoveSelection,
       0,
       "(0.3000 0.7500 s)(0.5000 0.5000 s)(0.6000 0.5000)"},
      {"two selected: clamped as a group",
       {{0.2, 0.5, sel}, {0.4, 0.25, sel}, {0.6, 0.5}},
       {0.2, 0.5},
       {0.9, 0.0},
       YEnvelopeDragKind::MoveSelection,
       1,
       "(0.6000 0.5000)(0.8000 0.2500 s)(1.0000 0.0000 s)"},
      {"both fixed: falls through to the bar",
       {{0.0, 0.0}, {0.5, 0.5, fixed | 0x8C}, {1.0, 0.0}},
       {0.5, 0.5},
       {0.5, 0.5},
       YEnvelopeDragKind::DragSmoothingRight,
       1,
       "(0.0000 0.0000)(0.5000 0.5000)(1.0000 0.0000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.points);
    Press(At(c.press.x, c.press.y));
    // The kind is settled by the press alone, so it is checked before any move. Record 0 is the
    // mouse's.
    EXPECT_EQ(graph.GetPointer(0).kind, c.kind);
    window.Move(At(c.move.x, c.move.y).x, At(c.move.x, c.move.y).y);
    // Checked after the move because the index may change on the way: in the clamped row the
    // dragged point goes from 0.2 to 0.8, passes the unselected one at 0.6 and becomes number 1.
    EXPECT_EQ(graph.GetPointer(0).target, c.target);
    Release(At(c.move.x, c.move.y));
    // A target of -1 means that no drag is under way.
    EXPECT_EQ(graph.GetPointer(0).target, -1);
    EXPECT_EQ(Describe(envelope()), c.after);
  }
}

TEST_F(YEnvelopeGraphInputTest, RightReleaseOpensTheMenuForWhatLiesUnderIt) {
  constexpr uint32_t sel = YEnvelopePoint::kNewPointFlags | YEnvelopePoint::kFlagSelected;
  struct Case {
    const char* name;
    std::initializer_list<P> points;
    bool drawing;
    YPoint at;
    uint8_t mods;
    std::vector<std::string> menus;
  };
  // Inserting is withheld only where a point itself lies under the pointer. Drawing mode comes
  // before that: the first row releases on point 1 at (500, 100), yet gets the selection 0 and 2.
  // The handle of the straight segment is at its middle, (500, 100), while (300, 140) is on the
  // line away from it. Eight pixels right of the point at (0, 100) is already the bar and no
  // longer the point.
  const Case cases[] = {
      {"drawing mode: the selection", {{0.0, 0.0, sel}, {0.5, 0.5}, {1.0, 0.0, sel}}, true, {500, 100}, 0,
       {"insert 0 2"}},
      {"a point of two selected: the selection", {{0.0, 0.0, sel}, {0.5, 0.5, sel}, {1.0, 0.0}}, false,
       {500, 100}, 0, {"no insert 0 1"}},
      {"a point alone", {{0.0, 0.0, sel}, {0.5, 0.5}, {1.0, 0.0}}, false, {500, 100}, 0, {"no insert 1"}},
      {"a handle: its first point", {{0.0, 0.0}, {1.0, 1.0}}, false, {500, 100}, 0, {"insert 0"}},
      {"a bar: its point", {{0.0, 0.5}, {1.0, 0.0}}, false, {8, 100}, 0, {"insert 0"}},
      {"the curve: both points", {{0.0, 0.0}, {1.0, 1.0}}, false, {300, 140}, 0, {"insert 0 1"}},
      {"nothing: every point", {{0.0, 0.0}, {1.0, 0.0}}, false, {500, 20}, 0, {"insert 0 1"}},
      {"Ctrl: no menu", {{0.0, 0.0}, {1.0, 0.0}}, false, {500, 20}, kCtrl, {}},
      {"Shift: no menu", {{0.0, 0.0}, {1.0, 0.0}}, false, {500, 20}, kShift, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.points);
    envelope().DrawingMode = c.drawing ? 1 : 0;
    graph.menus.clear();
    // A release that opens a menu is handled; with Ctrl or Shift it is left alone and returns 0.
    EXPECT_EQ(Send(YInputEvent::kRightRelease, c.at, c.mods), c.menus.empty() ? 0 : 1);
    EXPECT_EQ(graph.menus, c.menus);
  }
  envelope().DrawingMode = 0;
}

TEST_F(YEnvelopeGraphInputTest, CtrlLeftAndMiddleDragsDraw) {
  Set({});
  window.Press(100, 100, YMouseButton::Left, kCtrl);
  window.Move(200, 100, kCtrl);
  window.Release(200, 100, YMouseButton::Left, kCtrl);
  // One long move leaves just the two ends of the stroke, and the release at the last position
  // adds no third point. Pixel (100, 100) is 0.1 across and 1 - 100/200 = 0.5 up.
  EXPECT_EQ(Describe(envelope()), "(0.1000 0.5000)(0.2000 0.5000)");
  // The middle button keeps the record of the pointer; the stroke goes on from its last position.
  Set({});
  graph.GetPointer(0).modified = false;
  window.Press(400, 50, YMouseButton::Middle);
  window.Move(500, 150);
  window.Release(500, 150, YMouseButton::Middle);
  EXPECT_EQ(Describe(envelope()), "(0.4000 0.7500)(0.5000 0.2500)");
  // Drawing takes hold of no point, so the record has no target after the stroke.
  EXPECT_EQ(graph.GetPointer(0).target, -1);
}

TEST_F(YEnvelopeGraphInputTest, RectangleSelectsWhatItEncloses) {
  Set({{0.1, 0.1}, {0.3, 0.5}, {0.5, 0.9}, {0.7, 0.5}});
  // The press is on empty space, which starts the rectangle. It spans 0.2 to 0.75 across and 0.3
  // to 0.95 up, so the point at (0.1, 0.1) alone stays outside.
  Press(At(0.2, 0.95));
  EXPECT_EQ(graph.GetPointer(0).kind, YEnvelopeDragKind::SelectRectangle);
  window.Move(At(0.75, 0.3).x, At(0.75, 0.3).y);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(graph.GetCursorKind(surface(), {0, 0}, cursor), 0);
  Release(At(0.75, 0.3));
  EXPECT_EQ(Describe(envelope()), "(0.1000 0.1000)(0.3000 0.5000 s)(0.5000 0.9000 s)(0.7000 0.5000 s)");
  // Selecting is no change of the envelope and fires no event.
  EXPECT_TRUE(log.indices.empty());
}

TEST_F(YEnvelopeGraphInputTest, FineDragHoldsThePointerAndCrossesTheVisibleRange) {
  Set({{0.0, 0.5}, {1.0, 0.5}});
  const YPoint start = At(0.0, 0.5);
  Press(start);
  // Counted before the moves, so that only warps caused by the fine drag are judged.
  const size_t warpsBefore = window.BackEnd().GetWarps().size();
  // With Shift the point goes a tenth of the pointer's way: 100 pixels give 0.01. After each move
  // the pointer is put back, so a hundred identical moves add up to 1.0, far more travel than the
  // window has room for.
  for (int k = 0; k < 100; ++k) window.Move(start.x + 100, start.y, kShift);
  // A hundred added steps of 0.01 carry rounding, hence the tolerance; y has no movement at all
  // and must be exactly what it was.
  EXPECT_NEAR(envelope().GetPoint(0).X, 1.0, 1e-9);
  EXPECT_EQ(envelope().GetPoint(0).Y, 0.5);
  const std::vector<YPoint>& warps = window.BackEnd().GetWarps();
  ASSERT_EQ(warps.size() - warpsBefore, 100u);
  for (size_t k = warpsBefore; k < warps.size(); ++k) EXPECT_EQ(warps[k], warps[warpsBefore]);
  // The reference stays at the start because the pointer was returned there; were it to follow the
  // moves, the next identical move would count as no movement.
  EXPECT_EQ(graph.GetPointer(0).lastPosition, start);
  EXPECT_TRUE(graph.GetPointer(0).warped);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(graph.GetCursorKind(surface(), start, cursor), 13);
  Release(start);

  // Refused warps: the reference follows the pointer.
  Set({{0.0, 0.5}, {1.0, 0.5}});
  window.System().SetPointerMovesAllowed(false);
  Press(start);
  window.Move(start.x + 100, start.y, kShift);
  window.Move(start.x + 300, start.y, kShift);
  // The moves count as 100 and then 200 pixels, 0.01 + 0.02. Measured from the start both times
  // they would give 0.01 + 0.03 = 0.04.
  EXPECT_NEAR(envelope().GetPoint(0).X, 0.03, 1e-12);
  EXPECT_EQ(graph.GetPointer(0).lastPosition, (YPoint{start.x + 300, start.y}));
  Release(start);
}

TEST_F(YEnvelopeGraphInputTest, DoubleClicks) {
  struct Case {
    const char* name;
    std::initializer_list<P> points;
    int32_t minimum;
    bool snapY;
    YPoint at;
    std::string after;
  };
  // Pixel (300, 141) is one below the diagonal, which passes (300, 140). Without y snapping the
  // new point takes the curve's own 0.3 and leaves the shape as it was; with it the height comes
  // from the pixel, 1 - 141/200 = 0.295. In the last row the minimum of 1 forbids removing the
  // only point, so the double click adds a second one at the same place.
  const Case cases[] = {
      {"empty space: a point at the pixel", {{0.0, 0.0}, {1.0, 0.0}}, 0, false, {500, 40},
       "(0.0000 0.0000)(0.5000 0.8000)(1.0000 0.0000)"},
      {"near the curve: on the curve", {{0.0, 0.0}, {1.0, 1.0}}, 0, false, {300, 141},
       "(0.0000 0.0000)(0.3000 0.3000)(1.0000 1.0000)"},
      {"near the curve, y snapped: at the pixel", {{0.0, 0.0}, {1.0, 1.0}}, 0, true, {300, 141},
       "(0.0000 0.0000)(0.3000 0.2950)(1.0000 1.0000)"},
      {"on a point: removed", {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}}, 0, false, {500, 100},
       "(0.0000 0.0000)(1.0000 1.0000)"},
      {"the last point at the minimum: kept, one added", {{0.5, 0.5}}, 1, false, {500, 100},
       "(0.5000 0.5000)(0.5000 0.5000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(c.points);
    graph.SetPointCountLimits(c.minimum, 2147483647);
    envelope().SnapToGridY = c.snapY ? 1 : 0;
    window.DoubleClick(c.at.x, c.at.y);
    EXPECT_EQ(Describe(envelope()), c.after);
    // Only that something was reported is checked here; the exact index is pinned by the handle
    // and bar cases below.
    EXPECT_FALSE(log.indices.empty());
  }
  envelope().SnapToGridY = 0;

  // A handle: curvatures 0; a bar: smoothing 0. Each fires once with its index.
  Set({{0.0, 0.0}, {1.0, 1.0}});
  // The curvatures put the handle off the segment's middle by their share of half its size: 0.5 +
  // 0.2 * 0.5 = 0.6 across and 0.5 + 0.4 * 0.5 = 0.7 up, which is where the double click goes.
  envelope().GetPoint(0).Type = 3;
  envelope().GetPoint(0).CurvatureX = 0.2;
  envelope().GetPoint(0).Curvature = 0.4;
  envelope().Changed();
  window.DoubleClick(At(0.6, 0.7).x, At(0.6, 0.7).y);
  EXPECT_EQ(envelope().GetPoint(0).CurvatureX, 0.0);
  EXPECT_EQ(envelope().GetPoint(0).Curvature, 0.0);
  EXPECT_EQ(log.indices, (std::vector<int32_t>{0}));

  Set({{0.2, 0.5}, {0.8, 0.5}});
  // A smoothing of 0.5 draws the bar over half of half the segment, from 0.2 to 0.35, so 0.3 is on
  // it. The flat curve runs through the same pixel, and the unchanged point count below shows that
  // the bar wins over adding a point.
  envelope().GetPoint(0).SmoothX1 = envelope().GetPoint(0).SmoothX2 = 0.5;
  envelope().Changed();
  log.indices.clear();
  window.DoubleClick(At(0.3, 0.5).x, At(0.3, 0.5).y);
  EXPECT_EQ(envelope().GetPoint(0).SmoothX1, 0.0);
  EXPECT_EQ(envelope().GetPoint(0).SmoothX2, 0.0);
  EXPECT_EQ(envelope().GetPointCount(), 2);
  EXPECT_EQ(log.indices, (std::vector<int32_t>{0}));
}

TEST_F(YEnvelopeGraphInputTest, WheelOverABarChangesSmoothing) {
  struct Case {
    const char* name;
    int32_t delta;
    uint8_t mods;
    bool drawing;
    uint32_t flags;
    int32_t handled;
    double x1, x2;
  };
  // A step is 0.05 and a wheel notch is 120. A smaller delta still counts as one step, and 240 as
  // two. INT32_MIN is there because its magnitude does not fit in an int32_t, so code that negates
  // it would overflow. With linked sides the second value takes over the first one's 0.55 and does
  // not step from its own 0.3.
  const Case cases[] = {
      {"30 is one step", 30, 0, false, 0, 1, 0.55, 0.35},
      {"240 two", 240, 0, false, 0, 1, 0.60, 0.40},
      {"-120 one down", -120, 0, false, 0, 1, 0.45, 0.25},
      {"the lowest delta: clamped at 0", INT32_MIN, 0, false, 0, 1, 0.0, 0.0},
      {"lock sides", 30, 0, false, YEnvelopePoint::kFlagLinkedSmoothing, 1, 0.55, 0.55},
      {"Ctrl", 120, kCtrl, false, 0, 0, 0.5, 0.3},
      {"Alt", 120, kAlt, false, 0, 0, 0.5, 0.3},
      {"Shift", 120, kShift, false, 0, 0, 0.5, 0.3},
      {"drawing mode", 120, 0, true, 0, 0, 0.5, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set({{0.2, 0.5, c.flags}, {0.8, 0.5, 0}});
    envelope().GetPoint(0).SmoothX1 = 0.5;
    envelope().GetPoint(0).SmoothX2 = 0.3;
    envelope().DrawingMode = c.drawing ? 1 : 0;
    // The pointer is on the point itself, which counts as being over its bar.
    EXPECT_EQ(Send(YInputEvent::kWheel, At(0.2, 0.5), c.mods, 0, c.delta), c.handled);
    EXPECT_NEAR(envelope().GetPoint(0).SmoothX1, c.x1, 1e-12);
    EXPECT_NEAR(envelope().GetPoint(0).SmoothX2, c.x2, 1e-12);
    // An unhandled wheel must leave no event behind, and a handled one exactly one, naming the
    // point.
    EXPECT_EQ(log.indices, c.handled ? std::vector<int32_t>{0} : std::vector<int32_t>{});
  }
  envelope().DrawingMode = 0;
  // Away from every bar: the editor's.
  EXPECT_EQ(Send(YInputEvent::kWheel, At(0.5, 0.9), 0, 0, 120), 0);
}

TEST_F(YEnvelopeGraphInputTest, DrawingRightKeepsOnlyTheBends) {
  Set({});
  envelope().DrawingMode = 1;
  // A straight run at y pixel 100 with one bump at x pixel 150.
  window.Press(100, 100);
  // The moves at 110, 120 and 130 lie on the straight run and leave no points. The bump at 150
  // keeps its neighbours 140 and 160, since the line bends there, and 200 stays as the end of the
  // stroke.
  for (int32_t x = 110; x <= 200; x += 10) window.Move(x, x == 150 ? 110 : 100);
  window.Release(200, 100);
  envelope().DrawingMode = 0;
  EXPECT_EQ(Describe(envelope()), "(0.1000 0.5000)(0.1400 0.5000)(0.1500 0.4500)(0.1600 0.5000)(0.2000 0.5000)");
}

TEST_F(YEnvelopeGraphInputTest, EraseAndDrawStrokesCoverTheirSpans) {
  // The points' x positions as whole pixels, so that a list shows at a glance which columns a
  // stroke took out.
  const auto columns = [&] {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < envelope().GetPointCount(); ++i)
      out.push_back(static_cast<int32_t>(std::lround(envelope().GetPoint(i).X * 1000)));
    return out;
  };
  const auto fill = [&] {
    envelope().DeletePoints();
    // One point in each pixel column from 95 to 106, all at 0.25, so that an edge of the stroke
    // that is off by one column shows.
    for (int32_t x = 95; x <= 106; ++x) envelope().AddPoint(x / 1000.0, 0.25).Flags = 0;
    envelope().Changed();
  };
  // Ctrl right press: from the pointer's column to the half-width right of it.
  fill();
  window.Press(100, 50, YMouseButton::Right, kCtrl);
  window.Release(100, 50, YMouseButton::Right, kCtrl);
  // Columns 100 to 103 are gone: the pointer's own and three to its right, none to its left.
  EXPECT_EQ(columns(), (std::vector<int32_t>{95, 96, 97, 98, 99, 104, 105, 106}));

  // A middle press at rest: the half-width on both sides, then a point of its own.
  fill();
  window.Press(100, 50, YMouseButton::Middle);
  window.Release(100, 50, YMouseButton::Middle);
  // Columns 97 to 103 are gone, three on either side, and 100 is the new point drawn at 1 - 50/200
  // = 0.75.
  EXPECT_EQ(columns(), (std::vector<int32_t>{95, 96, 100, 104, 105, 106}));
  EXPECT_EQ(envelope().GetPoint(2).Y, 0.75);

  // Snapping x: the points are re-levelled instead, and none is added.
  fill();
  envelope().SnapToGridX = 1;
  // An empty grid leaves snapping switched on without moving any value.
  editor->SetGridPositions({}, {});
  window.Press(100, 50, YMouseButton::Middle);
  window.Release(100, 50, YMouseButton::Middle);
  envelope().SnapToGridX = 0;
  EXPECT_EQ(columns(), (std::vector<int32_t>{95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106}));
  // Indices 1 to 9 are columns 96 to 104, so levelling reaches one column further on either side
  // than the erasing above, which left 96 and 104 in place.
  for (int32_t i = 0; i < envelope().GetPointCount(); ++i)
    EXPECT_EQ(envelope().GetPoint(i).Y, i >= 1 && i <= 9 ? 0.75 : 0.25) << i;
}

TEST_F(YEnvelopeGraphInputTest, DeferredEventsWaitForTheRelease) {
  // With live events off, a drag only notes in its record that it owes one, and the release pays
  // it with a single -1 however many moves there were.
  graph.SetLiveChangeEvents(false);
  Set({{0.2, 0.5}, {0.6, 0.5}});
  Press(At(0.2, 0.5));
  window.Move(At(0.3, 0.5).x, At(0.3, 0.5).y);
  window.Move(At(0.4, 0.5).x, At(0.4, 0.5).y);
  EXPECT_TRUE(log.indices.empty());
  Release(At(0.4, 0.5));
  EXPECT_EQ(log.indices, (std::vector<int32_t>{-1}));
  EXPECT_FALSE(graph.GetPointer(0).modified);

  // Live: per selected point at every step.
  graph.SetLiveChangeEvents(true);
  constexpr uint32_t sel = YEnvelopePoint::kNewPointFlags | YEnvelopePoint::kFlagSelected;
  Set({{0.2, 0.5, sel}, {0.4, 0.5}, {0.6, 0.5, sel}});
  Press(At(0.2, 0.5));
  window.Move(At(0.25, 0.5).x, At(0.25, 0.5).y);
  // One move has reported both selected points, in index order, and not the unselected one between
  // them. Nothing is owed then, so the release adds no event.
  EXPECT_EQ(log.indices, (std::vector<int32_t>{0, 2}));
  Release(At(0.25, 0.5));
  EXPECT_EQ(log.indices, (std::vector<int32_t>{0, 2}));
}

TEST_F(YEnvelopeGraphInputTest, FocusLostFiresWhatADeferredDragOwes) {
  graph.SetLiveChangeEvents(false);
  Set({{0.2, 0.5}, {0.6, 0.5}});
  Press(At(0.2, 0.5));
  window.Move(At(0.3, 0.5).x, At(0.3, 0.5).y);
  EXPECT_TRUE(log.indices.empty());
  // Losing the focus ends the drag as a release would, but the result is 0, so the event is not
  // claimed by the graph.
  EXPECT_EQ(Send(YInputEvent::kFocusLost, {0, 0}), 0);
  EXPECT_EQ(log.indices, (std::vector<int32_t>{-1}));
  EXPECT_EQ(graph.GetPointer(0).target, -1);
  EXPECT_FALSE(graph.GetPointer(0).modified);
  Release(At(0.3, 0.5));
  // The release that arrives afterwards finds no drag and must not report the change a second
  // time.
  EXPECT_EQ(log.indices, (std::vector<int32_t>{-1}));
}

TEST_F(YEnvelopeGraphInputTest, CtrlAThenDeleteKeepsOnlyFixedPoints) {
  // Either of the fixed and protected flags alone saves a point from deletion; the x lock does
  // not. All five can still be selected.
  Set({{0.1, 0.1, 0}, {0.2, 0.2, YEnvelopePoint::kFlagFixed}, {0.3, 0.3, YEnvelopePoint::kFlagProtected},
       {0.4, 0.4, YEnvelopePoint::kFlagXLocked}, {0.5, 0.5, 0x8C}});
  EXPECT_EQ(Send(YInputEvent::kKeyUp, {0, 0}, kCtrl, 0, 0, 0x41), 1);
  EXPECT_EQ(envelope().CountSelected(), 5);
  EXPECT_EQ(Send(YInputEvent::kKeyUp, {0, 0}, 0, 0, 0, 0x2E), 1);
  EXPECT_EQ(Describe(envelope()), "(0.2000 0.2000 s)(0.3000 0.3000 s)");
  // Selecting everything has fired nothing, and the removal of three points is reported once.
  EXPECT_EQ(log.indices, (std::vector<int32_t>{-1}));
  // 0x42 is the B key, which means nothing to the graph and is left to others.
  EXPECT_EQ(Send(YInputEvent::kKeyUp, {0, 0}, 0, 0, 0, 0x42), 0);
}

// A finger on the headless screen: the back end's touch input, delivered at once.
void PostTouch(YControlTestWindow& window, uint32_t message, int32_t id, YPoint at) {
  // Any message other than down and up counts as a move.
  const YNativeInput::Kind phase = message == kMessagePointerDown ? YNativeInput::Kind::TouchDown
                                   : message == kMessagePointerUp ? YNativeInput::Kind::TouchUp
                                                                  : YNativeInput::Kind::TouchMove;
  window.BackEnd().InjectTouch(window.Handle(), phase, id, at);
  // No message loop runs in a test, so the queue is emptied here; otherwise the touch would still
  // be waiting when the caller checks the graph.
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  YMessage posted;
  while (queue.Peek(posted, YPeekMode::Remove)) queue.Dispatch(posted);
}

TEST_F(YEnvelopeGraphInputTest, TwoTouchContactsDragTwoPoints) {
  Set({{0.2, 0.5}, {0.8, 0.5}});
  // Contact ids are the system's own and need not be small: 11 gets record 1 and 12 gets record 2.
  // Record 0 stays with the mouse, which is why it is still without a target at the end.
  PostTouch(window, kMessagePointerDown, 11, At(0.2, 0.5));
  EXPECT_EQ(graph.GetPointer(1).target, 0);
  // Time passes between the touches so that the second is a press of its own and not the second
  // half of a double click.
  YControlTestWindow::Advance(1000);
  PostTouch(window, kMessagePointerDown, 12, At(0.8, 0.5));
  EXPECT_EQ(graph.GetPointer(1).target, 0);
  EXPECT_EQ(graph.GetPointer(2).target, 1);
  // The contacts move in turn, and each must be measured against its own record; a shared last
  // position would mix the two drags.
  PostTouch(window, kMessagePointerUpdate, 11, At(0.3, 0.75));
  PostTouch(window, kMessagePointerUpdate, 12, At(0.7, 0.25));
  EXPECT_EQ(Describe(envelope()), "(0.3000 0.7500)(0.7000 0.2500)");
  EXPECT_EQ(graph.GetPointer(1).lastPosition, At(0.3, 0.75));
  EXPECT_EQ(graph.GetPointer(2).lastPosition, At(0.7, 0.25));
  PostTouch(window, kMessagePointerUp, 11, At(0.3, 0.75));
  PostTouch(window, kMessagePointerUp, 12, At(0.7, 0.25));
  EXPECT_EQ(graph.GetPointer(1).target, -1);
  EXPECT_EQ(graph.GetPointer(2).target, -1);
  EXPECT_EQ(graph.GetPointer(0).target, -1);
}

TEST_F(YEnvelopeGraphInputTest, PointerIndexOutsideTheRecordsIsNotHandled) {
  Set({{0.2, 0.5}, {0.6, 0.5}});
  // Indices just past the records, below them and far beyond. As events they are quietly not
  // handled, while the direct calls further down throw for the same mistake.
  for (const int32_t contact : {16, -1, 1000}) {
    EXPECT_EQ(Send(YInputEvent::kLeftPress, At(0.2, 0.5), 0, contact), 0);
    // The left button is reported as held, so the move looks like part of a drag and only the
    // index can turn it away.
    EXPECT_EQ(Send(YInputEvent::kMove, At(0.4, 0.5), kKeyModifierLeftButton, contact), 0);
    EXPECT_EQ(Send(YInputEvent::kLeftDoubleClick, At(0.2, 0.5), 0, contact), 0);
  }
  EXPECT_EQ(Describe(envelope()), "(0.2000 0.5000)(0.6000 0.5000)");
  for (int32_t i = 0; i < YEnvelopeGraph::kPointerCount; ++i) EXPECT_EQ(graph.GetPointer(i).target, -1);
  EXPECT_THROW(graph.AddPoint(surface(), 16, 10, 10, 0, false), YException);
  EXPECT_THROW(graph.EraseSpan(surface(), -1, 10, 10), YException);
  // Point 1 is the last one and starts no segment, so it has no curvature handle.
  EXPECT_THROW((void)graph.GetCurvatureHandleLocked(1), YException);
  EXPECT_EQ(envelope().GetPointCount(), 2);
}

TEST_F(YEnvelopeGraphInputTest, DragStepsByKindAndModifier) {
  struct Case {
    const char* name;
    YEnvelopeDragKind kind;
    int32_t type;
    uint8_t mods;
    YPoint from, to;  // pixels
    double cx, c, y0, y1, s1, s2;
    bool warped;
  };
  // Segment (0.2, 0.2) - (0.8, 0.8): rising, so the curvature's sign s is -1.
  const Case cases[] = {
      {"curvature fine", YEnvelopeDragKind::DragCurvature, 3, kShift, {500, 70}, {510, 60}, -0.005, -0.005, 0.2, 0.8,
       0, 0, true},
      {"curvature relative", YEnvelopeDragKind::DragCurvature, 1, 0, {500, 70}, {510, 60}, 0.0, -0.05, 0.2, 0.8, 0, 0,
       false},
      {"curvature absolute", YEnvelopeDragKind::DragCurvature, 3, 0, {0, 0}, {500, 70}, 0.0, 0.5, 0.2, 0.8, 0, 0,
       false},
      {"line fine with Ctrl", YEnvelopeDragKind::DragLine, 1, kCtrl, {500, 100}, {500, 90}, 0, 0, 0.201, 0.801, 0, 0,
       true},
      {"line to the pointer", YEnvelopeDragKind::DragLine, 1, 0, {0, 0}, {500, 80}, 0, 0, 0.3, 0.9, 0, 0, false},
      {"smoothing right", YEnvelopeDragKind::DragSmoothingRight, 1, 0, {0, 0}, {350, 160}, 0, 0, 0.2, 0.8, 0.0, 0.5,
       false},
      {"smoothing left, clamped", YEnvelopeDragKind::DragSmoothingLeft, 1, 0, {0, 0}, {-150, 160}, 0, 0, 0.2, 0.8, 1.0,
       0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set({{0.2, 0.2, 0}, {0.8, 0.8, 0}});
    envelope().GetPoint(0).Type = c.type;
    envelope().Changed();
    // The drag is set up by hand in the record, without a press, so that the kind and the last
    // position are exactly those of the row and do not depend on what a press would pick.
    YEnvelopeGraphPointer& r = graph.GetPointer(0);
    r.target = 0;
    r.kind = c.kind;
    r.lastPosition = c.from;
    EXPECT_EQ(Send(YInputEvent::kMove, c.to, c.mods), 1);
    const YEnvelopePoint& a = envelope().GetPoint(0);
    EXPECT_NEAR(a.CurvatureX, c.cx, 1e-12);
    EXPECT_NEAR(a.Curvature, c.c, 1e-12);
    EXPECT_NEAR(a.Y, c.y0, 1e-12);
    EXPECT_NEAR(envelope().GetPoint(1).Y, c.y1, 1e-12);
    EXPECT_NEAR(a.SmoothX1, c.s1, 1e-12);
    EXPECT_NEAR(a.SmoothX2, c.s2, 1e-12);
    EXPECT_EQ(r.warped, c.warped);
    // Ends the drag without a release, so that the next row starts from a record that holds
    // nothing.
    r.target = -1;
  }
}

TEST_F(YEnvelopeGraphInputTest, ZeroDivisorsLeaveCurvatureAndSmoothingAsTheyWere) {
  struct Case {
    const char* name;
    P a, b;
    YEnvelopeDragKind kind;
    double cx, c, s1, s2;
  };
  // In the curvature columns 0.0 is not an expected value but marks one that is free to change: cx
  // is then compared with the formula below, and c need only be finite. For the flat segment the
  // formula gives 2 * (0.2 - 0.2) / 0.6 - 1 = -1.
  const Case cases[] = {
      {"vertical segment: cx stays", {0.5, 0.2}, {0.5, 0.8}, YEnvelopeDragKind::DragCurvature, 0.3, 0.0, 0.4, 0.4},
      {"flat segment: c stays", {0.2, 0.5}, {0.8, 0.5}, YEnvelopeDragKind::DragCurvature, 0.0, 0.3, 0.4, 0.4},
      {"doubled point: both stay", {0.5, 0.5}, {0.5, 0.5}, YEnvelopeDragKind::DragCurvature, 0.3, 0.3, 0.4, 0.4},
      {"doubled point: smoothing stays", {0.5, 0.5}, {0.5, 0.5}, YEnvelopeDragKind::DragSmoothingLeft, 0.3, 0.3,
       0.4, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set({{c.a.x, c.a.y, 0}, {c.b.x, c.b.y, 0}});
    YEnvelopePoint& a = envelope().GetPoint(0);
    a.Type = 3;
    a.CurvatureX = a.Curvature = 0.3;
    a.SmoothX1 = a.SmoothX2 = 0.4;
    YEnvelopeGraphPointer& r = graph.GetPointer(0);
    r.target = 0;
    r.kind = c.kind;
    r.lastPosition = At(0.1, 0.1);
    EXPECT_EQ(Send(YInputEvent::kMove, At(0.2, 0.9)), 1);
    EXPECT_DOUBLE_EQ(a.CurvatureX, c.cx == 0.0 ? 2.0 * (0.2 - c.a.x) / (c.b.x - c.a.x) - 1.0 : c.cx);
    // A division by a zero height would leave an infinity or a NaN in the point, and from there in
    // the whole curve.
    EXPECT_TRUE(std::isfinite(a.Curvature));
    if (c.c != 0.0) {
      EXPECT_EQ(a.Curvature, c.c);
    }
    // Compared exactly, since a value that must stay may not even be recomputed with rounding.
    EXPECT_EQ(a.SmoothX1, c.s1);
    EXPECT_EQ(a.SmoothX2, c.s2);
    r.target = -1;
  }
}

TEST_F(YEnvelopeGraphInputTest, PixelValuesSnapToTheGrid) {
  Set({{0.0, 0.0}});
  editor->SetGridPositions({0.25, 0.5, 0.75}, {0.5});
  const struct {
    double px;
    double snapped;
  } cases[] = {{100, 0.0}, {125, 0.25}, {300, 0.25}, {500 - 5e-8, 0.5}, {900, 1.0}};
  // The ends of the range count as grid lines too: 0.1 goes to 0 and 0.9 to 1, although neither is
  // in the list. 0.125 lies midway between 0 and 0.25 and goes up. The snapped value must be the
  // grid's own, hence the exact comparison.
  for (const auto& c : cases) {
    EXPECT_EQ(graph.PixelToValueX(surface(), c.px, true), c.snapped) << c.px;
    EXPECT_DOUBLE_EQ(graph.PixelToValueX(surface(), c.px, false), c.px / 1000.0);
  }
  EXPECT_EQ(graph.PixelToValueY(surface(), 60, true), 0.5);  // 0.7: nearer 0.5 than 1
  editor->SetGridPositions({}, {});
  // With no grid lines the value passes unchanged; the range ends do not attract it then.
  EXPECT_DOUBLE_EQ(graph.PixelToValueX(surface(), 370, true), 0.37);
}

// The cursor through a stand-in editor whose held keys the test sets.
TEST(YEnvelopeGraphCursorTest, CursorByDragAndByWhatLiesUnderThePointer) {
  model_test::YFakeGraphSurface fake({0, 0, 1000, 200});
  YEnvelopeGraph graph;
  graph.SetEditable(true);
  YEnvelope& e = *graph.GetEnvelope();
  e.AddPoint(0.2, 0.2);
  e.AddPoint(0.8, 0.8).Flags = 0;
  e.GetPoint(0).Type = 3;
  e.GetPoint(0).Curvature = 0.6;  // the handle at (0.5, 0.68): pixel (500, 64)
  e.GetPoint(0).CurvatureX = 0.0;
  e.GetPoint(0).SmoothX1 = e.GetPoint(0).SmoothX2 = 0.5;
  e.Changed();
  // There is no editor to announce the view here, so the test does it, after the points are
  // complete and before the first question about pixels.
  graph.ViewChanged(fake);
  YStyleCursor* cursor = nullptr;
  // Curvature and smoothing both shape the segment, so the height at 0.4 is asked of the envelope
  // and not worked out by hand.
  const int32_t curveY = static_cast<int32_t>(200.0 * (1.0 - e.GetValueAt(0.4)));
  const struct {
    YEnvelopeDragKind kind;
    int32_t cursor;
  } drags[] = {{YEnvelopeDragKind::SelectRectangle, 0}, {YEnvelopeDragKind::MovePoint, 9},
               {YEnvelopeDragKind::MoveSelection, 9},   {YEnvelopeDragKind::DragCurvature, 4},
               {YEnvelopeDragKind::DragLine, 11},       {YEnvelopeDragKind::DragSmoothingLeft, 12},
               {YEnvelopeDragKind::DragSmoothingRight, 12}};
  for (const auto& d : drags) {
    graph.GetPointer(0).target = 0;
    graph.GetPointer(0).kind = d.kind;
    // Nothing lies at (900, 10), so the answer can come only from the drag in the record.
    EXPECT_EQ(graph.GetCursorKind(fake, {900, 10}, cursor), d.cursor);
    graph.GetPointer(0).warped = true;
    // A held pointer overrides the cursor of whichever kind of drag it is.
    EXPECT_EQ(graph.GetCursorKind(fake, {900, 10}, cursor), 13);
    graph.GetPointer(0).warped = false;
  }
  // With a drag in progress the hover rows would get the drag's cursor.
  graph.GetPointer(0).target = -1;
  const struct {
    const char* name;
    YPoint at;
    uint8_t mods;
    bool drawing;
    // The bar reaches from pixel 200 to 350, so 280 is on it and clear of the point. The handle is
    // probed two pixels off its centre and the curve about one pixel below, so a near miss counts
    // as a hit.
    int32_t cursor;
  } hovers[] = {
      {"point", {200, 160}, 0, false, 9},       {"handle", {502, 66}, 0, false, 4},
      {"bar", {280, 161}, 0, false, 12},        {"curve", {400, curveY + 1}, 0, false, 11},
      {"nothing, Ctrl", {900, 10}, kCtrl, false, 6}, {"nothing", {900, 10}, 0, false, 0},
      {"Alt", {200, 100}, kAlt, false, -1},     {"drawing mode", {200, 100}, 0, true, 6},
  };
  for (const auto& h : hovers) {
    // The cursor query takes no modifiers; the graph learns of held keys from the surface.
    fake.keyModifiers = h.mods;
    e.DrawingMode = h.drawing ? 1 : 0;
    EXPECT_EQ(graph.GetCursorKind(fake, h.at, cursor), h.cursor) << h.name;
  }
}

}  // namespace envelope_graph_input_test
