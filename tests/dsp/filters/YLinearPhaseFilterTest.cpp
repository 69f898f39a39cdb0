// The linear-phase filter: the windowed-sinc design against its formula and its frequency-domain
// targets, the hybrid limit, the FFT size, the high-pass complement and the kernel buffer, the block
// convolution against a direct convolution on every tier (bit-identical for any block split, in
// place or not), priming, and the sample FIFO against a plain queue.
#include "dsp/filters/YLinearPhaseFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "dsp/YDspTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "core/system/YException.h"
#include "dsp/spectral/YSignalWindow.h"
#include "core/YCoreTestSupport.h"

namespace {

using core_test::ExpectThrows;
using dsp_test::Decibels;
using dsp_test::kPi;
using dsp_test::Noise;

// The zero-phase response of symmetric taps at frequency/rate: h[c] + 2 sum h[c + j] cos(w j).
double ZeroPhaseResponse(const YLinearPhaseFilter& fir, double frequency, double rate) {
  const float* h = fir.GetTaps();
  const int32_t c = fir.GetTapCount() / 2;
  const double w = 2.0 * kPi * frequency / rate;
  double sum = h[c];
  for (int32_t j = 1; j <= c; ++j) sum += 2.0 * static_cast<double>(h[c + j]) * std::cos(w * j);
  return sum;
}

// The oversampler's design: cutoff 0.49 r at f r, L taps requested, Kaiser 170 dB.
void DesignOversamplerFilter(YLinearPhaseFilter& fir, double rate, int32_t factor, int32_t length) {
  fir.GetWindow().SetKaiserAttenuation(170.0);
  fir.DesignLowPass(0.49 * rate, factor * rate, length, -1.0, true);
  fir.PrepareSpectrum();
}

// Runs the whole signal through a fresh state in blocks of the given length.
std::vector<float> Filter(YLinearPhaseFilter& fir, const std::vector<float>& x, int32_t block, bool inPlace) {
  YLinearPhaseFilterState state;
  state.Reset(fir);
  std::vector<float> y = x;
  const int32_t n = static_cast<int32_t>(x.size());
  for (int32_t i = 0; i < n; i += block) {
    const int32_t count = std::min(block, n - i);
    fir.Process(state, inPlace ? y.data() + i : x.data() + i, y.data() + i, count);
  }
  return y;
}

}  // namespace

TEST(YLinearPhaseFilterTest, OddKaiserWindowIsSymmetricAboutItsIntegerCentre) {
  YSignalWindow window;
  window.SetKaiserAttenuation(170.0);
  window.Update(513, kWindowKaiser, false);
  const double beta = 0.1102 * 170.0 - 0.95874;
  EXPECT_EQ(window[256], 1.0f);
  for (int32_t j = 1; j <= 256; ++j) {
    ASSERT_EQ(BitsOf(window[256 - j]), BitsOf(window[256 + j])) << j;
    const double r = j / 256.0;
    EXPECT_NEAR(window[256 + j], BesselI0(beta * std::sqrt(1.0 - r * r)) / BesselI0(beta), 2e-7) << j;
  }
  // Even lengths keep their centre at N / 2 with the first sample at the edge.
  window.Update(512, kWindowKaiser, false);
  EXPECT_EQ(window[256], 1.0f);
  EXPECT_EQ(BitsOf(window[1]), BitsOf(window[511]));
  EXPECT_NEAR(window[0], 1.0 / BesselI0(beta), 1e-12);
}

TEST(YLinearPhaseFilterTest, DesignFollowsTheKaiserWindowedSinc) {
  YLinearPhaseFilter fir;
  DesignOversamplerFilter(fir, 44100.0, 2, 512);
  ASSERT_EQ(fir.GetTapCount(), 513);
  EXPECT_EQ(fir.GetDesignedLength(), 513);
  EXPECT_EQ(fir.GetFFTSize(), 1024);
  EXPECT_EQ(fir.GetPassDelay(), 512 + 256);
  const float* h = fir.GetTaps();
  EXPECT_EQ(h[256], static_cast<float>(2.0 * 0.49 * 44100.0 / 88200.0));
  const double beta = 17.77526;
  for (int32_t j = 1; j <= 256; ++j) {
    ASSERT_EQ(BitsOf(h[256 - j]), BitsOf(h[256 + j])) << j;
    const double r = j / 256.0;
    const double expected = std::sin(kPi * 0.49 * j) / (kPi * j) * BesselI0(beta * std::sqrt(1.0 - r * r)) / BesselI0(beta);
    EXPECT_NEAR(h[256 + j], expected, 2e-7 * std::max(std::fabs(expected), 1e-3)) << j;
  }
  // The kernel spectrum is the transform of the taps: its DC value is their sum.
  double sum = 0.0;
  for (int32_t i = 0; i < 513; ++i) sum += h[i];
  EXPECT_NEAR(fir.GetSpectrum()[0], sum, 1e-5);
}

// One pass of the oversampler's filter: flat to 0.45 r, half amplitude at the cutoff, and the
// stopband from 0.53 r (the host Nyquist itself lies in the transition band) to the oversampled
// Nyquist at least 145 dB down.
TEST(YLinearPhaseFilterTest, OversamplerFilterMeetsItsResponseTargets) {
  struct Case {
    double rate;
    int32_t factor;
    int32_t length;
  };
  const Case cases[] = {{44100.0, 2, 512}, {44100.0, 3, 512}, {44100.0, 4, 1024}, {48000.0, 2, 512},
                        {96000.0, 2, 1024}, {48000.0, 8, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " x " << c.factor);
    YLinearPhaseFilter fir;
    DesignOversamplerFilter(fir, c.rate, c.factor, c.length);
    const double fs = c.rate * c.factor;
    double worstPass = 0.0;
    for (int32_t i = 0; i <= 450; ++i) {
      worstPass = std::max(worstPass, std::fabs(Decibels(ZeroPhaseResponse(fir, c.rate * i / 1000.0, fs))));
    }
    EXPECT_LT(worstPass, 0.001);
    EXPECT_NEAR(Decibels(ZeroPhaseResponse(fir, 0.49 * c.rate, fs)), -6.0206, 0.01);
    double worstStop = -400.0;
    const int32_t steps = 4000;
    for (int32_t i = 0; i <= steps; ++i) {
      const double f = 0.53 * c.rate + (0.5 * fs - 0.53 * c.rate) * i / steps;
      worstStop = std::max(worstStop, Decibels(ZeroPhaseResponse(fir, f, fs)));
    }
    EXPECT_LT(worstStop, -145.0);
  }
}

TEST(YLinearPhaseFilterTest, TransitionLimitShortensTheDesign) {
  struct Case {
    double limit;
    int32_t designed;
  };
  // 180 * 48000 / (limit * 14.357078426905355): 300.9 -> 301, 601.8 -> 601 | 1 = 601; a limit
  // whose length exceeds the request, 0 and -1 apply none.
  const Case cases[] = {{2000.0, 301}, {1000.0, 601}, {100.0, 1025}, {0.0, 1025}, {-1.0, 1025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    YLinearPhaseFilter fir;
    fir.DesignLowPass(1000.0, 48000.0, 1024, c.limit, true);
    ASSERT_EQ(fir.GetTapCount(), 1025);
    EXPECT_EQ(fir.GetDesignedLength(), c.designed);
    EXPECT_EQ(fir.GetWindow().GetLength(), c.designed);
    const float* h = fir.GetTaps();
    const int32_t reach = c.designed / 2;
    for (int32_t j = 0; j <= 512; ++j) {
      ASSERT_EQ(BitsOf(h[512 - j]), BitsOf(h[512 + j])) << j;
      if (j > reach) {
        ASSERT_EQ(h[512 + j], 0.0f) << j;
      }
    }
    EXPECT_NE(h[512 + reach - 1], 0.0f);
  }
  // Without the window the taps are the plain sinc.
  YLinearPhaseFilter plain;
  plain.DesignLowPass(12000.0, 48000.0, 8, -1.0, false);
  ASSERT_EQ(plain.GetTapCount(), 9);
  EXPECT_EQ(plain.GetTaps()[4], 0.5f);
  EXPECT_EQ(plain.GetTaps()[5], static_cast<float>(std::sin(kPi * 0.5) / kPi));
  EXPECT_EQ(plain.GetTaps()[6], static_cast<float>(std::sin(kPi) / (2.0 * kPi)));
}

TEST(YLinearPhaseFilterTest, FFTSizeAndTheShortDesignsThatPassThrough) {
  struct Case {
    int32_t length;
    int32_t taps;
    int32_t fftSize;
  };
  const Case cases[] = {{-5, 1, 0}, {0, 1, 0}, {1, 1, 0}, {2, 3, 4}, {4, 5, 8}, {512, 513, 1024}, {1024, 1025, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    YLinearPhaseFilter fir;
    fir.DesignLowPass(0.49 * 100.0, 200.0, c.length, -1.0, true);
    fir.PrepareSpectrum();
    EXPECT_EQ(fir.GetTapCount(), c.taps);
    EXPECT_EQ(fir.GetFFTSize(), c.fftSize);
    EXPECT_EQ(fir.IsActive(), c.fftSize >= 2);
    if (!fir.IsActive()) {
      // A single tap used to mean F / 2 = 0 and a block loop that never ended: now a plain copy.
      EXPECT_EQ(fir.GetPassDelay(), 0);
      const std::vector<float> x = Noise(37, 5);
      EXPECT_EQ(Filter(fir, x, 10, false), x);
      EXPECT_EQ(Filter(fir, x, 10, true), x);
    }
  }
  // A host rate of 0 designs a single (undefined) tap; it passes the signal through just the same.
  YLinearPhaseFilter zero;
  DesignOversamplerFilter(zero, 0.0, 2, 0);
  EXPECT_FALSE(zero.IsActive());
}

TEST(YLinearPhaseFilterTest, FreeBuffersEmptiesEverything) {
  YLinearPhaseFilter fir;
  DesignOversamplerFilter(fir, 48000.0, 2, 512);
  fir.FreeBuffers();
  EXPECT_EQ(fir.GetTapCount(), 0);
  EXPECT_EQ(fir.GetTaps(), nullptr);
  EXPECT_EQ(fir.GetSpectrum(), nullptr);
  EXPECT_EQ(fir.GetFFTSize(), 0);
  EXPECT_EQ(fir.GetDesignedLength(), 0);
  EXPECT_EQ(fir.GetFFT().GetSize(), 0);
  EXPECT_EQ(fir.GetWindow().GetLength(), 0);
  EXPECT_EQ(fir.GetWindow().GetCapacity(), 0);
  EXPECT_FALSE(fir.IsActive());
  // And designs again afterwards.
  DesignOversamplerFilter(fir, 48000.0, 2, 512);
  EXPECT_EQ(fir.GetFFTSize(), 1024);
}

TEST(YLinearPhaseFilterTest, NegativeCountThrowsBeforeAnythingChanges) {
  YLinearPhaseFilter fir;
  DesignOversamplerFilter(fir, 48000.0, 2, 64);
  YLinearPhaseFilterState state;
  float x = 1.0f;
  ExpectThrows([&] { fir.Process(state, &x, &x, -1); }, "Invalid sample count.", kErrorInvalidArgument);
  EXPECT_TRUE(state.NeedsPriming);
  EXPECT_EQ(state.Output.GetCount(), 0);
}

class YLinearPhaseFilterTierTest : public YTierTest {};

// The block convolution equals the direct convolution of the taps, delayed by F / 2, for any block
// split, in place or not; Reset starts again from silence.
TEST_P(YLinearPhaseFilterTierTest, BlockConvolutionIsTheDelayedDirectConvolution) {
  YLinearPhaseFilter fir;
  DesignOversamplerFilter(fir, 48000.0, 2, 128);  // N 129, F 256
  ASSERT_EQ(fir.GetFFTSize(), 256);
  const int32_t n = 3000;
  const std::vector<float> x = Noise(n, 77);
  const std::vector<float> y = Filter(fir, x, 64, false);
  const int32_t delay = fir.GetFFTSize() / 2;
  const float* h = fir.GetTaps();
  double worst = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    double expected = 0.0;
    for (int32_t k = 0; k < fir.GetTapCount(); ++k) {
      const int32_t j = i - delay - k;
      if (j >= 0) expected += static_cast<double>(h[k]) * x[static_cast<size_t>(j)];
    }
    worst = std::max(worst, std::fabs(expected - y[static_cast<size_t>(i)]));
  }
  EXPECT_LT(worst, 2e-6);

  for (int32_t block : {1, 7, 127, 128, 129, 1000, 3000}) {
    SCOPED_TRACE(block);
    const std::vector<float> split = Filter(fir, x, block, block % 2 == 1);
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(BitsOf(split[static_cast<size_t>(i)]), BitsOf(y[static_cast<size_t>(i)])) << i;
  }

  // An impulse after a reset gives the taps F / 2 samples later.
  YLinearPhaseFilterState state;
  std::vector<float> noise = Noise(500, 3);
  fir.Process(state, noise.data(), noise.data(), 500);
  state.Reset(fir);
  EXPECT_TRUE(state.NeedsPriming);
  EXPECT_EQ(state.Output.GetCount(), 0);
  EXPECT_EQ(state.Output.GetCapacity(), 0);
  ASSERT_EQ(state.Overlap.GetLength(), 128);
  std::vector<float> impulse(600, 0.0f);
  impulse[0] = 1.0f;
  fir.Process(state, impulse.data(), impulse.data(), 600);
  for (int32_t i = 0; i < 600; ++i) {
    const int32_t k = i - delay;
    const double expected = (k >= 0 && k < fir.GetTapCount()) ? h[k] : 0.0;
    ASSERT_NEAR(impulse[static_cast<size_t>(i)], expected, 1e-7) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YLinearPhaseFilterTierTest, testing::ValuesIn(kTierLevels), TierName);

// The complement of a design: every designed tap negated and 1 added at the centre, taps beyond the
// designed length untouched; the kernel buffer keeps its taps when it grows and when it shrinks.
TEST(YLinearPhaseFilterTest, HighPassComplementAndKernelBuffer) {
  YLinearPhaseFilter low;
  low.DesignLowPass(1000.0f, 48000.0f, 1024, 1000.0, true);  // K 601 in a buffer of 1025
  YLinearPhaseFilter high;
  high.CopyDesignFrom(low);
  high.ToHighPass();
  ASSERT_EQ(high.GetTapCount(), 1025);
  EXPECT_EQ(high.GetDesignedLength(), 601);
  for (int32_t i = 0; i < 1025; ++i) {
    const float expected = i == 512 ? 1.0f - low.GetTaps()[i] : -low.GetTaps()[i];
    ASSERT_EQ(BitsOf(high.GetTaps()[i]), BitsOf(i < 212 || i > 812 ? 0.0f : expected)) << i;
  }
  high.SetKernelBufferLength(2048);
  EXPECT_EQ(high.GetTapCount(), 2048);
  EXPECT_EQ(high.GetTaps()[512], 1.0f - low.GetTaps()[512]);
  EXPECT_EQ(high.GetTaps()[2047], 0.0f);
  high.SetKernelBufferLength(600);
  EXPECT_EQ(high.GetTapCount(), 600);
  EXPECT_EQ(high.GetTaps()[512], 1.0f - low.GetTaps()[512]);
  high.SetKernelBufferLength(-3);
  EXPECT_EQ(high.GetTapCount(), 0);
  // A window type outside the table is refused before a tap changes.
  const float centre = low.GetTaps()[512];
  ExpectThrows([&] { low.ApplyWindow(42); }, "Unknown signal window type.", kErrorInvalidArgument);
  EXPECT_EQ(low.GetTaps()[512], centre);
}

class YLinearPhaseFilterPrimingTest : public YTierTest {};

// A count of 0 only primes; a block shorter than N / 2 runs no FFT and gives the primed zeros; the
// first full half-block then gives the taps, and any block split gives the same bits.
TEST_P(YLinearPhaseFilterPrimingTest, PrimingShortBlocksAndSplits) {
  YLinearPhaseFilter fir;
  fir.DesignLowPass(12000.0f, 48000.0f, 1024, -1.0, true);
  fir.PrepareSpectrum();
  ASSERT_EQ(fir.GetFFTSize(), 2048);
  YLinearPhaseFilterState state;
  fir.Process(state, nullptr, nullptr, 0);
  EXPECT_FALSE(state.NeedsPriming);
  EXPECT_EQ(state.Output.GetCount(), 1024);
  EXPECT_EQ(state.Input.GetCount(), 0);
  std::vector<float> x(1023, 0.0f);
  x[0] = 1.0f;
  std::vector<float> y(1023, 5.0f);
  fir.Process(state, x.data(), y.data(), 1023);
  // Nothing was transformed: every input sample still waits, one primed zero is left.
  EXPECT_EQ(state.Input.GetCount(), 1023);
  EXPECT_EQ(state.Output.GetCount(), 1);
  for (float v : y) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(fir.GetPassDelay(), 1024 + 512);
  // One sample more completes the half-block: the impulse leaves 1024 + 512 samples after it came.
  std::vector<float> rest(2048, 0.0f);
  fir.Process(state, rest.data(), rest.data(), 2048);
  EXPECT_NEAR(rest[1536 - 1023], fir.GetTaps()[512], 1e-6);

  const std::vector<float> noise = Noise(20000, 11);
  const std::vector<float> whole = Filter(fir, noise, 20000, false);
  for (int32_t block : {1, 7, 64, 4096}) {
    SCOPED_TRACE(block);
    const std::vector<float> split = Filter(fir, noise, block, block == 7);
    for (size_t i = 0; i < split.size(); ++i) ASSERT_EQ(BitsOf(split[i]), BitsOf(whole[i])) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YLinearPhaseFilterPrimingTest, testing::ValuesIn(kTierLevels), TierName);

// Random pushes (samples and constants), pops and compactions against a plain queue, through many
// wraps and growths; the ring keeps its size once it holds the largest backlog.
TEST(YSampleFIFOTest, BehavesAsAPlainQueueAcrossWrapsAndGrowth) {
  YSampleFIFO fifo;
  std::deque<float> reference;
  std::mt19937 random(7);
  float next = 1.0f;
  int32_t wraps = 0;
  int32_t growths = 0;
  int32_t compactions = 0;
  std::vector<float> buffer(700);
  for (int32_t step = 0; step < 20000; ++step) {
    const int32_t action = static_cast<int32_t>(random() % 7);
    const int32_t count = static_cast<int32_t>(random() % 300);
    const int32_t capacity = fifo.GetCapacity();
    if (action <= 2 && reference.size() < 2000) {
      for (int32_t i = 0; i < count; ++i) buffer[static_cast<size_t>(i)] = next++;
      fifo.Push(buffer.data(), count);
      reference.insert(reference.end(), buffer.begin(), buffer.begin() + count);
    } else if (action == 3 && reference.size() < 2000) {
      fifo.PushValue(-next, count);
      reference.insert(reference.end(), static_cast<size_t>(count), -next);
      ++next;
    } else if (action == 4) {
      fifo.Compact();
      ++compactions;
      EXPECT_EQ(fifo.GetReadPosition(), 0);
      EXPECT_FALSE(fifo.IsWrapped());
    } else {
      const int32_t n = std::min(count, static_cast<int32_t>(reference.size()));
      fifo.Pop(buffer.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(buffer[static_cast<size_t>(i)], reference.front()) << step;
        reference.pop_front();
      }
    }
    ASSERT_EQ(fifo.GetCount(), static_cast<int32_t>(reference.size())) << step;
    if (fifo.IsWrapped()) ++wraps;
    if (fifo.GetCapacity() != capacity) {
      ++growths;
      EXPECT_GT(fifo.GetCapacity(), capacity);
      EXPECT_EQ(fifo.GetCapacity() & (fifo.GetCapacity() - 1), 0);
    }
  }
  EXPECT_GT(wraps, 100);
  EXPECT_GT(growths, 2);
  EXPECT_GT(compactions, 100);
  // Drained, the read position is back at the start.
  const int32_t n = fifo.GetCount();
  fifo.Pop(buffer.data(), std::min(n, 700));
  if (n <= 700) {
    EXPECT_EQ(fifo.GetReadPosition(), 0);
  }
  fifo.Release();
  EXPECT_EQ(fifo.GetCapacity(), 0);
  EXPECT_EQ(fifo.GetCount(), 0);
}

// Reserve makes room without moving what is queued; pushes up to it then never grow the ring.
TEST(YSampleFIFOTest, ReserveKeepsTheQueueAndPreventsGrowth) {
  YSampleFIFO fifo;
  std::vector<float> x(100);
  for (int32_t i = 0; i < 100; ++i) x[static_cast<size_t>(i)] = static_cast<float>(i);
  fifo.Push(x.data(), 60);
  std::vector<float> out(100);
  fifo.Pop(out.data(), 50);  // 10 left, read position 50
  fifo.Push(x.data(), 40);   // a ring of 64: 4 behind, 36 at the start
  ASSERT_TRUE(fifo.IsWrapped());
  ASSERT_EQ(fifo.GetCapacity(), 64);
  fifo.Reserve(1000);
  EXPECT_EQ(fifo.GetCapacity(), 1024);
  ASSERT_EQ(fifo.GetCount(), 50);
  fifo.Pop(out.data(), 50);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(out[static_cast<size_t>(i)], 50.0f + i);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(out[static_cast<size_t>(10 + i)], static_cast<float>(i));
  for (int32_t i = 0; i < 30; ++i) {
    fifo.Push(x.data(), 100);
    fifo.Pop(out.data(), 90);
  }
  EXPECT_EQ(fifo.GetCapacity(), 1024);
}
