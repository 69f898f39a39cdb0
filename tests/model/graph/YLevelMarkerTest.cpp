// The modulators' level marks: -80 dB at the bottom, 0 dB at the top, and the value text
// written by the caller's formatter; the graph object's defaults they start from.
#include "model/graph/YLevelMarker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/text/YValueText.h"
#include "model/graph/YGraphObject.h"

namespace {

// FormatDecibels is handed a linear gain here, so the decibel value is converted first: -6 becomes
// 10^(-6/20) = 10^-0.3, about 0.501.
YString DecibelText(double value, const void* context) {
  (void)context;
  return FormatDecibels(std::pow(10.0, value / 20.0));
}

}  // namespace

TEST(YLevelMarkerTest, MapsMinus80DecibelsToTheBottomAndZeroToTheTop) {
  const YLevelMarker mark{};
  struct Case {
    double decibels, position;
  };
  // The position is (dB + 80) / 80, so -20 gives 60 / 80 = 0.75. Neither direction clamps: 12 dB
  // maps to 92 / 80 = 1.15 and -100 dB to -20 / 80 = -0.25, and both convert back.
  const Case cases[] = {{-80.0, 0.0}, {0.0, 1.0}, {-40.0, 0.5}, {-20.0, 0.75}, {12.0, 1.15}, {-100.0, -0.25}};
  for (const Case& c : cases) {
    EXPECT_NEAR(mark.ValueToGraph(c.decibels), c.position, 1e-12) << c.decibels;
    EXPECT_NEAR(mark.GraphToValue(c.position), c.decibels, 1e-12) << c.position;  // FromAxis(x) = 80x - 80
  }
}

TEST(YLevelMarkerTest, TheMarkerKindIsTheIdentityAndWritesThroughTheCallersFormatter) {
  const YGraphMarker plain;
  EXPECT_EQ(plain.ValueToGraph(0.3), 0.3);
  EXPECT_EQ(plain.GraphToValue(-7.5), -7.5);

  const YLevelMarker mark{};
  const YGraphMarker& asMarker = mark;
  // Called through the base reference, as code that knows only YGraphMarker would call it. The
  // expected text uses -6 / 20 = -0.3 as its exponent, and a formatter without a function yields
  // an empty text.
  EXPECT_EQ(asMarker.FormatValue({&DecibelText, nullptr}, -6.0).ToUTF8(), FormatDecibels(std::pow(10.0, -0.3)).ToUTF8());
  EXPECT_TRUE(asMarker.FormatValue({}, -6.0).IsEmpty());
  int calls = 0;
  // The lambda captures nothing, so it can serve as a plain function pointer; the counter
  // therefore travels through the context. Casting the const away is allowed because calls itself
  // is not const.
  const YGraphValueFormatter counting{[](double, const void* context) {
                                        ++*static_cast<int*>(const_cast<void*>(context));
                                        return YString("x");
                                      },
                                      &calls};
  EXPECT_EQ(mark.FormatValue(counting, 1.0).ToUTF8(), "x");
  EXPECT_EQ(calls, 1);
}

TEST(YLevelMarkerTest, AGraphObjectStartsWithItsDefaults) {
  YLevelMarker mark;
  EXPECT_EQ(mark.GetColor(), 0xFFFFFFu);
  EXPECT_EQ(mark.GetAlphaFactor(), 0.9f);
  EXPECT_EQ(mark.GetColorIndex(), 2);  // the level marks' own
  EXPECT_EQ(mark.GetOptions(), 0);
  EXPECT_EQ(mark.GetXRange().min, 0.0);
  EXPECT_EQ(mark.GetXRange().max, 1.0);
  EXPECT_EQ(mark.GetYRange().min, 0.0);
  EXPECT_EQ(mark.GetYRange().max, 1.0);
  EXPECT_TRUE(mark.GetName().IsEmpty());
  mark.SetName(YString("Level Min"));
  EXPECT_EQ(mark.GetName().ToUTF8(), "Level Min");
}
