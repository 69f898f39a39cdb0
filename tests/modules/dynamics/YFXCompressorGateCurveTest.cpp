// The compressor-gate's transfer curve and dynamics graph: the effective ratio, the curves the
// processors, the gate and the expander switches give (worked out in dB by hand), "Maximize" on the
// graph, the custom shape, the graph's reset, point text, view range and edit events.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/settings/YXMLAttribute.h"
#include "core/threads/YLock.h"
#include "modules/YModuleTestSupport.h"
#include "modules/dynamics/YFXCompressorGate.h"
#include "support/YProgressWatchdog.h"

namespace {

// A module as a slot drives it, in the "Linear" mode so that the applied curve stays in amplitudes.
std::unique_ptr<YFXCompressorGate> MakeCurveGate() {
  std::unique_ptr<YFXCompressorGate> module = YFXCompressorGate::CreateModule(module_test::Info());
  module->Initialize();
  module->hostSampleRate = 48000.0;
  module->hostChannels = 2;
  EXPECT_TRUE(module->Setup());
  module->shapeMode.SetNormalized(0.0);
  module->UpdateProcessing();
  return module;
}

void SetCurveValue(YRangeParameter& parameter, double value) {
  parameter.SetNormalized(parameter.GetSetting()->PositionOf(value));
  ASSERT_TRUE(parameter.SetCurrentNormalized(parameter.GetSetting()->PositionOf(value)));
  ASSERT_NEAR(parameter.GetCurrentValue(), value, 1e-12 * std::max(1.0, std::fabs(value)));
}

// An amplitude from dB, and the parameter value (square root of the amplitude) of a level in dB.
double Amplitude(double db) { return std::pow(10.0, db / 20.0); }
double LevelValue(double db) { return std::pow(10.0, db / 40.0); }

struct CurvePoint {
  double x, y;
};

std::string Describe(const YEnvelope& shape) {
  std::string text;
  for (int32_t i = 0; i < shape.GetPointCount(); ++i) {
    text += " (" + std::to_string(shape.GetPoint(i).X) + ", " + std::to_string(shape.GetPoint(i).Y) + ")";
  }
  return text;
}

// Points within 1e-12 (relative above 1); the ends fixed ("FlagsB" 141), the others not (140).
::testing::AssertionResult HasCurvePoints(const YEnvelope& shape, const std::vector<CurvePoint>& expected) {
  const int32_t n = shape.GetPointCount();
  if (n != static_cast<int32_t>(expected.size())) {
    return ::testing::AssertionFailure() << n << " points:" << Describe(shape);
  }
  for (int32_t i = 0; i < n; ++i) {
    const YEnvelopePoint& p = shape.GetPoint(i);
    const CurvePoint& e = expected[static_cast<size_t>(i)];
    if (std::fabs(p.X - e.x) > 1e-12 * std::max(1.0, e.x) || std::fabs(p.Y - e.y) > 1e-12 * std::max(1.0, e.y)) {
      return ::testing::AssertionFailure() << "point " << i << " differs:" << Describe(shape);
    }
    const uint32_t flags = (i == 0 || i == n - 1) ? 141u : 140u;
    if (p.FlagByte() != flags) return ::testing::AssertionFailure() << "point " << i << " flags " << p.Flags;
  }
  return ::testing::AssertionSuccess();
}

std::vector<CurvePoint> Squared(const std::vector<CurvePoint>& graph) {
  std::vector<CurvePoint> curve;
  for (const CurvePoint& p : graph) curve.push_back({p.x * p.x, p.y * p.y});
  return curve;
}

const YEnvelope& AppliedCurve(const YFXCompressorGate& module) { return module.GetAppliedSettings().Shape; }

}  // namespace

TEST(YFXCompressorGateTest, EffectiveRatioOfTheRatioKnob) {
  const struct {
    double ratio, expected, tolerance;
  } cases[] = {
      {20.0, 1.7e308, 0.0},       {20.0 - 5e-11, 1.7e308, 0.0}, {20.0 + 5e-11, 1.7e308, 0.0},
      {19.9, 19.9, 0.0},          {1.0, 1.0, 0.0},              {4.0, 4.0, 0.0},
      {1.0 - 5e-11, 1.0 - 5e-11, 0.0},
      {0.5, 2.0 / 3.0, 1e-15},    {0.0, 0.5, 0.0},              {-1.0, 1.0 / 3.0, 1e-15},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(YFXCompressorGate::EffectiveRatio(c.ratio), c.expected, c.tolerance) << c.ratio;
  }
}

TEST(YFXCompressorGateTest, ACompressorGivesTheGraphAndItsSquaredCurve) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  const double t = 0.369402644358;  // -17.3 dB
  SetCurveValue(module->processors[0].threshold, t);
  SetCurveValue(module->processors[0].ratio, 1.991);
  SetCurveValue(module->processors[0].kneeSize, 0.25);
  module->UpdateProcessing();
  const std::vector<CurvePoint> graph = {{0.0, 0.0}, {t, t}, {1.0, 0.6091545940337513}};
  EXPECT_TRUE(HasCurvePoints(module->customShape, graph));
  EXPECT_TRUE(HasCurvePoints(AppliedCurve(*module), Squared(graph)));
  // The knee is the smoothing of the threshold's point; the ends have none.
  for (const YEnvelope* shape : {static_cast<const YEnvelope*>(&module->customShape), &AppliedCurve(*module)}) {
    const double smoothing[] = {0.0, 0.25, 0.0};
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(shape->GetPoint(i).SmoothX1, smoothing[i]) << i;
      EXPECT_EQ(shape->GetPoint(i).SmoothX2, smoothing[i]) << i;
    }
  }
  EXPECT_NEAR(module->GetAppliedSettings().Threshold, t * t, 1e-15);
  // At full scale the threshold gets no knee.
  SetCurveValue(module->processors[0].threshold, 1.0);
  module->UpdateProcessing();
  for (int32_t i = 0; i < module->customShape.GetPointCount(); ++i) {
    EXPECT_EQ(module->customShape.GetPoint(i).SmoothX1, 0.0) << i;
  }
}

TEST(YFXCompressorGateTest, TheGraphEndsWhereTheRatioTakesTheThreshold) {
  const struct {
    double ratio, end;
  } cases[] = {{4.0, 0.5946035575013605}, {2.0, 0.7071067811865476}, {20.0, 0.5},
               // A fresh processor (1:1) leaves the identity line, with a point at its threshold.
               {1.0, 1.0},
               // Ratio 0 acts as 1:2: 2 dB of output per dB above -12.04 dB, so +12.04 dB at full scale.
               {0.0, 2.0}};
  for (const auto& c : cases) {
    std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
    SetCurveValue(module->processors[0].threshold, 0.5);
    SetCurveValue(module->processors[0].ratio, c.ratio);
    module->UpdateProcessing();
    EXPECT_TRUE(HasCurvePoints(module->customShape, {{0.0, 0.0}, {0.5, 0.5}, {1.0, c.end}})) << c.ratio;
  }
}

TEST(YFXCompressorGateTest, ARangeEndsTheRatioRangeDecibelsAboveTheThreshold) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  SetCurveValue(module->processors[0].threshold, LevelValue(-24.0));
  SetCurveValue(module->processors[0].ratio, 3.0);
  SetCurveValue(module->processors[0].range, 6.0);
  module->UpdateProcessing();
  // 1/3 dB per dB from -24 dB to -18 dB (out -22 dB), then 1 dB per dB: -4 dB at full scale.
  EXPECT_TRUE(HasCurvePoints(AppliedCurve(*module), {{0.0, 0.0},
                                                     {Amplitude(-24.0), Amplitude(-24.0)},
                                                     {Amplitude(-18.0), Amplitude(-22.0)},
                                                     {1.0, Amplitude(-4.0)}}));
}

TEST(YFXCompressorGateTest, NotLimitedAbove0dBTheCurveRunsOnTo64dB) {
  for (const bool unlimited : {false, true}) {
    std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
    SetCurveValue(module->processors[0].threshold, 0.5);
    SetCurveValue(module->processors[0].ratio, 4.0);
    module->DoNotLimitAbove0dB = unlimited;
    module->UpdateProcessing();
    const double threshold = 20.0 * std::log10(0.25);
    std::vector<CurvePoint> curve = {{0.0, 0.0}, {0.25, 0.25}, {1.0, Amplitude(threshold * 0.75)}};
    // The last line (1 dB per 4 dB) continued to +64 dB.
    if (unlimited) curve.push_back({1584.893192461113, Amplitude(threshold * 0.75 + 64.0 / 4.0)});
    EXPECT_TRUE(HasCurvePoints(AppliedCurve(*module), curve)) << unlimited;
  }
}

TEST(YFXCompressorGateTest, TheGateFallsSizeDecibelsBelowItsThresholdToItsBottom) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  module->gatePanel.SetValue(true);
  module->UpdateProcessing();
  // Gate at 0.2 (-27.96 dB) with size 6 and bottom 0 (-800 dB) below processor 1 at 0.5 (1:1).
  EXPECT_TRUE(HasCurvePoints(AppliedCurve(*module),
                             {{0.0, 0.0}, {0.04 * Amplitude(-6.0), 0.0}, {0.04, 0.04}, {0.25, 0.25}, {1.0, 1.0}}));
  EXPECT_NEAR(0.04 * Amplitude(-6.0), 0.0200474, 1e-7);
  // The gate's knee is the smoothing of its two points.
  EXPECT_EQ(AppliedCurve(*module).GetPoint(1).SmoothX1, 0.25);
  EXPECT_EQ(AppliedCurve(*module).GetPoint(2).SmoothX1, 0.25);
}

TEST(YFXCompressorGateTest, AnExpanderFallsWithItsRatioBelowItsThreshold) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  SetCurveValue(module->processors[0].threshold, 0.5);
  SetCurveValue(module->processors[0].ratio, 2.0);
  module->Expander1 = true;
  module->UpdateProcessing();
  // Knots (-140, -140), (-76.0206, -140), (-12.0412, -12.0412), (0, 0) dB.
  EXPECT_TRUE(HasCurvePoints(AppliedCurve(*module), {{0.0, 0.0}, {0.000158113883008419, 0.0}, {0.25, 0.25}, {1.0, 1.0}}));
  // Processor 2's switch is its own: processor 1 stays the expander.
  module->Expander1 = false;
  module->Expander2 = true;
  module->UpdateProcessing();
  EXPECT_TRUE(HasCurvePoints(AppliedCurve(*module), {{0.0, 0.0}, {0.25, 0.25}, {1.0, 0.5}}));
}

TEST(YFXCompressorGateTest, TheLowestProcessorThresholdBecomesTheFollowersThreshold) {
  const struct {
    bool first, second, gate;
    double threshold;
  } cases[] = {{true, false, false, 0.25}, {true, true, false, 0.0625}, {false, true, true, 0.0625},
               {false, false, true, 0.3}};
  for (const auto& c : cases) {
    std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
    module->processors[0].panel.SetValue(c.first);
    module->processors[1].panel.SetValue(c.second);
    module->gatePanel.SetValue(c.gate);
    module->UpdateProcessing();
    EXPECT_NEAR(module->GetAppliedSettings().Threshold, c.threshold, 1e-15) << c.first << c.second << c.gate;
  }
}

TEST(YFXCompressorGateTest, MaximizeScalesTheGraphToFullScaleAtItsEnd) {
  for (const double k : {1.0, 0.5}) {
    std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
    SetCurveValue(module->processors[0].threshold, 0.5);
    SetCurveValue(module->processors[0].ratio, 4.0);
    SetCurveValue(module->maximize, k);
    module->UpdateProcessing();
    const double g = 0.5946035575013605;
    EXPECT_NEAR(module->customShape.GetValueAt(1.0), g * (k / g + 1.0 - k), 1e-12) << k;
    EXPECT_NEAR(module->customShape.GetPoint(1).Y, 0.5 * (k / g + 1.0 - k), 1e-12) << k;
    EXPECT_EQ(module->customShape.MaxY, 1.0);
    // The follower's make-up is its own; the curve itself is not scaled.
    EXPECT_EQ(module->GetAppliedSettings().AutoMakeup, k);
    EXPECT_NEAR(AppliedCurve(*module).GetPoint(2).Y, g * g, 1e-12);
  }
}

TEST(YFXCompressorGateTest, TheCustomShapeIsTheCurveSquared) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  EXPECT_FALSE(module->IsGraphEditable());
  YEnvelope& graph = module->customShape;
  graph.ClearToPoint(0.0, 0.9);
  graph.AddPoint(0.2, 0.0);
  graph.AddPoint(0.5, 0.3);
  graph.Changed();
  module->EnabledCustomShape = true;
  SetCurveValue(module->maximize, 1.0);
  module->invert.SetValue(true);
  module->gatePanel.SetValue(true);
  const int32_t stamp = graph.Stamp;
  module->UpdateProcessing();
  EXPECT_TRUE(module->IsGraphEditable());
  EXPECT_TRUE(HasCurvePoints(AppliedCurve(*module), {{0.0, 0.0}, {0.04, 0.0}, {0.25, 0.09}, {1.0, 0.81}}));
  // The first point above silence gives the threshold; maximize and invert stay off; the graph is
  // left as the user drew it.
  EXPECT_NEAR(module->GetAppliedSettings().Threshold, 0.25, 1e-15);
  EXPECT_EQ(module->GetAppliedSettings().AutoMakeup, 0.0);
  EXPECT_FALSE(module->GetAppliedSettings().InvertGain);
  EXPECT_EQ(graph.Stamp, stamp);
  EXPECT_TRUE(HasCurvePoints(graph, {{0.0, 0.0}, {0.2, 0.0}, {0.5, 0.3}, {1.0, 0.9}}));

  // A shape that never rises above 1e-10 (in amplitudes) leaves the threshold at 0.3.
  graph.ClearToPoint(0.0, 1e-6);
  module->UpdateProcessing();
  EXPECT_EQ(module->GetAppliedSettings().Threshold, 0.3);
  module->EnabledCustomShape = false;
  module->UpdateProcessing();
  EXPECT_FALSE(module->IsGraphEditable());
}

TEST(YFXCompressorGateTest, ResetGraphDrawsTheIdentityLineUnderThePluginLock) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  EXPECT_EQ(module->customShapeGraph.GetPointText(), &YFXCompressorGate::FormatGraphPointText);
  YEnvelope& graph = module->customShape;
  graph.AddPoint(0.3, 0.7);
  graph.AddPoint(0.6, 0.2);
  graph.Changed();
  module->customShapeGraph.SetPointText(nullptr);
  const int32_t stamp = graph.Stamp;
  {
    // The plug-in lock is re-entrant: a caller that holds it may reset the graph.
    YScopedLock lock(module->GetPluginLock());
    module->ResetGraph();
  }
  EXPECT_TRUE(HasCurvePoints(graph, {{0.0, 0.0}, {1.0, 1.0}}));
  EXPECT_NE(graph.Stamp, stamp);
  EXPECT_EQ(module->customShapeGraph.GetPointText(), &YFXCompressorGate::FormatGraphPointText);
  EXPECT_EQ(module->customShapeGraph.FormatPoint(YEnvelopePoint(0.5, 0.25)).ToUTF8(), "In : -12.0 dB\nOut : -24.1 dB");
}

// While another thread holds the plug-in lock (an editor drawing), a reset waits for it: the drawing
// made under the lock after the reset was asked for is replaced, not overwritten by a later edit.
TEST(YFXCompressorGateTest, ResetGraphWaitsForOtherThreadsEditUnderThePluginLock) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  std::atomic<bool> entering{false};
  YProgressWatchdog watchdog("a graph reset waiting for an edit", {"test thread"});
  std::optional<YScopedLock> held;
  held.emplace(module->GetPluginLock());
  std::thread resetter([&] {
    entering.store(true);
    module->ResetGraph();
  });
  while (!entering.load()) std::this_thread::yield();
  YEnvelope& graph = module->customShape;
  graph.AddPoint(0.3, 0.7);
  graph.Changed();
  held.reset();
  resetter.join();
  watchdog.Done(0);
  EXPECT_TRUE(HasCurvePoints(graph, {{0.0, 0.0}, {1.0, 1.0}}));
}

TEST(YFXCompressorGateTest, GraphPointTextsAreTheSquaredLevels) {
  const struct {
    double x, y;
    const char* text;
  } cases[] = {{0.5, 0.25, "In : -12.0 dB\nOut : -24.1 dB"},
               {0.0, 0.1, "In : silence\nOut : -40.0 dB"},
               {1.0, 0.9, "In : 0.00 dB\nOut : -1.83 dB"}};
  for (const auto& c : cases) {
    EXPECT_EQ(YFXCompressorGate::FormatGraphPointText(YEnvelopePoint(c.x, c.y)).ToUTF8(), c.text);
  }
}

TEST(YFXCompressorGateTest, TheViewRangeIsStoredUnderZoom) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  YGraphRange& range = module->customShapeGraph.ViewRange();
  range = {0.125, 0.75, 0.25, 0.875, false, false};
  YXMLItem root(YString("PluginSettings"));
  module->Store(YStoreContext{YStoreContext::kSaving, &root});
  const YXMLItem* zoom = root.FindSubitem(YString("Zoom"));
  ASSERT_NE(zoom, nullptr);
  const struct {
    const char* key;
    double value;
  } keys[] = {{"MinX", 0.125}, {"MinY", 0.25}, {"MaxX", 0.75}, {"MaxY", 0.875}};
  for (const auto& key : keys) {
    const YXMLAttribute* attribute = zoom->FindAttribute(YHashedName(YString(key.key)));
    ASSERT_NE(attribute, nullptr) << key.key;
    EXPECT_EQ(attribute->GetValue().ToDouble(), key.value) << key.key;
  }
  std::unique_ptr<YFXCompressorGate> loaded = MakeCurveGate();
  loaded->Store(YStoreContext{0, &root});
  const YGraphRange& read = loaded->customShapeGraph.ViewRange();
  EXPECT_EQ(read.MinX, 0.125);
  EXPECT_EQ(read.MaxX, 0.75);
  EXPECT_EQ(read.MinY, 0.25);
  EXPECT_EQ(read.MaxY, 0.875);
}

TEST(YFXCompressorGateTest, EveryGraphEditMarksTheUpdatePending) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  const auto settle = [&] {
    module->ApplyPendingUpdate();
    ASSERT_FALSE(module->IsProcessingUpdatePending());
  };
  settle();
  module->customShape.PointsChanged.ExecuteImmediately(YEnvelopePointsChangedArgs{nullptr, nullptr, 1, 0});
  EXPECT_TRUE(module->IsProcessingUpdatePending());
  settle();
  module->customShape.PointEdited.ExecuteImmediately(YEnvelopePointEditedArgs{nullptr, &module->customShape, {0, 0}});
  EXPECT_TRUE(module->IsProcessingUpdatePending());
}

namespace {

void* UpdateOnSmallStack(void* argument) {
  static_cast<YFXCompressorGate*>(argument)->UpdateProcessing();
  return nullptr;
}

}  // namespace

// Hosts give their audio threads small stacks; the update with everything on builds its curve there.
TEST(YFXCompressorGateTest, AFullCurveBuildsOnASmallStack) {
  std::unique_ptr<YFXCompressorGate> module = MakeCurveGate();
  module->processors[1].panel.SetValue(true);
  module->gatePanel.SetValue(true);
  module->DoNotLimitAbove0dB = true;
  SetCurveValue(module->processors[0].ratio, 4.0);
  SetCurveValue(module->processors[1].ratio, 0.0);
  SetCurveValue(module->processors[1].range, 12.0);
  module->Expander2 = true;
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, UpdateOnSmallStack, module.get()), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  const YEnvelope& curve = AppliedCurve(*module);
  ASSERT_GE(curve.GetPointCount(), 5);
  for (int32_t i = 1; i < curve.GetPointCount(); ++i) {
    EXPECT_LE(curve.GetPoint(i - 1).X, curve.GetPoint(i).X) << i;
    EXPECT_TRUE(std::isfinite(curve.GetPoint(i).Y)) << i;
  }
  EXPECT_EQ(curve.GetPoint(curve.GetPointCount() - 1).X, 1584.893192461113);
}
