// The logarithmic bin map: its frequencies and positions, the dense and sparse parts, mapping in
// the log and linear domains, mean and maximum, and maps that cannot be built.
#include "dsp/spectral/YSpectrumBinMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

TEST(YSpectrumBinMapTest, FrequenciesPositionsAndTheDensePart) {
  YSpectrumBinMap map;
  map.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
  ASSERT_EQ(map.PointCount(), 1024);
  EXPECT_FLOAT_EQ(map.Frequencies()[0], 20.0f);
  EXPECT_FLOAT_EQ(map.Frequencies()[1023], 20000.0f);
  EXPECT_NEAR(map.Frequencies()[341], 20.0 * std::pow(1000.0, 341.0 / 1023.0), 1e-3);
  EXPECT_DOUBLE_EQ(map.PointsPerDecade(), 1024.0 / 3.0);
  EXPECT_NEAR(map.BinPositions()[0], 20.0 * 4096 / 48000, 1e-5);
  // Above half the rate less 1 Hz the positions stop.
  YSpectrumBinMap low;
  low.Setup(1024, 100, 8000.0, 20.0, 20000.0);
  EXPECT_NEAR(low.BinPositions()[99], 3999.0 * 1024 / 8000, 1e-3);

  const float* p = map.BinPositions();
  const int32_t dense = map.DenseCount();
  ASSERT_GT(dense, 1);
  ASSERT_LT(dense, 1024);
  for (int32_t i = 1; i < dense; ++i) ASSERT_LE(p[i] - p[i - 1], 1.0f) << i;
  EXPECT_GT(p[dense] - p[dense - 1], 1.0f);
  EXPECT_EQ(map.BinCount(), static_cast<int32_t>(p[dense]) + 2);
}

TEST(YSpectrumBinMapTest, MapsBinsInBothDomainsByMeanOrMaximum) {
  YSpectrumBinMap map;
  map.Setup(2048, 512, 44100.0, 20.0, 20000.0);
  const float* p = map.BinPositions();
  const int32_t dense = map.DenseCount();
  std::vector<float> bins(1024);
  for (int32_t b = 0; b < 1024; ++b) bins[b] = static_cast<float>(b + 1);
  std::vector<float> out(512);
  for (uint8_t useMaximum : {0, 1}) {
    // A straight line of bins: the dense points interpolate it exactly, the sparse ones take the
    // mean or the largest of their bins.
    map.MapBins(bins.data(), out.data(), useMaximum, 1);
    for (int32_t i = 0; i < dense; ++i) ASSERT_NEAR(out[i], p[i] + 1.0f, 1e-3) << i;
    for (int32_t i = dense; i < 512; ++i) {
      const auto lo = static_cast<int32_t>(p[i - 1]);
      const auto hi = static_cast<int32_t>(p[i]);
      const float expected = useMaximum != 0 ? static_cast<float>(hi) : (lo + hi - 1) / 2.0f + 1.0f;
      ASSERT_NEAR(out[i], expected, 1e-3) << i;
    }
  }
  // A constant spectrum stays constant, through the logarithm too.
  std::vector<float> flat(1024, 0.25f);
  map.MapBins(flat.data(), out.data(), 0, 0);
  for (int32_t i = 0; i < 512; ++i) ASSERT_NEAR(out[i], 0.25f, 1e-6) << i;
}

TEST(YSpectrumBinMapTest, APeakBetweenTwoPointsKeepsItsHeight) {
  YSpectrumBinMap map;
  map.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
  // A peak at bin 10 with falling neighbours; a display point close to it reads near its height by
  // the cubic, where straight interpolation of the logarithms would fall short.
  std::vector<float> bins(2048, 1e-6f);
  bins[9] = 0.25f;
  bins[10] = 1.0f;
  bins[11] = 0.25f;
  std::vector<float> out(1024);
  map.MapBins(bins.data(), out.data(), 0, 0);
  const float* p = map.BinPositions();
  int32_t near = 0;
  for (int32_t i = 0; i < map.DenseCount(); ++i) {
    if (std::fabs(p[i] - 10.0f) < 0.05f) {
      EXPECT_GT(out[i], 0.95f) << "point " << i << " at bin " << p[i];
      ++near;
    }
  }
  EXPECT_GT(near, 0);
}

TEST(YSpectrumBinMapTest, MapsThatCannotBeBuiltAreEmpty) {
  struct Case {
    int32_t size, count;
    double rate, first, last;
  };
  const Case cases[] = {{4096, 1, 48000.0, 20.0, 20000.0}, {4096, 1024, 0.0, 20.0, 20000.0},
                        {2, 1024, 48000.0, 20.0, 20000.0},  {4096, 1024, 48000.0, 0.0, 20000.0},
                        {4096, 1024, 48000.0, 500.0, 20.0}};
  for (const Case& c : cases) {
    YSpectrumBinMap map;
    map.Setup(c.size, c.count, c.rate, c.first, c.last);
    EXPECT_EQ(map.DenseCount(), 0);
    std::vector<float> bins(4096, 1.0f), out(1024, 5.0f);
    map.MapBins(bins.data(), out.data(), 0, 0);  // nothing to read, nothing beyond the points written
    if (map.PointCount() == 0) {
      EXPECT_EQ(out[0], 5.0f);
    }
  }
}
