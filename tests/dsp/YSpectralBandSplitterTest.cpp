// The overlap-add engine and the level split built on it, on every processor tier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "YTierTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "dsp/YOverlapAddEngine.h"
#include "dsp/YSpectralBandSplitter.h"

namespace {

// The same n and seed give the same signal, and a longer request begins with the samples of a
// shorter one, because each value depends only on the seed chain.
std::vector<float> Noise(int32_t n, uint32_t seed) {
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) {
    seed = seed * 1664525u + 1013904223u;
    // The unsigned state is read as a signed number, so dividing by 2^31 gives about -1 to 1, and
    // the half scales that to about -0.5 to 0.5.
    x = static_cast<float>(static_cast<int32_t>(seed) / 2147483648.0) * 0.5f;
  }
  return v;
}

// Hands every input spectrum on unchanged and counts the frames.
class PassThroughEngine : public YMultiOverlapAddEngine {
 public:
  void ProcessSpectra(float* const* in, float* const* out, int32_t n) override {
    ++frames;
    for (int32_t i = 0; i < GetOutputs(); ++i) {
      // Output i owns the table entries from i * stride on, and only the first GetChannels() of
      // them are written. With 2 channels, stride 3 and 2 outputs these are entries 0, 1, 3 and 4,
      // so null entries between the groups are not dereferenced.
      for (int32_t j = 0; j < GetChannels(); ++j) std::copy(in[j], in[j] + n, out[i * GetStride() + j]);
    }
  }
  int32_t frames = 0;
};

// Runs a mono engine over the whole signal in blocks of the given sizes (cycled).
std::vector<float> RunInBlocks(YMultiOverlapAddEngine& engine, const std::vector<float>& in,
                               const std::vector<int32_t>& blocks) {
  // Noise stays within about 0.5, so a sample the engine fails to write stands out as -7.
  std::vector<float> out(in.size(), -7.0f);
  size_t at = 0;
  for (size_t b = 0; at < in.size(); ++b) {
    // The last block is cut to what is left: 16384 samples in blocks of 700 make 23 full blocks
    // and one of 284. The list must not be empty and its sizes must be positive, or the loop could
    // not advance.
    const int32_t count = std::min<int32_t>(blocks[b % blocks.size()], static_cast<int32_t>(in.size() - at));
    const float* inputs[] = {in.data() + at};
    float* outputs[] = {out.data() + at};
    engine.Process(inputs, outputs, count);
    at += static_cast<size_t>(count);
  }
  return out;
}

// Frame size, overlap and layout are set first and Configure comes last, the order the wide-table
// test follows too. The layout is one channel, stride 1, one input and one output.
void ConfigureMono(YMultiOverlapAddEngine& engine, int32_t n, double overlap) {
  engine.SetFrameSize(n);
  engine.SetOverlap(overlap);
  engine.SetLayout(1, 1, 1, 1);
  engine.Configure();
}

// A valid starting point that tests alter before Setup. Two bands need one crossover value, so
// raising bands alone makes the settings invalid, while one band with the value left in place is
// accepted.
YSpectralSplitSettings TwoBands(int32_t n) {
  YSpectralSplitSettings s;
  s.channels = 1;
  s.frameSize = n;
  s.bands = 2;
  s.overlap = 0.75;
  s.crossoverValues = {-20.0};
  s.slope = 1.0;
  return s;
}

}  // namespace

class YSpectralBandSplitterTest : public YTierTest {};

// An impulse at sample 0 shows when frames run and how late the output is. The hop is a quarter of
// 2048 at overlap 0.75, so a frame is due after every 512 input samples.
TEST_P(YSpectralBandSplitterTest, EngineTimingAndLatency) {
  PassThroughEngine engine;
  ConfigureMono(engine, 2048, 0.75);
  EXPECT_EQ(engine.GetGeometry().GetHop(), 512);
  std::vector<float> in(8192, 0.0f);
  in[0] = 1.0f;
  std::vector<float> out(8192);
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  // One sample short of a hop must not start a frame; the single sample of the next call completes
  // it.
  engine.Process(inputs, outputs, 511);
  EXPECT_EQ(engine.frames, 0);
  inputs[0] = in.data() + 511;
  outputs[0] = out.data() + 511;
  engine.Process(inputs, outputs, 1);
  EXPECT_EQ(engine.frames, 1);
  inputs[0] = in.data() + 512;
  outputs[0] = out.data() + 512;
  // The remaining 7680 samples are 15 hops, which with the first frame makes 16.
  engine.Process(inputs, outputs, 8192 - 512);
  EXPECT_EQ(engine.frames, 16);
  for (int32_t k = 0; k < 8192; ++k) {
    // The impulse comes out at index 2048, so the latency is one whole frame, not one hop.
    ASSERT_NEAR(out[static_cast<size_t>(k)], k == 2048 ? 1.0f : 0.0f, 1e-5f) << k;
  }
}

// One band: the input delayed by N, scaled by hopRatio * N / window sum times the overlapping
// windows' sum, which is exactly 1 at overlaps 0.5 and 0.75 and ripples elsewhere.
TEST_P(YSpectralBandSplitterTest, SingleBandReturnsTheDelayedInput) {
  const std::vector<float> in = Noise(16384, 5);
  for (double overlap : {0.5, 0.75, 0.6, 0.9}) {
    YSpectralBandSplitter splitter;
    YSpectralSplitSettings s = TwoBands(2048);
    s.bands = 1;
    s.overlap = overlap;
    splitter.Setup(s);
    // 700 is no multiple of the hop at overlap 0.5 (1024) or 0.75 (512), so frames fall due in the
    // middle of a block.
    const std::vector<float> out = RunInBlocks(splitter, in, {700});
    double worst = 0.0;
    for (size_t k = 2048; k < in.size(); ++k) worst = std::max(worst, std::fabs(double(out[k]) - in[k - 2048]));
    // Before N only the transform's rounding of the zero-filled first frames comes out.
    for (size_t k = 0; k < 2048; ++k) ASSERT_NEAR(out[k], 0.0f, 1e-6f) << k;
    if (overlap == 0.5 || overlap == 0.75) {
      EXPECT_LT(worst, 1e-5) << overlap;
    } else {
      // The lower bound makes sure the ripple is really there: an engine that began to normalise
      // it away would fail here.
      EXPECT_GT(worst, 1e-4) << overlap;
    }
  }
}

TEST_P(YSpectralBandSplitterTest, OutputsDoNotDependOnTheBlockSize) {
  const std::vector<float> in = Noise(12000, 9);
  for (double overlap : {0.5, 0.75}) {
    YSpectralBandSplitter reference;
    YSpectralSplitSettings s = TwoBands(1024);
    s.overlap = overlap;
    reference.Setup(s);
    std::vector<float> want0(in.size()), want1(in.size());
    {
      const float* inputs[] = {in.data()};
      float* band0[] = {want0.data()};
      float* band1[] = {want1.data()};
      // Band 0 goes first because its call takes in the audio and fills the pool; the band 1 call
      // then reads that pool.
      reference.ProcessBand(0, inputs, band0, static_cast<int32_t>(in.size()));
      reference.ProcessBand(1, inputs, band1, static_cast<int32_t>(in.size()));
    }
    // The lists cover single samples, a divisor of the hop, an uneven cycle and blocks longer than
    // the 1024-sample frame.
    for (const std::vector<int32_t>& blocks : std::vector<std::vector<int32_t>>{{1}, {64}, {100, 3, 511}, {4096, 17}}) {
      YSpectralBandSplitter splitter;
      splitter.Setup(s);
      std::vector<float> got0(in.size()), got1(in.size());
      size_t at = 0;
      for (size_t b = 0; at < in.size(); ++b) {
        const int32_t count = std::min<int32_t>(blocks[b % blocks.size()], static_cast<int32_t>(in.size() - at));
        const float* inputs[] = {in.data() + at};
        float* band0[] = {got0.data() + at};
        float* band1[] = {got1.data() + at};
        splitter.ProcessBand(0, inputs, band0, count);
        splitter.ProcessBand(1, inputs, band1, count);
        at += static_cast<size_t>(count);
      }
      // The comparison is exact, with no tolerance: block borders may change when a frame is run
      // but not what is computed in it.
      ASSERT_EQ(got0, want0) << "first block " << blocks[0];
      ASSERT_EQ(got1, want1) << "first block " << blocks[0];
    }
  }
}

TEST_P(YSpectralBandSplitterTest, WideTablesAndUnconfiguredEngines) {
  // Two channels in tables of stride 3: entries 2 and 5 stay null and are never touched.
  PassThroughEngine engine;
  engine.SetFrameSize(256);
  engine.SetOverlap(0.5);
  engine.SetLayout(2, 3, 1, 2);
  engine.Configure();
  ASSERT_EQ(engine.GetStride(), 3);
  EXPECT_EQ(engine.GetInputSpectra()[2], nullptr);
  EXPECT_EQ(engine.GetOutputSpectra()[2], nullptr);
  EXPECT_EQ(engine.GetOutputSpectra()[5], nullptr);
  const std::vector<float> left = Noise(1024, 1), right = Noise(1024, 2);
  std::vector<float> out[4];
  for (auto& o : out) o.assign(1024, 0.0f);
  const float* inputs[] = {left.data(), right.data(), nullptr};
  // The first output takes entries 0 and 1, the second 3 and 4. So out[2] is the left channel of
  // the second output and out[3] its right channel.
  float* outputs[] = {out[0].data(), out[1].data(), nullptr, out[2].data(), out[3].data(), nullptr};
  engine.Process(inputs, outputs, 1024);
  // At overlap 0.5 the hop is 128, and 1024 samples make 8 frames.
  EXPECT_EQ(engine.frames, 8);
  for (size_t k = 256; k < 1024; ++k) {
    ASSERT_NEAR(out[0][k], left[k - 256], 1e-5f);
    ASSERT_NEAR(out[3][k], right[k - 256], 1e-5f);
  }

  // A new engine (N 0) consumes nothing and answers with silence.
  PassThroughEngine idle;
  // The buffer starts at 3 so that the test can tell written silence from a buffer left alone.
  std::vector<float> o(64, 3.0f);
  const float* in1[] = {left.data()};
  float* out1[] = {o.data()};
  idle.Process(in1, out1, 64);
  EXPECT_EQ(idle.GetInputFill(), 0);
  EXPECT_EQ(idle.frames, 0);
  EXPECT_EQ(o, std::vector<float>(64, 0.0f));
}

// Bins whose feature (magnitude / sqrt N) lies at -20, -10 and -40 dB, two bands around -20 dB.
TEST_P(YSpectralBandSplitterTest, BandGainsFollowTheBinLevel) {
  constexpr int32_t n = 64;
  YSpectralBandSplitter splitter;
  splitter.Setup(TwoBands(n));
  // With slope 1 the edges lie 6 dB either side of the crossover. The expected gains below equal
  // min(0, -26 - level) for band 0 and min(0, level + 14) for band 1. At -10 dB that gives -16 and
  // 0, at -20 dB it gives -6 for both.
  EXPECT_DOUBLE_EQ(splitter.GetEdges().upper[0], -14.0);
  EXPECT_DOUBLE_EQ(splitter.GetEdges().lower[0], -26.0);
  const double levels[] = {-20.0, -10.0, -40.0};
  // Expected band gains in dB for each level: band 0, band 1.
  const double want[3][2] = {{-6.0, -6.0}, {-16.0, 0.0}, {0.0, -26.0}};
  std::vector<float> spectrum(n), band0(n), band1(n);
  for (int32_t k = 0; k < n / 2; ++k) {
    // Multiplying by sqrt(64) = 8 undoes the division in the feature: a -20 dB bin gets magnitude
    // 0.1 * 8 = 0.8.
    const double m = std::pow(10.0, levels[k % 3] / 20.0) * std::sqrt(double(n));
    const double angle = 0.3 * k;  // any phase survives
    spectrum[2 * k] = static_cast<float>(m * std::cos(angle));
    spectrum[2 * k + 1] = static_cast<float>(m * std::sin(angle));
  }
  float* inputs[] = {spectrum.data()};
  float* outputs[] = {band0.data(), band1.data()};
  // Calling ProcessSpectra directly leaves out windows and transforms, so the bin levels are
  // exactly the ones set above.
  splitter.ProcessSpectra(inputs, outputs, n);
  for (int32_t k = 0; k < n / 2; ++k) {
    for (int32_t b = 0; b < 2; ++b) {
      const std::vector<float>& out = b == 0 ? band0 : band1;
      const double g = std::pow(10.0, want[k % 3][b] / 20.0);
      ASSERT_NEAR(out[2 * k], g * spectrum[2 * k], 1e-4 * std::fabs(spectrum[2 * k]) + 1e-6) << k << " band " << b;
      ASSERT_NEAR(out[2 * k + 1], g * spectrum[2 * k + 1], 1e-4 * std::fabs(spectrum[2 * k]) + 1e-6) << k << " band " << b;
    }
  }

  // A single band passes every bin unchanged.
  YSpectralSplitSettings one = TwoBands(n);
  one.bands = 1;
  splitter.Setup(one);
  splitter.ProcessSpectra(inputs, outputs, n);
  // Clearing the lowest bit of i finds the real part of the same bin, which scales the tolerance:
  // i = 5 uses spectrum[4].
  for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(band0[i], spectrum[i], 1e-5 * std::fabs(spectrum[i & ~1]) + 1e-5) << i;
}

TEST_P(YSpectralBandSplitterTest, LaterBandsCopyThePool) {
  YSpectralBandSplitter splitter;
  splitter.Setup(TwoBands(256));
  const std::vector<float> in = Noise(2048, 4);
  std::vector<float> a(1024), b(1024), again(1024);
  const float* inputs[] = {in.data()};
  float* outA[] = {a.data()};
  float* outB[] = {b.data()};
  splitter.ProcessBand(0, inputs, outA, 1024);
  splitter.ProcessBand(1, inputs, outB, 1024);
  // Band 1 again without a band-0 call: the previous block's pool, not new audio.
  float* outAgain[] = {again.data()};
  splitter.ProcessBand(1, inputs, outAgain, 1024);
  // Equality shows that reading a later band does not use up the pool, so it can be read
  // repeatedly.
  EXPECT_EQ(again, b);
  // Longer than what the pool holds: the held samples, then silence.
  std::vector<float> longer(1500, 5.0f);
  float* outLonger[] = {longer.data()};
  splitter.ProcessBand(1, inputs, outLonger, 1500);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), longer.begin()));
  EXPECT_TRUE(std::all_of(longer.begin() + 1024, longer.end(), [](float x) { return x == 0.0f; }));
  // Clear restarts as a new splitter would, whatever the queues held.
  splitter.Clear();
  // This call overwrites a, so the comparison below sees only what came out after Clear.
  splitter.ProcessBand(0, inputs, outA, 1024);
  YSpectralBandSplitter fresh;
  fresh.Setup(TwoBands(256));
  std::vector<float> want(1024);
  float* outWant[] = {want.data()};
  fresh.ProcessBand(0, inputs, outWant, 1024);
  EXPECT_EQ(a, want);
}

TEST_P(YSpectralBandSplitterTest, BadSettingsThrowBeforeAnythingChanges) {
  YSpectralBandSplitter splitter;
  splitter.Setup(TwoBands(512));
  struct Case {
    void (*change)(YSpectralSplitSettings&);
  } cases[] = {
      {[](YSpectralSplitSettings& s) { s.bands = 0; }},
      {[](YSpectralSplitSettings& s) { s.channels = 0; }},
      {[](YSpectralSplitSettings& s) { s.frameSize = 1000; }},
      {[](YSpectralSplitSettings& s) { s.overlap = 1.0; }},
      {[](YSpectralSplitSettings& s) { s.bands = 3; }},  // one crossover value for three bands
      {[](YSpectralSplitSettings& s) { s.slope = 0.0; }},
      {[](YSpectralSplitSettings& s) { s.crossoverValues[0] = NAN; }},
  };
  for (const Case& c : cases) {
    YSpectralSplitSettings s = TwoBands(1024);
    // Each case breaks one setting of an otherwise valid record, so the refusal can come only from
    // that setting.
    c.change(s);
    core_test::ExpectThrows([&] { splitter.Setup(s); }, "Invalid spectral split settings.", kErrorInvalidArgument);
    // The rejected settings ask for 1024 (or 1000), so a size still at 512 shows that Setup
    // checked before it stored anything.
    EXPECT_EQ(splitter.GetSettings().frameSize, 512);
  }
  YSpectralSplitSettings transient = TwoBands(1024);
  // Everything else is valid here, and the mode is refused with its own message and error code.
  transient.mode = 1;
  core_test::ExpectThrows([&] { splitter.Setup(transient); }, "The transient split is not available.", kErrorNotImplemented);
}

// Runs every TEST_P above once per entry of kTierLevels; TierName ends the test names in SSE, AVX2
// or AVX512 instead of an index.
INSTANTIATE_TEST_SUITE_P(Tiers, YSpectralBandSplitterTest, ::testing::ValuesIn(kTierLevels), TierName);
