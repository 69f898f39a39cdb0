// The saturator-limiter's transfer display: mapping, curve columns (plain, split, threshold,
// disabled), baseline, bars and gradient, point capacity, the module's binding of the display and
// the level marker, the marker's repaint through the graph link, and columns computed while the
// audio thread changes the curve.
#include "modules/dynamics/YSaturatorCurveGraph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "modules/YModuleTestSupport.h"
#include "modules/dynamics/YFXSaturatorLimiter.h"
#include "support/YProgressWatchdog.h"

namespace {

using module_test::Info;

// Both edge columns are drawn, so the 200-pixel width gives 201 columns. Column i lies at pixel 10
// + i, which is input i / 200 when the inputs run from 0 to 1.
constexpr YRect kCurveArea{10, 20, 210, 120};  // 200 x 100 between the edges

// The zoom fields keep their defaults. Tests that use the view unchanged count on inputs 0 to 1
// across the plot and levels 0 to 1 from bottom to top.
YGraphView CurveView(YRect plot = kCurveArea) {
  YGraphView view;
  view.plot = plot;
  return view;
}

// Target and current position are set alike before the ramp starts, so the ramp has no distance to
// cover and the value holds at once. Callers still need UpdateProcessing() afterwards to bring the
// value into the curve.
void HoldCurveValue(YRangeParameter& parameter, double value) {
  parameter.SetNormalized(parameter.GetSetting()->PositionOf(value));
  parameter.SetCurrentNormalized(parameter.GetSetting()->PositionOf(value));
  parameter.StartRamp();
}

// Sample rate and channel count are filled in before Setup(), and UpdateProcessing() comes last so
// that the curve is ready to read on return. The check is EXPECT_TRUE because the ASSERT macros
// return void and cannot be used in a function that returns a value.
std::unique_ptr<YFXSaturatorLimiter> CurveModule(const char* id = "Saturator") {
  std::unique_ptr<YFXSaturatorLimiter> module = YFXSaturatorLimiter::CreateModule(Info(id));
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  EXPECT_TRUE(module->Setup());
  module->UpdateProcessing();
  return module;
}

// The input value of column point p and its curve value back from the pixel.
double ColumnInput(const YSaturatorCurveGraph& g, const YPointF& p) { return g.PixelToX(p.x); }
// Undoes pixel = YOrigin + (value + YOffset) * YScale. With origin 120, scale -100 and offset 0,
// pixel 95 gives 0.25 and pixel 20 gives 1.
double ColumnOutput(const YSaturatorCurveGraph& g, const YPointF& p) { return (p.y - g.YOrigin) / g.YScale - g.YOffset; }

// Records how often a repaint is asked for and which graph asked last. The pointer is kept for
// comparing addresses only and owns nothing.
class CountingGraphLink : public YGraphLink {
 public:
  void RepaintGraph(const YGraphObject& graph) override {
    ++calls;
    last = &graph;
  }
  int32_t calls = 0;
  const YGraphObject* last = nullptr;
};

TEST(YSaturatorCurveGraphTest, MappingUsesTheAreaAndTheControlsRangesWhenFlagged) {
  YSaturatorCurveGraph graph;
  EXPECT_EQ(graph.GetFlags() & (YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY),
            YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY);
  YGraphView view = CurveView();
  view.zoomXMin = 0.2;
  view.zoomXMax = 0.6;
  view.zoomYMin = -1.0;
  view.zoomYMax = 1.0;

  // Without the flags the view's zoom is ignored and both axes span 0 to 1. YScale is negative
  // because pixel rows grow downwards: value 0 sits on the bottom edge at 120, and value 1 at 120
  // - 100 = 20.
  graph.SetFlags(0);
  graph.UpdateMapping(view);
  ASSERT_TRUE(graph.IsMappingValid());
  EXPECT_DOUBLE_EQ(graph.XScale, 200.0);
  EXPECT_DOUBLE_EQ(graph.XInverseScale, 1.0 / 200.0);
  EXPECT_DOUBLE_EQ(graph.XOrigin, 10.0);
  EXPECT_DOUBLE_EQ(graph.XOffset, 0.0);
  EXPECT_DOUBLE_EQ(graph.YScale, -100.0);
  EXPECT_DOUBLE_EQ(graph.YInverseScale, -1.0 / 100.0);
  EXPECT_DOUBLE_EQ(graph.YOrigin, 120.0);
  EXPECT_DOUBLE_EQ(graph.ToPixelY(1.0), 20.0);

  // The offset is the negated range minimum, added before scaling. X becomes 200 / (0.6 - 0.2) =
  // 500 pixels per unit and Y becomes 100 / 2 = 50. Changed flags only take effect with the next
  // UpdateMapping().
  graph.SetFlags(YGraphObject::kFollowsZoomX | YGraphObject::kFollowsZoomY);
  graph.UpdateMapping(view);
  EXPECT_DOUBLE_EQ(graph.XOffset, -0.2);
  EXPECT_DOUBLE_EQ(graph.XScale, 500.0);
  EXPECT_DOUBLE_EQ(graph.XInverseScale, 0.4 / 200.0);
  EXPECT_DOUBLE_EQ(graph.YOffset, 1.0);
  EXPECT_DOUBLE_EQ(graph.YScale, -50.0);
  EXPECT_DOUBLE_EQ(graph.YInverseScale, -2.0 / 100.0);
  EXPECT_DOUBLE_EQ(graph.PixelToX(210.0), 0.6);
}

TEST(YSaturatorCurveGraphTest, EmptyAreasGiveNoColumnsAndNoBars) {
  YSaturatorCurveGraph graph;
  std::vector<YSaturatorCurveBar> bars;
  EXPECT_EQ(graph.ComputeColumns(kCurveArea), 0);  // never mapped
  // No width, no height, and a right edge left of the left one. Each must invalidate the mapping,
  // which also keeps the scales from dividing by zero.
  for (const YRect plot : {YRect{10, 20, 10, 120}, YRect{10, 20, 210, 20}, YRect{10, 20, 5, 120}}) {
    graph.UpdateMapping(CurveView(plot));
    EXPECT_FALSE(graph.IsMappingValid());
    EXPECT_EQ(graph.ComputeColumns(kCurveArea), 0);
    EXPECT_EQ(graph.UpperPoints.Count(), 0);
    EXPECT_EQ(graph.ComputeBars(4, bars), 0);
  }
  graph.UpdateMapping(CurveView());
  EXPECT_EQ(graph.ComputeColumns(YRect{300, 0, 400, 50}), 0);  // clip outside the area
  // The clip's right edge counts as a column: 59 - 10 + 1 = 50. The columns left of the plot are
  // dropped, and the clip's excess height does not matter.
  EXPECT_EQ(graph.ComputeColumns(YRect{0, 0, 59, 500}), 50);   // columns 10 .. 59
}

TEST(YSaturatorCurveGraphTest, ColumnsFollowTheModulesCurve) {
  std::unique_ptr<YFXSaturatorLimiter> module = CurveModule();
  YSaturatorCurveGraph& graph = module->transferGraph;
  ASSERT_EQ(graph.Owner, module.get());
  graph.UpdateMapping(CurveView());

  // Type 0 at the lowest threshold: the pure normalised curve, the same as a shaper set up alike.
  YWaveshaper reference;
  // The reference takes its amount from the module, so the comparison holds for whatever amount
  // the lowest threshold produces.
  reference.Setup(0, module->GetShaperAmount(), true, false);
  ASSERT_EQ(graph.ComputeColumns(kCurveArea), 201);
  for (int32_t i = 0; i < 201; ++i) {
    const YPointF p = graph.UpperPoints[i];
    EXPECT_EQ(p.x, 10.0 + i);
    // A fresh zeroed state for each point makes the reference depend on the input alone, not on
    // the points before it.
    YWaveshaper::ChannelState state{};
    const double x = ColumnInput(graph, p);
    EXPECT_NEAR(ColumnOutput(graph, p), reference.sampleFunction(reference, state, static_cast<float>(x)), 1e-6);
  }
  EXPECT_NEAR(ColumnOutput(graph, graph.UpperPoints[200]), 1.0, 1e-6);  // normalised at full scale
  EXPECT_GT(ColumnOutput(graph, graph.UpperPoints[50]), 0.25 + 1e-3);    // bent above the identity

  // Threshold 0.5 (amount 0.25): a straight line through 0 up to 0.25 in (its slope the
  // normalising scale), the curve above, bending below that line's continuation.
  HoldCurveValue(module->threshold, 0.5);
  // UpdateProcessing() turns the new threshold into the shaper amount. Without it the graph would
  // still draw the previous curve.
  module->UpdateProcessing();
  ASSERT_DOUBLE_EQ(module->GetShaperAmount(), 0.25);
  graph.ComputeColumns(kCurveArea);
  EXPECT_EQ(graph.UpperPoints[0].y, 120.0);
  // The slope is measured at column 50, input 50 / 200 = 0.25, the last point of the straight
  // part. Columns 0 to 50 must then all lie on that line.
  const double slope = ColumnOutput(graph, graph.UpperPoints[50]) / 0.25;
  for (int32_t i = 0; i <= 50; ++i) {
    const YPointF p = graph.UpperPoints[i];
    EXPECT_NEAR(ColumnOutput(graph, p), slope * ColumnInput(graph, p), 1e-6) << i;
  }
  // Column 120 is input 0.6, well inside the bent part. The margin of 1e-3 keeps rounding from
  // passing as a bend.
  EXPECT_LT(ColumnOutput(graph, graph.UpperPoints[120]), slope * ColumnInput(graph, graph.UpperPoints[120]) - 1e-3);
  EXPECT_NEAR(ColumnOutput(graph, graph.UpperPoints[200]), 1.0, 1e-6);

  // "Disabled": the identity line over the whole range.
  module->mode.GetSetting()->SetIndex(YFXSaturatorLimiter::kDisabledMode);
  module->UpdateProcessing();
  graph.ComputeColumns(kCurveArea);
  for (int32_t i = 0; i < 201; ++i) {
    // The plot is 100 pixels high over 200 column steps, so the identity line climbs half a pixel
    // per column, from 120 down to 20.
    EXPECT_NEAR(graph.UpperPoints[i].y, 120.0 - i * 0.5, 1e-4) << i;
  }
  EXPECT_EQ(graph.Shaper.mix, 1.0f);
  EXPECT_EQ(graph.Shaper.evenAmount, 0.0f);
}

TEST(YSaturatorCurveGraphTest, NegativeValuesSitOnTheBaselineUnlessSplit) {
  std::unique_ptr<YFXSaturatorLimiter> module = CurveModule();
  YSaturatorCurveGraph& graph = module->transferGraph;
  graph.UpdateMapping(CurveView());
  YGraphView wide = CurveView();
  wide.zoomXMin = -1.0;  // inputs -1 .. 1: the odd curve goes negative on the left half
  // Only X follows the zoom here. Y keeps its range of 0 to 1, so the negative half of the curve
  // has no room below the baseline.
  graph.SetFlags(YGraphObject::kFollowsZoomX);
  graph.UpdateMapping(wide);
  EXPECT_EQ(graph.GetBaseline(), 120);
  graph.FillBase = 0.25;
  // The baseline is the fill level as a whole pixel: 120 - 0.25 * 100 = 95.
  EXPECT_EQ(graph.GetBaseline(), 95);
  graph.FillBase = 0.004;  // 119.6 to the nearest pixel
  EXPECT_EQ(graph.GetBaseline(), 120);

  ASSERT_EQ(graph.ComputeColumns(kCurveArea), 201);
  EXPECT_EQ(graph.LowerPoints.Count(), 0);
  // Points are clamped at level 0, not at FillBase. FillBase is still 0.004 here, yet the point
  // lies at exactly 120.0 rather than 119.6.
  EXPECT_EQ(graph.UpperPoints[0].y, 120.0);  // curve(-1) = -1 on the baseline
  EXPECT_EQ(graph.UpperPoints[200].y, 20.0);

  // Split mode mirrors the negative half upwards into LowerPoints instead of flattening it. A
  // curve value of -0.4 puts the upper point at 120 and the lower one at 80, so at most one of the
  // two leaves the bottom edge.
  graph.CurveFlags = YSaturatorCurveGraph::kSplit;
  ASSERT_EQ(graph.ComputeColumns(kCurveArea), 201);
  ASSERT_EQ(graph.LowerPoints.Count(), 201);
  for (int32_t i = 0; i < 201; ++i) {
    // CurveAt() returns the signed value before clamping, which lets one call predict both points.
    const double y = graph.CurveAt(graph.PixelToX(10.0 + i));
    EXPECT_NEAR(graph.UpperPoints[i].y, 120.0 - 100.0 * std::clamp(y, 0.0, 1.0), 1e-9) << i;
    EXPECT_NEAR(graph.LowerPoints[i].y, 120.0 - 100.0 * std::clamp(-y, 0.0, 1.0), 1e-9) << i;
  }
  EXPECT_EQ(graph.LowerPoints[0].y, 20.0);   // the negative half's full scale
  EXPECT_EQ(graph.LowerPoints[200].y, 120.0);
}

TEST(YSaturatorCurveGraphTest, BarsAndGradient) {
  YSaturatorCurveGraph graph;
  graph.SetFlags(0);
  // No module is bound to this graph, so its own Shaper is set up by hand.
  graph.Shaper.Setup(YFXSaturatorLimiter::kDisabledMode, 0.0, true, false);  // identity: level = input
  graph.UpdateMapping(CurveView());
  std::vector<YSaturatorCurveBar> bars;
  ASSERT_EQ(graph.ComputeBars(4, bars), 4);
  for (int32_t i = 1; i <= 4; ++i) {
    const YSaturatorCurveBar& bar = bars[static_cast<size_t>(i - 1)];
    // The level is taken at the middle of the slot and the gradient position at its start. Bar 1
    // of 4 has level 0.125 and position 0, bar 4 has 0.875 and 0.75.
    EXPECT_DOUBLE_EQ(bar.level, (i - 0.5) / 4.0) << i;
    EXPECT_DOUBLE_EQ(bar.gradientPosition, (i - 1) / 4.0) << i;
    EXPECT_EQ(bar.rect.left, 10 + (i - 1) * 50) << i;
    EXPECT_EQ(bar.rect.right - bar.rect.left, 48) << i;  // 50-pixel slots less the 2-pixel gap
    EXPECT_EQ(bar.rect.bottom, 120) << i;
    // Half pixels round away from zero: bar 1 ends at 120 - 12.5 = 107.5, which becomes 108.
    EXPECT_EQ(bar.rect.top, static_cast<int32_t>(std::lround(120.0 - 100.0 * (i - 0.5) / 4.0))) << i;
  }
  // The vector still holds four bars from the call above. Asking for none must empty it, not leave
  // the old ones behind.
  EXPECT_EQ(graph.ComputeBars(0, bars), 0);
  EXPECT_TRUE(bars.empty());

  EXPECT_EQ(YSaturatorCurveGraph::BarEdgeAlpha(255), 100);
  // The three values fit alpha * 100 / 255 rounded to the nearest whole number: 76 gives 29.8, so
  // 30.
  EXPECT_EQ(YSaturatorCurveGraph::BarEdgeAlpha(76), 30);
  EXPECT_EQ(YSaturatorCurveGraph::BarEdgeAlpha(0), 0);

  graph.GradientAlpha = 0.5f;
  std::array<uint32_t, 9> colours = graph.GetGradientColours(1.0f);
  // The alpha byte is the product of both factors, cut off rather than rounded: 0.5 * 1.0 * 255 =
  // 127.5 gives 0x7f.
  EXPECT_EQ(colours[0], 0x7f500000u);
  EXPECT_EQ(colours[8], 0x7fb40aeeu);
  graph.GradientAlpha = 4.0f;
  colours = graph.GetGradientColours(0.9f);
  EXPECT_EQ(colours[4], 0xff17b82fu);  // clamped to 255
  // NaN has to end as alpha 0. Converting it to an integer unchecked would be undefined behaviour.
  colours = graph.GetGradientColours(std::nanf(""));
  EXPECT_EQ(colours[1], 0x00ff0000u);
}

TEST(YSaturatorCurveGraphTest, PointArraysGrowInPowersOfTwoAndShrinkBelowHalf) {
  YSaturatorCurveGraph graph;
  graph.CurveFlags = YSaturatorCurveGraph::kSplit;
  struct Step {
    int32_t columns;
    int32_t capacity;
  };
  // The order of the steps matters, because the capacity depends on the one before. 40 columns
  // keep 64, since 40 is not below half of it, while 31 drop to 32. 65 keep 128 and 63 drop to 64.
  // Two columns stop at 32, the smallest capacity, which is held inline.
  const Step steps[] = {{10, 32}, {32, 32}, {33, 64}, {64, 64}, {40, 64}, {31, 32},
                        {100, 128}, {65, 128}, {63, 64}, {2, 32}};
  for (const Step& s : steps) {
    // The right edge is columns - 1 because both edge columns count: 10 columns are pixels 0 to 9.
    graph.UpdateMapping(CurveView(YRect{0, 0, s.columns - 1, 100}));
    ASSERT_EQ(graph.ComputeColumns(YRect{0, 0, 1000, 1000}), s.columns);
    EXPECT_EQ(graph.UpperPoints.Capacity(), s.capacity) << s.columns;
    EXPECT_EQ(graph.LowerPoints.Capacity(), s.capacity) << s.columns;
    EXPECT_EQ(graph.UpperPoints.IsInline(), s.capacity == 32) << s.columns;
  }
}

TEST(YSaturatorCurveGraphTest, ModuleBindsTheDisplayOnlyWithTheTransferDisplay) {
  std::unique_ptr<YFXSaturatorLimiter> single = CurveModule();
  ASSERT_TRUE(single->HasTransferDisplay);
  EXPECT_EQ(single->transferGraph.Owner, single.get());
  EXPECT_EQ(single->levelMarker.GetWatchedCount(), 1);
  EXPECT_NE(single->levelMarker.GetFlags() & YValueMarkerGraph::kFullHeight, 0);
  // The marker reads the peak live. The stored value shows up at once, with no update call in
  // between.
  single->InputPeak.store(0.375);
  EXPECT_EQ(single->levelMarker.GetWatchedValue(0), 0.375);
  EXPECT_EQ(single->levelScale.Count(), 92);
  EXPECT_EQ(single->levelScale[91].Caption.GetText().ToUTF8(), "0 dB");

  // The owner is declared before the band, so the band is destroyed first. Attached below another
  // plugin, the module has no transfer display and must leave both graph and marker unbound.
  YAudioPlugin owner(Info("SatMB"));
  std::unique_ptr<YFXSaturatorLimiter> band = YFXSaturatorLimiter::CreateModule(Info("Saturator"));
  owner.AttachSubPlugin(*band, false);
  ASSERT_FALSE(band->HasTransferDisplay);
  EXPECT_EQ(band->transferGraph.Owner, nullptr);
  EXPECT_EQ(band->levelMarker.GetWatchedCount(), 0);
}

TEST(YSaturatorCurveGraphTest, ProcessUpdateRepaintsTheMarkerThroughTheLink) {
  std::unique_ptr<YFXSaturatorLimiter> module = CurveModule();
  EXPECT_EQ(module->GetGraphLink(), nullptr);
  module->ProcessUpdate();  // headless: nothing to ask
  CountingGraphLink link;
  module->SetGraphLink(&link);
  // Each update asks for exactly one repaint, and it asks for the marker, not the curve.
  module->ProcessUpdate();
  module->ProcessUpdate();
  EXPECT_EQ(link.calls, 2);
  EXPECT_EQ(link.last, &module->levelMarker);
  // The link is declared after the module and so is destroyed before it. Clearing it keeps the
  // module from holding a dangling pointer, and updates must then stop reaching the link.
  module->SetGraphLink(nullptr);
  module->ProcessUpdate();
  EXPECT_EQ(link.calls, 2);
}

// The display reads mode and amount while blocks change them: every column stays a valid pixel of
// one of the curves, and the audio side never sees the display.
TEST(YSaturatorCurveGraphTest, ColumnsWhileBlocksChangeTheCurve) {
  std::unique_ptr<YFXSaturatorLimiter> module = CurveModule();
  YSaturatorCurveGraph& graph = module->transferGraph;
  graph.UpdateMapping(CurveView());
  std::atomic<bool> done{false};
  std::atomic<int32_t> audioBlocks{0};
  // The names follow the slot numbers used below: 0 is the audio thread, 1 the repainting thread.
  YProgressWatchdog watchdog("columns against blocks", {"audio thread", "GUI thread"});
  std::thread audio([&] {
    std::vector<float> left(512, 0.5f), right(512, -0.5f);
    // The same buffers serve as input and output, so each block processes the result of the one
    // before.
    float* channels[2] = {left.data(), right.data()};
    for (int32_t k = 0; !done.load(); ++k) {
      module->mode.GetSetting()->SetIndex(k % YFXSaturatorLimiter::kModeCount);
      // Steps through seven thresholds from 0.001 to 0.751. Together with the changing mode,
      // nearly every block gives the graph a different curve.
      HoldCurveValue(module->threshold, (k % 7) / 8.0 + 1e-3);
      module->UpdateProcessing();
      module->ProcessBasicPlugin(channels, channels, 512);
      audioBlocks.fetch_add(1);
      watchdog.Advance(0);
    }
    watchdog.Done(0);
  });
  while (audioBlocks.load() < 3) std::this_thread::yield();
  // The wait above lets three blocks finish first, so the repaints run against an audio thread
  // that is already changing the curve.
  for (int32_t repaint = 0; repaint < 200; ++repaint) {
    watchdog.Advance(1);
    ASSERT_EQ(graph.ComputeColumns(kCurveArea), 201);
    for (int32_t i = 0; i < 201; ++i) {
      const double y = graph.UpperPoints[i].y;
      // Written as a positive range check so that NaN fails too, since comparisons with NaN are
      // false.
      ASSERT_TRUE(y >= 20.0 && y <= 120.0) << repaint << " " << i << " " << y;
    }
  }
  // The flag must be set before the join, or the audio loop would never end. The join in turn has
  // to come before the locals that the thread captured by reference go out of scope.
  done.store(true);
  audio.join();
  watchdog.Done(1);
  EXPECT_GE(audioBlocks.load(), 3);
}

}  // namespace
