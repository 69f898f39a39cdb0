// The shape transform block goes in the order the modulator's shape expects: the two harmonic
// arrays (last entry first), the twelve harmonic settings, the 7 + 7 shape harmonics, the three
// point sets, the invert switch, the five base settings, the 32 step shapes and the 32 step values.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/YDestructionProbe.h"
#include "model/YModelTestSupport.h"
#include "model/parameters/YShapeTransformParameters.h"

namespace {

class YShapeTransformParametersTest : public model_test::YSystemTest {};

TEST_F(YShapeTransformParametersTest, TeardownOrder) {
  using T = YShapeTransformParameters;
  auto block = std::make_unique<T>();
  T& b = *block;
  // The construction order; the teardown must be its exact reverse.
  std::vector<YEventReceiver*> built;
  for (auto& p : b.StepValues) built.push_back(&p);
  for (auto& p : b.StepShapes) built.push_back(&p);
  for (YEventReceiver* p : {static_cast<YEventReceiver*>(&b.Phase), static_cast<YEventReceiver*>(&b.Skew),
                            static_cast<YEventReceiver*>(&b.FullSkew), static_cast<YEventReceiver*>(&b.Halve),
                            static_cast<YEventReceiver*>(&b.CustomSample)}) {
    built.push_back(p);
  }
  built.push_back(&b.Invert);
  built.push_back(&b.CustomShapePoints);
  built.push_back(&b.ShapeTransformationPoints);
  built.push_back(&b.AmplitudeTransformationPoints);
  for (auto& p : b.ShapeHarmonicLevels) built.push_back(&p);
  for (auto& p : b.ShapeHarmonicPhases) built.push_back(&p);
  for (YGeneratorValueParameter* p : {&b.Scale, &b.Offset}) built.push_back(p);
  for (YGeneratorHarmonicsParameter* p : {&b.Harmonicity, &b.Slope, &b.Fullness, &b.FundamentalMinimum,
                                          &b.SampleRatio, &b.Sharpen, &b.Noise, &b.Clean, &b.Compress,
                                          &b.Harmonize}) {
    built.push_back(p);
  }
  for (auto& p : b.HarmonicLevels) built.push_back(&p);
  for (auto& p : b.HarmonicPhases) built.push_back(&p);
  ASSERT_EQ(built.size(), 32u + 32u + 5u + 1u + 3u + 7u + 7u + 12u + 64u + 64u);

  model_test::YDestructionProbe probe;
  for (YEventReceiver* receiver : built) probe.Watch(*receiver);
  block.reset();
  const std::vector<const YEventReceiver*> expected(built.rbegin(), built.rend());
  ASSERT_EQ(probe.Order().size(), expected.size());
  EXPECT_EQ(probe.Order(), expected);
}

}  // namespace
