// The editor's shape snapshot of an equalizer: its synchronisation and its response.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "model/YModelTestSupport.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"
#include "model/equalizer/YEqShapeGraph.h"
#include "model/graph/YFakeGraphSurface.h"
#include "model/graph/YGraphObject.h"
#include "model/equalizer/YSideChainEqualizer.h"

namespace {

using model_test::CountAllocations;

// Checks the snapshot from which an equalizer's response curve is drawn. Synchronize runs an
// update that is pending, clears the flag and copies the designed sections with the sample rate;
// level queries and the drawn points then work from that copy. A changed band thus shows after its
// settings are taken over, an update is marked pending and the graph is synchronised. The first
// fixture uses a side-chain equalizer with one active peak, the second a dynamic-band equalizer
// that starts without bands.
class YEqShapeGraphTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    eq.bandCount = 6;
    eq.bandParameters.Build(eq, YString());
    eq.ResetBands(false);
    // Band 3 is left as the one active band, so the tests can predict the level: +6 dB at 10^3 Hz.
    for (int32_t j = 0; j < eq.bands.Count(); ++j) eq.bands[j].Enabled = false;
    YEqualizerBand& peak = eq.bands[3];
    peak.Enabled = true;
    peak.Type = 0;  // Peak
    peak.X = 3.0;   // 1 kHz
    peak.Y = 6.0;
    peak.TakeOverSettings();
    eq.SetSampleRate(2, 48000.0);
    // The first Synchronize of a test has to design the filters; without the flag it would copy
    // whatever was designed before.
    eq.updatePending = true;
  }
  YSideChainEqualizer eq;
};

TEST_F(YEqShapeGraphTest, EqualizerAndBandsEmbedTheirSnapshots) {
  EXPECT_EQ(eq.shapeGraphs[0].channel, 0);
  EXPECT_EQ(eq.shapeGraphs[1].channel, 1);
  EXPECT_EQ(eq.shapeGraphs[1].fillAlpha, 0.4f);
  EXPECT_EQ(eq.shapeGraphs[0].soloBand, nullptr);
  const YEqualizerBand& band = eq.bands[2];
  EXPECT_EQ(band.shapeGraph.channel, 0);
  EXPECT_EQ(band.shapeGraph.fillAlpha, 0.3f);
  EXPECT_EQ(band.shapeGraph.soloBand, &band);
}

TEST_F(YEqShapeGraphTest, ResponseOfTheCopiedShape) {
  YEqShapeGraph empty;
  EXPECT_EQ(empty.GetResponseDB(1000.0), 0.0);  // nothing copied yet

  YEqShapeGraph left(0, 0.4f, nullptr);
  YEqShapeGraph right(1, 0.4f, nullptr);
  eq.bands[3].Right = false;
  left.Synchronize(eq);
  right.Synchronize(eq);
  EXPECT_FALSE(eq.updatePending.load());
  EXPECT_NEAR(left.GetResponseDB(1000.0), 6.0, 1e-9);
  EXPECT_NEAR(right.GetResponseDB(1000.0), 0.0, 1e-9);
  // At 48 kHz half the rate is 24 kHz; from there up the response is the floor value.
  EXPECT_EQ(left.GetResponseDB(24000.0), YEqShapeGraph::kFloorDb);
  EXPECT_EQ(left.GetResponseDB(30000.0), YEqShapeGraph::kFloorDb);
}

TEST_F(YEqShapeGraphTest, BandGraphCountsOnlyItsBandAndNotWhenMuted) {
  YEqualizerBand& other = eq.bands[1];
  other.Enabled = true;
  other.Type = 0;
  other.X = 2.0;
  other.Y = -12.0;
  other.TakeOverSettings();
  // The 100 Hz band at -12 dB is active too, but a graph with a solo band leaves it out of the
  // sum.
  YEqShapeGraph band(0, 0.3f, &eq.bands[3]);
  band.Synchronize(eq);
  EXPECT_NEAR(band.GetResponseDB(1000.0), 6.0, 1e-3);
  // No Synchronize follows: the mute is read through the solo band's pointer at the query, so that
  // band must outlive the graph.
  eq.bands[3].Mute = true;
  EXPECT_EQ(band.GetResponseDB(1000.0), 0.0);
}

TEST_F(YEqShapeGraphTest, SynchronisationRunsAPendingUpdateOnceAndKeepsTheCopyWithoutARate) {
  YEqShapeGraph graph;
  graph.Synchronize(eq);
  eq.bands[3].Y = 3.0;
  eq.bands[3].TakeOverSettings();
  graph.Synchronize(eq);  // no update pending: the old design is copied again
  EXPECT_NEAR(graph.GetResponseDB(1000.0), 6.0, 1e-9);
  eq.updatePending = true;
  graph.Synchronize(eq);
  EXPECT_NEAR(graph.GetResponseDB(1000.0), 3.0, 1e-9);

  // Half a hertz counts as no usable rate: the graph keeps its former copy, 3 dB at 48 kHz,
  // although the band now says -9 dB.
  eq.SetSampleRate(2, 0.5);
  eq.bands[3].Y = -9.0;
  eq.bands[3].TakeOverSettings();
  graph.Synchronize(eq);
  EXPECT_NEAR(graph.GetResponseDB(1000.0), 3.0, 1e-9);
  EXPECT_EQ(graph.SampleRate(), 48000.0);
}

TEST_F(YEqShapeGraphTest, SecondSynchronisationAllocatesNothing) {
  YEqShapeGraph graph;
  graph.Synchronize(eq);
  EXPECT_EQ(CountAllocations([&] { graph.Synchronize(eq); }), 0);
}

TEST_F(YEqShapeGraphTest, ColumnsFollowTheZoomOnlyWithTheFlag) {
  struct Case {
    uint8_t flags;
    double firstX, lastX;
  };
  const double low = YEqualizerBandList::kMinimumX;
  const double span = YEqualizerBandList::kMaximumX - low;
  // The axis covers three decades of log10 frequency from 1.301 (20 Hz). With the flag, zoom 0.25
  // to 0.75 shows 2.051 to 3.551, about 112 Hz to 3.56 kHz; without it the zoom is ignored.
  for (const Case& c : {Case{YGraphObject::kFollowsZoomX, low + 0.25 * span, low + 0.75 * span},
                        Case{0, low, low + span}}) {
    YEqShapeGraph graph;
    graph.UpdateTransform({0, 0, 999, 299}, 0.25, 0.75, c.flags, eq);
    EXPECT_NEAR(graph.xMin, c.firstX, 1e-12) << int(c.flags);
    EXPECT_NEAR(graph.xMax, c.lastX, 1e-12) << int(c.flags);
    ASSERT_TRUE(graph.Refresh(eq, {0, 0, 999, 299}));
    ASSERT_EQ(graph.points.Count(), 1000);
    EXPECT_EQ(graph.points[0].x, 0.0);
    EXPECT_EQ(graph.points[999].x, 999.0);
  }
}

TEST_F(YEqShapeGraphTest, LevelsBeyondTheRangeAreDrawnAtItsEdges) {
  eq.bands[3].Y = 24.0;
  eq.bands[3].TakeOverSettings();
  YEqShapeGraph graph;
  graph.UpdateTransform({0, 0, 999, 299}, 0.0, 1.0, 0, eq);
  EXPECT_EQ(graph.levelLow, -24.0);
  EXPECT_EQ(graph.levelHigh, 24.0);
  eq.symmetricRange = false;
  eq.rangeLow = -6;
  eq.rangeHigh = 3;
  graph.UpdateTransform({0, 0, 999, 299}, 0.0, 1.0, 0, eq);
  EXPECT_EQ(graph.levelLow, -6.0);
  EXPECT_EQ(graph.levelHigh, 3.0);
  ASSERT_TRUE(graph.Refresh(eq, {0, 0, 999, 299}));
  double top = 300.0;
  for (int32_t i = 0; i < graph.points.Count(); ++i) top = std::min(top, graph.points[i].y);
  EXPECT_EQ(top, 0.0);  // the +24 dB peak stops at +3 dB, the top edge
  const double low = graph.GetResponseDB(20.0);  // within the range far from the peak
  ASSERT_LT(low, 3.0);
  // The range spans 9 dB, from +3 at row 0 to -6 at row 299; a level of 0 dB would lie at 299 x 3
  // / 9 = 99.67.
  EXPECT_NEAR(graph.points[0].y, 299.0 * (3.0 - low) / 9.0, 1e-9);
}

TEST_F(YEqShapeGraphTest, OutsideTheClipNothingIsSynchronisedOrComputed) {
  YEqShapeGraph graph;
  graph.UpdateTransform({0, 0, 999, 299}, 0.0, 1.0, 0, eq);
  // The clip begins one column right of the plot. Refresh gives up before it synchronises, so the
  // update stays pending for a later call.
  EXPECT_FALSE(graph.Refresh(eq, {1000, 0, 1200, 299}));
  EXPECT_TRUE(eq.updatePending.load());
  EXPECT_EQ(graph.RecordCount(), 0);
  EXPECT_EQ(graph.points.Count(), 0);
}

TEST_F(YEqShapeGraphTest, ANonFiniteCoefficientFloorsItsColumnsAndTheCurveGoesOn) {
  YEqShapeGraph graph;
  graph.Synchronize(eq);
  ASSERT_GT(eq.sections.Count(), 0);
  // Planted after Synchronize has used up the pending update; a pending one would design the
  // sections again and replace the NaN before Refresh copied it.
  eq.sections[0].Filter.B1 = std::numeric_limits<double>::quiet_NaN();
  eq.sections[0].Filter.C1 = std::numeric_limits<double>::quiet_NaN();
  graph.UpdateTransform({0, 0, 999, 299}, 0.0, 1.0, 0, eq);
  ASSERT_TRUE(graph.Refresh(eq, {0, 0, 999, 299}));
  EXPECT_EQ(graph.points.Count(), 1000);
  // The drawing path tolerates the NaN, while a direct query of the same copy reports it by an
  // exception.
  EXPECT_THROW(graph.GetResponseDB(1000.0), YException);
}

TEST_F(YEqShapeGraphTest, GraphObjectSettingsAndTheCurvePaint) {
  YEqShapeGraph& graph = eq.shapeGraphs[0];
  EXPECT_EQ(graph.GetFlags(), 0x73);
  EXPECT_EQ(graph.GetColor(), 0x00FFFFFFu);
  EXPECT_EQ(graph.GetColorIndex(), 1);
  EXPECT_EQ(graph.GetAlphaFactor(), 1.0f);
  EXPECT_EQ(graph.lineAlpha, 1.0f);
  EXPECT_EQ(graph.lineWidth, 2);
  EXPECT_EQ(graph.baseline, 0.0);

  model_test::YFakeGraphSurface surface;
  graph.UpdateTransform(surface, eq);
  YEqShapeGraph::CurvePaint paint = graph.GetCurvePaint(0xC8102030u, surface);
  EXPECT_TRUE(paint.fill);
  EXPECT_EQ(paint.fillColor, 0x50102030u);  // 200 x 0.4
  EXPECT_EQ(paint.baselineY, 150);          // 0 dB in the middle of +-24 over 299 rows (149.5)
  EXPECT_TRUE(paint.line);
  EXPECT_EQ(paint.lineColor, 0xC8102030u);
  EXPECT_EQ(paint.lineWidth, 2);
  surface.scale = 2.0;
  graph.lineAlpha = 0.0f;
  graph.fillAlpha = 1e-12f;
  graph.baseline = 24.0;
  paint = graph.GetCurvePaint(0xC8102030u, surface);
  EXPECT_FALSE(paint.fill);
  EXPECT_FALSE(paint.line);
  EXPECT_EQ(paint.baselineY, 0);
  EXPECT_EQ(paint.lineWidth, 4);
  graph.lineWidth = 1;  // one pixel stays one pixel
  EXPECT_EQ(graph.GetCurvePaint(0xC8102030u, surface).lineWidth, 1);

  // The transform follows the editor's zoom through the graph's own flags (0x73 has 0x20).
  surface.view.zoomXMin = 0.25;
  surface.view.zoomXMax = 0.75;
  graph.UpdateTransform(surface, eq);
  EXPECT_NEAR(graph.xMin, YEqualizerBandList::kMinimumX + 0.75, 1e-12);
  graph.SetFlags(0x73 & ~YGraphObject::kFollowsZoomX);
  graph.UpdateTransform(surface, eq);
  EXPECT_EQ(graph.xMin, YEqualizerBandList::kMinimumX);
}

// ---- the dynamic-band equalizer ----

class YEqShapeGraphDynamicTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    eq.SetSampleRate(2, 48000.0);
  }
  // Puts one band into the equalizer, ready for the next Synchronize. The list takes the band from
  // new, and the count, the link grid and the applied copies are brought in line before the update
  // is marked pending.
  YEqualizerBand& AddBand(int32_t type, double frequency, double gain) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    eq.bandCount = eq.bands.Count();
    band->Type = type;
    band->X = std::log10(frequency);
    band->Y = gain;
    band->Dynamics.FitLinkGrid(eq.channelCount);
    band->TakeOverSettings();
    eq.updatePending = true;
    return *band;
  }
  YDynamicBandEqualizerCore eq;
};

TEST_F(YEqShapeGraphDynamicTest, ResponsesMatchTheAnalyticShapes) {
  YEqShapeGraph graph;
  graph.Synchronize(eq);
  EXPECT_EQ(graph.GetResponseDB(1000.0), 0.0);  // no bands

  AddBand(0, 1000.0, 6.0);  // Peak
  graph.Synchronize(eq);
  EXPECT_NEAR(graph.GetResponseDB(1000.0), 6.0, 1e-9);

  YEqualizerBand& low = AddBand(12, 1000.0, 0.0);  // LowPass, Order 5: twelfth-order Butterworth
  eq.bands[0].Enabled = false;
  ASSERT_EQ(low.Order, 5);
  graph.Synchronize(eq);
  // The bilinear design bends the frequency axis, so the ratio is taken between tangents: 2.0086
  // instead of 2. Without that the expected level would be -72.25 dB rather than -72.70 dB.
  const double ratio = std::tan(std::numbers::pi * 2000.0 / 48000.0) / std::tan(std::numbers::pi * 1000.0 / 48000.0);
  const double expected = -10.0 * std::log10(1.0 + std::pow(ratio, 24.0));
  EXPECT_NEAR(expected, -72.696, 5e-4);
  EXPECT_NEAR(graph.GetResponseDB(2000.0), expected, 1e-9);
}

TEST_F(YEqShapeGraphDynamicTest, ChannelsAndPassCascades) {
  YEqualizerBand& band = AddBand(0, 1000.0, 6.0);
  band.Right = false;
  band.TakeOverSettings();
  YEqShapeGraph left(0, 0.4f, nullptr);
  YEqShapeGraph right(1, 0.4f, nullptr);
  YEqShapeGraph solo(0, 0.3f, &band);
  left.Synchronize(eq);
  // The high-pass fields below are written by hand; with no update pending, the next Synchronize
  // copies them as they stand.
  ASSERT_FALSE(eq.updatePending.load());
  eq.highPassActive = true;  // as a cascade parameter would have it
  eq.highPassSections[0].Design(YFilterType::HighPass, 0.0, 1000.0, 48000.0, std::numbers::sqrt2 / 2.0);
  eq.highPassSectionCount = 1;
  left.Synchronize(eq);
  right.Synchronize(eq);
  solo.Synchronize(eq);
  // A section of quality 0.7071 is 3.01 dB down at its corner: left reads 6 - 3.01 = 2.99 dB,
  // right -3.01 dB. The solo graph ignores the cascade and stays at 6 dB.
  EXPECT_NEAR(left.GetResponseDB(1000.0), 6.0 - 10.0 * std::log10(2.0), 1e-9);
  EXPECT_NEAR(right.GetResponseDB(1000.0), -10.0 * std::log10(2.0), 1e-9);
  EXPECT_NEAR(solo.GetResponseDB(1000.0), 6.0, 1e-9);
  band.Mute = true;
  EXPECT_EQ(solo.GetResponseDB(1000.0), 0.0);
}

TEST_F(YEqShapeGraphDynamicTest, SecondSynchronisationOfTenBandsAllocatesNothing) {
  for (int32_t i = 0; i < 10; ++i) AddBand(0, 100.0 * (i + 1), 3.0);
  YEqShapeGraph graph;
  graph.Synchronize(eq);
  ASSERT_EQ(graph.RecordCount(), 10);
  EXPECT_EQ(CountAllocations([&] { graph.Synchronize(eq); }), 0);
}

}  // namespace
