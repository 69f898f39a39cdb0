// The frame geometry rule, the YFFT engine and the overlapped-frame processor.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "core/system/YException.h"
#include "dsp/YDspTestSupport.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSpectralFrameProcessor.h"
#include "dsp/YTierTestSupport.h"

namespace {

using dsp_test::kTwoPi;

std::vector<float> UniformNoise(size_t n, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (float& v : x) v = distribution(generator);
  return x;
}

TEST(YFrameGeometryTest, Rule) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int32_t n;
    double overlap;
    int32_t overlapSamples;
    int32_t hop;
    double overlapFraction;
  };
  const Case cases[] = {
      {1024, 0.875, 896, 128, 0.875}, {4096, 0.875, 3584, 512, 0.875}, {1024, 0.5, 512, 512, 0.5},
      {1024, 0.0, 0, 1024, 0.0},      {1024, 1.0, 1023, 1, 1023.0 / 1024}, {1000, 0.3333, 333, 667, 0.333},
      {8, 2.0, 7, 1, 7.0 / 8},        {8, -0.5, 0, 8, 0.0},             {8, nan, 0, 8, 0.0},
      {1, 0.875, 0, 1, 0.0},          {0, 0.875, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    YFrameGeometry g;
    g.frameSize = c.n;
    g.overlap = c.overlap;
    g.Apply();
    EXPECT_EQ(g.overlapSamples, c.overlapSamples) << c.n << " " << c.overlap;
    EXPECT_EQ(g.GetHop(), c.hop) << c.n << " " << c.overlap;
    EXPECT_DOUBLE_EQ(g.overlapFraction, c.overlapFraction) << c.n << " " << c.overlap;
    if (!std::isnan(c.overlap)) {
      EXPECT_DOUBLE_EQ(g.hopRatio, 1.0 - c.overlap);
    }
  }
}

TEST(YFFTTest, ScalingGainAndSize) {
  YFFT fft;
  EXPECT_EQ(fft.GetSize(), 0);
  EXPECT_TRUE(fft.GetDivideInverse());
  EXPECT_EQ(fft.GetGain(), 1.0f);
  EXPECT_FALSE(fft.HasGain());
  fft.SetGain(0.5f);
  EXPECT_TRUE(fft.HasGain());

  fft.SetSize(256);
  EXPECT_EQ(fft.GetOrder(), 8);
  const std::vector<float> x = UniformNoise(256, 1);
  std::vector<float> data = x;
  fft.Forward(data.data());
  fft.Inverse(data.data());
  for (int32_t i = 0; i < 256; ++i) ASSERT_NEAR(data[i], x[i], 1e-6) << i;
  fft.SetDivideInverse(false);
  fft.Forward(data.data());
  fft.Inverse(data.data());
  for (int32_t i = 0; i < 256; ++i) ASSERT_NEAR(data[i], 256.0 * x[i], 256e-6) << i;

  fft.SetSize(256);  // unchanged
  EXPECT_EQ(fft.GetSize(), 256);
  EXPECT_THROW(fft.SetSize(100), YException);
  EXPECT_EQ(fft.GetSize(), 256);
  fft.SetSize(0);
  EXPECT_EQ(fft.GetSize(), 0);
}

// Records what reaches the hooks.
class Recorder : public YSpectralFrameProcessor {
 public:
  Recorder(int32_t n, double overlap) {
    SetFrameSize(n);
    SetOverlap(overlap);
    Configure();
  }
  std::vector<std::vector<float>> frames, windowed, spectra;
  float mark = 0.0f;  // written by OnFrame into the last sample when not 0

 protected:
  void OnFrame(int32_t n, float* frame) override {
    frames.emplace_back(frame, frame + n);
    if (mark != 0.0f) frame[n - 1] = mark;
  }
  void OnWindowedFrame(int32_t n, float* frame) override { windowed.emplace_back(frame, frame + n); }
  void OnSpectrum(int32_t n, float* spectrum) override { spectra.emplace_back(spectrum, spectrum + n); }
};

TEST(YSpectralFrameProcessorTest, NewProcessor) {
  Recorder p(0, 0.875);
  EXPECT_EQ(p.GetGeometry().frameSize, 0);
  EXPECT_EQ(p.GetGeometry().overlap, 0.875);
  EXPECT_EQ(p.GetWindow().GetType(), kWindowHann);
  EXPECT_EQ(p.GetWindow().GetKaiserAttenuation(), 170.0);
  // Unconfigured (N = 0): returns at once instead of waiting for a frame that can never fill.
  const std::vector<float> x = UniformNoise(100, 2);
  p.Process(x.data(), 100);
  p.Reset();
  EXPECT_TRUE(p.frames.empty());
  EXPECT_EQ(p.GetFill(), 0);
}

// Frame counts for a few geometries, fed in one block, one sample at a time and in uneven blocks.
TEST(YSpectralFrameProcessorTest, FramesPerStream) {
  struct Case {
    int32_t n;
    double overlap;
    int32_t samples;
    size_t spectra;
  };
  const Case cases[] = {
      {64, 0.5, 3 * 64, 5},     // from empty: 64, then every 32
      {64, 0.0, 3 * 64, 3},     // every frame starts fresh
      {64, 1.0, 64 + 9, 10},    // a hop of one sample
      {1024, 0.875, 2048, 9},   // hop 128
      {64, 0.5, 63, 0},         // not yet a frame: only stored
  };
  for (const Case& c : cases) {
    const std::vector<float> x = UniformNoise(c.samples, 3);
    for (int32_t block : {c.samples, 1, 7, 100}) {
      Recorder p(c.n, c.overlap);
      for (int32_t at = 0; at < c.samples; at += block) p.Process(x.data() + at, std::min(block, c.samples - at));
      ASSERT_EQ(p.spectra.size(), c.spectra) << c.n << " " << c.overlap << " block " << block;
      const int32_t hop = p.GetGeometry().GetHop();
      for (size_t j = 0; j < p.frames.size(); ++j) {
        const std::vector<float> expected(x.begin() + j * hop, x.begin() + j * hop + c.n);
        ASSERT_EQ(p.frames[j], expected) << "frame " << j;
      }
      const int32_t fill = p.spectra.empty() ? c.samples
                                             : p.GetGeometry().overlapSamples +
                                                   (c.samples - c.n) % hop;
      EXPECT_EQ(p.GetFill(), fill) << c.n << " " << c.overlap;
    }
  }
}

class YSpectralFrameProcessorTierTest : public YTierTest {};

// The windowed frame is the frame times the Hann window, and the spectrum its DFT in Perm packing
// (checked against a double-precision DFT on every tier).
TEST_P(YSpectralFrameProcessorTierTest, WindowAndSpectrum) {
  const int32_t n = 64;
  Recorder p(n, 0.5);
  const std::vector<float> x = UniformNoise(2 * n, 4);
  p.Process(x.data(), 2 * n);
  ASSERT_EQ(p.spectra.size(), 3u);
  for (size_t j = 0; j < 3; ++j) {
    std::vector<double> w(n);
    for (int32_t i = 0; i < n; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(kTwoPi * i / (n - 1));
      w[i] = p.frames[j][i] * hann;
      ASSERT_NEAR(p.windowed[j][i], w[i], 1e-7) << j << " " << i;
    }
    for (int32_t k = 0; k <= n / 2; ++k) {
      std::complex<double> sum = 0;
      for (int32_t i = 0; i < n; ++i) sum += w[i] * std::polar(1.0, -kTwoPi * ((k * i) % n) / n);
      const double tolerance = 1e-5;
      if (k == 0) {
        EXPECT_NEAR(p.spectra[j][0], sum.real(), tolerance);
      } else if (k == n / 2) {
        EXPECT_NEAR(p.spectra[j][1], sum.real(), tolerance);
      } else {
        EXPECT_NEAR(p.spectra[j][2 * k], sum.real(), tolerance) << k;
        EXPECT_NEAR(p.spectra[j][2 * k + 1], sum.imag(), tolerance) << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSpectralFrameProcessorTierTest, testing::ValuesIn(kTierLevels), TierName);

TEST(YSpectralFrameProcessorTest, ChangesInOnFrameCarryIntoTheOverlap) {
  Recorder p(16, 0.5);
  p.mark = 100.0f;
  const std::vector<float> x = UniformNoise(32, 5);
  p.Process(x.data(), 32);
  ASSERT_EQ(p.frames.size(), 3u);
  EXPECT_EQ(p.frames[1][7], 100.0f);  // the first frame's last sample, 8 samples on
  EXPECT_EQ(p.frames[1][15], x[23]);
}

TEST(YSpectralFrameProcessorTest, ConfigureAndReset) {
  Recorder p(64, 0.5);
  const std::vector<float> x = UniformNoise(100, 6);
  p.Process(x.data(), 40);
  EXPECT_EQ(p.GetFill(), 40);

  // A smaller frame: the collected samples are cut to it, the arrays keep their size.
  p.SetFrameSize(32);
  p.Process(x.data(), 10);  // N changed without Configure: ignored
  EXPECT_EQ(p.GetFill(), 40);
  p.Configure();
  EXPECT_EQ(p.GetFill(), 32);
  EXPECT_EQ(p.GetWindow().GetLength(), 32);
  EXPECT_EQ(p.GetGeometry().overlapSamples, 16);

  // A size that is not a power of two is refused before anything changes.
  p.SetFrameSize(48);
  EXPECT_THROW(p.Configure(), YException);
  EXPECT_EQ(p.GetFill(), 32);
  EXPECT_EQ(p.GetWindow().GetLength(), 32);
  p.SetFrameSize(32);

  p.Reset();
  EXPECT_EQ(p.GetFill(), 0);
  p.Process(x.data(), 31);
  EXPECT_TRUE(p.spectra.empty());
  p.Process(x.data() + 31, 1);
  ASSERT_EQ(p.spectra.size(), 1u);
  EXPECT_EQ(p.frames[0], std::vector<float>(x.begin(), x.begin() + 32));

  // Null or negative input does nothing.
  p.Process(nullptr, 10);
  p.Process(x.data(), -3);
  EXPECT_EQ(p.GetFill(), 16);
}

TEST(YSpectralFrameProcessorTest, NegativeFrameSizeIsRefused) {
  const std::vector<float> x = UniformNoise(64, 7);
  for (int32_t size : {-8, -1, std::numeric_limits<int32_t>::min()}) {
    // Never configured: a negative size must not pass as the empty frame.
    YSpectralFrameProcessor fresh;
    fresh.SetFrameSize(size);
    EXPECT_THROW(fresh.Configure(), YException) << size;
    EXPECT_EQ(fresh.GetGeometry().overlapSamples, 0) << size;
    EXPECT_EQ(fresh.GetWindow().GetLength(), 0) << size;

    // Configured: refused before anything changes, and the stale frames are not processed.
    Recorder p(32, 0.5);
    p.Process(x.data(), 20);
    p.SetFrameSize(size);
    EXPECT_THROW(p.Configure(), YException) << size;
    EXPECT_EQ(p.GetFill(), 20) << size;
    EXPECT_EQ(p.GetWindow().GetLength(), 32) << size;
    EXPECT_EQ(p.GetGeometry().overlapSamples, 16) << size;
    p.Process(x.data(), 64);
    EXPECT_EQ(p.GetFill(), 20) << size;
    EXPECT_TRUE(p.spectra.empty()) << size;
  }
}

}  // namespace
