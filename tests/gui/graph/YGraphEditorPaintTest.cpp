// The graph editor's painting (axes, linear and scale labels and grid, objects, readout,
// selection, no allocation after the first paint) and its interactive side (Alt gestures, wheel,
// keys, cursors, help).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "core/text/YValueText.h"
#include "gui/controls/values/YZoomer.h"
#include "gui/drawers/YRecordingDrawer.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/describe/YValueList.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowMessages.h"
#include "gui/kit/YControlTestWindow.h"
#include "model/graph/YRangedGraphObject.h"
#include "support/YAllocationCounter.h"

namespace graph_paint_test {

using gui_kit::YControlTestWindow;
using Log = std::vector<std::string>;
using drawer_test::Hex;
using drawer_test::Text;

constexpr YColor kLabel = 0xC8000000;  // black at M40 = 200
constexpr YColor kMajor = 0x64FFFFFF;  // black's contrast at M38 = 100
constexpr YColor kMinor = 0x28FFFFFF;  // at M39 = 40

// Records texts and lines besides the shapes; style colour n answers colours[n].
class YGraphDrawer : public drawer_test::YRecordingDrawer {
 public:
  // Null until the fixture's constructor sets it to a font of the window's style, so a drawer
  // built elsewhere hands out no font.
  YFont* font = nullptr;
  // Indexed by style colour number. Entry 0 is black, from which the label and grid colours above
  // differ only by alpha or contrast.
  YColor colours[5] = {0xFF000000, 0xFF102030, 0xFF000000, 0xFF000000, 0xFF0000FF};

  YFont* GetFont(int32_t) override { return font; }
  // Answers 0 for each number, so the alphas 200, 100 and 40 that the tests expect come from the
  // window style's metrics set in the fixture, not from this drawer.
  int32_t GetMetric(int32_t) override { return 0; }
  // Keeps lengths as they are, so the tests can write spacings such as 60 and offsets such as 20
  // as plain pixels.
  int32_t Scale(int32_t length) override { return length; }
  // Numbers outside 0 to 4 get opaque black, which keeps the table access in range whatever number
  // the editor asks for.
  YColor& GetColor(YColor& out, int32_t number) override {
    out = number >= 0 && number < 5 ? colours[number] : 0xFF000000;
    return out;
  }
  void AlignedTextOut(const YFont*, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    // The tests read this text back with sscanf and by searching for "[caption]", so its order is
    // fixed: rectangle, "c" with the alignment flags in decimal, colour, mode, caption. The font
    // is left out.
    calls.push_back("Text " + Text(r) + " c" + std::to_string(flags) + drawer_test::Tail(colour, mode) + " [" +
                    text.ToUTF8() + "]");
  }
  void Line(const YPoint& a, const YPoint& b, const YLineStyle& s) override {
    // Both end points, the colour and the mode are kept; the line's width is not, so a change of
    // width goes unnoticed here.
    calls.push_back("Line " + Text(a) + ">" + Text(b) + drawer_test::Tail(s.colour, s.mode));
  }
  // Keeps the order of the calls. Give the prefix with its trailing blank, since "Line" alone
  // would also match a longer call name that starts the same way.
  Log With(const std::string& prefix) const {
    Log out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

// Vertical and horizontal one-pixel lines of FillRectangle calls across an area, with colours.
struct YGridLines {
  // x runs parallel to xColour and y to yColour: the same index is the same line, in the order
  // painted, with repeated positions kept.
  std::vector<int32_t> x, y;
  std::vector<YColor> xColour, yColour;
};
// Grid lines reach the drawer as filled rectangles one pixel thick, so they are told from other
// fills by shape: one axis has equal edges and the other spans the whole area g. Edges are
// inclusive, so l == r means one pixel wide.
YGridLines GridLines(const YGraphDrawer& d, const YRect& g) {
  YGridLines out;
  for (const std::string& c : d.With("FillRectangle ")) {
    int l, t, r, b;
    unsigned colour;
    // A record that does not parse into four edges and a hexadecimal colour is skipped rather than
    // failing the test.
    if (std::sscanf(c.c_str(), "FillRectangle %d,%d,%d,%d %X", &l, &t, &r, &b, &colour) != 5) continue;
    if (l == r && t == g.top && b == g.bottom) {
      out.x.push_back(l);
      out.xColour.push_back(colour);
    } else if (t == b && l == g.left && r == g.right) {
      out.y.push_back(t);
      out.yColour.push_back(colour);
    }
  }
  return out;
}

// Notes its calls in a log shared by several stubs, which is what lets a test compare the order
// between objects and not just the calls of one.
class YPaintStub : public YRangedGraphObject {
 public:
  YPaintStub(Log& log, const char* name, uint8_t flags) : log_(log), name_(name) { SetFlags(flags); }
  void Paint(YGraphSurface& editor, YDrawer&) override {
    log_.push_back(name_ + ".Paint");
    // An empty readout leaves the editor's readout untouched, so a stub painted later does not
    // wipe out what an earlier one set.
    if (!readout.empty()) editor.SetReadout(YString(readout.c_str()), 0.0);
  }
  int32_t HandleEvent(YGraphSurface&, YInputEvent& event) override {
    // The event's number is part of the entry: a left press, kind 0, is logged as "o.HandleEvent0"
    // for a stub named "o".
    log_.push_back(name_ + ".HandleEvent" + std::to_string(event.kind));
    return answer;
  }
  int32_t GetCursorKind(YGraphSurface&, YPoint, YStyleCursor*&) override { return cursor; }
  void GetHelp(YXMLItem& item) override {
    item.SetAttribute(YHashedName(YString("controlname")), YVariant(YString(name_.c_str())));
    // The editor's help joins these attributes and the two equally named subitems into one text
    // per object; the help test compares that text literally, so the words here and there must
    // change together.
    item.SetAttribute(YHashedName(YString("control")), YVariant(YString("Text.")));
    item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString("one")));
    item.AppendSubitem(YString("controlitem")).SetValue(YVariant(YString("two")));
  }
  std::string readout;
  // Returned for each event; 0 reports it as not handled, and a test sets 1 to act as an object
  // that takes the event.
  int32_t answer = 0;
  int32_t cursor = -1;

 private:
  // A reference, so the log has to outlive the stub; the fixture's log does, as the stubs are
  // locals of the test bodies.
  Log& log_;
  std::string name_;
};

// A scale that places the labels and ticks the test gives, at pixel positions inside the area.
class YFakeScale : public YValueList {
 public:
  bool LayoutLabels(YDrawer&, const YRect& area, YScaleAxis, YScaleLabels& result, const YScaleLabelOptions&, double,
                    double, int32_t) override {
    ++calls;
    // Returns before anything is added, so a refusal leaves the result as it came in and the
    // editor has to fall back to its linear labels.
    if (!answer) return false;
    for (double p : labels) {
      YScaleLabel label;
      label.Caption = YCaptionRef(YString("L"), 0);
      // p is a fraction of the area: with edges 400 pixels apart, 0.25 lies 100 pixels right of
      // the left edge. The same fraction goes into Position, which is why the tests find plain
      // fractions in GetGridPositionsX.
      label.PixelPosition = area.left + p * (area.right - area.left);
      label.Position = p;
      label.Rectangle = {static_cast<int32_t>(label.PixelPosition) - 5, area.top,
                         static_cast<int32_t>(label.PixelPosition) + 5, area.bottom};
      result.Labels.push_back(label);
    }
    // Ticks use the same mapping as the labels but have neither caption nor rectangle.
    for (double p : ticks) result.Ticks.push_back({area.left + p * (area.right - area.left), p});
    return true;
  }
  bool answer = true;
  // Both ends, 0 and 1, are included on purpose: they are the labels whose grid lines depend on
  // whether axis lines are drawn.
  std::vector<double> labels{0.0, 0.25, 0.5, 0.75, 1.0};
  // While this is empty the editor divides the gaps between labels itself, by XGridSubdivisions;
  // any entry replaces those subdivisions.
  std::vector<double> ticks;
  int calls = 0;
};

// Paints an editor straight into a recording drawer and sends it events directly, without going
// through the window. The members' order matters: destruction runs backwards, so the drawer goes
// before the window whose font it points to, and the log goes last. The editor is a child of the
// window's root; a test that deletes it sets the pointer to null.
class YGraphEditorPaintTest : public ::testing::Test {
 protected:
  YGraphEditorPaintTest() {
    // Three different alphas, so that a label, a major line and a minor line can be told apart by
    // colour alone.
    window.Style().SetMetric(38, 100);
    window.Style().SetMetric(39, 40);
    window.Style().SetMetric(40, 200);
    drawer.font = window.Style().GetFont(3, nullptr);
  }
  // An editor whose graph area is width x height.
  YGraphEditor& Make(int32_t width, int32_t height) {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->SetPosition({0, 0});
    // A first guess that leaves 60 by 40 pixels for the labels around the graph area; the loop
    // below corrects it.
    YSize size{width + 60, height + 40};
    // The room the labels take is known only after a layout, so each pass lays out, measures the
    // graph area and adds what is missing to the size for the next pass. If 461 pixels gave an
    // area 411 wide where 401 is wanted, the next pass would try 451. Once the area fits, the
    // difference is 0 and the size stays.
    for (int i = 0; i < 3; ++i) {
      editor->SetSize(size);
      Relayout();
      const YRect& g = editor->GetGraphArea();
      size.width += width - static_cast<int32_t>(g.Width());
      size.height += height - static_cast<int32_t>(g.Height());
    }
    return *editor;
  }
  // Has to follow each SetSize before GetGraphArea is read, because the graph area is a result of
  // the layout.
  void Relayout() {
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->UpdateAppearance();
  }
  void Paint() {
    // Each Paint starts with an empty record, so the expectations see one painting only. The
    // stubs' log is separate and is cleared by the tests themselves.
    drawer.calls.clear();
    editor->PaintContent(drawer);
  }
  int32_t Send(int32_t kind, YPoint p, uint8_t mods = 0, int32_t wheel = 0, int32_t key = 0) {
    YInputEvent event;
    event.kind = kind;
    // Points are given in the editor's coordinates, as GetGraphArea returns them, while events
    // carry window coordinates; the origin makes up the difference.
    const YPoint origin = editor->GetWindowOrigin();
    event.x = p.x + origin.x;
    event.y = p.y + origin.y;
    event.modifiers = mods;
    event.wheelDelta = wheel;
    event.keyCode = key;
    return editor->HandleEvent(event);
  }
  // The order is minimum X, maximum X, minimum Y, maximum Y, the same as the arguments of
  // SetViewRange and the start and view columns of the input table.
  std::vector<double> View() const {
    return {editor->GetMinX(), editor->GetMaxX(), editor->GetMinY(), editor->GetMaxY()};
  }

  Log log;
  YControlTestWindow window{{640, 400}};
  YGraphDrawer drawer;
  YGraphEditor* editor = nullptr;
};

TEST_F(YGraphEditorPaintTest, EmptyGraphAreaPaintsNothingAndFiresNoEvent) {
  Make(100, 50);
  struct YCounter : YEventReceiver {
    void On(const YControlArgs&) { ++count; }
    int count = 0;
  } counter;
  editor->PaintEvent.AddCallback(&counter, &YCounter::On);
  // Too small for the labels and a graph area together, so nothing is left for the graph.
  editor->SetSize({20, 10});
  Relayout();
  ASSERT_TRUE(editor->GetGraphArea().IsEmpty());
  Paint();
  EXPECT_TRUE(drawer.calls.empty());
  EXPECT_EQ(counter.count, 0);
  editor->SetSize({300, 200});
  Relayout();
  // Relayout ticks the window, which may paint the editor by itself; starting again from 0 makes
  // the count that of the one explicit Paint.
  counter.count = 0;
  Paint();
  EXPECT_EQ(counter.count, 1);
  // The editor outlives this local receiver, so the callback is taken off before the receiver
  // goes.
  counter.DisconnectAll();
}

TEST_F(YGraphEditorPaintTest, LinearLabelsAndGridOfTheDefaultSpacing) {
  // With the default label spacing, 401 pixels make six gaps between labels: 401 / 60 is 6, and
  // the labels then stand 66 pixels apart.
  Make(401, 201);
  const YRect g = editor->GetGraphArea();
  Paint();
  // Axis lines first, in the label colour.
  EXPECT_EQ(drawer.With("Line "), (Log{"Line " + Text(YPoint{g.left, g.bottom}) + ">" +
                                           Text(YPoint{g.right, g.bottom}) + " " + Hex(kLabel) + " m1",
                                       "Line " + Text(YPoint{g.left, g.top}) + ">" + Text(YPoint{g.left, g.bottom}) +
                                           " " + Hex(kLabel) + " m1"}));
  int codes[27] = {};
  for (const std::string& c : drawer.With("Text ")) {
    int l, t, r, b, code;
    ASSERT_EQ(std::sscanf(c.c_str(), "Text %d,%d,%d,%d c%d", &l, &t, &r, &b, &code), 5);
    // Bottom labels start one row below the graph area, which separates them from those of the
    // left axis.
    if (t == g.bottom + 1) ++codes[code];
  }
  EXPECT_EQ(codes[24], 1);
  // Six gaps have seven labels: five in the middle with code 25 and one at each end with a code of
  // its own, 24 or 26.
  EXPECT_EQ(codes[25], 5);
  EXPECT_EQ(codes[26], 1);
  // The middle labels at left + 401 k / 6, with the unscaled spacing either side.
  EXPECT_NE(std::find(drawer.calls.begin(), drawer.calls.end(),
                      "Text " + Text(YRect{g.left + 66 - 60, g.bottom + 1, g.left + 66 + 60, editor->GetChildArea().bottom}) +
                          " c25 " + Hex(kLabel) + " m1 [" + FormatPercent(1.0 / 6).ToUTF8() + "]"),
            drawer.calls.end());
  // Each of the six label gaps holds two major gaps of four parts, so 6 x 2 x 4 = 48 parts and 47
  // lines between them. Vertically it is 24 parts and 23 lines. The borders of the area get no
  // grid line.
  const YGridLines lines = GridLines(drawer, g);
  ASSERT_EQ(lines.x.size(), 47u);
  ASSERT_EQ(lines.y.size(), 23u);
  EXPECT_EQ(lines.x[0], g.left + 401 * 1 / 48);
  EXPECT_EQ(lines.y[0], g.bottom - 201 * 1 / 24);
  // Index i is line i + 1, so the majors are the 4th, 8th and so on. The 8th, at 401 x 8 / 48 =
  // 66, stands at the first middle label.
  for (size_t i = 0; i < lines.x.size(); ++i) EXPECT_EQ(lines.xColour[i], (i % 4 == 3) ? kMajor : kMinor) << i;
  for (size_t i = 0; i < lines.y.size(); ++i) EXPECT_EQ(lines.yColour[i], (i % 4 == 3) ? kMajor : kMinor) << i;
  // These lists are filled from a scale's labels and ticks; the linear grid leaves them empty.
  EXPECT_TRUE(editor->GetGridPositionsX().empty());

  // Own colours: the grid colour for major lines, half its alpha for minor ones.
  editor->LabelColor = 0xFF123456;
  editor->GridColor = 0x80112233;
  Paint();
  const YGridLines own = GridLines(drawer, g);
  EXPECT_EQ(own.xColour[3], 0x80112233u);
  // Halving touches the alpha byte only: 0x80 becomes 0x40 and 112233 stays.
  EXPECT_EQ(own.xColour[0], 0x40112233u);
  EXPECT_NE(drawer.With("Line ")[0].find("FF123456"), std::string::npos);
}

TEST_F(YGraphEditorPaintTest, NarrowAreaAndZeroSpacingGiveOnlyTheEndLabels) {
  // 50 pixels are less than one label spacing, so there is no room for a middle label, and without
  // label gaps there are no vertical grid lines either.
  Make(50, 201);
  const YRect g = editor->GetGraphArea();
  Paint();
  int bottom = 0;
  for (const std::string& c : drawer.With("Text "))
    if (c.find("," + std::to_string(g.bottom + 1) + ",") != std::string::npos) ++bottom;
  EXPECT_EQ(bottom, 2);
  EXPECT_TRUE(GridLines(drawer, g).x.empty());
  // Spacings of 0 count as 1 instead of dividing by zero.
  editor->XLabelSpacing = 0;
  editor->YLabelSpacing = 0;
  Paint();
  // A spacing of 1 gives 50 gaps of four parts, hence 199 lines on 50 columns. Several share a
  // column, and GridLines counts each call.
  EXPECT_EQ(GridLines(drawer, g).x.size(), 50u * 4 - 1);
}

TEST_F(YGraphEditorPaintTest, ScaleGridLeavesTheEndLabelsWithoutLinesUnderAxisLines) {
  Make(401, 201);
  const YRect g = editor->GetGraphArea();
  YFakeScale scale;
  editor->SetScale(YGraphEditor::YAxis::X, &scale);

  editor->XGridSubdivisions = 2;
  Paint();
  YGridLines lines = GridLines(drawer, g);
  // Majors at 0.25, 0.5, 0.75 of the label area; one subdivision in each of the four gaps.
  const auto at = [&](double p) { return static_cast<int32_t>(g.left + p * (g.right - g.left)); };
  // The edges are 400 pixels apart, so these are 0, 100, 200, 300 and 400 pixels from the left,
  // and the subdivisions fall at 50, 150, 250 and 350.
  const int32_t p[5] = {at(0), at(0.25), at(0.5), at(0.75), at(1)};
  std::vector<int32_t> expected{p[1], p[2], p[3]};
  for (int j = 1; j < 5; ++j) expected.push_back(p[j - 1] + (p[j] - p[j - 1]) / 2);
  // The order counts as well: all majors come first, then the subdivisions from left to right. The
  // ends p[0] and p[4] are missing because the axis lines are on.
  EXPECT_EQ(lines.x, expected);
  EXPECT_EQ(lines.xColour, (std::vector<YColor>{kMajor, kMajor, kMajor, kMinor, kMinor, kMinor, kMinor}));
  // Unlike the lines, the list keeps both end labels, so it has nine entries for seven painted
  // lines.
  EXPECT_EQ(editor->GetGridPositionsX(),
            (std::vector<double>{0, 0.25, 0.5, 0.75, 1, 0.125, 0.375, 0.625, 0.875}));
  // The captions go into their rectangles, clipped to the bottom band.
  bool caption = false;
  for (const std::string& c : drawer.With("Text ")) caption |= c.find("[L]") != std::string::npos;
  EXPECT_TRUE(caption);
  EXPECT_NE(std::find(drawer.calls.begin(), drawer.calls.end(),
                      "SetClip " + Text(YRect{g.left, g.top, g.right, editor->GetChildArea().bottom})),
            drawer.calls.end());

  // Minor ticks replace the subdivisions; without axis lines every label gets its line.
  scale.ticks = {0.1, 0.2};
  // With the axis lines off, the lines at p[0] and p[4] are expected too.
  editor->Options &= ~AxisLines;
  Paint();
  lines = GridLines(drawer, g);
  EXPECT_EQ(lines.x, (std::vector<int32_t>{p[0], p[1], p[2], p[3], p[4], at(0.1), at(0.2)}));
  EXPECT_EQ(editor->GetGridPositionsX(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1, 0.1, 0.2}));

  // A scale answering false: the linear labels and grid again, nothing in the lists.
  scale.answer = false;
  Paint();
  // Six label gaps with two major gaps each, now divided in 2 by the XGridSubdivisions set above:
  // 24 parts, 23 lines.
  EXPECT_EQ(GridLines(drawer, g).x.size(), 6u * 2 * 2 - 1);
  EXPECT_TRUE(editor->GetGridPositionsX().empty());
  // The scale is a local that the editor outlives, so it is detached before it goes.
  editor->SetScale(YGraphEditor::YAxis::X, nullptr);
}

TEST_F(YGraphEditorPaintTest, ObjectsPaintLastToFirstThenOnTopAndTheirReadoutWins) {
  GUIOptions::Enable.store(0);
  Make(200, 100);
  // One stub for each painting rule: a and b are ordinary, top is painted after the others
  // wherever it stands in the list, and panelled is not painted along with the graph area's
  // objects.
  YPaintStub a(log, "a", YGraphObject::kDefaultFlags), top(log, "top", YGraphObject::kDefaultFlags | YGraphObject::kOnTop),
      b(log, "b", YGraphObject::kDefaultFlags), panelled(log, "panelled", YGraphObject::kDefaultFlags | YGraphObject::kOwnPanel);
  editor->AddGraphObject(a, YGraphRangeSource::Editor);
  editor->AddGraphObject(top, YGraphRangeSource::Editor);
  editor->AddGraphObject(b, YGraphRangeSource::Editor);
  editor->AddGraphObject(panelled, YGraphRangeSource::Editor);
  GUIOptions::Enable.store(2);
  const YRect g = editor->GetGraphArea();
  window.Move(g.left + 10, g.top + 10);
  // The mouse is inside the area, so only switching this option off can explain a missing readout
  // box.
  editor->Options &= ~AutoReadout;
  log.clear();
  Paint();
  // The list is a, top, b, panelled. Going backwards gives b, then a; top waits for its own pass
  // and panelled is left out.
  EXPECT_EQ(log, (Log{"b.Paint", "a.Paint", "top.Paint"}));
  EXPECT_TRUE(drawer.With("Rectangle ").empty());  // no readout box

  // An object's readout beats the automatic one, in the readout colour, next to the mouse.
  editor->Options |= AutoReadout;
  // b paints first and a, painted later, sets no readout, so b's text must survive the rest of the
  // painting and replace the automatic one.
  b.readout = "mine";
  Paint();
  const Log texts = drawer.With("Text ");
  ASSERT_FALSE(texts.empty());
  // The readout is painted after the axis labels, so it is the last text recorded.
  EXPECT_NE(texts.back().find("[mine]"), std::string::npos);
}

TEST_F(YGraphEditorPaintTest, ReadoutFlipsAtTheEdgesAndShowsTheViewFractions) {
  Make(200, 100);
  const YRect g = editor->GetGraphArea();
  const int32_t o = 20;  // Scale(20) at scale 1
  // Expected rectangles have inclusive edges: a width of 30 ends 29 pixels after it starts. In the
  // second case the box would leave the area on the right, so it moves to the other side of the
  // point, from right - 56 to right - 27, again 30 pixels.
  const struct {
    YPoint point;
    YSize size;
    bool offset;
    YRect expected;
  } cases[] = {
      {{g.left + 10, g.top + 10}, {30, 20}, true, {g.left + 10 + o, g.top + 10 + o, g.left + 10 + o + 29, g.top + 10 + o + 19}},
      {{g.right - 5, g.bottom - 5}, {30, 20}, true,
       {g.right - 5 - 30 - 1 - o, g.bottom - 5 - 20 - 1 - o, g.right - 5 - 1 - o - 1, g.bottom - 5 - 1 - o - 1}},
      {{g.right - 5, g.bottom - 5}, {30, 20}, false, {g.right - 5 - 31, g.bottom - 5 - 21, g.right - 5 - 2, g.bottom - 5 - 2}},
      // Too big for either side: held inside the top-left corner.
      {{g.left + 50, g.top + 50}, {400, 300}, true, {g.left, g.top, g.left + 399, g.top + 299}},
  };
  for (const auto& c : cases) {
    YRect out;
    editor->PlaceLabelRect(out, c.point, c.size, c.offset, c.offset);
    EXPECT_EQ(Text(out), Text(c.expected)) << Text(c.point);
  }

  // The automatic readout of the default ranges: the view fractions under the mouse as percentages.
  editor->Options |= AutoReadout;
  window.Move(g.left + 50, g.top + 25);
  Paint();
  // The edges of a 200 by 100 area are 199 and 99 pixels apart, and Y counts from the bottom: the
  // pointer reads 50 / 199 across and (99 - 25) / 99, about three quarters, up.
  const double fx = 50.0 / (g.right - g.left), fy = (g.bottom - g.top - 25.0) / (g.bottom - g.top);
  const std::string text = FormatPercent(fx).ToUTF8() + "\n" + FormatPercent(fy).ToUTF8();
  const Log texts = drawer.With("Text ");
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().find("[" + text + "]"), std::string::npos) << texts.back();
  // The readout has alignment code 0, whereas the bottom labels have 24 to 26.
  EXPECT_NE(texts.back().find(" c0 "), std::string::npos);
}

TEST_F(YGraphEditorPaintTest, HugeZoomKeepsDiagonalsSelectionAndReadoutInRange) {
  Make(200, 100);
  editor->Options |= DiagonalRising | DiagonalFalling | SelectingRectangle;
  // The view is a hundred-millionth of the full range, so a point at the far end of the range lies
  // about 2 x 10^10 pixels away, more than a 32-bit coordinate can hold.
  editor->SetViewRange(1.0 - 1e-8, 1.0, 0.0, 1e-8);
  // The dragged rectangle spans the full range on both axes, so its corners lie far outside the
  // tiny view.
  editor->SetDrag({0.0, 0.0}, {1.0, 1.0});
  Paint();
  const Log lines = drawer.With("Line ");
  // Two axis lines and two diagonals.
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& line : lines) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
  const Log boxes = drawer.With("Rectangle ");
  ASSERT_FALSE(boxes.empty());
  // -1073741824 is -2^30, the limit to which the editor holds the far corner instead of letting
  // the conversion overflow.
  EXPECT_NE(boxes.back().find("-1073741824"), std::string::npos) << boxes.back();
}

// Paints nothing and notes nothing: what a repaint allocates is the editor's own.
class YQuietObject : public YRangedGraphObject {
 public:
  // Only counts, which allocates nothing, and lets the test show that the measured repaint did
  // reach the objects.
  void Paint(YGraphSurface&, YDrawer&) override { ++paints; }
  int32_t paints = 0;
};

// A repaint of an unchanged editor allocates nothing: the labels' texts, the scale's captions,
// the grid lists and the objects' list reuse what the first paint made. Into the software drawer,
// as on screen, with the readout and crosshair under the pointer, right labels and a scale of
// entries on the left axis.
TEST_F(YGraphEditorPaintTest, ARepaintAllocatesNothing) {
  Make(401, 201);
  YQuietObject objects[4];
  for (YQuietObject& object : objects) editor->AddGraphObject(object, YGraphRangeSource::Editor);
  YValueList scale(-24.0, 24.0, 6, YString("dB"));
  editor->SetScale(YGraphEditor::YAxis::Y, &scale);
  editor->Options |= AutoReadout | CrosshairVertical | CrosshairHorizontal | LabelsRight;
  const YRect g = editor->GetGraphArea();
  // Puts the pointer inside the area, without which neither the readout nor the crosshair would be
  // part of the measured painting.
  window.Move(g.left + 150, g.top + 60);
  YBitmap bitmap(window.Root().GetSize());
  YDrawerToYBitmap software(bitmap);
  software.SetStyle(&window.Style());
  // Clip edges are inclusive, hence the -1: this is the whole bitmap.
  software.SetClipRect({0, 0, bitmap.Width() - 1, bitmap.Height() - 1});
  // The warm-up: this painting may allocate, as it makes the texts and lists that the counted one
  // below has to reuse.
  editor->PaintContent(software);
  EXPECT_EQ(test_support::CountAllocations([&] { editor->PaintContent(software); }), 0);
  // Two paintings, the warm-up and the counted one.
  EXPECT_EQ(objects[0].paints, 2) << "the objects were painted";
  EXPECT_FALSE(editor->GetGridPositionsY().empty()) << "the scale laid out its grid";
  editor->SetScale(YGraphEditor::YAxis::Y, nullptr);
}

TEST_F(YGraphEditorPaintTest, RenderedPicture) {
  Make(401, 201);
  window.Style().SetReadableLook(true);
  editor->Options |= DiagonalRising | AutoReadout | CrosshairVertical | CrosshairHorizontal;
  const YRect g = editor->GetGraphArea();
  // A fixed spot relative to the area: the readout's text and the crosshair depend on it, so
  // moving it changes the picture compared below.
  window.Move(g.left + 150, g.top + 60);
  editor->Invalidate();
  window.Tick(2);
  window.ExpectMatchesReference("graph-editor-axes", 2, 0);
}

// ---- input ----

enum : uint8_t { kCtrl = 0x10, kAlt = 0x20, kShift = 0x40 };

TEST_F(YGraphEditorPaintTest, InputScriptsMoveTheView) {
  struct Step {
    // The raw event number. In the table 0, 9 and 3 are press, move and release of the left
    // button, 6 and 7 the left and right double clicks, 10 the wheel, 13 and 14 a key going down
    // and up.
    int32_t kind;
    double fx, fy;  // where, as fractions of the graph area (below 0 or above 1: outside)
    uint8_t mods;
    int32_t wheel = 0;
    int32_t key = 0;
  };
  // Scrolling steps are a sixteenth of the view: a view 0.16 wide moves by 0.01, so 0.5 becomes
  // 0.49. A wheel turn of 30 still counts as one step, 240 as two. In the grabbing case the
  // pointer travels 0.1 of a view 0.5 wide, so the view shifts by 0.05, from 0.25 to 0.2.
  const struct {
    const char* name;
    std::vector<double> start;  // view range before
    std::vector<Step> steps;
    std::vector<double> view;  // after
    // 1 demands a non-zero answer from the last step; 0 leaves the answer unchecked and does not
    // mean unhandled.
    int32_t lastHandled;
  } cases[] = {
      {"alt drag zooms into the rectangle", {0, 1, 0, 1},
       {{0, 0.25, 0.75, kAlt}, {9, 0.75, 0.25, 0}, {3, 0.75, 0.25, 0}}, {0.25, 0.75, 0.25, 0.75}, 1},
      {"alt click changes nothing", {0, 1, 0, 1}, {{0, 0.5, 0.5, kAlt}, {3, 0.5, 0.5, 0}}, {0, 1, 0, 1}, 1},
      {"alt ctrl drag zoomed out changes nothing", {0, 1, 0, 1},
       {{0, 0.5, 0.5, kAlt | kCtrl}, {9, 0.8, 0.2, 0}, {3, 0.8, 0.2, 0}}, {0, 1, 0, 1}, 0},
      {"alt ctrl drag keeps the grabbed point", {0.25, 0.75, 0.25, 0.75},
       {{0, 0.5, 0.5, kAlt | kCtrl}, {9, 0.6, 0.4, 0}, {3, 0.6, 0.4, 0}}, {0.2, 0.7, 0.3, 0.8}, 0},
      {"alt right double click zooms in", {0, 1, 0, 1}, {{7, 0.5, 0.5, kAlt}}, {0.1, 0.9, 0.1, 0.9}, 1},
      {"alt left double click zooms out", {0.1, 0.9, 0.1, 0.9}, {{6, 0.5, 0.5, kAlt}}, {0, 1, 0, 1}, 1},
      {"shift wheel 30 scrolls one step", {0.5, 0.66, 0, 1}, {{10, 0.5, 0.5, kShift, 30}}, {0.49, 0.65, 0, 1}, 1},
      {"shift wheel 240 scrolls two", {0.5, 0.66, 0, 1}, {{10, 0.5, 0.5, kShift, 240}}, {0.48, 0.64, 0, 1}, 1},
      {"right arrow moves a sixteenth", {0.5, 0.66, 0, 1}, {{13, 0.5, 0.5, 0, 0, 39}}, {0.51, 0.67, 0, 1}, 1},
      {"up arrow moves a sixteenth", {0, 1, 0.5, 0.66}, {{13, 0.5, 0.5, 0, 0, 38}}, {0, 1, 0.51, 0.67}, 1},
      {"arrow key up is consumed", {0, 1, 0, 1}, {{14, 0.5, 0.5, 0, 0, 39}}, {0, 1, 0, 1}, 1},
      {"wheel zooms in about the point", {0, 1, 0, 1}, {{10, 0.5, 0.5, 0, 120}}, {0.1, 0.9, 0.1, 0.9}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 321 by 161 gives edges 320 and 160 pixels apart, so the fractions used in the table fall on
    // whole pixels and the views can be compared to within 0.000001.
    Make(321, 161);
    const YRect g = editor->GetGraphArea();
    editor->SetViewRange(c.start[0], c.start[1], c.start[2], c.start[3]);
    editor->UpdateLayout();
    int32_t handled = -7;
    for (const Step& s : c.steps) {
      // fy grows upwards as the view's Y does, so it is taken off the bottom edge.
      const YPoint p{static_cast<int32_t>(std::lround(g.left + s.fx * (g.right - g.left))),
                     static_cast<int32_t>(std::lround(g.bottom - s.fy * (g.bottom - g.top)))};
      handled = Send(s.kind, p, s.mods, s.wheel, s.key);
    }
    window.Tick();
    const std::vector<double> view = View();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(view[i], c.view[i], 1e-6) << i;
    if (c.lastHandled != 0) {
      EXPECT_NE(handled, 0);
    }
    // Whatever the script did, no gesture may remain in progress after its last step.
    EXPECT_EQ(editor->Options & (SelectingRectangle | ScrollingView), 0u);
    // Each case makes its own editor; deleting this one keeps it from staying in the window beside
    // the next.
    delete editor;
    editor = nullptr;
  }
}

TEST_F(YGraphEditorPaintTest, WheelOverTheLabelsZoomsOneAxisEvenLocked) {
  Make(321, 161);
  const YRect g = editor->GetGraphArea();
  YGraphRange range;
  range.LX = true;
  editor->BindRange(range);
  // Below the graph area, over the X labels: only X zooms, to 0.8 of its range, although X is
  // locked.
  Send(YInputEvent::kWheel, {g.left + 160, g.bottom + 5}, 0, 120);
  EXPECT_NEAR(editor->GetMaxX() - editor->GetMinX(), 0.8, 1e-9);
  EXPECT_NEAR(editor->GetMaxY() - editor->GetMinY(), 1.0, 1e-9);
  Send(YInputEvent::kWheel, {g.left + 160, g.top + 80}, 0, 120);  // inside: X is locked
  EXPECT_NEAR(editor->GetMaxX() - editor->GetMinX(), 0.8, 1e-9);
  EXPECT_NEAR(editor->GetMaxY() - editor->GetMinY(), 0.8, 1e-9);
  Send(YInputEvent::kWheel, {g.left - 5, g.top + 80}, 0, 120);  // left labels: Y only
  // The second zoom of Y starts from the first one's result: 0.8 x 0.8 = 0.64.
  EXPECT_NEAR(editor->GetMaxY() - editor->GetMinY(), 0.64, 1e-9);
  delete editor;
  editor = nullptr;
}

TEST_F(YGraphEditorPaintTest, ObjectsComeAfterTheAltGesturesAndGetThemWithoutBars) {
  Make(321, 161);
  const YRect g = editor->GetGraphArea();
  YPaintStub grabbing(log, "o", YGraphObject::kDefaultFlags);
  grabbing.answer = 1;
  editor->AddGraphObject(grabbing, YGraphRangeSource::Editor);
  EXPECT_NE(Send(YInputEvent::kLeftPress, {g.left + 10, g.top + 10}, kAlt), 0);
  // The object would have taken the event, so an empty log shows that the Alt gesture was served
  // before it.
  EXPECT_TRUE(log.empty() || log.back().find("HandleEvent") == std::string::npos);
  EXPECT_NE(editor->Options & SelectingRectangle, 0u);
  Send(YInputEvent::kLeftRelease, {g.left + 10, g.top + 10});
  // Without both zoom bars there is nothing for the Alt gestures to change, so the same press now
  // goes to the object.
  editor->Options &= ~(ShowZoomerX | ShowZoomerY);
  log.clear();
  Send(YInputEvent::kLeftPress, {g.left + 10, g.top + 10}, kAlt);
  EXPECT_EQ(log, (Log{"o.HandleEvent0"}));
  EXPECT_EQ(editor->Options & SelectingRectangle, 0u);
}

TEST_F(YGraphEditorPaintTest, OnePixelWideAreaKeepsTheViewFinite) {
  Make(1, 100);
  const YRect g = editor->GetGraphArea();
  // Edges are inclusive, so one pixel makes their distance 0. Any step that divides by it
  // unguarded would give an infinite or undefined view.
  ASSERT_EQ(g.left, g.right);
  Send(YInputEvent::kLeftPress, {g.left, g.top + 10}, kAlt);
  Send(YInputEvent::kMove, {g.left, g.top + 60});
  Send(YInputEvent::kLeftRelease, {g.left, g.top + 60});
  Send(YInputEvent::kWheel, {g.left, g.top + 50}, 0, 120);
  Send(YInputEvent::kWheel, {g.left, g.top + 50}, kShift, -120);
  // The drag, the zoom and the scroll each map pixels to the range across that zero width; the
  // results are checked together at the end.
  for (double v : View()) EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(editor->GetZoomerX()->GetPosition()));
}

TEST_F(YGraphEditorPaintTest, CursorKinds) {
  Make(321, 161);
  const YRect g = editor->GetGraphArea();
  YStyleCursor* cursor = nullptr;
  YPaintStub object(log, "o", YGraphObject::kDefaultFlags);
  editor->AddGraphObject(object, YGraphRangeSource::Editor);
  const YPoint inside{g.left + 10, g.top + 10};
  editor->Options |= ScrollingView;
  EXPECT_EQ(editor->GetCursorKind(inside, cursor), 9);
  // Swaps the two states in one go: scrolling was on and goes off, selecting was off and comes on.
  editor->Options ^= ScrollingView | SelectingRectangle;
  EXPECT_EQ(editor->GetCursorKind(inside, cursor), 2);
  editor->Options &= ~SelectingRectangle;
  object.cursor = 5;
  // The object is asked only now that no gesture is under way; during one, the gesture's cursor is
  // shown.
  EXPECT_EQ(editor->GetCursorKind(inside, cursor), 5);
  object.cursor = -1;
  EXPECT_EQ(editor->GetCursorKind({g.left - 3, g.top + 10}, cursor), 11);
  EXPECT_EQ(editor->GetCursorKind({g.left + 10, g.bottom + 3}, cursor), 12);

  // Held Alt (and Ctrl): the selecting and scrolling cursors while the bars allow them.
  const auto hold = [&](int32_t key, bool down) {
    // The key goes in through the back end and the queue is then emptied, so the key state has
    // changed before the next cursor is asked for.
    window.BackEnd().InjectKey(window.Handle(), key, down);
    YMessageQueue& queue = YMessageQueue::ForCurrentThread();
    YMessage message;
    while (queue.Peek(message, YPeekMode::Remove)) queue.Dispatch(message);
  };
  hold(kVkMenu, true);
  EXPECT_EQ(editor->GetCursorKind(inside, cursor), 2);
  hold(kVkControl, true);
  EXPECT_EQ(editor->GetCursorKind(inside, cursor), 9);
  editor->Options &= ~ShowZoomerX;
  // Scrolling needs just one of the bars, so losing the X bar changes nothing while Ctrl and Alt
  // are held.
  EXPECT_EQ(editor->GetCursorKind(inside, cursor), 9);
  hold(kVkControl, false);
  // Only Alt is held now. Selecting a rectangle zooms both axes and needs both bars, so its cursor
  // must not appear.
  EXPECT_NE(editor->GetCursorKind(inside, cursor), 2);
  // Both keys are up again at the end, so no held key is carried into a later test.
  hold(kVkMenu, false);
}

TEST_F(YGraphEditorPaintTest, HelpByTheBarsShownAndTheVisibleObjects) {
  Make(321, 161);
  // The second stub gets kEditable alone, without the rest of the default flags, and so does not
  // count as visible.
  YPaintStub shown(log, "Shown", YGraphObject::kDefaultFlags), hidden(log, "Hidden", YGraphObject::kEditable);
  editor->AddGraphObject(shown, YGraphRangeSource::Editor);
  editor->AddGraphObject(hidden, YGraphRangeSource::Editor);
  for (const uint32_t bars : {0u, uint32_t{ShowZoomerX}, uint32_t{ShowZoomerX | ShowZoomerY}}) {
    // Both bar flags are cleared before the wanted ones are set, so each round is independent of
    // the one before.
    editor->Options = (editor->Options & ~(ShowZoomerX | ShowZoomerY)) | bars;
    YXMLItem item(YString("help"));
    editor->GetHelp(item);
    EXPECT_EQ(item.GetAttributeText(YHashedName(YString("controlname")), YString()).ToUTF8(), "Graph editor");
    EXPECT_EQ(item.GetAttributeText(YHashedName(YString("control")), YString()).ToUTF8(),
              "Graph editor will show and edit one or more graphs.");
    std::vector<std::string> items;
    for (const YXMLItem* c = item.GetFirstSubitem(); c != nullptr; c = c->GetNext())
      if (c->GetName().ToUTF8() == "controlitem") items.push_back(c->GetValue().ToString().ToUTF8());
    // No bars give no items, the X bar alone gives the one about the zoomers, and both bars add
    // three more, among them the rectangle drag, which needs both.
    EXPECT_EQ(items.size(), bars == 0 ? 0u : bars == ShowZoomerX ? 1u : 4u);
    if (!items.empty()) {
      EXPECT_EQ(items[0],
                "<control>Zoomers</control> below and on the right control the zoom amount and position of the view.");
    }
    if (items.size() == 4) {
      EXPECT_EQ(items[2],
                "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
                "selected rectangle if possible.");
    }
    const std::string info = item.GetAttributeText(YHashedName(YString("info")), YString()).ToUTF8();
    // The object's subitems become list entries inside the info text instead of items of the
    // editor's own list, so they do not change the counts above.
    EXPECT_NE(info.find("<header1>Shown</header1>Text.<li>one</li><li>two</li>"), std::string::npos) << info;
    EXPECT_EQ(info.find("Hidden"), std::string::npos);
  }
}

}  // namespace graph_paint_test
