// The console equalizers' sound, measured on the rendered product: one row per line of the sound
// brief. Responses are stepped sines at 1/12 octave and -30 dBFS, the strip with its equalizer
// section against the same strip with the section off (the preamp at Mojo 0 % and the compressor
// off in both), so each row sees the equalizer alone. Where a curve has a closed form (the
// Butterworth high- and low-passes after the bilinear transform, the analog-matched bells) the row
// holds the measured response to it; elsewhere to the brief's window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "measure/YLevelMeasures.h"
#include "measure/YToneMeasures.h"
#include "product/sound/CorvaneSoundSupport.h"

namespace {

constexpr YConsoleStyle kBritish = YConsoleStyle::British;
constexpr YConsoleStyle kAmerican = YConsoleStyle::American;
constexpr YConsoleStyle kGerman = YConsoleStyle::German;

// A measured response, gains in dB at the steps' frequencies.
struct Response {
  std::vector<double> frequency;
  std::vector<double> gain;

  // Interpolated in log frequency between the two steps around f.
  double At(double f) const {
    size_t k = 1;
    while (k + 1 < frequency.size() && frequency[k] < f) ++k;
    const double t = std::log(f / frequency[k - 1]) / std::log(frequency[k] / frequency[k - 1]);
    return gain[k - 1] + std::clamp(t, 0.0, 1.0) * (gain[k] - gain[k - 1]);
  }
  double Max(double lo, double hi) const { return Extreme(lo, hi, +1.0); }
  double Min(double lo, double hi) const { return -Extreme(lo, hi, -1.0); }
  // The first frequency from lo upwards (or from hi downwards) where the gain reaches level, log
  // interpolated; NaN if it never does.
  double Crossing(double level, double lo, double hi, bool upwards) const {
    for (size_t i = 0; i + 1 < frequency.size(); ++i) {
      const size_t a = upwards ? i : frequency.size() - 1 - i;
      const size_t b = upwards ? a + 1 : a - 1;
      if (frequency[std::min(a, b)] < lo || frequency[std::max(a, b)] > hi) continue;
      if ((gain[a] - level) * (gain[b] - level) <= 0.0 && gain[a] != gain[b]) {
        const double t = (level - gain[a]) / (gain[b] - gain[a]);
        return frequency[a] * std::pow(frequency[b] / frequency[a], t);
      }
    }
    return NAN;
  }

 private:
  double Extreme(double lo, double hi, double sign) const {
    double best = -INFINITY;
    for (size_t i = 0; i < frequency.size(); ++i) {
      if (frequency[i] >= lo * 0.999 && frequency[i] <= hi * 1.001) best = std::max(best, sign * gain[i]);
    }
    return best;
  }
};

// Each step 0.1 s or 20 periods of its tone, whichever is longer, measured over its second half,
// where the filters' own ringing has died away.
Response MeasureResponse(YConsoleStyle style, const std::vector<std::string>& sets, double from, double to,
                         double dbfs = -30.0) {
  const YSteppedSines sweep = SteppedSines(from, to, 12, dbfs, 4800, 20.0);
  CorvaneSound strip(style, {.compressor = false, .mojo0 = true});
  for (const std::string& s : sets) strip.Set(s);
  CorvaneSound without(style, {.equalizer = false, .compressor = false, .mojo0 = true});
  const std::vector<float> out = strip.Render(sweep.samples);
  std::vector<YToneStep> settled = sweep.steps;
  for (YToneStep& step : settled) {
    step.start += step.length / 2;
    step.length -= step.length / 2;
  }
  Response r;
  r.gain = SteppedGains(without.Render(sweep.samples).data(), out.data(), settled, kSoundRate);
  for (const YToneStep& step : sweep.steps) r.frequency.push_back(step.frequency);
  return r;
}

double Db(double power) { return 10.0 * std::log10(power); }

// Butterworth magnitudes of the given order after the bilinear transform at 48 kHz, dB.
double Warped(double f) { return std::tan(M_PI * f / kSoundRate); }
double HighPassDb(double f, double corner, int order) {
  return -Db(1.0 + std::pow(Warped(corner) / Warped(f), 2 * order));
}
double LowPassDb(double f, double corner, int order) {
  return -Db(1.0 + std::pow(Warped(f) / Warped(corner), 2 * order));
}
// The analog bell the analog-matched section follows: gain g dB at f0, quality q (the width
// between the points of half the gain in dB is 2 asinh(1 / 2q) / ln 2 octaves).
double BellDb(double f, double f0, double g, double q) {
  const double a2 = std::pow(10.0, g / 20.0);  // A squared
  const double w = f / f0;
  const double x2 = std::pow(w - 1.0 / w, 2.0);
  return Db((x2 + a2 / (q * q)) / (x2 + 1.0 / (a2 * q * q)));
}

// The measured response against a closed form over lo ... hi, within tolerance dB.
void ExpectCurve(const Response& r, const std::function<double(double)>& expected, double lo, double hi,
                 double tolerance) {
  for (size_t i = 0; i < r.frequency.size(); ++i) {
    if (r.frequency[i] < lo || r.frequency[i] > hi) continue;
    EXPECT_NEAR(r.gain[i], expected(r.frequency[i]), tolerance) << r.frequency[i] << " Hz";
  }
}

// A shelf that never overshoots: between 0 dB and its gain everywhere.
void ExpectNoOvershoot(const Response& r, double g) {
  EXPECT_LE(r.Max(r.frequency.front(), r.frequency.back()), std::max(g, 0.0) + 0.1);
  EXPECT_GE(r.Min(r.frequency.front(), r.frequency.back()), std::min(g, 0.0) - 0.1);
}

// A bell's width in octaves between the points 3 dB short of its centre gain g.
double BellWidthOctaves(const Response& r, double f0, double g) {
  const double level = g - std::copysign(3.0, g);
  const double below = r.Crossing(level, f0 / 8.0, f0, /*upwards=*/false);
  const double above = r.Crossing(level, f0, f0 * 8.0, /*upwards=*/true);
  return std::log2(above / below);
}

struct Row {
  const char* line;  // the brief's line, as the failure shows it
  YConsoleStyle style;
  std::vector<std::string> sets;
  double from, to;  // the sweep, Hz
  std::function<void(const Response&)> check;
};

std::string Gain(double g) { return (g > 0 ? "+" : "") + std::to_string(static_cast<int>(g)) + " dB"; }

// The rows run once per processor tier; each builds its own strip.
void RunRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    std::string sets;
    for (const std::string& s : row.sets) sets += " [" + s + "]";
    SCOPED_TRACE(std::string(row.line) + sets);
    row.check(MeasureResponse(row.style, row.sets, row.from, row.to));
  }
}

TEST_P(CorvaneSoundTierTest, EqualizerDefaultsAreFlat) {
  std::vector<Row> rows;
  for (const YConsoleStyle style : {kBritish, kAmerican, kGerman}) {
    rows.push_back({"defaults: flat within 0.25 dB from 20 Hz to 20 kHz", style, {}, 20.0, 20000.0, [](const Response& r) {
                      EXPECT_LE(r.Max(20.0, 20000.0), 0.25);
                      EXPECT_GE(r.Min(20.0, 20000.0), -0.25);
                    }});
  }
  // The German equalizer has no high-pass: nothing cuts the lowest octaves either.
  rows.push_back({"high-pass: German none", kGerman, {}, 10.0, 40.0, [](const Response& r) {
                    EXPECT_GE(r.Min(10.0, 40.0), -0.25);
                  }});
  RunRows(rows);
}

TEST_P(CorvaneSoundTierTest, EqualizerHighAndLowPasses) {
  std::vector<Row> rows;
  // Fourth order: -3 dB at the corner and -24 dB an octave lower.
  for (const double corner : {45.0, 70.0, 160.0, 350.0}) {
    rows.push_back({"high-pass: British bank at -3 +-1 dB, -24 +-3 dB an octave lower", kBritish,
                    {"British/High pass cut freq=" + std::to_string(static_cast<int>(corner))}, corner / 2.5, corner * 4.0,
                    [corner](const Response& r) {
                      EXPECT_NEAR(r.At(corner), -3.0, 1.0);
                      EXPECT_NEAR(r.At(corner / 2.0), -24.0, 3.0);
                      ExpectCurve(r, [corner](double f) { return HighPassDb(f, corner, 4); }, corner / 2.0, corner * 4.0, 0.5);
                    }});
  }
  // Second order over 20 ... 300 Hz (the knob sweeps 20 x 15^x Hz, "Off" only at its left end):
  // 12 dB more cut each octave further down.
  for (const double position : {0.002, 0.5, 1.0}) {
    const double corner = 20.0 * std::pow(15.0, position);
    rows.push_back({"high-pass: American 20-300 Hz, 12 dB per octave", kAmerican,
                    {"American EQ/High pass freq=@" + std::to_string(position)}, std::max(corner / 4.5, 10.0), corner * 4.0,
                    [corner](const Response& r) {
                      EXPECT_NEAR(r.At(corner), -3.0, 1.0);
                      if (corner / 4.0 >= 10.0) {
                        EXPECT_NEAR(r.At(corner / 2.0) - r.At(corner / 4.0), 12.0, 1.0);
                      }
                      ExpectCurve(r, [corner](double f) { return HighPassDb(f, corner, 2); }, std::max(corner / 4.0, 10.0),
                                  corner * 4.0, 0.5);
                    }});
  }
  rows.push_back({"American low-pass Off to 3 kHz, 12 dB per octave", kAmerican, {"American EQ/Low pass=3 kHz"}, 750.0, 20000.0,
                  [](const Response& r) {
                    EXPECT_NEAR(r.At(3000.0), -3.0, 1.0);
                    ExpectCurve(r, [](double f) { return LowPassDb(f, 3000.0, 2); }, 750.0, 20000.0, 0.5);
                  }});
  RunRows(rows);
}

TEST_P(CorvaneSoundTierTest, EqualizerLowBands) {
  std::vector<Row> rows;
  for (const double g : {15.0, -15.0}) {
    for (const double corner : {30.0, 450.0}) {
      rows.push_back({"low band: British shelf 30-450 Hz, +-15 dB", kBritish,
                      {"British/Low shelf gain=" + Gain(g), "British/Low shelf freq=" + std::to_string(static_cast<int>(corner)) + " Hz"},
                      std::max(corner / 4.0, 10.0), corner * 16.0, [g, corner](const Response& r) {
                        EXPECT_NEAR(r.At(std::max(corner / 4.0, 10.0)), g, 1.0);
                        EXPECT_NEAR(r.At(corner * 16.0), 0.0, 0.25);
                      }});
    }
  }
  // Quality 0.9's overshoot: the dip above the corner of a boost.
  rows.push_back({"low band: British Q 0.9, a 0.5-1.5 dB dip above the corner at +12 dB", kBritish,
                  {"British/Low shelf gain=+12 dB"}, 50.0, 1600.0, [](const Response& r) {
                    const double dip = -r.Min(100.0, 1000.0);
                    EXPECT_GE(dip, 0.5);
                    EXPECT_LE(dip, 1.5);
                  }});
  for (const double g : {12.0, -12.0}) {
    for (const double corner : {40.0, 400.0}) {
      rows.push_back({"low band: American shelf 40-400 Hz, +-12 dB, no overshoot", kAmerican,
                      {"American EQ/Low shelf gain=" + Gain(g), "American EQ/Low shelf freq=" + std::to_string(static_cast<int>(corner)) + " Hz"},
                      std::max(corner / 8.0, 10.0), corner * 32.0, [g, corner](const Response& r) {
                        EXPECT_NEAR(r.At(std::max(corner / 8.0, 10.0)), g, 0.5);
                        ExpectNoOvershoot(r, g);
                      }});
    }
    rows.push_back({"low band: German first-order shelf at 60 Hz, half the gain there, full below 20 Hz", kGerman,
                    {"German/Low shelf gain 60 Hz=" + Gain(g)}, 10.0, 2000.0, [g](const Response& r) {
                      EXPECT_NEAR(r.At(60.0), g / 2.0, 1.5);
                      EXPECT_NEAR(r.At(20.0), g, 1.0);
                      EXPECT_NEAR(r.At(10.0), g, 1.0);
                      ExpectNoOvershoot(r, g);
                    }});
  }
  RunRows(rows);
}

TEST_P(CorvaneSoundTierTest, EqualizerMidBands) {
  std::vector<Row> rows;
  const char* const british[] = {"@0", "@0.25", "@0.5", "@0.75", "@1"};
  const double britishFrequencies[] = {400.0, 800.0, 1600.0, 3200.0, 6400.0};
  for (int32_t k = 0; k < 5; ++k) {
    for (const double g : {12.0, -12.0}) {
      const double f0 = britishFrequencies[k];
      rows.push_back({"mid: British bell at 0.4/0.8/1.6/3.2/6.4 kHz, centre within 0.5 dB, -3 dB width 1.0 octave +-15 %",
                      kBritish, {"British/Peak  gain=" + Gain(g), std::string("British/Peak freq=") + british[k]},
                      f0 / 8.0, std::min(f0 * 8.0, 22000.0), [g, f0](const Response& r) {
                        EXPECT_NEAR(r.At(f0), g, 0.5);
                        const double width = BellWidthOctaves(r, f0, g);
                        EXPECT_GE(width, 0.85);
                        EXPECT_LE(width, 1.15);
                        if (f0 == 6400.0) {
                          for (const double octaves : {0.25, 0.5, 0.75, 1.0}) {
                            EXPECT_NEAR(r.At(f0 * std::exp2(octaves)), r.At(f0 / std::exp2(octaves)), 1.0) << octaves;
                          }
                        }
                      }});
    }
  }
  // The American bells at the ends of their ranges, 40 Hz ... 16 kHz, against the analog bell of
  // quality 1; the matched section departs from it by up to 1.5 dB below a centre near the Nyquist rate.
  struct Bell {
    const char* name;
    double lowest, highest;
  };
  for (const Bell& bell : {Bell{"Peak 1", 40.0, 400.0}, Bell{"Peak 2", 200.0, 2000.0}, Bell{"Peak 3", 800.0, 8000.0},
                           Bell{"Peak 4", 2000.0, 16000.0}}) {
    for (const auto& [position, f0] : {std::pair{"@0", bell.lowest}, std::pair{"@1", bell.highest}}) {
      rows.push_back({"mid: American four bells, Q 1, 40 Hz-16 kHz", kAmerican,
                      {std::string("American EQ/") + bell.name + " gain=+12 dB", std::string("American EQ/") + bell.name + " freq=" + position},
                      f0 / 4.0, std::min(f0 * 4.0, 22000.0), [f0 = f0](const Response& r) {
                        EXPECT_NEAR(r.At(f0), 12.0, 0.5);
                        ExpectCurve(r, [f0](double f) { return BellDb(f, f0, 12.0, 1.0); }, f0 / 4.0, std::min(f0 * 4.0, 20000.0),
                                    f0 > 10000.0 ? 1.5 : 0.5);
                      }});
    }
  }
  const char* const german[] = {"@0", "@0.25", "@0.5", "@0.75", "@1"};
  const double germanFrequencies[] = {700.0, 1180.0, 2000.0, 3300.0, 5600.0};
  for (int32_t k = 0; k < 5; ++k) {
    for (const double g : {10.0, -10.0}) {
      const double f0 = germanFrequencies[k];
      rows.push_back({"mid: German Prasenz bell, Q 0.6, 0.7/1.18/2/3.3/5.6 kHz, +-10 dB", kGerman,
                      {"German/Prasenz=" + Gain(g), std::string("German/Prasenz kHz=") + german[k]}, f0 / 4.0,
                      std::min(f0 * 4.0, 22000.0), [g, f0](const Response& r) {
                        EXPECT_NEAR(r.At(f0), g, 0.5);
                        ExpectCurve(r, [g, f0](double f) { return BellDb(f, f0, g, 0.6); }, f0 / 4.0, std::min(f0 * 4.0, 12000.0), 0.5);
                      }});
    }
  }
  RunRows(rows);
}

TEST_P(CorvaneSoundTierTest, EqualizerHighBands) {
  std::vector<Row> rows;
  for (const double g : {15.0, -15.0}) {
    rows.push_back({"high band: British shelf 12 kHz +-15 dB", kBritish, {"British/High shelf gain=" + Gain(g)}, 500.0, 20000.0,
                    [g](const Response& r) {
                      EXPECT_NEAR(r.At(12000.0), g / 2.0, 1.5);
                      EXPECT_NEAR(r.At(20000.0), g, 1.5);
                      EXPECT_NEAR(r.At(1000.0), 0.0, 0.1);
                    }});
  }
  const char* const american[] = {"@0", "@0.25", "@0.5", "@0.75", "@1"};
  const double americanFrequencies[] = {3000.0, 4500.0, 6700.0, 10000.0, 15000.0};
  for (int32_t k = 0; k < 5; ++k) {
    for (const double g : {12.0, -12.0}) {
      const double corner = americanFrequencies[k];
      rows.push_back({"high band: American shelf 3/4.5/6.7/10/15 kHz +-12 dB, Q 0.71", kAmerican,
                      {"American EQ/High shelf gain=" + Gain(g), std::string("American EQ/High shelf freq=") + american[k]},
                      300.0, 20000.0, [g, corner](const Response& r) {
                        EXPECT_NEAR(r.At(corner), g / 2.0, 1.0);
                        if (corner * 4.0 <= 20000.0) {
                          EXPECT_NEAR(r.At(corner * 4.0), g, 0.5);
                        }
                        ExpectNoOvershoot(r, g);
                      }});
    }
  }
  for (const double g : {12.0, -12.0}) {
    rows.push_back({"high band: German shelf 10 kHz +-12 dB", kGerman, {"German/High shelf 10 kHz=" + Gain(g)}, 500.0, 20000.0,
                    [g](const Response& r) {
                      EXPECT_NEAR(r.At(10000.0), g / 2.0, 1.5);
                      EXPECT_NEAR(r.At(20000.0), g, 1.5);
                      ExpectNoOvershoot(r, g);
                    }});
  }
  RunRows(rows);
}

// Colour at level: each style's bell at its full boost (the German one reaches +10 dB) on a tone
// at its centre, at -6 dBFS; the harmonics of the analog stage show, the response barely moves.
TEST_P(CorvaneSoundTierTest, EqualizerColourAtLevel) {
  struct Colour {
    YConsoleStyle style;
    std::vector<std::string> sets;
    double centre;
  };
  const std::vector<Colour> colours = {
      {kBritish, {"British/Peak  gain=+12 dB"}, 1600.0},
      {kAmerican, {"American EQ/Peak 2 gain=+12 dB"}, 1000.0},
      {kGerman, {"German/Prasenz=+10 dB", "German/Prasenz kHz=@0.25"}, 1180.0},
  };
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.sets.front());
    CorvaneSound strip(c.style, {.compressor = false, .mojo0 = true});
    for (const std::string& s : c.sets) strip.Set(s);
    // 1.5 s: the harmonics over the second after the first half second.
    const std::vector<float>& out = strip.Render(SoundSine(c.centre, -6.0, 1.5));
    const YHarmonics h = MeasureHarmonics(out.data() + 24000, 48000, c.centre, kSoundRate);
    EXPECT_GE(h.ThdPercent(), 0.05);
    EXPECT_LE(h.ThdPercent(), 0.5);

    const Response loud = MeasureResponse(c.style, c.sets, 40.0, 16000.0, -6.0);
    const Response quiet = MeasureResponse(c.style, c.sets, 40.0, 16000.0, -30.0);
    for (size_t i = 0; i < loud.gain.size(); ++i) EXPECT_NEAR(loud.gain[i], quiet.gain[i], 1.0) << loud.frequency[i] << " Hz";
  }
}

// A change of the equalizer's style with every gain at 0 dB, on the calibration tone (1 kHz,
// -18 dBFS), against the same strip left British: the level stays and the change leaves no click.
TEST_P(CorvaneSoundTierTest, EqualizerStyleChangeIsSilent) {
  const std::vector<float> tone = SoundSine(1000.0, -18.0, 0.5);
  CorvaneSound kept(kBritish, {.compressor = false, .mojo0 = true});
  CorvaneSound changed(kBritish, {.compressor = false, .mojo0 = true});
  kept.Render(tone);
  changed.Render(tone);
  for (const char* style : {"American", "German", "British"}) {
    SCOPED_TRACE(style);
    changed.Set(std::string("EQ switcher=") + style);
    const std::vector<float>& reference = kept.Render(tone);
    const std::vector<float>& out = changed.Render(tone);
    EXPECT_LT(std::fabs(RmsDbfs(out.data(), static_cast<int64_t>(out.size())) -
                        RmsDbfs(reference.data(), static_cast<int64_t>(reference.size()))),
              0.1);
    std::vector<float> difference(out.size());
    for (size_t i = 0; i < out.size(); ++i) difference[i] = out[i] - reference[i];
    EXPECT_LE(PeakDbfs(difference.data(), static_cast<int64_t>(difference.size())), -60.0);
  }
}

}  // namespace
