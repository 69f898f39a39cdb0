// Resampling a sample buffer (sinc and cubic) and the sample renderer: the kernel table, lengths,
// gain, block seams, the renderer's ends, pieces, channel mapping, placement and envelope, and the
// inputs that must render nothing. Every case runs on each processor tier.
#include "model/audiofile/YSampleResampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "dsp/runtime/YVectorKernelTable.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/audiofile/YSampleBuffer.h"

namespace {

// Adds nothing to YTierTest except a suite name, which the instantiation at the end pairs with the
// tier levels. The kernel table test is a plain TEST in a suite of its own, so it runs once and
// not per tier.
class YSampleResamplingTest : public YTierTest {};

// A buffer of channels filled by fill(channel, index).
template <typename Fill>
void Make(YSampleBuffer& b, int32_t channels, int32_t length, Fill fill) {
  // No clearing is asked for, so the loops below have to write every sample of every channel.
  // Calling this on a buffer that is already in use sets it up anew, which the halving test relies
  // on for its second pass.
  b.Setup(channels, 48000.0, length, YClearSamples::No);
  for (int32_t c = 0; c < channels; ++c) {
    for (int32_t i = 0; i < length; ++i) b.Channel(c)[i] = fill(c, i);
  }
}

// The table read at a fractional entry, as the resampler reads it.
double KernelAt(double x) {
  const double* h = SincKernelTable();
  // The cast truncates, so x must not be negative, and entry i + 1 must still lie in the table.
  // For x = 100.25 the result is h[100] plus a quarter of the step to h[101].
  const auto i = static_cast<int32_t>(x);
  return h[i] + (h[i + 1] - h[i]) * (x - i);
}

TEST(YSampleResamplingKernelTest, TellingRowsOfTheKernel) {
  struct Row {
    int32_t k;
    double h;
  };
  const Row rows[] = {{0, 0.8314723729548406},    {64, 0.6124609274882937},       {128, 0.1586992324220288},
                      {256, -0.13174368939679199}, {1024, 0.014894145069194628},  {2048, -0.0002483677962776488},
                      {2463, 0.0}};
  const double* h = SincKernelTable();
  for (const Row& r : rows) EXPECT_NEAR(h[r.k], r.h, 1e-5) << "k = " << r.k;
  // The loop above allows 1e-5, but the centre entry must be the cutoff constant itself. Together
  // with row 0 this also ties the constant to about 0.83147.
  EXPECT_EQ(h[0], kSincCutoff);
}

TEST_P(YSampleResamplingTest, TheSameLengthChangesNothing) {
  YSampleBuffer b;
  Make(b, 2, 100, [](int32_t c, int32_t i) { return static_cast<float>(c * 1000 + i); });
  // Comparing this address after each call shows that an equal length leaves the samples where
  // they are, rather than producing an identical copy. ScaleByRatio is passed because the gain is
  // 1 at this ratio.
  const float* before = b.Channel(1);
  for (YResampleFilter filter : {YResampleFilter::Sinc, YResampleFilter::Cubic}) {
    ResampleSampleBuffer(b, 100, filter, YResampleGain::ScaleByRatio);
    EXPECT_EQ(b.Channel(1), before);
    EXPECT_EQ(b.Channel(1)[37], 1037.0f);
  }
}

TEST_P(YSampleResamplingTest, HalvingWithTheGainFlagDoublesAConstant) {
  for (YResampleFilter filter : {YResampleFilter::Sinc, YResampleFilter::Cubic}) {
    YSampleBuffer b;
    Make(b, 2, 4000, [](int32_t, int32_t) { return 0.25f; });
    b.SetName(YString("kick"));
    b.SetBitsPerSample(24);
    // The ratio is 4000 / 2000 = 2, so with the flag a constant 0.25 comes out as 0.5. Name, rate
    // and bit depth have to survive the change of length, although the sample count no longer
    // matches the rate.
    ResampleSampleBuffer(b, 2000, filter, YResampleGain::ScaleByRatio);
    ASSERT_EQ(b.Length(), 2000);
    EXPECT_EQ(b.ChannelCount(), 2);
    EXPECT_EQ(b.SampleRate(), 48000.0);
    EXPECT_EQ(b.Name().ToUTF8(), "kick");
    EXPECT_EQ(b.BitsPerSample(), 24);
    EXPECT_FALSE(b.IsBorrowed());
    // Away from the ends, where the kernel reaches past the signal.
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 20; i < 1980; ++i) ASSERT_NEAR(b.Channel(c)[i], 0.5f, 1e-4) << "channel " << c << " at " << i;
    }
    // Without the flag the amplitude stays.
    Make(b, 1, 4000, [](int32_t, int32_t) { return 0.25f; });
    // The buffer was refilled first, because the pass above left it with 2000 samples of 0.5. With
    // Keep the ratio must not enter the amplitude.
    ResampleSampleBuffer(b, 2000, filter, YResampleGain::Keep);
    EXPECT_NEAR(b.Channel(0)[1000], 0.25f, 1e-4);
  }
}

TEST_P(YSampleResamplingTest, ASincResampledImpulseIsTheKernelAroundIt) {
  constexpr int32_t kImpulse = 1500;  // in the second input block
  YSampleBuffer b;
  Make(b, 1, 3000, [](int32_t, int32_t i) { return i == kImpulse ? 1.0f : 0.0f; });
  ResampleSampleBuffer(b, 2250, YResampleFilter::Sinc, YResampleGain::Keep);
  const double ratio = 3000.0 / 2250.0;
  // The position is summed step by step instead of taken as i * ratio. 4/3 has no exact double, so
  // the two forms can differ in the last bits, and the comparison below is exact.
  double p = 0.0;
  int32_t checked = 0;
  for (int32_t i = 0; i < 2250; ++i, p += ratio) {
    const double d = std::fabs(p - kImpulse);
    // Output 1125 lands on the impulse (1125 * 4/3 = 1500) and must give the centre of the kernel.
    // Outputs farther than 18 input samples away are not compared.
    if (d >= 18.0) continue;
    ASSERT_EQ(b.Channel(0)[i], static_cast<float>(KernelAt(d * kSincKernelStepsPerSample))) << "output " << i;
    ++checked;
  }
  // Guards against a loop that skips everything. Outputs 1112 to 1138 lie within 18 samples of the
  // impulse, so 27 are compared.
  EXPECT_GT(checked, 20);
}

TEST_P(YSampleResamplingTest, LongInputsCrossTheBlocksSeamlessly) {
  // 5000 samples, 5 blocks; a sine well inside the pass band must come out as the same sine.
  const double w = 2.0 * std::numbers::pi / 64.0;
  // 3000 shortens the signal (ratio 5/3) and 7919 lengthens it (ratio about 0.63), so read
  // positions cross the block borders with steps above and below one sample.
  for (int32_t newLength : {3000, 7919}) {
    YSampleBuffer b;
    Make(b, 1, 5000, [&](int32_t, int32_t i) { return static_cast<float>(0.8 * std::sin(w * i)); });
    ResampleSampleBuffer(b, newLength, YResampleFilter::Sinc, YResampleGain::Keep);
    const double ratio = 5000.0 / newLength;
    for (int32_t i = 0; i < newLength; ++i) {
      const double p = i * ratio;
      // Within 20 input samples of either end the kernel would reach past the signal, where the
      // sine is no longer the right answer.
      if (p < 20.0 || p > 4980.0) continue;
      ASSERT_NEAR(b.Channel(0)[i], 0.8 * std::sin(w * p), 2e-4) << "output " << i << " of " << newLength;
    }
  }
}

TEST_P(YSampleResamplingTest, ALengthOfZeroOrLessEmptiesTheBufferAndKeepsItsName) {
  for (int32_t length : {0, -5}) {
    YSampleBuffer b;
    Make(b, 2, 64, [](int32_t, int32_t) { return 1.0f; });
    b.SetName(YString("pad"));
    ResampleSampleBuffer(b, length, YResampleFilter::Sinc, YResampleGain::ScaleByRatio);
    EXPECT_EQ(b.Length(), 0);
    // A length of 0 or less releases the channels too, so code that follows must not ask for
    // channel data. Only descriptive fields such as the name stay.
    EXPECT_EQ(b.AllocatedChannelCount(), 0);
    EXPECT_EQ(b.Name().ToUTF8(), "pad");
  }
}

TEST_P(YSampleResamplingTest, ANegativeStartZeroesOrKeepsTheOutputsBeforeTheSource) {
  YSampleBuffer source;
  Make(source, 1, 32, [](int32_t, int32_t) { return 1.0f; });
  for (YRenderMix mix : {YRenderMix::Set, YRenderMix::Add}) {
    YSampleBuffer d;
    Make(d, 1, 8, [](int32_t, int32_t) { return 7.0f; });
    // Outputs 0, 1 and 2 would read at -2.5, -1.5 and -0.5, before the source. Output 3 is the
    // first to render, at 0.5. The returned position still counts all eight steps: -2.5 + 8 = 5.5.
    const double end = RenderSampleSegment(d, 0, 8, source, -2.5, 1.0, 1.0f, 0.0f, 1.0f, nullptr, mix);
    EXPECT_DOUBLE_EQ(end, 5.5);  // 3 outputs before the source, 5 rendered
    const float expectedBefore = mix == YRenderMix::Set ? 0.0f : 7.0f;
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(d.Channel(0)[i], expectedBefore) << i;
    const float base = mix == YRenderMix::Set ? 0.0f : 7.0f;
    for (int32_t i = 3; i < 8; ++i) EXPECT_NEAR(d.Channel(0)[i], base + 1.0f, 1e-6) << i;
  }
}

TEST_P(YSampleResamplingTest, LongCountsGoInPiecesThatContinueEachOther) {
  YSampleBuffer source;
  Make(source, 1, 4000, [](int32_t, int32_t i) { return static_cast<float>(i) * 0.001f; });
  YSampleBuffer d;
  Make(d, 1, 3000, [](int32_t, int32_t) { return 0.0f; });
  // The source is a ramp, so each output has its own expected value. Being off by one output where
  // two pieces meet would change the result by 2 * 0.001 * 0.75 = 0.0015, far above the tolerance
  // of 2e-5.
  const double end = RenderSampleSegment(d, 0, 3000, source, 10.0, 0.75, 2.0f, 0.0f, 1.0f, nullptr, YRenderMix::Set);
  EXPECT_DOUBLE_EQ(end, 10.0 + 0.75 * 3000);
  for (int32_t i = 0; i < 3000; ++i) {
    ASSERT_NEAR(d.Channel(0)[i], 2.0 * 0.001 * (10.0 + 0.75 * i), 2e-5) << "output " << i;
  }
}

TEST_P(YSampleResamplingTest, OutputsPastTheSourceAreZeroedInSetMode) {
  YSampleBuffer source;
  Make(source, 1, 10, [](int32_t, int32_t) { return 1.0f; });
  for (YRenderMix mix : {YRenderMix::Set, YRenderMix::Add}) {
    YSampleBuffer d;
    Make(d, 1, 20, [](int32_t, int32_t) { return 3.0f; });
    const double end = RenderSampleSegment(d, 0, 20, source, 0.0, 1.0, 1.0f, 0.0f, 1.0f, nullptr, mix);
    // floor((10 - 0 - 1) / 1) = 9 outputs inside the source.
    EXPECT_DOUBLE_EQ(end, 9.0);
    for (int32_t i = 9; i < 20; ++i) EXPECT_EQ(d.Channel(0)[i], mix == YRenderMix::Set ? 0.0f : 3.0f) << i;
  }
}

TEST_P(YSampleResamplingTest, ChannelsMapModuloTheSourceCount) {
  YSampleBuffer source;
  Make(source, 2, 64, [](int32_t c, int32_t) { return c == 0 ? 0.5f : -0.25f; });
  YSampleBuffer d;
  Make(d, 3, 16, [](int32_t, int32_t) { return 9.0f; });
  // Destination channel 2 reads source channel 2 % 2 = 0. The gain of 2 turns 0.5 into 1.0 and
  // -0.25 into -0.5, and the old 9.0 must be gone because the mode is Set.
  RenderSampleSegment(d, 0, 16, source, 4.0, 1.0, 2.0f, 0.0f, 1.0f, nullptr, YRenderMix::Set);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(d.Channel(0)[i], 1.0f);
    EXPECT_FLOAT_EQ(d.Channel(1)[i], -0.5f);
    EXPECT_FLOAT_EQ(d.Channel(2)[i], 1.0f);
  }
}

TEST_P(YSampleResamplingTest, StereoPlacementGoesThroughThePlacementKernel) {
  struct Case {
    int32_t sourceChannels;
    float pan;
    float second;
    bool placed;
    float width;  // what the kernel must be given
  };
  // Placement is chosen when pan differs from 0 or the second value differs from 1. What the
  // kernel then gets as width depends on the source: 0 for mono, the second value for stereo.
  const Case cases[] = {
      {1, 0.5f, 1.0f, true, 0.0f},   // a mono source passes width 0
      {1, 0.0f, 0.3f, true, 0.0f},   // the second value alone selects placement
      {2, -0.4f, 0.6f, true, 0.6f},  // a stereo source passes the second value
      {2, 0.0f, 1.0f, false, 0.0f},  // neither: channels map straight
      {1, 0.0f, 1.0f, false, 0.0f},  // mono to both channels
  };
  for (const Case& c : cases) {
    YSampleBuffer source;
    Make(source, c.sourceChannels, 64,
         [](int32_t ch, int32_t i) { return static_cast<float>(std::sin(0.3 * i + ch)); });
    for (YRenderMix mix : {YRenderMix::Set, YRenderMix::Add}) {
      YSampleBuffer d;
      Make(d, 2, 40, [](int32_t, int32_t i) { return 0.01f * i; });
      RenderSampleSegment(d, 0, 40, source, 1.5, 0.5, 0.8f, c.pan, c.second, nullptr, mix);
      // The expected outputs from the reads and the kernels themselves.
      std::vector<float> l(40), r(40), el(40), er(40);
      YVectorKernelTable::ResampleCubic(l.data(), 40, source.Channel(0), 62, 1.5, 0.5);
      // For a mono source this is channel 0 again, so both sides start from the same reads. For a
      // stereo source it is channel 1, whose sine is shifted in phase, so swapped channels would
      // show.
      YVectorKernelTable::ResampleCubic(r.data(), 40, source.Channel(c.sourceChannels - 1), 62, 1.5, 0.5);
      // Starting from the destination's old contents in Add mode, and from zero in Set mode, lets
      // the code below accumulate in both cases.
      for (int32_t i = 0; i < 40; ++i) el[i] = er[i] = mix == YRenderMix::Add ? 0.01f * i : 0.0f;
      if (c.placed) {
        YVectorKernelTable::WidenAndPanStereo(el.data(), er.data(), l.data(), r.data(), 40, 0.8f, c.pan, c.width,
                                              mix == YRenderMix::Add ? 1 : 0, nullptr);
      } else {
        for (int32_t i = 0; i < 40; ++i) {
          el[i] += l[i] * 0.8f;
          er[i] += r[i] * 0.8f;
        }
      }
      for (int32_t i = 0; i < 40; ++i) {
        ASSERT_NEAR(d.Channel(0)[i], el[i], 1e-6) << "left " << i << " pan " << c.pan << " second " << c.second;
        ASSERT_NEAR(d.Channel(1)[i], er[i], 1e-6) << "right " << i << " pan " << c.pan << " second " << c.second;
      }
    }
  }
}

TEST_P(YSampleResamplingTest, TheEnvelopeScalesEachOutputByItsValueAtTheReadPosition) {
  YEnvelope e;
  e.MaxX = 100.0;
  e.ClearToPoint(0.0, 1.0);  // y = x / 100
  YEnvelopeSegmentTable table;
  // The table has to be built from the finished envelope before rendering, since the renderer is
  // handed only the table.
  table.Build(e, true);
  YSampleBuffer source;
  Make(source, 1, 100, [](int32_t, int32_t) { return 1.0f; });
  for (int32_t channels : {1, 2}) {
    YSampleBuffer d;
    Make(d, channels, 30, [](int32_t, int32_t) { return 0.0f; });
    // Output i reads at 10 + 2i and the envelope is taken at that position, not at the output
    // index. The last output, 29, reads at 68 and gives 0.5 * 0.68 = 0.34.
    RenderSampleSegment(d, 0, 30, source, 10.0, 2.0, 0.5f, 0.0f, 1.0f, &table, YRenderMix::Set);
    for (int32_t c = 0; c < channels; ++c) {
      for (int32_t i = 0; i < 30; ++i) EXPECT_NEAR(d.Channel(c)[i], 0.5 * (10.0 + 2.0 * i) / 100.0, 1e-6) << i;
    }
  }
}

TEST_P(YSampleResamplingTest, InputsThatCannotBeRenderedGiveZerosOrNothing) {
  struct Case {
    double step;
    double start;
    int32_t sourceLength;
  };
  // Each row spoils one input: a step that is zero, negative, NaN or infinite, a start that is
  // NaN, or a source of two samples.
  const Case cases[] = {{0.0, 1.0, 50},      {-1.0, 1.0, 50},     {std::nan(""), 1.0, 50},
                        {INFINITY, 1.0, 50}, {1.0, std::nan(""), 50}, {1.0, 0.0, 2}};
  for (const Case& c : cases) {
    YSampleBuffer source;
    Make(source, 1, c.sourceLength, [](int32_t, int32_t) { return 1.0f; });
    for (YRenderMix mix : {YRenderMix::Set, YRenderMix::Add}) {
      YSampleBuffer d;
      Make(d, 2, 2000, [](int32_t, int32_t) { return 4.0f; });
      const double end = RenderSampleSegment(d, 0, 2000, source, c.start, c.step, 1.0f, 0.0f, 1.0f, nullptr, mix);
      // NaN never equals itself, so the unchanged start needs its own check here. In the other
      // cases the start comes back as given.
      if (std::isnan(c.start)) {
        EXPECT_TRUE(std::isnan(end));
      } else {
        EXPECT_EQ(end, c.start);
      }
      for (int32_t ch = 0; ch < 2; ++ch) {
        for (int32_t i = 0; i < 2000; ++i) {
          ASSERT_EQ(d.Channel(ch)[i], mix == YRenderMix::Set ? 0.0f : 4.0f) << "step " << c.step;
        }
      }
    }
  }
}

TEST_P(YSampleResamplingTest, ResamplingAnEmptyOrTinyBufferGivesSilence) {
  YSampleBuffer b;
  Make(b, 1, 2, [](int32_t, int32_t) { return 1.0f; });
  // Two samples are too few for the cubic read, so the buffer still takes the requested length but
  // holds zeros instead of the source's ones.
  ResampleSampleBuffer(b, 16, YResampleFilter::Cubic, YResampleGain::Keep);
  ASSERT_EQ(b.Length(), 16);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(b.Channel(0)[i], 0.0f);
}

// Runs each TEST_P above once per entry of kTierLevels. Without it those cases would have no
// parameter to run with.
INSTANTIATE_TEST_SUITE_P(Tiers, YSampleResamplingTest, testing::ValuesIn(kTierLevels), TierName);

}  // namespace
