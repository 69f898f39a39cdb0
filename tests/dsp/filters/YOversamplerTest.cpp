// The oversampler: the design table of both qualities, the end-to-end round trip with identity
// processing between Upsample and Downsample (latency, symmetry, level, block-size independence) on
// every tier, the Butterworth cascade's response, the buffers' contract, parameter changes, channel
// resets and bad input.
#include "dsp/filters/YOversampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "dsp/YDspTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "core/system/YException.h"

namespace {

using core_test::ExpectThrows;
using dsp_test::Decibels;
using dsp_test::kPi;

// Upsample, copy the up-sampled block to the output (the identity plug-in), Downsample, in host
// blocks of the given length.
std::vector<float> RoundTrip(YOversampler& oversampler, const std::vector<float>& x, int32_t block) {
  YOversampler::ChannelState channel;
  oversampler.ResetChannel(channel);
  std::vector<float> y(x.size());
  const int32_t n = static_cast<int32_t>(x.size());
  const int32_t f = oversampler.GetFactor();
  for (int32_t i = 0; i < n; i += block) {
    const int32_t count = std::min(block, n - i);
    oversampler.Upsample(channel, x.data() + i, count);
    EXPECT_EQ(channel.upsampled.GetLength(), count * f);
    std::memcpy(channel.output.GetData(), channel.upsampled.GetData(), sizeof(float) * static_cast<size_t>(count * f));
    oversampler.Downsample(channel, y.data() + i, count, YDownsampleMode::Replace);
  }
  return y;
}

std::vector<float> Sine(int32_t n, double frequency, double rate, double amplitude) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * i / rate));
  return x;
}

// The amplitude of the component at frequency in y[from, from + length), Hann-weighted so that
// other components (images, the transient) leak little.
double Amplitude(const std::vector<float>& y, int32_t from, int32_t length, double frequency, double rate) {
  std::complex<double> sum = 0.0;
  double weights = 0.0;
  for (int32_t i = 0; i < length; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * (i + 0.5) / length);
    const int32_t k = from + i;
    sum += w * static_cast<double>(y[static_cast<size_t>(k)]) * std::polar(1.0, -2.0 * kPi * frequency * k / rate);
    weights += w;
  }
  return 2.0 * std::abs(sum) / weights;
}

// The product of the ten sections' responses at frequency (the sections' own rate).
double CascadeMagnitude(const YOversampler& oversampler, double frequency) {
  double magnitude = 1.0;
  for (int32_t k = 0; k < YOversampler::kSectionCount; ++k) {
    const YFilterSection& s = oversampler.GetSections()[k];
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / s.SampleRate);
    const std::complex<double> z2 = z1 * z1;
    magnitude *= std::abs((s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2));
  }
  return magnitude;
}

struct HighQualityCase {
  double rate;
  int32_t factor;
  int32_t length;  // L: N = L + 1 taps, F = 2 L
  int32_t latency;
  int32_t tail;
};
// c = f r / 187.5 rounded, L the nearest power of two (a tie takes the smaller).
const HighQualityCase kHighQualityCases[] = {
    {44100.0, 2, 512, 768, 256},   {44100.0, 3, 512, 512, 171},  {44100.0, 4, 1024, 768, 256},
    {48000.0, 2, 512, 768, 256},   {96000.0, 2, 1024, 1536, 512}, {48000.0, 3, 512, 512, 171},
};

}  // namespace

TEST(YOversamplerTest, HighQualityDesignTable) {
  for (const HighQualityCase& c : kHighQualityCases) {
    SCOPED_TRACE(testing::Message() << c.rate << " x " << c.factor);
    YOversampler oversampler;
    EXPECT_TRUE(oversampler.SetParameters(c.rate, c.factor, YOversamplingQuality::High));
    const YLinearPhaseFilter& fir = oversampler.GetLinearPhase();
    EXPECT_EQ(fir.GetTapCount(), c.length + 1);
    EXPECT_EQ(fir.GetFFTSize(), 2 * c.length);
    EXPECT_EQ(oversampler.GetLatency(), c.latency);
    EXPECT_EQ(oversampler.GetTailLength(), c.tail);
    EXPECT_EQ(fir.GetTaps()[c.length / 2], static_cast<float>(2.0 * 0.49 / c.factor));
    EXPECT_EQ(fir.GetWindow().GetKaiserAttenuation(), 170.0);
  }
  // Factor 1024 at 48 kHz: c = 262144, N = 262145, F = 2^19.
  YOversampler large;
  large.SetParameters(48000.0, 1024, YOversamplingQuality::High);
  EXPECT_EQ(large.GetLinearPhase().GetTapCount(), 262145);
  EXPECT_EQ(large.GetLinearPhase().GetFFTSize(), 1 << 19);
  EXPECT_EQ(large.GetLatency(), (262145 + 524288 - 1) / 1024);
}

TEST(YOversamplerTest, NormalQualityAndFactorOne) {
  for (int32_t factor : {2, 3, 4, 8, 16, 1024}) {
    YOversampler oversampler;
    oversampler.SetParameters(44100.0, factor, YOversamplingQuality::Normal);
    EXPECT_EQ(oversampler.GetLatency(), 0) << factor;
    EXPECT_EQ(oversampler.GetTailLength(), 1024) << factor;
    EXPECT_EQ(oversampler.GetSectionCount(), 10u);
    EXPECT_EQ(oversampler.GetSections()[0].Fusable, 1);
    EXPECT_EQ(oversampler.GetSections()[9].Q, 0.5015460992);
    EXPECT_EQ(oversampler.GetSections()[3].SampleRate, 44100.0 * factor);
  }
  // Factor 1: no filter, nothing to report, nothing to reset.
  for (YOversamplingQuality quality : {YOversamplingQuality::Normal, YOversamplingQuality::High}) {
    YOversampler oversampler;
    EXPECT_EQ(oversampler.GetFactor(), 1);
    EXPECT_EQ(oversampler.GetQuality(), YOversamplingQuality::High);
    oversampler.SetParameters(48000.0, 1, quality);
    EXPECT_EQ(oversampler.GetLatency(), 0);
    EXPECT_EQ(oversampler.GetTailLength(), 0);
    EXPECT_EQ(oversampler.GetLinearPhase().GetTapCount(), 0);
    EXPECT_EQ(oversampler.GetSections()[0].SampleRate, 0.0);
    YOversampler::ChannelState channel;
    channel.upHistory[4].Y1 = 3.0;
    channel.upLinearPhase.NeedsPriming = false;
    oversampler.ResetChannel(channel);
    EXPECT_EQ(channel.upHistory[4].Y1, 3.0);
    EXPECT_FALSE(channel.upLinearPhase.NeedsPriming);
  }
}

// Designs too short to filter (a host rate of 0, or 100 Hz at factor 2, gives one tap): no latency,
// and the linear-phase part passes the stuffed signal through rather than looping forever.
TEST(YOversamplerTest, DesignsTooShortToFilter) {
  for (double rate : {0.0, 100.0}) {
    YOversampler oversampler;
    oversampler.SetParameters(rate, 2, YOversamplingQuality::High);
    EXPECT_EQ(oversampler.GetLinearPhase().GetTapCount(), 1);
    EXPECT_FALSE(oversampler.GetLinearPhase().IsActive());
    EXPECT_EQ(oversampler.GetLatency(), 0);
    YOversampler::ChannelState channel;
    oversampler.ResetChannel(channel);
    const float x[3] = {1.0f, -2.0f, 0.5f};
    oversampler.Upsample(channel, x, 3);
    const std::vector<float> up(channel.upsampled.GetData(), channel.upsampled.GetData() + 6);
    EXPECT_EQ(up, (std::vector<float>{2.0f, 0.0f, -4.0f, 0.0f, 1.0f, 0.0f}));
  }
  // Normal quality before the rate is known leaves the sections undesigned and unused.
  YOversampler normal;
  normal.SetParameters(0.0, 2, YOversamplingQuality::Normal);
  YOversampler::ChannelState channel;
  const float x[2] = {1.0f, 1.0f};
  normal.Upsample(channel, x, 2);
  EXPECT_EQ(channel.upsampled[0], 2.0f);
  EXPECT_EQ(channel.upHistory[0].Y1, 0.0);
}

TEST(YOversamplerTest, SetParametersChangesOnlyWhatDiffers) {
  YOversampler oversampler;
  EXPECT_TRUE(oversampler.SetParameters(48000.0, 2, YOversamplingQuality::High));
  const float* taps = oversampler.GetLinearPhase().GetTaps();
  EXPECT_FALSE(oversampler.SetParameters(48000.0 + 5e-11, 2, YOversamplingQuality::High));
  EXPECT_EQ(oversampler.GetSampleRate(), 48000.0);
  EXPECT_EQ(oversampler.GetLinearPhase().GetTaps(), taps);

  // Only the quality: redesigned; the linear-phase storage stays for a later return.
  EXPECT_TRUE(oversampler.SetParameters(48000.0, 2, YOversamplingQuality::Normal));
  EXPECT_EQ(oversampler.GetQuality(), YOversamplingQuality::Normal);
  EXPECT_EQ(oversampler.GetSections()[0].SampleRate, 96000.0);
  EXPECT_EQ(oversampler.GetLinearPhase().GetTapCount(), 513);
  EXPECT_EQ(oversampler.GetLinearPhase().GetFFTSize(), 1024);
  EXPECT_NE(oversampler.GetLinearPhase().GetSpectrum(), nullptr);
  EXPECT_EQ(oversampler.GetLatency(), 0);
  EXPECT_FALSE(oversampler.SetParameters(48000.0, 2, YOversamplingQuality::Normal));

  // Rate 1e-10 away or more, or another factor: redesigned.
  EXPECT_TRUE(oversampler.SetParameters(48000.0 + 2e-10, 2, YOversamplingQuality::Normal));
  EXPECT_TRUE(oversampler.SetParameters(48000.0, 4, YOversamplingQuality::Normal));
  EXPECT_EQ(oversampler.GetSections()[0].SampleRate, 192000.0);
  EXPECT_TRUE(oversampler.SetParameters(48000.0, 4, YOversamplingQuality::High));
  EXPECT_EQ(oversampler.GetLinearPhase().GetTapCount(), 1025);
}

TEST(YOversamplerTest, BadArgumentsThrowBeforeAnythingChanges) {
  YOversampler oversampler;
  oversampler.SetParameters(48000.0, 2, YOversamplingQuality::High);
  for (double rate : {-1.0, std::nan(""), static_cast<double>(INFINITY)}) {
    ExpectThrows([&] { oversampler.SetParameters(rate, 2, YOversamplingQuality::Normal); },
                 "Invalid oversampling sample rate.", kErrorInvalidArgument);
  }
  for (int32_t factor : {0, -4}) {
    ExpectThrows([&] { oversampler.SetParameters(48000.0, factor, YOversamplingQuality::Normal); },
                 "Invalid oversampling factor.", kErrorInvalidArgument);
  }
  EXPECT_EQ(oversampler.GetFactor(), 2);
  EXPECT_EQ(oversampler.GetQuality(), YOversamplingQuality::High);
  EXPECT_EQ(oversampler.GetLatency(), 768);

  YOversampler::ChannelState channel;
  oversampler.ResetChannel(channel);
  float block[4] = {};
  ExpectThrows([&] { oversampler.Upsample(channel, block, -1); }, "Invalid block length.", kErrorInvalidArgument);
  ExpectThrows([&] { oversampler.PrepareOutput(channel, -1); }, "Invalid block length.", kErrorInvalidArgument);
  ExpectThrows([&] { oversampler.Upsample(channel, block, (1 << 29) + 1); },
               "Block too long for the oversampling factor.", kErrorInvalidArgument);
  // Down-sampling a block longer than the output buffer holds would read beyond it.
  oversampler.Upsample(channel, block, 2);
  ExpectThrows([&] { oversampler.Downsample(channel, block, 3, YDownsampleMode::Replace); },
               "The oversampled output holds fewer samples than the block.", kErrorInvalidArgument);
  ExpectThrows([&] { oversampler.Downsample(channel, nullptr, 2, YDownsampleMode::Replace); },
               "No output for the down-sampled block.", kErrorInvalidArgument);
  EXPECT_EQ(channel.downLinearPhase.Output.GetCount(), 0);  // nothing filtered
}

TEST(YOversamplerTest, FreeStagesReleasesThePairsAndKeepsTheDesign) {
  YFilterSection sections[YOversampler::kSectionCount];
  for (int32_t k = 0; k < YOversampler::kSectionCount; ++k) {
    sections[k].Design(YFilterType::LowPass, 0.0, 20000.0, 88200.0, 0.5 + 0.1 * k);
  }
  sections[0].Fusable = 1;
  YFilterSection::PrepareCascade(sections, YOversampler::kSectionCount);
  for (int32_t k = 0; k < YOversampler::kSectionCount; k += 2) ASSERT_NE(sections[k].Pair, nullptr) << k;
  const double b0 = sections[7].B0;
  YOversampler::FreeStages(sections);
  for (const YFilterSection& s : sections) EXPECT_EQ(s.Pair, nullptr);
  EXPECT_EQ(sections[7].B0, b0);
  YOversampler::FreeStages(sections);  // nothing left to free
}

// A design whose FFT could not exist (c = 2^31 samples) fails for want of memory and leaves the
// oversampler without oversampling rather than with a half-made filter.
TEST(YOversamplerTest, FailedDesignFallsBackToFactorOne) {
  YOversampler oversampler;
  oversampler.SetParameters(48000.0, 2, YOversamplingQuality::High);
  EXPECT_THROW(oversampler.SetParameters(48000.0, 1 << 23, YOversamplingQuality::High), std::bad_alloc);
  EXPECT_EQ(oversampler.GetFactor(), 1);
  EXPECT_EQ(oversampler.GetLatency(), 0);
  EXPECT_EQ(oversampler.GetTailLength(), 0);
  EXPECT_TRUE(oversampler.SetParameters(48000.0, 2, YOversamplingQuality::High));
  EXPECT_EQ(oversampler.GetLatency(), 768);
}

TEST(YOversamplerTest, ResetChannelClearsTheHistoryOfTheDesignInForce) {
  YOversampler oversampler;
  oversampler.SetParameters(44100.0, 2, YOversamplingQuality::Normal);
  YOversampler::ChannelState channel;
  const std::vector<float> x = Sine(256, 1000.0, 44100.0, 0.5);
  std::vector<float> y(256);
  const auto block = [&] {
    oversampler.Upsample(channel, x.data(), 256);
    std::copy(channel.upsampled.GetData(), channel.upsampled.GetData() + 512, channel.output.GetData());
    oversampler.Downsample(channel, y.data(), 256, YDownsampleMode::Replace);
  };
  block();
  EXPECT_NE(channel.upHistory[0].Y1, 0.0);
  EXPECT_NE(channel.downHistory[9].Y1, 0.0);
  oversampler.ResetChannel(channel);
  for (int32_t k = 0; k < YOversampler::kSectionCount; ++k) {
    for (const YFilterState& s : {channel.upHistory[k], channel.downHistory[k]}) {
      EXPECT_EQ(s.Y1, 0.0);
      EXPECT_EQ(s.X1, 0.0);
      EXPECT_EQ(s.Y2, 0.0);
      EXPECT_EQ(s.X2, 0.0);
    }
  }

  oversampler.SetParameters(44100.0, 2, YOversamplingQuality::High);
  oversampler.ResetChannel(channel);
  block();
  for (YLinearPhaseFilterState* s : {&channel.upLinearPhase, &channel.downLinearPhase}) {
    EXPECT_FALSE(s->NeedsPriming);
    EXPECT_GT(s->Input.GetCount() + s->Output.GetCount(), 0);
  }
  oversampler.ResetChannel(channel);
  for (YLinearPhaseFilterState* s : {&channel.upLinearPhase, &channel.downLinearPhase}) {
    EXPECT_TRUE(s->NeedsPriming);
    EXPECT_EQ(s->Input.GetCount(), 0);
    EXPECT_EQ(s->Input.GetCapacity(), 0);
    EXPECT_EQ(s->Output.GetCount(), 0);
    EXPECT_EQ(s->Output.GetCapacity(), 0);
    ASSERT_EQ(s->Overlap.GetLength(), 512);
    EXPECT_TRUE(std::all_of(s->Overlap.GetData(), s->Overlap.GetData() + 512, [](float v) { return v == 0.0f; }));
  }
}

TEST(YOversamplerTest, ReserveChannelSizesTheQueuesForTheLargestBlock) {
  YOversampler oversampler;
  oversampler.SetParameters(48000.0, 4, YOversamplingQuality::High);
  YOversampler::ChannelState channel;
  oversampler.ResetChannel(channel);
  constexpr int32_t kLargest = 1024;
  oversampler.Upsample(channel, nullptr, kLargest);
  oversampler.ReserveChannel(channel, kLargest);
  const YLinearPhaseFilterState* states[2] = {&channel.upLinearPhase, &channel.downLinearPhase};
  int32_t reserved[4];
  for (int32_t i = 0; i < 2; ++i) {
    reserved[2 * i] = states[i]->Input.GetCapacity();
    reserved[2 * i + 1] = states[i]->Output.GetCapacity();
    EXPECT_GT(reserved[2 * i], 0);
  }
  // Blocks of every size up to the largest, each leaving the queues another remainder.
  const std::vector<float> x = Sine(kLargest, 1000.0, 48000.0, 0.5);
  std::vector<float> y(kLargest);
  for (int32_t n : {kLargest, 487, 1, kLargest, 1000, 333, kLargest, kLargest}) {
    oversampler.Upsample(channel, x.data(), n);
    oversampler.Downsample(channel, y.data(), n, YDownsampleMode::Replace);
  }
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(states[i]->Input.GetCapacity(), reserved[2 * i]);
    EXPECT_EQ(states[i]->Output.GetCapacity(), reserved[2 * i + 1]);
  }
  // The queued samples survive a later reserve.
  const int32_t queued = channel.downLinearPhase.Output.GetCount();
  channel.downLinearPhase.Output.Reserve(1 << 16);
  EXPECT_EQ(channel.downLinearPhase.Output.GetCount(), queued);
}

class YOversamplerTierTest : public YTierTest {};

// A null input: the up-sampled buffer is all zeros, the history stays, the output buffer is zeroed.
// PrepareOutput sizes and zeroes only the output buffer; Downsample adds where asked.
TEST_P(YOversamplerTierTest, BuffersNullInputAndAccumulation) {
  for (YOversamplingQuality quality : {YOversamplingQuality::Normal, YOversamplingQuality::High}) {
    SCOPED_TRACE(static_cast<int>(quality));
    YOversampler oversampler;
    oversampler.SetParameters(48000.0, 4, quality);
    YOversampler::ChannelState channel;
    oversampler.ResetChannel(channel);
    const std::vector<float> x = Sine(64, 3000.0, 48000.0, 0.7);
    oversampler.Upsample(channel, x.data(), 64);

    YOversampler::ChannelState before = channel;
    std::fill(channel.output.GetData(), channel.output.GetData() + 256, 9.0f);
    std::fill(channel.upsampled.GetData(), channel.upsampled.GetData() + 256, 9.0f);
    oversampler.Upsample(channel, nullptr, 100);
    ASSERT_EQ(channel.upsampled.GetLength(), 400);
    ASSERT_EQ(channel.output.GetLength(), 400);
    EXPECT_EQ(channel.upsampled.GetCapacity(), 512);  // the length rounded up to a power of two
    EXPECT_EQ(channel.output.GetCapacity(), 512);
    for (int32_t i = 0; i < 400; ++i) {
      ASSERT_EQ(channel.upsampled[i], 0.0f) << i;
      ASSERT_EQ(channel.output[i], 0.0f) << i;
    }
    EXPECT_EQ(std::memcmp(channel.upHistory, before.upHistory, sizeof channel.upHistory), 0);
    EXPECT_EQ(channel.upLinearPhase.Input.GetCount(), before.upLinearPhase.Input.GetCount());
    EXPECT_EQ(channel.upLinearPhase.Output.GetCount(), before.upLinearPhase.Output.GetCount());

    channel.upsampled[5] = 7.0f;
    std::fill(channel.output.GetData(), channel.output.GetData() + 400, 9.0f);
    oversampler.PrepareOutput(channel, 32);
    EXPECT_EQ(channel.output.GetLength(), 128);
    EXPECT_EQ(channel.output.GetCapacity(), 128);
    for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(channel.output[i], 0.0f);
    EXPECT_EQ(channel.upsampled.GetLength(), 400);
    EXPECT_EQ(channel.upsampled[5], 7.0f);

    // The same filtered block, replaced and added onto ones.
    YOversampler::ChannelState twin = channel;
    for (YOversampler::ChannelState* c : {&channel, &twin}) {
      oversampler.Upsample(*c, x.data(), 64);
      std::copy(c->upsampled.GetData(), c->upsampled.GetData() + 256, c->output.GetData());
    }
    std::vector<float> replaced(64, 5.0f), added(64, 1.0f);
    oversampler.Downsample(channel, replaced.data(), 64, YDownsampleMode::Replace);
    oversampler.Downsample(twin, added.data(), 64, YDownsampleMode::Add);
    for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(added[static_cast<size_t>(i)], replaced[static_cast<size_t>(i)] + 1.0f) << i;
  }
}

// High quality end to end: an impulse emerges GetLatency() host samples later with a response
// symmetric about it; a 1 kHz sine keeps its level within 0.01 dB; and the host block size does not
// change a single bit.
TEST_P(YOversamplerTierTest, HighQualityRoundTrip) {
  for (const HighQualityCase& c : kHighQualityCases) {
    SCOPED_TRACE(testing::Message() << c.rate << " x " << c.factor);
    YOversampler oversampler;
    oversampler.SetParameters(c.rate, c.factor, YOversamplingQuality::High);
    const int32_t latency = oversampler.GetLatency();
    ASSERT_EQ(latency, c.latency);

    const int32_t at = 100;
    std::vector<float> impulse(static_cast<size_t>(at + latency + 700), 0.0f);
    impulse[at] = 1.0f;
    const std::vector<float> y = RoundTrip(oversampler, impulse, 256);
    const int32_t peak = static_cast<int32_t>(std::max_element(y.begin(), y.end()) - y.begin());
    EXPECT_EQ(peak, at + latency);
    // Two passes of a low pass at 0.49 r, seen at the host rate: a sinc of height 2 x 0.49.
    EXPECT_NEAR(y[static_cast<size_t>(peak)], 0.98, 0.01);
    for (int32_t i = 0; i < at; ++i) ASSERT_EQ(y[static_cast<size_t>(i)], 0.0f) << i;
    for (int32_t j = 1; j < 600; ++j) {
      ASSERT_NEAR(y[static_cast<size_t>(peak - j)], y[static_cast<size_t>(peak + j)], 2e-6) << j;
    }

    const int32_t n = 8192;
    const std::vector<float> sine = Sine(n, 1000.0, c.rate, 0.5);
    const std::vector<float> out = RoundTrip(oversampler, sine, 512);
    const int32_t span = 4096;
    const double in = Amplitude(sine, 1000, span, 1000.0, c.rate);
    const double gain = Amplitude(out, 1000 + latency, span, 1000.0, c.rate) / in;
    EXPECT_NEAR(Decibels(gain), 0.0, 0.01);
    for (int32_t i = 0; i < span; ++i) {
      ASSERT_NEAR(out[static_cast<size_t>(1000 + latency + i)], sine[static_cast<size_t>(1000 + i)], 2e-4) << i;
    }

    const std::vector<float> reference = RoundTrip(oversampler, sine, 4096);
    for (int32_t block : {1, 7, 64}) {
      SCOPED_TRACE(block);
      const std::vector<float> split = RoundTrip(oversampler, sine, block);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(BitsOf(split[static_cast<size_t>(i)]), BitsOf(reference[static_cast<size_t>(i)])) << i;
      }
    }
  }
}

// Normal quality: one pass of the Butterworth cascade is -3.0103 dB at 20000 / 44100 of the host
// rate and 1 at DC, well down at the host Nyquist; a constant settles to its own level; block sizes
// agree within float rounding.
TEST_P(YOversamplerTierTest, NormalQualityResponse) {
  struct Case {
    int32_t factor;
    double nyquistDecibels;
  };
  for (const Case& c : {Case{2, -25.47}, Case{4, -18.70}}) {
    SCOPED_TRACE(c.factor);
    const double rate = 44100.0;
    YOversampler oversampler;
    oversampler.SetParameters(rate, c.factor, YOversamplingQuality::Normal);
    EXPECT_NEAR(Decibels(CascadeMagnitude(oversampler, 0.45351473922902497 * rate)), -3.0103, 1e-4);
    EXPECT_NEAR(CascadeMagnitude(oversampler, 0.0), 1.0, 1e-9);
    EXPECT_NEAR(Decibels(CascadeMagnitude(oversampler, 0.5 * rate)), c.nyquistDecibels, 0.01);

    // The processed up-sampled signal has the same level at the corner: the stuffing gain f makes
    // up for the f - 1 zeros.
    const int32_t n = 8192;
    const double corner = 0.45351473922902497 * rate;
    const std::vector<float> sine = Sine(n, corner, rate, 0.5);
    YOversampler::ChannelState channel;
    oversampler.ResetChannel(channel);
    oversampler.Upsample(channel, sine.data(), n);
    const std::vector<float> up(channel.upsampled.GetData(), channel.upsampled.GetData() + n * c.factor);
    const double amplitude = Amplitude(up, 4096 * c.factor, 4096 * c.factor, corner, rate * c.factor);
    EXPECT_NEAR(Decibels(amplitude / 0.5), -3.0103, 0.02);

    const std::vector<float> constant(4096, 0.25f);
    const std::vector<float> settled = RoundTrip(oversampler, constant, 512);
    for (int32_t i = 3000; i < 4096; ++i) ASSERT_NEAR(settled[static_cast<size_t>(i)], 0.25f, 1e-6) << i;

    const std::vector<float> noise = Sine(4096, 5000.0, rate, 0.8);
    const std::vector<float> reference = RoundTrip(oversampler, noise, 4096);
    for (int32_t block : {1, 7, 64}) {
      const std::vector<float> split = RoundTrip(oversampler, noise, block);
      for (int32_t i = 0; i < 4096; ++i) {
        ASSERT_NEAR(split[static_cast<size_t>(i)], reference[static_cast<size_t>(i)], 1e-5) << block << " " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YOversamplerTierTest, testing::ValuesIn(kTierLevels), TierName);
