// ShownRow spectra: single and multi resolution, slots without curves, harmonic suppression, the bin
// map's reads at odd rates, display-curve resampling, receivers on the feeding thread, and the feed
// filling both sources while the GUI and a receiver compute.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "support/YAllocationCounter.h"
#include "support/YProgressWatchdog.h"

namespace {

using Settings = YSpectrumAnalyzerSettings;
using ShownRow = std::vector<float>;
// The point formula and the resampling checks write 1023 as a literal, so they hold only while
// this is 1024.
constexpr int32_t kShownPoints = YSpectralProcessor::kDisplayPoints;
constexpr double kShownRate = 48000.0;

std::vector<float> ToneSum(std::initializer_list<double> frequencies, float amplitude, int32_t n) {
  std::vector<float> x(static_cast<size_t>(n), 0.0f);
  for (double f : frequencies) {
    for (int32_t i = 0; i < n; ++i) {
      x[i] += amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * f * i / kShownRate));
    }
  }
  return x;
}

// An analyzer set up at 48 kHz that analyses whatever it is fed, with the settings tune() leaves.
struct ShownAnalyzer {
  explicit ShownAnalyzer(const std::function<void(Settings&)>& tune = [](Settings&) {}) {
    analyzer.settings.enableWhenHidden = true;
    // Runs before Setup, so that the analyzer is set up from the tuned settings. It also comes
    // after the line above, so a test can override that default.
    tune(analyzer.settings);
    analyzer.Setup(kShownRate, true);
  }
  void Feed(const std::vector<float>& x, int32_t source = 0) {
    for (size_t at = 0; at < x.size(); at += 512) {
      const float* block = x.data() + at;
      analyzer.Feed(&block, static_cast<int32_t>(std::min<size_t>(512, x.size() - at)), 1, source);
    }
  }
  ShownRow Compute(int32_t source, int32_t slot, double deharmonize = 0.0) {
    // Filled with -1, a level no spectrum here should contain, so that a point left unwritten
    // shows up in the checks.
    ShownRow out(kShownPoints, -1.0f);
    analyzer.ComputeDisplaySpectrum(analyzer.Source(source), out.data(), slot, deharmonize);
    return out;
  }
  YSpectrumAnalyzer analyzer;
};

// The display point nearest to f Hz.
int32_t ShownPointOf(double f) { return static_cast<int32_t>(std::lround(1023.0 * std::log10(f / 20.0) / 3.0)); }

// The floor of 1e-30 turns zero into -600 dB, which keeps the differences between levels finite.
double ToDb(double v) { return 20.0 * std::log10(std::max(v, 1e-30)); }

// Nothing is clamped, so the point and its half width must lie inside the row. For 1000 Hz the
// centre is point 579, and a half width of 4 searches 575 to 583.
double PeakNear(const ShownRow& d, double f, int32_t halfWidth) {
  const int32_t at = ShownPointOf(f);
  return *std::max_element(d.begin() + (at - halfWidth), d.begin() + (at + halfWidth + 1));
}

// ---- ShownRow spectra -----------------------------------------------------------------------------

TEST(YSpectralProcessorTest, SineShowsHalfItsAmplitudeAtItsFrequency) {
  struct Case {
    uint8_t power;
    int32_t window;
  };
  for (const Case c : {Case{12, 2}, Case{13, 2}, Case{12, 8}, Case{13, 8}}) {
    ShownAnalyzer a([&](Settings& s) {
      s.fftSizePower = c.power;
      s.windowType = c.window;
      // A window of half the frame: a main lobe wide enough that a line between bins keeps its height.
      s.timeResolution = 0.5;
    });
    // 72000 samples are 1.5 seconds, many times the longest frame of 8192.
    a.Feed(ToneSum({1000.0}, 0.5f, 72000));  // -6 dBFS
    const ShownRow d = a.Compute(0, 0);
    // A sine of amplitude 0.5 is expected at 0.25, about -12 dB, whatever the frame size or
    // window.
    EXPECT_NEAR(ToDb(PeakNear(d, 1000.0, 4)), ToDb(0.25), 0.2) << "N " << (1 << c.power) << " window " << c.window;
    // Far from the line the display is far below it.
    EXPECT_LT(ToDb(d[ShownPointOf(100.0)]), ToDb(0.25) - 60.0);
    // A vanishing suppression takes the exponential of every bin first: the same display.
    const ShownRow e = a.Compute(0, 0, 1e-9);
    // The tolerance is relative to each point, so the quiet parts far from the line have to agree
    // as closely as the peak.
    for (int32_t i = 0; i < kShownPoints; ++i) ASSERT_NEAR(e[i], d[i], 1e-4f * d[i]) << i;
  }
}

TEST(YSpectralProcessorTest, SuperResolutionSeparatesFiftyAndSixtyHertz) {
  // The dip between the two lines, dB below the weaker line.
  auto dip = [](bool superResolution) {
    ShownAnalyzer a([&](Settings& s) {
      s.superResolution = superResolution;
      s.fftSizePower = 11;
      s.windowType = 2;
      s.timeResolution = 0.0;
    });
    a.Feed(ToneSum({50.0, 60.0}, 0.25f, 4 * 48000));
    const ShownRow d = a.Compute(0, 0);
    const ShownRow e = a.Compute(0, 0, 1e-9);  // the levels' bins exponentiated before mapping
    for (int32_t i = 0; i < kShownPoints; ++i) EXPECT_NEAR(e[i], d[i], 1e-4f * d[i]) << i;
    const double weaker = std::min(PeakNear(d, 50.0, 3), PeakNear(d, 60.0, 3));
    // Points 142 to 158 are searched. The peaks are taken from 133 to 139 and 160 to 166, so
    // neither line's own top counts as part of the dip.
    const double between = *std::min_element(d.begin() + ShownPointOf(52.0), d.begin() + ShownPointOf(58.0) + 1);
    return ToDb(weaker) - ToDb(between);
  };
  EXPECT_GE(dip(true), 6.0);
  EXPECT_LT(dip(false), 6.0) << "2048 points at 48 kHz are 23 Hz apart";
}

TEST(YSpectralProcessorTest, SlotWithoutCurvesOrWithoutSetUpGivesZeros) {
  for (const bool superResolution : {false, true}) {
    ShownAnalyzer a([&](Settings& s) {
      s.superResolution = superResolution;
      s.curveEnabled = {true, false, false, false};
    });
    a.Feed(ToneSum({1000.0}, 0.5f, 24000));
    // Slot 0 must show the tone first; otherwise the zeros below could come from a feed that never
    // arrived.
    EXPECT_GT(PeakNear(a.Compute(0, 0), 1000.0, 4), 0.1f);
    // Slots 1 to 3 are switched off, while -1 and 4 lie outside the slots. Both kinds must give a
    // row of zeros and not leave it as it was.
    for (const int32_t slot : {1, 2, 3, -1, 4}) {
      const ShownRow d = a.Compute(0, slot);
      EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](float v) { return v == 0.0f; }))
          << "slot " << slot << " super resolution " << superResolution;
    }
  }
  // This analyzer has not been set up, yet the call still has to overwrite the -1 in each point
  // with zero.
  YSpectrumAnalyzer idle;
  ShownRow out(kShownPoints, -1.0f);
  idle.ComputeDisplaySpectrum(idle.Source(0), out.data(), 0, 0.0);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
}

TEST(YSpectralProcessorTest, PrefilterWeightsOnlyWhileActive) {
  ShownAnalyzer a([](Settings& s) { s.depth = 12.0; });
  a.analyzer.prefiltering.ClearToPoint(0.5, 0.5);  // 0.5 dB from 20 Hz to 20 kHz
  a.analyzer.UpdateConfiguration(false);
  ASSERT_TRUE(a.analyzer.PrefilterActive());
  ShownRow values(kShownPoints, 1.0f);
  a.analyzer.ApplyPrefilter(values.data());
  // The curve's 0.5 at a depth of 12 lowers the level by 6 dB, a factor of about 0.501.
  EXPECT_NEAR(ToDb(values[500]), -6.0, 1e-3);
  // With the analyzer disabled the values must stay exactly 1.0, so this is compared without a
  // tolerance.
  a.analyzer.settings.enabled = false;
  a.analyzer.UpdateConfiguration(false);
  ShownRow untouched(kShownPoints, 1.0f);
  a.analyzer.ApplyPrefilter(untouched.data());
  EXPECT_EQ(untouched[500], 1.0f);
}

// ---- Harmonic suppression ------------------------------------------------------------------------

// The suppression as written, over a copy carrying two zeros past the n bins.
std::vector<float> DeharmonizeAsWritten(std::vector<float> bins, double amount) {
  const auto n = static_cast<int32_t>(bins.size());
  std::vector<float> c = bins;
  // The highest index read is n + 1: for n = 2048 the last step of the second pass has s = 683 and
  // reads c[2049]. The copy also keeps the original levels, so both passes weigh by the input and
  // not by results already changed.
  c.resize(bins.size() + 2, 0.0f);
  const float m0 = *std::max_element(bins.begin(), bins.end());
  // This is the share of a bin that survives without harmonics: 1 for an amount of 0, about
  // 0.000015 for 0.5 and 0 for 1.
  const auto t = static_cast<float>(std::pow(1.0 - amount, 16.0));
  for (int32_t h = 2; h <= 3; ++h) {
    for (int32_t s = 1; s <= (n - 2) / h + 1; ++s) {
      const float w = h == 2 ? c[2 * s - 1] + c[2 * s] : c[3 * s - 2] + c[3 * s - 1] + c[3 * s];
      // The bin moves between its level times w and its unchanged level: t = 1 leaves it as it is,
      // t = 0 leaves just the product with its harmonics.
      bins[s] = bins[s] * w + t * (bins[s] - bins[s] * w);
    }
    bins[0] *= t;
    // These bins have their harmonics past the end, so nothing supports them and they keep the
    // share t alone. For n = 64 they start at 33 in the first pass and at 22 in the second.
    for (int32_t j = (n - 2) / h + 2; j < n; ++j) bins[j] *= t;
  }
  const float m1 = *std::max_element(bins.begin(), bins.end());
  // Scaling brings the highest bin back to its former height. The test avoids dividing by zero
  // when the suppression has emptied the bins.
  if (m1 > 1e-20f) {
    for (float& v : bins) v *= m0 / m1;
  }
  return bins;
}

TEST(YSpectralProcessorTest, DeharmonizeLeavesQuietOrZeroAmountsAndKeepsFundamentals) {
  std::vector<float> quiet(64, 0.0f);
  quiet[10] = 1e-5f;
  std::vector<float> bins = quiet;
  YSpectralProcessor::Deharmonize(bins.data(), 64, 1.0);
  EXPECT_EQ(bins, quiet) << "a peak of 1e-5 is silence";
  std::vector<float> loud(64, 0.25f);
  bins = loud;
  YSpectralProcessor::Deharmonize(bins.data(), 64, 0.0);
  EXPECT_EQ(bins, loud);

  // A lone line at 7 and a fundamental at 5 with its harmonics at 10 and 15.
  std::vector<float> series(64, 0.0f);
  series[7] = 2.0f;
  series[5] = 1.0f;
  series[10] = 0.5f;
  series[15] = 0.3f;
  bins = series;
  // With an amount of 1, bin 5 becomes 1.0 * 0.5 from bin 10, then 0.5 * 0.3 = 0.15 from bin 15.
  // The line at 7 finds nothing at 13 and 14 and drops to zero. Bin 5 is then the peak, and 2 /
  // 0.15 lifts it to 2.0.
  YSpectralProcessor::Deharmonize(bins.data(), 64, 1.0);
  EXPECT_EQ(bins[7], 0.0f) << "a line without harmonics vanishes";
  EXPECT_FLOAT_EQ(bins[5], 2.0f) << "the fundamental now holds the peak height it had";
  EXPECT_FLOAT_EQ(*std::max_element(bins.begin(), bins.end()), 2.0f);
  for (int32_t j = (64 - 2) / 2 + 2; j < 64; ++j) EXPECT_EQ(bins[j], 0.0f) << j;
}

TEST(YSpectralProcessorTest, DeharmonizeReadsZerosPastTheBins) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> level(0.0f, 1.0f);
  // For 2048 and 2 the third-harmonic step reaches index n + 1, for 7 it stays inside. With 2 bins
  // each pass has a single step.
  for (const int32_t n : {2048, 7, 2}) {
    for (const double amount : {0.5, 1.0}) {
      std::vector<float> bins(static_cast<size_t>(n));
      for (float& v : bins) v = level(random);
      const std::vector<float> expected = DeharmonizeAsWritten(bins, amount);
      std::vector<float> own = bins;  // exactly n floats: ASan sees any read past them
      YSpectralProcessor::Deharmonize(own.data(), n, amount);
      // A caller may lend the working copy, which needs room for the two zeros after the n bins.
      // The result must be the same to the bit as without it.
      std::vector<float> harmonics(static_cast<size_t>(n) + 2);
      std::vector<float> given = bins;
      YSpectralProcessor::Deharmonize(given.data(), n, amount, harmonics.data());
      for (int32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(own[i], expected[i], 1e-6f * (1.0f + expected[i])) << n << " " << amount << " " << i;
        EXPECT_EQ(given[i], own[i]);
      }
    }
  }
}

// ---- Bin map -------------------------------------------------------------------------------------

TEST(YSpectralProcessorTest, BinMapReadsOnlyTheSpectrumAtOddRates) {
  // Half of either rate, 16000 and 11025 Hz, lies below the 20000 Hz the display reaches, so its
  // upper points ask for frequencies the spectrum does not hold.
  for (const double rate : {32000.0, 22050.0}) {
    YSpectrumBinMap map;
    map.Setup(4096, kShownPoints, rate, 20.0, 20000.0);
    std::vector<float> bins(2048, 0.5f);  // exactly N / 2: ASan sees a read past them
    ShownRow a(kShownPoints), b(kShownPoints);
    std::vector<float> work(static_cast<size_t>(map.WorkSize()));
    map.MapBins(bins.data(), a.data(), 1, 0);
    map.MapBins(bins.data(), b.data(), 1, 0, work.data());
    EXPECT_EQ(a, b) << rate;
    EXPECT_NEAR(a[0], 0.5f, 1e-5f) << rate;
  }
  // Logarithms map to the very values their exponentials map to, floor values included.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> level(-23.0f, 0.0f);
  for (const double rate : {48000.0, 96000.0}) {
    YSpectrumBinMap map;
    map.Setup(4096, kShownPoints, rate, 20.0, 20000.0);
    std::vector<float> logs(2048);
    for (float& v : logs) v = level(random);
    logs[100] = YSpectrumCurve::kPeakFloor;
    std::vector<float> linear(2048);
    for (size_t i = 0; i < logs.size(); ++i) linear[i] = std::exp(logs[i]);
    ShownRow fromLogs(kShownPoints), fromLinear(kShownPoints);
    std::vector<float> work(static_cast<size_t>(map.WorkSize()));
    map.MapLogBins(logs.data(), fromLogs.data(), work.data());
    map.MapBins(linear.data(), fromLinear.data(), 1, 0);
    // Exact equality means that mapping logarithms has to go through the same float values as
    // std::exp followed by MapBins; a close approximation would fail.
    EXPECT_EQ(fromLogs, fromLinear) << rate;
  }
  // 40960 Hz and 4096 points: 10 Hz bins, so display point 0 (20 Hz) is bin 2.
  YSpectrumBinMap map;
  map.Setup(4096, kShownPoints, 40960.0, 20.0, 20000.0);
  std::vector<float> bins(2048, 0.01f);
  bins[2] = 0.75f;
  ShownRow out(kShownPoints);
  map.MapBins(bins.data(), out.data(), 1, 0);
  EXPECT_NEAR(out[0], 0.75f + 1e-15f, 1e-6f);
}

// ---- Resampling ----------------------------------------------------------------------------------

TEST(YSpectralProcessorTest, ResampleDisplayCurveStretchesSqueezesAndWorksInPlace) {
  struct Case {
    int32_t count;
    bool inPlace;
  };
  for (const Case c : {Case{512, false}, Case{2048, false}, Case{512, true}, Case{1024, true}}) {
    // A straight line from 1 to 2 stays one at any length.
    std::vector<float> values(static_cast<size_t>(std::max(c.count, kShownPoints)), -1.0f);
    for (int32_t i = 0; i < c.count; ++i) values[i] = 1.0f + static_cast<float>(i) / static_cast<float>(c.count - 1);
    ShownRow out(kShownPoints, -1.0f);
    float* target = c.inPlace ? values.data() : out.data();
    // Stretching in place is the delicate case: from 512 values, point 2 lies at 2 * 511 / 1023 =
    // 0.999 and needs values[1], which a plain forward pass would already have overwritten with
    // point 1. The vector is at least kShownPoints long, so the longer result fits.
    YSpectralProcessor::ResampleDisplayCurve(values.data(), c.count, target);
    EXPECT_EQ(target[0], 1.0f) << c.count;
    EXPECT_EQ(target[kShownPoints - 1], 2.0f) << c.count;
    for (int32_t i = 0; i < kShownPoints; ++i) {
      ASSERT_NEAR(target[i], 1.0f + static_cast<float>(i) / 1023.0f, 1e-5f) << c.count << " " << i;
    }
  }
}

// ---- Receivers -----------------------------------------------------------------------------------

// A receiver that computes the source's display spectrum on every frame, as a sonogram does.
class ComputingReceiver final : public YAnalyzerSourceReceiver {
 public:
  explicit ComputingReceiver(YSpectralProcessor& processor) : processor_(processor) {}
  // The receiver leaves its sources here, while row_ still exists; in the base destructor the
  // members of this class would already be gone.
  ~ComputingReceiver() override { LeaveSources(); }
  void ReceiveFrame(YAnalyzerSource& source) noexcept override {
    processor_.ComputeDisplaySpectrum(source, row_.data(), 0, 0.5, Scratch());
    peak = std::max(peak, *std::max_element(row_.begin(), row_.end()));
    // Relaxed order is enough for a bare count, but it does not publish `peak`, which is a plain
    // float and must be read on the feeding thread or after joining it.
    frames.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<int64_t> frames{0};
  float peak = 0.0f;

 private:
  YSpectralProcessor& processor_;
  std::array<float, kShownPoints> row_{};
};

TEST(YAnalyzerSourceReceiverTest, EitherSideGoingFirstLeavesTheOthersList) {
  YSpectralProcessor processor;
  auto receiver = std::make_unique<ComputingReceiver>(processor);
  std::vector<std::unique_ptr<YAnalyzerSource>> sources;
  for (int32_t i = 0; i < 3; ++i) {
    sources.push_back(std::make_unique<YAnalyzerSource>());
    sources.back()->AddReceiver(receiver.get());
    EXPECT_EQ(receiver->SourceCapacity(), i + 1) << "the back-references grow one slot at a time";
  }
  sources[0]->AddReceiver(receiver.get());
  EXPECT_EQ(sources[0]->ReceiverCount(), 1) << "listed once";
  // Here the source goes first and must strike itself from the receiver's list, or the receiver
  // would later leave a source that no longer exists.
  sources[1].reset();
  EXPECT_EQ(receiver->SourceCount(), 2);
  EXPECT_EQ(receiver->SourceCapacity(), 2);
  // Now the receiver goes first and the two remaining sources must forget it. Index 1 is skipped
  // below because that pointer is already null.
  receiver.reset();
  for (const int32_t i : {0, 2}) {
    EXPECT_EQ(sources[i]->ReceiverCount(), 0);
    EXPECT_EQ(sources[i]->ReceiverCapacity(), 0) << "the storage is given back";
  }
  ComputingReceiver another(processor);
  sources[2]->AddReceiver(&another);
  sources[2]->RemoveReceiver(&another);
  EXPECT_EQ(another.SourceCount(), 0);
}

TEST(YAnalyzerSourceReceiverTest, ReceiverComputesOncePerTopFrameWithoutAllocating) {
  ShownAnalyzer a([](Settings& s) { s.superResolution = true; });
  // Declared after the analyzer and so destroyed before it, which lets the receiver leave while
  // the source still exists.
  ComputingReceiver receiver(a.analyzer);
  a.analyzer.RegisterReceiver(a.analyzer.Source(0), receiver);
  const std::vector<float> tone = ToneSum({440.0}, 0.5f, 48000);
  a.Feed(tone);  // the first frames: nothing in the feed's path is still unsized afterwards
  const int64_t allocations = test_support::CountAllocations([&] { a.Feed(tone); });
  EXPECT_EQ(allocations, 0);
  // The receiver is called for frames of level 0 alone, although the lower levels analyse frames
  // of their own.
  EXPECT_EQ(receiver.frames.load(), a.analyzer.Source(0).analysedFrames[0]);
  EXPECT_GT(a.analyzer.Source(0).analysedFrames[1], 0) << "the octave levels' frames are not announced";
  EXPECT_GT(receiver.peak, 0.1f);
  // A set-up at another size sizes the receiver's scratch again before the next frame.
  a.analyzer.settings.superResolution = false;
  a.analyzer.settings.fftSizePower = 14;
  a.analyzer.Setup(kShownRate, true);
  // The first feed after the new set-up is again left outside the count.
  a.Feed(tone);
  const int64_t after = test_support::CountAllocations([&] { a.Feed(tone); });
  EXPECT_EQ(after, 0);
}

TEST(YSpectralProcessorTest, ThreadsFeedBothSourcesWhileGuiAndReceiverCompute) {
  ShownAnalyzer a([](Settings& s) { s.channelMode = 3; });
  ComputingReceiver receiver(a.analyzer);
  a.analyzer.RegisterReceiver(a.analyzer.Source(0), receiver);
  const std::vector<float> left = ToneSum({1000.0}, 0.5f, 4096);
  // 4096 samples hold exactly 256 periods of 3000 Hz, so repeating the buffer joins without a jump
  // and the level checked at the end stays steady.
  const std::vector<float> right = ToneSum({3000.0}, 0.5f, 4096);
  std::atomic<bool> fed{false};
  YProgressWatchdog watchdog("feeds against display spectra", {"feeding thread", "GUI thread"});
  std::thread feed([&] {
    for (int32_t round = 0; round < 40; ++round) {
      for (size_t at = 0; at < left.size(); at += 256) {
        const float* channels[2] = {left.data() + at, right.data() + at};
        a.analyzer.Feed(channels, 256, 2, -1);  // stereo: left to A, right to B
        watchdog.Advance(0);
        std::this_thread::yield();  // a block, then a pause, as a host feeds
      }
    }
    watchdog.Done(0);
    fed.store(true);
  });
  ShownRow gui(kShownPoints);
  int64_t computed = 0;
  // The feed may finish before this loop starts, so at least one pass over both sources is
  // required.
  while (!fed.load() || computed < 2) {
    for (int32_t source = 0; source < 2; ++source) {
      a.analyzer.ComputeDisplaySpectrum(a.analyzer.Source(source), gui.data(), 0, 0.0);
      ++computed;
    }
    watchdog.Advance(1);
  }
  // After the join nothing feeds any more, so the receiver's count and the source's frame count
  // can be compared without one running ahead.
  feed.join();
  watchdog.Done(1);
  EXPECT_EQ(receiver.frames.load(), a.analyzer.Source(0).analysedFrames[0]);
  EXPECT_GT(receiver.frames.load(), 0);
  a.analyzer.ComputeDisplaySpectrum(a.analyzer.Source(1), gui.data(), 0, 0.0);
  EXPECT_NEAR(ToDb(PeakNear(gui, 3000.0, 4)), ToDb(0.25), 0.5) << "source B shows the right channel";
}

}  // namespace
