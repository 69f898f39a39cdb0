// The loudness matcher on every processor tier: set-up, the targets it finds for known ratios of
// output to input power, the hold and the fade-in, the K-weighting pair and the plain mean squares,
// the delayed input, scratch from the stack or the pool, the no-input path and bad set-ups.
#include "dsp/dynamics/YLoudnessMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "dsp/memory/YTempBufferPool.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
// Two seconds at 48000 Hz. 96000 samples are 187.5 blocks of kBlock, so the hold ends in the
// middle of a block and the tests that step by blocks have to allow for that.
constexpr int32_t kHold48k = 96000;

// Channels of one block, with the pointer arrays the matcher takes.
struct Block {
  std::vector<std::vector<float>> channels;
  std::vector<float*> pointers;

  // The channels start as silence. The pointers are taken only once every channel vector exists,
  // because they point straight at the vectors' storage.
  Block(int32_t channelCount, int32_t n) : channels(static_cast<size_t>(channelCount), std::vector<float>(static_cast<size_t>(n))) {
    Point();
  }
  // A copy points at its own samples.
  Block(const Block& other) : channels(other.channels) { Point(); }
  // A memberwise assignment would copy the other block's pointer array and leave this block
  // writing into foreign samples, so only the copy constructor, which calls Point, is offered.
  Block& operator=(const Block&) = delete;
  // Rebuilds the pointer array from the current storage. It has to run again whenever a channel
  // vector could have moved its samples.
  void Point() {
    pointers.clear();
    for (auto& c : channels) pointers.push_back(c.data());
  }
  // The same channels for reading.
  std::vector<const float*> Inputs() const { return std::vector<const float*>(pointers.begin(), pointers.end()); }
  float* const* Data() { return pointers.data(); }
  int32_t Count() const { return static_cast<int32_t>(channels.size()); }
  // Reads the first channel, so a block needs at least one channel; all channels have the same
  // length by construction.
  int32_t Length() const { return static_cast<int32_t>(channels[0].size()); }
};

// Noise in [-0.5, 0.5), a different stream per channel.
class Noise {
 public:
  explicit Noise(uint32_t seed) : seed_(seed) {}
  // One running state feeds all channels in turn and carries on into the next call, so the samples
  // depend on the seed and on the order of the calls, and the same seed repeats the same signal.
  void Fill(Block& b) {
    for (auto& c : b.channels) {
      for (float& x : c) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, which gives the generator its
        // period without undefined overflow.
        seed_ = seed_ * 1664525u + 1013904223u;
        // The state is read as a signed number and brought to about one before halving: a state of
        // 0x80000000 reads as -2147483648, gives -1 and ends as -0.5.
        x = static_cast<float>(static_cast<int32_t>(seed_) / 2147483648.0) * 0.5f;
      }
    }
  }

 private:
  uint32_t seed_;
};

void Scale(Block& b, float gain) {
  for (auto& c : b.channels) {
    for (float& x : c) x *= gain;
  }
}

class YLoudnessMatcherTest : public YTierTest {};

// Runs each TEST_P of this suite once per entry of kTierLevels, with TierName supplying the suffix
// that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Tiers, YLoudnessMatcherTest, testing::ValuesIn(kTierLevels), TierName);

// ---- Set-up -----------------------------------------------------------------------------------------

struct SetupCase {
  // The window and hold that go with this rate are counted in samples, not seconds.
  double rate;
  int32_t window;
  int32_t hold;
};

TEST_P(YLoudnessMatcherTest, SetupSizesTheWindowsAndReturnsTheHold) {
  // The window is 0.4 s and the hold 2 s: 0.4 * 44100 = 17640 and 2 * 44100 = 88200. The second
  // rate shows that both follow the rate instead of being fixed counts.
  for (const SetupCase& c : {SetupCase{48000.0, 19200, 96000}, SetupCase{44100.0, 17640, 88200}}) {
    SCOPED_TRACE(c.rate);
    YLoudnessMatcher matcher;
    EXPECT_EQ(matcher.GetInputAverage().GetLength(), 1);
    EXPECT_EQ(matcher.GetWindow(), 0.4);
    EXPECT_EQ(matcher.Setup(2, c.rate), c.hold);
    EXPECT_EQ(matcher.GetHoldCountdown(), c.hold);
    EXPECT_EQ(matcher.GetInputAverage().GetLength(), c.window);
    EXPECT_EQ(matcher.GetOutputAverage().GetLength(), c.window);
    EXPECT_EQ(matcher.GetCurrentGain(), 0.0);
    EXPECT_EQ(matcher.GetChannelCount(), 2);
    EXPECT_EQ(matcher.GetSampleRate(), c.rate);
  }
}

TEST_P(YLoudnessMatcherTest, TheFirstBlockAfterSetupFadesInFromSilence) {
  YLoudnessMatcher matcher;
  matcher.Setup(2, kRate);
  Block in(2, kBlock);
  Noise(1).Fill(in);
  // ProcessOutput changes its block in place, so the untouched samples are kept in a second copy
  // to compare with.
  Block out = in;
  const Block original = out;
  matcher.AnalyzeInput(in.Inputs().data(), kBlock, 2);
  matcher.ProcessOutput(out.Data(), kBlock, 2);
  EXPECT_EQ(matcher.GetCurrentGain(), 1.0);
  // The ramp runs from the gain of 0 that Setup leaves to the target of 1, so sample k is scaled
  // by k / 512: the first sample is silent, the last gets 511 / 512, and the target itself is
  // reached where the next block begins.
  const double step = static_cast<float>(1.0 / kBlock);
  for (size_t c = 0; c < 2; ++c) {
    for (int32_t k = 0; k < kBlock; ++k) {
      // The tolerance is relative to the sample, with a tiny absolute part so that a sample of
      // zero still has some room.
      const double expected = original.channels[c][k] * (k * step);
      EXPECT_NEAR(out.channels[c][k], expected, 1e-6 * std::fabs(original.channels[c][k]) + 1e-12) << c << " " << k;
    }
  }
}

// ---- Targets ----------------------------------------------------------------------------------------

struct TargetCase {
  const char* name;
  float inputGain;
  float outputGain;  // the output is the input times this
  double inHold;     // the target while the hold runs
  double afterHold;
};

TEST_P(YLoudnessMatcherTest, TargetsFollowTheRatioOfMeanPowersWithinTheLimits) {
  // The target is the square root of input power over output power, limited to 0.01 to 100 and,
  // while the hold runs, to at most 1. An output at half level has a power ratio of 4 and so a
  // target of 2, which reads as 1 until the hold ends. Cuts are not held back: twice the level
  // gives 0.5 from the first block. A silent output has no usable ratio and gives 1.
  const TargetCase cases[] = {
      {"equal", 1.0f, 1.0f, 1.0, 1.0},
      {"output twice the input", 1.0f, 2.0f, 0.5, 0.5},
      {"output half the input", 1.0f, 0.5f, 1.0, 2.0},
      {"silent output", 1.0f, 0.0f, 1.0, 1.0},
      {"silent input", 0.0f, 1.0f, 0.01, 0.01},
      {"far quieter output", 1.0f, 1.0f / 1024.0f, 1.0, 100.0},
      {"far louder output", 1.0f / 1024.0f, 1.0f, 0.01, 0.01},
  };
  // The filters are linear and see the same signal on both sides, so the ratio, and with it every
  // expected gain, is the same with and without weighting.
  for (const YKWeighting weighting : {YKWeighting::On, YKWeighting::Off}) {
    for (const TargetCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (weighting == YKWeighting::On ? ", K-weighted" : ", plain"));
      YLoudnessMatcher matcher;
      matcher.SetKWeighting(weighting);
      matcher.Setup(2, kRate);
      Noise noise(7);
      Block signal(2, kBlock);
      // Scaling by powers of two is exact, so the mean powers have exactly the squared ratio.
      for (int32_t b = 0; b * kBlock < kHold48k + 4 * kBlock; ++b) {
        noise.Fill(signal);
        Block in = signal;
        Scale(in, c.inputGain);
        Block out = signal;
        Scale(out, c.outputGain);
        std::vector<const float*> inPointers{in.channels[0].data(), in.channels[1].data()};
        std::vector<float*> outPointers{out.channels[0].data(), out.channels[1].data()};
        matcher.AnalyzeInput(inPointers.data(), kBlock, 2);
        matcher.ProcessOutput(outPointers.data(), kBlock, 2);
        const double gain = matcher.GetCurrentGain();
        ASSERT_GE(gain, 0.01);
        ASSERT_LE(gain, 100.0);
        // Blocks 0 to 186 end at sample 95744 or earlier and lie wholly inside the hold; blocks
        // 188 and later start at 96256 or beyond. Block 187 contains the end of the hold and is
        // checked against the limits only.
        if ((b + 1) * kBlock < kHold48k) {
          ASSERT_EQ(gain, c.inHold) << "block " << b;
        } else if (b * kBlock >= kHold48k) {
          ASSERT_NEAR(gain, c.afterHold, 1e-12 * c.afterHold) << "block " << b;
        }
      }
      // The loop runs 192 blocks, or 98304 samples, which is more than the hold of 96000.
      EXPECT_LE(matcher.GetHoldCountdown(), 0);
    }
  }
}

TEST_P(YLoudnessMatcherTest, TheGainRampsFromOneBlocksTargetToTheNext) {
  YLoudnessMatcher matcher;
  matcher.SetKWeighting(YKWeighting::Off);
  matcher.Setup(1, 1000.0);  // window 400, hold 2000 samples
  Block in(1, 100), out(1, 100);
  // Thirty blocks are 3000 samples: the hold of 2000 is over and the window of 400 holds nothing
  // but 0.25 on both sides, so the ramps below start from a known gain. Without this the hold
  // would keep the boosts at 1.
  for (int32_t b = 0; b < 30; ++b) {  // past the hold with output = input: gain 1
    std::fill(in.channels[0].begin(), in.channels[0].end(), 0.5f);
    std::fill(out.channels[0].begin(), out.channels[0].end(), 0.5f);
    std::vector<const float*> inPointers{in.channels[0].data()};
    matcher.AnalyzeInput(inPointers.data(), 100, 1);
    matcher.ProcessOutput(out.Data(), 100, 1);
  }
  ASSERT_EQ(matcher.GetCurrentGain(), 1.0);
  EXPECT_EQ(out.channels[0][50], 0.5f);  // a gain of 1 leaves the block alone
  // Now the output is a quarter of the input for four blocks: the window fills with the quieter
  // output and each block's target is ramped to from the previous one.
  double previous = 1.0;
  for (int32_t b = 0; b < 4; ++b) {
    std::fill(out.channels[0].begin(), out.channels[0].end(), 0.125f);
    std::vector<const float*> inPointers{in.channels[0].data()};
    matcher.AnalyzeInput(inPointers.data(), 100, 1);
    matcher.ProcessOutput(out.Data(), 100, 1);
    const double target = matcher.GetCurrentGain();
    // Each block replaces 100 of the window's 400 squares of 0.25 with 0.125 squared, 0.015625.
    // After the first block the power is 0.19140625 and the target 8/7, about 1.143; after the
    // fourth it is 0.015625 and the target 4. The squares are those of the samples before the gain
    // is applied, otherwise the boost would feed back into the measurement.
    const double outPower = ((400.0 - 100.0 * (b + 1)) * 0.25 + 100.0 * (b + 1) * 0.015625) / 400.0;
    EXPECT_NEAR(target, std::sqrt(0.25 / outPower), 1e-6);
    const float step = static_cast<float>((target - previous) / 100.0);
    // The first, an inner and the last sample pin the line down. The last one, k = 99, is still
    // one step short of the target, so the next block can start exactly on it.
    for (const int32_t k : {0, 37, 99}) {
      EXPECT_NEAR(out.channels[0][k], 0.125 * (static_cast<float>(previous) + k * static_cast<double>(step)), 1e-6);
    }
    previous = target;
  }
}

// ---- Measurement --------------------------------------------------------------------------------------

TEST_P(YLoudnessMatcherTest, KWeightingDesignsTheBs1770PairAtTheSetupRate) {
  for (const double rate : {48000.0, 44100.0, 96000.0}) {
    SCOPED_TRACE(rate);
    YLoudnessMatcher matcher;
    matcher.Setup(2, rate);
    // Both reference sections are designed here with the same calls and compared with exact
    // equality, so any change to the matcher's frequencies, gain, Q or order of sections shows up.
    YFilterSection shelf, highPass;
    shelf.Design(YFilterType::HighShelf, 4.0, 1501.5, rate, 0.7072);
    highPass.Design(YFilterType::HighPass, 0.0, 38.05, rate, 0.5);
    const YFilterSection& s0 = matcher.GetSection(0);
    const YFilterSection& s1 = matcher.GetSection(1);
    EXPECT_EQ(s0.Type, static_cast<int32_t>(YFilterType::HighShelf));
    EXPECT_EQ(s1.Type, static_cast<int32_t>(YFilterType::HighPass));
    EXPECT_EQ(s0.B0, shelf.B0);
    EXPECT_EQ(s0.B1, shelf.B1);
    EXPECT_EQ(s0.B2, shelf.B2);
    EXPECT_EQ(s0.C1, shelf.C1);
    EXPECT_EQ(s0.C2, shelf.C2);
    // Only the B coefficients carry the extra factor. Scaling the numerator scales the gain at
    // every frequency alike, while the C coefficients, which set the poles, must stay as designed.
    EXPECT_EQ(s1.B0, highPass.B0 * 1.0049859725991726);
    EXPECT_EQ(s1.B1, highPass.B1 * 1.0049859725991726);
    EXPECT_EQ(s1.B2, highPass.B2 * 1.0049859725991726);
    EXPECT_EQ(s1.C1, highPass.C1);
    EXPECT_EQ(s1.C2, highPass.C2);
  }
}

TEST_P(YLoudnessMatcherTest, KWeightedPowerOfASineIsItsPowerTimesTheSquaredResponse) {
  // A 997 Hz sine of amplitude 0.5 on both channels: after the filters have settled the window holds
  // A^2 / 2 |H(f)|^2, with H the pair's response.
  constexpr double kFrequency = 997.0;
  YLoudnessMatcher matcher;
  matcher.Setup(2, kRate);
  Block in(2, kBlock);
  // 80 blocks are 40960 samples and the window keeps the last 19200, so the first 21760, with the
  // filters' start-up in them, have left it before the mean is read.
  for (int32_t b = 0; b < 80; ++b) {
    for (int32_t k = 0; k < kBlock; ++k) {
      // Time counts on from block to block, so the sine has no jump at the block edges that would
      // add power at other frequencies.
      const double t = static_cast<double>(b * kBlock + k) / kRate;
      in.channels[0][k] = in.channels[1][k] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * kFrequency * t));
    }
    std::vector<const float*> pointers{in.channels[0].data(), in.channels[1].data()};
    matcher.AnalyzeInput(pointers.data(), kBlock, 2);
  }
  const double w = 2.0 * std::numbers::pi * kFrequency / kRate;
  double response = 1.0;
  for (int32_t i = 0; i < 2; ++i) {
    const YFilterSection& s = matcher.GetSection(i);
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    // The C terms are subtracted in the denominator: the sections store their feedback
    // coefficients with the sign that is added in the recursion. The responses of the two sections
    // multiply because they run in series.
    response *= std::abs((s.B0 + s.B1 * z1 + s.B2 * z2) / (1.0 - s.C1 * z1 - s.C2 * z2));
  }
  // 0.125 is the sine's own power, 0.5 squared over 2. The window spans 398.8 cycles, not a whole
  // number, so the mean comes only close to the formula.
  EXPECT_NEAR(matcher.GetInputAverage().GetMean() / (0.125 * response * response), 1.0, 2e-3);
  EXPECT_GT(response, 1.05);  // the shelf lifts 1 kHz a little: unweighted would fail
}

TEST_P(YLoudnessMatcherTest, WithoutKWeightingBothPowersArePlainChannelMeanSquares) {
  YLoudnessMatcher matcher;
  matcher.SetKWeighting(YKWeighting::Off);
  matcher.Setup(3, kRate);
  // One block longer than the window of 19200 fills it completely, so no leading silence lowers
  // the means.
  Block in(3, 20000), out(3, 20000);
  const float levels[3] = {0.5f, -0.25f, 0.125f};
  for (int32_t c = 0; c < 3; ++c) {
    std::fill(in.channels[c].begin(), in.channels[c].end(), levels[c]);
    std::fill(out.channels[c].begin(), out.channels[c].end(), 2.0f * levels[c]);
  }
  std::vector<const float*> pointers(in.pointers.begin(), in.pointers.end());
  matcher.AnalyzeInput(pointers.data(), 20000, 3);
  matcher.ProcessOutput(out.Data(), 20000, 3);
  // The channels' mean squares are averaged, not added: 0.328125 / 3 = 0.109375. The output has
  // twice the level and therefore four times the power, 0.4375.
  const double mean = (0.25 + 0.0625 + 0.015625) / 3.0;
  EXPECT_NEAR(matcher.GetInputAverage().GetMean(), mean, 1e-7);
  EXPECT_NEAR(matcher.GetOutputAverage().GetMean(), 4.0 * mean, 4e-7);
}

TEST_P(YLoudnessMatcherTest, ADelayedOutputMatchesTheDelayedInputOnEveryBlock) {
  constexpr int32_t kDelay = 300;
  for (const YKWeighting weighting : {YKWeighting::On, YKWeighting::Off}) {
    SCOPED_TRACE(weighting == YKWeighting::On ? "K-weighted" : "plain");
    YLoudnessMatcher matcher;
    matcher.SetKWeighting(weighting);
    matcher.SetDelay(kDelay);
    matcher.Setup(2, kRate);
    Noise noise(3);
    // Starting with kDelay zeros makes the output the input 300 samples late, with silence first.
    // Each pass appends n samples, takes the oldest n and drops them, so 300 samples always stay
    // behind.
    std::vector<float> history[2] = {std::vector<float>(kDelay, 0.0f), std::vector<float>(kDelay, 0.0f)};
    // Blocks both shorter and longer than the delay of 300, down to a single sample, so the
    // delayed samples come from earlier blocks, from the current one, or from both.
    const int32_t sizes[] = {512, 100, 1, 777, 2048, 64};
    for (int32_t b = 0; b < 60; ++b) {
      const int32_t n = sizes[b % 6];
      Block in(2, n), out(2, n);
      noise.Fill(in);
      for (int32_t c = 0; c < 2; ++c) {
        history[c].insert(history[c].end(), in.channels[c].begin(), in.channels[c].end());
        std::copy(history[c].begin(), history[c].begin() + n, out.channels[c].begin());
        history[c].erase(history[c].begin(), history[c].begin() + n);
      }
      std::vector<const float*> pointers(in.pointers.begin(), in.pointers.end());
      matcher.AnalyzeInput(pointers.data(), n, 2);
      matcher.ProcessOutput(out.Data(), n, 2);
      // The sums must agree to the last bit, so both sides have to see the same samples through
      // the same arithmetic. The gain alone would not show every mismatch: 60 blocks are 35020
      // samples, all within the hold, where a target above 1 reads as 1.
      ASSERT_EQ(matcher.GetInputAverage().GetSum(), matcher.GetOutputAverage().GetSum()) << "block " << b;
      ASSERT_EQ(matcher.GetCurrentGain(), 1.0) << "block " << b;
    }
  }
}

TEST_P(YLoudnessMatcherTest, LongBlocksTakePoolScratchShortOnesTheStack) {
  YLoudnessMatcher matcher;
  matcher.Setup(2, kRate);
  // The class is looked up by size in bytes, hence the factor of 4 for floats. 1024 samples is the
  // longest block that stays on the stack.
  const int32_t classOf1025 = TempBufferClassOf(1025 * 4);
  for (const int32_t n : {1024, 1025}) {
    SCOPED_TRACE(n);
    Block block(2, n);
    Noise(5).Fill(block);
    std::vector<const float*> pointers(block.pointers.begin(), block.pointers.end());
    // Empties the pool after Setup, so that the free buffers counted below can only come from the
    // two calls that follow.
    FreeAllTempBuffers();
    matcher.AnalyzeInput(pointers.data(), n, 2);
    matcher.ProcessOutput(block.Data(), n, 2);
    // Two scratch blocks taken and given back, or none.
    EXPECT_EQ(GetFreeTempBufferCount(classOf1025), n > 1024 ? 2 : 0);
    EXPECT_EQ(GetFreeTempBufferCount(TempBufferClassOf(1024 * 4)), 0);
  }
}

// ---- Channels, the no-input path and bad set-ups ----------------------------------------------------

TEST_P(YLoudnessMatcherTest, ExtraChannelsAreNotMeasuredButGetTheGain) {
  for (const YKWeighting weighting : {YKWeighting::On, YKWeighting::Off}) {
    YLoudnessMatcher matcher, reference;
    matcher.SetKWeighting(weighting);
    reference.SetKWeighting(weighting);
    matcher.SetDelay(10);
    reference.SetDelay(10);
    matcher.Setup(2, kRate);
    reference.Setup(2, kRate);
    Block three(3, kBlock), two(2, kBlock);
    Noise(9).Fill(two);
    // Both vectors have kBlock samples, so the copy goes into the storage already there and the
    // pointers of the block remain right.
    three.channels[0] = two.channels[0];
    three.channels[1] = two.channels[1];
    // If this channel were measured, the powers would differ from those of the two-channel
    // reference, which is fed the same first two channels.
    std::fill(three.channels[2].begin(), three.channels[2].end(), 0.75f);  // loud, unmeasured
    std::vector<const float*> p3(three.pointers.begin(), three.pointers.end());
    std::vector<const float*> p2(two.pointers.begin(), two.pointers.end());
    matcher.AnalyzeInput(p3.data(), kBlock, 3);
    reference.AnalyzeInput(p2.data(), kBlock, 2);
    Block out3 = three, out2 = two;
    Scale(out3, 0.5f);
    Scale(out2, 0.5f);
    matcher.ProcessOutput(out3.Data(), kBlock, 3);
    reference.ProcessOutput(out2.Data(), kBlock, 2);
    EXPECT_EQ(matcher.GetInputAverage().GetSum(), reference.GetInputAverage().GetSum());
    EXPECT_EQ(matcher.GetOutputAverage().GetSum(), reference.GetOutputAverage().GetSum());
    EXPECT_EQ(matcher.GetCurrentGain(), reference.GetCurrentGain());
    EXPECT_EQ(out3.channels[0], out2.channels[0]);
    const float step = static_cast<float>(reference.GetCurrentGain() / kBlock);
    // 0.75 halved by Scale is 0.375, then ramped up from 0 like the measured channels. With a
    // target of 1 the last sample is 0.375 * 511 / 512, about 0.3743.
    EXPECT_NEAR(out3.channels[2][kBlock - 1], 0.375 * (kBlock - 1) * static_cast<double>(step), 1e-6);
  }
}

TEST_P(YLoudnessMatcherTest, WithoutInputsTheOutputMatchesAFixedPower) {
  YLoudnessMatcher matcher;
  matcher.SetKWeighting(YKWeighting::Off);
  matcher.Setup(1, 1000.0);  // window 400, hold 2000
  Block out(1, 100);
  for (int32_t b = 0; b < 30; ++b) {
    matcher.AnalyzeNoInput();
    // The block is filled afresh each time because ProcessOutput has scaled it. A level of
    // sqrt(0.2) has a power of 0.2, and against the fixed 0.05 the target is sqrt(0.05 / 0.2) =
    // 0.5.
    std::fill(out.channels[0].begin(), out.channels[0].end(), static_cast<float>(std::sqrt(0.2)));
    matcher.ProcessOutput(out.Data(), 100, 1);
  }
  EXPECT_EQ(matcher.GetInputAverage().GetMean(), 0.05);
  EXPECT_NEAR(matcher.GetCurrentGain(), 0.5, 1e-6);
}

TEST_P(YLoudnessMatcherTest, ASetupAfterTheNoInputPathMeasuresTheInputAgain) {
  // The layout gains inputs at the same rate: the windows keep their length, and the input must
  // read as a mean again, not as a sum (which would boost the output to the +40 dB limit).
  YLoudnessMatcher matcher;
  matcher.SetKWeighting(YKWeighting::Off);
  matcher.Setup(1, 1000.0);
  matcher.AnalyzeNoInput();
  matcher.Setup(1, 1000.0);
  // A factor left at 1 would let the sum of the full window, 400 * 0.25 = 100, stand as the mean
  // where 0.25 is right.
  EXPECT_EQ(matcher.GetInputAverage().GetInverseLength(), 1.0 / 400.0);
  Block in(1, 100), out(1, 100);
  for (int32_t b = 0; b < 30; ++b) {
    std::fill(in.channels[0].begin(), in.channels[0].end(), 0.5f);
    std::fill(out.channels[0].begin(), out.channels[0].end(), 0.5f);
    std::vector<const float*> pointers{in.channels[0].data()};
    matcher.AnalyzeInput(pointers.data(), 100, 1);
    matcher.ProcessOutput(out.Data(), 100, 1);
  }
  // The hold has to be over for the next check to mean anything, since it would cap a wrongly
  // boosted gain at 1 and hide the error.
  EXPECT_LE(matcher.GetHoldCountdown(), 0);
  EXPECT_EQ(matcher.GetCurrentGain(), 1.0);
}

TEST_P(YLoudnessMatcherTest, BadSetupsThrowAndChangeNothing) {
  YLoudnessMatcher matcher;
  matcher.Setup(2, kRate);
  core_test::ExpectThrows([&] { matcher.Setup(-1, kRate); }, "Invalid channel count.", kErrorInvalidArgument);
  // NaN compares false with everything and infinity is greater than zero, so a plain test for
  // rates of zero or below would let both through.
  for (const double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    core_test::ExpectThrows([&] { matcher.Setup(2, rate); }, "Invalid sample rate.", kErrorInvalidArgument);
  }
  // A rejected set-up must leave the working one as it was, so the arguments have to be checked
  // before any member changes.
  EXPECT_EQ(matcher.GetSampleRate(), kRate);
  EXPECT_EQ(matcher.GetHoldCountdown(), kHold48k);
  EXPECT_EQ(matcher.GetInputAverage().GetLength(), 19200);
  // Empty blocks change nothing either.
  Block block(2, 4);
  // With no samples there is nothing to ramp over: the gain stays at 0, so the fade-in is still to
  // come, and the hold is not used up.
  matcher.ProcessOutput(block.Data(), 0, 2);
  EXPECT_EQ(matcher.GetCurrentGain(), 0.0);
  EXPECT_EQ(matcher.GetHoldCountdown(), kHold48k);
}

}  // namespace
