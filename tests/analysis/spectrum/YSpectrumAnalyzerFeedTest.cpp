// The analyzer's block feed: gating, routing of the owner's signals to the sources, channel modes,
// decimation, frames whatever the block split, the magnitude spectrum with peak detection and
// logarithm, the analyzer-slot interface, and the audio-thread contract (no allocation, no wait).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/threads/YLock.h"
#include "dsp/memory/YTempBufferPool.h"
#include "support/YAllocationCounter.h"
#include "support/YLockHolder.h"

namespace {

using Settings = YSpectrumAnalyzerSettings;
using test_support::CountAllocations;

class RefreshCountingView final : public YSpectrumAnalyzerView {
 public:
  void SetLevelAxisStart(int32_t, double) override {}
  void AttachLevelValues(int32_t, const YSpectrumLevelValues&) override {}
  void SetColors(uint32_t, uint32_t) override {}
  void Refresh() override { ++refreshes; }
  int32_t refreshes = 0;
};

// An analyzer with the owner's lock and one view, set up at rate with the settings tune() leaves.
struct FeedFixture {
  // The order matters: tune runs before AttachView and Setup, so Setup already works from the
  // tuned settings and an attached view. A setting changed after construction reaches the analyzer
  // without a new Setup, which some tests use on purpose.
  template <typename Tune>
  explicit FeedFixture(double rate, Tune tune) {
    tune(analyzer.settings);
    analyzer.AttachView(&view);
    analyzer.Setup(lock, rate);
  }
  explicit FeedFixture(double rate = 48000.0) : FeedFixture(rate, [](Settings&) {}) {}
  // Runs before the members are destroyed, so the analyzer lets go of the view while both still
  // exist. A test may have detached the view already, so a second detach has to be harmless.
  ~FeedFixture() { analyzer.DetachView(&view); }

  YAnalyzerSource::Level& Level0(int32_t source) { return analyzer.Source(source).GetLevel(0); }
  // The number of samples gathered at the top level. It equals the samples fed only while the feed
  // stays shorter than a frame, which is why the routing tests use small blocks.
  int32_t Fill(int32_t source) { return Level0(source).fill; }
  // Reads the oldest slot of the frame buffer, so it needs a source that has been set up. Callers
  // use it only where they expect samples to have arrived.
  float First(int32_t source) { return Level0(source).samples.GetData()[0]; }

  // Members are destroyed in reverse order, so the lock and the view outlive the analyzer that
  // refers to them. Keep the analyzer last.
  YLock lock;
  RefreshCountingView view;
  YSpectrumAnalyzer analyzer;
};

// count channels of n samples; channel c holds values[c] everywhere.
struct ChannelBlock {
  ChannelBlock(std::vector<float> values, int32_t n) {
    for (float v : values) data.emplace_back(static_cast<size_t>(n), v);
    // The pointers refer to the heap storage of data. A copied ChannelBlock would still point into
    // the original, and code that assigns new vectors to data must fill pointers again.
    for (auto& channel : data) pointers.push_back(channel.data());
  }
  const float* const* Get() const { return pointers.data(); }
  int32_t Count() const { return static_cast<int32_t>(pointers.size()); }
  std::vector<std::vector<float>> data;
  std::vector<const float*> pointers;
};

std::vector<float> SineWave(double frequency, double rate, float amplitude, int32_t n) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // The phase starts at zero and the angle is computed in double from the index itself, so long
    // signals gather no rounding drift and equal arguments give identical samples.
    x[static_cast<size_t>(i)] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / rate));
  }
  return x;
}

// Feeds x through the one-channel path in blocks of block samples.
void FeedInBlocks(YSpectrumAnalyzer& analyzer, const std::vector<float>& x, int32_t block, int32_t series = -1) {
  const auto n = static_cast<int32_t>(x.size());
  for (int32_t start = 0; start < n; start += block) {
    const float* channel = x.data() + start;
    // The last block is cut to what remains: 9516 samples in blocks of 4096 arrive as 4096, 4096
    // and 1324. With series at -1 the analyzer chooses the source itself.
    analyzer.Feed(&channel, std::min(block, n - start), 1, series);
  }
}

// Every curve of every level of source A, end to end.
std::vector<float> AllCurves(YSpectrumAnalyzer& analyzer) {
  std::vector<float> all;
  YAnalyzerSource& source = analyzer.Source(0);
  for (int32_t level = 0; level < YAnalyzerSource::kLevelCount; ++level) {
    for (int32_t slot = 0; slot < kSpectrumCurveSlots; ++slot) {
      const YSpectrumCurve* curve = source.Curve(level, slot);
      // Slots without a curve are left out, so the result's length depends on which curves exist.
      // Callers compare the sizes before comparing the bytes.
      if (curve == nullptr) continue;
      std::vector<float> values(static_cast<size_t>(curve->Size()));
      curve->Get(values.data());
      all.insert(all.end(), values.begin(), values.end());
    }
  }
  return all;
}

// Returns a copy, so one analyzer's values can be held and set against another's. They belong to
// the latest analysed frame, so callers feed at least a full frame first.
std::vector<float> LastSpectrum(YSpectrumAnalyzer& analyzer) {
  const float* p = analyzer.PowerSpectrum().GetData();
  return {p, p + analyzer.PowerSpectrum().GetLength()};
}

}  // namespace

// ---- Gating and routing --------------------------------------------------------------------------

TEST(YSpectrumAnalyzerFeedTest, FeedsRunOnlyWhenSomethingShowsThem) {
  // The first five fields are the gate's inputs. The last two say whether AnalyzeInput and
  // AnalyzeOutput, each tried on its own analyzer, should deliver samples.
  struct Case {
    bool enableWhenHidden;
    bool enabled;
    bool sonogram;
    bool view;
    bool freeze;
    bool input;
    bool output;
  };
  // A view and freeze decide for a shown analyzer, while enableWhenHidden overrides both. The last
  // two rows show that the output feed also depends on enabled in that hidden case, whereas the
  // input feed does not.
  const Case cases[] = {
      {false, true, false, true, false, true, true},    // shown
      {false, true, false, false, false, false, false}, // no view
      {false, true, false, true, true, false, false},   // frozen
      {false, false, false, true, false, false, false}, // switched off
      {false, false, true, true, false, true, true},    // the sonogram alone
      {true, true, false, false, true, true, true},     // hidden and frozen: still fed
      {true, false, false, false, false, true, false},  // hidden but off: only the input
  };
  for (const Case& c : cases) {
    for (const bool output : {false, true}) {
      FeedFixture f(48000.0, [&](Settings& s) {
        s.enableWhenHidden = c.enableWhenHidden;
        s.enabled = c.enabled;
        s.sonogramEnabled = c.sonogram;
        s.freeze = c.freeze;
        s.sourceFlags = Settings::kInputOffered;
        // With only the input offered, index 0 selects the input and 1 the output. Either way the
        // samples land in source A, so one fill check serves both directions.
        s.source = output ? 1 : 0;
      });
      // Detaching after Setup leaves the buffers prepared, so the outcome depends on the check
      // made when a block arrives and not on a source that was never sized.
      if (!c.view) f.analyzer.DetachView(&f.view);
      const ChannelBlock block({0.25f}, 100);
      if (output) {
        f.analyzer.AnalyzeOutput(block.Get(), 100, 1);
      } else {
        f.analyzer.AnalyzeInput(block.Get(), block.Get(), 100, 1);
      }
      EXPECT_EQ(f.Fill(0), (output ? c.output : c.input) ? 100 : 0)
          << "hidden " << c.enableWhenHidden << " enabled " << c.enabled << " sonogram " << c.sonogram << " view "
          << c.view << " freeze " << c.freeze << " output " << output;
    }
  }
}

TEST(YSpectrumAnalyzerFeedTest, FreezeKeepsTheFramesAsTheyWere) {
  FeedFixture f(48000.0, [](Settings& s) {
    s.sourceFlags = Settings::kInputOffered;
    s.source = 0;  // the input
  });
  const ChannelBlock first({0.5f}, 100);
  f.analyzer.AnalyzeInput(first.Get(), first.Get(), 100, 1);
  // Set without another Setup call, so the very next block must already see it.
  f.analyzer.settings.freeze = true;
  const ChannelBlock second({-1.0f}, 300);
  f.analyzer.AnalyzeInput(second.Get(), second.Get(), 300, 1);
  f.analyzer.AnalyzeOutput(second.Get(), 300, 1);
  EXPECT_EQ(f.Fill(0), 100);
  // Index 99 is the last sample of the first block. The fill check catches appended samples and
  // this one catches overwriting, since the second block holds -1.
  EXPECT_EQ(f.Level0(0).samples.GetData()[99], 0.5f);
}

TEST(YSpectrumAnalyzerFeedTest, SourceFlagsAndSourceRouteTheBufferSets) {
  // Input 1, side chain 2, output 3 reach source A and source B (0: nothing).
  struct Case {
    uint32_t flags;
    int32_t source;
    int32_t code;
    float sourceA;
    float sourceB;
  };
  constexpr uint32_t kNone = 0;
  constexpr uint32_t kIn = Settings::kInputOffered;
  constexpr uint32_t kSc = Settings::kSideChainOffered;
  constexpr uint32_t kBoth = kIn | kSc;
  // With both sets offered, codes 0, 1 and 2 send input, output or side chain to source A alone; 3
  // is input with output, 4 input with side chain, 5 output with side chain, the second of each
  // pair going to source B. With fewer sets offered the same index maps to another code: index 2
  // is code 3 with only the input, but code 5 with only the side chain.
  const Case cases[] = {
      {kNone, 0, -1, 3, 0}, {kNone, 1, -1, 3, 0}, {kNone, 2, -1, 3, 0},
      {kNone, 3, -1, 3, 0}, {kNone, 4, -1, 3, 0}, {kNone, 5, -1, 3, 0},
      {kIn, 0, 0, 1, 0},    {kIn, 1, 1, 3, 0},    {kIn, 2, 3, 1, 3},
      {kIn, 3, 3, 1, 3},    {kIn, 4, 3, 1, 3},    {kIn, 5, 3, 1, 3},
      {kSc, 0, 1, 3, 0},    {kSc, 1, 2, 2, 0},    {kSc, 2, 5, 3, 2},
      {kSc, 3, 1, 3, 0},    {kSc, 4, 1, 3, 0},    {kSc, 5, 1, 3, 0},
      {kBoth, 0, 0, 1, 0},  {kBoth, 1, 1, 3, 0},  {kBoth, 2, 2, 2, 0},
      {kBoth, 3, 3, 1, 3},  {kBoth, 4, 4, 1, 2},  {kBoth, 5, 5, 3, 2},
      // A stored index beyond the menu routes nothing.
      {kBoth, 6, YSpectrumAnalyzer::kNoSource, 0, 0}, {kIn, -1, YSpectrumAnalyzer::kNoSource, 0, 0},
  };
  // Each buffer set holds its own constant, so the first sample in a source names the set it came
  // from. None may be 0, which the table uses for no feed.
  const ChannelBlock input({1.0f}, 16);
  const ChannelBlock sideChain({2.0f}, 16);
  const ChannelBlock output({3.0f}, 16);
  for (const Case& c : cases) {
    // The same routing must result whether the owner hands over all three sets in one FeedBlock
    // call or feeds input and output separately.
    for (const bool handOver : {false, true}) {
      FeedFixture f(48000.0, [&](Settings& s) {
        s.sourceFlags = c.flags;
        s.source = c.source;
      });
      EXPECT_EQ(f.analyzer.SourceCode(), c.code) << c.flags << " " << c.source;
      if (handOver) {
        f.analyzer.FeedBlock(input.Get(), sideChain.Get(), output.Get(), 16, 1);
      } else {
        f.analyzer.AnalyzeInput(input.Get(), sideChain.Get(), 16, 1);
        f.analyzer.AnalyzeOutput(output.Get(), 16, 1);
      }
      for (int32_t t = 0; t < 2; ++t) {
        const float expected = t == 0 ? c.sourceA : c.sourceB;
        EXPECT_EQ(f.Fill(t), expected != 0.0f ? 16 : 0) << c.flags << " " << c.source << " into source " << t;
        if (expected != 0.0f) {
          EXPECT_EQ(f.First(t), expected) << c.flags << " " << c.source << " into source " << t;
        }
      }
    }
  }
}

// ---- Channels ------------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerFeedTest, ChannelModesPickOrMixTheChannels) {
  struct Case {
    int32_t mode;
    std::vector<float> channels;
    int32_t series;
    float sourceA;  // 0: nothing
    float sourceB;
  };
  // Mode 0 takes the first channel, 1 the second, 2 the mean of all, and 3 splits a stereo pair. A
  // series of 0 or 1 names the one source to fill and -1 leaves the choice to the mode. For 1, 2
  // and 4 the mean is 7/3; the pair 1 and 2 mixes to 1.5.
  const Case cases[] = {
      {0, {1.0f, 2.0f}, -1, 1.0f, 0.0f},
      {1, {1.0f, 2.0f}, -1, 2.0f, 0.0f},
      {1, {1.0f, 2.0f}, 1, 0.0f, 2.0f},
      {2, {1.0f, 2.0f}, -1, 1.5f, 0.0f},
      {2, {1.0f, 2.0f, 4.0f}, -1, 7.0f * (1.0f / 3.0f), 0.0f},
      {3, {1.0f, 2.0f}, -1, 1.0f, 2.0f},        // stereo: left and right on their sources
      {3, {1.0f, 2.0f}, 1, 0.0f, 1.5f},         // a given source gets the mid
      {3, {1.0f, 2.0f, 4.0f}, 0, 7.0f * (1.0f / 3.0f), 0.0f},
      {1, {5.0f}, -1, 5.0f, 0.0f},              // one channel whatever the mode
      {7, {1.0f, 2.0f}, -1, 0.0f, 0.0f},        // an unknown mode feeds nothing
  };
  for (const Case& c : cases) {
    FeedFixture f(48000.0, [&](Settings& s) { s.channelMode = c.mode; });
    const ChannelBlock block(c.channels, 10);
    f.analyzer.Feed(block.Get(), 10, block.Count(), c.series);
    for (int32_t t = 0; t < 2; ++t) {
      const float expected = t == 0 ? c.sourceA : c.sourceB;
      EXPECT_EQ(f.Fill(t), expected != 0.0f ? 10 : 0) << "mode " << c.mode << " into source " << t;
      if (expected != 0.0f) {
        // Mixing scales by a rounded reciprocal, so a few units in the last place are allowed
        // here, unlike the exact comparison in the routing test.
        EXPECT_FLOAT_EQ(f.First(t), expected) << "mode " << c.mode << " into source " << t;
      }
    }
  }
}

TEST(YSpectrumAnalyzerFeedTest, LongMidBorrowsAPoolBlockAndGivesItBack) {
  // The frame is made large enough to hold both blocks, 2049 samples together, so no frame
  // completes and the fill can be checked as a plain sum.
  FeedFixture f(48000.0, [](Settings& s) { s.fftSizePower = 14; });
  // The size is in bytes: 1025 floats of 4 bytes each, the shortest mix that no longer fits on the
  // stack.
  const int32_t poolClass = TempBufferClassOf(1025 * 4);
  // Adds up the free blocks of the size classes and the large class. After the pool is emptied, a
  // block borrowed and returned would show here as a nonzero total.
  auto freeBlocks = [] {
    int32_t total = GetFreeTempBufferCount(kTempBufferLargeClass);
    for (int32_t c = 0; c < kTempBufferClassCount; ++c) total += GetFreeTempBufferCount(c);
    return total;
  };
  // Blocks left over from set-up or earlier tests would spoil the counts, so the pool is emptied
  // after the fixture is built and before the first feed.
  FreeAllTempBuffers();
  const ChannelBlock stack({1.0f, 3.0f}, 1024);
  f.analyzer.Feed(stack.Get(), 1024, 2, -1);
  EXPECT_EQ(freeBlocks(), 0) << "1024 samples mix on the stack";
  const ChannelBlock pooled({1.0f, 3.0f}, 1025);
  f.analyzer.Feed(pooled.Get(), 1025, 2, -1);
  EXPECT_EQ(GetFreeTempBufferCount(poolClass), 1) << "1025 samples take a block and return it";
  EXPECT_EQ(f.Fill(0), 2049);
  // The last sample of the pooled block, at index 1024 + 1025 - 1. It must be the mean of 1 and 3,
  // which shows the borrowed block was mixed and copied before it was returned.
  EXPECT_EQ(f.Level0(0).samples.GetData()[2048], 2.0f);
}

// ---- Frames --------------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerFeedTest, FramesAndSpectraDoNotDependOnTheBlockSplit) {
  for (const bool superResolution : {false, true}) {
    auto tune = [&](Settings& s) {
      s.superResolution = superResolution;
      s.curveEnabled = {true, true, true, true};
      s.logAveraging = false;
    };
    // Each octave level sees half the samples of the one above, so the deeper levels need the
    // longer signal: 40000 samples leave about 2500 at level 4.
    const int32_t length = superResolution ? 40000 : 9516;
    const std::vector<float> x = SineWave(1234.5, 48000.0, 0.7f, length);
    FeedFixture reference(48000.0, tune);
    FeedInBlocks(reference.analyzer, x, length);
    const int32_t n = reference.analyzer.FFTSize();
    // KeepCount samples stay in the buffer after a frame, so the next frame needs only the rest.
    const int32_t hop = n - reference.analyzer.Source(0).KeepCount();
    // The first frame takes n samples and each further one takes a hop, rounded down. Were n 2048
    // with 1024 samples kept, 9516 samples would give 1 + 7468 / 1024 = 8 frames.
    EXPECT_EQ(reference.analyzer.Source(0).analysedFrames[0], 1 + (length - n) / hop);
    if (superResolution) {
      EXPECT_GT(reference.analyzer.Source(0).analysedFrames[4], 0);
    }
    const std::vector<float> curves = AllCurves(reference.analyzer);
    ASSERT_FALSE(curves.empty());
    // Blocks of 1 and 7 make frames complete in the middle of a run of small calls, while 4096 can
    // hold more than one hop. The reference gets the whole signal in a single call.
    for (const int32_t block : {1, 7, 64, 4096}) {
      FeedFixture split(48000.0, tune);
      FeedInBlocks(split.analyzer, x, block);
      for (int32_t level = 0; level < YAnalyzerSource::kLevelCount; ++level) {
        EXPECT_EQ(split.analyzer.Source(0).analysedFrames[level],
                  reference.analyzer.Source(0).analysedFrames[level])
            << "level " << level << " block " << block;
      }
      const std::vector<float> got = AllCurves(split.analyzer);
      ASSERT_EQ(got.size(), curves.size());
      // The bytes must match, not just the values within a tolerance. Curve smoothing therefore
      // has to advance per frame, never per block, and the filters must keep their state between
      // calls.
      EXPECT_EQ(std::memcmp(got.data(), curves.data(), curves.size() * sizeof(float)), 0)
          << "block " << block << " super resolution " << superResolution;
    }
  }
}

TEST(YSpectrumAnalyzerFeedTest, DecimationCarriesItsPhaseAcrossBlocks) {
  // 384 kHz analyses at a quarter: a 10-sample block keeps filtered samples 0, 4 and 8, and the
  // next block starts at its sample 2.
  FeedFixture split(384000.0);
  ASSERT_EQ(split.analyzer.Decimation(), 4);
  const std::vector<float> x = SineWave(3000.0, 384000.0, 0.5f, 20);
  FeedInBlocks(split.analyzer, {x.begin(), x.begin() + 10}, 10);
  EXPECT_EQ(split.Fill(0), 3);
  // Samples 12 and 16 of the stream are samples 2 and 6 of this block, so the fill grows by two.
  // Restarting the phase at the block's first sample would add three.
  FeedInBlocks(split.analyzer, {x.begin() + 10, x.end()}, 10);
  EXPECT_EQ(split.Fill(0), 5);
  FeedFixture whole(384000.0);
  FeedInBlocks(whole.analyzer, x, 20);
  ASSERT_EQ(whole.Fill(0), 5);
  // Equal counts would not reveal a filter that restarts at the block edge, so the kept samples
  // are also compared bit for bit.
  EXPECT_EQ(std::memcmp(split.Level0(0).samples.GetData(), whole.Level0(0).samples.GetData(), 5 * sizeof(float)), 0);
}

TEST(YSpectrumAnalyzerFeedTest, DecimatedStreamInBlocksOfSevenEqualsTheWholeStream) {
  auto tune = [](Settings& s) { s.curveEnabled = {true, true, true, true}; };
  const std::vector<float> x = SineWave(5000.0, 192000.0, 0.5f, 30000);
  FeedFixture whole(192000.0, tune);
  ASSERT_EQ(whole.analyzer.Decimation(), 2);
  FeedInBlocks(whole.analyzer, x, 30000);
  FeedFixture split(192000.0, tune);
  // Seven is odd and the decimation is 2, so the phase changes with each block: the first keeps
  // samples 0, 2, 4 and 6, the next its samples 1, 3 and 5.
  FeedInBlocks(split.analyzer, x, 7);
  // Guards the comparison against passing on analyzers that have hardly analysed anything.
  EXPECT_GT(whole.analyzer.Source(0).analysedFrames[0], 3);
  EXPECT_EQ(split.analyzer.Source(0).analysedFrames[0], whole.analyzer.Source(0).analysedFrames[0]);
  const std::vector<float> a = AllCurves(whole.analyzer);
  const std::vector<float> b = AllCurves(split.analyzer);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(YSpectrumAnalyzerFeedTest, OctaveLevelsSeeTheSineAtTheirOwnRate) {
  FeedFixture f(48000.0, [](Settings& s) {
    s.superResolution = true;
    // Only the last slot is enabled, and it is the one read back below.
    s.curveEnabled = {false, false, false, true};
  });
  const int32_t n = f.analyzer.FFTSize();
  FeedInBlocks(f.analyzer, SineWave(1000.0, 48000.0, 1.0f, 20000), 512);
  for (int32_t level = 0; level < 2; ++level) {
    const YSpectrumCurve* peaks = f.analyzer.Source(0).Curve(level, 3);
    ASSERT_NE(peaks, nullptr);
    std::vector<float> values(static_cast<size_t>(peaks->Size()));
    peaks->Get(values.data());
    const auto peak = std::max_element(values.begin(), values.end()) - values.begin();
    const double rate = 48000.0 / (1 << level);
    // A frequency f falls in bin f * n / rate, rounded to the nearest. With n = 2048 the 1 kHz
    // sine would sit at 42.7, so bin 43, at level 0, and at 85.3, so bin 85, at level 1, where the
    // rate is halved.
    EXPECT_EQ(peak, std::lround(1000.0 * n / rate)) << "level " << level;
  }
}

TEST(YSpectrumAnalyzerFeedTest, ReceiversHearEveryTopLevelFrame) {
  struct Receiver final : YAnalyzerSourceReceiver {
    void ReceiveFrame(YAnalyzerSource& source) noexcept override {
      ++frames;
      from = &source;
    }
    int32_t frames = 0;
    const YAnalyzerSource* from = nullptr;
  };
  FeedFixture f(48000.0, [](Settings& s) { s.superResolution = true; });
  Receiver receiver;
  YAnalyzerSource& sourceA = f.analyzer.Source(0);
  const int32_t own = sourceA.ReceiverCount();  // the analyzer's sonogram receives from source A
  sourceA.AddReceiver(&receiver);
  sourceA.AddReceiver(&receiver);
  // Registering the same receiver twice counts once. Otherwise it would hear every frame double
  // and one removal would not be enough.
  EXPECT_EQ(sourceA.ReceiverCount(), own + 1);
  FeedInBlocks(f.analyzer, SineWave(700.0, 48000.0, 0.5f, 12000), 300);
  EXPECT_EQ(receiver.frames, sourceA.analysedFrames[0]) << "the octave levels' frames are not announced";
  // Shows that an octave level did complete frames, so the matching count above really means they
  // were kept from the receiver.
  EXPECT_GT(sourceA.analysedFrames[1], 0);
  EXPECT_EQ(receiver.from, &sourceA);
  // The receiver is declared after the fixture and is destroyed first, so it has to be removed
  // before the test ends. The feed that follows shows its count no longer keeps up with the
  // source.
  sourceA.RemoveReceiver(&receiver);
  FeedInBlocks(f.analyzer, SineWave(700.0, 48000.0, 0.5f, 4096), 300);
  EXPECT_LT(receiver.frames, sourceA.analysedFrames[0]);
}

// ---- Spectrum ------------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerFeedTest, SpectrumHoldsMagnitudesWithoutTheNyquistValue) {
  auto linear = [](Settings& s) {
    s.logAveraging = false;
    s.timeResolution = 0.0;  // the window spans the frame
  };
  FeedFixture f(48000.0, linear);
  const int32_t n = f.analyzer.FFTSize();
  const int32_t bin = 100;
  const float amplitude = 0.8f;
  // The frequency fits exactly 100 periods into the frame, so the sine lies on the centre of its
  // bin and its height is not spread by a fractional position.
  FeedInBlocks(f.analyzer, SineWave(bin * 48000.0 / n, 48000.0, amplitude, n), n);
  const std::vector<float> p = LastSpectrum(f.analyzer);
  // Half the frame length, bins 0 to n / 2 - 1: the value at n / 2 is the Nyquist one and has no
  // place here.
  ASSERT_EQ(static_cast<int32_t>(p.size()), n / 2);
  EXPECT_NEAR(p[bin], amplitude / 2.0f, 1e-4f) << "a sine of amplitude A reads A / 2, not its square";
  EXPECT_LT(p[bin + 20], 1e-5f);

  // The alternating sequence sits wholly at the Nyquist frequency: nothing of it is shown.
  FeedFixture nyquist(48000.0, linear);
  std::vector<float> alternating(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) alternating[static_cast<size_t>(i)] = (i % 2 == 0) ? 1.0f : -1.0f;
  FeedInBlocks(nyquist.analyzer, alternating, n);
  // Bin 0 is the one to look at because a Nyquist value packed next to the DC would leak into it.
  // The signal's own DC is zero, as its samples cancel in pairs.
  EXPECT_LT(LastSpectrum(nyquist.analyzer)[0], 1e-4f) << "the Nyquist value would read about 1 beside the DC";

  // Log averaging: the natural logarithm of each value raised to 1e-10 first.
  FeedFixture logs(48000.0, [](Settings& s) { s.timeResolution = 0.0; });
  FeedInBlocks(logs.analyzer, SineWave(bin * 48000.0 / n, 48000.0, amplitude, n), n);
  const std::vector<float> l = LastSpectrum(logs.analyzer);
  for (int32_t i = 0; i < n / 2; ++i) {
    // The same sine gave p on the linear scale, so each bin can be checked against it. The peak of
    // 0.4 becomes about -0.92, and anything under the floor becomes about -23.03.
    ASSERT_FLOAT_EQ(l[static_cast<size_t>(i)], std::log(std::max(p[static_cast<size_t>(i)], 1e-10f))) << i;
  }
  FeedFixture silence;
  FeedInBlocks(silence.analyzer, std::vector<float>(static_cast<size_t>(n), 0.0f), n);
  // A zero magnitude is lifted to the floor before the logarithm, so silence reads about -23.03
  // and not minus infinity.
  EXPECT_FLOAT_EQ(LastSpectrum(silence.analyzer)[7], std::log(1e-10f));
}

TEST(YSpectrumAnalyzerFeedTest, PeakDetectionAttenuatesEverythingButThePeaks) {
  struct Case {
    uint8_t power;
    double threshold;
    bool peakKept;
  };
  // -20 dB: only the sine's bin passes; 0 dB: no bin can exceed the maximum; below 10 points no
  // scan runs.
  for (const Case c : {Case{12, -20.0, true}, Case{12, 0.0, false}, Case{3, -20.0, false}}) {
    auto tune = [&](Settings& s) {
      s.logAveraging = false;
      s.timeResolution = 0.0;
      s.fftSizePower = c.power;
    };
    FeedFixture plain(48000.0, tune);
    FeedFixture peaks(48000.0, tune);
    plain.analyzer.peakDetectionThreshold = c.threshold;
    peaks.analyzer.peakDetectionThreshold = c.threshold;
    // The two analyzers differ in this one value, so any difference between their spectra comes
    // from peak detection.
    peaks.analyzer.peakDetection = 0.5;
    const int32_t n = plain.analyzer.FFTSize();
    // One period takes eight samples at any frame size, so the sine is centred on its bin. The
    // smallest case has a frame of 8 and its sine in bin 1.
    const int32_t bin = n / 8;
    const std::vector<float> x = SineWave(bin * 48000.0 / n, 48000.0, 1.0f, n);
    FeedInBlocks(plain.analyzer, x, n);
    FeedInBlocks(peaks.analyzer, x, n);
    const std::vector<float> before = LastSpectrum(plain.analyzer);
    const std::vector<float> after = LastSpectrum(peaks.analyzer);
    for (int32_t i = 0; i < n / 2; ++i) {
      const float b = before[static_cast<size_t>(i)];
      // The factor is -60 dB. It also applies to the bins beside the peak, however high the window
      // makes them, and to the whole spectrum when no peak is found or no scan runs.
      const float expected = (c.peakKept && i == bin) ? b : b * 1e-3f;
      // The tolerance follows the expected value, since the attenuated bins are far too small for
      // a fixed one. The tiny constant covers bins that are exactly zero.
      ASSERT_NEAR(after[static_cast<size_t>(i)], expected, std::abs(expected) * 1e-4f + 1e-30f)
          << "bin " << i << " of " << n << " threshold " << c.threshold;
    }
  }
}

// ---- The slot interface and the audio-thread contract ---------------------------------------------

TEST(YSpectrumAnalyzerFeedTest, SlotSetupTakesTheLockAndRefreshRepaintsOnlyARunningAnalyzer) {
  YLock lock;
  YSpectrumAnalyzer analyzer;
  RefreshCountingView view;
  analyzer.AttachView(&view);
  // The calls go through the base interface, as the analyzer's owner would make them.
  YAnalyzerSlot& slot = analyzer;
  slot.Setup(lock, 44100.0);
  EXPECT_EQ(analyzer.GetLock(), &lock);
  EXPECT_DOUBLE_EQ(analyzer.SampleRate(), 44100.0);
  // Attaching or setting up may already have caused repaints, so only the change from here on is
  // checked.
  const int32_t refreshes = view.refreshes;
  slot.RefreshViews();
  EXPECT_EQ(view.refreshes, refreshes + 1);
  analyzer.settings.enabled = false;
  slot.Setup(lock, 44100.0);
  const int32_t off = view.refreshes;
  slot.RefreshViews();
  EXPECT_EQ(view.refreshes, off);
  slot.Setup(lock, 0.5);  // a rate below 1 leaves the analyzer as it was
  EXPECT_DOUBLE_EQ(analyzer.SampleRate(), 44100.0);
  // The view is declared after the analyzer and is destroyed before it, so it must be detached by
  // hand here.
  analyzer.DetachView(&view);
}

TEST(YSpectrumAnalyzerFeedTest, SourceFedBeforeItsSetupConfiguresItselfOnce) {
  // Switched off at set-up, so the sources were left alone; running hidden feeds them anyway.
  FeedFixture f(48000.0, [](Settings& s) { s.enabled = false; });
  ASSERT_EQ(f.Level0(0).samples.GetLength(), 0);
  // Changed without a new Setup, so the source has to size its own buffers when the first block
  // arrives.
  f.analyzer.settings.enableWhenHidden = true;
  const ChannelBlock block({0.5f}, 64);
  f.analyzer.settings.sourceFlags = Settings::kInputOffered;
  f.analyzer.settings.source = 0;  // the input
  f.analyzer.AnalyzeInput(block.Get(), block.Get(), 64, 1);
  YAnalyzerSource& source = f.analyzer.Source(0);
  EXPECT_EQ(source.GetLevel(0).samples.GetLength(), f.analyzer.FFTSize());
  EXPECT_EQ(source.GetLevel(0).fill, 64);
  EXPECT_TRUE(source.MultiResolution());
  EXPECT_TRUE(source.Logarithmic());
  EXPECT_EQ(source.KeepCount(), 0);
  // The curves must exist at the deeper levels as well, not just at the top one that received the
  // samples.
  for (int32_t slot = 0; slot < kSpectrumCurveSlots; ++slot) EXPECT_NE(source.Curve(4, slot), nullptr);
}

TEST(YSpectrumAnalyzerFeedTest, FeedsAllocateNothingAfterAWarmUpBlock) {
  for (const bool superResolution : {false, true}) {
    // The two sizes lie on either side of the 1024-sample limit for mixing on the stack, so the
    // pooled path is measured too.
    for (const int32_t block : {512, 2048}) {
      FeedFixture f(48000.0, [&](Settings& s) {
        s.superResolution = superResolution;
        s.curveEnabled = {true, true, true, true};
        s.sourceFlags = Settings::kInputOffered | Settings::kSideChainOffered;
        s.source = 3;
      });
      f.analyzer.peakDetection = 0.5;
      const ChannelBlock stereo({0.25f, -0.5f}, block);
      const std::vector<float> x = SineWave(440.0, 48000.0, 0.5f, block);
      ChannelBlock signal({0.0f, 0.0f}, block);
      signal.data[0] = x;
      signal.data[1] = x;
      // Assigning new vectors may move the channel storage, so the pointers are taken again before
      // the block is fed.
      signal.pointers = {signal.data[0].data(), signal.data[1].data()};
      // The first block may fill the buffer pool and do other work that happens once. Leaving it
      // outside the count keeps the check on steady running.
      f.analyzer.FeedBlock(signal.Get(), signal.Get(), signal.Get(), block, 2);  // warm-up
      const int64_t allocations = CountAllocations([&] {
        for (int32_t i = 0; i < 40; ++i) {
          f.analyzer.FeedBlock(signal.Get(), stereo.Get(), signal.Get(), block, 2);
        }
      });
      EXPECT_EQ(allocations, 0) << "block " << block << " super resolution " << superResolution;
      // Index 3 sends the output to source B. Requiring more than ten frames shows that complete
      // analyses, not just sample copying, ran while allocations were counted.
      EXPECT_GT(f.analyzer.Source(1).analysedFrames[0], 10);
    }
  }
}

TEST(YSpectrumAnalyzerFeedTest, BlockIsSkippedWhileOtherThreadsHoldTheAnalyzerLock) {
  FeedFixture f(48000.0, [](Settings& s) {
    s.sourceFlags = Settings::kInputOffered;
    s.source = 0;  // the input
  });
  const ChannelBlock stereo({0.25f, -0.5f}, 64);
  {
    // Holds the lock from another thread until the scope closes. A feed that waited for it would
    // hang here, as the lock is released only after all three calls return.
    YLockHolder busy(f.lock);
    f.analyzer.AnalyzeInput(stereo.Get(), stereo.Get(), 64, 2);
    f.analyzer.AnalyzeOutput(stereo.Get(), 64, 2);
    f.analyzer.Feed(stereo.Get(), 64, 2, -1);
  }
  EXPECT_EQ(f.Fill(0), 0);
  // The owner's block holds the lock already: the feed takes it again.
  const YScopedLock held(f.lock);
  f.analyzer.AnalyzeInput(stereo.Get(), stereo.Get(), 64, 2);
  // The lock is taken again by the thread that already holds it, so it must be recursive. A feed
  // that only tried for a free lock would drop the owner's own blocks.
  EXPECT_EQ(f.Fill(0), 64);
}
