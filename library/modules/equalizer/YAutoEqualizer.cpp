/*
 * Records two averaged spectra on one log-spaced grid and turns their difference into a correction
 * in dB, which a subclass fits to bands in its Equalize. Both recordings share one accumulator, so
 * a toggle either starts it or finishes it into the slot it belongs to. PerformEqualize refuses to
 * work until both slots are defined, then passes the raw difference to Equalize, whose override
 * calls PrepareCurve to limit and shape it. Slots, flags and accumulator change under the
 * analyzer's lock in the toggles, and each toggle ends in FinishToggle, which refreshes the
 * display and sets the accumulator up afresh.
 */
#include "modules/equalizer/YAutoEqualizer.h"

#include <algorithm>
#include <cmath>

#include "core/system/YException.h"
#include "dsp/kit/YSignalKit.h"
#include "core/threads/YLock.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "model/parameters/YValueStore.h"
#include "dsp/spectral/YSpectrumBinMap.h"
#include "model/envelope/YEnvelopeSegmentTable.h"

namespace {

// The target curve's default: -20 dB at 20 Hz, 0 dB from 100 Hz to 1 kHz, -40 dB at 20 kHz.
void ResetTargetCurve(YEnvelope& curve) {
  curve.DeletePoints();
  curve.AddPoint(std::log10(20.0), -20.0);
  // Points are placed by log10 of the frequency, so 2.0 is 100 Hz and 3.0 is 1 kHz.
  curve.AddPoint(2.0, 0.0);
  curve.AddPoint(3.0, 0.0);
  curve.AddPoint(std::log10(20000.0), -40.0);
}

// As the analyzer shows it, normalised to a peak of 1, then 20 log10 with the floor at 1e-10.
void AnalysisToDecibels(YSpectrumAnalyzer& analyzer, const float* analysis, float* out) {
  analyzer.PrepareCurve(analysis, out, YAutoEqualizer::kBins);
  int32_t index = 0;
  const float peak = YSignalKit::MaxIndex(out, YAutoEqualizer::kBins, &index);
  // A silent analysis is left unscaled, because dividing by a peak near zero would give infinities
  // or NaN. Otherwise a peak of 0.5 scales by 2, and the loudest bin lands at 0 dB.
  if (std::fabs(peak) >= 1e-10f) YSignalKit::MultiplyByConstantInPlace(out, 1.0f / peak, YAutoEqualizer::kBins);
  YSpectrumAnalyzer::CurveToDecibels(out);
}

}  // namespace

YAutoEqualizer::YAutoEqualizer() {
  YSpectrumBinMap grid;
  grid.SetFrequencyRange(kBins, 20.0, 20000.0);
  // The bin map lives only in this constructor, so its frequencies are copied for PrepareCurve and
  // GridFrequencies.
  std::copy(grid.Frequencies(), grid.Frequencies() + kBins, grid_.begin());
  shapingEnvelope.ClearToPoint(0.0, 1.0);
  const double low = std::log10(20.0);
  const double high = std::log10(20000.0);
  targetCurve.SetXRange(low, high);
  targetCurve.SetYRange(-80.0, 0.0);
  ResetTargetCurve(targetCurve);
}

void YAutoEqualizer::Attach(YAudioPlugin* owner, int32_t inputBusCount, bool enabled) {
  module = owner;
  YSpectrumAnalyzerSettings& settings = analyzer.settings;
  settings.sourceFlags |= YSpectrumAnalyzerSettings::kInputOffered;
  if (inputBusCount >= 2) settings.sourceFlags |= YSpectrumAnalyzerSettings::kSideChainOffered;
  settings.source = 3;
  settings.SetAlpha(0.4f);
  settings.displayFlags |= kEqualizerViewDisplayFlags;
  if (!enabled) return;
  ResetTargetCurve(targetCurve);
  liveCurve.BindCurve(liveAnalysis.data());
  ownAnalysisCurve.BindCurve(ownAnalysis.data());
  referenceAnalysisCurve.BindCurve(referenceAnalysis.data());
  for (YSpectrumGraph* curve : {&liveCurve, &ownAnalysisCurve, &referenceAnalysisCurve}) {
    analyzer.RegisterCurveGraph(*curve);
  }
  ShowCurves();
}

// The toggles get here with the analyzer's lock already held, so the code relies on a lock that
// the same thread can take again.
void YAutoEqualizer::ShowCurves() {
  // The views' update reads the flags under the same lock.
  YScopedLock hold = YScopedLock::AcquireOptional(analyzer.GetLock());
  liveCurve.shown = analysisRunning.load(std::memory_order_relaxed);
  ownAnalysisCurve.shown = ownAnalysisDefined;
  referenceAnalysisCurve.shown = referenceAnalysisDefined;
}

void YAutoEqualizer::UpdateLiveCurve() {
  // Tested before the lock is taken, so a view that refreshes with no analysis running does not
  // contend for it.
  if (!analysisRunning.load(std::memory_order_relaxed)) return;
  YScopedLock hold = YScopedLock::AcquireOptional(analyzer.GetLock());
  analyzer.FinishMeasuring(accumulator, liveAnalysis.data());
}

// A positive result asks for a boost: a bin at -10 dB in the reference and -16 dB in the own
// analysis gives +6 dB.
void YAutoEqualizer::ComputeCorrection(float* correction) {
  std::array<float, kBins> own;
  AnalysisToDecibels(analyzer, referenceAnalysis.data(), correction);
  AnalysisToDecibels(analyzer, ownAnalysis.data(), own.data());
  for (int32_t k = 0; k < kBins; ++k) correction[k] -= own[k];
}

void YAutoEqualizer::SetSampleRate(double rate, bool reset) {
  sampleRate = rate;
  // The negated comparison turns away NaN as well as zero and negative rates. The rate is stored
  // even then, but the accumulator keeps its earlier setup.
  if (!(rate > 0.0)) return;
  YScopedLock hold = YScopedLock::AcquireOptional(analyzer.GetLock());
  analyzer.ApplySmoothingSettings();
  if (reset || accumulator.SampleRate() != rate) analyzer.SetupMeasuring(accumulator, rate);
}

void YAutoEqualizer::ToggleReferenceAnalysis(bool sideChain) {
  YScopedLock hold = YScopedLock::AcquireOptional(analyzer.GetLock());
  if (analysisRunning.load(std::memory_order_relaxed)) {
    // The sums must be read out before FinishToggle, whose reset sets the accumulator up again.
    analyzer.FinishMeasuring(accumulator, referenceAnalysis.data());
    referenceAnalysisDefined = true;
    runningIsReference = false;
  } else {
    analyzer.StartMeasuring(accumulator);
    // Starting over invalidates the old recording, so PerformEqualize returns false until this one
    // is finished.
    referenceAnalysisDefined = false;
    runningIsReference = true;
  }
  liveCurveKind = 2;
  // The caller has stored the opposite of the wanted state, and this flips it. Switching on
  // arrives with false, takes the start branch above and leaves true.
  analysisRunning.store(!analysisRunning.load(std::memory_order_relaxed), std::memory_order_relaxed);
  fromSideChain.store(sideChain, std::memory_order_relaxed);
  FinishToggle();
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
  // An earlier reference recording may have left this set; the own analysis does not read the side
  // chain.
  fromSideChain.store(false, std::memory_order_relaxed);
  FinishToggle();
}

// Call this only after analysisRunning has been flipped, since both ShowCurves and the
// UpdateProcessingState override derive their result from it.
void YAutoEqualizer::FinishToggle() {
  ShowCurves();
  UpdateProcessingState();
  RefreshPanel();
  SetSampleRate(sampleRate, true);
}

bool YAutoEqualizer::PerformEqualize() {
  if (!referenceAnalysisDefined || !ownAnalysisDefined) return false;
  std::array<float, kBins> correction;
  ComputeCorrection(correction.data());
  // Each analysis is normalised to its own peak, so two that differ only in level give a
  // correction of about 0 dB. The existing bands then stay as they are.
  if (YSignalKit::MaximumAbsolute(correction.data(), kBins) < 0.01f) return false;
  try {
    Equalize(correction.data());
  } catch (const YException&) {
    // The command has no window to report in; the bands were not touched.
    return false;
  }
  ++equalizedCount;
  equalizedEvent.ExecuteImmediately(YAutoEqualizerArgs{nullptr, this});
  RefreshPanel();
  SetSampleRate(sampleRate, true);
  return true;
}

void YAutoEqualizer::PrepareCurve(float* curve, float fill) {
  // If no bin reaches the lower limit, the search leaves the last bin here; the search for the
  // upper limit falls back to bin 0 in the same way.
  int32_t first = kBins - 1;
  for (int32_t k = 0; k < kBins; ++k) {
    // The small tolerance keeps a bin that lies on the limit inside the range despite rounding.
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
    // The fill starts at the last bin in range, not after it. With the full range, first is 0 and
    // last is 1023, so only bin 1023 takes the fill.
    std::fill(curve + last, curve + kBins, fill);
  }
  if (neverAmplify) {
    // The whole curve moves, filled bins included. With a highest value of +6 dB and a fill of 0,
    // that bin ends at 0 dB and the bins outside the range at -6 dB.
    const float top = YSignalKit::Max(curve, kBins);
    YSignalKit::AddConstant(curve, curve, -top, kBins);
  }
  if (last <= first) return;  // an empty range: nothing left to shape
  float low = 0.0f, high = 0.0f;
  YSignalKit::MinMax(curve + first, last - first, &low, &high);
  // A flat curve has no shape to map and is left alone. Past this test low and high differ, so
  // size is above zero and the division below is defined.
  if (!(high > low)) return;
  YEnvelopeSegmentTable table;
  table.Build(shapingEnvelope, true, true);
  const double size = std::max(std::fabs(static_cast<double>(low)), std::fabs(static_cast<double>(high)));
  for (int32_t k = first; k <= last; ++k) {
    const double v = curve[k];
    // A non-finite value stays as it is, so that the fit refuses the curve instead of the shaping
    // turning it into a plausible number.
    if (!std::isfinite(v)) continue;
    // The envelope sees magnitudes only, and the sign is put back afterwards. With size 12, a bin
    // at -6 dB looks up 0.5; if the envelope gives 0.25 there, the bin becomes -3 dB.
    const double shaped = size * table.ValueAtNoCursor(std::fabs(v) / size);
    curve[k] = static_cast<float>(v >= 0.0 ? shaped : -shaped);
  }
}

namespace {

// A setting kept in its own child: "value" only when off the default; loading takes a finite value
// into the range, anything else the default.
void StoreSettingChild(const YStoreContext& context, const char* name, double& value, double byDefault, double low,
                       double high) {
  const YString key("value");
  if (context.IsSaving()) {
    YXMLItem& child = context.item->AppendSubitem(YString(name));
    if (std::fabs(value - byDefault) >= 1e-10) child.SetAttribute(YHashedName(key), YVariant(value));
    return;
  }
  // Set first, so that each early return below leaves the default and not the value from before
  // loading.
  value = byDefault;
  const YXMLItem* child = context.item->FindSubitem(YString(name));
  if (child == nullptr) return;
  const YXMLAttribute* stored = child->FindAttribute(YHashedName(key));
  if (stored == nullptr) return;
  const double v = stored->GetValue().ToDouble();
  // A stored 30000 for a range that ends at 20000 loads as 20000.
  if (std::isfinite(v)) value = std::clamp(v, low, high);
}

// A "0"/"1" flag always written; a missing one keeps the field.
void StoreDefinedFlag(const YStoreContext& context, const char* name, bool& flag) {
  const YHashedName key{YString(name)};
  if (context.IsSaving()) {
    context.item->SetAttribute(key, YVariant(flag));
    return;
  }
  if (const YXMLAttribute* stored = context.item->FindAttribute(key)) flag = stored->GetValue().ToBool();
}

// The defined argument matters only when saving. Loading reads whatever child is present, and a
// missing one leaves the array untouched.
void StoreAnalysis(const YStoreContext& context, const char* name, float* analysis, bool defined) {
  if (context.IsSaving()) {
    if (defined) YSpectrumAnalyzer::StoreComparisonCurve(analysis, context.NestedFor(&context.item->AppendSubitem(YString(name))));
    return;
  }
  if (YXMLItem* child = context.item->FindSubitem(YString(name))) {
    YSpectrumAnalyzer::StoreComparisonCurve(analysis, context.NestedFor(child));
  }
}

void StoreEnvelopeChild(const YStoreContext& context, const char* name, YEnvelope& envelope) {
  if (context.IsSaving()) {
    envelope.Store(context.NestedFor(&context.item->AppendSubitem(YString(name))));
    return;
  }
  if (YXMLItem* child = context.item->FindSubitem(YString(name))) envelope.Store(context.NestedFor(child));
}

}  // namespace

void YAutoEqualizer::Store(const YStoreContext& context) {
  StoreDefinedFlag(context, "SourceAnalysisDefined", ownAnalysisDefined);
  StoreAnalysis(context, "SourceAnalysis", ownAnalysis.data(), ownAnalysisDefined);
  StoreDefinedFlag(context, "TargetAnalysisDefined", referenceAnalysisDefined);
  StoreAnalysis(context, "TargetAnalysis", referenceAnalysis.data(), referenceAnalysisDefined);
  StoreFlag(context, "NeverAmplify", neverAmplify, false);
  StoreSettingChild(context, "AdaptionFrequencyMin", adaptionFrequencyMin, 20.0, 20.0, 20000.0);
  StoreSettingChild(context, "AdaptionFrequencyMax", adaptionFrequencyMax, 20000.0, 20.0, 20000.0);
  StoreSettingChild(context, "SpaceInMixLimit", spaceInMixLimit, -40.0, -100.0, 0.0);
  StoreEnvelopeChild(context, "AutoEqEnvelope", shapingEnvelope);
  // PrepareCurve builds its segment table from this envelope, so a load that leaves it without
  // points gets the line that changes nothing.
  if (!context.IsSaving() && shapingEnvelope.GetPointCount() == 0) shapingEnvelope.ClearToPoint(0.0, 1.0);
  StoreEnvelopeChild(context, "TargetAnalysisEnvelope", targetCurve);
  // Saving stops here, so it does not restart the accumulator under a running analysis.
  if (context.IsSaving()) return;
  ShowCurves();
  SetSampleRate(sampleRate, true);
}
