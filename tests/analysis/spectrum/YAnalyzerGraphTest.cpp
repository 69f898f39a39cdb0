// Analyzer graph objects: the display pipeline (tilt, gain, bands), normalisation, the peak hold,
// decibels, coordinate mapping and the column samplers; the analyzer's view update.
#include "analysis/spectrum/YAnalyzerGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "support/YAllocationCounter.h"

namespace {

// Most tests feed the graph through a subclass with a settable spectrum: a test writes `given`,
// calls Update and reads `work`, or fills `work` or `levels` by hand to try a single stage.
// Parameters reach the graph as pointers in `bindings`, so a bound variable has to outlive the
// calls that read it. The last two tests run a whole analyzer, where Setup comes before Feed and
// UpdateViews, and UpdateViews works out one normalisation level from the shown graphs.
constexpr int32_t kGraphPoints = YAnalyzerGraph::kPoints;

// A graph whose spectrum is whatever the test put into `given`.
class FixedGraph final : public YAnalyzerGraph {
 public:
  void GetSpectrum(float* out) override { std::copy(given.begin(), given.end(), out); }
  std::array<float, kGraphPoints> given{};
};

double GraphDb(double v) { return 20.0 * std::log10(v); }

}  // namespace

TEST(YAnalyzerGraphTest, ConstructedAsAStyleColouredVisibleGraph) {
  FixedGraph g;
  EXPECT_EQ(g.GetColor(), 0x00FFFFFFu);
  EXPECT_FLOAT_EQ(g.GetAlphaFactor(), 1.0f);
  EXPECT_EQ(g.GetFlags(), 0x73);
  EXPECT_EQ(g.GetSlope(), 0.0);
  EXPECT_FALSE(g.GetNormalize());
  EXPECT_EQ(g.GetSampler(), &YAnalyzerGraph::SampleInterpolated);
}

TEST(YAnalyzerGraphTest, TiltGainAndBands) {
  struct Case {
    double slope;
    double gain;
    double lastOverFirstDb;
  };
  // 3 dB per octave over 9.9658 octaves, 1023 of 1024 points: 29.87 dB; a slope below 1e-4 is none.
  for (const Case c : {Case{3.0, 0.0, 3.0 * 1023.0 * 0.0011204639902226592 * 20.0 / std::numbers::ln10},
                       Case{0.00005, 0.0, 0.0}, Case{0.0, 6.0, 0.0}}) {
    FixedGraph g;
    g.given.fill(0.5f);
    g.bindings.slope = &c.slope;
    g.bindings.gain = &c.gain;
    g.Update();
    EXPECT_NEAR(GraphDb(g.work[kGraphPoints - 1] / g.work[0]), c.lastOverFirstDb, 1e-3) << c.slope;
    // Point 0 takes the gain but no tilt: with 6 dB, 0.5 becomes about 0.998; with a slope of 3 it
    // stays 0.5.
    EXPECT_NEAR(GraphDb(g.work[0] / 0.5), c.gain, 1e-5) << c.gain;
    if (c.slope == 0.00005) {
      // Compared exactly, since a slope of 0.00005 would raise the last point by just 0.0005 dB,
      // which the 1e-3 tolerance above would let through.
      EXPECT_EQ(g.work[700], 0.5f);
    }
  }
  EXPECT_NEAR(3.0 * 1023.0 * 0.0011204639902226592 * 20.0 / std::numbers::ln10, 29.87, 0.005);

  for (const int32_t viewType : {0, 1, 2, 3}) {
    FixedGraph g;
    // 7919 is odd, so the product modulo 1024 takes each value from 0 to 1023 once: a repeatable
    // shuffle without ties. The largest level stays below 1, where the default normalisation
    // leaves it alone.
    for (int32_t k = 0; k < kGraphPoints; ++k) g.given[k] = static_cast<float>((k * 7919) % 1024) / 1024.0f;
    g.bindings.viewType = &viewType;
    g.Update();
    const int32_t bands = viewType == 1 ? 30 : viewType == 2 ? 10 : 0;
    if (bands == 0) {
      EXPECT_EQ(g.work, g.given) << viewType;
      continue;
    }
    int32_t start = 0;
    for (int32_t j = 1; j <= bands; ++j) {
      // Multiplying before dividing spreads the remainder and ends exactly at 1024: with 30 bands
      // the edges run 34, 68, 102 and so on, so four bands are 35 wide and the others 34.
      const int32_t end = kGraphPoints * j / bands;
      if (bands == 30) {
        EXPECT_TRUE(end - start == 34 || end - start == 35) << j;
      }
      const float top = *std::max_element(g.given.begin() + start, g.given.begin() + end);
      for (int32_t k = start; k < end; ++k) ASSERT_EQ(g.work[k], top) << viewType << " " << k;
      start = end;
    }
  }
}

TEST(YAnalyzerGraphTest, NormalisationAgainstItsPeakOrTheCommonLevel) {
  const bool off = false, on = true;
  struct Case {
    const bool* normalize;
    const bool* above0;
    float peak;
    float after;
  };
  // With both pointers null, normalisation counts as off and the limit above 0 dB as on: a peak of
  // 2.0 comes down to 1.0, while 0.5 stays.
  for (const Case c : {Case{&off, &on, 0.5f, 0.5f}, Case{&off, &on, 2.0f, 1.0f}, Case{&on, &on, 0.5f, 1.0f},
                       Case{&off, &off, 2.0f, 2.0f}, Case{nullptr, nullptr, 2.0f, 1.0f},
                       Case{nullptr, nullptr, 0.5f, 0.5f}}) {
    FixedGraph g;
    g.work.fill(c.peak / 4.0f);
    g.work[100] = c.peak;
    g.bindings.normalize = c.normalize;
    g.bindings.normalizeAbove0 = c.above0;
    g.Normalize();
    EXPECT_FLOAT_EQ(g.work[100], c.after) << c.peak;
    // The rest starts at a quarter of the peak and must stay a quarter, so the whole curve is
    // scaled and not just clipped.
    EXPECT_FLOAT_EQ(g.work[0], c.after / 4.0f) << c.peak;
  }
  // With the common level two curves keep their distance; without "UsePeakMax" each its own peak.
  const float common = 2.0f;
  // Curve `b` shows the difference: divided by the common 2.0 its 0.5 becomes 0.25, still 12 dB
  // under `a`; divided by its own peak it becomes 1.0.
  for (const bool use : {true, false}) {
    FixedGraph a, b;
    a.work.fill(2.0f);
    b.work.fill(0.5f);
    for (FixedGraph* g : {&a, &b}) {
      g->bindings.normalize = &on;
      g->bindings.commonLevel = &common;
      g->bindings.useCommonLevel = &use;
      g->Normalize();
    }
    EXPECT_FLOAT_EQ(a.work[0], 1.0f);
    EXPECT_FLOAT_EQ(b.work[0], use ? 0.25f : 1.0f);
  }
}

TEST(YAnalyzerGraphTest, DecayingHoldAndDecibels) {
  const double decay = 0.25;
  FixedGraph g;
  g.bindings.decay = &decay;
  g.given.fill(0.8f);
  EXPECT_FLOAT_EQ(g.Update(), 0.8f);
  g.given.fill(0.1f);
  EXPECT_FLOAT_EQ(g.Update(), 0.4f);  // sqrt(0.25): halved, above the new 0.1
  EXPECT_FLOAT_EQ(g.hold[10], 0.4f);
  // The hold works point by point: point 5 jumps to the new 0.9, while its neighbour falls from
  // 0.4 to 0.2, still above the incoming 0.1.
  g.given[5] = 0.9f;
  g.Update();
  EXPECT_FLOAT_EQ(g.work[5], 0.9f);
  EXPECT_FLOAT_EQ(g.work[6], 0.2f);

  std::array<float, kGraphPoints> v{};
  v[1] = 1.0f;
  v[2] = 0.5f;
  v[3] = 1e-12f;
  // Converts in place with a floor: 1e-12 alone would be -240 dB, and zero has no logarithm, yet
  // both come out as -200.
  YAnalyzerGraph::ConvertToDecibels(v.data());
  EXPECT_NEAR(v[0], -200.0f, 1e-3f);
  EXPECT_NEAR(v[1], 0.0f, 1e-6f);
  EXPECT_NEAR(v[2], -6.0206f, 1e-3f);
  EXPECT_NEAR(v[3], -200.0f, 1e-3f);
}

TEST(YAnalyzerGraphTest, SamplersAndTheirChoice) {
  FixedGraph g;
  for (int32_t k = 0; k < kGraphPoints; ++k) g.levels[k] = static_cast<float>(k % 10);
  struct Case {
    double span;
    double width;
    YAnalyzerGraph::Sampler sampler;
    int32_t halfWidth;
  };
  // p = span x 1024 / width display points per pixel.
  for (const Case c : {Case{1.0, 1024.0, &YAnalyzerGraph::SampleInterpolated, -1},
                       Case{1.0, 1024.0 / 2.5, &YAnalyzerGraph::SamplePair, 0},
                       Case{0.5, 64.0, &YAnalyzerGraph::SampleMaximum, 4}, Case{1.0, 0.0, &YAnalyzerGraph::SampleInterpolated, -1}}) {
    // The cases give p = 1, 2.5 and 0.5 * 1024 / 64 = 8, the last with a half width of 4. A width
    // of zero has no p and falls back to interpolation.
    g.ChooseSampler(0.0, c.span, c.width);
    EXPECT_EQ(g.GetSampler(), c.sampler) << c.width;
    EXPECT_EQ(g.GetSamplerHalfWidth(), c.halfWidth) << c.width;
  }
  const float* l = g.levels.data();
  EXPECT_FLOAT_EQ(YAnalyzerGraph::SampleInterpolated(l, 3.5 / 1023.0, 0), 3.5f);
  EXPECT_FLOAT_EQ(YAnalyzerGraph::SamplePair(l, 9.0 / 1023.0, 0), 9.0f);   // 9 beside 0
  EXPECT_FLOAT_EQ(YAnalyzerGraph::SampleMaximum(l, 12.0 / 1023.0, 4), 9.0f);  // 8 .. 16
  EXPECT_FLOAT_EQ(YAnalyzerGraph::SampleMaximum(l, 12.0 / 1023.0, 2), 4.0f);  // 10 .. 14
  // The ends stay within the array.
  EXPECT_FLOAT_EQ(YAnalyzerGraph::SampleInterpolated(l, 1.0, 0), 3.0f);
  // Positions outside 0 to 1 are pulled to the nearest end: -1 reads points 0 and 1. A half width
  // of 8 around point 1023 is cut to 1015 to 1023, where point 1019 holds the 9.
  EXPECT_FLOAT_EQ(YAnalyzerGraph::SamplePair(l, -1.0, 0), 1.0f);
  EXPECT_FLOAT_EQ(YAnalyzerGraph::SampleMaximum(l, 1.0, 8), 9.0f);
}

TEST(YAnalyzerGraphTest, MapCoordinatesFollowsTheZoomOnlyWhereFlagged) {
  FixedGraph g;
  const YGraphPlot plot{10.0, 20.0, 210.0, 120.0, {0.25, 0.75}, {0.5, 1.0}};
  g.SetRanges({0.2, 0.3}, {0.4, 0.6});
  g.MapCoordinates(plot);  // flags 0x73: both axes follow
  EXPECT_DOUBLE_EQ(g.Mapping().xOffset, -0.25);
  EXPECT_DOUBLE_EQ(g.Mapping().xOrigin, 10.0);
  // The plot is 200 wide and shows half of the range, hence 200 / 0.5 = 400: 0.25 lands on the
  // left edge at 10 and 0.75 on the right edge at 210.
  EXPECT_DOUBLE_EQ(g.Mapping().xScale, 400.0);
  EXPECT_DOUBLE_EQ(g.Mapping().xInverseScale, 1.0 / 400.0);
  EXPECT_DOUBLE_EQ(g.Mapping().yOrigin, 120.0);
  EXPECT_DOUBLE_EQ(g.Mapping().yScale, -200.0);
  EXPECT_EQ(g.GetXRange().min, 0.0);
  EXPECT_EQ(g.GetYRange().max, 1.0);
  // Without the flag the y axis ignores the zoom and spreads 0 to 1 over the plot's height of 100.
  // The scale stays negative because values rise from the lower edge.
  g.SetFlags(static_cast<uint8_t>(g.GetFlags() & ~YGraphObject::kFollowsZoomY));
  g.MapCoordinates(plot);
  EXPECT_DOUBLE_EQ(g.Mapping().yOffset, 0.0);
  EXPECT_DOUBLE_EQ(g.Mapping().yScale, -100.0);
}

TEST(YAnalyzerGraphTest, ViewUpdateSetsTheCommonLevelFromTheShownGraphsOnly) {
  YLock lock;
  YSpectrumAnalyzer analyzer;
  analyzer.settings.enableWhenHidden = true;
  analyzer.settings.slope = 0.0;
  analyzer.settings.curveEnabled = {true, false, false, false};
  analyzer.Setup(lock, 48000.0);
  EXPECT_EQ(analyzer.CurveGraph(0, 0).GetFlags() & YGraphObject::kFollowsZoomY, 0);
  std::vector<float> sine(48000);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
  for (size_t at = 0; at < sine.size(); at += 512) {
    const float* block = sine.data() + at;
    analyzer.Feed(&block, static_cast<int32_t>(std::min<size_t>(512, sine.size() - at)), 1, 0);
  }
  ASSERT_TRUE(analyzer.CurveGraph(0, 0).shown);
  ASSERT_FALSE(analyzer.CurveGraph(1, 0).shown);
  analyzer.comparisonCurve.fill(0.01f);
  analyzer.settings.showComparison = true;
  analyzer.UpdateViews();
  const auto& shown = analyzer.CurveGraph(0, 0).work;
  const float peak = *std::max_element(shown.begin(), shown.end());
  EXPECT_GT(peak, 0.01f);  // the line of 0.25, averaged over the default 51-point kernel
  EXPECT_FLOAT_EQ(analyzer.normalizationLevel, peak);
  EXPECT_FLOAT_EQ(analyzer.ComparisonGraph().work[0], 0.01f);
  const auto& hidden = analyzer.CurveGraph(1, 0).work;
  EXPECT_TRUE(std::all_of(hidden.begin(), hidden.end(), [](float v) { return v == 0.0f; }));
  // A louder comparison sets the level.
  analyzer.comparisonCurve.fill(3.0f);
  analyzer.UpdateViews();
  EXPECT_FLOAT_EQ(analyzer.normalizationLevel, 3.0f);
  // The level is worked out anew on each update, so the loud comparison leaves no trace once
  // switched off and the earlier peak returns.
  analyzer.settings.showComparison = false;
  analyzer.UpdateViews();
  EXPECT_FLOAT_EQ(analyzer.normalizationLevel, peak);
}

TEST(YAnalyzerGraphTest, ViewUpdateAllocatesNothingAfterTheFirst) {
  for (const bool maximized : {false, true}) {
    for (const auto& [smoothness, minSmoothness] : {std::pair{0.05, 1.0}, std::pair{0.04, 0.25}}) {
      YSpectrumAnalyzer analyzer;
      analyzer.settings.enableWhenHidden = true;
      analyzer.settings.maximizedSmoothing = maximized;
      analyzer.settings.smoothness = smoothness;
      analyzer.settings.minSmoothness = minSmoothness;
      analyzer.settings.decay = 0.5;
      analyzer.settings.showComparison = true;
      analyzer.ApplySmoothingSettings();
      analyzer.Setup(48000.0, true);
      // The first update stays outside the count because it may still size buffers.
      analyzer.UpdateViews();
      EXPECT_EQ(test_support::CountAllocations([&] {
                  for (int32_t i = 0; i < 3; ++i) analyzer.UpdateViews();
                }),
                0)
          << maximized << " " << smoothness;
    }
  }
}
