// The compressor section's sound, measured on the rendered product: one row per line of the sound
// brief. The preamp is at Mojo 0 % (transparent) and the equalizer section off, so the output is
// the selected compressor lane. The RMS detectors (British, German) read a sine's RMS, 3.01 dB below
// its peak: a tone whose peak is at threshold + 3.01 dBFS sits at their threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "measure/YDynamicsMeasures.h"
#include "measure/YLevelMeasures.h"
#include "measure/YToneMeasures.h"
#include "model/multiparameters/YMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/MultiParameterNames.h"
#include "product/sound/CorvaneSoundSupport.h"

namespace {

constexpr double kSineRms = 3.0103;  // peak over RMS of a sine, dB

struct CompressorLane {
  YConsoleStyle style;
  const char* name;
  double threshold;  // as set by default, dB of the detector's level
  double ratio;
  bool rms;          // an RMS detector (else peak)
  const char* group; // its own MultiParameters' group
  const char* meter; // its gain-reduction meter
};
const CompressorLane kBritishLane{YConsoleStyle::British, "British", -20.0, 4.0, true, "British Comp", corvane_names::kBritishReductionMeter};
const CompressorLane kAmericanLane{YConsoleStyle::American, "American", -20.0, 4.0, false, "American Comp", corvane_names::kAmericanReductionMeter};
const CompressorLane kGermanLane{YConsoleStyle::German, "German", -24.0, 3.0, true, "German Comp", corvane_names::kGermanReductionMeter};
const CompressorLane* const kCompressorLanes[] = {&kBritishLane, &kAmericanLane, &kGermanLane};

// The peak level of a sine at the lane's threshold.
double ThresholdPeak(const CompressorLane& lane, double threshold) { return threshold + (lane.rms ? kSineRms : 0.0); }

// The lane alone, with the settings given.
std::unique_ptr<CorvaneSound> CompressorStrip(const CompressorLane& lane, const std::vector<std::string>& sets) {
  auto strip = std::make_unique<CorvaneSound>(lane.style, YSoundSections{.equalizer = false, .mojo0 = true});
  for (const std::string& s : sets) strip->Set(s);
  return strip;
}

// The gain in dB of a steady tone after 1 s (fitted over the following 0.5 s).
double CompressorToneGain(const CompressorLane& lane, const std::vector<std::string>& sets, double frequency, double dbfs) {
  auto strip = CompressorStrip(lane, sets);
  const std::vector<float>& out = strip->Render(SoundSine(frequency, dbfs, 1.5));
  return FitSine(out.data() + 48000, 24000, frequency, kSoundRate).Db() - dbfs;
}

// The reduction of a tone at dbfs: its gain against that of a tone at -60 dBFS, far below every threshold.
double CompressorReduction(const CompressorLane& lane, const std::vector<std::string>& sets, double dbfs,
                           double frequency = 1000.0) {
  return CompressorToneGain(lane, sets, frequency, -60.0) - CompressorToneGain(lane, sets, frequency, dbfs);
}

// The static curve of a staircase from -60 to 0 dBFS in 2 dB steps of 0.4 s.
YTransfer CompressorStaircase(const CompressorLane& lane, const std::vector<std::string>& sets) {
  std::vector<float> in;
  std::vector<YToneStep> steps;
  for (int32_t k = 0; k <= 30; ++k) {
    const std::vector<float> step = SoundSine(1000.0, -60.0 + 2.0 * k, 0.4);
    steps.push_back(YToneStep{static_cast<int64_t>(in.size()), static_cast<int64_t>(step.size()), 1000.0});
    in.insert(in.end(), step.begin(), step.end());
  }
  auto strip = CompressorStrip(lane, sets);
  return MeasureTransfer(in.data(), strip->Render(in).data(), steps, kSoundRate);
}

// The curve's slope (output dB per input dB) fitted over the steps from lo to hi dBFS.
double CompressorSlope(const YTransfer& curve, double lo, double hi) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const YTransferPoint& p : curve.points) {
    if (p.input < lo - 1e-6 || p.input > hi + 1e-6) continue;
    n += 1;
    sx += p.input;
    sy += p.output;
    sxx += p.input * p.input;
    sxy += p.input * p.output;
  }
  return n >= 2 ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : NAN;
}

// A meter's reading in dB: its MultiParameter's value text.
double CompressorMeter(CorvaneSound& strip, const char* meter) {
  YMultiParameter& mp = *strip.Plugin().GetMultiParameter(MultiParameterNames::Of(strip.Plugin()).Number(meter) - 1);
  return std::stod(mp.GetValueText(mp.GetValueParameter().GetCurrentNormalized()).ToUTF8());
}

std::string CompressorSet(const CompressorLane& lane, const std::string& name, const std::string& value) {
  return std::string(lane.group) + "/" + name + "=" + value;
}

TEST_P(CorvaneSoundTierTest, CompressorStaticCurves) {
  std::vector<YSoundRow> rows;
  // British: the threshold's and the ratio's ends, the knee at the defaults.
  struct Setting {
    double threshold, ratio;
  };
  for (const Setting s : {Setting{-20.0, 4.0}, Setting{-40.0, 4.0}, Setting{-20.0, 1.5}, Setting{-20.0, 10.0}}) {
    rows.push_back({"British: threshold " + std::to_string(s.threshold) + " dB, ratio " + std::to_string(s.ratio) +
                        ": the slope 6 dB above threshold is 1 / ratio +-0.02",
                    [s] {
                      char ratio[16];
                      std::snprintf(ratio, sizeof ratio, "%.2f : 1", s.ratio);
                      const YTransfer curve = CompressorStaircase(
                          kBritishLane, {CompressorSet(kBritishLane, "Treshold", std::to_string(static_cast<int>(s.threshold)) + " dB"),
                                         CompressorSet(kBritishLane, "Ratio", ratio)});
                      ASSERT_TRUE(curve.compressed);
                      const double peak = ThresholdPeak(kBritishLane, s.threshold);
                      EXPECT_NEAR(curve.threshold, peak, 1.0);
                      EXPECT_NEAR(CompressorSlope(curve, peak + 3.0, peak + 9.0), 1.0 / s.ratio, 0.02);
                    }});
  }
  rows.push_back({"British: knee 2-4 dB", [] {
                    const YTransfer curve = CompressorStaircase(kBritishLane, {});
                    EXPECT_GE(curve.knee, 2.0);
                    EXPECT_LE(curve.knee, 4.0);
                  }});
  rows.push_back({"American: 4:1, knee below 1 dB", [] {
                    const YTransfer curve = CompressorStaircase(kAmericanLane, {});
                    const double peak = ThresholdPeak(kAmericanLane, kAmericanLane.threshold);
                    EXPECT_NEAR(curve.threshold, peak, 1.0);
                    EXPECT_NEAR(CompressorSlope(curve, peak + 3.0, peak + 9.0), 0.25, 0.02);
                    EXPECT_LT(curve.knee, 1.0);
                  }});
  rows.push_back({"German: threshold -24 dB, 3:1, knee 12-15 dB", [] {
                    const YTransfer curve = CompressorStaircase(kGermanLane, {});
                    EXPECT_NEAR(curve.threshold, ThresholdPeak(kGermanLane, -24.0), 1.0);
                    EXPECT_NEAR(1.0 / curve.ratio, 1.0 / 3.0, 0.02);
                    EXPECT_GE(curve.knee, 12.0);
                    EXPECT_LE(curve.knee, 15.0);
                  }});
  RunSoundRows(rows);
}

// A sine and a square wave of one RMS level (-10 dBFS), the reduction read from the lane's meter (the
// output saturator treats the two waves differently): an RMS detector reduces both alike, a peak
// detector the sine by its 3.01 dB more peak times (1 - 1 / ratio) more. Linked: a tone on the left
// alone reduces the quiet right channel as much.
TEST_P(CorvaneSoundTierTest, CompressorDetection) {
  std::vector<YSoundRow> rows;
  for (const CompressorLane* lane : kCompressorLanes) {
    rows.push_back({std::string(lane->name) + (lane->rms ? ": RMS detection" : ": peak detection"), [lane] {
                      const double a = SoundAmplitude(-10.0);
                      std::vector<float> sine(48000), square(48000);
                      for (size_t i = 0; i < sine.size(); ++i) {
                        sine[i] = static_cast<float>(a * std::sqrt(2.0) * std::sin(2.0 * M_PI * 1000.0 * i / kSoundRate));
                        square[i] = static_cast<float>((i % 48) < 24 ? a : -a);
                      }
                      auto first = CompressorStrip(*lane, {});
                      first->Render(sine);
                      auto second = CompressorStrip(*lane, {});
                      second->Render(square);
                      const double expected = lane->rms ? 0.0 : kSineRms * (1.0 - 1.0 / lane->ratio);
                      EXPECT_NEAR(std::fabs(CompressorMeter(*first, lane->meter)) - std::fabs(CompressorMeter(*second, lane->meter)),
                                  expected, 0.5);
                    }});
    rows.push_back({std::string(lane->name) + ": linked", [lane] {
                      const std::vector<float> loud = SoundSine(1000.0, -6.0, 1.5);
                      const std::vector<float> quiet = SoundSine(1000.0, -50.0, 1.5);
                      auto strip = CompressorStrip(*lane, {});
                      strip->Host().Prepare(YRenderHost::Setup{kSoundRate, kSoundBlock, 1});
                      std::vector<float> left(loud.size()), right(loud.size());
                      const float* inputs[2] = {loud.data(), quiet.data()};
                      float* outputs[2] = {left.data(), right.data()};
                      strip->Host().Render(inputs, 2, static_cast<int64_t>(loud.size()), outputs, nullptr);
                      const double leftGain = FitSine(left.data() + 48000, 24000, 1000.0, kSoundRate).Db() + 6.0;
                      const double rightGain = FitSine(right.data() + 48000, 24000, 1000.0, kSoundRate).Db() + 50.0;
                      EXPECT_LT(leftGain, -3.0);  // the loud channel is reduced ...
                      EXPECT_NEAR(rightGain, leftGain, 0.5);  // ... and the quiet one with it
                    }});
  }
  RunSoundRows(rows);
}

// A tone at the threshold steps up by 20 dB, holds, and steps back (phase continuous): the attack
// is the time to 63 % of the final reduction, the release the time to 63 % recovery.
YTimings CompressorStep(const CompressorLane& lane, const std::vector<std::string>& sets, double burstSeconds,
                        double afterSeconds) {
  const double low = ThresholdPeak(lane, lane.threshold);
  const int64_t start = 48000, end = start + static_cast<int64_t>(std::llround(burstSeconds * kSoundRate));
  const auto frames = static_cast<size_t>(end + static_cast<int64_t>(std::llround(afterSeconds * kSoundRate)));
  std::vector<float> in(frames);
  for (size_t i = 0; i < frames; ++i) {
    const bool burst = static_cast<int64_t>(i) >= start && static_cast<int64_t>(i) < end;
    in[i] = static_cast<float>(SoundAmplitude(low + (burst ? 20.0 : 0.0)) * std::sin(2.0 * M_PI * 1000.0 * i / kSoundRate));
  }
  auto strip = CompressorStrip(lane, sets);
  const std::vector<float>& out = strip->Render(in);
  return MeasureTimings(GainTrace(in.data(), out.data(), 0, static_cast<int64_t>(frames), kSoundRate), start / 48, end / 48);
}

TEST_P(CorvaneSoundTierTest, CompressorAttackAndRelease) {
  std::vector<YSoundRow> rows;
  for (const double attack : {10.0, 30.0}) {
    rows.push_back({"British: attack as set +-20 %, " + std::to_string(attack) + " ms", [attack] {
                      const YTimings t = CompressorStep(kBritishLane, {CompressorSet(kBritishLane, "Attack", std::to_string(attack) + " ms")}, 1.0, 2.0);
                      EXPECT_NEAR(t.attackMs, attack, 0.2 * attack);
                    }});
  }
  rows.push_back({"American: attack 0.8 +-0.3 ms", [] {
                    EXPECT_NEAR(CompressorStep(kAmericanLane, {}, 1.0, 2.0).attackMs, 0.8, 0.3);
                  }});
  for (const double attack : {20.0, 60.0}) {
    rows.push_back({"German: attack as set +-25 %, " + std::to_string(attack) + " ms", [attack] {
                      const YTimings t = CompressorStep(kGermanLane, {CompressorSet(kGermanLane, "Attack", std::to_string(attack) + " ms")}, 1.0, 4.0);
                      EXPECT_NEAR(t.attackMs, attack, 0.25 * attack);
                    }});
  }
  for (const double release : {300.0, 1000.0}) {
    rows.push_back({"British: release as set +-20 %, " + std::to_string(release) + " ms", [release] {
                      const YTimings t = CompressorStep(kBritishLane, {CompressorSet(kBritishLane, "Release", std::to_string(release) + " ms")},
                                                        1.0, 6.0 * release / 1000.0);
                      EXPECT_NEAR(t.releaseMs, release, 0.2 * release);
                    }});
  }
  for (const double release : {200.0, 1000.0}) {
    rows.push_back({"American: release as set +-20 %, " + std::to_string(release) + " ms", [release] {
                      const YTimings t = CompressorStep(kAmericanLane, {CompressorSet(kAmericanLane, "Release", std::to_string(release) + " ms")},
                                                        1.0, 6.0 * release / 1000.0);
                      EXPECT_NEAR(t.releaseMs, release, 0.2 * release);
                    }});
  }
  rows.push_back({"German \"Opto\": recovery after a 50 ms burst at least twice as fast as after a 2 s burst", [] {
                    const double shortBurst = CompressorStep(kGermanLane, {}, 0.05, 5.0).releaseMs;
                    const double longBurst = CompressorStep(kGermanLane, {}, 2.0, 5.0).releaseMs;
                    EXPECT_LE(2.0 * shortBurst, longBurst);
                  }});
  RunSoundRows(rows);
}

// The position of the MultiParameter named that gives 6 dB of reduction to a tone at -10 dBFS, by
// bisection (the reduction grows with the position when rising, else falls).
double PositionForReduction(const CompressorLane& lane, const std::string& name, bool rising, double target) {
  double lo = 0.0, hi = 1.0;
  for (int32_t i = 0; i < 14; ++i) {
    const double mid = 0.5 * (lo + hi);
    const double reduction = CompressorReduction(lane, {name + "=@" + std::to_string(mid)}, -10.0);
    if ((reduction < target) == rising) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

// The colour of each lane under 6 dB of reduction of a 1 kHz tone at -10 dBFS: the British and
// American thresholds, the German input (its threshold is fixed) moved until the reduction is 6 dB.
TEST_P(CorvaneSoundTierTest, CompressorColourUnderReduction) {
  struct Colour {
    const CompressorLane* lane;
    std::string control;
    bool rising;
    std::function<void(const YHarmonics&)> check;
  };
  const std::vector<Colour> colours = {
      {&kBritishLane, "British Comp/Treshold", false,
       [](const YHarmonics& h) {
         EXPECT_GE(h.ThdPercent(), 0.05);
         EXPECT_LE(h.ThdPercent(), 0.2);
       }},
      {&kAmericanLane, "American Comp/Treshold", false,
       [](const YHarmonics& h) {
         EXPECT_GT(h.Dbc(3), h.Dbc(2));
         for (int32_t k = 4; k <= 9; ++k) EXPECT_GT(h.Dbc(3), h.Dbc(k)) << "H" << k;
         EXPECT_GE(h.ThdPercent(), 0.1);
         EXPECT_LE(h.ThdPercent(), 0.5);
       }},
      {&kGermanLane, "Compressor/Input", true, [](const YHarmonics& h) { EXPECT_GE(h.Dbc(2), h.Dbc(3) + 6.0); }},
  };
  for (const Colour& c : colours) {
    SCOPED_TRACE(c.lane->name);
    const std::string set = c.control + "=@" + std::to_string(PositionForReduction(*c.lane, c.control, c.rising, 6.0));
    ASSERT_NEAR(CompressorReduction(*c.lane, {set}, -10.0), 6.0, 0.2);
    auto strip = CompressorStrip(*c.lane, {set});
    const std::vector<float>& out = strip->Render(SoundSine(1000.0, -10.0, 1.5));
    c.check(MeasureHarmonics(out.data() + 24000, 48000, 1000.0, kSoundRate));
  }
}

// The side-chain high-pass: a tone well below its corner is reduced at least 10 dB less than with
// the filter OFF, a 1 kHz tone alike within 0.5 dB. The British and American thresholds are at
// -40 dB and the German input at +12 dB, so that the tones are reduced deeply with the filter OFF.
TEST_P(CorvaneSoundTierTest, CompressorSideChainHighPass) {
  struct Filter {
    const CompressorLane* lane;
    std::string control;  // the S/C HPF switch
    std::string corner;   // its bank
    double tone;          // Hz
    double dbfs;
    std::vector<std::string> sets;
  };
  const std::vector<Filter> filters = {
      {&kBritishLane, "British Comp/S/C HPF", "250 HZ", 50.0, -10.0, {"British Comp/Treshold=-40 dB"}},
      {&kAmericanLane, "American Comp/S/C HPF", "60 Hz", 30.0, -10.0, {"American Comp/Treshold=-40 dB"}},
      {&kAmericanLane, "American Comp/S/C HPF", "120 Hz", 60.0, -10.0, {"American Comp/Treshold=-40 dB"}},
      {&kAmericanLane, "American Comp/S/C HPF", "300 Hz", 150.0, -10.0, {"American Comp/Treshold=-40 dB"}},
      {&kGermanLane, "German Comp/S/CHPF", "120 Hz", 60.0, 0.0, {"Compressor/Input=12 dB"}},
      {&kGermanLane, "German Comp/S/CHPF", "300 Hz", 150.0, 0.0, {"Compressor/Input=12 dB"}},
  };
  for (const Filter& f : filters) {
    SCOPED_TRACE(std::string(f.lane->name) + " " + f.corner);
    std::vector<std::string> off = f.sets, on = f.sets;
    off.push_back(f.control + "=OFF");
    on.push_back(f.control + "=" + f.corner);
    EXPECT_GE(CompressorToneGain(*f.lane, on, f.tone, f.dbfs) - CompressorToneGain(*f.lane, off, f.tone, f.dbfs), 10.0);
    EXPECT_NEAR(CompressorToneGain(*f.lane, on, 1000.0, f.dbfs), CompressorToneGain(*f.lane, off, 1000.0, f.dbfs), 0.5);
  }
}

// The section's controls on a tone of -20 dBFS (at the British threshold's knee) and -10 dBFS.
TEST_P(CorvaneSoundTierTest, CompressorSectionControls) {
  std::vector<YSoundRow> rows;
  for (const CompressorLane* lane : kCompressorLanes) {
    rows.push_back({std::string(lane->name) + ": 31 at +12 dB deepens the reduction by 6-12 dB, the output moves less than 6 dB", [lane] {
                      const double deeper = CompressorReduction(*lane, {"Compressor/Input=12 dB"}, -20.0) - CompressorReduction(*lane, {}, -20.0);
                      EXPECT_GE(deeper, 6.0);
                      EXPECT_LE(deeper, 12.0);
                      EXPECT_LT(std::fabs(CompressorToneGain(*lane, {"Compressor/Input=12 dB"}, 1000.0, -20.0) -
                                          CompressorToneGain(*lane, {}, 1000.0, -20.0)),
                                6.0);
                    }});
    rows.push_back({std::string(lane->name) + ": 32 moves the output 1:1", [lane] {
                      const double base = CompressorToneGain(*lane, {}, 1000.0, -10.0);
                      for (const double g : {-12.0, 6.0, 12.0}) {
                        EXPECT_NEAR(CompressorToneGain(*lane, {"Compressor/Output=" + std::to_string(g) + " dB"}, 1000.0, -10.0) - base, g, 0.1) << g;
                      }
                    }});
    rows.push_back({std::string(lane->name) + ": 33 at 50 % is the linear mix of dry and compressed within 0.1 dB", [lane] {
                      const std::vector<float> in = SoundSine(1000.0, -10.0, 1.5);
                      std::vector<std::vector<float>> outs;
                      for (const char* mix : {"0 %", "100 %", "50 %"}) {
                        auto strip = CompressorStrip(*lane, {std::string("DRY/WET=") + mix});
                        outs.push_back(strip->Render(in));
                      }
                      std::vector<float> blend(in.size());
                      for (size_t i = 0; i < in.size(); ++i) blend[i] = 0.5f * (outs[0][i] + outs[1][i]);
                      EXPECT_NEAR(RmsDbfs(outs[2].data() + 48000, 24000), RmsDbfs(blend.data() + 48000, 24000), 0.1);
                    }});
  }
  RunSoundRows(rows);
}

TEST_P(CorvaneSoundTierTest, CompressorMeters) {
  std::vector<YSoundRow> rows;
  for (const CompressorLane* lane : kCompressorLanes) {
    for (const double dbfs : {-20.0, -10.0, -6.0}) {
      rows.push_back({std::string(lane->name) + ": its reduction meter reads the reduction within 1 dB on a steady tone at " +
                          std::to_string(dbfs) + " dBFS",
                      [lane, dbfs] {
                        const double reduction = CompressorReduction(*lane, {}, dbfs);
                        auto strip = CompressorStrip(*lane, {});
                        strip->Render(SoundSine(1000.0, dbfs, 1.5));
                        EXPECT_NEAR(std::fabs(CompressorMeter(*strip, lane->meter)), reduction, 1.0);
                      }});
    }
  }
  for (const double dbfs : {-60.0, -40.0, -20.0, -6.0, 0.0}) {
    rows.push_back({"The input and output meters read their peaks within 1 dB at " + std::to_string(dbfs) + " dBFS", [dbfs] {
                      auto strip = CompressorStrip(kBritishLane, {});
                      const std::vector<float>& out = strip->Render(SoundSine(1000.0, dbfs, 1.0));
                      EXPECT_NEAR(CompressorMeter(*strip, corvane_names::kInputMeter), dbfs, 1.0);
                      EXPECT_NEAR(CompressorMeter(*strip, corvane_names::kOutputMeter), PeakDbfs(out.data() + 24000, 24000), 1.0);
                    }});
  }
  RunSoundRows(rows);
}

}  // namespace
