/*
 * Checks the rendered shape tables, the step curves and the shape-mix setting against values
 * worked out in the tests themselves. The fixture builds the shared tables once, and the table
 * tests then read them at chosen indices, comparing with closed formulas or with mirrored points
 * of the same data. A separate render into local buffers is compared byte for byte with the shared
 * result. The last tests cover a position between two shapes: how its blend becomes text, and how
 * YShapeMixSetting limits, snaps and formats a double that the caller owns.
 */
#include "model/generator/YGeneratorShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "model/generator/YShapeMixSetting.h"
#include "model/generator/YGeneratorTestSupport.h"

namespace {

using generator_test::kPi;

class YGeneratorShapesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of this suite, so the tests share the built tables and must
  // only read them.
  static void SetUpTestSuite() { BuildGeneratorShapes(); }
};

TEST_F(YGeneratorShapesTest, QuarterWaveShapesPeakAtAQuarterCycleWithOddHalfWaveSymmetry) {
  for (int32_t s = 0; s <= 5; ++s) {
    const float* t = ShapeTable(s).Values;
    SCOPED_TRACE(ShapeTable(s).Name);
    EXPECT_EQ(t[2048], 1.0f);
    EXPECT_EQ(t[6144], -1.0f);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[4096], 0.0f);
    // The comparisons are exact, so the other three quarters must hold the same floats as the
    // first, with only the sign changed. Recomputing them through std::sin could differ in the
    // last bit. For j = 2047 the points are 2049, 6143 and 6145, right beside the peaks.
    for (int32_t j : {1, 700, 2047}) {
      EXPECT_EQ(t[4096 - j], t[j]);
      EXPECT_EQ(t[4096 + j], -t[j]);
      EXPECT_EQ(t[8192 - j], -t[j]);
    }
  }
}

TEST_F(YGeneratorShapesTest, ShapesMatchTheirDefinitions) {
  // About 0.7071, which makes the powers easy to check: its square is 0.5, its fourth power 0.25
  // and its eighth 0.0625.
  const double s1024 = std::sin(kPi / 4.0);  // sin(2 pi 1024 / 8192)
  struct Case {
    int32_t shape;
    int32_t index;
    double expected;
  } const cases[] = {
      {0, 1024, std::pow(0.5, 4.0)},
      {1, 1024, 0.5},
      {2, 1024, std::pow(s1024, 8.0)},
      {3, 1024, std::pow(s1024, 4.0)},
      {4, 1024, s1024 * s1024},
      {5, 1024, s1024},
      {6, 1024, 0.5 * s1024 + 0.3 * 1.0 + 0.1 * 0.0},
      {9, 1024, std::sqrt(s1024)},
      {10, 1024, std::pow(s1024, 0.2)},  // exponent 0.2, not 0.25
      {11, 0, 0.0},
      {11, 5, 5.0 / 15.0},
      {11, 4090, 5.0 / 15.0},
      {11, 4101, -5.0 / 15.0},
      {11, 8186, -5.0 / 15.0},
      {11, 16, 1.0},
      {11, 5000, -1.0},
      {12, 1000, 1.0},
      {12, 4096, 0.0},
      {12, 7000, -1.0},
      {13, 0, 1.0},
      {13, 6144, -0.5},
      {14, 0, 38 * 2.0 / 32767.0 - 1.0},
      {15, 0, -0.920188},
      {15, 1, ((1111917978u ^ 0xCCDD1122u) % 1000000u) * 0.000002 - 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ShapeTable(c.shape).Values[c.index], c.expected, 1e-6) << ShapeTable(c.shape).Name << " at " << c.index;
  }
  // Disharmonics fades in over its first 1024 points and out over its last.
  EXPECT_EQ(ShapeTable(8).Values[0], 0.0f);
  EXPECT_EQ(ShapeTable(8).Values[8191], 0.0f);
  // Point 512 is a sixteenth of a cycle, about halfway up the fade-in. The fade is linear and
  // reaches 1 at point 1023, hence the factor 512 / 1023 below.
  const double th = 2.0 * kPi * 512 / 8192;
  const double raw = 0.3 * std::sin(th) + 0.2 * (std::sin(1.1 * th) + std::sin(1.2 * th) + std::sin(1.3 * th)) +
                     0.1 * std::sin(1.4 * th);
  EXPECT_NEAR(ShapeTable(8).Values[512], raw * 512 / 1023, 1e-6);
  // More harmonics adds to Harmonics as stored.
  EXPECT_NEAR(ShapeTable(7).Values[256], ShapeTable(6).Values[256] + 0.05 * std::sin(kPi / 2.0) + 0.02 * std::sin(kPi),
              1e-6);
  EXPECT_STREQ(ShapeTable(kShapeTriangle).Name, "Triangle");
  EXPECT_STREQ(ShapeTable(kShapeSine).Name, "Sine");
  EXPECT_STREQ(ShapeTable(kShapeRectangle).Name, "Rectangle");
  EXPECT_STREQ(ShapeTable(kShapeSaw).Name, "Saw");
}

TEST_F(YGeneratorShapesTest, StepCurvesMatchTheirDefinitions) {
  // A step curve has 1024 points and x runs from 0 to 1 inclusive, hence the division by 1023.
  // Here x is about 0.293, so curve 24 is in the second of its four humps: 4x - 1 is about 0.173,
  // scaled by 0.8 + 0.2x, about 0.859.
  const double x = 300 / 1023.0;
  struct Case {
    int32_t curve;
    int32_t j;
    double expected;
  } const cases[] = {
      {0, 300, 1.0},
      {1, 300, x},
      {2, 300, 1.0 - x},
      {3, 300, x * x},
      {5, 300, std::pow(x, 4.0)},
      {7, 300, std::sqrt(x)},
      {9, 300, std::pow(x, 0.25)},
      {11, 300, 0.5 + 0.5 * std::sin(kPi * x - kPi / 2.0)},
      {13, 300, std::pow(0.5 + 0.5 * std::cos(kPi * x - kPi / 2.0), 8.0)},
      {15, 511, 0.0},
      {15, 512, 1.0},
      {16, 511, 1.0},
      {16, 512, 0.0},
      {17, 300, 1.0 - std::fabs(2.0 * x - 1.0)},
      {18, 300, std::fabs(2.0 * x - 1.0)},
      {19, 300, 0.5 + 0.5 * std::sin(2.0 * kPi * x - kPi / 2.0)},
      {21, 300, std::pow(x, 1.6)},
      {22, 300, std::pow(2.0 * x, 1.6) * (0.8 + 0.2 * x)},
      {24, 300, std::pow(4.0 * x - 1.0, 1.6) * (0.8 + 0.2 * x)},
      {25, 300, std::pow(x, 0.625)},
      {27, 300, std::pow(3.0 * x, 0.625) * (0.8 + 0.2 * x)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(StepShapeTable(c.curve).Values[c.j], c.expected, 1e-6) << "curve " << c.curve << " at " << c.j;
  }
  // Each of these odd curves is followed by its reversal: point 100 equals point 1023 - 100 = 923.
  // Equality is exact, so a mirror has to reproduce the stored floats.
  for (int32_t n : {1, 3, 5, 7, 9, 11, 13}) EXPECT_EQ(StepShapeTable(n + 1).Values[100], StepShapeTable(n).Values[923]);
  // The wobble mirrors sit eight places after their sources instead of next to them: 29 reverses
  // 21, and 36 reverses 28.
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(StepShapeTable(29 + i).Values[10], StepShapeTable(21 + i).Values[1013]) << i;
  }
  EXPECT_STREQ(StepShapeTable(24).Name, "Wobble 4");
  EXPECT_STREQ(StepShapeTable(25).Name, "Wobble 1");
  EXPECT_STREQ(StepShapeTable(36).Name, "Wobble 4 mirror");
}

TEST_F(YGeneratorShapesTest, AFreshBuildEqualsTheSharedTables) {
  std::vector<YShapeTable> shapes(kShapeCount);
  std::vector<YStepShapeTable> steps(kStepShapeCount);
  // Rendering must be repeatable, the noise shape included. memcmp is stricter than comparing
  // floats, since it also tells 0.0 from -0.0.
  RenderGeneratorShapes(shapes.data(), steps.data());
  for (int32_t s = 0; s < kShapeCount; ++s) {
    EXPECT_EQ(std::memcmp(shapes[s].Values, ShapeTable(s).Values, sizeof shapes[s].Values), 0) << s;
  }
  for (int32_t s = 0; s < kStepShapeCount; ++s) {
    EXPECT_EQ(std::memcmp(steps[s].Values, StepShapeTable(s).Values, sizeof steps[s].Values), 0) << s;
  }
}

TEST_F(YGeneratorShapesTest, ShapeMixTextNamesTheBlend) {
  // The whole part of the value picks a shape and the fraction is the share of the next one: 2.3
  // gives 70% of shape 2 and 30% of shape 3. A share that rounds to 0% is dropped, leaving one
  // bare name. Values outside 0 to 15 take the nearest end, and NaN takes the first shape.
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {15.0, "Mess"},
      {0.0, "Exponential"},
      {14.999, "Mess"},  // rounds to 100 %
      {5.004, "Sine"},   // rounds to 0 %
      {2.3, "70% Sine power 8, 30% Sine power 4"},
      {13.5, "50% Saw, 50% Noise"},
      {-4.0, "Exponential"},
      {99.0, "Mess"},
      {std::nan(""), "Exponential"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShapeMixText(c.value).ToUTF8(), c.text) << c.value;
}

TEST(YShapeMixSettingTest, ABoundValueOutsideTheRangeIsLimitedAndMarked) {
  // Construction writes the limited value back through the pointer, so the caller's own variable
  // changes from 20 to 15. The default is the limited value too.
  double shape = 20.0;
  YShapeMixSetting setting(&shape);
  EXPECT_EQ(shape, 15.0);
  EXPECT_EQ(setting.GetDefault(), 15.0);
  EXPECT_TRUE(setting.WasChanged());
  EXPECT_EQ(setting.GetID().ToString().ToUTF8(), "value");

  double inside = 7.5;
  YShapeMixSetting plain(&inside);
  EXPECT_EQ(inside, 7.5);
  EXPECT_FALSE(plain.WasChanged());
  EXPECT_EQ(plain.GetStep(), 0.01);
  EXPECT_EQ(plain.GetBigStep(), 0.1);
  EXPECT_EQ(plain.GetQuantizationStep(), 0.01);
  EXPECT_EQ(plain.GetInverseQuantizationStep(), 100.0);
}

TEST(YShapeMixSettingTest, QuantizesToItsStepAndFormatsTheBlend) {
  double shape = 2.304;
  YShapeMixSetting setting(&shape);
  // Clears the flag first, so that the later WasChanged check can only be met by Quantize.
  setting.ClearChanged();
  setting.Quantize();
  EXPECT_NEAR(shape, 2.3, 1e-12);
  EXPECT_TRUE(setting.WasChanged());
  EXPECT_EQ(setting.FormatValue().ToUTF8(), "70% Sine power 8, 30% Sine power 4");
  EXPECT_EQ(setting.FormatNormalized(1.0).ToUTF8(), "Mess");
  // A normalized value spans the whole range: 1/3 of 15 is 5, exactly on Sine.
  EXPECT_EQ(setting.FormatNormalized(1.0 / 3.0).ToUTF8(), "Sine");

  YXMLItem definition(YString("setting"));
  definition.SetAttribute(YHashedName(YString("step")), YVariant(0.5));
  setting.LoadDefinition(definition);
  EXPECT_EQ(setting.GetQuantizationStep(), 0.5);
  EXPECT_EQ(setting.GetInverseQuantizationStep(), 2.0);
  // With step 0.5 the inverse is 2: 14.8 * 2 = 29.6 rounds to 30, and 30 / 2 = 15.
  shape = 14.8;
  setting.Quantize();
  EXPECT_EQ(shape, 15.0);

  // A step that cannot quantize means no snapping, as for every stepped setting.
  definition.SetAttribute(YHashedName(YString("step")), YVariant(0.0));
  setting.LoadDefinition(definition);
  EXPECT_EQ(setting.GetQuantizationStep(), 0.0);
  shape = 2.345;
  setting.Quantize();
  EXPECT_EQ(shape, 2.345);
}

}  // namespace
