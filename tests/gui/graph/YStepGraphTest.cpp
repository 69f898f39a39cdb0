// The step graphs: drawing steps with the mouse and by touch (absolute, quantized, the Ctrl fine
// adjustment with the pointer held, the right-button reset or menu, step types), the bars and the
// generator's curve, and the counts and ranges the owner may get wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YPrompts.h"
#include "core/threads/YEventReceiver.h"
#include "gui/controls/YControlTestSupport.h"
#include "gui/controls/menus/YMenuItem.h"
#include "gui/controls/menus/YPopupMenu.h"
#include "gui/graph/YGraphBarTestSupport.h"
#include "gui/graph/YGraphEditor.h"
#include "gui/graph/YStepGraph.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/system/YWindowMessages.h"
#include "model/generator/YGeneratorTestSupport.h"
#include "model/graph/YFakeGraphSurface.h"

namespace {

using bar_graph_test::Event;
using bar_graph_test::YBarDrawer;
using model_test::YFakeGraphSurface;
using K = YInputEvent::Kind;
constexpr uint8_t kCtrl = kKeyModifierControl;

// Counts a graph's change events and a generator's step-type events, with their indices.
struct YEventLog : YEventReceiver {
  // Disconnects while the lists the callbacks write to still exist. Since the fixture declares the
  // log after the graph, the log goes first and the graph is left without a callback into a
  // destroyed object.
  ~YEventLog() override { DisconnectAll(); }
  void OnStep(const YStepGraphArgs& a) {
    EXPECT_EQ(a.queue, nullptr);
    EXPECT_EQ(a.reserved, 0);
    steps.push_back(a.index);
  }
  void OnShape(const YGeneratorListEventArgs& a) { shapes.push_back(a.index); }
  std::vector<int32_t> steps;
  std::vector<int32_t> shapes;
};

// Eight steps over -1..1 on an 800 x 200 plot at the editor's origin.
class YStepGraphTest : public ::testing::Test {
 protected:
  // The graph holds pointers to the values and to the count, so a test that assigns count changes
  // what the graph sees. ViewChanged must run before At or Drawn is used, because it gives the
  // graph the mapping both rely on.
  YStepGraphTest() {
    graph.values = values.data();
    graph.count = &count;
    graph.ViewChanged(surface);
    graph.StepChanged.AddCallback(&log, &YEventLog::OnStep);
  }
  // The middle of step i, at the pixel of value v.
  YPoint At(int32_t i, double v) const {
    // Step 2 of 8 has its middle at 2.5 / 8 = 0.3125 of the width. Steps -1 and 8 give -0.0625 and
    // 1.0625, points left and right of the plot, which tests use to miss every step.
    const double x = graph.mapping.XToPixel((i + 0.5) / count);
    const double y = graph.mapping.YToPixel((v - graph.valueMinimum) / (graph.valueMaximum - graph.valueMinimum));
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
  }
  // What drawing at pixel row y stores (before quantization).
  double Drawn(int32_t y) const {
    const double v = graph.valueMinimum + graph.mapping.PixelToY(y) * (graph.valueMaximum - graph.valueMinimum);
    // The trip through float repeats the precision the graph stores in, so the tests can compare
    // for exact equality. Starting from the pixel row, not from the wanted value, takes in the
    // rounding done by At.
    return static_cast<float>(v);
  }
  // Contact 0 serves as the mouse in these tests and higher numbers as touch points. The event is
  // built fresh for each call.
  int32_t Send(int32_t kind, YPoint at, uint8_t mods = 0, int32_t contact = 0) {
    YInputEvent e = Event(kind, at, mods, contact);
    return graph.HandleEvent(surface, e);
  }

  std::vector<double> values = std::vector<double>(32, 0.25);  // heap: an overread shows under ASan
  int32_t count = 8;
  YFakeGraphSurface surface{{0, 0, 799, 199}};
  YStepSequenceGraph graph;
  YEventLog log;
};

TEST_F(YStepGraphTest, LeftDrawingSetsEveryStepUnderThePointer) {
  struct Case {
    const char* name;
    int32_t quantization;
    std::vector<std::pair<int32_t, double>> path;  // (step, value under the pointer); the first is the press
    std::vector<double> expected;                  // steps 0 .. 7 afterwards; NaN: as drawn
  };
  const double d = std::nan("");
  // With quantization 5 over -1..1 the levels lie 0.5 apart, so -0.9 goes to -1.0, -0.4 to -0.5,
  // 0.6 to 0.5 and 0.95 to 1.0. Quantization 1 stores the value as drawn.
  const Case cases[] = {
      {"a press on step 3 sets it at once", 1, {{3, 0.6}}, {0.25, 0.25, 0.25, d, 0.25, 0.25, 0.25, 0.25}},
      {"a drag sets every step passed", 1, {{1, -0.5}, {2, 0.1}, {3, 0.9}}, {0.25, d, d, d, 0.25, 0.25, 0.25, 0.25}},
      {"quantization 5 snaps to the five levels",
       5,
       {{0, -0.9}, {1, -0.4}, {2, 0.1}, {3, 0.6}, {4, 0.95}},
       {-1.0, -0.5, 0.0, 0.5, 1.0, 0.25, 0.25, 0.25}},
      {"outside every step nothing changes", 1, {{-1, 0.5}, {8, 0.5}}, std::vector<double>(8, 0.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(values.begin(), values.end(), 0.25);
    log.steps.clear();
    graph.quantization = c.quantization;
    std::vector<double> drawn(8, 0.25);
    for (size_t k = 0; k < c.path.size(); ++k) {
      const YPoint p = At(c.path[k].first, c.path[k].second);
      const int32_t used = Send(k == 0 ? K::kLeftPress : K::kMove, p);
      // Only points on a real step are expected to be used and to change a value; the points
      // beside the plot leave the expectation untouched.
      if (c.path[k].first >= 0 && c.path[k].first < 8) {
        EXPECT_EQ(used, 1);
        drawn[static_cast<size_t>(c.path[k].first)] = Drawn(p.y);
      }
    }
    // The release is reported as used even where the press hit no step. It lies over step 0 at
    // another value, so it would show if a release drew as well.
    EXPECT_EQ(Send(K::kLeftRelease, At(0, 0.0)), 1);
    for (size_t i = 0; i < 8; ++i)
      EXPECT_EQ(values[i], std::isnan(c.expected[i]) ? drawn[i] : c.expected[i]) << "step " << i;
    // One change event for each path point that landed on a step.
    EXPECT_EQ(log.steps.size(), static_cast<size_t>(std::count_if(c.path.begin(), c.path.end(), [](auto& s) { return s.first >= 0 && s.first < 8; })));
  }
}

TEST_F(YStepGraphTest, ValuesAreStoredInSinglePrecision) {
  // 21 levels over -1..1: level 11 is 0.1 in doubles, stored as the float nearest to it.
  graph.quantization = 21;
  Send(K::kLeftPress, At(5, 0.1));
  EXPECT_EQ(values[5], static_cast<double>(0.1f));
  // Guards the test itself: 0.1f widened to double is about 0.1000000015, so the check above can
  // tell the two precisions apart.
  EXPECT_NE(values[5], 0.1);
}

TEST_F(YStepGraphTest, CtrlAdjustsOnlyTheLockedStepWithThePointerHeld) {
  // The row only serves as the starting point. In fine adjustment the distance moved counts, so
  // pressing at the row of 0.0 leaves the stored 0.25 alone.
  const YPoint press = At(2, 0.0);
  EXPECT_EQ(Send(K::kLeftPress, press, kCtrl), 1);
  EXPECT_EQ(values[2], 0.25) << "no movement, no change";
  EXPECT_EQ(graph.InputState().pointers[0].lockedStep, 2);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(graph.GetCursorKind(surface, press, cursor), 6) << "a button held, the surface reporting no Ctrl";
  // 100 pixels up and far to the side, over step 7.
  EXPECT_EQ(Send(K::kMove, {At(7, 0.0).x, press.y - 100}, kCtrl), 1);
  // A pixel is worth 0.001 of the value range, here 2.0, so 100 pixels up add 0.2 and give 0.45.
  // The step under the pointer does not matter, as the press locked step 2.
  EXPECT_EQ(values[2], static_cast<double>(static_cast<float>(0.25 + 100 * 0.001 * 2.0)));
  for (int32_t i : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(values[static_cast<size_t>(i)], 0.25);
  // After a move the pointer is sent back to where it was pressed. This lets a drag go on beyond
  // the edge of the screen, with the next distance measured from the press again.
  ASSERT_EQ(surface.cursorMoves.size(), 1u);
  EXPECT_EQ(surface.cursorMoves[0].x, press.x);
  EXPECT_EQ(surface.cursorMoves[0].y, press.y);
  EXPECT_EQ(graph.InputState().lastPosition.y, press.y) << "the pointer was put back";

  // Without pointer moves the last position follows the pointer.
  surface.cursorMovable = false;
  const double before = values[2];
  Send(K::kMove, {press.x, press.y - 150}, kCtrl);
  // The last position is still the press row, since the pointer had been put back there, so the
  // whole 150 pixels count: 0.45 + 0.3 = 0.75.
  EXPECT_EQ(values[2], static_cast<double>(static_cast<float>(before + 150 * 0.001 * 2.0)));
  EXPECT_EQ(graph.InputState().lastPosition.y, press.y - 150);
}

TEST_F(YStepGraphTest, TouchPointsKeepTheirOwnFlagsAndLockedSteps) {
  // Both contacts press at the same row, so the shared last position starts there for the two
  // moves that follow.
  Send(K::kLeftPress, At(1, 0.0), kCtrl, 1);
  Send(K::kLeftPress, At(5, 0.0), kCtrl, 2);
  EXPECT_EQ(graph.InputState().pointers[1].lockedStep, 1);
  EXPECT_EQ(graph.InputState().pointers[2].lockedStep, 5);
  const int32_t y = At(1, 0.0).y;
  Send(K::kMove, {At(4, 0.0).x, y - 100}, kCtrl, 1);  // touch: the last position follows
  // The last position is shared between contacts, while the locked step is not. Contact 1 left it
  // 100 pixels up, so this move to 150 counts as 50 pixels and adds 0.1 to step 5.
  Send(K::kMove, {At(6, 0.0).x, y - 150}, kCtrl, 2);
  EXPECT_EQ(values[1], static_cast<double>(static_cast<float>(0.25 + 100 * 0.001 * 2.0)));
  EXPECT_EQ(values[5], static_cast<double>(static_cast<float>(0.25 + 50 * 0.001 * 2.0)));
  EXPECT_EQ(values[4], 0.25);
  // Releasing one contact must not end the drag of the other.
  EXPECT_EQ(Send(K::kLeftRelease, At(1, 0.0), 0, 1), 1);
  EXPECT_EQ(graph.InputState().pointers[1].leftDown, 0);
  EXPECT_EQ(graph.InputState().pointers[2].leftDown, 1);
  // Touch never warps the pointer: each ask reported the contact where it was.
  for (const YPoint& p : surface.cursorMoves) EXPECT_NE(p.y, y - 150);
}

TEST_F(YStepGraphTest, FocusLostClearsEveryPointerAndOutOfRangeContactsAreIgnored) {
  Send(K::kLeftPress, At(1, 0.5));
  // Ctrl makes the right press a reset, so no menu comes into play here.
  Send(K::kRightPress, At(3, 0.5), kCtrl, 3);
  // Contact 15 is the highest one accepted; 16 below is the first to be refused. A contact used as
  // an index without that check would reach outside the pointer array.
  Send(K::kLeftPress, At(2, 0.5), kCtrl, 15);
  EXPECT_EQ(Send(K::kFocusLost, {}), 0);
  for (const YStepPointerState& p : graph.InputState().pointers) {
    EXPECT_EQ(p.leftDown, 0);
    EXPECT_EQ(p.rightDown, 0);
    EXPECT_EQ(p.lockedStep, -1);
  }
  // Taken after the presses, which did change values, so that the comparison at the end covers
  // only the move and the refused contacts.
  const std::vector<double> before = values;
  EXPECT_EQ(Send(K::kMove, At(4, -0.5)), 0) << "the drag ended with the focus";
  for (const int32_t contact : {16, -1, 1000}) {
    EXPECT_EQ(Send(K::kLeftPress, At(4, -0.5), 0, contact), 0);
    EXPECT_EQ(Send(K::kRightPress, At(4, -0.5), kCtrl, contact), 0);
  }
  EXPECT_EQ(values, before);
}

TEST_F(YStepGraphTest, SelectedTypeGoesToEveryEditedStepWithItsEvent) {
  auto generator = generator_test::MakeGenerator();
  graph.generator = generator.get();
  generator->ListChanged[static_cast<int32_t>(YGeneratorList::StepShapes)].AddCallback(&log, &YEventLog::OnShape);
  // A type of 0 or more is written to the steps drawn on; -1 means none is selected, so the types
  // stay and no event is sent. The fill value 3 differs from both and makes a write visible.
  for (const int32_t type : {7, -1}) {
    SCOPED_TRACE(type);
    std::fill(std::begin(generator->StepTypes), std::end(generator->StepTypes), 3);
    log.shapes.clear();
    graph.selectedType = type;
    Send(K::kLeftPress, At(1, 0.5));
    Send(K::kMove, At(2, 0.5));
    Send(K::kLeftRelease, At(2, 0.5));
    const int32_t expected = type >= 0 ? type : 3;
    EXPECT_EQ(generator->StepTypes[1], expected);
    EXPECT_EQ(generator->StepTypes[2], expected);
    EXPECT_EQ(generator->StepTypes[0], 3);
    EXPECT_EQ(log.shapes, type >= 0 ? std::vector<int32_t>({1, 2}) : std::vector<int32_t>{});
  }
  graph.selectedType = 7;
  // A reset hands out the selected type too, besides setting the value to the base value, which is
  // 0.0 unless a test changes it.
  graph.ResetStep(surface, 4);
  EXPECT_EQ(generator->StepTypes[4], 7);
  EXPECT_EQ(values[4], 0.0);
}

TEST_F(YStepGraphTest, CtrlRightDragResetsEveryStepPassed) {
  // Set away from its default so that a reset to a fixed zero would fail.
  graph.baseValue = -0.5;
  EXPECT_EQ(Send(K::kRightPress, At(1, 0.9), kCtrl), 1);
  Send(K::kMove, At(2, 0.9), kCtrl);
  Send(K::kMove, At(3, 0.1), kCtrl);
  EXPECT_EQ(Send(K::kRightRelease, At(3, 0.1), kCtrl), 1);
  // Sent after the release: step 4 keeps its 0.25, so the drag is over even though Ctrl is still
  // held.
  Send(K::kMove, At(4, 0.1), kCtrl);
  EXPECT_EQ(std::vector<double>(values.begin(), values.begin() + 5), (std::vector<double>{0.25, -0.5, -0.5, -0.5, 0.25}));
  EXPECT_EQ(log.steps, (std::vector<int32_t>{1, 2, 3}));
}

// Counts beyond the 32 steps read no further; an empty range and no count do nothing.
TEST_F(YStepGraphTest, UntrustedCountsAndEmptyRanges) {
  std::vector<double> exact(32, 0.25);  // exactly the array a generator holds
  graph.values = exact.data();
  // The owner's count is cut to 32. Without that limit, painting or clicking near the right edge
  // would run past the end of the array.
  count = 40;
  graph.ViewChanged(surface);
  EXPECT_EQ(graph.StepCount(), 32);
  YBarDrawer drawer;
  graph.Paint(surface, drawer);
  EXPECT_EQ(drawer.Starting("FillRectangle").size(), 32u);
  // With 32 steps, x = 797 falls in the last one, index 31. If the click were divided by the raw
  // 40 steps it would give an index of 39.
  EXPECT_EQ(Send(K::kLeftPress, {797, 100}), 1);
  EXPECT_NE(exact[31], 0.25);

  struct Range {
    double min, max;
  };
  // An empty range would divide by zero and a reversed one has no usable height. NaN needs care of
  // its own: comparisons such as max <= min are false for it, so a test written that way would let
  // it through.
  for (const Range r : {Range{0.5, 0.5}, Range{1.0, -1.0}, Range{0.0, std::nan("")}}) {
    graph.valueMinimum = r.min;
    graph.valueMaximum = r.max;
    const std::vector<double> before = exact;
    YBarDrawer empty;
    graph.Paint(surface, empty);
    EXPECT_TRUE(empty.calls.empty());
    EXPECT_EQ(Send(K::kLeftPress, {100, 100}), 0);
    EXPECT_EQ(Send(K::kRightPress, {100, 100}, kCtrl), 0);
    EXPECT_EQ(exact, before);
  }
  // The valid range is restored first, so the click is refused for the count alone.
  count = 0;
  graph.valueMinimum = -1.0;
  graph.valueMaximum = 1.0;
  EXPECT_EQ(Send(K::kLeftPress, {100, 100}), 0);
}

TEST_F(YStepGraphTest, BarsSpanTheirColumnsInTheBarColour) {
  // 81 pixels wide: 80 / 8 = 10 pixels a bar, each drawn 1 pixel narrower on both sides.
  surface.view.plot = {0, 0, 81, 100};
  values = {1.0, -1.0, 0.0, 0.5, 0.25, 0.25, 0.25, 0.25};
  values.resize(32, 0.25);
  // Assigning eight values and growing back to 32 may move the vector's buffer, so the graph is
  // given the pointer again.
  graph.values = values.data();
  // The drawer's clip starts at x = 10 and y = -5. Painting narrows it to the part shared with the
  // plot, 10,0,81,100, and the last call restores it.
  YBarDrawer drawer({10, -5, 500, 500});
  graph.Paint(surface, drawer);
  // Colour 1 is 0x80FF0000: alpha ((0x80 + 1) x 220) >> 8 = 110.
  const std::vector<std::string> expected = {
      "SetClip 10,0,81,100",
      "FillRectangle 2,0,9,50 6EFF0000 m1",
      "FillRectangle 12,50,19,100 6EFF0000 m1",
      "FillRectangle 22,50,29,50 6EFF0000 m1",
      "FillRectangle 32,25,39,50 6EFF0000 m1",
  };
  // Bars run from the row of the base value, 50, to that of their value: 1.0 reaches up to 0, -1.0
  // down to 100, 0.5 up to 25, and 0.0 still gets the single row 50. Entry 1 of the list is the
  // skipped first bar, so the calls match entries 0, 2, 3 and 4.
  ASSERT_GE(drawer.calls.size(), expected.size());
  // The first bar lies left of the clip: skipped.
  EXPECT_EQ(drawer.calls[0], expected[0]);
  EXPECT_EQ(drawer.calls[1], expected[2]);
  EXPECT_EQ(drawer.calls[2], expected[3]);
  EXPECT_EQ(drawer.calls[3], expected[4]);
  EXPECT_EQ(drawer.calls.back(), "SetClip 10,-5,500,500");

  // Bars narrower than 3 pixels are drawn whole, narrower than 1 pixel not at all.
  for (const auto& [right, bars] : {std::pair{17, 8u}, std::pair{8, 0u}}) {
    // A right edge of 17 leaves 16 / 8 = 2 pixels a bar, and 8 leaves 7 / 8, less than one.
    surface.view.plot = {0, 0, right, 100};
    YBarDrawer narrow;
    graph.Paint(surface, narrow);
    const auto fills = narrow.Starting("FillRectangle");
    ASSERT_EQ(fills.size(), bars);
    if (bars > 0) {
      // The second bar fills columns 3 and 4 completely; one pixel off either side would leave it
      // no width.
      EXPECT_EQ(fills[1], "FillRectangle 3,50,4,100 6EFF0000 m1");
    }
  }
  count = 32;
  surface.view.plot = {0, 0, 32, 100};  // right - left - 1 = 31: below a pixel a bar
  YBarDrawer none;
  graph.Paint(surface, none);
  EXPECT_TRUE(none.calls.empty());
}

// The curve of a generator: one point per column, each the largest sample of its column.
TEST_F(YStepGraphTest, GeneratorCurveIsTheColumnMaximumOfTheRenderedPeriod) {
  // Has to come before the generator renders, since some of the step types chosen below are
  // shaped.
  YSignalGenerator::InitShapeTables();
  auto generator = generator_test::MakeGenerator();
  generator->StepItemCount = 5;
  for (int32_t i = 0; i < 5; ++i) generator->StepTypes[i] = i * 7;  // constant and shaped steps
  const double steps[] = {0.8, -0.3, 0.5, -1.0, 0.2};
  std::copy(std::begin(steps), std::end(steps), generator->EditSettings.StepValues);
  graph.generator = generator.get();
  std::vector<float> period(8192);
  // The expected curve comes from the generator's own rendering of the same settings, at full
  // scale, so the test checks how the graph reduces the samples to columns and not the step
  // shapes.
  generator->RenderSteps(generator->EditSettings, period.data(), 1.0);

  // One width below the 8192 samples and one above: at 1000 a column gathers about eight samples,
  // at 10000 some columns get no new sample.
  for (const int32_t width : {1000, 10000}) {
    SCOPED_TRACE(width);
    surface.view.plot = {20, 10, 20 + width - 1, 209};
    YBarDrawer drawer;
    graph.Paint(surface, drawer);
    ASSERT_EQ(drawer.line.size(), static_cast<size_t>(width));
    ASSERT_EQ(drawer.graph.size(), static_cast<size_t>(width));
    int32_t repeats = 0;
    int64_t last = -1;
    for (int32_t c = 0; c < width; ++c) {
      // The last sample belonging to column c. At width 1000 column 1 ends at sample 8 and takes
      // the largest of samples 1 to 8. At width 10000 column 1 ends at sample 0, as column 0 does,
      // and repeats its height.
      const int64_t k = (int64_t{c} * 8192) / width;
      float m = period[static_cast<size_t>(k)];
      if (last >= 0 && k == last) {
        ++repeats;
        // NaN marks a column without a sample of its own; its expected height is then read from
        // the column before it.
        m = std::numeric_limits<float>::quiet_NaN();
      } else if (last >= 0) {
        m = *std::max_element(period.begin() + last + 1, period.begin() + k + 1);
      }
      last = k;
      // Sample 1.0 lies on the top row 10 and -1.0 on the bottom row 209, 199 rows apart.
      const double y = std::isnan(m) ? drawer.line[static_cast<size_t>(c - 1)].y : 209 - 199 * (m + 1.0) / 2.0;
      ASSERT_NEAR(drawer.line[static_cast<size_t>(c)].y, y, 1e-9) << "column " << c;
      EXPECT_EQ(drawer.line[static_cast<size_t>(c)].x, 20 + c);
    }
    EXPECT_EQ(repeats > 0, width > 8192);
    // Colour 1 through the object's colour (own colour off, opacity 1): alpha 0x80, the fill
    // ((0x80 + 1) x 100) >> 8 = 0x32.
    graph.SetAlphaFactor(1.0f);
    graph.SetColor(0x00FFFFFF);
    YBarDrawer colours;
    graph.Paint(surface, colours);
    // The area starts from value 0, which lies at 209 - 99.5 = 109.5 and is rounded to row 110.
    EXPECT_EQ(colours.Starting("Graph"), std::vector<std::string>{"Graph base 110 32FF0000 m1"});
    EXPECT_EQ(colours.Starting("Line"), std::vector<std::string>{"Line w2 80FF0000 m1"});
  }
  // The points stay allocated between paints.
  EXPECT_GE(graph.CurvePoints().Capacity(), 10000);
}

// The right click through a real editor: the menu by the swap rule, "Help" with a help text only.
TEST(YStepGraphMenuTest, PlainRightClickOpensTheMenuCtrlResetsAndTheOptionSwapsThem) {
  gui_test::YControlWorld world;
  auto window = std::make_unique<YControl>(&world.Root(), YString("Editor"));
  window->InitWindow(nullptr, YString("Editor"), false, {}, {}, false);
  auto* editor = new YGraphEditor(window.get(), YString("Steps"));
  editor->HideAxes();
  editor->SetPosition({0, 0});
  editor->SetSize({320, 120});
  // The editor needs its geometry and layout before the graph is added and the plot area is read,
  // as no window loop does it here.
  editor->UpdateGeometry();
  editor->UpdateLayout();
  std::vector<double> values(32, 0.75);
  int32_t count = 4;
  YStepGraph graph;
  graph.values = values.data();
  graph.count = &count;
  editor->AddGraphObject(graph, YGraphRangeSource::Object);
  const YRect area = editor->GetGraphArea();
  ASSERT_FALSE(area.IsEmpty()) << drawer_test::Text(area);
  const YPoint origin = static_cast<YGraphSurface*>(editor)->GetPosition();
  // Five eighths of the width is the middle of step 2 of four: 2.5 / 4. The position of the
  // editor's surface is added, because the events sent to the editor below are not relative to it.
  const YPoint onStep2{origin.x + area.left + (area.right - area.left) * 5 / 8, origin.y + (area.top + area.bottom) / 2};

  std::vector<std::vector<int64_t>> menus;
  int64_t choose = -1;
  // Stands in for the modal loop of the menu. It notes the value of each item and then either
  // cancels or picks the item at the wanted index, so the right click returns without a user.
  world.system.onModalLoop = [&](YControl& shown) {
    auto& menu = dynamic_cast<YPopupMenu&>(shown);
    std::vector<int64_t> ids;
    for (int32_t i = 0; i < menu.GetItemCount(); ++i) ids.push_back(menu.GetMenuItem(i).GetValue());
    menus.push_back(ids);
    if (choose < 0) {
      menu.Cancel();
      return;
    }
    menu.Select(static_cast<int32_t>(choose));
    menu.ChooseCurrent();
  };
  struct Case {
    const char* name;
    bool swap;
    uint8_t mods;
    const char* help;
    int64_t choose;
    std::vector<int64_t> menu;  // empty: no menu, a reset at once
    double after;
  };
  // Value 1 is the menu item that resets the step and value 2 is Help, present only with a help
  // text. An empty list means the click resets at once to 0.0. The swap option exchanges the roles
  // of the plain click and the Ctrl click; Shift added to Ctrl makes it count as a plain one.
  const Case cases[] = {
      {"plain click: the menu, closed", false, 0, "", -1, {1}, 0.75},
      {"plain click with a help text: Help too", false, 0, "Steps.", -1, {1, 2}, 0.75},
      {"the menu's Default value resets", false, 0, "", 0, {1}, 0.0},
      {"Ctrl alone resets", false, kCtrl, "", -1, {}, 0.0},
      {"Ctrl with Shift is no Ctrl click", false, kCtrl | kKeyModifierShift, "", -1, {1}, 0.75},
      {"swapped: a plain click resets", true, 0, "", -1, {}, 0.0},
      {"swapped: Ctrl opens the menu", true, kCtrl, "", -1, {1}, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh for each row, since a row that resets leaves 0.0 behind and the next would pass
    // or fail for the wrong reason.
    values[2] = 0.75;
    menus.clear();
    choose = c.choose;
    GUIOptions::RightClickResetsValue.store(c.swap);
    editor->SetHelp(YString(c.help));
    YInputEvent press = Event(K::kRightPress, onStep2, c.mods);
    EXPECT_EQ(editor->HandleEvent(press), 1);
    YInputEvent release = Event(K::kRightRelease, onStep2, c.mods);
    editor->HandleEvent(release);
    EXPECT_EQ(values[2], c.after);
    if (c.menu.empty()) {
      EXPECT_TRUE(menus.empty());
    } else {
      ASSERT_EQ(menus.size(), 1u);
      EXPECT_EQ(menus[0], c.menu);
    }
  }
  // The option is global to the process, so it is put back to keep later tests on the usual
  // behaviour.
  GUIOptions::RightClickResetsValue.store(false);
  // A plain right drag never opens a menu on the way.
  menus.clear();
  YInputEvent move = Event(K::kMove, {onStep2.x + 40, onStep2.y});
  YInputEvent press = Event(K::kRightPress, onStep2, kCtrl);
  editor->HandleEvent(press);
  editor->HandleEvent(move);
  EXPECT_TRUE(menus.empty());
}

}  // namespace

namespace {

// Through a shown window: the window procedure and the editor's routing before the graph.
class YStepGraphWindowTest : public ::testing::Test {
 protected:
  // The graph joins the editor before the layout pass and the tick, so that its mapping matches
  // the final plot area when At is first called.
  YStepGraphWindowTest() {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Steps"));
    editor->HideAxes();
    editor->SetPosition({0, 0});
    editor->SetSize({300, 200});
    graph.values = values.data();
    graph.count = &count;
    editor->AddGraphObject(graph, YGraphRangeSource::Object);
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->UpdateAppearance();
  }
  // The middle of step i at value v, in window coordinates.
  YPoint At(int32_t i, double v) const {
    const YPoint origin = static_cast<YGraphSurface*>(editor)->GetPosition();
    // The mapping works in the editor's own coordinates while the window's mouse calls take window
    // coordinates, hence the added origin. The default range -1..1 is written out: value 0.5
    // becomes 0.75 of the height.
    return {origin.x + static_cast<int32_t>(std::lround(graph.mapping.XToPixel((i + 0.5) / count))),
            origin.y + static_cast<int32_t>(std::lround(graph.mapping.YToPixel((v + 1.0) / 2.0)))};
  }

  gui_kit::YControlTestWindow window{{320, 220}};
  YGraphEditor* editor = nullptr;
  std::vector<double> values = std::vector<double>(32, 0.0);
  int32_t count = 8;
  YStepGraph graph;
};

TEST_F(YStepGraphWindowTest, MouseDrawsAndCtrlHoldsThePointerHidden) {
  ASSERT_FALSE(editor->GetGraphArea().IsEmpty());
  const YPoint p3 = At(3, 0.5);
  window.Press(p3.x, p3.y);
  // On an editor 200 pixels high a pixel is worth about 0.01, so 0.02 allows for two rows of
  // rounding.
  EXPECT_NEAR(values[3], 0.5, 0.02) << "set at the press";
  const YPoint p4 = At(4, -0.5);
  window.Move(p4.x, p4.y);
  EXPECT_NEAR(values[4], -0.5, 0.02);
  window.Release(p4.x, p4.y);

  const YPoint p6 = At(6, 0.0);
  const double before = values[6];
  window.Press(p6.x, p6.y, YMouseButton::Left, kCtrl);
  // Counted before the move, so that exactly one further warp can be attributed to it.
  const size_t warps = window.BackEnd().GetWarps().size();
  window.Move(At(1, 0.0).x, p6.y - 100, kCtrl);
  // The pointer ends over step 1, yet step 6 is changed: 100 pixels x 0.001 x range 2.0 adds 0.2.
  EXPECT_EQ(values[6], static_cast<double>(static_cast<float>(before + 100 * 0.001 * 2.0)));
  EXPECT_EQ(values[1], 0.0);
  ASSERT_EQ(window.BackEnd().GetWarps().size(), warps + 1) << "the pointer is put back";
  // The last position is kept relative to the editor, so the origin is taken off the window
  // coordinate.
  EXPECT_EQ(graph.InputState().lastPosition.y, p6.y - static_cast<YGraphSurface*>(editor)->GetPosition().y);
  // While the button is down the pointer is hidden with Ctrl held, an arrow without.
  YStyleCursor* cursor = nullptr;
  // GetCursorKind is not given any modifiers, so the key is pressed in the back end, whose state
  // the editor reports. The Ctrl flag passed with the mouse events is not enough for it.
  window.BackEnd().InjectKey(window.Handle(), kVkControl, true);
  EXPECT_EQ(graph.GetCursorKind(*editor, p6, cursor), YGraphSurface::kCursorHidden);
  window.BackEnd().InjectKey(window.Handle(), kVkControl, false);
  EXPECT_EQ(graph.GetCursorKind(*editor, p6, cursor), 6);
  window.Release(p6.x, p6.y);
  // With the button up the graph asks for no special cursor.
  EXPECT_EQ(graph.GetCursorKind(*editor, p6, cursor), 0);

  // Without pointer moves the drag goes on from where the pointer is.
  window.System().SetPointerMovesAllowed(false);
  window.Press(p6.x, p6.y, YMouseButton::Left, kCtrl);
  window.Move(p6.x, p6.y - 50, kCtrl);
  // No warp takes place, so the last position must follow the pointer 50 pixels up; if it stayed
  // at the press, the next move would count those pixels twice.
  EXPECT_EQ(graph.InputState().lastPosition.y, p6.y - 50 - static_cast<YGraphSurface*>(editor)->GetPosition().y);
  window.Release(p6.x, p6.y - 50);
}

}  // namespace
