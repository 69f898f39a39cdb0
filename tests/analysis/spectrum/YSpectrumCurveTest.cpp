// The four kinds of curve object: what each reads while empty and after frames, and which set-ups
// keep their contents.
#include "analysis/spectrum/YSpectrumCurve.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kCurveFFT = 8;  // frames of 4 values

std::vector<float> FlatFrame(float value) { return std::vector<float>(kCurveFFT / 2, value); }

// The buffer is sized from Size(), so Get must write exactly that many values, half the FFT size.
std::vector<float> Read(const YSpectrumCurve& a) {
  std::vector<float> out(static_cast<size_t>(a.Size()));
  a.Get(out.data());
  return out;
}

}  // namespace

// The numbers 0 to 3 select the kind, and other numbers give null. The created object lives until
// the end of its statement, so the raw pointer is still valid during the cast.
TEST(YSpectrumCurveTest, FactoryMakesTheFourKinds) {
  EXPECT_NE(dynamic_cast<YSpectrumAverage*>(CreateSpectrumCurve(0).get()), nullptr);
  EXPECT_NE(dynamic_cast<YSpectrumLongTermAverage*>(CreateSpectrumCurve(1).get()), nullptr);
  EXPECT_NE(dynamic_cast<YSpectrumPeakDecay*>(CreateSpectrumCurve(2).get()), nullptr);
  EXPECT_NE(dynamic_cast<YSpectrumPeakHold*>(CreateSpectrumCurve(3).get()), nullptr);
  EXPECT_EQ(CreateSpectrumCurve(4), nullptr);
  EXPECT_EQ(CreateSpectrumCurve(-1), nullptr);
}

TEST(YSpectrumAverageTest, ReadsTheFloorWhileEmptyThenTheMeanOfTheLastFrames) {
  YSpectrumAverage average;
  average.Configure(3, kCurveFFT, 10.0);
  EXPECT_EQ(average.Size(), 4);
  // The empty reading is ln(1e-10) = -23.02585; the curves work in natural logarithms.
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -23.02585f);
  average.Add(FlatFrame(-2.0f).data());
  // The mean runs over the frames received, not over the ring length: one frame of -2 in a ring of
  // three reads -2, not -2/3.
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -2.0f);
  average.Add(FlatFrame(-4.0f).data());
  average.Add(FlatFrame(-6.0f).data());
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -4.0f);
  // The ring now holds -4, -6 and -8, whose mean is -6.
  average.Add(FlatFrame(-8.0f).data());  // -2 leaves the ring
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -6.0f);
  EXPECT_EQ(average.Fill(), 3);

  average.Configure(3, kCurveFFT, 20.0);  // unchanged sizes keep the contents
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -6.0f);
  average.Configure(2, kCurveFFT, 20.0);  // a new length starts over
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -23.02585f);
  average.Add(FlatFrame(-1.0f).data());
  average.Reset();
  EXPECT_EQ(average.Fill(), 0);
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -23.02585f);
}

TEST(YSpectrumAverageTest, RingStaysWithinItsMemoryCapForAnyLength) {
  YSpectrumAverage average;
  // A frame has 32768 values here, so the requested ring would need about 2^46 values. The length
  // is cut until the whole ring exactly fills the cap, and the product is taken in 64 bits.
  average.Configure(2147483647, 65536, 1.0);
  EXPECT_EQ(int64_t{average.RingSize()} * average.Size(), YSpectrumCurve::kMaxRingValues);
}

TEST(YSpectrumLongTermAverageTest, LeavesOutFramesWhoseLoudestBinIsQuiet) {
  YSpectrumLongTermAverage average;
  average.Configure(1, kCurveFFT, 10.0);
  for (float v : Read(average)) EXPECT_FLOAT_EQ(v, -23.02585f);
  std::vector<float> quiet = FlatFrame(-20.0f);
  // The loudest bin decides for the whole frame: at -9.3 it misses the limit, so the count stays
  // at 0.
  quiet[2] = -9.3f;  // below ln 1e-4 = -9.2103
  average.Add(quiet.data());
  EXPECT_EQ(average.Count(), 0);
  std::vector<float> loud = FlatFrame(-20.0f);
  // One bin just above the limit lets the whole frame in, including its bins at -20. The means are
  // then (-20 - 2) / 2 = -11 and (-9.2 - 2) / 2 = -5.6.
  loud[1] = -9.2f;
  average.Add(loud.data());
  average.Add(FlatFrame(-2.0f).data());
  EXPECT_EQ(average.Count(), 2);
  const std::vector<float> mean = Read(average);
  EXPECT_FLOAT_EQ(mean[0], -11.0f);
  EXPECT_FLOAT_EQ(mean[1], -5.6f);
  average.Configure(5, kCurveFFT, 1.0);  // only the size matters
  EXPECT_EQ(average.Count(), 2);
}

TEST(YSpectrumPeakDecayTest, StartsAtTheFloorAndFallsOnePerSecondOfFrames) {
  YSpectrumPeakDecay peaks;
  peaks.Configure(1, kCurveFFT, 4.0);  // four frames a second
  for (float v : Read(peaks)) EXPECT_FLOAT_EQ(v, -400.0f);
  peaks.Add(FlatFrame(-10.0f).data());
  // Each frame lowers the peak by 1/4, so four quiet frames take it from -10 to -11, still far
  // above the -50 coming in.
  for (int i = 0; i < 4; ++i) peaks.Add(FlatFrame(-50.0f).data());
  for (float v : Read(peaks)) EXPECT_FLOAT_EQ(v, -11.0f);
  peaks.Add(FlatFrame(-3.0f).data());  // a louder frame takes over at once
  for (float v : Read(peaks)) EXPECT_FLOAT_EQ(v, -3.0f);
  peaks.Configure(1, kCurveFFT, 2.0);  // a new rate keeps the peaks, decays faster
  // The step per frame is -1 divided by the frame rate: -1 / 2 = -0.5.
  EXPECT_FLOAT_EQ(peaks.Decay(), -0.5f);
  for (float v : Read(peaks)) EXPECT_FLOAT_EQ(v, -3.0f);
  peaks.Reset();
  for (float v : Read(peaks)) EXPECT_FLOAT_EQ(v, -400.0f);
}

TEST(YSpectrumPeakHoldTest, KeepsTheMaximumOfEveryBin) {
  YSpectrumPeakHold peaks;
  peaks.Configure(1, kCurveFFT, 4.0);
  std::vector<float> a = FlatFrame(-30.0f), b = FlatFrame(-40.0f);
  a[0] = -5.0f;
  b[3] = -1.0f;
  peaks.Add(a.data());
  peaks.Add(b.data());
  for (int i = 0; i < 10; ++i) peaks.Add(FlatFrame(-60.0f).data());
  // Exact comparison works because a maximum passes on one of its inputs without arithmetic. The
  // ten frames at -60 show that nothing decays.
  EXPECT_EQ(Read(peaks), (std::vector<float>{-5.0f, -30.0f, -30.0f, -1.0f}));
  peaks.Configure(7, kCurveFFT, 1.0);
  EXPECT_EQ(Read(peaks)[0], -5.0f);
  // Doubling the FFT size gives 8 values per frame, so the old peaks no longer fit and the curve
  // restarts at its floor of -400.
  peaks.Configure(7, 2 * kCurveFFT, 1.0);
  EXPECT_EQ(Read(peaks), std::vector<float>(kCurveFFT, -400.0f));
}
