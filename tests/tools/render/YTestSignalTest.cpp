// The built-in test signal: its layout at several rates, its levels and that it repeats exactly.
#include "render/YTestSignal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/system/YException.h"

namespace {

// Checks the generated signal by rebuilding its timeline from section lengths and measuring levels
// inside the sections found that way. The first test works out each section's start from the one
// before it, then hands those sample ranges to the RMS helper, so a misplaced section can also
// show up as a wrong level. The second compares two whole signals sample for sample, then goes
// through the response steps at a low rate.
double RmsDb(const std::vector<float>& s, int64_t from, int64_t to) {
  double sum = 0.0;
  for (int64_t i = from; i < to; ++i) sum += static_cast<double>(s[static_cast<size_t>(i)]) * s[static_cast<size_t>(i)];
  // Ten times the logarithm of the mean square is the RMS in dB. The range must hold at least one
  // sample; pure silence gives minus infinity.
  return 10.0 * std::log10(sum / static_cast<double>(to - from));
}

TEST(YTestSignalTest, SectionsLieWhereTheReportLooksForThem) {
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(rate);
    const YTestSignal s = MakeTestSignal(rate);
    // Each length is rounded to samples before it is multiplied or added, so a step is a whole
    // number of samples: 0.05 s at 44100 Hz is 2205.
    const auto at = [&](double seconds) { return std::llround(seconds * rate); };
    EXPECT_EQ(s.Start(YTestSignal::kCalibration), 0);
    EXPECT_EQ(s.Start(YTestSignal::kResponse), at(1.5));
    EXPECT_EQ(s.Start(YTestSignal::kStaircase), at(1.5) + 60 * at(0.05));
    EXPECT_EQ(s.Start(YTestSignal::kBursts), s.Start(YTestSignal::kStaircase) + 21 * at(0.25));
    EXPECT_EQ(s.Start(YTestSignal::kSideChain), s.Start(YTestSignal::kBursts) + at(3.0) + at(0.05) + at(1.5) + at(1.0) + at(1.5));
    EXPECT_EQ(s.Start(YTestSignal::kNoise), s.Start(YTestSignal::kSideChain) + 3 * at(0.5));
    EXPECT_EQ(s.Length(), s.Start(YTestSignal::kNoise) + at(2.0));
    EXPECT_EQ(static_cast<int64_t>(s.samples.size()), s.Length());
    // The sections add up as 1.5 + 3.0 + 5.25 + 7.05 + 1.5 + 2.0 s.
    EXPECT_NEAR(static_cast<double>(s.Length()) / rate, 20.3, 0.01);

    // A sine's RMS is its peak level - 3.01 dB; the noise is scaled to its RMS exactly.
    const int64_t calibration = s.Start(YTestSignal::kResponse);
    EXPECT_NEAR(RmsDb(s.samples, 0, calibration), -18.0 - 3.0103, 0.01);
    const int64_t step = s.Start(YTestSignal::kStaircase) + 20 * at(0.25);
    EXPECT_NEAR(RmsDb(s.samples, step, step + at(0.25)), 0.0 - 3.0103, 0.01);
    const int64_t bursts = s.Start(YTestSignal::kBursts);
    EXPECT_NEAR(RmsDb(s.samples, bursts, bursts + at(3.0)), -30.0 - 3.0103, 0.01);
    const int64_t burst = bursts + at(3.0) + at(0.05) + at(1.5);
    EXPECT_NEAR(RmsDb(s.samples, burst, burst + at(1.0)), -10.0 - 3.0103, 0.01);
    const int64_t side = s.Start(YTestSignal::kSideChain);
    EXPECT_NEAR(RmsDb(s.samples, side, side + at(0.5)), -60.0 - 3.0103, 0.01);
    EXPECT_NEAR(RmsDb(s.samples, side + at(0.5), side + at(1.0)), -10.0 - 3.0103, 0.01);
    EXPECT_NEAR(RmsDb(s.samples, s.Start(YTestSignal::kNoise), s.Length()), -20.0, 0.001);
    float peak = 0.0f;
    for (const float v : s.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.0f);
  }
}

TEST(YTestSignalTest, RepeatsExactlyAndKeepsStepsAboveNyquistSilent) {
  EXPECT_EQ(MakeTestSignal(48000.0).samples, MakeTestSignal(48000.0).samples);
  const YTestSignal low = MakeTestSignal(8000.0);
  // 20 Hz x 2^(k/6) >= 3600 Hz from k = 45 on.
  const int64_t step = std::llround(0.05 * 8000.0);
  for (int32_t k = 0; k < YTestSignal::kResponseSteps; ++k) {
    double energy = 0.0;
    const int64_t from = low.Start(YTestSignal::kResponse) + k * step;
    for (int64_t i = from + 1; i < from + step; ++i) energy += std::fabs(low.samples[static_cast<size_t>(i)]);
    // Both directions count: step 44, at about 3225 Hz, must sound and step 45, at about 3620 Hz,
    // must be silent.
    EXPECT_EQ(energy == 0.0, YTestSignal::ResponseFrequency(k) >= 3600.0) << "step " << k;
  }
  EXPECT_THROW(MakeTestSignal(4000.0), YException);
}

}  // namespace
