// The double block square and exponential, against the scalar results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/kit/YSignalKit.h"

TEST(YSignalKitTest, DoubleSquareAndExpMatchTheScalarResultsInPlace) {
  // The square of 1e-200 underflows to 0, infinity stays infinite under both functions, and
  // exp(-700), near 1e-304, is still a normal double.
  const double inputs[] = {0.0, -1.5, 0.25, 3.0, -700.0, 1e-200, std::numeric_limits<double>::infinity()};
  constexpr int32_t n = sizeof(inputs) / sizeof(inputs[0]);
  double squares[n];
  double exponentials[n];
  for (int32_t i = 0; i < n; ++i) squares[i] = exponentials[i] = inputs[i];
  YSignalKit::Square(squares, squares, n);
  YSignalKit::Exp(exponentials, exponentials, n);
  for (int32_t i = 0; i < n; ++i) {
    // Equality is exact, with no tolerance, so a block path must round as the scalar expression
    // does.
    EXPECT_EQ(squares[i], inputs[i] * inputs[i]) << i;
    EXPECT_EQ(exponentials[i], std::exp(inputs[i])) << i;
  }
  double apart[n];
  YSignalKit::Square(apart, inputs, n);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(apart[i], squares[i]) << i;
  // A count of 0 or less must write nothing; one processed element would turn 5 into 25 or exp(5).
  double untouched = 5.0;
  YSignalKit::Square(&untouched, &untouched, 0);
  YSignalKit::Exp(&untouched, &untouched, -1);
  EXPECT_EQ(untouched, 5.0);
}
