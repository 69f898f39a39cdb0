#include "analysis/spectrum/YSpectrumAnalyzer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/system/YException.h"
#include "core/text/YFormat.h"
#include "core/text/YLogFrequencyText.h"
#include "core/text/YValueText.h"
#include "core/threads/YLock.h"
#include "dsp/filters/YButterworth.h"
#include "dsp/kit/YSignalKit.h"

namespace {

// The display points each octave level covers: level 0 the top two octaves' worth of points at the
// full rate, each further level 205 points lower at half the rate of the one above.
constexpr std::array<int32_t, YSpectrumAnalyzer::kLevelCount> kLevelFirst{613, 408, 203, 0, 0};
constexpr std::array<int32_t, YSpectrumAnalyzer::kLevelCount> kLevelLast{1023, 818, 613, 408, 203};
constexpr std::array<int32_t, YSpectrumAnalyzer::kLevelCount + 1> kCrossovers{1023, 818, 613, 408, 203, 0};

constexpr double kDecimationCutoff = 24900.0;
constexpr int32_t kEighthOrderRow = 3;  // the Butterworth row of four sections
constexpr float kLn10Over20 = 0.115129254758358f;
constexpr int32_t kResolutionLimit = 200;  // dB; keeps the axis value list small for any stored value

// A stored value as the analysis applies it: within lo .. hi, a non-finite one as missing.
double AnalyzerLimited(double value, double lo, double hi, double missing) noexcept {
  return std::isfinite(value) ? std::clamp(value, lo, hi) : missing;
}

// The decimation factor for a rate: above 100 kHz the analysis runs at 50 kHz or a little more, in
// powers of two from 150 kHz up.
int32_t DecimationFor(double rate) {
  if (!(rate > 100000.0)) return 1;
  const auto whole = static_cast<int64_t>(rate);
  int64_t q = whole / 50000;
  if (whole >= 150000) q = static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(q)));
  if (rate / static_cast<double>(q) < 50000.0) q /= 2;
  return static_cast<int32_t>(std::clamp<int64_t>(q, 1, int64_t{1} << 30));
}

void DesignEighthOrderLowPass(std::array<YFilterSection, YSpectrumAnalyzer::kFilterSections>& sections,
                              double frequency, double rate) {
  const YButterworthRow& row = ButterworthSections(kEighthOrderRow);
  for (int32_t k = 0; k < YSpectrumAnalyzer::kFilterSections; ++k) {
    sections[k].Design(YFilterType::LowPass, 0.0, frequency, rate, row.Q[k]);
  }
  YFilterSection::PrepareCascade(sections.data(), YSpectrumAnalyzer::kFilterSections);
}

[[noreturn]] void ThrowUnknownWindow() {
  throw YException(YString("Unknown signal window type."), kErrorInvalidArgument);
}

bool IsWindowType(int32_t type) { return type >= 0 && type < kWindowTypeCount; }

}  // namespace

YSpectrumAnalyzer::YSpectrumAnalyzer() {
  for (int32_t slot = 0; slot < kCurveCount; ++slot) {
    for (int32_t source = 0; source < 2; ++source) {
      YSpectrumGraph& graph = curveGraphs_[slot][source];
      graph.BindSource(this, &mainSources_[source], slot);
      BindGraph(graph, true);
    }
  }
  comparisonGraph_.BindCurve(comparisonCurve.data());
  BindGraph(comparisonGraph_, true);
  comparisonGraph_.analyzer = this;
  sonogramGraph_.BindSource(this, &mainSources_[0], 0);
  BindGraph(sonogramGraph_, false);
  RegisterReceiver(mainSources_[0], sonogramGraph_);
  // The weighting is drawn in dB over the frequency axis, 20 Hz to 20 kHz on a log10 scale; it
  // starts flat at 0 dB.
  prefiltering.SetXRange(std::log10(20.0), std::log10(static_cast<double>(kMaxFrequency)));
  prefiltering.SetYRange(-80.0, 20.0);
  prefiltering.ClearToPoint(0.0, 0.0);
  ApplySmoothingSettings();
}

void YSpectrumAnalyzer::BindGraph(YAnalyzerGraph& graph, bool withSmoother) noexcept {
  YAnalyzerGraph::Bindings& b = graph.bindings;
  b.slope = &settings.slope;
  b.gain = &settings.gain;
  b.deharmonize = &settings.deharmonize;
  b.smoother = withSmoother ? &smoother : nullptr;
  b.viewType = &settings.viewType;
  b.maximizedSmoothing = &settings.maximizedSmoothing;
  b.normalize = &settings.normalize;
  b.normalizeAbove0 = &settings.normalizeAbove0;
  b.commonLevel = &normalizationLevel;
  b.useCommonLevel = &settings.usePeakMax;
  b.decay = &settings.decay;
  graph.SetFlags(static_cast<uint8_t>(graph.GetFlags() & ~YGraphObject::kFollowsZoomY));
}

YSpectrumAnalyzer::~YSpectrumAnalyzer() {
  // Off the views' events first, so that none of them reaches the analyzer from here on; then the
  // views forget it. Nobody can attach any more, and a view's detaching would take a lock the owner
  // may hold for other reasons while it deletes the analyzer.
  DisconnectAll();
  std::vector<YSpectrumAnalyzerView*> views;
  views.swap(views_);
  for (YSpectrumAnalyzerView* view : views) view->OnAnalyzerDeleted(*this);
}

YString FormatFrequencyAxisLabel(double v, const YSpectrumAnalyzerView& view) {
  (void)view;
  const double hertz = std::pow(10.0, v);
  YString text = FormatFrequency(hertz);
  text += YString("\n");
  text += FormatFrequencyAsNoteCents(hertz);
  return text;
}

YString FormatLevelAxisLabel(double v) {
  YFormat format(YString("{+0.2} dB"));
  format.AddDouble(v);
  return format.GetResult();
}

// ---- Set-up --------------------------------------------------------------------------------------

void YSpectrumAnalyzer::Setup(double sampleRate, bool updateSources) {
  if (!(sampleRate >= 1.0) || !std::isfinite(sampleRate)) return;
  // Checked before anything changes, so a corrupt stored type leaves the last good analysis.
  if (!IsWindowType(settings.windowType)) ThrowUnknownWindow();
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  if (settings.windowType != window_.GetType() ||
      settings.windowParameter != window_.GetKaiserAttenuation()) {
    window_.SetKaiserAttenuation(settings.windowParameter);
    GenerateSignalWindow(window_, window_.GetLength(), settings.windowType, false);
  }
  const int32_t power = std::clamp<int32_t>(settings.fftSizePower, YSpectrumAnalyzerSettings::kMinFFTSizePower,
                                            YSpectrumAnalyzerSettings::kMaxFFTSizePower);
  const int32_t n = settings.superResolution ? 2048 : (int32_t{1} << power);
  SetupAnalysis(sampleRate, n, kMaxFrequency, settings.timeResolution);
  UpdateConfiguration(updateSources);
}

void YSpectrumAnalyzer::SetupAnalysis(double sampleRate, int32_t fftSize, int32_t maxFrequency,
                                      double timeResolution) {
  if (!(sampleRate >= 1.0) || !std::isfinite(sampleRate)) return;
  const int32_t n = std::bit_floor(static_cast<uint32_t>(std::clamp(fftSize, 4, 1 << YSpectrumAnalyzerSettings::kMaxFFTSizePower)));
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);

  sampleRate_ = sampleRate;
  decimation_ = DecimationFor(sampleRate);
  if (decimation_ > 1) {
    DesignEighthOrderLowPass(decimationFilter_, kDecimationCutoff, static_cast<float>(sampleRate));
    decimationSectionCount_ = kFilterSections;
  } else {
    decimationSectionCount_ = 0;
  }
  analysisRate_ = sampleRate / decimation_;

  fft_.SetSize(n);

  // 20 ms at full time resolution, the whole frame at none; in between the square of the missing
  // resolution, so the middle of the range stays closer to the short window.
  const double t = std::isfinite(timeResolution) ? std::clamp(timeResolution, 0.0, 1.0) : 0.0;
  const int32_t shortest = std::min(n, static_cast<int32_t>(0.02 * analysisRate_));
  const int32_t length =
      std::clamp(shortest + static_cast<int32_t>((1.0 - t) * (1.0 - t) * (n - shortest)), shortest, n);
  if (length != window_.GetLength()) GenerateSignalWindow(window_, length, window_.GetType(), false);
  powerScale_ = window_.GetSum() != 0.0f ? 1.0f / window_.GetSum() : 0.0f;

  frameBuffer_.SetLengthAndFit(n);
  powerSpectrum_.SetLengthAndFit(n / 2);

  displayMap_.Setup(n, kDisplayPoints, analysisRate_, 20.0, static_cast<double>(maxFrequency));

  levelBoundaries_ = kLevelLast;
  levelFirst_ = kLevelFirst;
  levelLast_ = kLevelLast;
  crossovers_ = kCrossovers;
  // A quarter of the rate, whatever the rate: the same sections serve every level.
  DesignEighthOrderLowPass(halfBandFilter_, 1.0, 4.0);

  const float* f = displayMap_.Frequencies();
  if (displayMap_.PointCount() == kDisplayPoints) {  // not with a maximum frequency at or below 20 Hz
    // Every level's map covers the whole display range the level writes, crossover bands included:
    // the display computation mixes each level over exactly those points.
    double rate = analysisRate_;
    for (int32_t k = 0; k < kLevelCount; ++k) {
      levelMaps_[k].Setup(n, levelLast_[k] - levelFirst_[k] + 1, rate, f[levelFirst_[k]], f[levelLast_[k]]);
      rate *= 0.5;
    }
  }
  PrepareReceivers();
}

void YSpectrumAnalyzer::PrepareReceivers() {
  auto prepare = [this](YAnalyzerSource& source) {
    const YScopedLock hold(source.GetLock());
    for (int32_t i = 0; i < source.ReceiverCount(); ++i) PrepareScratch(source.Receiver(i)->Scratch());
  };
  for (YAnalyzerSource& source : mainSources_) prepare(source);
  for (const std::unique_ptr<Extra>& extra : extraSources_) prepare(extra->source);
}

void YSpectrumAnalyzer::RegisterReceiver(YAnalyzerSource& source, YAnalyzerSourceReceiver& receiver) {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  PrepareScratch(receiver.Scratch());
  source.AddReceiver(&receiver);
}

void YSpectrumAnalyzer::ApplyPrefilter(float* values) noexcept {
  if ((active_ || sonogramActive_) && prefilterActive_) {
    YSignalKit::Multiply(values, values, prefilterGains_.data(), kDisplayPoints);
  }
}

void YSpectrumAnalyzer::BuildPrefilter() {
  const double depth = settings.depth;
  const bool flat = prefiltering.GetPointCount() == 0 || prefiltering.IsConstant(0.0);
  if (depth > 1e-10 && flat) {
    prefilterActive_ = false;
    return;
  }
  prefilterActive_ = true;
  if (prefiltering.GetPointCount() == 0) {
    // No points is 0 everywhere: nothing to evaluate.
    prefilterGains_.fill(1.0f);
    return;
  }
  prefilterTable_.Build(prefiltering, false);
  const double first = prefilterTable_.GetMinX();
  const double span = prefilterTable_.GetMaxX() - first;
  for (int32_t i = 0; i < kDisplayPoints; ++i) {
    const double x = first + span * static_cast<double>(i) / static_cast<double>(kDisplayPoints - 1);
    prefilterGains_[i] = static_cast<float>(prefilterTable_.ValueAt(x));
  }
  const auto scale = static_cast<float>(depth);
  for (float& g : prefilterGains_) g = std::exp(-g * scale * kLn10Over20);
}

YAnalyzerSourceSettings YSpectrumAnalyzer::SourceSettings() const noexcept {
  YAnalyzerSourceSettings record;
  // Stored values arrive unchecked: an overlap power beyond 5 would leave a hop of no samples, and
  // a minute of averaging is already more than any display shows.
  record.averageTime = AnalyzerLimited(settings.averageLength, 0.0, 60.0, 0.3);
  record.overlap = 1.0 - std::ldexp(1.0, -std::min<int32_t>(settings.overlapPower, 5));
  record.multiResolution = settings.superResolution;
  record.logarithmic = settings.logAveraging;
  for (int32_t c = 0; c < kCurveCount; ++c) record.curves[c] = active_ && settings.curveEnabled[c];
  record.fftSize = fft_.GetSize();
  record.analysisRate = analysisRate_;
  return record;
}

int32_t YSpectrumAnalyzer::SourceFigure(bool forColor) const noexcept {
  static constexpr int32_t kInputOnly[6] = {0, 1, 3, 3, 3, 3};
  static constexpr int32_t kSideChainOnly[6] = {1, 2, 5, 1, 1, 1};
  const uint32_t flags = settings.sourceFlags;
  const int32_t source = std::clamp(settings.source, 0, 5);
  const bool input = (flags & YSpectrumAnalyzerSettings::kInputOffered) != 0;
  const bool sideChain = (flags & YSpectrumAnalyzerSettings::kSideChainOffered) != 0;
  if (input) return sideChain ? source : kInputOnly[source];
  if (sideChain) return kSideChainOnly[source];
  return forColor ? 0 : 1;
}

void YSpectrumAnalyzer::UpdateConfiguration(bool updateSources) {
  if (sampleRate_ < 1.0) return;
  active_ = IsActive();
  const bool sonogram = settings.sonogramEnabled;
  if (active_ || sonogram) BuildPrefilter();

  if (updateSources) {
    YScopedLock hold = YScopedLock::AcquireOptional(lock_);
    YAnalyzerSourceSettings record = SourceSettings();
    for (int32_t c = 0; c < kCurveCount; ++c) activeCurves_[c] = record.curves[c];
    if (sonogram) record.curves[0] = true;  // the sonogram draws from the average
    appliedChannelMode_ = settings.channelMode;
    if (sonogram || active_ || settings.enableWhenHidden) {
      for (YAnalyzerSource& source : mainSources_) {
        source.Configure(record);
        source.ResetCurves();
      }
    }
    for (const std::unique_ptr<Extra>& extra : extraSources_) {
      YAnalyzerSourceSettings own = record;
      for (int32_t c = 0; c < kCurveCount; ++c) own.curves[c] = extra->slot < 0 || extra->slot == c;
      extra->source.Configure(own);
    }

    const bool secondsHidden = appliedChannelMode_ != 3 && SourceFigure(false) < 3;
    for (int32_t c = 0; c < kCurveCount; ++c) {
      const bool on = active_ && settings.curveEnabled[c];
      curveGraphs_[c][0].shown = on;
      curveGraphs_[c][1].shown = on && !secondsHidden;
    }
    sonogramGraph_.shown = sonogram;
    if (!sonogram) {
      sonogramGraph_.Clear();
      for (YSpectrumAnalyzerView* view : views_) view->ReleaseSonogramImage();
    }
  }

  sonogramActive_ = sonogram;
  comparisonGraph_.shown = settings.showComparison;
  ApplyDisplaySettings();
}

void YSpectrumAnalyzer::ApplyDisplaySettings() {
  // Both sources fed: the first graph of a slot takes Color0 and the second Color1; one source: the
  // first takes Color1 (the second is hidden then).
  const bool bothSources = appliedChannelMode_ == 3 || SourceFigure(true) > 2;
  int32_t strip = 0;
  auto take = [this, &strip](YSpectrumGraph& graph, const YSpectrumCurveSettings& record, YColor color, bool peaks) {
    graph.SetAlphaFactor(settings.alpha);
    graph.SetColor(color);  // alpha 0: the graph object falls back on its style colour, number 1
    graph.SetColorIndex(1);
    graph.line = record.line;
    graph.lineWidth = record.lineWidth;
    graph.fill = record.fill;
    graph.rainbowEnabled = settings.rainbowEnabled;
    graph.rainbowAlpha = settings.rainbowAlpha;
    graph.peaks = peaks;
    graph.showColorValues = record.showColorValues;
    graph.showColorValuesFill = record.showColorValuesFill;
    const bool stacked = graph.shown && record.showColorValues && !record.showColorValuesFill;
    graph.colorValuesIndex = stacked ? strip++ : 0;
  };
  for (int32_t c = 0; c < kCurveCount; ++c) {
    const YSpectrumCurveSettings& record = curveSettings[c];
    take(curveGraphs_[c][0], record, bothSources ? record.color0 : record.color1, record.peaks);
    take(curveGraphs_[c][1], record, record.color1, false);
  }
  for (const std::unique_ptr<Extra>& extra : extraSources_) {
    const YSpectrumCurveSettings& record = curveSettings[extra->slot < 0 ? 0 : extra->slot];
    extra->graph.shown = true;
    take(extra->graph, record, record.color1, record.peaks);
  }
  take(comparisonGraph_, comparisonSettings, comparisonSettings.color0, comparisonSettings.peaks);
  sonogramGraph_.SetAlphaFactor(settings.alpha * sonogramAlphaFactor);

  // The level range runs from the floor to 0 dB; a floor at or above -6 dB leaves nothing to show.
  const int32_t resolution = std::clamp(settings.resolutionDecibels, -kResolutionLimit, -6);
  const bool resolutionChanged = !resolutionApplied_ || resolution != appliedResolution_;
  if (resolutionChanged) {
    levelValues_.values.clear();
    const int32_t step = resolution <= 0 ? 10 : -10;
    for (int32_t v = resolution; step > 0 ? v <= 0 : v >= 0; v += step) levelValues_.values.push_back(v);
    appliedResolution_ = resolution;
    resolutionApplied_ = true;
  }
  displayFloor = resolution;
  const bool firstAxis = (settings.sourceFlags & YSpectrumAnalyzerSettings::kSourceMenuFlag10) != 0;
  const bool secondAxis = (settings.sourceFlags & YSpectrumAnalyzerSettings::kSourceMenuFlag20) != 0;
  for (YSpectrumAnalyzerView* view : views_) {
    for (int32_t axis = 0; axis < 2; ++axis) {
      if (!(axis == 0 ? firstAxis : secondAxis)) continue;
      view->SetLevelAxisStart(axis, resolution);
      if (resolutionChanged) view->AttachLevelValues(axis, levelValues_);
    }
    view->SetColors(viewColors[0], viewColors[1]);
    view->Refresh();
  }
}

// ---- Display side --------------------------------------------------------------------------------

void YSpectrumAnalyzer::UpdateViews() {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  normalizationLevel = 0.0f;
  float common = 0.0f;
  auto update = [&common](YSpectrumGraph& graph) { common = std::max(common, graph.Update()); };
  for (std::array<YSpectrumGraph, 2>& graphs : curveGraphs_) {
    for (YSpectrumGraph& graph : graphs) {
      if (graph.shown) update(graph);
    }
  }
  for (const std::unique_ptr<Extra>& extra : extraSources_) {
    if (extra->graph.shown) update(extra->graph);
  }
  for (YSpectrumGraph* graph : ownerGraphs_) {
    if (graph->shown) update(*graph);
  }
  if (settings.showComparison) update(comparisonGraph_);
  normalizationLevel = common;
}

void YSpectrumAnalyzer::RegisterCurveGraph(YSpectrumGraph& graph) {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  if (std::find(ownerGraphs_.begin(), ownerGraphs_.end(), &graph) != ownerGraphs_.end()) return;
  ownerGraphs_.push_back(&graph);
  BindGraph(graph, true);
  graph.analyzer = this;
}

void YSpectrumAnalyzer::UnregisterCurveGraph(YSpectrumGraph& graph) noexcept {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  ownerGraphs_.erase(std::remove(ownerGraphs_.begin(), ownerGraphs_.end(), &graph), ownerGraphs_.end());
}

void YSpectrumAnalyzer::ApplySmoothingSettings() {
  YScopedLock hold = YScopedLock::AcquireOptional(lock_);
  // Fractions beyond 0 .. 1 are limited; a NaN reaches the smoother, which takes it as no smoothing.
  auto fraction = [](double v) { return std::isnan(v) ? v : std::clamp(v, 0.0, 1.0); };
  const double widest = fraction(settings.smoothness) * kDisplayPoints;
  smoother.Setup(fraction(settings.minSmoothness) * widest, widest);
}

void YSpectrumAnalyzer::AttachView(YSpectrumAnalyzerView* view) {
  if (view == nullptr) return;
  {
    YScopedLock hold = YScopedLock::AcquireOptional(lock_);
    if (std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  }
  // Outside the analyzer's lock: the event's list changes under the global lock.
  view->ViewEvent.AddUniqueCallback(this, &YSpectrumAnalyzer::OnViewEvent);
  BindSettings(*view);
  const uint32_t flags = settings.sourceFlags;
  if ((flags & 0x40) != 0) {
    view->SetViewFlags(YSpectrumAnalyzerView::kNoteLabels | YSpectrumAnalyzerView::kTwoLineLabels, 0);
    view->SetExtraLabelFormat(&FormatFrequencyAxisLabel);
  }
  if ((flags & 0x08) != 0) {
    view->SetHorizontalRange(kLogAxisFrom, kLogAxisTo);
    view->SetLabelFormat(YSpectrumAnalyzerView::kHorizontalAxis, &FormatLogFrequency);
  }
  if ((flags & 0x10) != 0) view->SetLabelFormat(YSpectrumAnalyzerView::kFirstValueAxis, &FormatLevelAxisLabel);
  if ((flags & 0x20) != 0) {
    view->SetViewFlags(YSpectrumAnalyzerView::kSecondLevelAxis, 0);
    view->SetLabelFormat(YSpectrumAnalyzerView::kSecondValueAxis, &FormatLevelAxisLabel);
    if ((settings.displayFlags & 0x40) == 0) view->SetViewFlags(0, YSpectrumAnalyzerView::kSecondLevelGrid);
  }
  {
    // Under the analyzer's lock: the block feed reads the view count to decide whether it runs.
    YScopedLock hold = YScopedLock::AcquireOptional(lock_);
    views_.push_back(view);
  }
  view->SetColors(viewColors[0], viewColors[1]);
  view->Refresh();
}

void YSpectrumAnalyzer::DetachView(YSpectrumAnalyzerView* view) noexcept {
  if (view == nullptr) return;
  {
    YScopedLock hold = YScopedLock::AcquireOptional(lock_);
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  }
  view->ViewEvent.RemoveReceiver(this);
}

void YSpectrumAnalyzer::BindSettings(YSpectrumAnalyzerView& view) {
  view.BindSettings(settings, curveSettings, comparisonSettings, levelColors);
}

void YSpectrumAnalyzer::OnViewEvent(const YSpectrumViewEventArgs& args) {
  (void)args;
  UpdateDisplayLevel();
}

void YSpectrumAnalyzer::UpdateDisplayLevel() { UpdateViews(); }

YAnalyzerSource& YSpectrumAnalyzer::AddExtraSource(int32_t slot) {
  auto extra = std::make_unique<Extra>();
  extra->slot = slot < 0 ? -1 : std::min(slot, kCurveCount - 1);
  extra->graph.BindSource(this, &extra->source, extra->slot < 0 ? 0 : extra->slot);
  BindGraph(extra->graph, true);
  extraSources_.push_back(std::move(extra));
  return extraSources_.back()->source;
}
