// The spectral peak search: which bins count as peaks, the limit and the valleys between peaks.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/spectral/YSpectralPeaks.h"

namespace {

TEST(YSpectralPeaksTest, PeaksStandAboveTwoBinsOnEachSide) {
  //                          0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17
  const std::vector<float> x = {9, 0, 1, 5, 1, 0, 2, 2, 0, 0, 6, 1, 3, 7, 2, 0, 0, 9};
  int32_t peaks[8] = {};
  int32_t bounds[9] = {};
  const int32_t n = static_cast<int32_t>(x.size());
  const int32_t found = FindSpectralPeaks(x.data(), n, peaks, bounds, 8);
  // bin 0 and bin 17 lie outside the scan, 6/7 are a plateau
  ASSERT_EQ(found, 3);
  EXPECT_EQ(peaks[0], 3);
  EXPECT_EQ(peaks[1], 10);
  EXPECT_EQ(peaks[2], 13);
  EXPECT_EQ(bounds[0], 1);
  EXPECT_EQ(bounds[1], 5);   // first of the smallest values between 3 and 10
  EXPECT_EQ(bounds[2], 11);  // 11 holds less than 12
  EXPECT_EQ(bounds[3], n);

  EXPECT_EQ(FindSpectralPeaks(x.data(), n, peaks, nullptr, 2), 2) << "the limit stops the scan";
  EXPECT_EQ(peaks[1], 10);
}

TEST(YSpectralPeaksTest, TooFewValuesGiveNoPeaks) {
  const float x[4] = {0, 1, 5, 1};
  int32_t peaks[4] = {};
  int32_t bounds[1] = {-1};
  EXPECT_EQ(FindSpectralPeaks(x, 4, peaks, bounds, 4), 0);
  EXPECT_EQ(bounds[0], 4);
  const float flat[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(FindSpectralPeaks(flat, 6, peaks, bounds, 4), 0);
  EXPECT_EQ(bounds[0], 6);
}

}  // namespace
