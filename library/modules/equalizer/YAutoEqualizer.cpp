#include "modules/equalizer/YAutoEqualizer.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"
#include "core/threads/YLock.h"
#include "dsp/spectral/YSpectrumBinMap.h"
#include "model/envelope/YEnvelopeSegmentTable.h"

namespace {

// As the analyzer shows it, normalised to a peak of 1, then 20 log10 with the floor at 1e-10.
void AnalysisToDecibels(const YSpectrumAnalyzer& analyzer, const float* analysis, float* out) {
  analyzer.PrepareCurve(analysis, out, YAutoEqualizer::kBins);
  int32_t index = 0;
  const float peak = YSignalKit::MaxIndex(out, YAutoEqualizer::kBins, &index);
  if (std::fabs(peak) >= 1e-10f) YSignalKit::MultiplyByConstantInPlace(out, 1.0f / peak, YAutoEqualizer::kBins);
  YSpectrumAnalyzer::CurveToDecibels(out);
}

}  // namespace

YAutoEqualizer::YAutoEqualizer() {
  YSpectrumBinMap grid;
  grid.SetFrequencyRange(kBins, 20.0, 20000.0);
  std::copy(grid.Frequencies(), grid.Frequencies() + kBins, grid_.begin());
  shapingEnvelope.ClearToPoint(0.0, 1.0);
}

void YAutoEqualizer::ComputeCorrection(float* correction) const {
  std::array<float, kBins> own;
  AnalysisToDecibels(analyzer, referenceAnalysis.data(), correction);
  AnalysisToDecibels(analyzer, ownAnalysis.data(), own.data());
  for (int32_t k = 0; k < kBins; ++k) correction[k] -= own[k];
}

void YAutoEqualizer::SetSampleRate(double rate, bool reset) {
  sampleRate = rate;
  if (!(rate > 0.0)) return;
  YScopedLock hold = YScopedLock::AcquireOptional(analyzer.GetLock());
  if (reset || accumulator.SampleRate() != rate) analyzer.SetupMeasuring(accumulator, rate);
}

void YAutoEqualizer::ToggleReferenceAnalysis(bool sideChain) {
  YScopedLock hold = YScopedLock::AcquireOptional(analyzer.GetLock());
  if (analysisRunning.load(std::memory_order_relaxed)) {
    analyzer.FinishMeasuring(accumulator, referenceAnalysis.data());
    referenceAnalysisDefined = true;
    runningIsReference = false;
  } else {
    analyzer.StartMeasuring(accumulator);
    referenceAnalysisDefined = false;
    runningIsReference = true;
  }
  liveCurveKind = 2;
  analysisRunning.store(!analysisRunning.load(std::memory_order_relaxed), std::memory_order_relaxed);
  fromSideChain.store(sideChain, std::memory_order_relaxed);
  UpdateProcessingState();
}

void YAutoEqualizer::ToggleOwnAnalysis() {
  YScopedLock hold = YScopedLock::AcquireOptional(analyzer.GetLock());
  if (analysisRunning.load(std::memory_order_relaxed)) {
    analyzer.FinishMeasuring(accumulator, ownAnalysis.data());
    ownAnalysisDefined = true;
  } else {
    analyzer.StartMeasuring(accumulator);
    ownAnalysisDefined = false;
  }
  runningIsReference = false;
  liveCurveKind = 3;
  analysisRunning.store(!analysisRunning.load(std::memory_order_relaxed), std::memory_order_relaxed);
  fromSideChain.store(false, std::memory_order_relaxed);
  UpdateProcessingState();
}

bool YAutoEqualizer::PerformEqualize() {
  if (!referenceAnalysisDefined || !ownAnalysisDefined) return false;
  std::array<float, kBins> correction;
  ComputeCorrection(correction.data());
  if (YSignalKit::MaximumAbsolute(correction.data(), kBins) < 0.01f) return false;
  try {
    Equalize(correction.data());
  } catch (const YException&) {
    // The command has no window to report in; the bands were not touched.
    return false;
  }
  ++equalizedCount;
  return true;
}

void YAutoEqualizer::PrepareCurve(float* curve, float fill) {
  int32_t first = kBins - 1;
  for (int32_t k = 0; k < kBins; ++k) {
    if (static_cast<double>(grid_[k]) >= adaptionFrequencyMin - 1e-10) {
      first = k;
      break;
    }
  }
  int32_t last = 0;
  for (int32_t k = kBins - 1; k >= 0; --k) {
    if (static_cast<double>(grid_[k]) - 1e-10 <= adaptionFrequencyMax) {
      last = k;
      break;
    }
  }
  if (fill == kContinueEdges) {
    std::fill(curve, curve + first, curve[first]);
    std::fill(curve + last, curve + kBins, curve[last]);
  } else {
    std::fill(curve, curve + first, fill);
    std::fill(curve + last, curve + kBins, fill);
  }
  if (neverAmplify) {
    const float top = YSignalKit::Max(curve, kBins);
    YSignalKit::AddConstant(curve, curve, -top, kBins);
  }
  if (last <= first) return;  // an empty range: nothing left to shape
  float low = 0.0f, high = 0.0f;
  YSignalKit::MinMax(curve + first, last - first, &low, &high);
  if (!(high > low)) return;
  YEnvelopeSegmentTable table;
  table.Build(shapingEnvelope, true, true);
  const double size = std::max(std::fabs(static_cast<double>(low)), std::fabs(static_cast<double>(high)));
  for (int32_t k = first; k <= last; ++k) {
    const double v = curve[k];
    // A non-finite value stays as it is, so that the fit refuses the curve instead of the shaping
    // turning it into a plausible number.
    if (!std::isfinite(v)) continue;
    const double shaped = size * table.ValueAtNoCursor(std::fabs(v) / size);
    curve[k] = static_cast<float>(v >= 0.0 ? shaped : -shaped);
  }
}
