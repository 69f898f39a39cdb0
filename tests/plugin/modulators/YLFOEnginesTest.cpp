// The modulator's engines: the set-up, the detector's preparation and its run from channels to one
// level, the pitch and transient blends, the pitch value, and the envelope's MIDI note and gate
// actions. Levels are checked against references built from the same definitions (a level follower
// of their own, a transient detector of their own) or against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "core/system/YRandom.h"
#include "dsp/memory/YTempBufferPool.h"
#include "model/YModelTestSupport.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/YModulatorTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

using plugin_test::kRate;
// Scales a 32-bit integer to a fraction from 0 up to just under 1. The random generator's state
// has 48 bits, so the tests shift it right by 16 before they multiply.
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;

using plugin_test::Set;

// The start argument moves the phase on by whole samples, so blocks fed one after another join
// without a jump: 512 samples from 0 continue in a block with start 512. The sine is computed in
// double and rounded to float at the end.
std::vector<float> Sine(double hertz, double amplitude, int32_t count, int32_t start = 0) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    x[static_cast<size_t>(i)] =
        static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hertz * (start + i) / kRate));
  }
  return x;
}

// Free blocks of every list of the temporary buffer pool.
int32_t FreePoolBlocks() {
  // The large class is added apart from the numbered lists. Two totals can be compared only after
  // a warm-up, because a first use may add new blocks to the pool.
  int32_t n = GetFreeTempBufferCount(kTempBufferLargeClass);
  for (int32_t c = 0; c < kTempBufferClassCount; ++c) n += GetFreeTempBufferCount(c);
  return n;
}

// Each test gets a plug-in with one input bus, two processed channels and one modulator. Rate,
// buses and channels are set before the modulator is made. The pointer lfo is borrowed from the
// plug-in, which owns the modulator. Setup is left to the tests, because what it makes depends on
// the mode, which they choose first.
class YLFOEnginesTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    plugin.SetSampleRate(kRate);
    plugin.SetInputBusCount(1);
    plugin.processedChannels = 2;
    plugin.CreateModulators(1);
    lfo = plugin.GetModulator(0);
  }

  // The follower's own chain for a block of mean powers: a level follower set up like the
  // detector's, then squared when the transient blend ran.
  std::vector<float> Followed(std::vector<float> powers, bool squared) {
    // The reference follower takes the settings that the modulator's detector holds at this
    // moment, so Setup or UpdateAdvancedDetector must have run for the current mode; without them
    // Advanced may be null. Squaring comes after the following, not before it: a followed level of
    // 0.3 ends as 0.09.
    YLevelFollower follower;
    follower.Setup(lfo->Advanced->Detector);
    YLevelFollowerState state;
    state.Prepare();
    follower.InitFollowerState(state);
    follower.ProcessBlock(state, powers.data(), static_cast<int32_t>(powers.size()));
    if (squared) {
      for (float& x : powers) x *= x;
    }
    return powers;
  }

  // Feeds a 440 Hz sine through the pitch value until a pitch is known; returns the samples fed.
  int32_t FindPitch(int32_t start = 0) {
    constexpr int32_t kBlock = 512;
    int32_t at = start;
    // A LastValue of 0 stands for "no pitch yet". The loop ends at the first other value, or after
    // 400 blocks (204800 samples) without one, so callers check LastValue themselves. The returned
    // position lets them continue the sine in phase.
    for (int32_t round = 0; round < 400 && lfo->Pitch.LastValue == 0.0; ++round, at += kBlock) {
      const std::vector<float> x = Sine(440.0, 0.5, kBlock, at);
      const float* channels[] = {x.data()};
      lfo->GetPitchValue(channels, kBlock, true);
    }
    return at;
  }

  void Note(bool on, int32_t channel, int32_t note, int32_t offset = 0) {
    YMIDINoteEvent event;
    event.Kind = on ? YMIDINoteEvent::kNoteOn : YMIDINoteEvent::kNoteOff;
    event.Channel = static_cast<uint8_t>(channel);
    event.Note = static_cast<uint8_t>(note);
    event.Velocity = 0.8;
    event.Offset = offset;
    lfo->ProcessNoteEvent(event, true);
  }

  // The envelope mode with MIDI notes, enabled and set up.
  void EnvelopeByMIDI() {
    // Setup comes last because it works from the mode and puts the voice and the gate count back
    // to rest. Calling this helper again therefore gives each round of a loop a fresh envelope.
    lfo->Mode = YLFOMode::Envelope;
    lfo->Envelope.TriggerSource = static_cast<int32_t>(YLFOTriggerSource::MIDI);
    lfo->Enabled.SetNormalized(1.0);
    lfo->Setup();
  }
  // A voice at rest has a hugely negative position, while a started one lies near zero or above
  // it, for example at -16 for a note 16 samples into the block. The limit of -1e10 tells the two
  // apart.
  bool Started() const { return lfo->Envelope.Voice.Position > -1e10; }

  YAudioPlugin plugin;
  YLFO* lfo = nullptr;
};

// ---- Setup ----

TEST_F(YLFOEnginesTest, SetupStartsOverAndDrawsTheRandomValues) {
  // These fields are moved away from the values Setup must give them, so one that it left alone
  // would show up below.
  lfo->Phase = 0.3;
  lfo->FollowerLevel = 0.5;
  lfo->EnvelopeLevel = 0.25;
  lfo->Envelope.Detector.GateCount = 3;
  lfo->Envelope.Voice.Released = true;
  lfo->Envelope.Voice.ReleaseScale = 0.5;
  lfo->Envelope.Voice.Position = 1234.0;
  lfo->Envelope.Trigger.SetNormalized(1.0);
  lfo->FollowerSettingsChanged = true;
  lfo->Randomizer.FreeRunPosition = 7.0;
  lfo->Randomizer.FreeRunFrames = 168000;
  lfo->Setup();
  // The last two draws of the shared state are Setup's own: the state after the second, and the
  // one before it (the generator's step undone through the multiplier's inverse modulo 2^48).
  const uint64_t second = YRandom::State();
  // Newton's iteration for the inverse of an odd number modulo a power of two. An odd number is
  // its own inverse modulo 8, which gives 3 correct bits, and each round doubles them: 6, 12, 24,
  // 48. Four rounds would cover the 48-bit state, and six leave a margin.
  uint64_t inverse = YRandom::kMultiplier;
  for (int32_t i = 0; i < 6; ++i) inverse *= 2 - YRandom::kMultiplier * inverse;
  // A step multiplies and then adds, so undoing it subtracts the increment first and multiplies by
  // the inverse second. The subtraction may wrap around, which does no harm because the mask keeps
  // only the low bits.
  const uint64_t first = ((second - YRandom::kIncrement) * inverse) & YRandom::kMask;
  // Stepping forward again proves the inverse before the expectations below rely on it.
  ASSERT_EQ(YRandom::Next(first), second);

  EXPECT_EQ(lfo->Phase, 1.0);
  EXPECT_EQ(lfo->FollowerLevel, 0.0);
  EXPECT_EQ(lfo->EnvelopeLevel, 0.0);
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 0);
  // The trigger was switched on before Setup, and the flag has to record that state.
  EXPECT_TRUE(lfo->Envelope.Detector.TriggerWasOn);
  EXPECT_FALSE(lfo->Envelope.Voice.Released);
  EXPECT_EQ(lfo->Envelope.Voice.ReleaseScale, 1.0);
  EXPECT_FALSE(Started());
  EXPECT_FALSE(lfo->FollowerSettingsChanged);
  EXPECT_EQ(lfo->Randomizer.FreeRunPosition, 0.0);
  EXPECT_EQ(lfo->Randomizer.FreeRunFrames, 0);
  // The order of the two draws matters: the first gives the common start value of the seeds, the
  // second the held random value.
  for (uint64_t seed : lfo->Randomizer.RandomSeeds.Seeds) EXPECT_EQ(seed, first >> 16);
  EXPECT_EQ(lfo->Randomizer.HeldRandomValue, static_cast<double>(second >> 16) * kTwoToMinus32);
  EXPECT_EQ(lfo->Envelope.ADSR.SampleRate, kRate);
  for (const YMeters* meters : {&lfo->Follower.Meters2, &lfo->Envelope.Meters2}) {
    EXPECT_EQ(meters->GetDisplayedChannels(), 1);
    EXPECT_EQ(meters->GetSampleRate(), kRate);
  }
  EXPECT_EQ(lfo->Pitch.AutoTune.TimeScale, kRate);
  EXPECT_EQ(lfo->Pitch.LastValue, 0.0);
}

TEST_F(YLFOEnginesTest, SetupMakesTheDetectorOnlyWhereAudioIsAnalysed) {
  // A detector needs a mode that listens to audio and at least one input bus, so Follower and
  // Pitch stay without one at 0 buses. Follower and Envelope do without the pitch analyser as long
  // as pitch modulation is off.
  const struct {
    YLFOMode mode;
    int32_t buses;
    bool detector;
    bool analyser;
  } cases[] = {
      {YLFOMode::Normal, 1, false, false},   {YLFOMode::Random, 2, false, false},
      {YLFOMode::Follower, 1, true, false},  {YLFOMode::Envelope, 2, true, false},
      {YLFOMode::Pitch, 1, true, true},      {YLFOMode::Follower, 0, false, false},
      {YLFOMode::Pitch, 0, false, false},
  };
  for (const auto& c : cases) {
    YAudioPlugin owner;
    owner.SetSampleRate(kRate);
    owner.SetInputBusCount(c.buses);
    owner.processedChannels = 3;
    owner.CreateModulators(1);
    YLFO& modulator = *owner.GetModulator(0);
    modulator.Mode = c.mode;
    modulator.Setup();
    EXPECT_EQ(modulator.Advanced != nullptr, c.detector) << static_cast<int>(c.mode) << " buses " << c.buses;
    EXPECT_EQ(modulator.Pitch.Analyzer != nullptr, c.analyser) << static_cast<int>(c.mode) << " buses " << c.buses;
    if (modulator.Advanced != nullptr) {
      EXPECT_EQ(modulator.Advanced->FollowerStates.Count(), 3);
      // Setup already makes room for the owner's largest block, so that blocks up to this size
      // need no growth while audio runs.
      EXPECT_GE(modulator.Advanced->Buffer.GetCapacity(), owner.GetEffectiveMaxBlockSize());
    }
  }
  // "Pitch modulation" needs the analyser in the other modes too.
  lfo->Mode = YLFOMode::Follower;
  Set(lfo->PitchModulation, 0.5);
  lfo->Setup();
  EXPECT_NE(lfo->Pitch.Analyzer, nullptr);
}

// An analyser that exists gets a frame of about 85 ms at the rate, the nearer power of two.
TEST_F(YLFOEnginesTest, SetupSizesAnExistingAnalyser) {
  const struct {
    double rate;
    // At 48 kHz 85 ms are 4080 samples, which gives 4096; 22050 Hz gives about 1874 and so 2048;
    // 12 Hz gives about one sample and a frame of 1.
    int32_t frame;
  } cases[] = {{48000.0, 4096}, {96000.0, 8192}, {44100.0, 4096}, {22050.0, 2048}, {192000.0, 16384}, {12.0, 1}};
  for (const auto& c : cases) {
    plugin.SetSampleRate(c.rate);
    lfo->Pitch.Analyzer = std::make_unique<YPitchFrameAnalyzer>();
    lfo->Setup();
    EXPECT_EQ(lfo->Pitch.Analyzer->GetGeometry().frameSize, c.frame) << c.rate;
    EXPECT_EQ(lfo->Pitch.Analyzer->settings.sampleRate, c.rate);
  }
  // Below 1 Hz it is left alone.
  plugin.SetSampleRate(0.5);
  lfo->Setup();
  // This frame of 1 is still the one from the 12 Hz case, the last in the loop.
  EXPECT_EQ(lfo->Pitch.Analyzer->GetGeometry().frameSize, 1);
}

// ---- Prepare and UpdateAdvancedDetector ----

TEST_F(YLFOEnginesTest, UpdateTakesTheModesDetectorSettings) {
  // Follower and Envelope get different numbers for the settings they share, so values taken from
  // the wrong one would be noticed.
  Set(lfo->Follower.Attack, 0.02);
  Set(lfo->Follower.Release, 0.3);
  Set(lfo->Follower.RMSLength, 0.005);
  Set(lfo->Follower.Hold, 0.04);
  Set(lfo->Follower.Delay, 0.01);
  lfo->Follower.ReleaseTimeMode = 3;
  Set(lfo->Envelope.Attack, 0.002);
  Set(lfo->Envelope.Release, 0.6);
  Set(lfo->Envelope.RMSLength, 0.03);
  Set(lfo->Envelope.Hold, 0.07);
  lfo->Envelope.ReleaseTimeMode = 5;

  const struct {
    YLFOMode mode;
    double attack, release, rms, hold;
    // The delay is in samples: the follower's 0.01 s are 480 at the test's rate. Envelope mode has
    // no delay, and Pitch mode uses the follower's settings.
    int32_t releaseMode, delay;
  } cases[] = {
      {YLFOMode::Follower, 0.02, 0.3, 0.005, 0.04, 3, 480},
      {YLFOMode::Envelope, 0.002, 0.6, 0.03, 0.07, 5, 0},
      {YLFOMode::Pitch, 0.02, 0.3, 0.005, 0.04, 3, 480},
  };
  for (const auto& c : cases) {
    lfo->Mode = c.mode;
    lfo->UpdateAdvancedDetector();
    ASSERT_NE(lfo->Advanced, nullptr);
    const YDetectorSettings& s = lfo->Advanced->Detector;
    EXPECT_EQ(s.SampleRate, kRate);
    EXPECT_EQ(s.Attack, c.attack);
    EXPECT_EQ(s.Release, c.release);
    EXPECT_EQ(s.RMSLength, c.rms);
    EXPECT_EQ(s.PeakHold, c.hold);
    EXPECT_EQ(s.ReleaseTimeMode, c.releaseMode);
    EXPECT_EQ(lfo->Advanced->Follower.SampleRate, kRate);
    // The channel state points to the follower that lies beside it in the same detector object, so
    // this pointer has to be set again if the state is ever given another follower.
    EXPECT_EQ(lfo->Advanced->ChannelState.Follower, &lfo->Advanced->Follower);
    EXPECT_EQ(lfo->Advanced->Delay.GetRequestedLength(), c.delay);
  }

  // The transient detector and the channel records follow the owner at the next preparation.
  plugin.SetSampleRate(44100.0);
  plugin.processedChannels = 5;
  // The window is changed by hand to show that the next Setup puts it back to 0.05 s.
  lfo->Advanced->Transient.Window = 0.2;
  lfo->Setup();
  const YTransientDetector& t = lfo->Advanced->Transient;
  EXPECT_EQ(t.Window, 0.05);
  // The factor equals 1 / 44100, so the sensitivity is 1 at this rate and about 1.088 at 48 kHz.
  EXPECT_EQ(t.Sensitivity, 44100.0 * 2.2675736961451248e-05);
  EXPECT_NEAR(t.Normalizer, 0.00391488406886956, 1e-15);
  EXPECT_EQ(t.PowerMean.GetSum(), 0.0);
  EXPECT_EQ(t.RmsMean.GetSum(), 0.0);
  EXPECT_EQ(lfo->Advanced->FollowerStates.Count(), 5);
  EXPECT_EQ(lfo->Advanced->FollowerStates.Capacity(), 8);

  // Normal and Random need none: nothing is made.
  YAudioPlugin owner;
  owner.SetInputBusCount(1);
  owner.CreateModulators(1);
  for (YLFOMode mode : {YLFOMode::Normal, YLFOMode::Random}) {
    owner.GetModulator(0)->Mode = mode;
    owner.GetModulator(0)->UpdateAdvancedDetector();
    EXPECT_EQ(owner.GetModulator(0)->Advanced, nullptr);
  }
}

// Both modulators are destroyed with the owner at the end of the test, while their detector and
// analyser pointers are still null. Creating the parameters must not make a detector either.
TEST_F(YLFOEnginesTest, DestroyingWithoutADetectorLeavesItUnmade) {
  YAudioPlugin owner;
  owner.SetInputBusCount(1);
  owner.CreateModulators(2);
  owner.GetModulator(0)->CreateParameters();
  EXPECT_EQ(owner.GetModulator(0)->Advanced, nullptr);
  EXPECT_EQ(owner.GetModulator(1)->Pitch.Analyzer, nullptr);
}

// ---- RunDetector ----

TEST_F(YLFOEnginesTest, RunDetectorMeasuresTheChannels) {
  lfo->Mode = YLFOMode::Follower;
  lfo->Setup();
  const int32_t count = 256;
  const std::vector<float> left = Sine(1000.0, 0.5, count);
  const std::vector<float> right = Sine(300.0, 0.8, count);
  const float* channels[] = {left.data(), right.data()};

  // An empty block gives a null pointer instead of the work buffer, so a caller with a possible
  // count of 0 has to check the result before reading it.
  EXPECT_EQ(lfo->RunDetector(channels, 0, 2, false, 20.0, 20000.0, 0.7, false), nullptr);

  // Lowest and highest of all channels; the work buffer is left as it was.
  std::fill(lfo->Advanced->Buffer.GetData(), lfo->Advanced->Buffer.GetData() + count, 42.0f);
  const float* work = lfo->RunDetector(channels, count, 2, true, 20.0, 20000.0, 0.7, false);
  ASSERT_EQ(work, lfo->Advanced->Buffer.GetData());
  const auto [lo, hi] = std::minmax({*std::min_element(left.begin(), left.end()),
                                     *std::min_element(right.begin(), right.end()),
                                     *std::max_element(left.begin(), left.end()),
                                     *std::max_element(right.begin(), right.end())});
  // The level is the middle between the lowest and the highest sample. One value is widened to
  // double before the addition, which allows an exact comparison.
  EXPECT_EQ(lfo->FollowerLevel, (static_cast<double>(lo) + hi) * 0.5);
  // The mark of 42 at both ends shows that the minimum and maximum path leaves its result in
  // FollowerLevel and writes nothing into the buffer it returns.
  EXPECT_EQ(work[0], 42.0f);
  EXPECT_EQ(work[count - 1], 42.0f);

  // Mean power over the channels, plain or maximized at the follower's "Threshold", then followed.
  Set(lfo->Follower.Threshold, 0.1);
  for (const bool maximize : {false, true}) {
    std::vector<float> powers(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      float sum = left[static_cast<size_t>(i)] * left[static_cast<size_t>(i)] +
                  right[static_cast<size_t>(i)] * right[static_cast<size_t>(i)];
      // The threshold is compared with the sum over the channels, before the division by their
      // number. With two channels a sum of 0.25 passes 0.1 and becomes 1, and the power handed to
      // the follower is then 0.5.
      if (maximize) sum = static_cast<double>(sum) >= 0.1 ? 1.0f : 0.0f;
      powers[static_cast<size_t>(i)] = sum * 0.5f;
    }
    lfo->Advanced->ChannelState.Prepare();  // the follower's state from rest for each run
    lfo->UpdateAdvancedDetector();
    work = lfo->RunDetector(channels, count, 2, false, 20.0, 20000.0, 0.7, maximize);
    const std::vector<float> want = Followed(powers, false);
    for (int32_t i = 0; i < count; ++i) {
      // The fixed part of the tolerance matters near silence, where a purely relative one would
      // demand almost exact equality.
      ASSERT_NEAR(work[i], want[static_cast<size_t>(i)], 1e-6 + 1e-5 * std::fabs(want[static_cast<size_t>(i)]))
          << "maximize " << maximize << " sample " << i;
    }
    // Outside the minimum and maximum path, the level is the followed value at the last sample of
    // the block.
    EXPECT_EQ(lfo->FollowerLevel, work[count - 1]);
  }
}

// No channels means no power (not 1 / 0), and blocks larger than the set-up's still work.
TEST_F(YLFOEnginesTest, RunDetectorWithoutChannelsLeavesLevelZero) {
  lfo->Mode = YLFOMode::Follower;
  lfo->Setup();
  for (const bool minMax : {false, true}) {
    // The level starts at 0.7, so a zero afterwards must have been written by the run.
    lfo->FollowerLevel = 0.7;
    const float* work = lfo->RunDetector(nullptr, 64, 0, minMax, 20.0, 20000.0, 0.7, false);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(lfo->FollowerLevel, 0.0) << minMax;
    if (!minMax) {
      for (int32_t i = 0; i < 64; ++i) ASSERT_EQ(work[i], 0.0f);
    }
  }
  // A block of three times the largest size makes the work buffer grow during the call. Growth can
  // replace the storage, so the samples are read through the pointer this call returns, not
  // through an older one.
  const int32_t large = plugin.GetEffectiveMaxBlockSize() * 3;
  const std::vector<float> x = Sine(100.0, 0.5, large);
  const float* channels[] = {x.data(), x.data()};
  const float* work = lfo->RunDetector(channels, large, 2, false, 20.0, 20000.0, 0.7, false);
  EXPECT_GE(lfo->Advanced->Buffer.GetCapacity(), large);
  EXPECT_TRUE(std::isfinite(work[large - 1]));
  EXPECT_GT(lfo->FollowerLevel, 0.0);
}

// The band-pass takes low frequencies out, and its filters are designed again only when a value
// moves.
TEST_F(YLFOEnginesTest, RunDetectorBandPass) {
  lfo->Mode = YLFOMode::Follower;
  lfo->Setup();
  const int32_t count = 4096;
  const std::vector<float> low = Sine(60.0, 0.5, count);
  const float* channels[] = {low.data(), low.data()};

  lfo->RunDetector(channels, count, 2, false, 20.0, 20000.0, 0.7, false);
  // This level, measured with the corners wide open, is the reference for the filtered run below.
  const double open = lfo->FollowerLevel;
  ASSERT_GT(open, 0.0);
  const int32_t designs = lfo->Advanced->DesignCount;
  // The state is put back to rest first; otherwise the level left by the open run would still be
  // decaying and would hide the effect of the filter.
  lfo->Advanced->ChannelState.Prepare();
  lfo->UpdateAdvancedDetector();
  lfo->RunDetector(channels, count, 2, false, 2000.0, 20000.0, 0.7, false);
  EXPECT_EQ(lfo->Advanced->DesignCount, designs + 1);
  EXPECT_LT(lfo->FollowerLevel, open * 0.01) << "a 2 kHz high pass removes 60 Hz";
  // A nudge of 5e-11 Hz is below the limit of 1e-10 and costs no new design. The step of 1e-9 in
  // the last call is above it and costs exactly one, although that call only measures minimum and
  // maximum.
  for (const double nudge : {0.0, 5e-11, -5e-11}) {
    lfo->RunDetector(channels, count, 2, false, 2000.0 + nudge, 20000.0, 0.7, false);
    EXPECT_EQ(lfo->Advanced->DesignCount, designs + 1);
  }
  lfo->RunDetector(channels, count, 2, true, 2000.0, 20000.0, 0.7 + 1e-9, false);
  EXPECT_EQ(lfo->Advanced->DesignCount, designs + 2);
}

// Every path gives its scratch blocks (filtered channels, transient detection) back to the pool.
TEST_F(YLFOEnginesTest, RunDetectorReturnsItsScratchBlocks) {
  lfo->Mode = YLFOMode::Follower;
  lfo->Setup();
  const int32_t count = 3000;
  const std::vector<float> x = Sine(500.0, 0.5, count);
  const float* channels[] = {x.data(), x.data(), x.data()};
  // The rows combine open and filtered input, both ways of measuring, and the transient blend at
  // half and full strength. Mode 9 is outside the known modes, so its run ends without a blend and
  // still has to return what it borrowed.
  const struct {
    double transient;
    int32_t mode;
    bool minMax;
    double bandPassMin;
  } paths[] = {
      {0.0, 0, false, 20.0},  {0.0, 0, false, 300.0}, {0.0, 0, true, 300.0}, {0.5, 0, false, 300.0},
      {1.0, 1, false, 300.0}, {0.5, 9, false, 300.0}, {0.5, 2, true, 20.0},  {0.5, 3, false, 20.0},
  };
  const auto run = [&](const auto& path) {
    Set(lfo->TransientModulation, path.transient);
    lfo->TransientMode = path.mode;
    lfo->RunDetector(channels, count, 3, path.minMax, path.bandPassMin, 20000.0, 0.7, false);
  };
  for (const auto& path : paths) run(path);  // the pool holds blocks of these sizes from now on
  const int32_t free = FreePoolBlocks();
  for (const auto& path : paths) {
    run(path);
    EXPECT_EQ(FreePoolBlocks(), free) << path.transient << " " << path.mode << " " << path.minMax;
  }
}

// "Transient modulation" 100 % "Basic": the follower hears the detection alone, and its result is
// squared.
TEST_F(YLFOEnginesTest, RunDetectorFollowsTheTransientsSquared) {
  lfo->Mode = YLFOMode::Follower;
  Set(lfo->TransientModulation, 1.0);
  lfo->TransientMode = 1;
  lfo->Setup();
  const int32_t count = 3000;
  // Silence for 1000 samples and then a constant 0.5, so the signal changes at a single place.
  std::vector<float> step(static_cast<size_t>(count), 0.0f);
  std::fill(step.begin() + 1000, step.end(), 0.5f);
  const float* channels[] = {step.data()};
  const float* work = lfo->RunDetector(channels, count, 1, false, 20.0, 20000.0, 0.7, false);

  YTransientDetector reference;
  reference.Prepare(kRate);
  std::vector<float> powers(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) powers[static_cast<size_t>(i)] = step[static_cast<size_t>(i)] * step[static_cast<size_t>(i)];
  // Input and output are the same array here, so the powers are replaced by the detection.
  reference.DetectChanges(powers.data(), powers.data(), count, false);
  // The blend floors its values at 1e-4, also at full strength, so the reference needs the same
  // floor before the follower runs.
  for (float& d : powers) d = std::max(d, 1e-4f);
  const std::vector<float> want = Followed(powers, true);
  for (int32_t i = 0; i < count; ++i) {
    ASSERT_NEAR(work[i], want[static_cast<size_t>(i)], 1e-6 + 1e-5 * want[static_cast<size_t>(i)]) << i;
  }
  // Sample 990 lies shortly before the step and sample 1100 shortly after it.
  EXPECT_GT(work[1100], work[990]) << "the step is heard";
}

// ---- ApplyPitchAndTransientModulation ----

TEST_F(YLFOEnginesTest, PitchModulationBlendsThePitchValue) {
  lfo->Mode = YLFOMode::Follower;
  Set(lfo->PitchModulation, 1.0);
  lfo->Setup();
  const int32_t count = 64;
  std::vector<float> e(static_cast<size_t>(count), 0.3f);
  const std::vector<float> silence(static_cast<size_t>(count), 0.0f);
  const float* quiet[] = {silence.data()};
  // No pitch yet: the initial value 0, squared.
  EXPECT_FALSE(lfo->ApplyPitchAndTransientModulation(quiet, count, e.data()));
  for (float x : e) ASSERT_EQ(x, 0.0f);

  const int32_t at = FindPitch();
  ASSERT_GT(lfo->Pitch.LastValue, 0.0);
  const std::vector<float> tone = Sine(440.0, 0.5, count, at);
  const float* channels[] = {tone.data()};
  std::fill(e.begin(), e.end(), 0.3f);
  lfo->ApplyPitchAndTransientModulation(channels, count, e.data());
  const double h = lfo->Pitch.LastValue;
  // At 100 % nothing of the input 0.3 is left. The pitch value is one number for the whole block,
  // so each sample gets the same square.
  for (float x : e) ASSERT_EQ(x, static_cast<float>(h * h));

  // Half way: the geometric blend of signal and h^2, each floored at 1e-4.
  Set(lfo->PitchModulation, 0.5);
  const float inputs[] = {0.3f, 0.0f, 1e-6f, 1.0f};
  for (float input : inputs) {
    std::vector<float> blend(static_cast<size_t>(count), input);
    lfo->ApplyPitchAndTransientModulation(channels, count, blend.data());
    // LastValue is read after the call, because the call analyses the tone again and may move it.
    const double p = lfo->Pitch.LastValue;
    // The floor keeps the logarithm finite for an input of 0. With a pitch value of 0.5, for
    // example, that input gives the square root of 1e-4 x 0.25, which is 0.005.
    const double want = std::exp(0.5 * std::log(std::max<double>(input, 1e-4)) + 0.5 * std::log(std::max(p * p, 1e-4)));
    EXPECT_NEAR(blend[0], want, 1e-6 * want) << input;
    EXPECT_EQ(blend[count - 1], blend[0]);
  }
}

TEST_F(YLFOEnginesTest, TransientModulationByMode) {
  lfo->Mode = YLFOMode::Follower;
  lfo->Setup();
  const int32_t count = 2000;
  std::vector<float> input(static_cast<size_t>(count), 0.01f);
  std::fill(input.begin() + 500, input.end(), 0.2f);
  // Modes 0 and 1 use DetectChanges, modes 2 and 3 use DetectRises, and the even modes set
  // timesInput.
  const struct {
    double amount;
    int32_t mode;
    bool rises, timesInput;
  } cases[] = {
      {1.0, 0, false, true}, {1.0, 1, false, false}, {1.0, 2, true, true}, {1.0, 3, true, false},
      {0.5, 0, false, true}, {0.25, 3, true, false},
  };
  for (const auto& c : cases) {
    Set(lfo->TransientModulation, c.amount);
    lfo->TransientMode = c.mode;
    // A detector remembers earlier samples. Both the modulator's and the reference start from a
    // fresh preparation in each case, so that no history of the case before is mixed in.
    lfo->Advanced->Transient.Prepare(kRate);
    YTransientDetector reference;
    reference.Prepare(kRate);
    std::vector<float> d(static_cast<size_t>(count));
    if (c.rises) {
      reference.DetectRises(input.data(), d.data(), count, c.timesInput);
    } else {
      reference.DetectChanges(input.data(), d.data(), count, c.timesInput);
    }
    std::vector<float> e = input;
    // The channels serve the pitch step, which is off in this test, so a null pointer will do.
    EXPECT_TRUE(lfo->ApplyPitchAndTransientModulation(nullptr, count, e.data()));
    for (int32_t i = 0; i < count; ++i) {
      const double x = std::max<double>(input[static_cast<size_t>(i)], 1e-4);
      const double y = std::max<double>(d[static_cast<size_t>(i)], 1e-4);
      // The blend is geometric. With an amount of 0.25, a signal of 0.2 and a detection of 0.05,
      // the result is 0.2 to the power 0.75 times 0.05 to the power 0.25, about 0.141.
      const double want = c.amount == 1.0 ? y : std::exp((1.0 - c.amount) * std::log(x) + c.amount * std::log(y));
      ASSERT_NEAR(e[static_cast<size_t>(i)], want, 1e-6 * want + 1e-9) << "mode " << c.mode << " sample " << i;
    }
  }
  // Outside 0 ... 3: false, and the signal stays as the pitch step left it.
  for (int32_t mode : {4, -1, 99}) {
    Set(lfo->TransientModulation, 0.7);
    lfo->TransientMode = mode;
    std::vector<float> e = input;
    EXPECT_FALSE(lfo->ApplyPitchAndTransientModulation(nullptr, count, e.data()));
    // The comparison is exact: with an unknown mode not even the floor of 1e-4 may have been
    // applied to the samples.
    EXPECT_EQ(e, input);
  }
  // Off: nothing happens.
  Set(lfo->TransientModulation, 0.0);
  lfo->TransientMode = 1;
  std::vector<float> e = input;
  EXPECT_FALSE(lfo->ApplyPitchAndTransientModulation(nullptr, count, e.data()));
  EXPECT_EQ(e, input);
}

// ---- GetPitchValue ----

TEST_F(YLFOEnginesTest, PitchFrameSizeFollowsFFTSizeAndRate) {
  // The exponent is kept within 8 ... 14 and the size is then scaled with the rate. An exponent of
  // 10 at 22050 Hz gives 1024, halved to 512; 13 at 88200 Hz gives 8192, doubled to 16384; -5 at
  // 96 kHz counts as 8 and gives 256, doubled to 512.
  const struct {
    int32_t exponent;
    double rate;
    int32_t frame;
  } cases[] = {
      {12, 44100.0, 4096}, {12, 48000.0, 4096}, {12, 96000.0, 8192}, {8, 48000.0, 256}, {14, 48000.0, 16384},
      {10, 22050.0, 512},  {0, 48000.0, 256},   {40, 48000.0, 16384}, {-5, 96000.0, 512}, {13, 88200.0, 16384},
  };
  for (const auto& c : cases) {
    plugin.SetSampleRate(c.rate);
    lfo->Pitch.FFTSize.GetSetting()->WriteValue(c.exponent);  // a stored exponent is taken as read
    // A call without samples still makes and configures the analyser. Other tests here use the
    // same call to get one without feeding it audio.
    lfo->GetPitchValue(nullptr, 0, false);
    ASSERT_NE(lfo->Pitch.Analyzer, nullptr);
    EXPECT_EQ(lfo->Pitch.Analyzer->GetGeometry().frameSize, c.frame) << c.exponent << " at " << c.rate;
    EXPECT_EQ(lfo->Pitch.Analyzer->settings.sampleRate, c.rate);
  }
}

TEST_F(YLFOEnginesTest, PitchOverlapAndReconfiguration) {
  for (const double accuracy : {0.8, 1.0, 0.0, 0.5}) {
    Set(lfo->Pitch.Accuracy, accuracy);
    lfo->GetPitchValue(nullptr, 0, false);
    // Accuracy 1 gives an overlap of 0.995, accuracy 0 gives 0.7, and 0.5 gives 0.995 - 0.295 x
    // 0.25 = 0.92125.
    EXPECT_DOUBLE_EQ(lfo->Pitch.Analyzer->GetGeometry().overlap, 0.995 - 0.295 * (1.0 - accuracy) * (1.0 - accuracy));
    EXPECT_EQ(lfo->Pitch.Analyzer->settings.geometry.overlap, lfo->Pitch.Analyzer->GetGeometry().overlap);
  }
  // Collected samples survive calls with the same size and a rate within 1e-10.
  const std::vector<float> x = Sine(440.0, 0.5, 1000);
  const float* channels[] = {x.data()};
  lfo->GetPitchValue(channels, 1000, false);
  // The fill shows whether the analyser was configured again, because a new configuration starts
  // empty. The 1000 samples survive a rate change of 5e-11 Hz and are gone after the change to
  // 44.1 kHz.
  ASSERT_EQ(lfo->Pitch.Analyzer->GetFill(), 1000);
  plugin.SetSampleRate(kRate + 5e-11);
  lfo->GetPitchValue(nullptr, 0, false);
  EXPECT_EQ(lfo->Pitch.Analyzer->GetFill(), 1000);
  plugin.SetSampleRate(44100.0);
  lfo->GetPitchValue(nullptr, 0, false);
  EXPECT_EQ(lfo->Pitch.Analyzer->GetFill(), 0);
}

TEST_F(YLFOEnginesTest, PitchOfASine) {
  int32_t at = FindPitch();
  ASSERT_NE(lfo->Pitch.Analyzer, nullptr);
  // One more second of the tone, continued in phase, lets the estimate settle after the first
  // detection.
  for (int32_t end = at + static_cast<int32_t>(kRate); at < end; at += 512) {
    const std::vector<float> x = Sine(440.0, 0.5, 512, at);
    const float* channels[] = {x.data()};
    lfo->GetPitchValue(channels, 512, true);
  }
  const double f = lfo->Pitch.Analyzer->settings.detectedFrequency;
  EXPECT_NEAR(f, 440.0, 440.0 * 0.005);
  // Bipolar by log10 over the default 20 Hz ... 20 kHz.
  const double want = 2.0 * (std::log10(f) - 1.3010299956639813) / 3.0 - 1.0;
  // Without new samples the call maps the last detected frequency again. For exactly 440 Hz that
  // would be 2 x (2.6435 - 1.3010) / 3 - 1, about -0.105.
  EXPECT_NEAR(lfo->GetPitchValue(nullptr, 0, false), want, 1e-12);
}

TEST_F(YLFOEnginesTest, WithoutAPitchTheLastValueStays) {
  lfo->Pitch.LastValue = 0.37;
  const std::vector<float> silence(4096, 0.0f);
  const float* channels[] = {silence.data()};
  for (const bool unipolar : {false, true}) {
    // The stored value comes back as it is in both forms, so the flag for unipolar output does not
    // convert a value kept from an earlier call.
    EXPECT_EQ(lfo->GetPitchValue(channels, 4096, unipolar), 0.37);
  }
  // A detected 19 Hz is no pitch either.
  lfo->Pitch.Analyzer->settings.detectedFrequency = 19.9;
  EXPECT_EQ(lfo->GetPitchValue(nullptr, 0, true), 0.37);
  // Without a usable rate nothing is analysed (nor made).
  YAudioPlugin owner;
  owner.SetInputBusCount(1);
  owner.SetSampleRate(0.5);
  owner.CreateModulators(1);
  owner.GetModulator(0)->Pitch.LastValue = -0.25;
  const float* one[] = {silence.data()};
  // At 0.5 Hz the call returns before an analyser is made, and a negative stored value is kept as
  // well.
  EXPECT_EQ(owner.GetModulator(0)->GetPitchValue(one, 4096, false), -0.25);
  EXPECT_EQ(owner.GetModulator(0)->Pitch.Analyzer, nullptr);
}

TEST_F(YLFOEnginesTest, PitchMapsOntoTheRange) {
  const double lg20 = std::log10(20.0);
  const double lg20k = std::log10(20000.0);
  // The unipolar form is linear in hertz: the bottom of the range gives 0.0001 and the top gives
  // 1. The constants are floats on purpose, because 0.9999 as a float differs from the double by
  // up to about 3e-8, far more than the tolerance of 1e-12 below.
  const float near1 = 0.9999f;
  const float offset = 0.0001f;
  const struct {
    // The limits are base-10 logarithms, so 2 and 3 stand for 100 Hz and 1 kHz. The bipolar form
    // is linear in the logarithm, with -1 at the lower limit and 1 at the upper.
    double lo, hi;
    // Octaves, semitones and cents add up before the mapping, so 12 semitones, or 11 and 100
    // cents, equal one octave. It takes 250 Hz to 500 Hz, which gives 2 x 0.699 - 1, about 0.398.
    // Two octaves take 900 Hz to 3600 Hz, above the range, and the result stops at 1.
    int32_t octaves, semitones;
    double cents, f;
    bool unipolar;
    double want;
  } cases[] = {
      {lg20, lg20k, 0, 0, 0.0, std::sqrt(20.0 * 20000.0), false, 0.0},
      {lg20, lg20k, 0, 0, 0.0, 1000.0, true, (1000.0 - 20.0) * near1 / (20000.0 - 20.0) + offset},
      {3.0, 3.0, 0, 0, 0.0, 20000.0, false, 1.0},  // an empty range falls back to 20 Hz ... 20 kHz
      {3.0, 2.0, 0, 0, 0.0, 200.0, true, (200.0 - 20.0) * near1 / (20000.0 - 20.0) + offset},
      {2.0, 3.0, 1, 0, 0.0, 250.0, false, 2.0 * (std::log10(500.0) - 2.0) - 1.0},
      {2.0, 3.0, 0, 12, 0.0, 250.0, false, 2.0 * (std::log10(500.0) - 2.0) - 1.0},
      {2.0, 3.0, 0, 11, 100.0, 250.0, false, 2.0 * (std::log10(500.0) - 2.0) - 1.0},
      {2.0, 3.0, -1, 0, -50.0, 800.0, false, 2.0 * (std::log10(400.0 * std::exp2(-50.0 / 1200.0)) - 2.0) - 1.0},
      {2.0, 3.0, 0, 0, 0.0, 30.0, true, 0.0},      // below the range
      {2.0, 3.0, 0, 0, 0.0, 30.0, false, -1.0},
      {2.0, 3.0, 2, 0, 0.0, 900.0, true, 1.0},     // above it
      {2.0, 3.0, 0, 0, 0.0, 550.0, true, (550.0 - 100.0) * near1 / 900.0 + offset},
  };
  lfo->GetPitchValue(nullptr, 0, false);  // the analyser made and configured
  for (const auto& c : cases) {
    Set(lfo->Pitch.MinFrequency, c.lo);
    Set(lfo->Pitch.MaxFrequency, c.hi);
    lfo->Pitch.Shift.Octaves.GetSetting()->SetValue(c.octaves);
    lfo->Pitch.Shift.Semitones.GetSetting()->SetValue(c.semitones);
    Set(lfo->Pitch.Shift.Cents, c.cents);
    // The frequency is written in by hand, and the call below brings no samples that could replace
    // it.
    lfo->Pitch.Analyzer->settings.detectedFrequency = c.f;
    const double value = lfo->GetPitchValue(nullptr, 0, c.unipolar);
    EXPECT_NEAR(value, c.want, 1e-12) << c.f << " in " << c.lo << " ... " << c.hi;
    // What is stored is the mapped and limited value, which later calls without a pitch will
    // return.
    EXPECT_EQ(lfo->Pitch.LastValue, value);
  }
}

// ---- MIDI notes and gate actions ----

TEST_F(YLFOEnginesTest, NotesDoNothingWhileDisabledOrSuspended) {
  EnvelopeByMIDI();
  lfo->Enabled.SetNormalized(0.0);
  Note(true, 0, 60);
  EXPECT_FALSE(Started());
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 0);
  Note(false, 0, 60);
  lfo->Enabled.SetNormalized(1.0);
  // Being enabled and being suspended are checked separately: the first note met a disabled
  // modulator, and the next one meets an enabled but suspended one.
  lfo->SetSuspended(true);
  Note(true, 0, 61);
  EXPECT_FALSE(Started());
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 0);
  Note(false, 0, 61);
  lfo->SetSuspended(false);
  Note(true, 0, 62);
  // The same set-up now starts the envelope, so the silence before came from the two switches and
  // not from the trigger settings.
  EXPECT_TRUE(Started());
}

TEST_F(YLFOEnginesTest, NotesPassTheChannelAndTheNoteRange) {
  // The setting counts channels from 1 and the event counts from 0, so 3 matches event channel 2
  // and 16 matches 15, while a setting of 0 accepts both 0 and 15. The note range includes its
  // ends: 60 and 72 pass, 59 and 73 do not.
  const struct {
    int32_t midiChannel, channel, note;
    bool passes;
  } cases[] = {
      {3, 2, 64, true}, {3, 3, 64, false}, {3, 0, 64, false}, {0, 0, 64, true}, {0, 15, 64, true},
      {16, 15, 64, true}, {0, 0, 59, false}, {0, 0, 60, true}, {0, 0, 72, true}, {0, 0, 73, false},
  };
  for (const auto& c : cases) {
    // Setting up again for each case puts the voice back to rest; otherwise a start from an
    // earlier case would still be seen.
    EnvelopeByMIDI();
    lfo->Envelope.MIDIChannel = c.midiChannel;
    lfo->Envelope.MIDINoteMin = 60;
    lfo->Envelope.MIDINoteMax = 72;
    Note(true, c.channel, c.note);
    EXPECT_EQ(Started(), c.passes) << c.midiChannel << " " << c.channel << " " << c.note;
    Note(false, c.channel, c.note);
  }
}

TEST_F(YLFOEnginesTest, StartSingleFollowsTheFirstAndTheLastNote) {
  EnvelopeByMIDI();
  lfo->Envelope.ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::StartSingle);
  lfo->Envelope.ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::StopSingle);
  YADSRState& voice = lfo->Envelope.Voice;
  Note(true, 0, 60, 16);
  // The position counts from the note, so a note 16 samples into the block starts at -16 and
  // reaches 0 at its own sample.
  EXPECT_EQ(voice.Position, -16.0);
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 1);
  // The voice is moved on first, so that a retrigger by the second note would show as a changed
  // position.
  lfo->Envelope.ADSR.GetValue(voice, 5000.0);
  const double position = voice.Position;
  Note(true, 0, 64);  // a second note: no retrigger
  EXPECT_EQ(voice.Position, position);
  Note(false, 0, 60);  // one of two released: the envelope holds
  EXPECT_FALSE(voice.ReleasePending);
  Note(false, 0, 64);
  EXPECT_TRUE(voice.ReleasePending);
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 0);
  // Notes on another channel are counted on their own.
  Note(true, 1, 60);
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 1);
  // The new first note also takes back the release that was pending from the notes before.
  EXPECT_FALSE(voice.ReleasePending);
}

TEST_F(YLFOEnginesTest, EnvelopeActionsOnNotes) {
  const struct {
    // StartLegato does the opposite of StartSingle: the first note leaves the envelope at rest,
    // and a note that overlaps a held one starts it. The notes are therefore released only at the
    // end of each round.
    YLFOEnvelopeAction on;
    bool firstStarts, secondStarts;
  } cases[] = {
      {YLFOEnvelopeAction::StartLegato, false, true},
      {YLFOEnvelopeAction::Start, true, true},
      {YLFOEnvelopeAction::Ignore, false, false},
      {YLFOEnvelopeAction::Stop, false, false},
  };
  for (const auto& c : cases) {
    EnvelopeByMIDI();
    lfo->Envelope.ActionOn = static_cast<int32_t>(c.on);
    // With note-offs ignored, the note-on action alone decides what happens to the voice.
    lfo->Envelope.ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::Ignore);
    Note(true, 0, 60, 8);
    EXPECT_EQ(Started(), c.firstStarts) << static_cast<int>(c.on);
    if (Started()) lfo->Envelope.ADSR.GetValue(lfo->Envelope.Voice, kRate);  // into the sustain
    // If the first note started nothing, this is the resting position, and a start by the second
    // note still shows as a change.
    const double before = lfo->Envelope.Voice.Position;
    Note(true, 0, 62, 8);
    EXPECT_EQ(lfo->Envelope.Voice.Position != before, c.secondStarts) << static_cast<int>(c.on);
    Note(false, 0, 60);
    Note(false, 0, 62);
  }
}

// "Start forced" starts from scratch where "Start" continues the attack from the level reached.
TEST_F(YLFOEnginesTest, StartForcedResetsTheVoice) {
  for (const bool forced : {false, true}) {
    EnvelopeByMIDI();
    lfo->Envelope.ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::Start);
    Note(true, 0, 60);
    lfo->Envelope.ADSR.GetValue(lfo->Envelope.Voice, kRate);  // well into the sustain
    // The action changes between two notes without a new Setup, so it has to be read when the note
    // arrives.
    lfo->Envelope.ActionOn = static_cast<int32_t>(forced ? YLFOEnvelopeAction::StartForced : YLFOEnvelopeAction::Start);
    Note(true, 0, 62, 32);
    if (forced) {
      EXPECT_EQ(lfo->Envelope.Voice.Position, -32.0);
    } else {
      // Continuing from the level reached means entering the attack part of the way in, so the
      // position is already past zero although the note has an offset of 32.
      EXPECT_GT(lfo->Envelope.Voice.Position, 0.0);
    }
    Note(false, 0, 60);
    Note(false, 0, 62);
  }
}

TEST_F(YLFOEnginesTest, GateActionsRunAtOffsetZero) {
  EnvelopeByMIDI();
  lfo->Envelope.ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::Start);
  lfo->Envelope.ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::Stop);
  // A gate brings no offset of its own, so the envelope starts at position 0, where a note with an
  // offset would start below it.
  lfo->ApplyEnvelopeAction(true);
  EXPECT_EQ(lfo->Envelope.Voice.Position, 0.0);
  EXPECT_FALSE(lfo->Envelope.Voice.ReleasePending);
  lfo->Envelope.ADSR.GetValue(lfo->Envelope.Voice, 100.0);
  lfo->ApplyEnvelopeAction(false);
  EXPECT_TRUE(lfo->Envelope.Voice.ReleasePending);
  lfo->Envelope.ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::Ignore);
  lfo->ApplyEnvelopeAction(true);  // Start restarts, then Ignore leaves it
  const double position = lfo->Envelope.Voice.Position;
  lfo->ApplyEnvelopeAction(false);
  EXPECT_EQ(lfo->Envelope.Voice.Position, position);
  EXPECT_FALSE(lfo->Envelope.Voice.ReleasePending);
}

TEST_F(YLFOEnginesTest, ChangeOnMIDINoteDrawsOnNoteOn) {
  lfo->Mode = YLFOMode::Random;
  lfo->Enabled.SetNormalized(1.0);
  lfo->Setup();
  const double held = lfo->Randomizer.HeldRandomValue;
  // In Smooth mode a note must leave the held value alone; the same note draws a new one after the
  // mode is changed below.
  lfo->Randomizer.RandomMode = static_cast<int32_t>(YLFORandomMode::Smooth);
  Note(true, 0, 60);
  EXPECT_EQ(lfo->Randomizer.HeldRandomValue, held);
  Note(false, 0, 60);

  lfo->Randomizer.RandomMode = static_cast<int32_t>(YLFORandomMode::ChangeOnMIDINote);
  // Seeding the shared generator makes the next draw known: one step from 42, of which the upper
  // 32 bits are scaled to a fraction. A second draw during the note would give another value and
  // fail the comparison.
  YRandom::Seed(42);
  Note(true, 0, 60);
  EXPECT_EQ(lfo->Randomizer.HeldRandomValue, static_cast<double>(YRandom::Next(42) >> 16) * kTwoToMinus32);
  const double drawn = lfo->Randomizer.HeldRandomValue;
  Note(false, 0, 60);
  EXPECT_EQ(lfo->Randomizer.HeldRandomValue, drawn);
  // The envelope is not touched in Random mode.
  EXPECT_FALSE(Started());
}

// ---- the audio thread's budget ----

TEST_F(YLFOEnginesTest, BlocksAfterSetupDoNotAllocate) {
  // Both blends and the delay are turned on before Setup, so that what they need can be made there
  // and not during the first block.
  lfo->Mode = YLFOMode::Follower;
  Set(lfo->PitchModulation, 0.5);
  Set(lfo->TransientModulation, 0.5);
  Set(lfo->Follower.Delay, 0.01);
  lfo->Setup();
  const int32_t block = plugin.GetEffectiveMaxBlockSize();
  const std::vector<float> x = Sine(440.0, 0.5, block * 12);
  int64_t allocations = 0;
  for (int32_t b = 0; b < 12; ++b) {
    // The length goes through the full block, 100 less and 200 less. Each fourth round measures
    // minimum and maximum, and odd rounds ask for the maximized detection, so the paths alternate.
    const int32_t count = block - (b % 3) * 100;
    // The blocks start a full block apart whatever their length, so twelve of them stay within the
    // prepared samples. Both channels read the same data.
    const float* channels[] = {x.data() + b * block, x.data() + b * block};
    // Only the run itself is counted, beginning with the first block, so there is no warm-up that
    // could hide an allocation made late.
    allocations += test_support::CountAllocations([&] {
      lfo->RunDetector(channels, count, 2, b % 4 == 3, 80.0, 12000.0, 0.7, b % 2 == 1);
    });
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
