#include "measure/YDynamicsMeasures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double MeanOf(const std::vector<double>& v, int64_t from, int64_t to) {
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, static_cast<int64_t>(v.size()));
  if (to <= from) return kNaN;
  double sum = 0.0;
  for (int64_t i = from; i < to; ++i) sum += v[static_cast<size_t>(i)];
  return sum / static_cast<double>(to - from);
}

// The first time (in windows, interpolated) from start on where the trace reaches level, coming
// from above (falling) or below; NaN when it never does.
double Crossing(const std::vector<double>& trace, int64_t start, double level, bool falling) {
  const auto n = static_cast<int64_t>(trace.size());
  for (int64_t i = std::max<int64_t>(start, 1); i < n; ++i) {
    const double a = trace[static_cast<size_t>(i - 1)];
    const double b = trace[static_cast<size_t>(i)];
    if (falling ? b <= level : b >= level) {
      if (i == start || a == b || (falling ? a <= level : a >= level)) return static_cast<double>(i);
      return static_cast<double>(i - 1) + (level - a) / (b - a);
    }
  }
  return kNaN;
}

}  // namespace

YTransfer MeasureTransfer(const float* in, const float* out, const std::vector<YToneStep>& steps, double rate) {
  YTransfer t;
  for (const YToneStep& s : steps) {
    const int64_t half = s.length / 2;
    t.points.push_back({FitSine(in + s.start + half, s.length - half, s.frequency, rate).Db(),
                        FitSine(out + s.start + half, s.length - half, s.frequency, rate).Db()});
  }
  if (t.points.size() < 4) return t;
  // The gain well below any threshold: the lowest three steps.
  double unity = 0.0;
  for (size_t i = 0; i < 3; ++i) unity += t.points[i].output - t.points[i].input;
  unity /= 3.0;
  std::vector<double> reduction;
  for (const YTransferPoint& p : t.points) {
    reduction.push_back(unity - (p.output - p.input));
    t.maxReduction = std::max(t.maxReduction, reduction.back());
  }
  t.compressed = t.maxReduction > 1.0;
  if (!t.compressed) return t;
  // A least-squares line through the steps reduced by more than 1 dB, leaving out the lowest two of
  // them, which a soft knee may still bend.
  std::vector<const YTransferPoint*> fitted;
  for (size_t i = 0; i < t.points.size(); ++i) {
    if (reduction[i] > 1.0) fitted.push_back(&t.points[i]);
  }
  if (fitted.size() > 4) fitted.erase(fitted.begin(), fitted.begin() + 2);
  if (fitted.size() < 2) return t;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const YTransferPoint* p : fitted) {
    sx += p->input;
    sy += p->output;
    sxx += p->input * p->input;
    sxy += p->input * p->output;
  }
  const auto m = static_cast<double>(fitted.size());
  const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
  const double intercept = (sy - slope * sx) / m;
  t.ratio = slope > 1e-6 ? 1.0 / slope : std::numeric_limits<double>::infinity();
  // Where out = in + unity meets out = intercept + slope x in.
  t.threshold = std::fabs(1.0 - slope) > 1e-9 ? (intercept - unity) / (1.0 - slope) : kNaN;
  // A quadratic knee of width W reduces more than the hard knee, by (W / 2 - |d|)^2 (1 - slope)
  // / (2 W) at d dB from the threshold. The steps are 3 dB apart, so W is solved from the step that
  // bends most; a bend below 0.05 dB is a hard knee as far as steps can tell.
  const double u = 1.0 - slope;
  double bend = 0.0;
  double distance = 0.0;
  for (size_t i = 0; i < t.points.size(); ++i) {
    const double d = t.points[i].input - t.threshold;
    const double hard = std::max(0.0, d * u);
    if (std::fabs(d) < 6.0 && reduction[i] - hard > bend) {
      bend = reduction[i] - hard;
      distance = std::fabs(d);
    }
  }
  if (bend > 0.05 && u > 1e-9) {
    const double p = u * distance + 2.0 * bend;
    t.knee = (p + std::sqrt(std::max(0.0, p * p - u * u * distance * distance))) / (u / 2.0);
  }
  return t;
}

std::vector<double> GainTrace(const float* in, const float* out, int64_t from, int64_t to, double rate) {
  std::vector<double> trace;
  const auto window = std::max<int64_t>(1, std::llround(rate * 0.001));
  double last = 0.0;
  for (int64_t start = from; start + window <= to; start += window) {
    double a = 0.0;
    double b = 0.0;
    for (int64_t i = start; i < start + window; ++i) {
      a += static_cast<double>(in[i]) * in[i];
      b += static_cast<double>(out[i]) * out[i];
    }
    if (a > 1e-20) last = 10.0 * std::log10(std::max(b, 1e-30) / a);
    trace.push_back(last);
  }
  return trace;
}

YTimings MeasureTimings(const std::vector<double>& trace, int64_t burstStart, int64_t burstEnd) {
  YTimings timing{kNaN, kNaN, 0.0};
  const auto n = static_cast<int64_t>(trace.size());
  if (burstStart < 10 || burstEnd <= burstStart || burstEnd + 10 > n) return timing;
  const double before = MeanOf(trace, burstStart - 10, burstStart);
  const double atEnd = trace[static_cast<size_t>(burstEnd - 1)];
  const double after = MeanOf(trace, n - 10, n);
  timing.reduction = before - atEnd;
  if (timing.reduction > 0.1) {
    // Window i holds the gain around i + 0.5 ms; the burst starts at window burstStart's edge.
    const double t = Crossing(trace, burstStart, before - 0.63 * timing.reduction, true);
    timing.attackMs = t + 0.5 - static_cast<double>(burstStart);
  }
  if (after - atEnd > 0.1) {
    const double t = Crossing(trace, burstEnd, atEnd + 0.63 * (after - atEnd), false);
    timing.releaseMs = t + 0.5 - static_cast<double>(burstEnd);
  }
  return timing;
}
