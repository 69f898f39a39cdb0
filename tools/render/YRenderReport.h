// The render report: what the measures (tools/measure) find in a render, as the text lines the
// render command prints and the same keys as JSON.
//
//   YRenderReport report = MeasureRender(signal, {inL, inR}, {outL, outR}, frames, 48000.0);
//   std::string text = FormatReportText(header, report);
//
// With the built-in test signal every line is measured from its sections (YTestSignal.h); with a
// user file only the levels, never a guess at sections it does not have. Non-finite values print
// as "-inf" or "-" in the text and as null in JSON.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "measure/YDynamicsMeasures.h"
#include "measure/YToneMeasures.h"

struct YTestSignal;

struct YRenderReport {
  // The first two lines.
  std::string input;
  std::string output;
  std::string preset;
  std::string presetDetail;  // "Preamp British, EQ British, Compressor British" when the switchers have names
  double rate = 0.0;
  double seconds = 0.0;
  int32_t latency = 0;
  double nsPerFrame = 0.0;
  double realTimeFactor = 0.0;
  // levels (both channels together; the input as the plug-in receives it)
  double peakIn = 0.0, peakOut = 0.0, loudnessIn = 0.0, loudnessOut = 0.0, crestIn = 0.0, crestOut = 0.0;
  // the built-in signal only
  bool sections = false;
  double calibrationGain = 0.0;  // dB at 1 kHz, -18 dBFS
  YHarmonics calibration;
  static constexpr int32_t kResponseBands = 10;
  static constexpr const char* kResponseLabels[kResponseBands] = {"31.5", "63", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"};
  double response[kResponseBands] = {};  // dB, NaN above the rate's reach
  YTransfer transfer;
  // The 63 % points of the bursts' gain trace (not time constants), and the short burst's release
  // over the long one's.
  double attackMs = 0.0, releaseMs = 0.0, burstReleaseRatio = 0.0;
  // Gain reduction in dB at -10 dBFS, each against the small-signal gain at its own frequency.
  double sideChain50 = 0.0, sideChain1k = 0.0;
  // The meters (corvane_names::kMeters) as their texts at the end of the staircase, each with its
  // MultiParameter's number, which the report prints; empty when the render did not reach it, and
  // without the meters the plug-in does not have.
  struct Meter {
    int32_t number = 0;
    std::string text;
  };
  std::vector<Meter> meters;
  // For the plots (MeasureRender's withPlots): every response step (frequency, dB), the bursts'
  // gain trace (dB per ms), the output spectrum of the calibration tone and both spectra of the
  // noise (dBFS per bin of spectrumBinHz).
  std::vector<std::pair<double, double>> responseSteps;
  std::vector<double> burstTrace;
  std::vector<double> calibrationSpectrum;
  std::vector<double> noiseSpectrumIn;
  std::vector<double> noiseSpectrumOut;
  double spectrumBinHz = 0.0;
  double measureSeconds = 0.0;  // the measuring alone
};

// Measures input against output (one or two channels each, frames long). signal: the built-in test
// signal the input is, or null for a user file.
YRenderReport MeasureRender(const YTestSignal* signal, const std::vector<const float*>& inputs,
                            const std::vector<const float*>& outputs, int64_t frames, double rate, bool withPlots = false);

std::string FormatReportText(const YRenderReport& report);
std::string FormatReportJson(const YRenderReport& report);
