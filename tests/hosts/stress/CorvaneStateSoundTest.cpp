// One state, one sound, through each format's host: whatever sequence of host sets led an instance
// to its values, it renders as a new instance loaded with the state it saves. The sequences run
// over the two section switches (rows 5 and 33, the equalizer's and the compressor's Enable, both
// switches whose text reads On from one half) and the rows the compressor's switch disables (its
// Input, Output and DRY/WET, rows 30 to 32); two routes to one state sound alike; a new instance
// sounds as its own default state reloaded; and seeded random states, reached by random subsets of
// rows in random order, on either of the host's roads, from an instance's whole history.
//
// Renders are compared bit for bit. Both instances end with the same value in every row of the
// product (no MultiParameter of it glides: every speed and switch time is 0), they settle after the
// last change, and a suspend and resume starts each strip again from silence; the drift modulator
// draws from the song position, not from a shared random state. Nothing may then tell them apart,
// so any difference at all is a fault, and a tolerance would only hide one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/stress/CorvaneStressHost.h"

namespace corvane_state_sound {

using Format = CorvaneStressHost::Format;

constexpr double kSampleRate = 48000.0;
constexpr int32_t kLargestBlock = 4096;
// Long enough for the compressors' attack and release to act on the comparison.
constexpr int32_t kCompareFrames = 8192;
// What follows each block of sets before the next one, and the last one before the state is saved:
// a tenth of a second, well past the parameter smoothing (256 frames).
constexpr int32_t kSettleFrames = 4800;

// Host rows (0-based; the MultiParameters' numbers less one).
constexpr int32_t kEqualizerEnable = 5;
constexpr int32_t kEqualizerStyle = 4;
constexpr int32_t kBritishLowShelfGain = 7;
constexpr int32_t kCompressorInput = 30;
constexpr int32_t kCompressorOutput = 31;
constexpr int32_t kCompressorDryWet = 32;
constexpr int32_t kCompressorEnable = 33;
constexpr int32_t kCompressorStyle = 34;
constexpr int32_t kBritishThreshold = 35;

// Both channels of a render one after the other.
using Frames = std::vector<float>;

// Noise and two tones near -20 dBFS, different on each channel, the same for a seed every time.
Frames TestSignal(int32_t frames, uint32_t seed) { return StressSignal(frames, seed, 0.3f, kSampleRate); }

// The first sample that differs in its bits, with both values, or "".
std::string FirstDifference(const Frames& expected, const Frames& actual) {
  if (expected.size() != actual.size()) return "the renders differ in length";
  size_t count = 0;
  size_t first = expected.size();
  float largest = 0.0f;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::memcmp(&expected[i], &actual[i], sizeof(float)) == 0) continue;
    if (count++ == 0) first = i;
    largest = std::max(largest, std::fabs(expected[i] - actual[i]));
  }
  if (count == 0) return {};
  std::ostringstream text;
  text << count << " samples differ, the first at " << first << " (" << expected[first] << " vs " << actual[first]
       << "), by at most " << largest;
  return text.str();
}

// One host set: a row and its value.
struct RowSet {
  int32_t row;
  double value;
};
// The sets one block applies, in the order given.
using Block = std::vector<RowSet>;
using Sequence = std::vector<Block>;

// Which of the host's roads the sets take (VST2 sends both the same way; VST3 gives the audio
// thread a point, or the controller a value that the next block receives).
enum class Road { kAudioThread, kHostThread };

std::string Describe(const Sequence& sequence) {
  std::ostringstream text;
  for (size_t b = 0; b < sequence.size(); ++b) {
    if (b > 0) text << "; ";
    for (size_t s = 0; s < sequence[b].size(); ++s) text << (s > 0 ? "," : "") << sequence[b][s].row << "=" << sequence[b][s].value;
  }
  return sequence.empty() ? "no sets" : text.str();
}

class CorvaneStateSoundTest : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    for (auto& host : hosts_) {
      host = std::make_unique<CorvaneStressHost>(GetParam());
      ASSERT_TRUE(host->Load()) << host->LastError();
    }
  }

  CorvaneStressHost& Live() { return *hosts_[0]; }
  CorvaneStressHost& Other() { return *hosts_[1]; }

  // A new instance, set up, with one block played: no render compared here comes from an instance
  // that has processed nothing.
  static void Begin(CorvaneStressHost& host) {
    ASSERT_TRUE(host.Create());
    host.Start(kSampleRate, kLargestBlock);
    Play(host, 64, 64, 5);
  }

  // frames of the test signal of seed through the instance in blocks of block frames.
  static Frames Play(CorvaneStressHost& host, int32_t frames, int32_t block, uint32_t seed) {
    return host.Play(TestSignal(frames, seed), frames, block);
  }

  // Each block's sets, applied by a short block and followed by a settle.
  static void Apply(CorvaneStressHost& host, const Sequence& sequence, Road road = Road::kAudioThread) {
    for (const Block& block : sequence) {
      for (const RowSet& set : block) {
        if (road == Road::kAudioThread) {
          host.Automate(set.row, set.value);
        } else {
          host.SetFromHostThread(set.row, set.value);
        }
      }
      Play(host, 64, 64, 6);
      Play(host, kSettleFrames, 512, 7);
    }
  }

  // The settled instance's sound: resumed from silence, the comparison signal in blocks of 512.
  static Frames Sound(CorvaneStressHost& host) {
    Play(host, kSettleFrames, 512, 7);
    host.Suspend();
    host.Start(kSampleRate, kLargestBlock);
    return Play(host, kCompareFrames, 512, 8);
  }

  // A new instance in host, loaded with state, settled, and its sound.
  static Frames SoundOfNewInstance(CorvaneStressHost& host, const std::vector<uint8_t>& state) {
    Begin(host);
    EXPECT_TRUE(host.LoadState(state)) << "the state was refused";
    return Sound(host);
  }

  // The live instance after sequence, against a new one loaded with the state it saves.
  void ExpectItsStateSoundsAlike(const Sequence& sequence, Road road) {
    Begin(Live());
    Apply(Live(), sequence, road);
    const std::vector<uint8_t> state = Live().SaveState();
    ASSERT_FALSE(state.empty());
    const Frames live = Sound(Live());
    const Frames loaded = SoundOfNewInstance(Other(), state);
    EXPECT_EQ(FirstDifference(live, loaded), "");
    double energy = 0.0;
    for (const float x : live) energy += static_cast<double>(x) * x;
    EXPECT_GT(energy, 1.0) << "the strip played silence";
  }

  std::array<std::unique_ptr<CorvaneStressHost>, 2> hosts_;
};

std::string FormatLabel(const ::testing::TestParamInfo<Format>& info) { return CorvaneStressHost::FormatName(info.param); }

// The switches, between their ends and at them, against the rows they disable: set while off, set
// in the same block as the switch (either order), the switch back on, the style changed meanwhile.
const Sequence kSequences[] = {
    {},
    {{{kCompressorEnable, 0.49}}, {{kCompressorInput, 0.2237}}},
    {{{kCompressorEnable, 0.0}}, {{kCompressorInput, 0.2237}}, {{kCompressorEnable, 0.49}}},
    {{{kCompressorEnable, 0.5}}, {{kCompressorInput, 0.7}}},
    {{{kCompressorEnable, 0.0}}, {{kCompressorInput, 0.2237}}, {{kCompressorEnable, 1.0}}},
    {{{kCompressorEnable, 0.0}}, {{kCompressorOutput, 0.9}}, {{kCompressorEnable, 1.0}}},
    {{{kCompressorEnable, 0.0}}, {{kCompressorDryWet, 0.3}}, {{kCompressorEnable, 0.6}}},
    {{{kCompressorDryWet, 0.3}}, {{kCompressorEnable, 0.1}}, {{kCompressorDryWet, 0.8}}},
    {{{kCompressorEnable, 0.2}}, {{kCompressorInput, 0.8}, {kCompressorOutput, 0.1}, {kCompressorDryWet, 0.6}}, {{kCompressorEnable, 0.75}}},
    {{{kCompressorInput, 0.7}, {kCompressorEnable, 0.3}}},
    {{{kCompressorEnable, 0.3}, {kCompressorInput, 0.7}}},
    {{{kCompressorEnable, 0.0}}, {{kCompressorStyle, 1.0}, {kCompressorInput, 0.1}}, {{kBritishThreshold, 0.2}}, {{kCompressorEnable, 1.0}}},
    {{{kEqualizerEnable, 0.49}}, {{kBritishLowShelfGain, 0.9}}},
    {{{kEqualizerEnable, 0.5}}, {{kBritishLowShelfGain, 0.9}}},
    {{{kEqualizerEnable, 0.0}}, {{kEqualizerStyle, 0.5}}, {{kEqualizerEnable, 0.6}}},
};

TEST_P(CorvaneStateSoundTest, EverySequenceOfSetsSoundsAsItsStateInANewInstance) {
  // VST2 hosts send both roads' values the same way.
  const std::vector<Road> roads = GetParam() == Format::kVST3 ? std::vector<Road>{Road::kAudioThread, Road::kHostThread}
                                                              : std::vector<Road>{Road::kAudioThread};
  for (const Sequence& sequence : kSequences) {
    for (const Road road : roads) {
      SCOPED_TRACE(Describe(sequence) + (road == Road::kAudioThread ? " (audio thread)" : " (host thread)"));
      ExpectItsStateSoundsAlike(sequence, road);
    }
  }
}

// Two routes that end in the same values save the same state and sound alike: one through the
// switch off (what was set meanwhile must arrive), one past a switch value between its ends.
TEST_P(CorvaneStateSoundTest, TwoRoutesToOneStateSoundAlike) {
  struct Routes {
    Sequence first;
    Sequence second;
  };
  const Routes cases[] = {
      {{{{kCompressorEnable, 0.49}}, {{kCompressorInput, 0.2237}}},
       {{{kCompressorEnable, 0.0}}, {{kCompressorInput, 0.2237}}, {{kCompressorEnable, 0.49}}}},
      {{{{kCompressorInput, 0.2237}}, {{kCompressorEnable, 0.0}}}, {{{kCompressorEnable, 0.0}}, {{kCompressorInput, 0.2237}}}},
      {{{{kCompressorInput, 0.6}, {kCompressorDryWet, 0.4}}},
       {{{kCompressorEnable, 0.0}}, {{kCompressorInput, 0.6}}, {{kCompressorDryWet, 0.4}}, {{kCompressorEnable, 1.0}}}},
      {{{{kEqualizerStyle, 0.5}}}, {{{kEqualizerEnable, 0.0}}, {{kEqualizerStyle, 0.5}}, {{kEqualizerEnable, 1.0}}}},
  };
  for (const Routes& routes : cases) {
    SCOPED_TRACE(Describe(routes.first) + " against " + Describe(routes.second));
    Begin(Live());
    Apply(Live(), routes.first);
    Begin(Other());
    Apply(Other(), routes.second);
    ASSERT_TRUE(Live().SaveState() == Other().SaveState()) << "the routes end in different states";
    EXPECT_EQ(FirstDifference(Sound(Live()), Sound(Other())), "");
  }
}

// Two hundred seeded random states, each reached from the one before by a random half of the rows
// set in random order in one block, by turns on the audio thread's road and the host thread's: the
// instance sounds as its state loaded over the other instance's own random values, and every
// twentieth round as its state in a new instance.
TEST_P(CorvaneStateSoundTest, RandomStatesSoundAsTheirStateLoaded) {
  constexpr int32_t kRounds = 200;
  constexpr int32_t kShortCompare = 2048;
  std::mt19937 random(316);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  Begin(Live());
  Begin(Other());
  const int32_t rows = Live().ParameterCount();
  ASSERT_GT(rows, kCompressorStyle);
  std::vector<int32_t> order(static_cast<size_t>(rows));
  for (int32_t round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (int32_t row = 0; row < rows; ++row) order[static_cast<size_t>(row)] = row;
    std::shuffle(order.begin(), order.end(), random);
    Block sets;
    for (const int32_t row : order) {
      if (random() % 2 == 0) sets.push_back({row, value(random)});
    }
    Apply(Live(), {sets}, round % 2 == 0 ? Road::kAudioThread : Road::kHostThread);
    const std::vector<uint8_t> state = Live().SaveState();
    ASSERT_FALSE(state.empty());
    Live().Suspend();
    Live().Start(kSampleRate, kLargestBlock);
    const Frames live = Play(Live(), kShortCompare, 512, 8);

    Block others;
    for (int32_t row = 0; row < rows; ++row) others.push_back({row, value(random)});
    Apply(Other(), {others});
    ASSERT_TRUE(Other().LoadState(state));
    Play(Other(), kSettleFrames, 512, 7);
    Other().Suspend();
    Other().Start(kSampleRate, kLargestBlock);
    ASSERT_EQ(FirstDifference(live, Play(Other(), kShortCompare, 512, 8)), "") << "loaded over other values";

    if (round % 20 == 0) {
      const Frames fresh = SoundOfNewInstance(Other(), state);
      Live().Suspend();
      Live().Start(kSampleRate, kLargestBlock);
      ASSERT_EQ(FirstDifference(Play(Live(), kCompareFrames, 512, 8), fresh), "") << "loaded into a new instance";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CorvaneStateSoundTest, ::testing::Values(Format::kVST2, Format::kVST3), FormatLabel);

}  // namespace corvane_state_sound
