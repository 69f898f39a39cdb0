// The dynamic equalizer engine's block processing on every processor tier: channel switches, linking,
// the gain modes and limits, listening, the output saturation, the kept input, the transient
// detector per channel, a whole dynamic band end to end, bad samples and allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/YTierTestSupport.h"
#include "model/YModelTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "support/YAllocationCounter.h"

namespace dynamic_process_test {

using model_test::CountAllocations;

// Runs blocks through YDynamicBandEqualizer::Process once for each instruction set tier the
// processor offers. A test adds bands, edits their fields, calls Prepare so that the settings, the
// rate and the update take effect in that order, and then feeds sines. Results are read from the
// output buffers or from displayGains, the gain the engine reports after a block. Where two paths
// must be the same computation, the samples are compared bit by bit; settled gains are compared
// with a formula within a tolerance.
constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr double kPi = 3.141592653589793;

class EngineOwner : public YAudioPluginBase {};

// Channel buffers with the pointer lists Process takes.
struct Buffers {
  // Both pointer lists refer to the same samples, so passing them together makes Process work in
  // place. The vectors in data must keep their size afterwards, and a copy of the whole struct
  // would still point into the original.
  Buffers(int32_t channels, int32_t n) : data(channels, std::vector<float>(n)) {
    for (auto& d : data) pointers.push_back(d.data());
    for (auto& d : data) inputs.push_back(d.data());
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
  std::vector<const float*> inputs;
};

// start counts samples since the beginning of the signal, so filling block k with start = k * 512
// continues the sine without a jump. At 1 kHz a period is 48 samples and 512 is no multiple of it.
void FillSine(std::vector<float>& x, double amplitude, double frequency, int64_t start) {
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * frequency * static_cast<double>(start + i) / kRate));
  }
}

class YDynamicBandEqualizerTierTest : public model_test::YSystemTest, public testing::WithParamInterface<YTierLevel> {
 protected:
  void SetUp() override {
    model_test::YSystemTest::SetUp();
    // Drops any forced level first, so that the next line sees what the processor really offers
    // and not the tier of an earlier test.
    ForceInstructionSetLevelForTesting(-1);
    if (GetParam().level > GetInstructionSetLevel()) GTEST_SKIP() << "no " << GetParam().name << " tier";
    ForceInstructionSetLevelForTesting(GetParam().level);
  }
  void TearDown() override {
    // Runs after a skipped set-up too, and keeps a forced tier from leaking into whatever test
    // comes next.
    ForceInstructionSetLevelForTesting(-1);
    model_test::YSystemTest::TearDown();
  }

  YEqualizerBand& AddBand(YDynamicBandEqualizer& e, double frequency, double gain, double depth) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    e.bands.Add(band);
    e.bandCount = e.bands.Count();
    band->X = std::log10(frequency);
    band->Y = gain;
    band->Dynamics.Depth = depth;
    band->Dynamics.Mode = 2;  // the entire spectrum: the detector hears the input itself
    band->TakeOverSettings();
    return *band;
  }
  static void Prepare(YDynamicBandEqualizer& e, int32_t channels) {
    // Repeats the take-over because tests change Dynamics fields after AddBand has returned;
    // without it those edits would not be in effect.
    for (int32_t b = 0; b < e.bands.Count(); ++b) e.bands[b].TakeOverSettings();
    e.SetSampleRate(channels, kRate);
    e.Update();
  }
  // blocks blocks of a sine per channel (amplitudes[c], 0 for silence), in place; returns the last.
  static Buffers Run(YDynamicBandEqualizer& e, const std::vector<double>& amplitudes, int32_t blocks,
                     double frequency = 1000.0) {
    const int32_t channels = static_cast<int32_t>(amplitudes.size());
    Buffers b(channels, kBlock);
    for (int32_t k = 0; k < blocks; ++k) {
      // Filled anew for each block since the previous one was overwritten in place. Every Run
      // starts its sine at sample 0, so a second Run does not continue the first.
      for (int32_t c = 0; c < channels; ++c) FillSine(b.data[c], amplitudes[c], frequency, int64_t{k} * kBlock);
      e.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, channels);
    }
    return b;
  }
  static double Display(const YDynamicBandEqualizer& e, int32_t channel) {
    return e.displayGains[channel];
  }

  EngineOwner owner;
};

TEST_P(YDynamicBandEqualizerTierTest, ABandSwitchedOffForTheRightChannelLeavesItAlone) {
  // Depth 0 takes the static path and -9 the dynamic one; the channel switch has to hold on both.
  for (double depth : {0.0, -9.0}) {
    YDynamicBandEqualizer eq;
    YEqualizerBand& band = AddBand(eq, 1000.0, 6.0, depth);
    band.Right = false;
    Prepare(eq, 2);
    ASSERT_EQ(eq.caches[0].DynamicActive, depth != 0.0);
    Buffers b = Run(eq, {0.5, 0.5}, 3);
    std::vector<float> expected(kBlock);
    // Run returns its third block, which begins at sample 1024.
    FillSine(expected, 0.5, 1000.0, 2 * kBlock);
    // Compared by bits, so the right channel must be left untouched, not merely filtered with a
    // neutral gain.
    for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(BitsOf(b.data[1][i]), BitsOf(expected[i])) << depth << " " << i;
    int32_t changed = 0;  // the band acts on the left
    // Single samples near a zero crossing may come out equal, hence the demand for more than half
    // of the block rather than all of it.
    for (int32_t i = 0; i < kBlock; ++i) changed += b.data[0][i] != expected[i];
    EXPECT_GT(changed, kBlock / 2) << depth;
  }
}

TEST_P(YDynamicBandEqualizerTierTest, LinkingWeighsTheChannelsPowers) {
  // Equal channels: the same gain linked and unlinked (unlinked hears twice its own power).
  double gains[2] = {};
  for (int32_t k = 0; k < 2; ++k) {
    YDynamicBandEqualizer eq;
    YEqualizerBand& band = AddBand(eq, 1000.0, 0.0, -12.0);
    band.Dynamics.Shape = 0;
    // A sine of 0.3 has power 0.045. Linked, each channel hears 0.045 + 0.045, and unlinked twice
    // its own 0.045, so both cases arrive at 0.09.
    band.Dynamics.LinkChannels = k == 0 ? 1.0 : 0.0;
    Prepare(eq, 2);
    Run(eq, {0.3, 0.3}, 8);
    gains[k] = Display(eq, 0);
    EXPECT_NEAR(Display(eq, 1), gains[k], 1e-6);
  }
  EXPECT_NEAR(gains[0], gains[1], 1e-3 * std::fabs(gains[0]));
  // Rules out that the two gains agree merely because neither detector reacted.
  EXPECT_LT(gains[0], -0.1);

  // Partial link 0.5 with the right silent: the left hears 2 (0.5 + 0.25) of its power, the right
  // 2 x 0.25 of the left's. In the linear domain the gains scale with the weights.
  YDynamicBandEqualizer alone;
  AddBand(alone, 1000.0, 0.0, -6.0).Dynamics.Shape = 0;
  alone.bands[0].Dynamics.LinkChannels = 0.0;
  Prepare(alone, 2);
  Run(alone, {0.2, 0.0}, 8);
  const double own = Display(alone, 0);  // 2 x the left's power
  YDynamicBandEqualizer partial;
  AddBand(partial, 1000.0, 0.0, -6.0).Dynamics.Shape = 0;
  partial.bands[0].Dynamics.LinkChannels = 0.5;
  Prepare(partial, 2);
  Run(partial, {0.2, 0.0}, 8);
  // Against a weight of 2 when unlinked, the left now has 2 x 0.75 = 1.5 and the right 2 x 0.25 =
  // 0.5, which gives the ratios 0.75 and 0.25.
  EXPECT_NEAR(Display(partial, 0), 0.75 * own, 0.01 * std::fabs(own));
  EXPECT_NEAR(Display(partial, 1), 0.25 * own, 0.01 * std::fabs(own));
  // Without a link the silent right channel hears nothing of the left and gets no gain.
  EXPECT_NEAR(Display(alone, 1), 0.0, 1e-9);
}

TEST_P(YDynamicBandEqualizerTierTest, GainModesFollowTheirFormulasWithinTheLimit) {
  // A steady 1 kHz sine of amplitude A, linked stereo: the follower settles on the summed power A^2.
  struct Case {
    int32_t shape;
    double threshold;  // the record's value
    double depth;
    double amplitude;
    double expected;  // dB
  };
  // Takes the squared threshold, because x is a power. It holds for t2 below 1, where T is
  // negative and -T a positive divisor. For power 0.09 and t2 = 1e-4 it gives (-2.41 + 9.21) /
  // 9.21, about 0.74; for t2 = 0.25 the numerator is negative and the share is 0.
  const auto LogShare = [](double x, double t2) {
    const double t = std::log(t2);
    return std::min(1.0, std::max(0.0, (std::log(x) - t) / -t));
  };
  const double a = 0.3;
  const double p = a * a;
  // With A = 0.3 the power is 0.09. The first row expects (0.09 - 0.04) x -6 = -0.3 dB and the
  // third (0.3 - 0.1) x -6 = -1.2 dB. In the last two rows 1.5 x 3 would be 4.5 dB, beyond the
  // depth of 3.
  const Case cases[] = {
      {0, 0.2, -6.0, a, (p - 0.04) * -6.0},                       // power above t^2
      {0, 0.003, -6.0, a, p * -6.0},                              // t^2 <= 1e-5: nothing subtracted
      {1, 0.1, -6.0, a, (a - 0.1) * -6.0},                        // amplitude above |t|
      {1, 1e-6, -6.0, a, a * -6.0},                               // |t| <= 1e-5: nothing subtracted
      {2, 0.5, -6.0, a, LogShare(p, 0.25) * -6.0},                // below the threshold: 0
      {2, 0.01, -6.0, a, LogShare(p, 1e-4) * -6.0},               // clamp((ln x - T) / -T, 0, 1)
      {1, 0.0, -3.0, 1.5, -3.0},                                  // a cut stops at its depth
      {1, 0.0, 3.0, 1.5, 3.0},                                    // and so does a boost
  };
  for (const Case& k : cases) {
    YDynamicBandEqualizer eq;
    YEqualizerBand& band = AddBand(eq, 1000.0, 0.0, k.depth);
    band.Dynamics.Shape = k.shape;
    band.Dynamics.Threshold = k.threshold;
    Prepare(eq, 2);
    // Ten blocks are about 107 ms, time for the follower to settle before the gain is read.
    Run(eq, {k.amplitude, k.amplitude}, 10);
    SCOPED_TRACE(testing::Message() << k.shape << " " << k.threshold << " " << k.depth);
    const double gain = Display(eq, 0);
    EXPECT_NEAR(gain, k.expected, 0.02 * std::fabs(k.depth));
    // The depth is a hard bound and is checked without the tolerance used above, which alone would
    // accept a gain slightly past it.
    if (k.depth < 0.0) {
      EXPECT_GE(gain, k.depth);
    } else {
      EXPECT_LE(gain, k.depth);
    }
  }
}

TEST_P(YDynamicBandEqualizerTierTest, AListenedBandPlaysItsDetectorSignalAlone) {
  YDynamicBandEqualizer eq;
  AddBand(eq, 1000.0, 9.0, -6.0);
  // Set before Prepare, because the update decides from it whether to build the listen cache in
  // place of the band's own design.
  eq.listening = true;
  eq.listenFrequency = 2000.0;
  Prepare(eq, 1);
  ASSERT_EQ(eq.sectionCount, 1);
  ASSERT_TRUE(eq.caches[0].Listening);
  Buffers b(1, kBlock);
  FillSine(b.data[0], 0.5, 300.0, 0);
  // Copied before Process overwrites the buffer in place.
  std::vector<float> expected = b.data[0];
  eq.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, 1);
  // Zeroed states match those the engine starts its first block with. The band's 9 dB gain appears
  // nowhere in this reference, so bit equality shows that the detector signal alone is played.
  YSectionStateArray fresh;
  eq.caches[0].Detector.ProcessBlock(fresh, expected.data(), expected.data(), kBlock, 0.0);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(BitsOf(b.data[0][i]), BitsOf(expected[i])) << i;
  fresh.Release();
}

TEST_P(YDynamicBandEqualizerTierTest, AnUnchangedZeroSaturationSkipsTheStage) {
  std::vector<float> outputs[2];
  for (int32_t k = 0; k < 2; ++k) {
    YDynamicBandEqualizer eq;
    AddBand(eq, 1000.0, 4.0, 0.0);
    // Registered but still at 0: the parameter is now read, and the output must be the same bits
    // as when it does not take part at all.
    if (k == 1) eq.softSaturation.Register(&owner, YString("Soft"), YString("Soft"), YTinyString());
    Prepare(eq, 1);
    outputs[k] = Run(eq, {0.9}, 2).data[0];
  }
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(BitsOf(outputs[0][i]), BitsOf(outputs[1][i])) << i;
}

TEST_P(YDynamicBandEqualizerTierTest, ACallersStatesRunTheSecondSaturatorWithTheirOwnMemories) {
  YDynamicBandEqualizer eq;
  eq.softSaturation.Register(&owner, YString("Soft"), YString("Soft"), YTinyString());
  eq.softSaturation.WriteLoaded(0.8);
  // No band is added, so saturation alone changes the signal. The amount is registered and written
  // before this call so that its update picks it up.
  Prepare(eq, 1);
  YBandChannelStateList external;
  external.Resize(1);
  // The list comes from the caller, so each state is prepared and then synchronised with the
  // engine before its first block.
  eq.PrepareState(*external[0]);
  eq.SyncState(*external[0]);
  Buffers b(1, kBlock);
  FillSine(b.data[0], 0.9, 700.0, 0);
  std::vector<float> expected = b.data[0];
  eq.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, 1, &external);

  // The first block after the set-up runs at the mix, 0.8, without a ramp (nothing came before it
  // to ramp from), through a shaper of type 0 with even weight 0.5.
  YWaveshaper shaper;
  shaper.Setup(0, 0.0, true, false);
  shaper.evenAmount = 0.5f;
  YWaveshaper::ChannelState memory{};
  shaper.ProcessRamped(memory, expected.data(), expected.data(), kBlock, 0.8, 0.0);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(BitsOf(b.data[0][i]), BitsOf(expected[i])) << i;
  // The memories advance in the caller's state, exactly as in the reference, while the engine's
  // own first state stays untouched. Two callers can therefore run independent signals through one
  // engine.
  EXPECT_EQ(external[0]->SaturatorState.u, memory.u);
  EXPECT_EQ(eq.saturatorStates[0].u, 0.0);
}

TEST_P(YDynamicBandEqualizerTierTest, InPlaceTheInputMeasurementHearsTheUnprocessedInput) {
  // A static boost before a band that measures the input: in place and out of place agree.
  std::vector<float> results[2];
  double gains[2] = {};
  for (int32_t k = 0; k < 2; ++k) {
    YDynamicBandEqualizer eq;
    AddBand(eq, 1000.0, 12.0, 0.0);
    // The second band comes after a 12 dB boost. If its detector read the buffer that Process is
    // overwriting, it would hear the boosted sine in place and the plain one out of place, and the
    // gains would differ.
    AddBand(eq, 1000.0, 0.0, -8.0).Dynamics.InputMeasurement = true;
    Prepare(eq, 1);
    ASSERT_TRUE(eq.anyInputMeasurement);
    Buffers in(1, kBlock);
    Buffers out(1, kBlock);
    for (int32_t block = 0; block < 4; ++block) {
      // Refilled for every block because the in-place run has replaced its own input with output.
      FillSine(in.data[0], 0.25, 1000.0, int64_t{block} * kBlock);
      eq.Process(in.inputs.data(), nullptr, (k == 0 ? in : out).pointers.data(), kBlock, 1);
    }
    results[k] = (k == 0 ? in : out).data[0];
    // With one channel and two bands, entry 1 belongs to the second band; the tests with one band
    // in stereo find the right channel there.
    gains[k] = eq.displayGains[1];
  }
  EXPECT_EQ(gains[0], gains[1]);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(BitsOf(results[0][i]), BitsOf(results[1][i])) << i;
}

TEST_P(YDynamicBandEqualizerTierTest, UnlinkedTransientsStayWithTheirChannel) {
  auto run = [&](bool burst) {
    YDynamicBandEqualizer eq;
    YEqualizerBand& band = AddBand(eq, 1000.0, 0.0, -10.0);
    band.Dynamics.LinkChannels = 0.0;
    band.Dynamics.Transient = 1.0;
    Prepare(eq, 2);
    Buffers b(2, kBlock);
    for (int32_t k = 0; k < 6; ++k) {
      // The left bursts in blocks 2 and 5 and is silent otherwise. Block 5 is the last, so the
      // burst still shows in the gain that is read afterwards.
      FillSine(b.data[0], burst && (k == 2 || k == 5) ? 0.9 : 0.0, 1000.0, int64_t{k} * kBlock);
      FillSine(b.data[1], 0.2, 1000.0, int64_t{k} * kBlock);
      eq.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, 2);
    }
    return std::vector<double>{Display(eq, 0), Display(eq, 1)};
  };
  const std::vector<double> withBurst = run(true);
  const std::vector<double> rightAlone = run(false);
  // Exact equality: any state shared between the channels would let the left's burst into the
  // right's gain.
  EXPECT_EQ(withBurst[1], rightAlone[1]);
  EXPECT_NE(withBurst[0], rightAlone[0]);
}

// A 1 kHz peak with depth -12 dB, compensated detection, the amplitude domain and threshold 0.1,
// automatic times, linked stereo: a sine stepping from -40 to -6 dBFS.
TEST_P(YDynamicBandEqualizerTierTest, ADynamicPeakSettlesOnItsLevelAboveTheThreshold) {
  YDynamicBandEqualizer eq;
  YEqualizerBand& band = AddBand(eq, 1000.0, 0.0, -12.0);
  // Replaces the entire-spectrum mode that AddBand sets, so the detector now filters around the
  // band and its gain is compensated.
  band.Dynamics.Mode = 0;
  band.Dynamics.Shape = 1;
  band.Dynamics.Threshold = 0.1;
  Prepare(eq, 2);
  ASSERT_NEAR(eq.caches[0].DynamicGain / eq.caches[0].RawDynamicGain, 1.6818, 1e-4);
  Run(eq, {0.01, 0.01}, 4);
  // At 0.01 the level is far below the threshold of 0.1, so the gain is exactly 0 and the step
  // below starts from rest.
  EXPECT_EQ(Display(eq, 0), 0.0);
  // 20 ms after the step: two blocks of 512 samples reach 21.3 ms.
  Buffers b(2, kBlock);
  for (int32_t k = 0; k < 2; ++k) {
    // Block numbers go on from 4, so the sine keeps its phase and only its level steps up.
    for (int32_t c = 0; c < 2; ++c) FillSine(b.data[c], 0.50119, 1000.0, int64_t{k + 4} * kBlock);
    eq.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, 2);
  }
  // The compensation stretches the slope to about -20.18 dB, and 0.40119 of that is about -8.1 dB.
  const double expected = (0.50119 - 0.1) * (-12.0 * 1.6818);
  EXPECT_NEAR(Display(eq, 0), expected, 0.1);
  EXPECT_NEAR(Display(eq, 1), expected, 0.1);
  // The depth limit of -12 dB is not reached, so the result tested above is the formula's and not
  // the clamp's.
  EXPECT_GT(Display(eq, 0), -12.0);
}

TEST_P(YDynamicBandEqualizerTierTest, BadSamplesLeaveTheNextBlocksFinite) {
  YDynamicBandEqualizer eq;
  AddBand(eq, 1000.0, 3.0, -6.0);
  AddBand(eq, 200.0, -4.0, 0.0);
  eq.analog.Register(&owner, YString("Analog"), YString("Analog"), YTinyString());
  eq.analog.WriteLoaded(0.8);
  Prepare(eq, 2);
  Buffers b(2, kBlock);
  FillSine(b.data[0], 0.5, 1000.0, 0);
  FillSine(b.data[1], 0.5, 1000.0, 0);
  // One kind of bad value in each channel, at different positions.
  b.data[0][10] = std::numeric_limits<float>::quiet_NaN();
  b.data[1][20] = std::numeric_limits<float>::infinity();
  EXPECT_NO_THROW(eq.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, 2));
  // The follower may carry the bad level for its window; a few blocks later all is finite.
  Buffers after = Run(eq, {0.5, 0.5}, 4);
  for (const auto& channel : after.data) {
    for (float v : channel) ASSERT_TRUE(std::isfinite(v));
  }
}

TEST_P(YDynamicBandEqualizerTierTest, BlocksAfterAWarmUpAllocateNothing) {
  for (int32_t channels : {1, 2, 8}) {
    YDynamicBandEqualizer eq;
    // Between them the three bands use the transient detector, partial linking, a detector delay,
    // the kept input and a purely static path, since each may need buffers of its own.
    AddBand(eq, 1000.0, 3.0, -6.0).Dynamics.Transient = 0.5;
    AddBand(eq, 3000.0, 0.0, 6.0).Dynamics.LinkChannels = 0.3;
    AddBand(eq, 200.0, -4.0, 0.0);
    eq.bands[0].Dynamics.DetectorDelay = 0.001;
    eq.bands[1].Dynamics.InputMeasurement = true;
    Prepare(eq, channels);
    std::vector<double> amplitudes(channels, 0.4);
    Buffers b(channels, kBlock);
    // A silent block at the final size and channel count lets the buffers grow before allocations
    // are counted.
    eq.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, channels);
    // The sine is filled in outside the counted call, so the second block also runs with active
    // detectors.
    for (int32_t c = 0; c < channels; ++c) FillSine(b.data[c], 0.4, 900.0, 0);
    EXPECT_EQ(CountAllocations([&] { eq.Process(b.inputs.data(), nullptr, b.pointers.data(), kBlock, channels); }),
              0)
        << channels;
  }
}

TEST_P(YDynamicBandEqualizerTierTest, TheDetectorPassesRunIntoTheWorkBuffer) {
  YDynamicBandEqualizer eq;
  YFrequencyResponseCache cache;
  YFilterState memories[2] = {};
  std::vector<float> in(100);
  FillSine(in, 0.7, 5000.0, 0);
  // With neither pass switched on the input pointer itself comes back, so nothing is copied.
  EXPECT_EQ(eq.FilterDetectorInput(cache, memories, in.data(), 100), in.data());

  cache.HighPassOn = cache.LowPassOn = true;
  cache.HighPassSection.Design(YFilterType::HighPass, 0.0, 300.0, kRate, 0.7071);
  cache.LowPassSection.Design(YFilterType::LowPass, 0.0, 3000.0, kRate, 0.7071);
  const float* signal = eq.FilterDetectorInput(cache, memories, in.data(), 100);
  // The filtered signal lands in the engine's buffer, which the next call may overwrite. For 100
  // samples the buffer holds storage for 128.
  EXPECT_EQ(signal, eq.workBuffer.GetData());
  EXPECT_EQ(eq.workBuffer.GetLength(), 100);
  EXPECT_EQ(eq.workBuffer.GetCapacity(), 128);
  // Taken after the call, so the comparison would also fail if the filters had written into the
  // caller's input.
  std::vector<float> expected = in;
  YFilterState fresh[2] = {};
  // High-pass first, then low-pass, each with its own memory. The same order is needed because
  // rounding would make the bits differ the other way round.
  YVectorKernelTable::ProcessFilterSection(&cache.HighPassSection, &fresh[0], expected.data(), expected.data(), 100);
  YVectorKernelTable::ProcessFilterSection(&cache.LowPassSection, &fresh[1], expected.data(), expected.data(), 100);
  for (int32_t i = 0; i < 100; ++i) ASSERT_EQ(BitsOf(signal[i]), BitsOf(expected[i])) << i;
}

// Every tier is listed, including those this processor lacks; SetUp skips them at run time.
INSTANTIATE_TEST_SUITE_P(Tiers, YDynamicBandEqualizerTierTest, ::testing::ValuesIn(kTierLevels), TierName);

}  // namespace dynamic_process_test
