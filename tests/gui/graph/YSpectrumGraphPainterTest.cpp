// The analyzer's spectrum graph painted by the software drawer: bars of the view types, peak labels
// (their choice, order and opacity), the level colour strips, the curve's colour and clip, and plots
// that leave no room to draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/spectrum/YAnalyzerGraph.h"
#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/image/YBitmap.h"
#include "core/text/YString.h"
#include "gui/drawers/base/YGraphColors.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YSpectrumGraphPainter.h"
#include "gui/kit/YControlTestWindow.h"

namespace spectrum_graph_test {

using gui_kit::YControlTestWindow;

// Opaque black, so a pixel that differs from it proves that something was painted there.
constexpr YColor kBackground = 0xFF000000;
constexpr YColor kStyleColour1 = 0xFF3366CC;

// The software drawer over a black bitmap, with style colour 1 fixed, no scaling, the kit's font,
// and a note of the calls the checks count.
class YProbeDrawer : public YDrawerToYBitmap {
 public:
  explicit YProbeDrawer(YBitmap& bitmap) : YDrawerToYBitmap(bitmap) {}

  YFont* font = nullptr;
  std::vector<std::pair<YPoint, YColor>> circles;
  std::vector<YRect> columns;  // FillRectangle calls
  int gradients = 0;
  int graphs = 0;
  int lines = 0;
  int texts = 0;

  // Number 1 is the one style colour the tests compare with. The other numbers give a grey, so a
  // painter that asked for a wrong number would show up in the pixels.
  YColor& GetColor(YColor& out, int32_t number) override {
    out = number == 1 ? kStyleColour1 : 0xFF808080;
    return out;
  }
  YFont* GetFont(int32_t) override { return font; }
  // Lengths pass through unchanged, which lets the tests state strip heights and gaps in plain
  // pixels.
  int32_t Scale(int32_t length) override { return length; }
  int32_t Scale2(int32_t length) override { return length; }
  // Like the other overrides, this one notes the call before handing it on, so a call is counted
  // even when clipping leaves no pixel of it.
  void FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) override {
    circles.emplace_back(centre, colour);
    YDrawerToYBitmap::FillCircle(centre, radius, colour, mode);
  }
  void FillRectangle(YRect r, YColor colour, YDrawMode mode) override {
    columns.push_back(r);
    YDrawerToYBitmap::FillRectangle(r, colour, mode);
  }
  void FillRectangleGradient(YRect r, YColor from, YColor to, int32_t direction, YDrawMode mode) override {
    ++gradients;
    YDrawerToYBitmap::FillRectangleGradient(r, from, to, direction, mode);
  }
  void PaintHorizontalGraph(YPointArray& points, int32_t base, const YGraphColors& colours, YDrawMode mode,
                            const YPoint& offset) override {
    ++graphs;
    YDrawerToYBitmap::PaintHorizontalGraph(points, base, colours, mode, offset);
  }
  void PaintHorizontalPolyLine(const YPointArray& points, const YLineStyle& style, const YPoint& offset) override {
    ++lines;
    YDrawerToYBitmap::PaintHorizontalPolyLine(points, style, offset);
  }
  void AlignedTextOut(const YFont* f, const YRect& r, const YString& text, uint8_t flags, const YColor& colour,
                      YDrawMode mode) override {
    ++texts;
    YDrawerToYBitmap::AlignedTextOut(f, r, text, flags, colour, mode);
  }
  // One-pixel-wide columns of several rows: what the colour strips fill (a gradient fills rows).
  int StripColumns() const {
    int n = 0;
    // Rectangle edges are inclusive, so left == right is one pixel wide and top < bottom means at
    // least two rows. A gradient's single rows have top == bottom and are not counted.
    for (const YRect& r : columns) n += r.left == r.right && r.top < r.bottom ? 1 : 0;
    return n;
  }
  void Forget() {
    circles.clear();
    columns.clear();
    gradients = graphs = lines = texts = 0;
  }
  int Calls() const {
    return static_cast<int>(circles.size() + columns.size()) + gradients + graphs + lines + texts;
  }
};

// Linear amplitude of a normalised level on the -80 dB floor.
float Amplitude(double level) { return static_cast<float>(std::pow(10.0, (80.0 * level - 80.0) / 20.0)); }

// Sets up a graph that paints a flat, quiet spectrum with peak labels off, on an editor without
// axes. Tests change single fields of the graph and then call Paint. Sizes are settled by the
// layout pass and the tick before the first test asks for the plot area.
class YSpectrumGraphPainterTest : public ::testing::Test {
 protected:
  YSpectrumGraphPainterTest() {
    target.SetSize(kWidth, kHeight);
    target.Fill(kBackground);
    drawer.font = window.Style().GetFont(0, nullptr);
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->HideAxes();
    editor->SetPosition({0, 0});
    editor->SetSize({kWidth, kHeight});
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->UpdateAppearance();
    // Must agree with the floor built into Amplitude, otherwise a level given to it would not come
    // back as the same height in the plot.
    analyzer.displayFloor = -80.0;
    graph.analyzer = &analyzer;
    graph.SetAlphaFactor(1.0f);
    graph.SetColor(0xFF204060);
    graph.peaks = false;
    Flat(0.2);
  }
  // A negative level: silence.
  void Flat(double level) {
    // Level 0.5 means -40 dB and is stored as 0.01; level 0.2 means -64 dB, about 0.00063. Silence
    // needs its own branch, because the formula never reaches zero: level 0 is still 0.0001.
    for (float& v : graph.work) v = level < 0.0 ? 0.0f : Amplitude(level);
  }
  void Paint() { YSpectrumGraphPainter::Paint(graph, *editor, drawer); }
  YRect Plot() const { return editor->GetGraphArea(); }
  YColor At(int32_t x, int32_t y) const { return target.Pixel(x, y); }

  static constexpr int32_t kWidth = 401;
  static constexpr int32_t kHeight = 201;
  YControlTestWindow window{{kWidth + 40, kHeight + 40}};
  // Declared before the drawer, which is constructed with a reference to it and so must not
  // outlive it. The analyzer likewise comes before the graph that points to it.
  YBitmap target;
  YProbeDrawer drawer{target};
  YGraphEditor* editor = nullptr;
  YSpectrumAnalyzer analyzer;
  YSpectrumGraph graph;
};

TEST_F(YSpectrumGraphPainterTest, ViewTypesPaintBarsWithOnePixelGapsAndNothingElse) {
  struct Case {
    int32_t viewType;
    int32_t bars;
  };
  // View type 1 splits the plot into 30 bars and type 2 into 10.
  for (const Case c : {Case{1, 30}, Case{2, 10}}) {
    SCOPED_TRACE(c.viewType);
    target.Fill(kBackground);
    drawer.Forget();
    // The graph reads the view type through a pointer to this variable, which lives for one round
    // of the loop. The pointer is therefore cleared at the end of the body.
    int32_t viewType = c.viewType;
    graph.bindings.viewType = &viewType;
    // Labels and strips are switched on deliberately: the zero counts below then show that bar
    // form leaves them out, not that nobody asked for them.
    graph.peaks = true;
    graph.showColorValues = true;
    Flat(0.5);
    graph.work[400] = Amplitude(0.9);  // a peak that would get a label in curve form
    Paint();
    EXPECT_EQ(graph.barCount, c.bars);
    EXPECT_EQ(drawer.gradients, c.bars);
    EXPECT_TRUE(drawer.circles.empty()) << "no peak labels";
    EXPECT_EQ(drawer.StripColumns(), 0) << "no colour strips";
    EXPECT_EQ(drawer.lines + drawer.graphs, 0) << "no line, no curve";
    const YRect p = Plot();
    const int32_t y = p.bottom - 2;
    int32_t previous = -1;
    for (int32_t i = 1; i <= c.bars; ++i) {
      // A bar's right edge is its share of the plot width, cut to a whole pixel. With 30 bars on a
      // width of 400, bar 1 ends at 13 and bar 2 at 26, so column 14 is the gap and bar 2 starts
      // at 15.
      const int32_t right = static_cast<int32_t>(p.left + static_cast<double>(i) / c.bars * (p.right - p.left));
      EXPECT_NE(At(right, y), kBackground) << "bar " << i;
      if (previous >= 0) {
        EXPECT_EQ(At(previous + 1, y), kBackground) << "gap before bar " << i;
        EXPECT_NE(At(previous + 2, y), kBackground) << "left edge of bar " << i;
      }
      previous = right;
    }
    graph.bindings.viewType = nullptr;
  }
}

TEST_F(YSpectrumGraphPainterTest, TheFourStrongestPeaksGetLabelsTheStrongestDrawnLast) {
  graph.peaks = true;
  // Indices into the graph's 1024 values, far enough apart that each raised value is a peak of its
  // own above the flat 0.2.
  const int32_t at[5] = {200, 350, 500, 650, 800};
  const double level[5] = {0.6, 0.9, 0.5, 0.8, 0.7};
  for (int k = 0; k < 5; ++k) graph.work[at[k]] = Amplitude(level[k]);
  Paint();
  ASSERT_EQ(drawer.circles.size(), 4u) << "the weakest of five is left out";
  EXPECT_EQ(drawer.texts, 4);
  const YColor colour = YSpectrumGraphPainter::CurveColor(graph, drawer);
  const uint32_t alpha = colour >> 24;
  const YRect p = Plot();
  // Weakest first: 200 (0.6), 800 (0.7), 650 (0.8), then 350 (0.9) at rank opacity 255.
  const int32_t order[4] = {200, 800, 650, 350};
  // Opacity falls by 31 for each place down the ranking: 255, 224, 193, 162. Drawing in the
  // reverse order puts the strongest label on top where labels overlap.
  const uint32_t rank[4] = {162, 193, 224, 255};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto [centre, mark] = drawer.circles[static_cast<size_t>(k)];
    // The last value, index 1023, lies on the right edge, so index 350 sits at 350 / 1023, about
    // 0.342 of the width. One pixel of tolerance covers the rounding.
    EXPECT_NEAR(centre.x, p.left + order[k] / 1023.0 * (p.right - p.left), 1.0);
    // The rank opacity scales the curve's own alpha. Adding 1 before the shift keeps a full alpha
    // exact: (255 + 1) x 162 >> 8 = 162.
    EXPECT_EQ(mark >> 24, ((alpha + 1) * rank[k]) >> 8);
    EXPECT_EQ(mark & 0xFFFFFF, 0xFFFFFFu) << "white marks on a dark curve";
  }
}

TEST_F(YSpectrumGraphPainterTest, NoLabelsForSilenceFlatSpectraOrPeaksOutOfRange) {
  graph.peaks = true;
  struct Case {
    const char* what;
    double flat;
    int32_t peak;         // -1: none
    double maxFrequency;  // the analyzer's display axis; 0: not set up
    double viewMaxX;
    size_t labels;
  };
  // The zoom rows rest on the position across the plot: index 800 lies at about 0.78, beyond a
  // view that ends at 0.5, while index 200 lies at about 0.20 and stays inside. Rows that expect
  // one label show that the neighbouring zeros come from the limit and not from labels being off.
  const Case cases[] = {
      {"silence", -1.0, -1, 0, 1.0, 0},
      {"a flat spectrum", 0.5, -1, 0, 1.0, 0},
      {"a peak beyond 20 kHz", 0.2, 1000, 40000, 1.0, 0},
      {"a peak below 20 kHz on the same axis", 0.2, 300, 40000, 1.0, 1},
      {"a peak right of the zoomed plot", 0.2, 800, 0, 0.5, 0},
      {"a peak inside the zoomed plot", 0.2, 200, 0, 0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new analyzer for each row keeps the frequency axis of one row from reaching the next.
    // Where maxFrequency is 0, SetupAnalysis is not called at all.
    YSpectrumAnalyzer own;
    own.displayFloor = -80.0;
    if (c.maxFrequency > 0) own.SetupAnalysis(96000.0, 4096, static_cast<int32_t>(c.maxFrequency), 1.0);
    graph.analyzer = &own;
    Flat(c.flat);
    if (c.peak >= 0) graph.work[c.peak] = Amplitude(0.9);
    drawer.circles.clear();
    // A copy of the editor's view, so the zoom of one row does not change the editor.
    YGraphView view = editor->GetView();
    view.zoomXMax = c.viewMaxX;
    YSpectrumGraphPainter::Paint(graph, *editor, view, drawer);
    EXPECT_EQ(drawer.circles.size(), c.labels);
  }
}

TEST_F(YSpectrumGraphPainterTest, ColourStripsStackFromTheBottomInTheLevelColours) {
  struct Case {
    bool fill;
    int32_t index;
    int32_t top;  // relative to the plot's bottom
    uint32_t alpha;
  };
  const YRect p = Plot();
  // A strip is 10 pixels high and its index counts strips up from the bottom: index 2 runs from 20
  // to 30 pixels above the plot's bottom. In the fill form the strip starts at the same place, 10
  // pixels up for index 1, but reaches to the top of the plot.
  for (const Case c : {Case{false, 0, -10, 255}, Case{false, 2, -30, 255}, Case{true, 1, -(p.bottom - p.top), 127}}) {
    SCOPED_TRACE(c.index);
    drawer.columns.clear();
    graph.showColorValues = !c.fill;
    graph.showColorValuesFill = c.fill;
    graph.colorValuesIndex = c.index;
    // Area and line are set to zero so that the strips are what colours the pixel read below.
    graph.fill = 0.0f;
    graph.line = 0.0f;
    Flat(0.4);  // level 0.4: exactly entry 2 of the map
    Paint();
    // One column per pixel with both edges included, hence the + 1. No other FillRectangle call
    // may occur.
    ASSERT_EQ(drawer.columns.size(), static_cast<size_t>(p.right - p.left + 1));
    const YRect first = drawer.columns.front();
    EXPECT_EQ(first.left, p.left);
    EXPECT_EQ(first.right, p.left);
    EXPECT_EQ(first.bottom, p.bottom - c.index * 10);
    EXPECT_EQ(first.top, p.bottom + c.top);
    const YColor pixel = At(p.left + 100, first.bottom);
    const YColor expected = (kDefaultLevelColors[2] & 0xFFFFFF);
    if (c.alpha == 255) {
      EXPECT_EQ(pixel, 0xFF000000 | expected);
    } else {
      // The fill form is translucent, so its blend with the black background is checked only for
      // being visible.
      EXPECT_NE(pixel & 0xFFFFFF, 0u);
    }
    EXPECT_EQ(drawer.columns.back().left, p.right);
  }
}

TEST_F(YSpectrumGraphPainterTest, ACurveColourWithoutAlphaPaintsInStyleColour1) {
  // The red would show if the zero alpha were taken as opaque: the style colour has 0x33 in its
  // red channel, this one 0xFF.
  graph.SetColor(0x00FF0000);
  graph.fill = 1.0f;
  graph.line = 1.0f;
  graph.lineWidth = 1;
  Flat(0.5);
  Paint();
  const YRect p = Plot();
  EXPECT_EQ(drawer.graphs, 1);
  EXPECT_EQ(drawer.lines, 1);
  // Deep inside the area and on the line: the style's colour, no red.
  EXPECT_EQ(At(p.left + 200, p.bottom - 20) & 0xFFFFFF, kStyleColour1 & 0xFFFFFF);
  // Level 0.5 lies halfway up the plot, so the line's row is the middle one, rounded as a pixel.
  const int32_t lineY = static_cast<int32_t>(std::lround(p.bottom - 0.5 * (p.bottom - p.top)));
  EXPECT_EQ(At(p.left + 200, lineY) & 0xFF0000, kStyleColour1 & 0xFF0000);
}

TEST_F(YSpectrumGraphPainterTest, APlotOutsideTheClipDrawsNoCurveButLabelsAndStripsReachTheDrawer) {
  graph.peaks = true;
  graph.showColorValues = true;
  graph.work[300] = Amplitude(0.9);
  YGraphView view = editor->GetView();
  // The plot ends at x = 120 and the clip starts at x = 200, so the two share no pixel.
  view.plot = {20, 20, 120, 100};
  const YRect clip{200, 150, 300, 190};
  drawer.SetClipRect(clip);
  YSpectrumGraphPainter::Paint(graph, *editor, view, drawer);
  EXPECT_EQ(drawer.graphs + drawer.lines, 0);
  EXPECT_EQ(drawer.circles.size(), 1u);
  // Columns 20 to 120 with both ends counted make 101. They are noted before clipping, which is
  // why they count although the pixel loop below finds nothing of them.
  EXPECT_EQ(drawer.StripColumns(), 101);
  // The painter has to hand the drawer back with the clip it was given.
  const YRect after = drawer.GetClipRect();
  EXPECT_EQ(after.left, clip.left);
  EXPECT_EQ(after.bottom, clip.bottom);
  for (int32_t y = 0; y < kHeight; y += 7) {
    for (int32_t x = 0; x < kWidth; x += 7) {
      if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) {
        ASSERT_EQ(At(x, y), kBackground) << x << "," << y;
      }
    }
  }
}

TEST_F(YSpectrumGraphPainterTest, PlotsWithoutRoomDrawNothing) {
  graph.peaks = true;
  graph.showColorValues = true;
  graph.work[300] = Amplitude(0.9);
  struct Case {
    const char* what;
    YRect plot;
    double minX, maxX;
  };
  const Case cases[] = {
      {"one column (right = left)", {50, 20, 50, 120}, 0.0, 1.0},
      {"an X range without extent", {20, 20, 220, 120}, 0.4, 0.4},
      {"no rows (bottom above top)", {20, 120, 220, 119}, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new drawer starts its counts at zero, but all cases share the bitmap, so the one pixel
    // scan after the loop covers the three of them.
    YProbeDrawer fresh(target);
    fresh.font = drawer.font;
    const YGraphView view{c.plot, c.minX, c.maxX, 0.0, 1.0};
    YSpectrumGraphPainter::Paint(graph, *editor, view, fresh);
    EXPECT_EQ(fresh.Calls(), 0);
  }
  for (int32_t y = 0; y < kHeight; y += 5) {
    for (int32_t x = 0; x < kWidth; x += 5) {
      ASSERT_EQ(At(x, y), kBackground);
    }
  }
}

}  // namespace spectrum_graph_test
