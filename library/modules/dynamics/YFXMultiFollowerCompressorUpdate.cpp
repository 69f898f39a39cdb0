// The multi-follower compressor's processing update: the four processor segments become the transfer
// curve, and the gains, the look-ahead and the followers' detector settings follow from the current
// parameter values. It runs before a block on the audio thread whenever a parameter asked for it, so
// everything it fills is kept by the module (the settings record, both curves, the curve's workspace
// and point lists): once warm, an update allocates nothing and takes no lock. Only a longer delay or
// look-ahead line may grow.
#include <algorithm>
#include <cmath>

#include "core/system/YDecibels.h"
#include "modules/dynamics/YFXMultiFollowerCompressor.h"

namespace {

constexpr double kUpdTolerance = 1e-10;
// The ratio parameter's top, which stands for limiting.
constexpr double kUpdInfiniteRatioValue = 100.0;
constexpr double kUpdInfiniteRatio = 1.7e308;
// The marker graph's flag of a processor that takes part in the curve.
constexpr uint8_t kUpdProcessorOnFlag = 0x02;
// The followers' threshold when no processor lies below full scale.
constexpr double kUpdIdleThreshold = 0.2;


// A segment of the curve as a processor without parameters gives it.
YTransferSegment UpdDefaultSegment() noexcept {
  YTransferSegment segment;
  segment.Level = 0.5;
  segment.Ratio = 1.0;
  segment.Curvature = 0.0;
  segment.Knee = 96.0;
  segment.Kind = YTransferSegmentKind::Compressor;
  return segment;
}

// The value at x = 1 of a curve given by sorted points. The curve always has a point there (its top
// node sits at 0 dB); between two points the line is the fallback.
double UpdValueAtFullScale(const std::vector<YEnvelopePoint>& points) noexcept {
  if (points.empty()) return 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    const YEnvelopePoint& p = points[i];
    if (std::fabs(p.X - 1.0) <= kUpdTolerance) return p.Y;
    if (p.X > 1.0) {
      if (i == 0) return p.Y;
      const YEnvelopePoint& a = points[i - 1];
      return a.Y + (p.Y - a.Y) * (1.0 - a.X) / (p.X - a.X);
    }
  }
  return points.back().Y;
}

}  // namespace

void YFXMultiFollowerCompressor::PrepareUpdateStorage() {
  curveWork_.Reserve(kProcessorCount);
  if (displayPoints_.capacity() < kCurvePointCapacity) displayPoints_.reserve(kCurvePointCapacity);
  for (YEnvelope* shape : {&detectorShape, &transferSettings.Shape, &transferSettings.SecondShape}) {
    if (shape->GetPointCapacity() < kCurvePointCapacity) shape->SetPointCapacity(kCurvePointCapacity);
  }
}

void YFXMultiFollowerCompressor::UpdateProcessing() {
  const double rate = GetSampleRate();
  YTransferSettings& s = transferSettings;
  s.SetDefaults();
  s.SampleRate = rate;

  // Processor segments, compacted in processor order.
  int32_t k = 0;
  for (int32_t p = 0; p < kProcessorCount; ++p) {
    const ProcessorParameters& g = processorParameters[p];
    YClampedPositionMarker& marker = processorGraphs[p];
    if (!g.enabled.GetValue()) {
      marker.SetFlags(static_cast<uint8_t>(marker.GetFlags() & ~kUpdProcessorOnFlag));
      continue;
    }
    marker.SetFlags(static_cast<uint8_t>(marker.GetFlags() | kUpdProcessorOnFlag));
    YTransferSegment& segment = processorSegments[k++];
    const double threshold = g.threshold.GetCurrentValue();
    segment.Level = threshold * threshold;
    const double ratio = g.ratio.GetCurrentValue();
    if (g.inverse.GetValue()) {
      segment.Ratio = -ratio;
    } else {
      segment.Ratio = std::fabs(ratio - kUpdInfiniteRatioValue) < kUpdTolerance ? kUpdInfiniteRatio : ratio;
    }
    segment.Curvature = std::fabs(segment.Level - 1.0) < kUpdTolerance ? 0.0 : g.knee.GetCurrentValue();
    segment.Knee = g.range.GetCurrentValue();
    segment.Kind = g.expander.GetValue() ? YTransferSegmentKind::Expander : YTransferSegmentKind::Compressor;
  }
  for (int32_t p = k; p < kProcessorCount; ++p) processorSegments[p] = UpdDefaultSegment();

  // The curve, its copy as the second curve, and the displayed curve in amplitudes. The displayed
  // curve's change counter steps once for the whole update, however often its points were rewritten.
  const double lowest = BuildTransferCurve(processorSegments, k, nullptr, s.Shape, 0.0, YTransferExtrapolation::On,
                                           curveWork_);
  const int32_t points = static_cast<int32_t>(curveWork_.Points.size());
  AssignCurvePoints(s.SecondShape, curveWork_.Points.data(), points, &curveWork_.Pool);
  displayPoints_.clear();
  for (const YEnvelopePoint& point : curveWork_.Points) {
    if (displayPoints_.size() == displayPoints_.capacity()) break;
    YEnvelopePoint shown = point;
    shown.X = std::sqrt(std::max(point.X, 0.0));
    shown.Y = std::sqrt(std::max(point.Y, 0.0));
    displayPoints_.push_back(shown);
  }
  const int32_t shapeStamp = detectorShape.Stamp;
  AssignCurvePoints(detectorShape, displayPoints_.data(), static_cast<int32_t>(displayPoints_.size()),
                    &curveWork_.Pool);

  const double t = lowest > 1.0 ? kUpdIdleThreshold : lowest;
  const double c1 = UpdValueAtFullScale(displayPoints_);

  // "Temp gain" drives the detection and is taken back at the output by what the curve makes of it.
  const double temp = gains[kTempGain].GetCurrentValue();
  double tempBack = temp;
  if (temp > kUpdTolerance) {
    const double a = YDecibels::FromGain(t);
    const double b = YDecibels::FromGain(std::max(c1 * c1, 1e-10));
    const double e = std::max(std::min(a - b, -kUpdTolerance), a);
    const double f = std::fabs(e) > 0.0001 ? std::fabs(a / e) : 1.0;
    tempBack = temp / f;
  }
  const bool compensation = sideChainCompensation.GetValue();
  const double drive = YDecibels::ToGain(temp + gains[kDrive].GetCurrentValue());
  driveFactor = static_cast<float>(drive);
  const double post = YDecibels::ToGain(gains[kPostGain].GetCurrentValue());
  const double output2 = compensation ? 0.0 : gains[kOutputGain2].GetCurrentValue();
  const double output = YDecibels::ToGain(gains[kOutputGain].GetCurrentValue() - tempBack + output2);
  s.DetectorGain = 1.0;  // the followers carry the drive already
  s.WetGain = post * drive;
  s.MakeupGain = output;

  const double wet = dryWet.GetCurrentValue();
  s.Mix = wet;
  equalizer.bandGainBase = wet;
  equalizer.updatePending.store(true);

  const double amount = compensation ? 0.0 : maximize.GetCurrentValue();
  s.AutoMakeup = amount;
  if (amount > 1e-8) detectorShape.ScaleY(amount / std::max(c1, 1e-5) + (1.0 - amount), false);
  s.TransferMode = shapeMode.GetSetting()->GetValue();
  s.InvertGain = false;
  s.UseSecondShape = true;
  detectorShape.RefreshSnapshot();
  detectorShape.Stamp = shapeStamp;
  detectorShape.AdvanceStamp();

  // The module-level detector maps the combined level of the followers instantly.
  const bool superFast = superFastAttack.GetValue();
  s.Attack = 0.0;
  s.Release = 0.0;
  s.RMSLength = 0.0;
  s.PeakHold = 0.0;
  s.Threshold = t;
  s.LevelFloor = superFast ? t : 0.0;
  s.TrueRMS = true;
  s.TrueHold = true;
  s.LimitLevel = false;
  s.AttackMode = 3;
  s.ReleaseMode = 3;
  detector.FollowerActive = false;
  detector.LinkChannels = 0.0;
  detector.LookAheadDelay = static_cast<int32_t>(std::lround(rate * lookAhead.GetCurrentValue()));
  detector.SuperFastAttack = superFast;
  detector.Setup(s);
  // The detection signal is the followers' combined level, handed to the detector as its secondary input.
  detector.SecondaryChannelActive = true;
  for (int32_t c = 0; c < detectorStates.Count(); ++c) detector.InitChannel(detectorStates[c]);

  for (int32_t i = 0; i < kFollowerCount; ++i) {
    const FollowerParameters& f = followerParameters[i];
    followerActive[i] = f.enabled.GetValue();
    if (!followerActive[i]) continue;
    YDetectorSettings& d = followerSettings[i];
    d.SampleRate = rate;
    d.Attack = f.attack.GetCurrentValue();
    d.LevelFloor = superFast ? t : 0.0;
    d.Release = f.release.GetCurrentValue();
    d.ReleaseMin = f.releaseMin.GetCurrentValue();
    d.AutoReleaseSpeed = f.autoSpeed.GetCurrentValue();
    d.Threshold = t;
    d.RMSLength = f.rmsLength.GetCurrentValue();
    d.PeakHold = f.peakHold.GetCurrentValue();
    d.ReleaseTimeMode = f.releaseMode.GetSetting()->GetValue();
    followers[i].Setup(d);
    for (int32_t c = 0; c < followerStates[i].Count(); ++c) (void)followers[i].InitFollowerState(followerStates[i][c]);
    preprocessors[i].UpdateFilters(rate);
    const int32_t delay = static_cast<int32_t>(std::lround(rate * f.delay.GetCurrentValue()));
    for (YDelayLine& line : followerDelays[i]) (void)line.SetLength(delay);
  }
}
