// The eight crossfade laws at the ends, a quarter and the middle, against their formulas' values.
#include "dsp/filters/YCrossfadeLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(YCrossfadeLawTest, EveryLawGivesItsGainsAtTheKeyPositions) {
  const float r = 0.70710677f;                    // sin(pi/4) in single precision
  const float s8 = static_cast<float>(std::sin(M_PI / 8));  // law 2 at 0.25: sin(pi/8), cos(pi/8)
  const float c8 = static_cast<float>(std::cos(M_PI / 8));
  struct Case {
    uint32_t law;
    double x;
    float a;
    float b;
  };
  const Case cases[] = {
      {0, 0.0, 0.0f, 1.0f},  {0, 0.25, 0.0625f, 0.5625f}, {0, 0.5, 0.25f, 0.25f}, {0, 1.0, 1.0f, 0.0f},
      {1, 0.0, 0.0f, 1.0f},  {1, 0.25, 0.25f, 0.75f},     {1, 0.5, 0.5f, 0.5f},   {1, 1.0, 1.0f, 0.0f},
      {2, 0.0, 0.0f, 1.0f},  {2, 0.25, s8, c8},           {2, 0.5, r, r},         {2, 1.0, 1.0f, 0.0f},
      {3, 0.0, 0.0f, 1.0f},  {3, 0.25, 0.5f, 1.0f},       {3, 0.5, 1.0f, 1.0f},   {3, 1.0, 1.0f, 0.0f},
      {4, 0.0, 0.0f, 1.0f},  {4, 0.25, r, 1.0f},          {4, 0.5, 1.0f, 1.0f},   {4, 1.0, 1.0f, 0.0f},
      {5, 0.0, 0.0f, 1.0f},  {5, 0.25, 0.5f, 1.0f},       {5, 0.5, 1.0f, 1.0f},   {5, 1.0, 1.0f, 0.0f},
      {6, 0.0, 0.0f, 1.0f},  {6, 0.25, 1.0f, 1.0f},       {6, 0.5, 1.0f, 1.0f},   {6, 1.0, 1.0f, 0.0f},
      {7, 0.0, 0.0f, 1.0f},  {7, 0.25, 1.0f, 1.0f},       {7, 0.5, 1.0f, 1.0f},   {7, 1.0, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float a = -5.0f;
    float b = -5.0f;
    CrossfadeLaw(c.law, c.x, a, b);
    // Sines of exact multiples of pi/2 come out within a few 1e-17 of 0 and 1.
    EXPECT_NEAR(a, c.a, 1e-7f) << "law " << c.law << " at " << c.x;
    EXPECT_NEAR(b, c.b, 1e-7f) << "law " << c.law << " at " << c.x;
  }
  float a = 0.5f;
  float b = 0.5f;
  CrossfadeLaw(2, 0.5, a, b);
  EXPECT_EQ(a, r);  // exactly the single-precision value
  EXPECT_EQ(b, r);
}

TEST(YCrossfadeLawTest, AnUnknownLawLeavesBothOutputsUntouched) {
  for (uint32_t law : {8u, 9u, 0xFFFFFFFFu}) {
    float a = 3.0f;
    float b = -2.0f;
    CrossfadeLaw(law, 0.5, a, b);
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(b, -2.0f);
  }
}
