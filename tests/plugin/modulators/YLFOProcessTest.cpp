// The modulator's block processing: the LFO phase (rate, single shot, MIDI reset, tempo sync, a
// pending shape edit), each mode's value, the links' range mapping and limits, and the guards
// against values a store or host can bring. The shape is replaced by a ramp, t[i] = i / 8192, so
// that the LFO value at x is x; targets are read back through a link of range mode 4 from 0 to 1,
// whose target then shows w = v / 2 + 1 / 2 of the modulator's value v.
#include "plugin/modulators/YLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/system/YRandom.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelTestSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "plugin/YModulatorTestSupport.h"
#include "support/YAllocationCounter.h"

namespace {

using YLFO = YAudioPlugin::YLFO;

using plugin_test::kRate;
// More rows than the 64 slots that per-target random values have, so that links 64 to 69 can show
// the reuse of slots 0 to 5.
constexpr int32_t kTargets = 70;

using plugin_test::Set;

// Fixture with one plugin, one modulator and a table of target rows. A test sets fields of the LFO
// directly, runs a block and reads the result back from a row, so modulator, link and target are
// exercised together.
class YLFOProcessTest : public model_test::YSystemTest {
 protected:
  void SetUp() override {
    YSystemTest::SetUp();
    plugin = std::make_unique<YAudioPlugin>();
    plugin->SetSampleRate(kRate);
    plugin->SetInputBusCount(1);
    plugin->processedChannels = 1;
    targets.AddTo(*plugin, kTargets);
    plugin->CreateModulators(1);
    lfo = plugin->GetModulator(0);
    lfo->Setup();
    // The ramp is written after Setup, and a test that calls Setup again and still reads the shape
    // has to write it again, as the envelope gate test does.
    Ramp();
  }
  void TearDown() override {
    // The plugin goes first, while the target rows it was given still exist. The deferred queue is
    // flushed after both and before the base fixture takes its own part down.
    plugin.reset();
    targets.Clear();
    GetDeferredCallQueue().Flush();
    YSystemTest::TearDown();
  }

  void Ramp() {
    float* t = lfo->Signal.Wavetable;
    // The bound is inclusive: entry kTableSize is the upper neighbour for a read between the last
    // two points. A phase such as 0.3 falls between entries (0.3 x 8192 = 2457.6), so the tests
    // rely on interpolated reads.
    for (int32_t i = 0; i <= YSignalGenerator::kTableSize; ++i) t[i] = static_cast<float>(i) / 8192.0f;
  }
  // A link to target row (another row: none), mode 4 from 0 to 1.
  YParameterLink& Link(int32_t row) {
    return plugin_test::LinkToRow(*plugin, *lfo, row >= 0 && row < kTargets ? plugin->GetParameterKey(row) : YString("Nowhere"));
  }
  double Target(int32_t row) const { return targets.Normalized(row); }
  // The modulator's value as the mode-4 target shows it.
  double Value(int32_t row = 0) const { return 2.0 * Target(row) - 1.0; }
  // Without arguments for the audio a block has no input. Block(0) recomputes the targets but
  // leaves phase and detectors where they are, so a test can write a phase or a level and read
  // exactly its value.
  void Block(int32_t count, const float* const* channels = nullptr, int32_t channelCount = 0) {
    lfo->ProcessBlock(channels, count, channelCount);
  }
  // Row 0 after a block at songPosition, from a playing host that gives no sample position (the
  // position is then taken as given); the transport is left as it was.
  double RandomValueAt(double songPosition) {
    // This runs a real block and so overwrites row 0. A caller has to store its own Target(0)
    // before it calls this, or call it before its own block.
    YPlaybackInfo& info = plugin->playbackInfo;
    const YPlaybackInfo kept = info;
    info.Flags = YPlaybackInfo::kPlaying;
    info.SamplePosition = -1;
    info.SongPosition = songPosition;
    Block(0);
    info = kept;
    return Target(0);
  }

  plugin_test::YTargetRows targets;
  std::unique_ptr<YAudioPlugin> plugin;
  YLFO* lfo = nullptr;
};

// ---- phase ----

TEST_F(YLFOProcessTest, FrequencyAdvancesThePhasePerSample) {
  // 480 samples at 48 kHz last 0.01 s, so at 1 Hz the phase moves by 0.01, from 0.25 to 0.26.
  Set(lfo->Frequency, 1.0);
  lfo->Phase = 0.25;
  Block(480);
  EXPECT_NEAR(lfo->PhaseIncrement, 1.0 / kRate, 1e-15);
  EXPECT_NEAR(lfo->Phase, 0.26, 1e-12);
}

TEST_F(YLFOProcessTest, ASingleShotRestsOnItsEnd) {
  Link(0);
  struct Case {
    bool reset;
    double value;  // the ramp at the end
  };
  for (const Case c : {Case{true, 0.0}, Case{false, 8191.0 / 8192.0}}) {
    lfo->YMIDITrigger::Enabled = true;
    lfo->SingleShot = true;
    lfo->SingleShotReset = c.reset;
    // A phase past 1 means that the single pass is over. A looping LFO would wrap 1.7 to 0.7,
    // which is neither expected value: with reset the shape rests on its first entry, without it
    // on entry 8191.
    lfo->Phase = 1.7;
    Block(0);
    EXPECT_NEAR(Value(), c.value, 1e-6) << c.reset;
  }
}

TEST_F(YLFOProcessTest, TheMIDIResetActsOnARisingEdgeWhileTheTriggerIsEnabled) {
  // The qualified name reaches the trigger's own Phase, the position a reset jumps to. lfo->Phase
  // is the running phase; the two are separate fields.
  lfo->YMIDITrigger::Phase = 0.25;
  lfo->Phase = 0.5;
  lfo->MIDIResetParameter.SetValue(true);
  Block(0);
  EXPECT_EQ(lfo->Phase, 0.5) << "trigger disabled";

  // The block with the parameter low gives the LFO a low state to compare with. The true that
  // follows is then a rising edge, whatever the block with the disabled trigger remembered.
  lfo->MIDIResetParameter.SetValue(false);
  lfo->YMIDITrigger::Enabled = true;
  Block(0);
  lfo->MIDIResetParameter.SetValue(true);
  Block(0);
  EXPECT_EQ(lfo->Phase, 0.25);
  lfo->Phase = 0.5;
  Block(0);
  EXPECT_EQ(lfo->Phase, 0.5) << "no edge while held";
}

TEST_F(YLFOProcessTest, TempoSyncFollowsTheHost) {
  lfo->Sync.Enabled.SetValue(true);
  lfo->Sync.Update();
  // The rate acts as cycles per four quarter notes. At 120 bpm these last 240 / 120 = 2 s, or
  // 96000 samples, so one sample adds length / 96000. Song position 6.0 is one and a half times
  // four quarters, hence 1.5 x length cycles plus the offset.
  const double length = lfo->Sync.Rate;
  plugin->playbackInfo.Tempo = 120.0;
  plugin->playbackInfo.SongPosition = 6.0;
  plugin->playbackInfo.Flags = YPlaybackInfo::kPlaying;
  Block(0);
  EXPECT_NEAR(lfo->PhaseIncrement, length * 120.0 / (kRate * 240.0), 1e-15);
  EXPECT_NEAR(lfo->Phase, 6.0 * 0.25 * length + lfo->Sync.GetPhaseOffset(), 1e-12);

  // With the trigger enabled the notes own the phase: only the rate follows.
  lfo->YMIDITrigger::Enabled = true;
  lfo->Phase = 0.125;
  // Cleared so that the check below proves that the increment was computed again and is not left
  // from the block before.
  lfo->PhaseIncrement = 0.0;
  Block(0);
  EXPECT_EQ(lfo->Phase, 0.125);
  EXPECT_NEAR(lfo->PhaseIncrement, length * 120.0 / (kRate * 240.0), 1e-15);
}

TEST_F(YLFOProcessTest, APendingShapeEditIsRenderedByTheBlock) {
  lfo->Signal.EditPending.store(true);
  Block(0);
  EXPECT_FALSE(lfo->Signal.EditPending.load());
  // The ramp holds 2048 / 8192 = 0.25 at this entry, so another value there means that the pending
  // edit was rendered into the table.
  EXPECT_NE(lfo->Signal.Wavetable[2048], 0.25f) << "the ramp was rendered over";
}

// ---- the modes ----

TEST_F(YLFOProcessTest, FollowerNormalization) {
  struct Case {
    YLFOFollowerMode mode;
    double level, lo, hi, expected;
  };
  // The bounds are used as gains: -24 dB is about 0.0631 and -12 dB about 0.2512. The middle level
  // then gives 0.2008 in Linear, its root 0.4481 in Squared, (24 - 12) / 24 = 0.5 in Logarithmic
  // and 0.2956 in Direct, which adds the lower gain instead of subtracting it.
  const double k = std::pow(10.0, -24.0 / 20.0);
  const double l = 1.0;
  const double mid = std::pow(10.0, -12.0 / 20.0);
  // Equal bounds would make the span zero and the division meaningless, so the upper bound is
  // taken 1 dB higher. The level half way between the gains 0.1 and 0.1122 must then give 0.5.
  const double k20 = std::pow(10.0, -1.0);
  const double l19 = std::pow(10.0, -19.0 / 20.0);
  // Beside the plain values the cases hold the limits: a level above the upper bound gives 1, one
  // below the lower bound gives 0 (1e-9 is -180 dB), and a NaN gives 0 instead of reaching the
  // targets.
  const Case cases[] = {
      {YLFOFollowerMode::Linear, mid, -24.0, 0.0, (mid - k) / (l - k)},
      {YLFOFollowerMode::Linear, 2.0, -24.0, 0.0, 1.0},
      {YLFOFollowerMode::Linear, 0.0, -24.0, 0.0, 0.0},
      {YLFOFollowerMode::Linear, 0.5 * (k20 + l19), -20.0, -20.0, 0.5},  // the upper bound is -19 dB
      {YLFOFollowerMode::Squared, mid, -24.0, 0.0, std::sqrt((mid - k) / (l - k))},
      {YLFOFollowerMode::Logarithmic, mid, -24.0, 0.0, 0.5},
      {YLFOFollowerMode::Logarithmic, 1e-9, -24.0, 0.0, 0.0},
      {YLFOFollowerMode::Direct, mid, -24.0, 0.0, (mid + k) / (l + k)},
      {YLFOFollowerMode::Direct, std::numeric_limits<double>::quiet_NaN(), -24.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(YLFO::NormalizeFollowerLevel(c.level, static_cast<int32_t>(c.mode), c.lo, c.hi), c.expected, 1e-12)
        << static_cast<int>(c.mode) << " " << c.level;
  }
}

TEST_F(YLFOProcessTest, TheFollowerProjectsThroughTheShapeAndMixesTowardTheLFO) {
  Link(0);
  lfo->Mode = YLFOMode::Follower;
  lfo->Follower.Project = true;
  Set(lfo->Follower.IntervalSize, 0.5);
  Set(lfo->Follower.PhaseShift, 0.1);
  lfo->FollowerLevel = 0.3;
  lfo->Phase = 0.75;
  Set(lfo->Follower.LFOModulation, 0.0);
  Block(0);
  EXPECT_NEAR(Value(), 0.25, 1e-6) << "the ramp at 0.3 x 0.5 + 0.1";
  // The mix goes from the projected value toward the LFO: 0.25 + (0.75 - 0.25) x 0.5 = 0.5.
  Set(lfo->Follower.LFOModulation, 0.5);
  Block(0);
  EXPECT_NEAR(Value(), 0.5, 1e-6) << "half way to the LFO's 0.75";
  EXPECT_EQ(lfo->FollowerLevel, 0.3) << "a block of 0 samples runs no detector";
}

TEST_F(YLFOProcessTest, TheDirectFollowerMeasuresTheBlock) {
  lfo->Mode = YLFOMode::Follower;
  lfo->Follower.FollowerMode = static_cast<int32_t>(YLFOFollowerMode::Direct);
  Set(lfo->Follower.LevelMin, -24.0);
  Set(lfo->Follower.LevelMax, 0.0);
  // The expected 0.4 is the midpoint of the lowest and the highest sample, (0.2 + 0.6) / 2. A mean
  // over the 64 samples would give 0.20625, so the single high sample tells the two measures
  // apart.
  std::vector<float> x(64, 0.2f);
  x[5] = 0.6f;
  const float* channels[] = {x.data()};
  Block(64, channels, 1);
  const double k = std::pow(10.0, -24.0 / 20.0);
  EXPECT_NEAR(lfo->FollowerLevel, (0.4 + k) / (1.0 + k), 1e-6);
}

TEST_F(YLFOProcessTest, RandomStepsAreQuantizedBySmoothness) {
  Link(0);
  lfo->Mode = YLFOMode::Random;
  lfo->Randomizer.RandomMode = static_cast<int32_t>(YLFORandomMode::Steps);
  plugin->playbackInfo.Flags = YPlaybackInfo::kPlaying;
  // Speed is an exponent of two: 0 gives one step a quarter note, so position k + 0.5 lies in the
  // middle of step k. With Smoothness 1 the hash reaches the target without being rounded to
  // coarser levels.
  Set(lfo->Randomizer.Speed, 0.0);
  Set(lfo->Randomizer.Smoothness, 1.0);
  for (int32_t k = 0; k < 8; ++k) {
    plugin->playbackInfo.SongPosition = k + 0.5;
    Block(0);
    EXPECT_NEAR(Target(0), YLFO::RandomHash(static_cast<uint64_t>(k)) / 65535.0, 1e-9) << k;
  }
  // At this smoothness the steps are rounded to quarters: the target is 0, 0.25, 0.5, 0.75 or 1,
  // and four times the target is a whole number.
  Set(lfo->Randomizer.Smoothness, 0.05);
  for (int32_t k = 0; k < 8; ++k) {
    plugin->playbackInfo.SongPosition = k;
    Block(0);
    EXPECT_NEAR(std::fmod(Target(0) * 4.0, 1.0), 0.0, 1e-9) << Target(0);
  }
}

TEST_F(YLFOProcessTest, RandomSmoothIsCatmullRom) {
  Link(0);
  // RandomMode is left at its default, the one named "Smooth".
  lfo->Mode = YLFOMode::Random;
  plugin->playbackInfo.Flags = YPlaybackInfo::kPlaying;
  plugin->playbackInfo.SongPosition = 10.5;
  const auto y = [](uint64_t s) { return YLFO::RandomHash(s) / 65535.0; };
  Set(lfo->Randomizer.Smoothness, 1.0);
  Block(0);
  // Position 10.5 lies half way through step 10, whose curve runs from hash 11 to hash 12 with 10
  // and 13 as outer points; the weights are the Catmull-Rom ones at one half. The curve can
  // overshoot: points 0, 1, 1, 0 give 18 / 16 = 1.125, hence the limit to 0 ... 1 in the next
  // check.
  const double cr = (-y(10) + 9.0 * y(11) + 9.0 * y(12) - y(13)) / 16.0;
  EXPECT_NEAR(Target(0), std::max(0.0, std::min(1.0, cr)), 1e-9);
  Set(lfo->Randomizer.Smoothness, 0.0);
  Block(0);
  // With Smoothness 0 the outer points drop out and the value half way is the plain mean of the
  // two inner ones.
  EXPECT_NEAR(Target(0), (y(11) + y(12)) / 2.0, 1e-9);
  const double again = Target(0);
  Block(0);
  EXPECT_EQ(Target(0), again) << "the same position gives the same value";
}

TEST_F(YLFOProcessTest, TrueRandomShiftsItsSeedsWhenTheStepChanges) {
  lfo->Mode = YLFOMode::Random;
  lfo->Randomizer.TrueRandom = true;
  plugin->playbackInfo.Flags = YPlaybackInfo::kPlaying;
  plugin->playbackInfo.SongPosition = 3.2;
  YRandom::Seed(12345);
  Block(0);
  // A copy, because later blocks change the seeds in place; a reference would compare the new
  // seeds with themselves.
  const YLFORandomSeeds first = lfo->Randomizer.RandomSeeds;
  EXPECT_EQ(first.Index, 3u);
  plugin->playbackInfo.SongPosition = 3.9;
  Block(0);
  EXPECT_EQ(lfo->Randomizer.RandomSeeds.Seeds[3], first.Seeds[3]) << "same step";
  plugin->playbackInfo.SongPosition = 4.1;
  Block(0);
  const YLFORandomSeeds& next = lfo->Randomizer.RandomSeeds;
  EXPECT_EQ(next.Index, 4u);
  // One step further, seeds 1 to 3 move down to places 0 to 2, which leaves place 3 for a new
  // draw. The curve keeps the points that both steps share, so it does not jump at the boundary.
  EXPECT_EQ(next.Seeds[0], first.Seeds[1]);
  EXPECT_EQ(next.Seeds[1], first.Seeds[2]);
  EXPECT_EQ(next.Seeds[2], first.Seeds[3]);
}

// ---- the random positions ----

// Ardour counts its song position in 1920 ticks a quarter note and reports it rounded; the sample
// position beside it gives the exact one, so every block sees the values of the exact position.
TEST_F(YLFOProcessTest, ASongPositionRoundedToTicksGivesTheValuesOfTheExactOne) {
  Link(0);
  lfo->Mode = YLFOMode::Random;
  Set(lfo->Randomizer.Speed, 4.0);  // 16 steps a quarter note: a tick moves the value
  YPlaybackInfo& info = plugin->playbackInfo;
  info.Flags = YPlaybackInfo::kPlaying;
  info.Tempo = 120.0;
  constexpr int32_t kBlock = 1024;
  for (int64_t at = 0; at < 200 * kBlock; at += kBlock) {
    // At 120 bpm two quarter notes pass each second, so frames x 2 / rate is the exact position.
    const double exact = static_cast<double>(at) * 2.0 / kRate;
    // Computed before the block under test, whose value then stands last in row 0. Both values
    // belong to the start of the block, although the second block is 1024 samples long.
    const double expected = RandomValueAt(exact);
    info.SamplePosition = at;
    // The second block starts at 1024 x 2 / 48000 x 1920 = 81.92 ticks and is reported as 82.
    // Without the sample position the value would be taken 0.08 of a tick too late, which the
    // exact comparison below would notice.
    info.SongPosition = std::nearbyint(exact * 1920.0) / 1920.0;
    Block(kBlock);
    ASSERT_EQ(Target(0), expected) << "frame " << at << ", song position " << info.SongPosition;
  }
}

// Further from the sample position's reading than 1/960 of a quarter note, the song position knows
// what the sample position cannot (a tempo that changed earlier, a loop); without a sample position
// or a tempo there is nothing to read.
TEST_F(YLFOProcessTest, TheSongPositionStaysWhereTheSamplePositionDisagreesOrIsMissing) {
  Link(0);
  lfo->Mode = YLFOMode::Random;
  Set(lfo->Randomizer.Speed, 4.0);
  struct Case {
    int64_t samplePosition;
    double tempo;
    double songPosition;
    // The position the value must come from: the frames' reading if the song position is within
    // 1/960 of a quarter note (two ticks) of it, otherwise the song position. 1/1000 is still
    // inside, 1/900 is not.
    double taken;
  };
  // 96000 frames at 48 kHz: 4 quarter notes at 120 bpm, 3 at 90.
  const Case cases[] = {
      {96000, 120.0, 4.0 + 1.0 / 1920.0, 4.0},                // a tick late: the frames' reading
      {96000, 120.0, 4.0 - 1.0 / 1000.0, 4.0},                // just inside 1/960
      {96000, 90.0, 3.0 + 1.0 / 1920.0, 3.0},                 // the reading follows the tempo
      {96000, 120.0, 4.0 + 1.0 / 900.0, 4.0 + 1.0 / 900.0},   // just outside: as given
      {96000, 120.0, 12.5, 12.5},                             // a tempo map: as given
      {-1, 120.0, 4.0 + 1.0 / 1920.0, 4.0 + 1.0 / 1920.0},    // no sample position
      {96000, -1.0, 4.0 + 1.0 / 1920.0, 4.0 + 1.0 / 1920.0},  // no tempo
      {0, 0.0, 1.0 / 1920.0, 1.0 / 1920.0},                   // a tempo of 0 reads nothing either
  };
  // The case with tempo 0 needs the check of the tempo itself: frame 0 would read as position 0,
  // only one tick from the song position, so the distance alone would accept the reading.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.samplePosition << " frames, " << c.tempo << " bpm, song position "
                                      << c.songPosition);
    YPlaybackInfo& info = plugin->playbackInfo;
    info.Flags = YPlaybackInfo::kPlaying;
    info.SamplePosition = c.samplePosition;
    info.Tempo = c.tempo;
    info.SongPosition = c.songPosition;
    Block(0);
    const double value = Target(0);
    EXPECT_EQ(value, RandomValueAt(c.taken));
  }
}

// A host whose transport stands leaves the count to the modulator, a playing one gives its sample
// position: from the same start the two must give the same positions bit for bit, block after block
// of any size.
TEST_F(YLFOProcessTest, AStoppedTransportCountsThePositionsOfAPlayingOneAt120Bpm) {
  Link(0);
  lfo->Mode = YLFOMode::Random;
  Set(lfo->Randomizer.Speed, 10.0);  // 1024 steps a quarter note: the last bits of a position show
  // Uneven sizes make the block starts fall on frames with no common grid, so errors that cancel
  // out for equal blocks would show.
  constexpr int32_t kSizes[] = {1, 7, 333, 1023, 4097, 17, 511};
  constexpr int32_t kBlocks = 3000;  // about 53 s
  std::vector<double> stopped;
  int64_t at = 0;
  // Without kPlaying the modulator counts by itself, at two quarter notes a second.
  plugin->playbackInfo.Flags = 0;
  for (int32_t i = 0; i < kBlocks; ++i) {
    const int32_t n = kSizes[i % 7];
    Block(n);
    stopped.push_back(Target(0));
    at += n;
    // Exact equality asks for a count of whole frames that is turned into quarter notes afresh for
    // each block. Adding n x 2 / rate block after block would gather rounding errors over 3000
    // blocks.
    ASSERT_EQ(lfo->Randomizer.FreeRunPosition, static_cast<double>(at) * 2.0 / kRate) << "block " << i;
  }
  lfo->Setup();
  YPlaybackInfo& info = plugin->playbackInfo;
  info.Flags = YPlaybackInfo::kPlaying;
  info.Tempo = 120.0;
  at = 0;
  for (int32_t i = 0; i < kBlocks; ++i) {
    const int32_t n = kSizes[i % 7];
    info.SamplePosition = at;
    // The song position is rounded to ticks here as well, so equal values also show that the
    // sample position was used.
    info.SongPosition = std::nearbyint(static_cast<double>(at) * 2.0 / kRate * 1920.0) / 1920.0;
    Block(n);
    ASSERT_EQ(Target(0), stopped[static_cast<size_t>(i)]) << "block " << i;
    at += n;
  }
}

// A position written into the count from outside (a load) puts it on its nearest frame; the block
// then runs from there.
TEST_F(YLFOProcessTest, AWrittenFreeRunPositionMovesTheCountToItsNearestFrame) {
  Link(0);
  lfo->Mode = YLFOMode::Random;
  Set(lfo->Randomizer.Speed, 4.0);
  constexpr double kFrame = 2.0 / kRate;
  struct Case {
    double written;
    // The frame the count must land on. At 24000 frames a quarter note, 7.0 is frame 168000; 0.4
    // of a frame more rounds back to it, 0.6 rounds up to 168001. A NaN puts the count on frame 0.
    int64_t frame;
  };
  for (const Case c : {Case{7.0 + 0.4 * kFrame, 168000}, Case{7.0 + 0.6 * kFrame, 168001}, Case{-3.0, -72000},
                       Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    SCOPED_TRACE(c.written);
    lfo->Randomizer.FreeRunPosition = c.written;
    plugin->playbackInfo.Flags = 0;
    Block(100);
    const double value = Target(0);
    EXPECT_EQ(lfo->Randomizer.FreeRunPosition, static_cast<double>(c.frame + 100) * 2.0 / kRate);
    // A negative count is kept and runs on, here from -72000 to -71900, but the random value is
    // read at position 0 as long as the count is below it.
    EXPECT_EQ(value, RandomValueAt(std::max(0.0, static_cast<double>(c.frame) * 2.0 / kRate)));
  }
}

TEST_F(YLFOProcessTest, TheHashMatchesItsDefinition) {
  // Other tests take their expected values from RandomHash itself and would still pass if the hash
  // changed. These two fixed results would not.
  EXPECT_EQ(YLFO::RandomHash(1), 63007u);
  EXPECT_EQ(YLFO::RandomHash(256), 8146u);
}

TEST_F(YLFOProcessTest, EachTargetDifferentReusesSlotsBeyondSixtyFour) {
  // Link i drives row i, so link 64 shares slot 0 and link 69 shares slot 69 - 64 = 5.
  for (int32_t i = 0; i < kTargets; ++i) Link(i);
  lfo->Mode = YLFOMode::Random;
  lfo->Randomizer.EachTargetDifferent = true;
  plugin->playbackInfo.Flags = YPlaybackInfo::kPlaying;
  plugin->playbackInfo.SongPosition = 7.0;
  Block(0);
  EXPECT_NE(Target(0), Target(1));
  EXPECT_EQ(Target(64), Target(0));
  EXPECT_EQ(Target(69), Target(5));
}

TEST_F(YLFOProcessTest, ChangeOnMIDINoteDerivesTheOtherTargetsFromTheHeldValue) {
  for (int32_t i = 0; i < 3; ++i) Link(i);
  lfo->Mode = YLFOMode::Random;
  lfo->Randomizer.RandomMode = static_cast<int32_t>(YLFORandomMode::ChangeOnMIDINote);
  lfo->Randomizer.EachTargetDifferent = true;
  // Written by hand in place of a value drawn by a note. The block brings no note, so the first
  // target must show 0.5 unchanged, while the third gets a hash seeded from it.
  lfo->Randomizer.HeldRandomValue = 0.5;
  Block(0);
  const uint64_t s = 1073741824;  // 0.5 x (2^31 - 1), rounded
  EXPECT_NEAR(Target(0), 0.5, 1e-12);
  EXPECT_NEAR(Target(2), YLFO::RandomHash(512 + s) / 65535.0, 1e-9);
}

TEST_F(YLFOProcessTest, TheEnvelopeGateOpensAndClosesOncePerBlock) {
  lfo->Mode = YLFOMode::Envelope;
  lfo->Envelope.TriggerSource = static_cast<int32_t>(YLFOTriggerSource::Audio);
  lfo->Envelope.ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::Start);
  lfo->Envelope.ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::Stop);
  Set(lfo->Envelope.ThresholdOn, -12.0);
  Set(lfo->Envelope.ThresholdOff, -40.0);
  // The times are set to 0 so that neither smoothing nor hold is what delays the closing of the
  // gate.
  for (YTimeParameter* time : {&lfo->Envelope.Attack, &lfo->Envelope.Release, &lfo->Envelope.Hold,
                               &lfo->Envelope.RMSLength}) {
    Set(*time, 0.0);
  }
  lfo->Setup();
  Ramp();
  // 480 samples at 0 dB lie above the -12 dB threshold, the 4320 silent ones after them below -40
  // dB. A gate that could change twice in a block would have closed again by its end.
  std::vector<float> loudThenQuiet(4800, 0.0f);
  for (int32_t i = 0; i < 480; ++i) loudThenQuiet[static_cast<size_t>(i)] = 1.0f;
  const float* channels[] = {loudThenQuiet.data()};
  Block(4800, channels, 1);
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 1) << "opened; the close waits for the next block";
  // A voice that has not been started has a Position below -1e10, so a larger one means that the
  // start action ran.
  EXPECT_GT(lfo->Envelope.Voice.Position, -1e10) << "started";
  std::vector<float> quiet(4800, 0.0f);
  channels[0] = quiet.data();
  Block(4800, channels, 1);
  EXPECT_EQ(lfo->Envelope.Detector.GateCount, 0);
  // Either flag will do: the stop may still be waiting or may already have been carried out when
  // the block ends.
  EXPECT_TRUE(lfo->Envelope.Voice.ReleasePending || lfo->Envelope.Voice.Released);
  EXPECT_GE(lfo->EnvelopeLevel, 0.0);
  EXPECT_LE(lfo->EnvelopeLevel, 1.0);
}

TEST_F(YLFOProcessTest, TheTriggerButtonActsOnEdges) {
  lfo->Mode = YLFOMode::Envelope;
  lfo->Envelope.ActionOn = static_cast<int32_t>(YLFOEnvelopeAction::Start);
  lfo->Envelope.ActionOff = static_cast<int32_t>(YLFOEnvelopeAction::Stop);
  // The block compares the button's state with the one the last block saw, so a change that is
  // undone in between leaves no trace.
  lfo->Envelope.Trigger.SetValue(true);
  lfo->Envelope.Trigger.SetValue(false);
  Block(64);
  EXPECT_LT(lfo->Envelope.Voice.Position, -1e10) << "a press released between two blocks is not seen";
  lfo->Envelope.Trigger.SetValue(true);
  Block(64);
  EXPECT_GT(lfo->Envelope.Voice.Position, -1e10);
  Block(64);
  EXPECT_FALSE(lfo->Envelope.Voice.ReleasePending || lfo->Envelope.Voice.Released) << "held: no edge";
  lfo->Envelope.Trigger.SetValue(false);
  Block(64);
  EXPECT_TRUE(lfo->Envelope.Voice.ReleasePending || lfo->Envelope.Voice.Released);
}

TEST_F(YLFOProcessTest, PitchMixesItsBipolarValueWithTheLFO) {
  Link(0);
  lfo->Mode = YLFOMode::Pitch;
  lfo->Pitch.LastValue = -0.4;  // no pitch detected yet: the last value stands
  lfo->Phase = 0.6;
  Set(lfo->Pitch.LFOModulation, 0.25);
  Block(0);
  // The LFO's 0.6 is a full 1.0 above the last pitch value, and a quarter of that gives -0.15,
  // which the target shows as 0.425.
  EXPECT_NEAR(Value(), -0.4 + (0.6 + 0.4) * 0.25, 1e-6);
}

TEST_F(YLFOProcessTest, WithoutAudioInputFollowerAndPitchBecomeNormal) {
  plugin->SetInputBusCount(0);
  for (YLFOMode mode : {YLFOMode::Follower, YLFOMode::Pitch, YLFOMode::Random}) {
    lfo->Mode = mode;
    Block(32);
    // The block rewrites the stored Mode itself, so the LFO stays in Normal afterwards. Random
    // needs no input and is kept.
    EXPECT_EQ(lfo->Mode, mode == YLFOMode::Random ? YLFOMode::Random : YLFOMode::Normal);
  }
  EXPECT_EQ(lfo->Advanced, nullptr);
}

TEST_F(YLFOProcessTest, AZeroSampleBlockMovesTheTargetsOnly) {
  Link(0);
  lfo->Mode = YLFOMode::Follower;
  // Full modulation takes the value wholly from the LFO, so the expected 0.4 does not depend on
  // the follower's 0.7.
  Set(lfo->Follower.LFOModulation, 1.0);
  lfo->Phase = 0.4;
  lfo->FollowerLevel = 0.7;
  Block(0);
  EXPECT_NEAR(Value(), 0.4, 1e-6);
  EXPECT_EQ(lfo->Phase, 0.4);
  EXPECT_EQ(lfo->FollowerLevel, 0.7);
}

// ---- links ----

TEST_F(YLFOProcessTest, RangeModesMapTheValue) {
  YParameterLink& link = Link(0);
  lfo->Phase = 0.75;  // u = 0.75, w = 0.875
  struct Case {
    int32_t mode;
    double b, r, max, expected;
  };
  // Mode 0 swings by half the range around the base, cut to the room left: at 0.9 this is 0.1, not
  // 0.5. Mode 1 keeps the half range and moves the centre instead, here from 0.1 to 0.2, so that
  // the low end is 0. Modes 2 and 3 go up and down from the base, mode 4 goes from the base to the
  // maximum, and the unknown mode 7 leaves the base.
  const Case cases[] = {
      {0, 0.9, 1.0, 1.0, 0.9 + 0.1 * 0.75},
      {0, 0.5, 0.2, 1.0, 0.5 + 0.1 * 0.75},
      {1, 0.1, 0.4, 1.0, 0.2 * 0.75 + 0.2},
      {2, 0.5, 0.3, 1.0, 0.5 + 0.3 * 0.875},
      {3, 0.5, 0.3, 1.0, 0.5 - 0.3 * 0.875},
      {4, 0.2, 1.0, 0.6, 0.2 + 0.4 * 0.875},
      {7, 0.3, 1.0, 1.0, 0.3},
  };
  for (const Case& c : cases) {
    link.SetRangeMode(c.mode);
    link.SetBaseValue(c.b);
    link.SetRange(c.r);
    link.SetMaxValue(c.max);
    Block(0);
    EXPECT_NEAR(Target(0), c.expected, 1e-6) << c.mode;
  }
  // "Value" 0.9 with "Range" 1 in mode 0 swings by 0.1 either way.
  link.SetRangeMode(0);
  link.SetBaseValue(0.9);
  link.SetRange(1.0);
  // The second phase stays just below 1, because 1 itself would wrap to the start of the ramp.
  for (const double phase : {0.0, 0.999999}) {
    lfo->Phase = phase;
    Block(0);
    EXPECT_NEAR(Target(0), 0.9 + 0.1 * phase, 1e-5);
  }
}

TEST_F(YLFOProcessTest, UseFirstRangeTakesLinkZerosRangeButItsOwnInvert) {
  YParameterLink& first = Link(0);
  first.SetRangeMode(2);
  first.SetBaseValue(0.25);
  first.SetRange(0.5);
  YParameterLink& second = Link(1);
  second.SetUseFirstRange(true);
  second.SetInvert(true);
  lfo->Phase = 0.5;  // u = 0.5; inverted -0.5, w = 0.25
  Block(0);
  EXPECT_NEAR(Target(0), 0.25 + 0.5 * 0.75, 1e-6);
  // Link 1 still has its own mode 4 from 0 to 1, which would give 0.25. The expected 0.375 needs
  // base and range of link 0 together with the invert flag of link 1.
  EXPECT_NEAR(Target(1), 0.25 + 0.5 * 0.25, 1e-6);
}

TEST_F(YLFOProcessTest, TheLinkShapeBendsTheValue) {
  YParameterLink& link = Link(0);
  link.SetShapeEnabled(true);
  YEnvelope& shape = link.GetShape();
  shape.ClearToPoint(1.0, 0.0);  // a falling line over 0 ... 1: y = 1 - x
  // The envelope was edited through a reference, so the link has to take up the new shape before
  // the block uses it.
  link.UpdateShape();
  lfo->Phase = 0.5;  // x = 0.75, y = 0.25, u = -0.5
  Block(0);
  EXPECT_NEAR(Value(), -0.5, 1e-6);
}

TEST_F(YLFOProcessTest, ValuesAreLimitedAndInvalidTargetsSkipped) {
  float* t = lfo->Signal.Wavetable;
  YParameterLink& high = Link(0);
  high.SetRangeMode(2);
  high.SetBaseValue(0.5);
  YParameterLink& low = Link(1);
  low.SetBaseValue(0.5);
  Link(-1);  // no target: computed, then skipped
  YParameterLink& after = Link(2);
  // A constant shape of 3 gives w = 3 / 2 + 1 / 2 = 2, so row 2 would stand at 2 without the
  // limit. The -5 further down gives w = -2 and would put row 1 at 0.5 + 0.5 x -2 = -0.5.
  for (int32_t i = 0; i <= YSignalGenerator::kTableSize; ++i) t[i] = 3.0f;
  Block(0);
  EXPECT_EQ(Target(0), 1.0);
  EXPECT_EQ(Target(2), 1.0) << "links after an invalid one still move";
  for (int32_t i = 0; i <= YSignalGenerator::kTableSize; ++i) t[i] = -5.0f;
  Block(0);
  EXPECT_EQ(Target(1), 0.0);
  (void)after;
}

// ---- values a store or host can bring ----

TEST_F(YLFOProcessTest, BadStoredOrHostValuesStayHarmless) {
  Link(0);
  struct Case {
    const char* what;
    double sampleRate;
    double phase;
    int32_t group;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"rate below 1", 0.5, 0.3, 0},
      {"rate 0", 0.0, 0.3, 0},
      {"phase NaN", kRate, nan, 0},
      {"phase infinite", kRate, std::numeric_limits<double>::infinity(), 0},
      {"phase huge", kRate, 1e300, 0},
      {"phase negative", kRate, -3.25, 0},
      {"group 5", kRate, 0.3, 5},
      {"group -1", kRate, 0.3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plugin->SetSampleRate(c.sampleRate);
    lfo->Phase = c.phase;
    lfo->PhaseSyncGroup = c.group;
    Block(256);
    EXPECT_TRUE(std::isfinite(lfo->PhaseIncrement));
    EXPECT_GE(Target(0), 0.0);
    EXPECT_LE(Target(0), 1.0);
    // With a rate below 1 the block does not advance the phase at all. In the other cases the
    // phase may move or be repaired, so just the increment and the target are checked.
    if (c.sampleRate < 1.0) {
      EXPECT_EQ(lfo->Phase, c.phase) << "the phase stands";
    }
  }
  // A phase that is no number reads the first entry of the shape, and a negative one wraps: -0.25
  // is read at 0.75.
  EXPECT_EQ(lfo->ReadShape(nan), lfo->Signal.Wavetable[0]);
  EXPECT_NEAR(lfo->ReadShape(-0.25), 0.75, 1e-6);
  // Groups 5 and -1 must not be used as an index into this table, and group 0 joins none, so the
  // rates are still 0 after the whole run.
  for (const YPhaseSyncGroup& group : plugin->GetEngineSettings().PhaseSyncGroups) EXPECT_EQ(group.Rate, 0.0);
}

TEST_F(YLFOProcessTest, RandomStepIndexSaturates) {
  Link(0);
  lfo->Mode = YLFOMode::Random;
  lfo->Randomizer.RandomMode = static_cast<int32_t>(YLFORandomMode::Steps);
  lfo->Randomizer.SyncToLFO = true;
  Set(lfo->Randomizer.Speed, 9.0);  // 2^10 x the phase
  struct Case {
    double phase;
    // The step the phase must end in. 1e300 x 1024 does not fit 64 bits, and converting such a
    // double, or a NaN or a negative one, to an unsigned integer is undefined in C++, so the index
    // has to be limited before the conversion.
    uint64_t k;
  };
  const Case cases[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {-4.0, 0},
      {1e300, UINT64_MAX},
      {std::numeric_limits<double>::infinity(), UINT64_MAX},
  };
  for (const Case& c : cases) {
    lfo->Phase = c.phase;
    Block(0);
    EXPECT_NEAR(Target(0), YLFO::RandomHash(c.k) / 65535.0, 1e-9) << c.phase;
  }
}

TEST_F(YLFOProcessTest, AFeedbackChannelReplacesTheInputWhenItExists) {
  plugin->SetFeedbackChannelsEnabled(true);
  plugin->EnsureFeedbackChannels();
  lfo->Mode = YLFOMode::Follower;
  lfo->Follower.FollowerMode = static_cast<int32_t>(YLFOFollowerMode::Direct);
  Set(lfo->Follower.LevelMin, -24.0);
  Set(lfo->Follower.LevelMax, 0.0);
  YFeedbackChannel& entry = *plugin->GetFeedbackChannel(2);
  // The buffer has 16 frames while the block has 64. The level must still be 0.5: frames padded
  // with silence would pull the midpoint down to 0.25.
  ASSERT_TRUE(entry.Prepare(16, 1));
  std::fill(entry.GetChannel(0), entry.GetChannel(0) + 16, 0.5f);
  std::vector<float> input(64, 0.0f);
  const float* channels[] = {input.data()};
  const double k = std::pow(10.0, -24.0 / 20.0);

  // The setting counts from 1, so 3 means the entry with index 2 fetched above.
  lfo->FeedbackChannel = 3;
  Block(64, channels, 1);
  EXPECT_NEAR(lfo->FollowerLevel, (0.5 + k) / (1.0 + k), 1e-6);
  EXPECT_EQ(entry.Frames, 0) << "consumed";

  // An index past the table keeps the block's own input.
  lfo->FeedbackChannel = YAudioPlugin::kFeedbackChannelCount + 1;
  Block(64, channels, 1);
  // Silence does not give 0 in the Direct mode but k / (1 + k), about 0.0594, because the lower
  // gain is added.
  EXPECT_NEAR(lfo->FollowerLevel, k / (1.0 + k), 1e-6);
}

TEST_F(YLFOProcessTest, TheSideChainIsAnalysedFromTheFirstSideChainChannel) {
  plugin->SetInputBusCount(2);
  lfo->Mode = YLFOMode::Follower;
  lfo->Follower.FollowerMode = static_cast<int32_t>(YLFOFollowerMode::Direct);
  Set(lfo->Follower.LevelMin, -24.0);
  Set(lfo->Follower.LevelMax, 0.0);
  std::vector<float> main(32, 0.0f), side(32, 0.8f);
  const float* channels[] = {main.data(), side.data()};
  const double k = std::pow(10.0, -24.0 / 20.0);
  struct Case {
    bool sideChain;
    double level;
  };
  for (const Case c : {Case{false, 0.0}, Case{true, 0.8}}) {
    lfo->SideChain.SetValue(c.sideChain);
    // The count of 1 covers the main channel alone. The side chain is read behind the processed
    // channels, at channels[1], so the array must hold that pointer as well.
    Block(32, channels, 1);
    EXPECT_NEAR(lfo->FollowerLevel, (c.level + k) / (1.0 + k), 1e-6) << c.sideChain;
  }
}

// ---- allocation ----

TEST_F(YLFOProcessTest, BlocksAllocateNothingAfterSetup) {
  for (int32_t i = 0; i < kTargets; ++i) Link(i);
  plugin->processedChannels = 2;
  std::vector<float> left(512), right(512);
  for (int32_t i = 0; i < 512; ++i) {
    left[static_cast<size_t>(i)] = static_cast<float>(0.5 * std::sin(0.05 * i));
    right[static_cast<size_t>(i)] = static_cast<float>(0.25 * std::sin(0.07 * i));
  }
  const float* channels[] = {left.data(), right.data()};
  plugin->playbackInfo.Flags = YPlaybackInfo::kPlaying;
  struct Case {
    YLFOMode mode;
    bool perTarget;
  };
  for (const Case c : {Case{YLFOMode::Normal, false}, Case{YLFOMode::Random, true}, Case{YLFOMode::Envelope, false},
                       Case{YLFOMode::Follower, false}, Case{YLFOMode::Pitch, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    lfo->Mode = c.mode;
    lfo->Randomizer.EachTargetDifferent = c.perTarget;
    // Setup runs for each mode after the mode is chosen and outside the count, so whatever it
    // allocates does not matter; the blocks after it must get by with that.
    lfo->Setup();
    const int64_t made = test_support::CountAllocations([&] {
      for (int32_t i = 0; i < 16; ++i) {
        // The position moves by 0.37 of a quarter note a block and reaches 5.55, so the Random
        // mode enters new steps while allocations are counted.
        plugin->playbackInfo.SongPosition = i * 0.37;
        Block(512, channels, 2);
      }
    });
    EXPECT_EQ(made, 0);
  }
}

}  // namespace
