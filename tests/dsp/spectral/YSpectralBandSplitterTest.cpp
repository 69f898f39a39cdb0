// The overlap-add engine and the level split built on it, on every processor tier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/YDspTestSupport.h"
#include "dsp/YTierTestSupport.h"
#include "core/YCoreTestSupport.h"
#include "dsp/spectral/YOverlapAddEngine.h"
#include "dsp/spectral/YSpectralBandSplitter.h"

namespace {

using dsp_test::Noise;

// Hands every input spectrum on unchanged and counts the frames.
class PassThroughEngine : public YMultiOverlapAddEngine {
 public:
  void ProcessSpectra(float* const* in, float* const* out, int32_t n) override {
    ++frames;
    for (int32_t i = 0; i < GetOutputs(); ++i) {
      for (int32_t j = 0; j < GetChannels(); ++j) std::copy(in[j], in[j] + n, out[i * GetStride() + j]);
    }
  }
  int32_t frames = 0;
};

// Runs a mono engine over the whole signal in blocks of the given sizes (cycled).
std::vector<float> RunInBlocks(YMultiOverlapAddEngine& engine, const std::vector<float>& in,
                               const std::vector<int32_t>& blocks) {
  std::vector<float> out(in.size(), -7.0f);
  size_t at = 0;
  for (size_t b = 0; at < in.size(); ++b) {
    const int32_t count = std::min<int32_t>(blocks[b % blocks.size()], static_cast<int32_t>(in.size() - at));
    const float* inputs[] = {in.data() + at};
    float* outputs[] = {out.data() + at};
    engine.Process(inputs, outputs, count);
    at += static_cast<size_t>(count);
  }
  return out;
}

void ConfigureMono(YMultiOverlapAddEngine& engine, int32_t n, double overlap) {
  engine.SetFrameSize(n);
  engine.SetOverlap(overlap);
  engine.SetLayout(1, 1, 1, 1);
  engine.Configure();
}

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

TEST_P(YSpectralBandSplitterTest, EngineTimingAndLatency) {
  PassThroughEngine engine;
  ConfigureMono(engine, 2048, 0.75);
  EXPECT_EQ(engine.GetGeometry().GetHop(), 512);
  std::vector<float> in(8192, 0.0f);
  in[0] = 1.0f;
  std::vector<float> out(8192);
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  engine.Process(inputs, outputs, 511);
  EXPECT_EQ(engine.frames, 0);
  inputs[0] = in.data() + 511;
  outputs[0] = out.data() + 511;
  engine.Process(inputs, outputs, 1);
  EXPECT_EQ(engine.frames, 1);
  inputs[0] = in.data() + 512;
  outputs[0] = out.data() + 512;
  engine.Process(inputs, outputs, 8192 - 512);
  EXPECT_EQ(engine.frames, 16);
  for (int32_t k = 0; k < 8192; ++k) {
    ASSERT_NEAR(out[static_cast<size_t>(k)], k == 2048 ? 1.0f : 0.0f, 1e-5f) << k;
  }
}

// One band: the input delayed by N, scaled by hopRatio * N / window sum times the overlapping
// windows' sum, which is exactly 1 at overlaps 0.5 and 0.75 and ripples elsewhere.
TEST_P(YSpectralBandSplitterTest, SingleBandReturnsTheDelayedInput) {
  const std::vector<float> in = Noise(16384, 5, 0.5f);
  for (double overlap : {0.5, 0.75, 0.6, 0.9}) {
    YSpectralBandSplitter splitter;
    YSpectralSplitSettings s = TwoBands(2048);
    s.bands = 1;
    s.overlap = overlap;
    splitter.Setup(s);
    const std::vector<float> out = RunInBlocks(splitter, in, {700});
    double worst = 0.0;
    for (size_t k = 2048; k < in.size(); ++k) worst = std::max(worst, std::fabs(double(out[k]) - in[k - 2048]));
    // Before N only the transform's rounding of the zero-filled first frames comes out.
    for (size_t k = 0; k < 2048; ++k) ASSERT_NEAR(out[k], 0.0f, 1e-6f) << k;
    if (overlap == 0.5 || overlap == 0.75) {
      EXPECT_LT(worst, 1e-5) << overlap;
    } else {
      EXPECT_GT(worst, 1e-4) << overlap;
    }
  }
}

TEST_P(YSpectralBandSplitterTest, OutputsDoNotDependOnTheBlockSize) {
  const std::vector<float> in = Noise(12000, 9, 0.5f);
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
      reference.ProcessBand(0, inputs, band0, static_cast<int32_t>(in.size()));
      reference.ProcessBand(1, inputs, band1, static_cast<int32_t>(in.size()));
    }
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
  const std::vector<float> left = Noise(1024, 1, 0.5f), right = Noise(1024, 2, 0.5f);
  std::vector<float> out[4];
  for (auto& o : out) o.assign(1024, 0.0f);
  const float* inputs[] = {left.data(), right.data(), nullptr};
  float* outputs[] = {out[0].data(), out[1].data(), nullptr, out[2].data(), out[3].data(), nullptr};
  engine.Process(inputs, outputs, 1024);
  EXPECT_EQ(engine.frames, 8);
  for (size_t k = 256; k < 1024; ++k) {
    ASSERT_NEAR(out[0][k], left[k - 256], 1e-5f);
    ASSERT_NEAR(out[3][k], right[k - 256], 1e-5f);
  }

  // A new engine (N 0) consumes nothing and answers with silence.
  PassThroughEngine idle;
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
  EXPECT_DOUBLE_EQ(splitter.GetEdges().upper[0], -14.0);
  EXPECT_DOUBLE_EQ(splitter.GetEdges().lower[0], -26.0);
  const double levels[] = {-20.0, -10.0, -40.0};
  // Expected band gains in dB for each level: band 0, band 1.
  const double want[3][2] = {{-6.0, -6.0}, {-16.0, 0.0}, {0.0, -26.0}};
  std::vector<float> spectrum(n), band0(n), band1(n);
  for (int32_t k = 0; k < n / 2; ++k) {
    const double m = std::pow(10.0, levels[k % 3] / 20.0) * std::sqrt(double(n));
    const double angle = 0.3 * k;  // any phase survives
    spectrum[2 * k] = static_cast<float>(m * std::cos(angle));
    spectrum[2 * k + 1] = static_cast<float>(m * std::sin(angle));
  }
  float* inputs[] = {spectrum.data()};
  float* outputs[] = {band0.data(), band1.data()};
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
  for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(band0[i], spectrum[i], 1e-5 * std::fabs(spectrum[i & ~1]) + 1e-5) << i;
}

TEST_P(YSpectralBandSplitterTest, LaterBandsCopyThePool) {
  YSpectralBandSplitter splitter;
  splitter.Setup(TwoBands(256));
  const std::vector<float> in = Noise(2048, 4, 0.5f);
  std::vector<float> a(1024), b(1024), again(1024);
  const float* inputs[] = {in.data()};
  float* outA[] = {a.data()};
  float* outB[] = {b.data()};
  splitter.ProcessBand(0, inputs, outA, 1024);
  splitter.ProcessBand(1, inputs, outB, 1024);
  // Band 1 again without a band-0 call: the previous block's pool, not new audio.
  float* outAgain[] = {again.data()};
  splitter.ProcessBand(1, inputs, outAgain, 1024);
  EXPECT_EQ(again, b);
  // Longer than what the pool holds: the held samples, then silence.
  std::vector<float> longer(1500, 5.0f);
  float* outLonger[] = {longer.data()};
  splitter.ProcessBand(1, inputs, outLonger, 1500);
  EXPECT_TRUE(std::equal(b.begin(), b.end(), longer.begin()));
  EXPECT_TRUE(std::all_of(longer.begin() + 1024, longer.end(), [](float x) { return x == 0.0f; }));
  // Clear restarts as a new splitter would, whatever the queues held.
  splitter.Clear();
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
      {[](YSpectralSplitSettings& s) { s.mode = 2; }},
      {[](YSpectralSplitSettings& s) { s.mode = 1, s.releaseTime = INFINITY; }},
      {[](YSpectralSplitSettings& s) { s.mode = 1, s.timeConstant = NAN; }},
      {[](YSpectralSplitSettings& s) { s.mode = 1, s.timeConstant = 1e5; }},  // 10^10 floats of history
  };
  for (const Case& c : cases) {
    YSpectralSplitSettings s = TwoBands(1024);
    c.change(s);
    core_test::ExpectThrows([&] { splitter.Setup(s); }, "Invalid spectral split settings.", kErrorInvalidArgument);
    EXPECT_EQ(splitter.GetSettings().frameSize, 512);
  }
}

// ---- Transient split ------------------------------------------------------------------------------

namespace {

YSpectralSplitSettings Transient(int32_t n, double overlap, double timeConstant, double releaseTime) {
  YSpectralSplitSettings s = TwoBands(n);
  s.mode = 1;
  s.overlap = overlap;
  s.timeConstant = timeConstant;
  s.releaseTime = releaseTime;
  return s;
}

// A Perm spectrum that is silent but for bin k, whose feature (magnitude / sqrt N) is the level.
std::vector<float> OneBin(int32_t n, int32_t k, double level) {
  std::vector<float> spectrum(static_cast<size_t>(n), 0.0f);
  const double m = level * std::sqrt(double(n));
  spectrum[static_cast<size_t>(2 * k)] = static_cast<float>(m * 0.6);
  spectrum[static_cast<size_t>(2 * k + 1)] = static_cast<float>(m * 0.8);
  return spectrum;
}

}  // namespace

TEST_P(YSpectralBandSplitterTest, TransientDetectorsTakeTheirTimingFromTheSettings) {
  struct Case {
    double sampleRate;
    int32_t n;
    double overlap;
    double timeConstant;
    double releaseTime;
    int32_t hop;
    int32_t historyLength;
  } cases[] = {
      {48000.0, 2048, 0.75, 0.01, 0.1, 512, 1},     // 93.75 frames/s: w truncates to 1
      {44100.0, 256, 0.5, 0.05, 0.25, 128, 17},     // 344.53 frames/s: w = 17.2 -> 17
      {96000.0, 64, 0.875, 0.0201, 0.0, 8, 241},    // no release: decay 0
      {48000.0, 1024, 0.6, 0.1, 1e-15, 410, 11},    // release below 1e-10 frames: decay 0
  };
  YSpectralBandSplitter splitter;
  for (const Case& c : cases) {
    YSpectralSplitSettings s = Transient(c.n, c.overlap, c.timeConstant, c.releaseTime);
    s.sampleRate = c.sampleRate;
    s.channels = 2;
    splitter.Setup(s);
    ASSERT_EQ(splitter.GetGeometry().GetHop(), c.hop);
    ASSERT_EQ(splitter.GetDetectorChannels(), 2);
    const double frameRate = c.sampleRate / c.hop;
    const double product = frameRate * c.releaseTime;
    const double decay = std::fabs(product) < 1e-10 ? 0.0 : std::exp(-1.0 / product);
    const double t = c.timeConstant;
    const double ceiling = 0.010402976880000026 - 0.354776623542 * t + 9.19609538838 * t * t -
                           139.423931897 * std::pow(t, 3) + 1110.73858786 * std::pow(t, 4) -
                           4340.17949486 * std::pow(t, 5) + 6571.60321045 * std::pow(t, 6);
    for (int32_t ch = 0; ch < 2; ++ch) {
      const auto& bins = splitter.GetDetectors(ch);
      ASSERT_EQ(static_cast<int32_t>(bins.size()), c.n / 2);
      for (const YTransientDetectorBin& bin : bins) {
        ASSERT_DOUBLE_EQ(bin.frameRate, frameRate);
        ASSERT_NEAR(bin.rateFactor, frameRate / 44100.0, 1e-15 * frameRate);
        ASSERT_NEAR(bin.decay, decay, 1e-15);
        ASSERT_NEAR(bin.ceiling, ceiling, 1e-12);
        ASSERT_EQ(bin.history.GetLength(), c.historyLength);
        ASSERT_EQ(bin.state, 0.0);
      }
    }
  }

  // Fewer channels drop the lists of the others; N below 2 empties every list, and the splitter
  // still runs (silently) with them empty.
  for (const int32_t n : {1, 0}) {
    YSpectralSplitSettings s = Transient(n, 0.5, 0.01, 0.1);
    splitter.Setup(s);
    ASSERT_EQ(splitter.GetDetectorChannels(), 1);
    EXPECT_TRUE(splitter.GetDetectors(0).empty());
    splitter.Clear();
    const std::vector<float> in = Noise(64, 9, 0.5f);
    std::vector<float> out(64, 3.0f);
    const float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    splitter.ProcessBand(0, inputs, outputs, 64);
    for (const float x : out) ASSERT_TRUE(std::isfinite(x));
  }
}

// Bin 5 plays a steady tone; with one frame of history each frame's level equals the last, so after
// the onset frame (mask 1) the mask only falls by decay per frame, and the bin moves from the
// transient band (1, above -20 dB of mask) to the tonal band (0) once the mask is below -26 dB.
TEST_P(YSpectralBandSplitterTest, SteadyToneMaskDecaysByTheReleasePerFrame) {
  constexpr int32_t n = 64, k = 5;
  YSpectralBandSplitter splitter;
  splitter.Setup(Transient(n, 0.75, 0.0005, 0.01));  // 3000 frames/s, w = 1, decay exp(-1/30)
  const double decay = std::exp(-1.0 / 30.0);
  ASSERT_EQ(splitter.GetDetectors(0)[k].history.GetLength(), 1);
  std::vector<float> spectrum = OneBin(n, k, 0.5), band0(n), band1(n);
  float* inputs[] = {spectrum.data()};
  float* outputs[] = {band0.data(), band1.data()};
  for (int32_t frame = 0; frame < 120; ++frame) {
    splitter.ProcessSpectra(inputs, outputs, n);
    const double state = splitter.GetDetectors(0)[k].state;
    ASSERT_NEAR(state, std::pow(decay, frame), 1e-12) << frame;
    for (int32_t other = 0; other < n / 2; ++other) {
      if (other != k) {
        ASSERT_EQ(splitter.GetDetectors(0)[static_cast<size_t>(other)].state, 0.0) << other;
      }
    }
    if (frame == 0) {
      EXPECT_NEAR(band1[2 * k], spectrum[2 * k], 1e-5);
      EXPECT_NEAR(band0[2 * k], spectrum[2 * k] * std::pow(10.0, -26.0 / 20.0), 1e-5);
    }
  }
  // The mask is decay^119 (about -35 dB): all tonal.
  EXPECT_NEAR(band0[2 * k], spectrum[2 * k], 1e-5);
  EXPECT_NEAR(band0[2 * k + 1], spectrum[2 * k + 1], 1e-5);
  EXPECT_LT(std::fabs(band1[2 * k]), 0.1 * std::fabs(spectrum[2 * k]));

  // Clear drops every mask and history: the next frame is an onset again.
  splitter.Clear();
  EXPECT_EQ(splitter.GetDetectors(0)[k].state, 0.0);
  EXPECT_EQ(splitter.GetDetectors(0)[k].history.GetSum(), 0.0);
  splitter.ProcessSpectra(inputs, outputs, n);
  EXPECT_EQ(splitter.GetDetectors(0)[k].state, 1.0);
}

// Four frames of history (46.875 frames/s, t = 0.1 s) and a release short enough to be gone in a
// frame: a rise of the mean by r gives min((r - 1) x rateFactor, ceiling) / ceiling, a large one
// saturates at 1 and never goes beyond it, and a steady or falling level gives 0.
TEST_P(YSpectralBandSplitterTest, OnsetsRaiseTheMaskByTheRiseOfTheMean) {
  constexpr int32_t n = 2048, k = 40;
  YSpectralBandSplitter splitter;
  splitter.Setup(Transient(n, 0.5, 0.1, 0.001));
  const YTransientDetectorBin& bin = splitter.GetDetectors(0)[k];
  ASSERT_EQ(bin.history.GetLength(), 4);
  const double rate = bin.rateFactor, ceiling = bin.ceiling;
  std::vector<float> band0(n), band1(n), spectrum;
  const auto frame = [&](double level) {
    spectrum = OneBin(n, k, level);
    float* inputs[] = {spectrum.data()};
    float* outputs[] = {band0.data(), band1.data()};
    splitter.ProcessSpectra(inputs, outputs, n);
    return bin.state;
  };
  EXPECT_EQ(frame(0.25), 1.0);                                             // from silence
  EXPECT_NEAR(frame(0.25), std::min(rate, ceiling) / ceiling, 1e-5);       // mean doubles: r = 2
  EXPECT_NEAR(frame(0.25), std::min(0.5 * rate, ceiling) / ceiling, 1e-5); // r = 3 / 2
  frame(0.25);
  EXPECT_LT(frame(0.25), 1e-8);  // full and steady: only the (tiny) decay of the last rise is left
  EXPECT_NEAR(frame(0.375), 0.125 * rate / ceiling, 1e-5);  // mean 0.25 -> 0.28125: r = 1.125
  EXPECT_LT(frame(0.1), 1e-8);                              // falling
  for (const double level : {100.0, 1e6, 1e12}) {
    const double state = frame(level);
    EXPECT_EQ(state, 1.0) << level;
    // A mask of 1 is 0 dB: band 1 passes the bin, band 0 gets it 26 dB down.
    EXPECT_NEAR(band1[2 * k], spectrum[2 * k], 1e-5 * std::fabs(spectrum[2 * k]));
  }
}

// A tone entering after silence, through the whole engine: its bins are transient at the onset and
// tonal once steady, when band 0 is the tone delayed by N.
TEST_P(YSpectralBandSplitterTest, ToneOnsetIsTransientThenTonal) {
  constexpr int32_t n = 256, length = 48000;
  YSpectralSplitSettings s = Transient(n, 0.75, 0.01, 0.05);
  s.sampleRate = 48000.0;
  YSpectralBandSplitter splitter;
  splitter.Setup(s);
  splitter.Clear();
  const int32_t start = 4000;
  const double frequency = 10.0 * 48000.0 / n;  // bin 10
  std::vector<float> in(length, 0.0f), band0(length), band1(length);
  const double step = 2.0 * 3.14159265358979323846 * frequency / 48000.0;
  for (int32_t i = start; i < length; ++i) in[i] = static_cast<float>(0.5 * std::sin(step * (i - start)));
  double peakMask = 0.0;
  for (int32_t at = 0; at < length; at += 480) {
    const float* inputs[] = {in.data() + at};
    float* out0[] = {band0.data() + at};
    float* out1[] = {band1.data() + at};
    splitter.ProcessBand(0, inputs, out0, 480);
    splitter.ProcessBand(1, inputs, out1, 480);
    peakMask = std::max(peakMask, splitter.GetDetectors(0)[10].state);
  }
  EXPECT_EQ(peakMask, 1.0);
  EXPECT_LT(splitter.GetDetectors(0)[10].state, 1e-3);
  // The onset (plus the latency) reaches band 1 at about full level.
  double onsetPeak = 0.0;
  for (int32_t i = start + n; i < start + 2 * n; ++i) onsetPeak = std::max(onsetPeak, double(std::fabs(band1[i])));
  EXPECT_GT(onsetPeak, 0.3);
  for (int32_t i = length - 4000; i < length; ++i) {
    ASSERT_NEAR(band0[i], in[i - n], 2e-3) << i;
    ASSERT_LT(std::fabs(band1[i]), 2e-2) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YSpectralBandSplitterTest, ::testing::ValuesIn(kTierLevels), TierName);
