// The preamp's sound, measured on the rendered product: one row per line of the sound brief. The
// equalizer and compressor sections are off, so the output is the preamp alone; the tone is 1 kHz
// at -18 dBFS, its harmonics read from 0.5 s on over one second (YHarmonics: H2 ... H9 under a
// Blackman-Harris window), its gain from the fitted fundamental.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "measure/YToneMeasures.h"
#include "product/sound/CorvaneSoundSupport.h"

namespace {

constexpr double kPreampLevel = -18.0;
const YConsoleStyle kPreampStyles[] = {YConsoleStyle::British, YConsoleStyle::American, YConsoleStyle::German};
const char* const kPreampStyleNames[] = {"British", "American", "German"};

// What one tone through the preamp gave.
struct PreampTone {
  YHarmonics harmonics;
  double gainDb = 0.0;  // of the fundamental
  double Thd() const { return harmonics.ThdPercent(); }
  double Dbc(int32_t k) const { return harmonics.Dbc(k); }
};

// The preamp alone at a Mojo and an Input gain, a tone at dbfs.
PreampTone PreampMeasure(YConsoleStyle style, const std::string& mojo, const std::string& input,
                         double dbfs = kPreampLevel) {
  CorvaneSound strip(style, {.equalizer = false, .compressor = false});
  strip.Set("Mojo=" + mojo);
  strip.Set("PREAMP/Input=" + input);
  const std::vector<float>& out = strip.Render(SoundSine(1000.0, dbfs, 1.5));
  PreampTone tone;
  tone.harmonics = MeasureHarmonics(out.data() + 24000, 48000, 1000.0, kSoundRate);
  tone.gainDb = 20.0 * std::log10(tone.harmonics.amplitude[1] / SoundAmplitude(dbfs));
  return tone;
}

// THD in dB, to compare two settings.
double ThdDb(const PreampTone& tone) { return 20.0 * std::log10(tone.harmonics.thdRatio); }

TEST_P(CorvaneSoundTierTest, PreampMeetsItsBrief) {
  std::vector<YSoundRow> rows;
  for (size_t s = 0; s < 3; ++s) {
    const YConsoleStyle style = kPreampStyles[s];
    const std::string name = kPreampStyleNames[s];
    rows.push_back({name + ": Mojo 0 %: unity +-0.05 dB, THD below 0.005 %, at -18 and -1 dBFS", [style] {
                      for (const double dbfs : {kPreampLevel, -1.0}) {
                        const PreampTone tone = PreampMeasure(style, "0 %", "0 dB", dbfs);
                        EXPECT_NEAR(tone.gainDb, 0.0, 0.05) << dbfs;
                        EXPECT_LT(tone.Thd(), 0.005) << dbfs;
                      }
                    }});
  }
  rows.push_back({"Mojo 100 %, Input +12 dB: British H2 and H3 within 4 dB, H5 at least 10 dB below H3", [] {
                    const PreampTone tone = PreampMeasure(YConsoleStyle::British, "100 %", "12 dB");
                    EXPECT_LE(std::fabs(tone.Dbc(2) - tone.Dbc(3)), 4.0);
                    EXPECT_LE(tone.Dbc(5), tone.Dbc(3) - 10.0);
                  }});
  rows.push_back({"Mojo 100 %, Input +12 dB: American H3 >= H2 + 6 dB, H5 within 15 dB of H3", [] {
                    const PreampTone tone = PreampMeasure(YConsoleStyle::American, "100 %", "12 dB");
                    EXPECT_GE(tone.Dbc(3), tone.Dbc(2) + 6.0);
                    EXPECT_GE(tone.Dbc(5), tone.Dbc(3) - 15.0);
                  }});
  rows.push_back({"Mojo 100 %, Input +12 dB: German H2 >= H3 + 8 dB, H4 above H5, H5 below -70 dBc", [] {
                    const PreampTone tone = PreampMeasure(YConsoleStyle::German, "100 %", "12 dB");
                    EXPECT_GE(tone.Dbc(2), tone.Dbc(3) + 8.0);
                    EXPECT_GT(tone.Dbc(4), tone.Dbc(5));
                    EXPECT_LT(tone.Dbc(5), -70.0);
                  }});
  // THD windows at Input 0 dB and +12 dB, percent.
  const double thd[3][2][2] = {{{0.2, 0.6}, {1.0, 3.0}}, {{0.1, 0.4}, {1.0, 4.0}}, {{0.1, 0.3}, {0.5, 2.0}}};
  // Program compression windows, dB.
  const double squeeze[3][2] = {{0.5, 1.5}, {1.0, 2.5}, {0.2, 1.0}};
  for (size_t s = 0; s < 3; ++s) {
    const YConsoleStyle style = kPreampStyles[s];
    const std::string name = kPreampStyleNames[s];
    for (size_t i = 0; i < 2; ++i) {
      const std::string input = i == 0 ? "0 dB" : "12 dB";
      const double lo = thd[s][i][0], hi = thd[s][i][1];
      rows.push_back({name + ": THD at Mojo 100 %, Input " + input, [style, input, lo, hi] {
                        const double percent = PreampMeasure(style, "100 %", input).Thd();
                        EXPECT_GE(percent, lo);
                        EXPECT_LE(percent, hi);
                      }});
      rows.push_back({name + ": Mojo 50 % gives 4-8 dB less THD than 100 %, Input " + input, [style, input] {
                        const double less = ThdDb(PreampMeasure(style, "100 %", input)) - ThdDb(PreampMeasure(style, "50 %", input));
                        EXPECT_GE(less, 4.0);
                        EXPECT_LE(less, 8.0);
                      }});
    }
    const double lo = squeeze[s][0], hi = squeeze[s][1];
    rows.push_back({name + ": program compression at Mojo 100 % (gain at -30 dBFS less gain at -6 dBFS)", [style, lo, hi] {
                      const double compression = PreampMeasure(style, "100 %", "0 dB", -30.0).gainDb -
                                                 PreampMeasure(style, "100 %", "0 dB", -6.0).gainDb;
                      EXPECT_GE(compression, lo);
                      EXPECT_LE(compression, hi);
                    }});
  }
  RunSoundRows(rows);
}

// The drift (LFO0) moves the saturator's threshold slowly: at Mojo 100 % the level stays within
// 0.2 dB peak to peak over 10 s (100 ms windows from 0.5 s on), and nothing rises within 5 ... 200 Hz
// of the tone above -60 dBc (the drift's own sidebands lie closer in, under the window's main lobe).
TEST_P(CorvaneSoundTierTest, PreampDriftStaysBelowItsSidebandLimit) {
  for (size_t s = 0; s < 3; ++s) {
    SCOPED_TRACE(kPreampStyleNames[s]);
    CorvaneSound strip(kPreampStyles[s], {.equalizer = false, .compressor = false, .drift = true});
    strip.Set("Mojo=100 %");
    const std::vector<float>& out = strip.Render(SoundSine(1000.0, kPreampLevel, 10.5));
    double low = INFINITY, high = -INFINITY;
    for (int64_t at = 24000; at + 4800 <= static_cast<int64_t>(out.size()); at += 4800) {
      const double level = FitSine(out.data() + at, 4800, 1000.0, kSoundRate).Db();
      low = std::min(low, level);
      high = std::max(high, level);
    }
    EXPECT_LE(high - low, 0.2);
    EXPECT_GT(high - low, 0.0);  // the drift does move it
    const std::vector<double> spectrum = AveragedSpectrum(out.data() + 24000, static_cast<int64_t>(out.size()) - 24000, 65536);
    const double bin = kSoundRate / 65536.0;
    const auto tone = static_cast<int64_t>(std::llround(1000.0 / bin));
    double carrier = 0.0, sideband = 0.0;
    for (int64_t k = tone - 3; k <= tone + 3; ++k) carrier = std::max(carrier, spectrum[static_cast<size_t>(k)]);
    for (int64_t k = tone - static_cast<int64_t>(200.0 / bin); k <= tone + static_cast<int64_t>(200.0 / bin); ++k) {
      if (std::llabs(k - tone) * bin >= 5.0) sideband = std::max(sideband, spectrum[static_cast<size_t>(k)]);
    }
    EXPECT_LT(20.0 * std::log10(sideband / carrier), -60.0);
  }
}

}  // namespace
