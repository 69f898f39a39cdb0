// The harmonics graph: octave columns, tinted bars and their cached labels, drawing levels with
// Ctrl, counts beyond the 256 harmonics, and the editor's record of the two graphs.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/system/YPrompts.h"
#include "gui/graph/YGraphBarTestSupport.h"
#include "gui/graph/YHarmonicsGraph.h"
#include "model/graph/YFakeGraphSurface.h"
#include "support/YAllocationCounter.h"
#include "support/YRobotoTestFont.h"
#include "gui/drawers/YShapeReference.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"

namespace {

using bar_graph_test::Event;
using bar_graph_test::YBarDrawer;
using model_test::YFakeGraphSurface;
using K = YInputEvent::Kind;

// Zero-based indices of the harmonics 1, 2, 4, 8, 16 and 32: each octave lies at a power of two
// less one.
const std::vector<int32_t> kOctaves32 = {0, 1, 3, 7, 15, 31};

// 32 harmonics 20 pixels wide each on a 641 x 201 plot.
class YHarmonicsGraphTest : public ::testing::Test {
 protected:
  // The graph gets pointers to the values and the count, so a test that changes count changes what
  // the next paint uses. The usable width is 641 - 0 - 1 = 640, which gives 20 pixels for each of
  // 32 bars.
  YHarmonicsGraphTest() {
    graph.values = values.data();
    graph.count = &count;
    graph.ViewChanged(surface);
    drawer.font = &roboto.font;
  }
  // Picks out the octave columns: fills of the given colour whose top is row 1. Bars at value 0.5
  // start at row 100 and so don't match.
  std::vector<std::string> Backgrounds(const YBarDrawer& d, const std::string& colour) const {
    std::vector<std::string> out;
    for (const std::string& c : d.Starting("FillRectangle"))
      if (c.find(" " + colour + " ") != std::string::npos && c.find(",1,") != std::string::npos) out.push_back(c);
    return out;
  }
  // A column takes the harmonic's whole 20 pixels, 21 to 40 for index 1, while the bar in it
  // leaves one pixel free on each side, 22 to 39.
  static std::string Column(int32_t i) {
    return "FillRectangle " + std::to_string(1 + 20 * i) + ",1," + std::to_string(20 + 20 * i) + ",199";
  }

  YRobotoTestFont roboto{-11.0};
  // Holds all 256 harmonics although 32 are shown, so that tests can raise count without a new
  // buffer.
  std::vector<float> values = std::vector<float>(256, 0.5f);  // heap: an overread shows under ASan
  int32_t count = 32;
  YFakeGraphSurface surface{{0, 0, 641, 200}};
  YHarmonicsGraph graph;
  YBarDrawer drawer;
};

TEST_F(YHarmonicsGraphTest, OctavesGetColumnsTintedBarsAndLabels) {
  graph.Paint(surface, drawer);
  // Octave colour 0xC000FF00: background alpha ((0xC0 + 1) x 100) >> 8 = 0x4B; the bar colour
  // 0x80FF0000 at alpha 0x6E tinted by t = ((0xC0 + 1) x 70) >> 8 = 52 gives 0xCA3300.
  std::vector<std::string> expected;
  for (const int32_t i : kOctaves32) expected.push_back(Column(i) + " 4B00FF00 m1");
  EXPECT_EQ(Backgrounds(drawer, "4B00FF00"), expected);
  // Harmonic 2 is an octave and has the tinted colour; harmonic 3 on the next line is not and
  // keeps plain red. Value 0.5 of the 200 rows puts both tops at 100.
  EXPECT_EQ(drawer.Starting("FillRectangle 22,").front(), "FillRectangle 22,100,39,200 6ECA3300 m1");
  EXPECT_EQ(drawer.Starting("FillRectangle 42,").front(), "FillRectangle 42,100,59,200 6EFF0000 m1");
  const char* labels[] = {"Fundamental", "+1 oct", "+2 oct", "+3 oct", "+4 oct", "+5 oct"};
  for (size_t k = 0; k < kOctaves32.size(); ++k) {
    const YHarmonicLabelImage* image = graph.FindLabel(kOctaves32[k]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->text.ToUTF8(), labels[k]);
    EXPECT_GT(image->Height(), image->Width()) << "turned to read upwards";
  }
  // Harmonic 3 is no power of two, so no label is made for it.
  EXPECT_EQ(graph.FindLabel(2), nullptr);
  // Index 127 is harmonic 128 = 2^7.
  EXPECT_EQ(YHarmonicsGraph::LabelOf(127).ToUTF8(), "+7 oct");
  // Labels sit at the bottom of the column less the margin of 5, in white (luminance 90).
  const auto masks = drawer.Starting("AlphaMask");
  // One mask for each octave: a label is drawn once and no other bar gets one.
  ASSERT_EQ(masks.size(), kOctaves32.size());
  for (const std::string& m : masks) {
    EXPECT_NE(m.find(",194 6EFFFFFF m1"), std::string::npos) << m;
  }
}

// Small octave alphas round away. Alpha 1 gives (2 x 100) >> 8 = 0, while alpha 2 gives 300 >> 8 =
// 1 for the background but a tint of (3 x 70) >> 8 = 0, so the bar keeps its colour. In the last
// case the tint of 52 turns blue 0x80 into 128 x 52 / 256 = 26 = 0x1A.
TEST_F(YHarmonicsGraphTest, OctaveColourAlphaAndBarLightnessDecideTintAndLabelColour) {
  struct Case {
    YColor bar;
    YColor octave;
    const char* background;  // the octave columns' colour
    const char* octaveBar;   // harmonic 2's bar
    const char* text;
  };
  const Case cases[] = {
      {0x80FF0000, 0x0000FF00, "0000FF00", "6EFF0000", "6EFFFFFF"},
      {0x80FF0000, 0x0100FF00, "0000FF00", "6EFF0000", "6EFFFFFF"},
      {0x80FFFFFF, 0x0200FF00, "0100FF00", "6EFFFFFF", "6E000000"},
      {0x80FFFF00, 0xC000FF00, "4B00FF00", "6ECAFE00", "6E000000"},
      {0x80000000, 0xC0000080, "4B000080", "6E00001A", "6EFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.octaveBar);
    // A new drawer for each case, because recorded calls add up and front() would otherwise return
    // the first case's bar.
    YBarDrawer d;
    d.font = &roboto.font;
    // Number 1 is the bars' colour and 4 the octaves', matching the graph's default colour
    // numbers.
    d.colours = {{1, c.bar}, {4, c.octave}};
    graph.Paint(surface, d);
    // The columns are still filled when their alpha comes out as 0, so the count is the same in
    // every case.
    EXPECT_EQ(Backgrounds(d, c.background).size(), kOctaves32.size());
    EXPECT_EQ(d.Starting("FillRectangle 22,").front(), "FillRectangle 22,100,39,200 " + std::string(c.octaveBar) + " m1");
    for (const std::string& m : d.Starting("AlphaMask")) EXPECT_NE(m.find(c.text), std::string::npos) << m;
  }
}

TEST_F(YHarmonicsGraphTest, LabelsAreRenderedOncePerText) {
  // Eight harmonics contain four octaves, at the indices 0, 1, 3 and 7.
  count = 8;
  graph.Paint(surface, drawer);
  EXPECT_EQ(graph.LabelRenderCount(), 4);
  YBarDrawer again;
  again.font = &roboto.font;
  graph.Paint(surface, again);
  EXPECT_EQ(graph.LabelRenderCount(), 4) << "a repaint renders no text";
  // The cached images are still drawn, on a different drawer than the one they were first painted
  // with.
  EXPECT_EQ(again.Starting("AlphaMask").size(), 4u);
  count = 32;
  // Indices 15 and 31 are new; the four older labels must come from the cache.
  graph.Paint(surface, again);
  EXPECT_EQ(graph.LabelRenderCount(), 6) << "only the two new octaves";
}

TEST_F(YHarmonicsGraphTest, CountsBeyondTheHarmonicsAndNarrowAreas) {
  std::vector<float> exact(256, 0.5f);
  graph.values = exact.data();
  count = 300;
  // The count of 300 is larger than the buffer, so the graph has to cap it at 256 before it reads
  // any value.
  EXPECT_EQ(graph.HarmonicCountUsed(), 256);
  surface.view.plot = {0, 0, 256, 100};  // right - left - 1 = 255 pixels for 256 bars
  graph.Paint(surface, drawer);
  // With less than one pixel for a bar, nothing is painted, not even the octave columns.
  EXPECT_TRUE(drawer.calls.empty());
  surface.view.plot = {0, 0, 257, 100};
  graph.ViewChanged(surface);
  graph.Paint(surface, drawer);
  // 256 pixels leave exactly one for each bar. The octaves are 2^0 to 2^8, hence nine columns. The
  // first paint recorded nothing, so these calls are all from the second.
  EXPECT_EQ(drawer.Starting("FillRectangle").size(), 256u + 9u);  // bars and the 9 octave columns
  // Bar i lies at x = 1 + i here, so x = 256 is the last one, index 255, and the top row means the
  // maximum 1.0.
  YInputEvent press = Event(K::kLeftPress, {256, 0});
  EXPECT_EQ(graph.HandleEvent(surface, press), 1);
  EXPECT_EQ(exact[255], 1.0f);
}

TEST_F(YHarmonicsGraphTest, CtrlMovesTheLockedHarmonicByATenthPerHundredPixels) {
  // Index 4 covers x 81 to 100, and 90 is inside it.
  const YPoint press{20 * 4 + 10, 150};
  YInputEvent down = Event(K::kLeftPress, press, kKeyModifierControl);
  EXPECT_EQ(graph.HandleEvent(surface, down), 1);
  // 200 pixels to the right is over index 14, but the harmonic taken at the press stays locked.
  // Only the 100 pixels upwards count, at 0.001 each.
  YInputEvent up = Event(K::kMove, {press.x + 200, press.y - 100}, kKeyModifierControl);
  EXPECT_EQ(graph.HandleEvent(surface, up), 1);
  // 0.5 + 0.1 = 0.6, so the press itself must not have set the bar to the pointer's height. The
  // sum is made in double and then narrowed, as an exact comparison needs.
  EXPECT_EQ(values[4], static_cast<float>(0.5f + 100 * 0.001));
  EXPECT_EQ(values[14], 0.5f);
  graph.baseValue = 0.125;
  // Reset writes the graph's baseValue, which was changed just before, and not a fixed zero.
  graph.ResetHarmonic(surface, 4);
  EXPECT_EQ(values[4], 0.125f);
}

// The software drawer with the fixture's colours: pixels against the fill reference.
class YColourDrawer : public YDrawerToYBitmap {
 public:
  YColourDrawer(YBitmap& bitmap, YFont* font) : YDrawerToYBitmap(bitmap), font_(font) {}
  YColor& GetColor(YColor& out, int32_t number) override {
    out = number == 4 ? 0xC000FF00u : 0x80FF0000u;
    return out;
  }
  int32_t Scale(int32_t length) override { return length; }
  YFont* GetFont(int32_t) override { return font_; }

 private:
  YFont* font_;
};

TEST_F(YHarmonicsGraphTest, PixelsOfColumnsBarsAndLabels) {
  // Harmonic n gets 1/n, so neighbouring bars differ in height: the first fills its column, the
  // second starts at row 100 and the third near row 133.
  for (size_t i = 0; i < values.size(); ++i) values[i] = 1.0f / static_cast<float>(i + 1);
  YBitmap bitmap({642, 201});
  bitmap.Fill(0xFF202020);
  YColourDrawer d(bitmap, &roboto.font);
  graph.Paint(surface, d);
  const uint32_t ground = 0xFF202020;
  // References are stacked in painting order: the column over the ground, and later the bar over
  // this column colour. Both fills are translucent, so the order changes the result.
  const uint32_t column = shape_test::RefFill(1, 0x4B00FF00, ground, 255);
  // Harmonic 3 (index 2): a plain bar from the base up to 1/3, nothing behind it.
  EXPECT_EQ(bitmap.Pixel(50, 190), shape_test::RefFill(1, 0x6EFF0000, ground, 255));
  EXPECT_EQ(bitmap.Pixel(50, 100), ground);
  // x = 41 belongs to harmonic 3, which has no column, so the ground shows through; x = 21 further
  // down belongs to an octave and shows its column.
  EXPECT_EQ(bitmap.Pixel(41, 190), ground) << "the gap between bars";
  // Harmonic 2 (index 1): the column, then the tinted bar over it.
  EXPECT_EQ(bitmap.Pixel(30, 20), column);
  EXPECT_EQ(bitmap.Pixel(21, 150), column) << "the column runs through the bars' gap";
  EXPECT_EQ(bitmap.Pixel(25, 110), shape_test::RefFill(1, 0x6ECA3300, column, 255));
  // Some of the white label lies in the fundamental's column, above its bottom margin.
  int32_t labelPixels = 0;
  // Counts pixels that are neither the bar over the column nor the bare column. How many there are
  // depends on the glyphs, so only a lower limit is checked.
  for (int32_t y = 1; y <= 194; ++y)
    for (int32_t x = 1; x <= 20; ++x) labelPixels += bitmap.Pixel(x, y) != shape_test::RefFill(1, 0x6ECA3300, column, 255) &&
                                                     bitmap.Pixel(x, y) != column;
  EXPECT_GT(labelPixels, 20);
  // Row 197 is below the label's last row 194, so the whole width must show the plain tinted bar.
  for (int32_t x = 2; x <= 19; ++x) EXPECT_EQ(bitmap.Pixel(x, 197), shape_test::RefFill(1, 0x6ECA3300, column, 255));
}

// A graph surface that notes which object detaches from it.
class YDetachRecorder final : public YGraphSurface {
 public:
  // Keeps a reference, so the log has to outlive the surface.
  explicit YDetachRecorder(std::vector<const YGraphObject*>& log) : log_(log) {}
  YGraphView GetView() const override { return {}; }
  YRect GetGraphRect() const override { return {}; }
  YRect GetHitRect() const override { return {}; }
  YPoint GetPosition() const override { return {}; }
  void SetReadout(const YString&, double) override {}
  YString FormatReadout(double, double) const override { return YString(); }
  void Invalidate() override {}
  int32_t ScaleLength(int32_t length) const override { return length; }
  int32_t GetGrabDistance() const override { return 4; }
  YPoint SetCursorPos(YPoint, YPoint current, bool) override { return current; }
  void DetachObject(YGraphObject& object) noexcept override { log_.push_back(&object); }

 private:
  std::vector<const YGraphObject*>& log_;
};

TEST(YHarmonicsGraphsTest, DefaultsAndDestructionOrder) {
  std::vector<const YGraphObject*> detached;
  YDetachRecorder surface(detached);
  // Both pointers are set while the graphs live and afterwards serve only as addresses to compare;
  // they must not be followed once the inner block has ended.
  const YGraphObject* magnitudes = nullptr;
  const YGraphObject* phases = nullptr;
  {
    YHarmonicsGraphs graphs;
    for (const YHarmonicsGraph* g : {&graphs.Magnitudes, &graphs.Phases}) {
      EXPECT_EQ(g->valueMinimum, 0.0);
      EXPECT_EQ(g->valueMaximum, 1.0);
      EXPECT_EQ(g->baseValue, 0.0);
      EXPECT_EQ(g->quantization, 1);
      EXPECT_EQ(g->barColorNumber, 1);
      EXPECT_EQ(g->octaveColorNumber, 4);
      EXPECT_EQ(g->barOpacity, 220);
      EXPECT_EQ(g->GetColorIndex(), 1);
      EXPECT_EQ(g->GetColor(), 0x00FFFFFFu);
      EXPECT_EQ(g->GetAlphaFactor(), 1.0f);
      EXPECT_EQ(g->GetFlags(), 0x73);
      EXPECT_EQ(g->GetYRange().max, 1.0);
    }
    EXPECT_EQ(graphs.MagnitudesEditor, nullptr);
    EXPECT_EQ(graphs.Scale.Count(), 0);
    // A graph detaches from its owner when it is destroyed, which is what fills the log; the
    // surface is declared outside the block so that it is still there.
    graphs.Magnitudes.SetOwner(&surface);
    graphs.Phases.SetOwner(&surface);
    magnitudes = &graphs.Magnitudes;
    phases = &graphs.Phases;
  }
  // Members are destroyed in reverse order of declaration, so the phases go before the magnitudes.
  EXPECT_EQ(detached, (std::vector<const YGraphObject*>{phases, magnitudes}));
}

TEST(YHarmonicsGraphsTest, AFailureWhileBuildingDestroysWhatWasBuilt) {
  // The allocations for one graph, used below as the least that each of the two must contribute.
  const int64_t one = test_support::CountAllocations([] { YHarmonicsGraph g; });
  int64_t failures = 0;
  // Each round lets one more allocation succeed before the failure, until the whole construction
  // gets through and the loop ends.
  for (int64_t k = 0;; ++k) {
    test_support::FailAllocationAfter(k);
    try {
      YHarmonicsGraphs graphs;
      // Switched off as soon as the construction has succeeded, so that nothing after it fails.
      test_support::FailAllocationAfter(-1);
      break;
    } catch (const std::bad_alloc&) {
      ++failures;
    }
  }
  test_support::FailAllocationAfter(-1);
  // Every allocation of both graphs failed once; the leak checker sees what the failures left.
  EXPECT_GT(one, 0);
  // A lower bound, because the pair may allocate more than its two graphs do; the check that one
  // is above 0 keeps it from being met by no failures at all.
  EXPECT_GE(failures, 2 * one);
}

}  // namespace
