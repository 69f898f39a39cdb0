// The analyzer's set-up: FFT size and window from the rate and the stored settings, decimation of
// high rates, the frequency maps, the prefilter curve, the sources, the curve graphs and the views.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "analysis/spectrum/YSpectrumAnalyzer.h"
#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "dsp/filters/YButterworth.h"
#include "support/YAllocationCounter.h"

namespace {

using Settings = YSpectrumAnalyzerSettings;

// Multiplies the complex responses of the sections at one frequency and returns the magnitude of
// the product in decibels. Each section is evaluated at its own SampleRate, so frequency must be
// in the same unit as that field: Hz for the decimation filter, a fraction of 4.0 for the
// half-band filter.
double CascadeDb(const std::array<YFilterSection, YSpectrumAnalyzer::kFilterSections>& sections, double frequency) {
  std::complex<double> h = 1.0;
  for (const YFilterSection& s : sections) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * frequency / s.SampleRate);
    // C1 and C2 are subtracted in the denominator, so the sections store their feedback
    // coefficients with the sign they have when added in the recursion. With the opposite sign
    // convention the poles would move and both corner checks below would fail.
    h *= (s.B0 + s.B1 * z1 + s.B2 * z1 * z1) / (1.0 - s.C1 * z1 - s.C2 * z1 * z1);
  }
  return 20.0 * std::log10(std::abs(h));
}

// A view that records what the analyzer tells it.
class RecordingView final : public YSpectrumAnalyzerView {
 public:
  // Each call is appended rather than overwritten, so a test can check the last start level with
  // back() and also see that one was sent.
  void SetLevelAxisStart(int32_t axis, double decibels) override { starts.push_back({axis, decibels}); }
  void AttachLevelValues(int32_t axis, const YSpectrumLevelValues& values) override {
    attached.push_back(axis);
    // Keeps its own copy of the numbers, so the later comparisons do not depend on what the
    // analyzer does with its values after the call.
    lastValues = values.values;
  }
  void SetColors(uint32_t first, uint32_t second) override { colors = {first, second}; }
  void Refresh() override { ++refreshes; }
  void ReleaseSonogramImage() override { ++releases; }

  std::vector<std::pair<int32_t, double>> starts;
  std::vector<int32_t> attached;
  std::vector<double> lastValues;
  std::pair<uint32_t, uint32_t> colors{};
  int32_t refreshes = 0;
  int32_t releases = 0;
};

}  // namespace

// ---- FFT and window ------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerSetupTest, FFTSizeAndWindowLengthFollowTheSettings) {
  struct Case {
    double timeResolution;
    bool superResolution;
    uint8_t power;
    int32_t size;
    int32_t window;
  };
  // The full-resolution window is 960 samples, 20 ms at 48 kHz, and stays 960 when super
  // resolution halves the FFT to 2048. At 0.5 the length is 1744 = 960 + (4096 - 960) / 4, not the
  // midpoint 2528, so the setting does not act linearly. The NaN row gets the whole 1024 samples,
  // the same as a time resolution of 0.
  const Case cases[] = {{1.0, false, 12, 4096, 960},   {0.5, false, 12, 4096, 1744}, {0.0, false, 12, 4096, 4096},
                        {1.0, true, 12, 2048, 960},    {0.0, false, 40, 65536, 65536},  // a corrupt byte: 2^16
                        {std::nan(""), false, 10, 1024, 1024}};
  for (const Case& c : cases) {
    YSpectrumAnalyzer analyzer;
    analyzer.settings.timeResolution = c.timeResolution;
    analyzer.settings.superResolution = c.superResolution;
    analyzer.settings.fftSizePower = c.power;
    analyzer.settings.windowType = kWindowKaiser;
    analyzer.Setup(48000.0, true);
    EXPECT_EQ(analyzer.FFTSize(), c.size) << c.timeResolution << " " << int{c.power};
    EXPECT_EQ(analyzer.Window().GetLength(), c.window) << c.timeResolution << " " << int{c.power};
    EXPECT_EQ(analyzer.Window().GetType(), kWindowKaiser);
    // PowerScale must be the reciprocal of the sum of the window's coefficients, so it changes
    // with both length and type of the window. The tolerance is divided by the sum too, which
    // makes it a relative error of 1e-5 for short and long windows alike.
    double sum = 0.0;
    for (int32_t i = 0; i < analyzer.Window().GetLength(); ++i) sum += analyzer.Window()[i];
    EXPECT_NEAR(analyzer.PowerScale(), 1.0 / sum, 1e-5 / sum);
    // The frame buffer is as long as the FFT even when the window is shorter, as with 960 window
    // samples in a 4096 point frame. The power spectrum has half as many entries.
    EXPECT_EQ(analyzer.FrameBuffer().GetLength(), c.size);
    EXPECT_EQ(analyzer.PowerSpectrum().GetLength(), c.size / 2);
  }
}

TEST(YSpectrumAnalyzerSetupTest, HighRatesAreDecimatedByOneTable) {
  struct Case {
    double rate;
    int32_t decimation;
  };
  // The step from 1 to 2 lies between 100 and 110 kHz, and 384 kHz is divided by 4. The lowest
  // decimated rate here is 110000 / 2 = 55000 Hz, whose half, 27500 Hz, is still above the
  // filter's 24900 Hz corner.
  const Case cases[] = {{48000.0, 1}, {100000.0, 1}, {110000.0, 2}, {176400.0, 2}, {192000.0, 2}, {384000.0, 4}};
  for (const Case& c : cases) {
    YSpectrumAnalyzer analyzer;
    analyzer.Setup(c.rate, false);
    EXPECT_EQ(analyzer.Decimation(), c.decimation) << c.rate;
    EXPECT_DOUBLE_EQ(analyzer.AnalysisRate(), c.rate / c.decimation) << c.rate;
    // Without decimation there must be no filter sections at all, and the filter checks below do
    // not apply.
    if (c.decimation == 1) {
      EXPECT_EQ(analyzer.DecimationSectionCount(), 0) << c.rate;
      continue;
    }
    ASSERT_EQ(analyzer.DecimationSectionCount(), 4) << c.rate;
    for (int32_t k = 0; k < 4; ++k) {
      const YFilterSection& s = analyzer.DecimationFilter()[k];
      EXPECT_EQ(s.Type, static_cast<int32_t>(YFilterType::LowPass));
      EXPECT_EQ(s.Frequency, 24900.0);
      // The filter runs at the undecimated input rate, since it has to act before samples are
      // dropped. The expectation goes through float because the section's rate is held to single
      // precision; these whole numbers are exact in float.
      EXPECT_EQ(s.SampleRate, static_cast<double>(static_cast<float>(c.rate)));
      // Four second-order sections with different Q values make up the eighth order, so both the
      // values and their order are compared with the Butterworth table.
      EXPECT_EQ(s.Q, ButterworthSections(3).Q[k]);
    }
    // An eighth-order Butterworth: -3.0103 dB at its corner, 48 dB per octave above.
    EXPECT_NEAR(CascadeDb(analyzer.DecimationFilter(), 24900.0), -3.0103, 1e-4) << c.rate;
  }
}

TEST(YSpectrumAnalyzerSetupTest, HalfBandFilterIsTheEighthOrderLowPassAtAQuarterRate) {
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(44100.0, false);
  // The sections are designed for a sample rate of 4.0, so a frequency of 1.0 is a quarter of the
  // rate, where a Butterworth low-pass is at half power: 10 * log10(0.5) = -3.0103 dB. The 0.25
  // checked next is two octaves below that corner, deep in the pass band. The 44100 Hz given to
  // Setup plays no part in these numbers.
  EXPECT_NEAR(CascadeDb(analyzer.HalfBandFilter(), 1.0), -3.0103, 1e-4);
  EXPECT_NEAR(CascadeDb(analyzer.HalfBandFilter(), 0.25), 0.0, 1e-6);
  EXPECT_EQ(analyzer.HalfBandFilter()[0].SampleRate, 4.0);
}

// ---- Frequency maps ------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerSetupTest, DisplayAndLevelMapsCoverTheAxis) {
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, false);
  const YSpectrumBinMap& display = analyzer.DisplayMap();
  ASSERT_EQ(display.PointCount(), 1024);
  EXPECT_NEAR(display.Frequencies()[0], 20.0f, 1e-4f);
  EXPECT_NEAR(display.Frequencies()[1023], 20000.0f, 0.02f);
  // First and last display point of each octave level. Neighbouring levels overlap: level 0 covers
  // 613 to 1023 and level 1 covers 408 to 818, so both hold points 613 to 818. The upper ends are
  // 205 points apart, about two octaves on this axis of three decades. Levels 3 and 4 both reach
  // down to point 0.
  const int32_t first[] = {613, 408, 203, 0, 0};
  const int32_t last[] = {1023, 818, 613, 408, 203};
  double rate = 48000.0;
  for (int32_t k = 0; k < YSpectrumAnalyzer::kLevelCount; ++k) {
    EXPECT_EQ(analyzer.LevelFirst(k), first[k]);
    EXPECT_EQ(analyzer.LevelLast(k), last[k]);
    EXPECT_EQ(analyzer.LevelBoundary(k), last[k]);
    const YSpectrumBinMap& map = analyzer.LevelMap(k);
    // Level 0 too covers its crossover band with level 1, which the display computation mixes.
    const int32_t from = first[k];
    ASSERT_EQ(map.PointCount(), last[k] - from + 1) << k;
    EXPECT_NEAR(map.FirstFrequency(), display.Frequencies()[from], 1e-9) << k;
    EXPECT_NEAR(map.LastFrequency(), display.Frequencies()[last[k]], 1e-9) << k;
    // The fractional bin at the level's own rate.
    const double f = map.Frequencies()[0];
    // A bin position is frequency * 4096 / rate, with the frequency held 1 Hz below half the
    // level's rate. Level 0 starts at point 613, about 1255 Hz, which is bin 107.1 at 48 kHz. The
    // limit does not come into play at these first points.
    EXPECT_NEAR(map.BinPositions()[0], std::min(f, rate / 2.0 - 1.0) * 4096.0 / rate, 1e-3) << k;
    // Each level works at half the rate of the one before, so the same frequency falls on twice
    // the bin number there. This must run last in the loop, after the checks that use the current
    // level's rate.
    rate *= 0.5;
  }
  EXPECT_EQ(analyzer.LevelMap(0).PointCount(), 411);
  // There is one more crossover than there are levels: the upper end of each level and then a
  // closing 0. That is why the loop below runs up to and including kLevelCount.
  const int32_t crossovers[] = {1023, 818, 613, 408, 203, 0};
  for (int32_t i = 0; i <= YSpectrumAnalyzer::kLevelCount; ++i) EXPECT_EQ(analyzer.Crossover(i), crossovers[i]);
}

TEST(YSpectrumAnalyzerSetupTest, UnchangedSetupRecomputesNothing) {
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(96000.0, true);
  // The address is kept so that the comparison after the second set-up can show that the frequency
  // table was neither moved nor allocated again.
  const float* frequencies = analyzer.DisplayMap().Frequencies();
  // 96000.0 + 1e-11 rounds to the next double above 96000, so the two rates differ bit for bit.
  // The count of 0 therefore needs a comparison with a tolerance in Setup; an exact one would see
  // a new rate and rebuild the maps.
  const int64_t allocations = test_support::CountAllocations([&] { analyzer.Setup(96000.0 + 1e-11, false); });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(analyzer.DisplayMap().Frequencies(), frequencies);
  analyzer.Setup(48000.0, false);  // a new rate moves the bins, not the display frequencies
  // The top display point stays at 20 kHz and must now lie at 20000 * 4096 / 48000 = 1706.67 bins.
  EXPECT_NEAR(analyzer.DisplayMap().BinPositions()[1023], 20000.0 * 4096.0 / 48000.0, 0.01);
}

// ---- Failures ------------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerSetupTest, BadRatesLeaveEverythingAndAnUnknownWindowThrows) {
  // Sets up a known good state first: 4096 points, a Kaiser window of 1744 samples and 48 kHz. The
  // failures below are measured against it.
  YSpectrumAnalyzer analyzer;
  analyzer.settings.windowType = kWindowKaiser;
  analyzer.settings.timeResolution = 0.5;
  analyzer.Setup(48000.0, true);
  for (double rate : {0.5, 0.0, -48000.0, std::nan(""), static_cast<double>(INFINITY)}) {
    // The FFT size is changed before each rejected call. If Setup took over the settings before
    // checking the rate, FFTSize would become 1024 instead of staying 4096.
    analyzer.settings.fftSizePower = 10;
    analyzer.Setup(rate, true);
    EXPECT_EQ(analyzer.SampleRate(), 48000.0) << rate;
    EXPECT_EQ(analyzer.FFTSize(), 4096) << rate;
  }
  analyzer.settings.windowType = 9;
  try {
    // This rate is valid, so the set-up gets past the rate check and fails on the window type.
    // Unlike a bad rate, which is ignored silently, this is reported by an exception.
    analyzer.Setup(44100.0, true);
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage(), YString("Unknown signal window type."));
  }
  // After the exception the old configuration must still be whole: the rate is not 44100, and the
  // window keeps its type and its 1744 samples although the settings by then ask for a smaller
  // FFT. So the new window has to be made before anything of the old state is replaced.
  EXPECT_EQ(analyzer.SampleRate(), 48000.0);
  EXPECT_EQ(analyzer.Window().GetType(), kWindowKaiser);
  EXPECT_EQ(analyzer.Window().GetLength(), 1744);
}

TEST(YSpectrumAnalyzerSetupTest, NothingIsConfiguredBeforeTheFirstSetup) {
  YSpectrumAnalyzer analyzer;
  // UpdateConfiguration may be called when no rate is known yet. It must leave the analyzer
  // inactive and the sources without curves instead of sizing buffers from an unset rate.
  analyzer.UpdateConfiguration(true);
  EXPECT_FALSE(analyzer.Active());
  EXPECT_EQ(analyzer.Source(0).Curve(0, 0), nullptr);
}

TEST(YSpectrumAnalyzerSetupTest, SetupTakesTheOwnersLock) {
  // The lock is declared before the analyzer, so it is destroyed after it and the pointer given to
  // SetLock stays valid for the analyzer's whole life.
  YLock lock;
  YSpectrumAnalyzer analyzer;
  analyzer.SetLock(&lock);
  // The same thread holds the lock while Setup takes it again. With a lock that is not re-entrant
  // the test would hang here.
  lock.Lock();  // re-entrant: the owner's set-up already holds it
  analyzer.Setup(48000.0, true);
  lock.Unlock();
  EXPECT_EQ(analyzer.FFTSize(), 4096);
}

// ---- Prefilter -----------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerSetupTest, PrefilterCurveFollowsDepthAndEnvelope) {
  // The envelope's x axis is the base 10 logarithm of the frequency, so the bounds are about 1.301
  // and 4.301. Code that passes plain Hz to the envelope would land far outside this range.
  const double low = std::log10(20.0);
  const double high = std::log10(20000.0);
  {
    YSpectrumAnalyzer analyzer;  // as constructed: 20 Hz .. 20 kHz by -80 .. 20 dB, flat at 0 dB
    EXPECT_DOUBLE_EQ(analyzer.prefiltering.MinX, low);
    EXPECT_DOUBLE_EQ(analyzer.prefiltering.MaxX, high);
    EXPECT_DOUBLE_EQ(analyzer.prefiltering.MinY, -80.0);
    EXPECT_DOUBLE_EQ(analyzer.prefiltering.MaxY, 20.0);
    ASSERT_EQ(analyzer.prefiltering.GetPointCount(), 2);
    EXPECT_TRUE(analyzer.prefiltering.IsConstant(0.0));
    analyzer.Setup(48000.0, false);
    EXPECT_FALSE(analyzer.PrefilterActive());  // depth 1 over a flat 0 dB curve: nothing to apply
  }
  {
    YSpectrumAnalyzer analyzer;  // depth 0, no points: active, every gain 1
    // Contrast with the flat curve above: an envelope with no points counts as active even at
    // depth 0, and the gains must be exactly 1, hence the comparison without tolerance.
    analyzer.settings.depth = 0.0;
    analyzer.prefiltering.DeletePoints();
    analyzer.Setup(48000.0, false);
    ASSERT_TRUE(analyzer.PrefilterActive());
    for (int32_t i = 0; i < YSpectrumAnalyzer::kDisplayPoints; ++i) ASSERT_EQ(analyzer.PrefilterGains()[i], 1.0f) << i;
  }
  {
    YSpectrumAnalyzer analyzer;  // a flat-0 envelope with depth: nothing to apply
    analyzer.settings.depth = 0.5;
    analyzer.prefiltering.ClearToPoint(0.0, 0.0);
    analyzer.Setup(48000.0, false);
    EXPECT_FALSE(analyzer.PrefilterActive());
  }
  {
    YSpectrumAnalyzer analyzer;  // 0 dB at 20 Hz rising to 1 dB at 20 kHz, twelve times over
    analyzer.settings.depth = 12.0;
    analyzer.prefiltering.ClearToPoint(0.0, 1.0);
    analyzer.Setup(48000.0, false);
    ASSERT_TRUE(analyzer.PrefilterActive());
    for (int32_t i = 0; i < YSpectrumAnalyzer::kDisplayPoints; ++i) {
      // Point i lies at an equal step on the logarithmic axis, the same spacing as the display
      // map, so gain i belongs to display frequency i.
      const double v = analyzer.prefiltering.GetValueAt(low + (high - low) * i / 1023.0);
      // The curve is subtracted: a positive value in dB lowers the gain. At 20 kHz the curve is 1
      // dB, times depth 12 gives 12 dB, and the gain is 10^(-12/20) = 0.251.
      const double expected = std::pow(10.0, -12.0 * v / 20.0);
      ASSERT_NEAR(analyzer.PrefilterGains()[i], expected, 2e-6 * expected) << i;
    }
    EXPECT_FLOAT_EQ(analyzer.PrefilterGains()[0], 1.0f);
    // Point 511 is 511/1023 = 0.4995 of the way, not exactly half, so this tolerance is wider than
    // the one at the end point.
    EXPECT_NEAR(analyzer.PrefilterGains()[511], std::pow(10.0, -0.3), 2e-3);  // about 632 Hz, half-way
    EXPECT_NEAR(analyzer.PrefilterGains()[1023], std::pow(10.0, -0.6), 1e-6);
  }
}

// ---- Sources and curves --------------------------------------------------------------------------

TEST(YSpectrumAnalyzerSetupTest, SourcesTakeTheAveragingSettings) {
  YSpectrumAnalyzer analyzer;
  analyzer.settings.overlapPower = 2;
  analyzer.settings.curveEnabled = {true, false, false, true};
  analyzer.Setup(48000.0, true);
  for (int32_t t = 0; t < 2; ++t) {
    YAnalyzerSource& source = analyzer.Source(t);
    // With an overlap power of 2 a quarter of the frame is new each time: 4096 - 4096 / 4 = 3072
    // samples are kept for the next one.
    EXPECT_EQ(source.KeepCount(), 3072);
    EXPECT_NE(source.Curve(0, 0), nullptr);
    EXPECT_EQ(source.Curve(0, 1), nullptr);
    EXPECT_NE(source.Curve(0, 3), nullptr);
    // Without super resolution only level 0 has curves. In level 0 a disabled slot has a null
    // curve, so callers have to test the pointer before reading.
    EXPECT_EQ(source.Curve(1, 0), nullptr);
  }
  EXPECT_EQ(analyzer.ActiveCurves(), (std::array<bool, 4>{true, false, false, true}));

  analyzer.settings.superResolution = true;  // five octave levels at N = 2048
  analyzer.Setup(48000.0, true);
  for (int32_t k = 0; k < YSpectrumAnalyzer::kLevelCount; ++k) {
    EXPECT_NE(analyzer.Source(0).Curve(k, 3), nullptr) << k;
    // The frame is now 2048 samples and the hop 512, which gives 93.75 frames per second at level
    // 0. Each further level has half the rate and so half the frames, down to about 5.86 at level
    // 4.
    EXPECT_DOUBLE_EQ(analyzer.Source(0).FramesPerSecond(k), 48000.0 / 512.0 / std::ldexp(1.0, k)) << k;
  }

  analyzer.settings.enabled = false;  // inactive and hidden: sources A and B are left as they were
  analyzer.Setup(48000.0, true);
  // All four slots report inactive although their settings are still on, while the curve in slot 3
  // of the source still exists. ActiveCurves, not a non-null curve pointer, tells what is in use.
  EXPECT_EQ(analyzer.ActiveCurves(), (std::array<bool, 4>{}));
  EXPECT_NE(analyzer.Source(0).Curve(0, 3), nullptr);
  analyzer.settings.sonogramEnabled = true;  // the sonogram needs the average alone
  analyzer.Setup(48000.0, true);
  EXPECT_NE(analyzer.Source(0).Curve(0, 0), nullptr);
  EXPECT_EQ(analyzer.Source(0).Curve(0, 3), nullptr);
  EXPECT_TRUE(analyzer.SonogramActive());
}

TEST(YSpectrumAnalyzerSetupTest, ExtraSourcesCarryTheirOwnCurve) {
  YSpectrumAnalyzer analyzer;
  // The argument names one curve slot, and -1 gives the source all four. Sources are indexed in
  // the order they were added, so slot 2 belongs to ExtraSource(0) and the full set to
  // ExtraSource(1).
  analyzer.AddExtraSource(2);
  analyzer.AddExtraSource(-1);
  analyzer.Setup(48000.0, true);
  for (int32_t slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(analyzer.ExtraSource(0).Curve(0, slot) != nullptr, slot == 2) << slot;
    EXPECT_NE(analyzer.ExtraSource(1).Curve(0, slot), nullptr) << slot;
  }
}

TEST(YSpectrumAnalyzerSetupTest, SourceFigureDecidesTheSecondGraphs) {
  // The figure per source 0 .. 5 for each pair of offered sources.
  struct Row {
    uint32_t flags;
    int32_t figures[6];
  };
  // With both signals offered the figure equals the source setting. With fewer offered, the
  // settings fall back to what is left: input alone turns 2 to 5 into 3, and with nothing offered
  // each setting gives 1.
  const Row rows[] = {{Settings::kInputOffered | Settings::kSideChainOffered, {0, 1, 2, 3, 4, 5}},
                      {Settings::kInputOffered, {0, 1, 3, 3, 3, 3}},
                      {Settings::kSideChainOffered, {1, 2, 5, 1, 1, 1}},
                      {0, {1, 1, 1, 1, 1, 1}}};
  for (const Row& row : rows) {
    for (int32_t source = 0; source < 6; ++source) {
      for (int32_t mode : {2, 3}) {
        // A new analyzer for each of the 48 combinations, so that no configuration carries over
        // from the one before.
        YSpectrumAnalyzer analyzer;
        analyzer.settings.sourceFlags = row.flags;
        analyzer.settings.source = source;
        analyzer.settings.channelMode = mode;
        analyzer.settings.curveEnabled = {true, false, true, false};
        analyzer.Setup(48000.0, true);
        const int32_t figure = row.figures[source];
        EXPECT_EQ(analyzer.SourceFigure(false), figure);
        // The second graph of an enabled slot is shown for channel mode 3 or for a figure of 3 and
        // above. For example, input only with source 2 gives figure 3, so the second graphs appear
        // even in mode 2.
        const bool seconds = mode == 3 || figure >= 3;
        for (int32_t c = 0; c < 4; ++c) {
          const bool on = c == 0 || c == 2;
          EXPECT_EQ(analyzer.CurveGraph(c, 0).shown, on) << row.flags << " " << source << " " << c;
          EXPECT_EQ(analyzer.CurveGraph(c, 1).shown, on && seconds) << row.flags << " " << source << " " << mode;
        }
      }
    }
  }
  YSpectrumAnalyzer analyzer;  // inactive: all eight hidden
  // All slots on and channel mode 3 would show all eight graphs, so being switched off is the one
  // thing that hides them here.
  analyzer.settings.curveEnabled = {true, true, true, true};
  analyzer.settings.channelMode = 3;
  analyzer.SetSwitchedOn(false);
  analyzer.Setup(48000.0, true);
  for (int32_t c = 0; c < 4; ++c) {
    EXPECT_FALSE(analyzer.CurveGraph(c, 0).shown);
    EXPECT_FALSE(analyzer.CurveGraph(c, 1).shown);
  }
}

// ---- Display -------------------------------------------------------------------------------------

TEST(YSpectrumAnalyzerSetupTest, DisplaySettingsReachGraphsAndViews) {
  YSpectrumAnalyzer analyzer;
  RecordingView view;
  analyzer.AttachView(&view);
  analyzer.settings.sourceFlags = Settings::kInputOffered | Settings::kSourceMenuFlag20;
  analyzer.settings.source = 2;  // input only: figure 3, the first alternative colour
  analyzer.settings.curveEnabled = {true, true, false, false};
  analyzer.settings.resolutionDecibels = -30;
  analyzer.settings.SetAlpha(0.25f);
  analyzer.settings.showComparison = true;
  analyzer.sonogramAlphaFactor = 0.5f;
  // Slot 0 gets values that differ from each other and are checked below on both of its graphs, so
  // a mixed-up field or a graph that was passed over would show.
  YSpectrumCurveSettings& zero = analyzer.curveSettings[0];
  zero.fill = 0.5f;
  zero.line = 0.25f;
  zero.lineWidth = 3;
  zero.color0 = 0xFF00FF00u;
  zero.color1 = 0xFF0000FFu;                 // peaks and a colour strip as constructed
  YSpectrumCurveSettings& one = analyzer.curveSettings[1];
  one.showColorValues = one.showColorValuesFill = true;  // the filled form takes no strip
  one.color0 = 0x00123456u;                  // alpha 0: the style colour
  analyzer.curveSettings[2].showColorValues = true;  // slot 2 is hidden: no strip either
  analyzer.comparisonSettings.showColorValues = true;
  analyzer.Setup(48000.0, true);

  // Both sources fed: Color0 on the first graph, Color1 on the second; peaks on the first only.
  const YSpectrumGraph& first = analyzer.CurveGraph(0, 0);
  const YSpectrumGraph& second = analyzer.CurveGraph(0, 1);
  EXPECT_FLOAT_EQ(first.GetAlphaFactor(), 0.25f);
  EXPECT_EQ(first.GetColor(), 0xFF00FF00u);
  EXPECT_EQ(second.GetColor(), 0xFF0000FFu);
  for (const YSpectrumGraph* g : {&first, &second}) {
    EXPECT_FLOAT_EQ(g->fill, 0.5f);
    EXPECT_FLOAT_EQ(g->line, 0.25f);
    EXPECT_EQ(g->lineWidth, 3);
    EXPECT_TRUE(g->showColorValues);
    EXPECT_TRUE(g->rainbowEnabled);
    EXPECT_FLOAT_EQ(g->rainbowAlpha, 0.6f);
  }
  // Peaks is the one setting of the slot not shared by its two graphs: the second never takes it
  // while the first is on.
  EXPECT_TRUE(first.peaks);
  EXPECT_FALSE(second.peaks);
  EXPECT_EQ(analyzer.CurveGraph(1, 0).GetColor(), 0x00123456u);
  EXPECT_EQ(analyzer.CurveGraph(1, 0).GetColorIndex(), 1);
  EXPECT_EQ(analyzer.CurveGraph(1, 1).GetColor(), 0xff1b7f00u);  // slot 1's Color1 as constructed
  EXPECT_TRUE(analyzer.CurveGraph(1, 0).showColorValuesFill);
  // Strips from the bottom: slot 0's two graphs, then the comparison.
  EXPECT_EQ(first.colorValuesIndex, 0);
  EXPECT_EQ(second.colorValuesIndex, 1);
  EXPECT_EQ(analyzer.CurveGraph(1, 0).colorValuesIndex, 0);
  EXPECT_EQ(analyzer.CurveGraph(2, 0).colorValuesIndex, 0);
  const YSpectrumGraph& comparison = analyzer.ComparisonGraph();
  EXPECT_EQ(comparison.colorValuesIndex, 2);
  EXPECT_EQ(comparison.GetColor(), 0xffbf0000u);
  EXPECT_EQ(comparison.lineWidth, 2);
  EXPECT_FLOAT_EQ(comparison.fill, 0.3f);
  EXPECT_FLOAT_EQ(comparison.GetAlphaFactor(), 0.25f);
  EXPECT_TRUE(comparison.rainbowEnabled);
  // The sonogram multiplies the common alpha by its own factor: 0.25 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(analyzer.SonogramGraph().GetAlphaFactor(), 0.125f);

  ASSERT_EQ(view.attached, std::vector<int32_t>{1});
  // The level axis runs from the stored resolution up to 0 in steps of 10 dB, so -30 gives four
  // values and -20, later on, three.
  EXPECT_EQ(view.lastValues, (std::vector<double>{-30.0, -20.0, -10.0, 0.0}));
  ASSERT_FALSE(view.starts.empty());
  EXPECT_EQ(view.starts.back(), (std::pair<int32_t, double>{1, -30.0}));
  EXPECT_DOUBLE_EQ(analyzer.displayFloor, -30.0);
  EXPECT_EQ(view.colors, (std::pair<uint32_t, uint32_t>{analyzer.viewColors[0], analyzer.viewColors[1]}));
  EXPECT_EQ(view.releases, 1);  // no sonogram
  const int32_t refreshes = view.refreshes;

  analyzer.Setup(48000.0, true);  // "ResolutiondB" unchanged: the values are not attached again
  EXPECT_EQ(view.attached.size(), 1u);
  // The view is still refreshed by a set-up that changes nothing; only attaching the level values
  // depends on a changed resolution.
  EXPECT_GT(view.refreshes, refreshes);
  analyzer.settings.resolutionDecibels = -20;
  // Applying the display settings alone is enough for a new resolution; no full set-up is needed.
  analyzer.ApplyDisplaySettings();
  EXPECT_EQ(view.attached.size(), 2u);
  EXPECT_EQ(view.lastValues, (std::vector<double>{-20.0, -10.0, 0.0}));
  EXPECT_DOUBLE_EQ(analyzer.displayFloor, -20.0);
  // The view is declared after the analyzer and so is destroyed first. Detaching it leaves the
  // analyzer no pointer to it.
  analyzer.DetachView(&view);
  analyzer.ApplyDisplaySettings();
  EXPECT_EQ(view.attached.size(), 2u);

  // One source fed: the first graph takes Color1, and with the second graphs hidden the comparison's
  // strip moves down to follow slot 0's only one.
  analyzer.settings.source = 1;
  analyzer.Setup(48000.0, true);
  // The references taken earlier are read again, so the set-up has to update the graphs in place
  // rather than replace them.
  EXPECT_EQ(first.GetColor(), 0xFF0000FFu);
  EXPECT_FALSE(second.shown);
  EXPECT_EQ(first.colorValuesIndex, 0);
  EXPECT_EQ(comparison.colorValuesIndex, 1);
}
