/*
 * Turns a render and its source into level, tone and dynamics figures, then into text lines or
 * JSON. MeasureRender takes the levels first; the section measures follow only when length and
 * rate match the built-in signal, and they find each tone through the signal's start table plus
 * step lengths rounded as its generator rounds them. The staircase's low-level 1 kHz gain is
 * carried on as the reference for the side-chain figure. Both formatters read only the finished
 * report, so whatever MeasureRender leaves at its default must be filled in before formatting.
 */
#include "render/YRenderReport.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "measure/YLevelMeasures.h"
#include "render/YTestSignal.h"

namespace {

// Must round as MakeTestSignal does, or the step offsets computed here drift off the tones: 0.05 s
// at 11025 Hz is 551.25, so 551 frames in both places. The callers cast the whole number back to
// int64_t.
double Frames(double seconds, double rate) { return static_cast<double>(std::llround(seconds * rate)); }

// "%+.2f"-style with the non-finite forms of the text.
std::string Number(double v, const char* format) {
  // NaN and infinity are caught before snprintf, whose spelling of them differs between platforms.
  // The format must take exactly one double.
  if (std::isnan(v)) return "-";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::string Json(double v) {
  // JSON has no literal for NaN or infinity, so both become null. Finite values keep six
  // significant digits: 1234567 is written as 1.23457e+06, still a valid JSON number.
  if (!std::isfinite(v)) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The gain of one tone over the second half of its part (the first half lets the strip settle).
double ToneGain(const float* in, const float* out, int64_t start, int64_t length, double frequency, double rate) {
  // Input and output are fitted over the same window, so the tone's own level cancels and only the
  // gain remains. Taking length - half keeps the last frame of an odd length: 5513 frames skip
  // 2756 and fit 2757.
  const int64_t half = length / 2;
  return FitSine(out + start + half, length - half, frequency, rate).Db() - FitSine(in + start + half, length - half, frequency, rate).Db();
}

}  // namespace

YRenderReport MeasureRender(const YTestSignal* signal, const std::vector<const float*>& inputs,
                            const std::vector<const float*>& outputs, int64_t frames, double rate, bool withPlots) {
  const auto start = std::chrono::steady_clock::now();
  YRenderReport r;
  r.rate = rate;
  r.seconds = static_cast<double>(frames) / rate;
  r.peakIn = PeakDbfs(inputs, frames);
  r.peakOut = PeakDbfs(outputs, frames);
  r.loudnessIn = IntegratedLoudness(inputs, frames, rate);
  r.loudnessOut = IntegratedLoudness(outputs, frames, rate);
  // Peak minus RMS in dB: a peak of -1 and an RMS of -14 give 13. Silence can make both minus
  // infinity, whose difference is NaN, so a non-finite level yields 0 instead.
  const auto crest = [&](const std::vector<const float*>& c, double peak) {
    const double rms = RmsDbfs(c, frames);
    return std::isfinite(peak) && std::isfinite(rms) ? peak - rms : 0.0;
  };
  r.crestIn = crest(inputs, r.peakIn);
  r.crestOut = crest(outputs, r.peakOut);

  // Every offset below comes from the signal's layout, so the frame count must equal its length
  // exactly, 974400 frames (20.3 s) at 48 kHz, and the rate must be the one it was built for.
  // Otherwise sections stays false and the formatters leave out the section lines.
  if (signal != nullptr && signal->Length() == frames && signal->rate == rate) {
    // The tone sections are the same on both channels; the left one is measured.
    const float* in = inputs[0];
    const float* out = outputs[0];
    r.sections = true;
    {
      // The first half second is skipped so that the processor's start-up does not enter the fit.
      // At 48 kHz that leaves 48000 of the calibration tone's 72000 frames.
      const auto settled = static_cast<int64_t>(Frames(0.5, rate));
      const int64_t length = signal->Start(YTestSignal::kResponse) - settled;
      r.calibrationGain = FitSine(out + settled, length, 1000.0, rate).Db() - FitSine(in + settled, length, 1000.0, rate).Db();
      r.calibration = MeasureHarmonics(out + settled, length, 1000.0, rate);
    }
    {
      std::vector<YToneStep> steps;
      // The rounded step length is multiplied, not the time: at 11025 Hz step 10 starts 10 x 551 =
      // 5510 frames into the section, where the generator put it, while 0.5 s would give 5513.
      const auto length = static_cast<int64_t>(Frames(0.05, rate));
      for (int32_t b = 0; b < YRenderReport::kResponseBands; ++b) {
        const int32_t k = 4 + 6 * b;  // 20 Hz x 2^(k/6): 31.7, 63.5 ... 16255 Hz, the nearest to the labels
        steps.push_back({signal->Start(YTestSignal::kResponse) + k * length, length, YTestSignal::ResponseFrequency(k)});
      }
      const std::vector<double> gains = SteppedGains(in, out, steps, rate);
      for (int32_t b = 0; b < YRenderReport::kResponseBands; ++b) r.response[b] = gains[static_cast<size_t>(b)];
      if (withPlots) {
        std::vector<YToneStep> all;
        for (int32_t k = 0; k < YTestSignal::kResponseSteps; ++k) {
          all.push_back({signal->Start(YTestSignal::kResponse) + k * length, length, YTestSignal::ResponseFrequency(k)});
        }
        // A second pass over all 60 steps, needed only for the curve; the ten bands above are
        // measured with or without plots.
        const std::vector<double> allGains = SteppedGains(in, out, all, rate);
        for (size_t k = 0; k < all.size(); ++k) r.responseSteps.emplace_back(all[k].frequency, allGains[k]);
      }
    }
    {
      std::vector<YToneStep> steps;
      const auto length = static_cast<int64_t>(Frames(0.25, rate));
      for (int32_t k = 0; k < YTestSignal::kStaircaseSteps; ++k) {
        steps.push_back({signal->Start(YTestSignal::kStaircase) + k * length, length, 1000.0});
      }
      r.transfer = MeasureTransfer(in, out, steps, rate);
    }
    // The mean gain of the first three transfer points stands for the 1 kHz gain without
    // reduction. Differences of 5.9, 6.0 and 6.1 dB give 6.0. The size check guards the three
    // indexed reads; with fewer points the reference is 0 dB.
    const double unity = r.transfer.points.size() >= 3
                             ? ((r.transfer.points[0].output - r.transfer.points[0].input) +
                                (r.transfer.points[1].output - r.transfer.points[1].input) +
                                (r.transfer.points[2].output - r.transfer.points[2].input)) / 3.0
                             : 0.0;
    {
      // Windows of 1 ms from the section's start: the short burst at 3000 ... 3050, the long one at
      // 4550 ... 5550, the end at 7050. The short burst's recovery is read up to the long one's start.
      const int64_t from = signal->Start(YTestSignal::kBursts);
      const int64_t to = signal->Start(YTestSignal::kSideChain);
      const std::vector<double> trace = GainTrace(in, out, from, to, rate);
      const auto* parts = YTestSignal::kBurstParts;
      // The parts are in ms and the trace has one value per ms, so their running sums index it
      // directly, with no conversion through the rate.
      const int64_t shortStart = parts[0], shortEnd = shortStart + parts[1];
      const int64_t longStart = shortEnd + parts[2], longEnd = longStart + parts[3];
      const YTimings longBurst = MeasureTimings(trace, longStart, longEnd);
      // The min keeps the end iterator inside a trace of fewer than longStart values. The long
      // burst is timed on the full trace above, as its recovery runs to the section's end.
      const std::vector<double> shortTrace(trace.begin(), trace.begin() + std::min<size_t>(trace.size(), static_cast<size_t>(longStart)));
      const YTimings shortBurst = MeasureTimings(shortTrace, shortStart, shortEnd);
      r.attackMs = longBurst.attackMs;
      r.releaseMs = longBurst.releaseMs;
      // Below 1 means the short burst recovers faster: 60 ms against 300 ms gives 0.2. A NaN in
      // either time carries into the ratio and prints as "-" or null.
      r.burstReleaseRatio = shortBurst.releaseMs / longBurst.releaseMs;
      if (withPlots) r.burstTrace = trace;
    }
    {
      const int64_t s = signal->Start(YTestSignal::kSideChain);
      // Three parts of equal length follow each other from s: 50 Hz quiet, 50 Hz loud, 1 kHz loud.
      // The quiet gain minus the loud one is the reduction, so +3 dB falling to +1 dB reads as 2
      // dB.
      const auto part = static_cast<int64_t>(Frames(0.5, rate));
      // Each frequency against its own small-signal gain: an equalizer's boost or cut at 50 Hz is no
      // reduction.
      r.sideChain50 = ToneGain(in, out, s, part, 50.0, rate) - ToneGain(in, out, s + part, part, 50.0, rate);
      // This section has no quiet 1 kHz tone, so the staircase's low-level gain is the reference.
      r.sideChain1k = unity - ToneGain(in, out, s + 2 * part, part, 1000.0, rate);
    }
    if (withPlots) {
      // 8192 points: under 6 Hz a bin at 48 kHz, frames of 170 ms.
      constexpr int32_t kSize = 8192;
      const auto toDb = [](std::vector<double> v) {
        // The floor is the dB value of 1e-12 itself and keeps log10 away from zero. A NaN fails
        // the comparison and also becomes -240.
        for (double& x : v) x = x > 1e-12 ? 20.0 * std::log10(x) : -240.0;
        return v;
      };
      const auto settled = static_cast<int64_t>(Frames(0.5, rate));
      r.calibrationSpectrum = toDb(AveragedSpectrum(out + settled, signal->Start(YTestSignal::kResponse) - settled, kSize));
      // The noise is the last section and frames equals the signal's length here, so frames -
      // noise is exactly its extent.
      const int64_t noise = signal->Start(YTestSignal::kNoise);
      r.noiseSpectrumIn = toDb(AveragedSpectrum(in + noise, frames - noise, kSize));
      r.noiseSpectrumOut = toDb(AveragedSpectrum(out + noise, frames - noise, kSize));
      r.spectrumBinHz = rate / kSize;
    }
  }
  r.measureSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

std::string FormatReportText(const YRenderReport& r) {
  std::string t;
  char line[512];
  // The bracketed detail is a temporary string; it lives until the end of this full expression, so
  // its c_str() is valid for the whole call.
  std::snprintf(line, sizeof line, "Corvane render  %.0f Hz  2 ch  %.1f s   preset \"%s\"%s\n", r.rate, r.seconds, r.preset.c_str(),
                r.presetDetail.empty() ? "" : (" (" + r.presetDetail + ")").c_str());
  t += line;
  // The two escaped bytes are the UTF-8 form of the micro sign, and the division turns nanoseconds
  // into microseconds: 2500 ns prints as 2.50.
  t += "output " + r.output + "   latency " + std::to_string(r.latency) + " samples   " + Number(r.nsPerFrame / 1000.0, "%.2f") +
       " \xC2\xB5s/frame (x" + Number(r.realTimeFactor, "%.0f") + " real time, 1 core)\n";
  t += "levels        peak in " + Number(r.peakIn, "%.1f") + " dBFS  out " + Number(r.peakOut, "%.1f") + " dBFS   loudness in " +
       Number(r.loudnessIn, "%.1f") + " LUFS  out " + Number(r.loudnessOut, "%.1f") + " LUFS   crest in " +
       Number(r.crestIn, "%.1f") + " dB  out " + Number(r.crestOut, "%.1f") + " dB\n";
  if (!r.sections) return t;
  t += "calibration   1 kHz -18 dBFS: gain " + Number(r.calibrationGain, "%+.2f") + " dB  THD " +
       Number(r.calibration.ThdPercent(), "%.2f") + " %";
  // The text stops at the fifth harmonic to keep the line short, while the JSON runs to
  // YHarmonics::kCount. Counting starts at 2 because 1 is the fundamental the others are relative
  // to.
  for (int32_t k = 2; k <= 5; ++k) {
    t += "  H";
    t += std::to_string(k);
    t += ' ';
    t += Number(r.calibration.Dbc(k), "%.0f");
  }
  t += " dBc\n";
  t += "response dB  ";
  for (const char* label : YRenderReport::kResponseLabels) {
    t += ' ';
    t += label;
  }
  t += " :";
  // Piece by piece: g++ 12 at -O3 warns falsely on a literal + a temporary string.
  for (const double g : r.response) {
    t += ' ';
    t += Number(g, "%+.1f");
  }
  t += "\n";
  if (r.transfer.compressed) {
    t += "transfer      threshold " + Number(r.transfer.threshold, "%.1f") + " dB  ratio " + Number(r.transfer.ratio, "%.1f") +
         ":1  knee " + Number(r.transfer.knee, "%.0f") + " dB  max GR " + Number(r.transfer.maxReduction, "%.1f") + " dB\n";
  } else {
    t += "transfer      no gain reduction (max GR " + Number(r.transfer.maxReduction, "%.1f") + " dB)\n";
  }
  t += "dynamics      attack " + Number(r.attackMs, "%.1f") + " ms  release " + Number(r.releaseMs, "%.0f") +
       " ms   short/long burst release ratio " + Number(r.burstReleaseRatio, "%.2f") + "\n";
  t += "side-chain    GR @50 Hz " + Number(r.sideChain50, "%.1f") + " dB  GR @1 kHz " + Number(r.sideChain1k, "%.1f") + " dB\n";
  if (!r.meters.empty()) {
    // One space short of the other labels, since each entry brings its own leading space; the
    // values then start in the same column.
    t += "meters       ";
    for (size_t i = 0; i < r.meters.size(); ++i) {
      t += " MP";
      t += std::to_string(r.meters[i].number);
      t += ' ';
      t += r.meters[i].text;
      if (i + 1 < r.meters.size()) t += ' ';
    }
    t += "\n";
  }
  return t;
}

std::string FormatReportJson(const YRenderReport& r) {
  std::string j = "{\n";
  // The value must already be valid JSON, as only the key is quoted here. Each entry ends in a
  // comma unless last is set, so exactly the final call may set it.
  const auto field = [&](const char* key, const std::string& value, bool last = false) {
    j += "  " + JsonString(key) + ": " + value + (last ? "\n" : ",\n");
  };
  field("input", JsonString(r.input));
  field("output", JsonString(r.output));
  field("preset", JsonString(r.preset));
  field("preset_detail", JsonString(r.presetDetail));
  field("rate", Json(r.rate));
  field("channels", "2");
  field("seconds", Json(r.seconds));
  field("latency", std::to_string(r.latency));
  field("ns_per_frame", Json(r.nsPerFrame));
  field("realtime_factor", Json(r.realTimeFactor));
  field("levels", "{\"peak_in\": " + Json(r.peakIn) + ", \"peak_out\": " + Json(r.peakOut) + ", \"loudness_in\": " +
                      Json(r.loudnessIn) + ", \"loudness_out\": " + Json(r.loudnessOut) + ", \"crest_in\": " + Json(r.crestIn) +
                      ", \"crest_out\": " + Json(r.crestOut) + "}");
  // Without sections these keys are absent, not null, so a reader must test for them.
  if (r.sections) {
    std::string harmonics;
    for (int32_t k = 2; k <= YHarmonics::kCount; ++k) {
      if (k > 2) harmonics += ", ";
      harmonics += Json(r.calibration.Dbc(k));
    }
    field("calibration", "{\"gain\": " + Json(r.calibrationGain) + ", \"thd_percent\": " + Json(r.calibration.ThdPercent()) +
                             ", \"thd_db\": " + Json(r.calibration.ThdDb()) + ", \"harmonics_dbc\": [" + harmonics + "]}");
    std::string bands;
    std::string labels;
    for (int32_t b = 0; b < YRenderReport::kResponseBands; ++b) {
      if (b > 0) bands += ", ", labels += ", ";
      bands += Json(r.response[b]);
      labels += JsonString(YRenderReport::kResponseLabels[b]);
    }
    field("response", "{\"bands\": [" + labels + "], \"gain_db\": [" + bands + "]}");
    // Threshold and ratio mean nothing without compression; NAN passes through Json as null, which
    // keeps the keys present.
    field("transfer", "{\"compressed\": " + std::string(r.transfer.compressed ? "true" : "false") + ", \"threshold\": " +
                          Json(r.transfer.compressed ? r.transfer.threshold : NAN) + ", \"ratio\": " +
                          Json(r.transfer.compressed ? r.transfer.ratio : NAN) + ", \"knee\": " + Json(r.transfer.knee) +
                          ", \"max_gr\": " + Json(r.transfer.maxReduction) + "}");
    field("dynamics", "{\"attack_ms\": " + Json(r.attackMs) + ", \"release_ms\": " + Json(r.releaseMs) +
                          ", \"burst_release_ratio\": " + Json(r.burstReleaseRatio) + "}");
    field("side_chain", "{\"gr_50hz\": " + Json(r.sideChain50) + ", \"gr_1khz\": " + Json(r.sideChain1k) + "}");
    std::string meters;
    for (size_t i = 0; i < r.meters.size(); ++i) {
      if (i > 0) meters += ", ";
      meters += JsonString("MP" + std::to_string(r.meters[i].number));
      meters += ": ";
      meters += JsonString(r.meters[i].text);
    }
    field("meters", "{" + meters + "}");
  }
  field("measure_seconds", Json(r.measureSeconds), true);
  return j + "}\n";
}
