// The linear-phase crossover on every tier: the windowed-sinc build (kernel lengths, centring, the
// hybrid limit, latency, bands summing to a delayed impulse) and the build from the analog IIR
// crossover (symmetry, the IIR band magnitudes at the design bins, the sum of the bands, and the
// 12 dB/oct odd band's Nyquist value), with impulses through the block convolution.
#include "dsp/filters/YLinearPhaseCrossover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"
#include "dsp/YTierTestSupport.h"

namespace {

using core_test::ExpectThrows;

// The sum of every band's response to an impulse through the block convolution, n samples.
std::vector<double> BandSum(YLinearPhaseCrossover& crossover, int32_t n) {
  std::vector<double> sum(static_cast<size_t>(n), 0.0);
  for (int32_t b = 0; b < crossover.BandCount; ++b) {
    YLinearPhaseFilterState state;
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    x[0] = 1.0f;
    crossover.Filters[static_cast<size_t>(b)]->Process(state, x.data(), x.data(), n);
    for (int32_t i = 0; i < n; ++i) sum[static_cast<size_t>(i)] += x[static_cast<size_t>(i)];
  }
  return sum;
}

// The largest deviation of a sum from the unit impulse at delay.
double WorstDeviation(const std::vector<double>& sum, int32_t delay) {
  double worst = 0.0;
  for (size_t i = 0; i < sum.size(); ++i) {
    worst = std::max(worst, std::fabs(sum[i] - (static_cast<int32_t>(i) == delay ? 1.0 : 0.0)));
  }
  return worst;
}

// |X[k]| for k = 1 .. e/2 - 1 of an e-point transform of x (the first e samples).
std::vector<double> Magnitudes(const float* x, int32_t e) {
  YFFT fft(true, 1.0f);
  fft.SetSize(e);
  std::vector<float> block(x, x + e);
  fft.Forward(block.data());
  std::vector<double> m(static_cast<size_t>(e / 2), 0.0);
  for (int32_t k = 1; k < e / 2; ++k) m[static_cast<size_t>(k)] = std::hypot(block[2 * k], block[2 * k + 1]);
  return m;
}

class YLinearPhaseCrossoverTierTest : public YTierTest {};

TEST_P(YLinearPhaseCrossoverTierTest, WindowedSincTwoBandsSumToTheDelayedImpulse) {
  YLinearPhaseCrossover crossover;
  const double limit = 1000.0;
  crossover.BuildWindowedSinc(2, &limit, 48000.0, 2048, false);
  ASSERT_EQ(crossover.BandCount, 2);
  ASSERT_EQ(crossover.Filters.size(), 2u);
  for (const auto& filter : crossover.Filters) {
    EXPECT_EQ(filter->GetTapCount(), 2048);
    EXPECT_EQ(filter->GetDesignedLength(), 1025);
    EXPECT_EQ(filter->GetFFTSize(), 4096);
    // 1025 taps centred on 1024: nothing outside 512 .. 1536.
    const float* h = filter->GetTaps();
    for (int32_t i = 0; i < 2048; ++i) {
      if (i < 512 || i > 1536) {
        ASSERT_EQ(h[i], 0.0f) << i;
      }
    }
    for (int32_t j = 1; j <= 512; ++j) ASSERT_EQ(BitsOf(h[1024 - j]), BitsOf(h[1024 + j])) << j;
  }
  EXPECT_NEAR(crossover.Filters[0]->GetTaps()[1024], 2.0 * 1000.0 / 48000.0, 1e-7);
  EXPECT_NEAR(crossover.Filters[1]->GetTaps()[1024], 1.0 - 2.0 * 1000.0 / 48000.0, 1e-7);
  EXPECT_EQ(crossover.GetLatency(), 3072);
  EXPECT_LT(WorstDeviation(BandSum(crossover, 8192), 3072), 1e-6);  // -120 dB
}

TEST_P(YLinearPhaseCrossoverTierTest, WindowedSincBandsOfSixSumToTheDelayedImpulse) {
  YLinearPhaseCrossover crossover;
  const double limits[] = {120.0, 500.0, 2000.0, 6000.0, 14000.0};
  for (bool hybrid : {false, true}) {
    SCOPED_TRACE(hybrid);
    crossover.BuildWindowedSinc(6, limits, 48000.0, 2048, hybrid);
    EXPECT_EQ(crossover.GetLatency(), 3072);
    EXPECT_LT(WorstDeviation(BandSum(crossover, 8192), 3072), 1e-6);
  }
}

TEST(YLinearPhaseCrossoverTest, HybridShortensHighLimitsOnly) {
  YLinearPhaseCrossover crossover;
  const double limits[] = {1000.0, 100.0};
  // (a) 1 kHz: 180 x 48000 / (14.357 x 1000) = 601.8 -> 601 taps; (b) 100 Hz: 6017 > 1025.
  crossover.BuildWindowedSinc(2, &limits[0], 48000.0, 2048, true);
  EXPECT_EQ(crossover.Filters[0]->GetDesignedLength(), 601);
  crossover.BuildWindowedSinc(2, &limits[1], 48000.0, 2048, true);
  EXPECT_EQ(crossover.Filters[0]->GetDesignedLength(), 1025);
  EXPECT_EQ(crossover.GetLatency(), 3072);
  // Fewer than two bands build nothing and add no delay; bad arguments change nothing.
  crossover.BuildWindowedSinc(1, nullptr, 48000.0, 2048, false);
  EXPECT_EQ(crossover.BandCount, 1);
  EXPECT_EQ(crossover.GetLatency(), 0);
  const double bad = -5.0;
  ExpectThrows([&] { crossover.BuildWindowedSinc(2, &bad, 48000.0, 2048, false); }, "Invalid linear-phase crossover.",
               kErrorInvalidArgument);
  ExpectThrows([&] { crossover.BuildWindowedSinc(2, &limits[0], 48000.0, 1000, false); },
               "Invalid linear-phase crossover.", kErrorInvalidArgument);
  EXPECT_EQ(crossover.BandCount, 1);
}

// "Analog LP": each band is symmetric about its centre, has the IIR band's magnitude at the design
// bins, and from 24 dB/oct on the bands sum to the impulse delayed by the latency.
TEST_P(YLinearPhaseCrossoverTierTest, FromIIRKeepsTheAnalogMagnitudesWithLinearPhase) {
  struct Case {
    int32_t slope;
    int32_t length;
  };
  const double limits[] = {300.0, 3000.0};
  for (const Case& c : {Case{3, 2048}, Case{4, 2048}, Case{5, 4096}, Case{6, 4096}, Case{7, 8192}}) {
    SCOPED_TRACE(c.slope);
    YIIRCrossover iir;
    iir.Design(3, limits, 48000.0, c.slope);
    YLinearPhaseCrossover crossover;
    crossover.BuildFromIIR(3, iir, c.length);
    const int32_t e = c.length;
    EXPECT_EQ(crossover.GetLatency(), e + e / 2);
    for (int32_t b = 0; b < 3; ++b) {
      const YLinearPhaseFilter& filter = *crossover.Filters[static_cast<size_t>(b)];
      ASSERT_EQ(filter.GetTapCount(), e);
      ASSERT_EQ(filter.GetFFTSize(), 2 * e);
      const float* h = filter.GetTaps();
      float peak = 0.0f;
      for (int32_t i = 0; i < e; ++i) peak = std::max(peak, std::fabs(h[i]));
      for (int32_t j = 1; j < e / 2; ++j) ASSERT_NEAR(h[e / 2 - j], h[e / 2 + j], 2e-7 * peak) << j;
      // The IIR band's impulse response over the same e samples.
      std::vector<float> impulse(static_cast<size_t>(e), 0.0f);
      impulse[0] = 1.0f;
      YIIRCrossoverState state;
      iir.RunBand(state, b, impulse.data(), impulse.data(), e);
      const std::vector<double> expected = Magnitudes(impulse.data(), e);
      const std::vector<double> actual = Magnitudes(h, e);
      for (int32_t k = 1; k < e / 2; ++k) ASSERT_NEAR(actual[static_cast<size_t>(k)], expected[static_cast<size_t>(k)], 2e-6) << k;
    }
    EXPECT_LT(WorstDeviation(BandSum(crossover, 3 * e), e + e / 2), 1e-6);  // -120 dB
  }
}

// At 12 dB/oct the odd band is negated and keeps its (negative) Nyquist value, so two bands sum to
// the delayed impulse plus an alternating error of -2 / e.
TEST_P(YLinearPhaseCrossoverTierTest, FromIIRAtTwelveDecibelsKeepsTheNegatedNyquist) {
  const double limit = 1000.0;
  YIIRCrossover iir;
  iir.Design(2, &limit, 48000.0, 2);
  YLinearPhaseCrossover crossover;
  crossover.BuildFromIIR(2, iir, 2048);
  const int32_t e = 2048;
  std::vector<double> sum(static_cast<size_t>(e), 0.0);
  for (const auto& filter : crossover.Filters) {
    for (int32_t i = 0; i < e; ++i) sum[static_cast<size_t>(i)] += filter->GetTaps()[i];
  }
  const double error = 2.0 / e;  // -60 dB at e = 2048
  for (int32_t i = 0; i < e; ++i) {
    const double ideal = i == e / 2 ? 1.0 : 0.0;
    ASSERT_NEAR(sum[static_cast<size_t>(i)] - ideal, (i % 2 == 0 ? -error : error), 1e-6) << i;
  }
  // Through the convolution, the same sum arrives 3072 samples after the impulse.
  const std::vector<double> run = BandSum(crossover, 8192);
  for (int32_t i = 2048; i < 2048 + e; ++i) {
    const double ideal = i == 3072 ? 1.0 : 0.0;
    ASSERT_NEAR(run[static_cast<size_t>(i)] - ideal, (i % 2 == 0 ? -error : error), 1e-6) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YLinearPhaseCrossoverTierTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
