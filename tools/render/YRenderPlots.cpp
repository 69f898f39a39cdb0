/*
 * Turns the measurements held in a render report into five standalone SVG charts. ChartOf picks
 * the data, axis ranges, ticks and colours by file name and returns them as a Chart, and Svg draws
 * that Chart without knowing which plot it is. RenderPlotText joins the two steps, and
 * WriteRenderPlots runs it for each file name and replaces the files on disk. The names in
 * WriteRenderPlots must match the branches in ChartOf, since a name without a branch throws.
 */
#include "render/YRenderPlots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "core/files/YFile.h"
#include "core/files/YFileReplace.h"
#include "core/streams/YMemoryStream.h"
#include "core/system/YException.h"
#include "render/YRenderReport.h"

namespace {

// Filled by position in ChartOf, so colour has to stay before label: both are plain C strings and
// a swap would still compile. The pointers aren't owned; string literals satisfy that.
struct Series {
  std::vector<std::pair<double, double>> points;
  const char* colour;
  const char* label;
};

// With logX set, x0, x1 and the x ticks must be above zero, because Svg takes their logarithm.
// Each range needs distinct ends, as Svg divides by the difference.
struct Chart {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  bool logX = false;
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
  std::vector<double> xTicks;
  std::vector<double> yTicks;
  std::vector<Series> series;
};

constexpr double kWidth = 720, kHeight = 400, kLeft = 70, kRight = 20, kTop = 40, kBottom = 50;

// One pass over the input, so the ampersand of an entity just added is never escaped again.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Fixed(double v, int decimals = 1) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// Shortens thousands and drops a zero decimal: 500 gives "500", 1500 gives "1.5k" and 20000 gives
// "20k".
std::string TickText(double v) {
  if (std::fabs(v) >= 1000.0) return Fixed(v / 1000.0, std::fmod(v, 1000.0) == 0.0 ? 0 : 1) + "k";
  return Fixed(v, std::fmod(v, 1.0) == 0.0 ? 0 : 1);
}

std::string Svg(const Chart& c) {
  const double w = kWidth - kLeft - kRight;
  const double h = kHeight - kTop - kBottom;
  // Values outside the range land on the frame's edge instead of outside the plot. On a log axis
  // from 20 to 20000, 1000 lies at log10(50) / 3 = 0.566 of the 630 wide plot, so x is 426.8.
  const auto mapX = [&](double x) {
    const double t = c.logX ? (std::log10(x) - std::log10(c.x0)) / (std::log10(c.x1) - std::log10(c.x0)) : (x - c.x0) / (c.x1 - c.x0);
    return kLeft + std::clamp(t, 0.0, 1.0) * w;
  };
  // SVG counts y downwards, hence the 1 - t. On an axis from -60 to 12, the value 0 is 0.833 of
  // the way up the 310 high plot, so y is 91.7.
  const auto mapY = [&](double y) { return kTop + (1.0 - std::clamp((y - c.y0) / (c.y1 - c.y0), 0.0, 1.0)) * h; };
  std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Fixed(kWidth, 0) + "\" height=\"" + Fixed(kHeight, 0) +
       "\" viewBox=\"0 0 " + Fixed(kWidth, 0) + " " + Fixed(kHeight, 0) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s += "<text x=\"" + Fixed(kWidth / 2, 0) + "\" y=\"24\" text-anchor=\"middle\" font-size=\"15\">" + Escaped(c.title) + "</text>\n";
  for (const double x : c.xTicks) {
    const std::string px = Fixed(mapX(x));
    s += "<line x1=\"" + px + "\" y1=\"" + Fixed(kTop) + "\" x2=\"" + px + "\" y2=\"" + Fixed(kTop + h) + "\" stroke=\"#ddd\"/>\n";
    s += "<text x=\"" + px + "\" y=\"" + Fixed(kTop + h + 16) + "\" text-anchor=\"middle\">" + Escaped(TickText(x)) + "</text>\n";
  }
  for (const double y : c.yTicks) {
    const std::string py = Fixed(mapY(y));
    s += "<line x1=\"" + Fixed(kLeft) + "\" y1=\"" + py + "\" x2=\"" + Fixed(kLeft + w) + "\" y2=\"" + py + "\" stroke=\"#ddd\"/>\n";
    s += "<text x=\"" + Fixed(kLeft - 6) + "\" y=\"" + Fixed(mapY(y) + 4) + "\" text-anchor=\"end\">" + Escaped(TickText(y)) + "</text>\n";
  }
  s += "<rect x=\"" + Fixed(kLeft) + "\" y=\"" + Fixed(kTop) + "\" width=\"" + Fixed(w) + "\" height=\"" + Fixed(h) +
       "\" fill=\"none\" stroke=\"black\"/>\n";
  s += "<text x=\"" + Fixed(kLeft + w / 2) + "\" y=\"" + Fixed(kHeight - 12) + "\" text-anchor=\"middle\">" + Escaped(c.xLabel) + "</text>\n";
  s += "<text transform=\"translate(16 " + Fixed(kTop + h / 2) + ") rotate(-90)\" text-anchor=\"middle\">" + Escaped(c.yLabel) + "</text>\n";
  double legendY = kTop + 16;
  for (const Series& series : c.series) {
    std::string points;
    for (const auto& [x, y] : series.points) {
      // A dropped point doesn't split the line: its neighbours are joined directly.
      if (!std::isfinite(x) || !std::isfinite(y) || (c.logX && x <= 0.0)) continue;
      points += Fixed(mapX(x)) + "," + Fixed(mapY(y)) + " ";
    }
    if (!points.empty()) points.pop_back();
    s += "<polyline fill=\"none\" stroke=\"" + std::string(series.colour) + "\" stroke-width=\"1.5\" points=\"" + points + "\"/>\n";
    s += "<text x=\"" + Fixed(kLeft + w - 8) + "\" y=\"" + Fixed(legendY) + "\" text-anchor=\"end\" fill=\"" + series.colour + "\">" +
         Escaped(series.label) + "</text>\n";
    legendY += 16;
  }
  return s + "</svg>\n";
}

// The small margin keeps the last tick when repeated addition overshoots by a rounding error. step
// must be positive and from finite, or the loop wouldn't end.
std::vector<double> Steps(double from, double to, double step) {
  std::vector<double> v;
  for (double x = from; x <= to + 1e-9; x += step) v.push_back(x);
  return v;
}

const std::vector<double> kFrequencyTicks = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};

std::vector<std::pair<double, double>> SpectrumPoints(const std::vector<double>& spectrum, double binHz) {
  std::vector<std::pair<double, double>> points;
  // Starts at bin 1 because bin 0 is 0 Hz, which has no place on a log axis.
  for (size_t k = 1; k < spectrum.size(); ++k) points.emplace_back(static_cast<double>(k) * binHz, spectrum[k]);
  return points;
}

Chart ChartOf(const YRenderReport& r, const std::string& name) {
  Chart c;
  const double nyquist = r.rate / 2.0;
  if (name == "response.svg") {
    c.title = "Frequency response (stepped sines, -30 dBFS)";
    c.xLabel = "Hz";
    c.yLabel = "gain dB";
    c.logX = true;
    // At input rates below 40 kHz the axis ends at half the rate, for example 16000 Hz at 32 kHz.
    c.x0 = 20, c.x1 = std::min(20000.0, nyquist);
    double lo = 0, hi = 0;
    for (const auto& p : r.responseSteps) {
      // A non-finite gain must not reach the axis ends, since Steps can't count up from minus
      // infinity. Svg leaves the same point out of the line.
      if (std::isfinite(p.second)) lo = std::min(lo, p.second), hi = std::max(hi, p.second);
    }
    // Rounds outwards to a multiple of 6 and adds one more step. A lowest gain of -7.5 gives -18;
    // with no gain above 0 the top is 6, so the range is never empty.
    c.y0 = std::floor(lo / 6.0) * 6.0 - 6.0, c.y1 = std::ceil(hi / 6.0) * 6.0 + 6.0;
    c.xTicks = kFrequencyTicks;
    c.yTicks = Steps(c.y0, c.y1, 6.0);
    c.series.push_back({r.responseSteps, "#1f5fbf", "gain"});
  } else if (name == "transfer.svg") {
    c.title = "Static transfer (1 kHz staircase)";
    c.xLabel = "input dBFS";
    c.yLabel = "dB";
    c.x0 = -60, c.x1 = 0, c.y0 = -60, c.y1 = 12;
    c.xTicks = Steps(-60, 0, 6);
    c.yTicks = Steps(-60, 12, 6);
    Series out{{}, "#1f5fbf", "output dBFS"};
    Series reduction{{}, "#bf3f3f", "gain reduction dB"};
    Series unity{{{-60, -60}, {0, 0}}, "#999999", "unity"};
    for (const YTransferPoint& p : r.transfer.points) out.points.emplace_back(p.input, p.output);
    // Gain reduction is measured against the gain of the first stair, so a constant make-up gain
    // cancels out. If -60 in gives -58 out, g0 is 2; a later -10 in with -14 out has gain -4 and
    // plots as 6 dB of reduction.
    const double g0 = r.transfer.points.empty() ? 0.0 : r.transfer.points.front().output - r.transfer.points.front().input;
    for (const YTransferPoint& p : r.transfer.points) reduction.points.emplace_back(p.input, g0 - (p.output - p.input));
    c.series = {out, reduction, unity};
  } else if (name == "bursts.svg") {
    c.title = "Gain trace of the bursts (1 ms windows)";
    c.xLabel = "ms from the section's start";
    c.yLabel = "gain dB";
    // The minimum of 1 keeps the axis from collapsing to zero width when the trace is empty.
    c.x0 = 0, c.x1 = std::max<double>(1.0, static_cast<double>(r.burstTrace.size()));
    double lo = 0, hi = 0;
    for (const double g : r.burstTrace) lo = std::min(lo, g), hi = std::max(hi, g);
    c.y0 = std::floor(lo / 3.0) * 3.0 - 3.0, c.y1 = std::ceil(hi / 3.0) * 3.0 + 3.0;
    c.xTicks = Steps(0, c.x1, 500);
    c.yTicks = Steps(c.y0, c.y1, 3.0);
    Series trace{{}, "#1f5fbf", "output / input"};
    // Each value covers a 1 ms window, so it is drawn at the window's middle: index 0 at 0.5 ms.
    for (size_t i = 0; i < r.burstTrace.size(); ++i) trace.points.emplace_back(static_cast<double>(i) + 0.5, r.burstTrace[i]);
    c.series = {trace};
  } else if (name == "harmonics.svg") {
    c.title = "Spectrum of the 1 kHz calibration tone (output)";
    c.xLabel = "Hz";
    c.yLabel = "dBFS";
    c.logX = true;
    c.x0 = 20, c.x1 = std::min(20000.0, nyquist), c.y0 = -180, c.y1 = 0;
    c.xTicks = kFrequencyTicks;
    c.yTicks = Steps(-180, 0, 20);
    c.series = {{SpectrumPoints(r.calibrationSpectrum, r.spectrumBinHz), "#1f5fbf", "output"}};
  } else if (name == "noise.svg") {
    c.title = "Pink noise, -20 dBFS RMS: input and output spectra";
    c.xLabel = "Hz";
    c.yLabel = "dBFS";
    c.logX = true;
    c.x0 = 20, c.x1 = std::min(20000.0, nyquist), c.y0 = -120, c.y1 = 0;
    c.xTicks = kFrequencyTicks;
    c.yTicks = Steps(-120, 0, 12);
    // Both spectra share one bin width. The output comes second and is therefore drawn over the
    // input.
    c.series = {{SpectrumPoints(r.noiseSpectrumIn, r.spectrumBinHz), "#999999", "input"},
                {SpectrumPoints(r.noiseSpectrumOut, r.spectrumBinHz), "#1f5fbf", "output"}};
  } else {
    throw YException(YString::FromUTF8("no plot \"" + name + "\""), kErrorGeneral);
  }
  return c;
}

}  // namespace

std::string RenderPlotText(const YRenderReport& report, const std::string& name) { return Svg(ChartOf(report, name)); }

void WriteRenderPlots(const YRenderReport& report, const YString& folder) {
  // Returns before the folder is touched, so a report without sections doesn't create it either.
  if (!report.sections) return;
  const YString absolute = YFile::GetAbsolutePath(folder);
  if (!YFile::IsDirectory(absolute)) YFile::CreatePath(absolute);
  for (const char* name : {"response.svg", "transfer.svg", "bursts.svg", "harmonics.svg", "noise.svg"}) {
    // The chart is built in full before its file is replaced. If a write throws, plots earlier in
    // the list are already new and later ones are left as they were.
    const std::string text = RenderPlotText(report, name);
    YMemoryStream staged;
    staged.Write(text.data(), static_cast<int64_t>(text.size()));
    WriteFileReplacing(YFile::CombinePath(absolute, YString(name)), staged);
  }
}
