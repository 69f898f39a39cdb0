// The FFT convolver: kernel design, path choice, the periodic extension and the results of both
// filtering paths, on every processor tier (the direct path adds through the tier's kernels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/YDspTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "core/system/YException.h"
#include "dsp/spectral/YFFTConvolver.h"

namespace {

using dsp_test::Noise;

// A unit impulse at the centre of 2n + 1 taps.
std::vector<float> Identity(int32_t n) {
  std::vector<float> taps(static_cast<size_t>(2 * n + 1), 0.0f);
  taps[static_cast<size_t>(n)] = 1.0f;
  return taps;
}

// out[k] = sum of taps[j] * in[k + n - j], indices modulo count, in double.
std::vector<double> Reference(const std::vector<float>& in, const float* taps, int32_t n) {
  const int32_t count = static_cast<int32_t>(in.size());
  std::vector<double> out(in.size());
  for (int32_t k = 0; k < count; ++k) {
    double sum = 0.0;
    for (int32_t j = 0; j <= 2 * n; ++j) {
      const int32_t i = ((k + n - j) % count + count) % count;
      sum += static_cast<double>(taps[j]) * in[static_cast<size_t>(i)];
    }
    out[static_cast<size_t>(k)] = sum;
  }
  return out;
}

}  // namespace

class YFFTConvolverTest : public YTierTest {};

TEST_P(YFFTConvolverTest, GaussianKernelDesign) {
  YFFTConvolver convolver(1);
  EXPECT_EQ(convolver.GetHalfLength(), 1);
  convolver.SetGaussian(1.5, 0.0);
  ASSERT_EQ(convolver.GetHalfLength(), 2);
  ASSERT_EQ(convolver.GetTapCount(), 5);
  const double t1 = std::exp(-std::pow(2.0 / 1.5, 2.0));
  const double t2 = std::exp(-std::pow(4.0 / 1.5, 2.0));
  const double sum = 1.0 + 2.0 * (static_cast<float>(t1) + static_cast<float>(t2));
  EXPECT_NEAR(convolver.GetTapSum(), sum, 1e-7);
  const double want[] = {t2 / sum, t1 / sum, 1.0 / sum, t1 / sum, t2 / sum};
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(convolver.GetTaps()[i], want[i], 1e-7) << i;

  // Flatness 1 makes a rectangle; flatness blends the side taps before normalising.
  YFFTConvolver flat(1);
  flat.SetGaussian(3.0, 1.0);
  ASSERT_EQ(flat.GetTapCount(), 7);
  for (int32_t i = 0; i < 7; ++i) EXPECT_NEAR(flat.GetTaps()[i], 1.0 / 7.0, 1e-7) << i;
  EXPECT_NEAR(flat.GetTapSum(), 7.0, 1e-12);

  // Values within 1e-10 of the stored ones change nothing: the kernel spectrum is kept.
  YFFTConvolver wide(1);
  wide.SetGaussian(40.0, 0.25);
  std::vector<float> table(256, 1.0f);
  wide.Process(table.data(), table.data(), 256, true);
  const int32_t size = wide.GetFFTSize();
  EXPECT_EQ(size, 512);
  wide.SetGaussian(40.0 + 5e-11, 0.25 - 5e-11);
  EXPECT_EQ(wide.GetFFTSize(), size);
  wide.SetGaussian(40.0 + 1e-9, 0.25);
  EXPECT_EQ(wide.GetFFTSize(), 0);
}

TEST_P(YFFTConvolverTest, BadKernelsThrow) {
  YFFTConvolver convolver(1);
  EXPECT_THROW(convolver.SetGaussian(std::nan(""), 0.0), YException);
  EXPECT_THROW(convolver.SetGaussian(1e9, 0.0), YException);
  EXPECT_THROW(convolver.SetGaussian(4.0, INFINITY), YException);
  const float taps[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  EXPECT_THROW(convolver.SetTaps(taps, 4), YException);
  EXPECT_THROW(convolver.SetTaps(taps, 0), YException);
  EXPECT_EQ(convolver.GetHalfLength(), 1);  // unchanged
  convolver.SetGaussian(-3.0, 0.0);         // no filtering
  EXPECT_EQ(convolver.GetHalfLength(), 0);
}

// Which path runs shows in the kernel spectrum: only the FFT path builds one.
TEST_P(YFFTConvolverTest, PathChoiceAndIdentityKernel) {
  const std::vector<float> in = Noise(1000, 3);
  struct Case {
    int32_t n;
    bool allow;
    bool fft;
  } cases[] = {{2, true, false}, {30, true, false}, {31, false, false}, {31, true, true}, {100, true, true}};
  for (const Case& c : cases) {
    YFFTConvolver convolver(1);
    const std::vector<float> taps = Identity(c.n);
    convolver.SetTaps(taps.data(), static_cast<int32_t>(taps.size()));
    std::vector<float> out(in.size(), -9.0f);
    convolver.Process(out.data(), in.data(), 1000, c.allow);
    EXPECT_EQ(convolver.GetFFTSize() != 0, c.fft) << "n " << c.n;
    const float tolerance = c.fft ? 2e-6f : 0.0f;
    for (size_t k = 0; k < in.size(); ++k) ASSERT_NEAR(out[k], in[k], tolerance) << "n " << c.n << " k " << k;
  }

  // A half-length of 1 or less copies, whatever the taps (width 1 gives three of them).
  YFFTConvolver copier(1);
  std::vector<float> out(in.size());
  copier.Process(out.data(), in.data(), 1000, true);
  EXPECT_EQ(out, in);
  copier.Process(out.data(), out.data(), 1000, true);
  EXPECT_EQ(out, in);
}

TEST_P(YFFTConvolverTest, PeriodicExtension) {
  YFFTConvolver convolver(1);
  convolver.SetGaussian(40.0, 0.0);
  std::vector<float> in(8192);
  for (int32_t i = 0; i < 8192; ++i) in[static_cast<size_t>(i)] = static_cast<float>(i);
  const int32_t size = convolver.PrepareTransform(8192, true);
  ASSERT_EQ(size, 16384);
  float* extended = convolver.GetExtended();
  convolver.ShiftOverlap(in.data(), extended, 8192, size);
  for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(extended[i], 8152.0f + static_cast<float>(i)) << i;
  for (int32_t i = 0; i < 8192; ++i) ASSERT_EQ(extended[40 + i], static_cast<float>(i)) << i;
  for (int32_t i = 0; i <= 8151; ++i) ASSERT_EQ(extended[8232 + i], static_cast<float>(i)) << i;
  EXPECT_EQ(convolver.PrepareTransform(8192, false), 8272);

  // Blocks shorter than the kernel wrap as often as needed instead of reading past the input
  // (count 100 with n 31 needs in[100 ... 124] of a naive extension).
  YFFTConvolver wide(1);
  wide.SetGaussian(31.0, 0.0);
  std::vector<float> shortIn(100);
  for (int32_t i = 0; i < 100; ++i) shortIn[static_cast<size_t>(i)] = static_cast<float>(i);
  const int32_t shortSize = wide.PrepareTransform(100, true);
  ASSERT_EQ(shortSize, 256);
  wide.ShiftOverlap(shortIn.data(), wide.GetExtended(), 100, shortSize);
  for (int32_t i = 0; i < shortSize; ++i) {
    ASSERT_EQ(wide.GetExtended()[i], static_cast<float>(((i - 31) % 100 + 100) % 100)) << i;
  }
}

TEST_P(YFFTConvolverTest, ResultsOnBothPaths) {
  for (double width : {3.0, 40.0, 256.0}) {
    YFFTConvolver convolver(1);
    convolver.SetGaussian(width, 0.1);
    const int32_t n = convolver.GetHalfLength();
    const int32_t count = 1024;

    // A constant stays constant everywhere, the first and last n outputs included.
    std::vector<float> constant(count, 0.75f), out(count);
    for (bool fft : {false, true}) {
      convolver.Process(out.data(), constant.data(), count, fft);
      for (int32_t k = 0; k < count; ++k) ASSERT_NEAR(out[static_cast<size_t>(k)], 0.75f, 2e-6f) << width << " " << k;
    }

    // Both paths match the periodic reference, and each other, to float rounding.
    const std::vector<float> in = Noise(count, 11);
    const std::vector<double> want = Reference(in, convolver.GetTaps(), n);
    std::vector<float> direct(count), viaFFT(count);
    convolver.Process(direct.data(), in.data(), count, false);
    convolver.Process(viaFFT.data(), in.data(), count, true);
    for (int32_t k = 0; k < count; ++k) {
      ASSERT_NEAR(direct[static_cast<size_t>(k)], want[static_cast<size_t>(k)], 2e-6) << width << " " << k;
      ASSERT_NEAR(viaFFT[static_cast<size_t>(k)], want[static_cast<size_t>(k)], 2e-6) << width << " " << k;
    }

    // A sine of a whole number of periods comes out scaled by the kernel's response at its
    // frequency, in place.
    const double omega = 2.0 * std::numbers::pi * 5.0 / count;
    std::vector<float> sine(count);
    for (int32_t k = 0; k < count; ++k) sine[static_cast<size_t>(k)] = static_cast<float>(std::sin(omega * k));
    double response = 0.0;
    for (int32_t j = 0; j <= 2 * n; ++j) response += convolver.GetTaps()[j] * std::cos(omega * (j - n));
    convolver.Process(sine.data(), sine.data(), count, true);
    for (int32_t k = 0; k < count; ++k) {
      ASSERT_NEAR(sine[static_cast<size_t>(k)], response * std::sin(omega * k), 2e-6) << width << " " << k;
    }
  }
}

// Centred smoothing of a stretch: the ends padded with the end values.
std::vector<double> EdgeReference(const std::vector<float>& in, const float* taps, int32_t n, bool maximum,
                                  double tapSum) {
  const int32_t count = static_cast<int32_t>(in.size());
  std::vector<double> out(in.size());
  for (int32_t j = 0; j < count; ++j) {
    double acc = maximum ? -1e300 : 0.0;
    for (int32_t i = 0; i <= 2 * n; ++i) {
      const int32_t at = std::clamp(j + i - n, 0, count - 1);
      const double v = static_cast<double>(taps[i]) * in[static_cast<size_t>(at)];
      acc = maximum ? std::max(acc, v) : acc + v;
    }
    out[static_cast<size_t>(j)] = maximum ? acc * tapSum : acc;
  }
  return out;
}

TEST_P(YFFTConvolverTest, CentredConvolutionAndMaximumPadWithTheEndValues) {
  for (double width : {1.0, 1.5, 10.0, 51.2, 300.0}) {
    YFFTConvolver convolver(1);
    convolver.SetGaussian(width, 0.0);
    const int32_t n = convolver.GetHalfLength();
    const int32_t count = 1024;
    const std::vector<float> in = Noise(count, 5);
    std::vector<float> direct(count), transform(count), maximum(count);
    convolver.Convolve(in.data(), direct.data(), count, false);
    convolver.Convolve(in.data(), transform.data(), count, true);
    convolver.ApplyMaximum(in.data(), maximum.data(), count);
    if (n <= 1) {  // three taps or fewer: copies
      EXPECT_EQ(direct, in);
      EXPECT_EQ(transform, in);
      EXPECT_EQ(maximum, in);
      continue;
    }
    EXPECT_EQ(convolver.GetFFTSize() > 0, n >= YFFTConvolver::kMinTransformHalfLength) << width;
    const std::vector<double> average = EdgeReference(in, convolver.GetTaps(), n, false, 1.0);
    const std::vector<double> peak = EdgeReference(in, convolver.GetTaps(), n, true, convolver.GetTapSum());
    for (int32_t j = 0; j < count; ++j) {
      ASSERT_NEAR(direct[j], average[j], 2e-6) << width << " " << j;
      ASSERT_NEAR(transform[j], direct[j], 1e-5) << width << " " << j;
      ASSERT_NEAR(maximum[j], peak[j], 1e-5 * std::fabs(peak[j]) + 1e-7) << width << " " << j;
    }
    // A flat stretch stays flat under both, its ends included; in place.
    for (bool viaTransform : {false, true}) {
      std::vector<float> flat(count, 0.5f);
      convolver.Convolve(flat.data(), flat.data(), count, viaTransform);
      for (int32_t j = 0; j < count; ++j) ASSERT_NEAR(flat[j], 0.5f, 2e-6f) << width << " " << j;
    }
    std::vector<float> flat(count, 0.5f);
    convolver.ApplyMaximum(flat.data(), flat.data(), count);
    for (int32_t j = 0; j < count; ++j) ASSERT_NEAR(flat[j], 0.5f, 2e-6f) << width << " " << j;
  }
}

TEST_P(YFFTConvolverTest, AFlatnessChangeRebuildsTheTapsAndTheKernelSpectrum) {
  YFFTConvolver convolver(1);
  convolver.SetGaussian(40.0, 0.0);
  const std::vector<float> in = Noise(1024, 3);
  std::vector<float> before(1024), after(1024), want(1024);
  convolver.Convolve(in.data(), before.data(), 1024, true);
  ASSERT_GT(convolver.GetFFTSize(), 0);
  convolver.SetGaussian(40.0, 0.5);
  EXPECT_EQ(convolver.GetFFTSize(), 0);
  convolver.Convolve(in.data(), after.data(), 1024, true);
  convolver.Convolve(in.data(), want.data(), 1024, false);
  EXPECT_NE(before, after);
  for (int32_t j = 0; j < 1024; ++j) ASSERT_NEAR(after[j], want[j], 1e-5f) << j;
}

TEST_P(YFFTConvolverTest, ReleasedBuffersLeaveAnEmptyConvolverThatDesignsAgain) {
  YFFTConvolver convolver(1);
  convolver.SetGaussian(40.0, 0.0);
  std::vector<float> x(512, 1.0f);
  convolver.Convolve(x.data(), x.data(), 512, true);
  ReleaseSpectrumBuffers(convolver);
  EXPECT_EQ(convolver.GetTapCount(), 0);
  EXPECT_EQ(convolver.GetExtendedLength(), 0);
  EXPECT_EQ(convolver.GetKernelSpectrumLength(), 0);
  EXPECT_EQ(convolver.GetFFTSize(), 0);
  EXPECT_EQ(convolver.GetFFT().GetSize(), 0);
  EXPECT_EQ(convolver.GetHalfLength(), 0);
  convolver.Convolve(x.data(), x.data(), 512, true);  // no kernel: a copy
  EXPECT_EQ(x[0], 1.0f);
  convolver.SetGaussian(40.0, 0.0);  // the same width designs again
  EXPECT_EQ(convolver.GetTapCount(), 81);
}

INSTANTIATE_TEST_SUITE_P(Tiers, YFFTConvolverTest, ::testing::ValuesIn(kTierLevels), TierName);
