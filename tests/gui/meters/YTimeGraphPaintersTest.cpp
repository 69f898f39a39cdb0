// The time graph on a graph editor of the kit window: a meters panel's curve attached with
// AttachToGraph and painted in time order (line, fill down to the baseline, hidden with the panel
// disabled), and the static graph's write cursor band; probed on the presented pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/graph/YGraphEditor.h"
#include "gui/kit/YControlTestWindow.h"
#include "gui/meters/YTimeGraphPainters.h"
#include "model/meters/YLevelHistory.h"
#include "model/meters/YMeterGraphCurve.h"
#include "model/meters/YMeterItem.h"
#include "model/meters/YMeters.h"

namespace time_graph_paint_test {

using gui_kit::YControlTestWindow;
using gui_kit::YKitStyle;

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 200;

bool IsRed(uint32_t pixel) { return ((pixel >> 16) & 255u) > ((pixel >> 8) & 255u) + 60u; }

// A 400 x 200 editor without axes (the graph area is the whole control) and a panel with one
// scrolling curve whose four-entry history has wrapped: stored 0.5 0.6 0.3 0.4, written at 2.
class YTimeGraphPaintersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Root().SetFlag(YControlFlag::AutoSize, false);
    editor = new YGraphEditor(&window.Root(), YString("Graph"));
    editor->SetPosition({0, 0});
    editor->SetSize({kWidth, kHeight});
    editor->HideAxes();
    panel.SetTimeGraphStatic(false);
    history = new YLevelHistory;
    series = new YMeterGraphSeries(YString("Level"), history);
    panel.AddAnalyser(history);
    panel.AddGraphSeries(series);
    panel.Setup(1, 1000.0);  // 5 samples per pixel
    series->Prepare(4);
    for (int32_t i = 1; i <= 6; ++i) {
      const std::vector<float> pixel(5, 0.1f * static_cast<float>(i));
      const float* channels[] = {pixel.data()};
      history->ProcessBlock(channels, 5, 1);
    }
    series->SetColor(0xFFFF0000u);
    series->SetAlpha(1.0f);
    series->SetDisplayValues(0.0f, 1.0f);  // the line alone
  }
  void Paint() {
    editor->UpdateLayoutTree();
    window.Layout();
    window.Tick();
    editor->Invalidate();
    window.Tick();
  }
  static int32_t Row(double value) { return static_cast<int32_t>(std::lround((kHeight - 1) * (1.0 - value))); }

  YMeters panel;
  YLevelHistory* history = nullptr;
  YMeterGraphSeries* series = nullptr;
  YControlTestWindow window{{kWidth, kHeight}};
  YGraphEditor* editor = nullptr;
};

TEST_F(YTimeGraphPaintersTest, AttachingMakesTheEditorTheOwnerAndTheCurveGoesWithTheSeries) {
  series->AttachToGraph(*editor);
  YMeterGraphCurve& curve = series->GetGraphCurve();
  EXPECT_EQ(curve.GetOwner(), editor);
  ASSERT_EQ(editor->GetObjects().size(), 1u);
  EXPECT_EQ(editor->GetDataRange(YGraphSurface::YAxis::X).max, 1.0);
  // Over the whole graph area, larger values higher.
  EXPECT_EQ(curve.GetTransform().xOffset, 0.0);
  EXPECT_EQ(curve.GetTransform().xScale, kWidth);
  EXPECT_EQ(curve.GetTransform().yOffset, kHeight - 1);
  EXPECT_EQ(curve.GetTransform().yScale, -(kHeight - 1));

  // Attached again: taken off first, not refused.
  series->AttachToGraph(*editor);
  EXPECT_EQ(editor->GetObjects().size(), 1u);

  // A panel deleting its series takes the curve off the editor (ASan sees a stale entry).
  {
    YMeters other;
    auto* own = new YMeterGraphSeries(YString("Other"));
    other.AddGraphSeries(own);
    own->AttachToGraph(*editor);
    EXPECT_EQ(editor->GetObjects().size(), 2u);
  }
  ASSERT_EQ(editor->GetObjects().size(), 1u);
  Paint();
}

TEST_F(YTimeGraphPaintersTest, TheWrappedHistoryIsDrawnInTimeOrder) {
  series->Prepare(4);
  ASSERT_EQ(series->GetHistoryPosition(), 2);
  series->ApplyAppearance();
  series->AttachToGraph(*editor);
  Paint();
  const std::vector<double> timeOrder{0.3, 0.4, 0.5, 0.6};
  const std::vector<double> stored{0.5, 0.6, 0.3, 0.4};
  for (int32_t i = 0; i < 4; ++i) {
    // The line ends just before its last point.
    const int32_t x = i < 3 ? i * kWidth / 4 : 3 * kWidth / 4 - 1;
    EXPECT_TRUE(IsRed(window.Pixel(x, Row(timeOrder[i])))) << i;
    EXPECT_FALSE(IsRed(window.Pixel(x, Row(stored[i])))) << i << ": the ring's own order";
  }
}

TEST_F(YTimeGraphPaintersTest, TheFillReachesTheBaselineAndADisabledPanelHidesTheCurve) {
  series->SetDisplayValues(1.0f, 0.0f);  // the fill alone
  series->Prepare(4);
  series->ApplyAppearance();
  series->AttachToGraph(*editor);
  const int32_t baseline = series->GetGraphCurve().GetBaselineRow();
  Paint();
  const int32_t x = 150;  // between the points at 0.4 and 0.5
  const int32_t top = Row(0.45);
  const int32_t below = (top + baseline) / 2;
  EXPECT_TRUE(IsRed(window.Pixel(x, below))) << "between the curve and the baseline row " << baseline;
  EXPECT_EQ(window.Pixel(x, top - 20), YKitStyle::kColorFace) << "above the curve";

  panel.SetEnabled(false);
  series->ApplyAppearance();
  EXPECT_FALSE(series->GetGraphCurve().IsVisible());
  Paint();
  EXPECT_EQ(window.Pixel(x, below), YKitStyle::kColorFace);
}

TEST_F(YTimeGraphPaintersTest, TheCursorBandFadesFromTheStyleColourTowardsTheWrittenColumn) {
  window.Style().SetMetric(5, 20);
  YTimeGraphCursor& cursor = panel.GetTimeGraphCursor();
  editor->AddGraphObject(cursor, YGraphRangeSource::Editor);
  panel.SetTimeGraphStatic(true);
  panel.SetStaticWritePosition(200);
  panel.Update();
  EXPECT_EQ(cursor.GetPosition(), 200);
  Paint();
  const uint32_t start = window.Pixel(181, 100);
  const uint32_t end = window.Pixel(200, 100);
  EXPECT_NE(start, YKitStyle::kColorFace) << "the band's faded start";
  EXPECT_LT(start & 255u, end & 255u) << "darker at the start (style colour 1 is black)";
  EXPECT_EQ(window.Pixel(170, 100), YKitStyle::kColorFace);
  EXPECT_EQ(window.Pixel(210, 100), YKitStyle::kColorFace);
  EXPECT_EQ(YTimeGraphCursor::BandAlpha(255), 120);
  EXPECT_EQ(YTimeGraphCursor::BandAlpha(0), 1);

  // Past the graph area's right edge: nothing.
  cursor.SetPosition(kWidth + 50);
  Paint();
  EXPECT_EQ(window.Pixel(kWidth - 1, 100), YKitStyle::kColorFace);
  editor->DetachObject(cursor);
}

}  // namespace time_graph_paint_test
