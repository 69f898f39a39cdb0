// YSpectrumAnalyzer: the FFT analyzer that the multiband layer embeds as its crossover analyzer and
// the dynamics modules embed beside their detectors. It measures the spectra of the signals it is
// fed (input, side chain or output, by its "Source" setting) and shows them as curves on a
// log-frequency axis.
//
// The owner builds it, sets the source choices it offers and its curve opacity at parameter
// creation, hands it the lock its set-up and feed take, and calls Setup with the sample rate from
// its own set-up. Setup turns the rate and the stored settings into the analysis: the decimation of
// high rates, the FFT size and window, the frequency maps of the display axis and of five octave
// levels, the prefilter gain curve, the sources with the curve objects behind each curve, and the
// display data of the curve graphs that attached views read. On the audio thread the owner's block
// hands its input, side chain and output to AnalyzeInput and AnalyzeOutput (or, as an analyzer slot
// of the plug-in core, to FeedBlock); full frames are windowed, transformed and handed to the
// curves as magnitude spectra.
//
//   YSpectrumAnalyzer analyzer;                        // set-up thread
//   analyzer.settings.sourceFlags |= YSpectrumAnalyzerSettings::kInputOffered;
//   analyzer.settings.source = 3;
//   analyzer.settings.SetAlpha(0.4f);                  // value and the fallback of a missing one
//   analyzer.SetLock(&pluginLock);
//   analyzer.Setup(48000.0, true);                     // allocates; the owner's set-up, not the audio thread
//   analyzer.AnalyzeInput(inputs, sideChain, n, 2);    // audio thread, inside the owner's lock
//
// Threads: the owner's set-up thread writes the settings and calls Setup; the lock given to SetLock
// (the owner's re-entrant plug-in lock) serialises set-up and the block feed, and each source's own
// lock nests inside it. The feed only tries the owner's lock and transforms its frames under it; the
// plug-in locks let a waiter in first (model/base/YPluginComponentHost.h), so a set-up waits for the
// block in progress at most. The displays take only the source's lock, which the feed holds to
// publish a frame, never to transform one (YAnalyzerSource::GetLock). Set-up allocates and may throw
// (an unknown window type); the getters never do.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/spectrum/YAnalyzerGraph.h"
#include "analysis/spectrum/YAnalyzerSource.h"
#include "analysis/spectrum/YSonogram.h"
#include "analysis/spectrum/YSpectralProcessor.h"
#include "analysis/spectrum/YSpectrumSmoother.h"
#include "core/system/YColorConversion.h"
#include "core/threads/YEvent.h"
#include "dsp/filters/YFilterSection.h"
#include "dsp/memory/YAlignedArray.h"
#include "dsp/spectral/YFFT.h"
#include "dsp/spectral/YSignalWindow.h"
#include "dsp/spectral/YSpectrumBinMap.h"
#include "model/base/YAnalyzerSlot.h"
#include "model/envelope/YEnvelope.h"
#include "model/envelope/YEnvelopeSegmentTable.h"
#include "model/graph/YGraphRange.h"

class YLockable;
struct YStoreContext;

// ---- Long-term measuring (YSpectrumAnalyzerMeasuring.cpp) ----
// A measuring source sums the power spectra of every frame of the mono blocks it is given, from a
// start until it is finished, for a long-term spectrum. Frames are the analyzer's FFT size
// (2^FFTSizePow) with its overlap and window; the sums are doubles, so hours of audio lose nothing.
// SetupMeasuring sizes it (allocates); adding blocks allocates nothing and may run on the audio
// thread.
class YSpectrumMeasuringSource {
 public:
  int32_t FrameCount() const noexcept { return frames_; }
  int32_t FrameSize() const noexcept { return frameSize_; }
  double SampleRate() const noexcept { return rate_; }

 private:
  friend class YSpectrumAnalyzer;
  void Restart() noexcept;
  void Add(const float* mono, int32_t count) noexcept;
  void CompleteFrame() noexcept;

  YFFT fft_{true};
  YSignalWindow window_;
  YSpectrumBinMap grid_;
  YAlignedArray<float> ring_;     // the last frameSize_ samples, oldest at position_
  YAlignedArray<float> frame_;    // windowed copy, then its spectrum
  YAlignedArray<double> power_;   // summed |X|^2 per bin
  int32_t frameSize_ = 0;
  int32_t hop_ = 0;
  int32_t position_ = 0;
  int32_t filled_ = 0;            // samples since the restart, up to frameSize_
  int32_t sinceFrame_ = 0;        // samples since the last completed frame
  int32_t frames_ = 0;
  double rate_ = 0.0;
};

// The stored settings of one analyzer, with the values a fresh analyzer starts from. Keys in the
// comments are the names the settings store uses.
struct YSpectrumAnalyzerSettings {
  // SourceFlags bits: which signals the owner offers as sources, and how the "Source" index is read
  // against them (both offered: the index is the source code itself).
  static constexpr uint32_t kSideChainOffered = 0x2;
  static constexpr uint32_t kInputOffered = 0x4;
  // Two display choices of the source menu that the multiband layer sets (0x20) and clears (0x10).
  static constexpr uint32_t kSourceMenuFlag10 = 0x10;
  static constexpr uint32_t kSourceMenuFlag20 = 0x20;

  static constexpr int32_t kCurveCount = 4;
  // "FFTSizePow" is a stored byte; sizes beyond 2^16 points would take a gigabyte per buffer.
  static constexpr uint8_t kMinFFTSizePower = 2;
  static constexpr uint8_t kMaxFFTSizePower = 16;

  // Sets the curve opacity and the default a missing stored value falls back to, together: an owner
  // that chooses its own opacity wants old presets without one to show it too.
  void SetAlpha(float value) noexcept {
    alpha = value;
    defaultAlpha = value;
  }

  // The analyzer's flags as constructed: neither signal offered (the owner sets 0x4 and 0x2), the
  // other bits view options.
  static constexpr uint32_t kDefaultFlags = 0xd9;

  bool enabled = true;                 // "Enabled"
  int32_t source = 1;                  // "Source": an index into the sources offered (1 the output)
  uint32_t sourceFlags = kDefaultFlags;  // not stored: the owner sets its bits at parameter creation
  int32_t channelMode = 2;             // "AnalyzerChannelMode": 0 left, 1 right, 2 mid, 3 stereo
  bool freeze = false;                 // "Freeze"
  bool enableWhenHidden = false;       // "EnableWhenHidden"
  bool superResolution = false;        // "SuperResolution": five octave levels instead of one
  uint8_t fftSizePower = 12;           // "FFTSizePow": the FFT size is 2 to this power
  uint8_t overlapPower = 2;            // "OverlapPow": overlap 1 - 1 / 2^power
  int32_t windowType = 2;              // "WindowType": a signal-window type (2 Hann)
  double windowParameter = 170.0;      // the window's shape parameter (the Kaiser attenuation, dB)
  double timeResolution = 0.0;         // "TimeResolution", 0 .. 1 (0: the window spans the frame)
  double averageLength = 0.3;          // "AverageLength", seconds
  bool logAveraging = true;            // "LogAveraging"
  double depth = 1.0;                  // "Depth" of the "Prefiltering" child
  double maximumLevel = -40.0;         // top of the displayed level range, dB
  double minimumLevel = -120.0;        // bottom of the displayed level range, dB
  int32_t resolutionDecibels = -60;    // "ResolutiondB": the display floor
  float alpha = 0.75f;                 // "Alpha": curve opacity
  float defaultAlpha = 0.75f;          // what a missing stored "Alpha" falls back to
  bool normalize = true;               // "Normalize"
  bool normalizeAbove0 = true;         // "NormalizeAbove0"
  bool usePeakMax = true;              // "UsePeakMax"
  bool maximizedSmoothing = false;     // "MaximizedSmoothing"
  bool rainbowEnabled = true;          // "RainbowEnabled"
  float rainbowAlpha = 0.6f;           // "RainbowAlpha"
  double slope = 3.0;                  // "Slope": display tilt, dB per octave
  double gain = 0.0;                   // "Gain", dB
  double deharmonize = 0.0;            // "Deharmonize": the amount every view computes with
  double decay = 0.0;                  // "Decay": the views' peak-hold decay
  int32_t viewType = 0;                // "ViewType": 0 curve, 1 thirty bands, 2 ten bands
  double smoothness = 0.05;            // "Smoothness"
  double minSmoothness = 1.0;          // "MinSmoothness"
  bool showComparison = false;         // "ShowComparison"
  bool sonogramEnabled = false;        // "Enabled" of the "Sonogram" child
  uint32_t axisColor = 0;              // "AxisColor": alpha 0 leaves the axes to the editor's style
  uint32_t gridColor = 0;              // "GridColor"
  YGraphRange zoom;                    // "Zoom": the graph editors' view range
  uint32_t displayFlags = 0;           // display flag bits of the curves' graphs
  std::array<bool, kCurveCount> curveEnabled{true, false, false, false};  // each curve's "Enabled"
};

// How one curve slot (or the comparison curve) is drawn, as stored in its "AP"n or "Comparison"
// child. Colours are 0xAARRGGBB; alpha 0 draws in the painting control's style colour.
struct YSpectrumCurveSettings {
  float fill = 1.0f;                  // "Fill": opacity of the area under the curve; 0 none
  float line = 1.0f;                  // "Line": opacity of the line; 0 none
  int32_t lineWidth = 1;              // "LineWidth", pixels before the drawer's scaling
  bool peaks = false;                 // "Peaks": the strongest peaks get labels
  bool showColorValues = false;       // "ShowColorValues": a strip of level colours
  bool showColorValuesFill = false;   // "ShowColorValuesFill": the level colours fill the plot
  YColor color0 = 0;                  // "Color0": the first curve when the slot shows two
  YColor color1 = 0;                  // "Color1": the second curve, or the only one
  YColor defaultColor0 = 0;           // what a missing "Color0" loads as, and the save comparison
  YColor defaultColor1 = 0;

  // The record of slot 0 .. 3 as a fresh analyzer has it; the comparison's record.
  static YSpectrumCurveSettings ForSlot(int32_t slot) noexcept;
  static YSpectrumCurveSettings ForComparison() noexcept;

  // Loads or saves the record in context.item: each value written only when it differs from what a
  // missing key loads as (the constant defaults, and the two default colours).
  void Store(const YStoreContext& context);
};

// The level colour map: five colours from the bottom of the level range to 0 dB.
using YLevelColors = std::array<YColor, 5>;
inline constexpr YLevelColors kDefaultLevelColors{0x00000000u, 0xff143c78u, 0xffbe6e00u, 0xffffbe00u, 0xffffffffu};
// "Color0" .. "Color4": a save writes all five; a load reads each one present and keeps the others.
void StoreLevelColors(YLevelColors& colors, const YStoreContext& context);
// The colour of a normalised level v (0 the bottom of the range, 1 at 0 dB; 0.8 and above the top
// entry), blended per channel between neighbouring entries. NaN maps to entry 0.
YColor MapLevelColor(const YLevelColors& colors, double v) noexcept;

// The level axis values a view labels: from "ResolutiondB" to 0 in steps of 10.
struct YSpectrumLevelValues {
  std::vector<double> values;
  const char* unit = "dB";
};

class YSpectrumAnalyzer;
class YSpectrumAnalyzerView;

// The label formats of a graph view: the text of value v on an axis; the extra format (the labels
// of the pointer's position) also receives the view that asks.
using YViewLabelFormat = YString (*)(double v);
using YViewExtraLabelFormat = YString (*)(double v, const YSpectrumAnalyzerView& view);

// The argument of a view's event.
struct YSpectrumViewEventArgs {
  void* queue;  // reserved by the event
  YSpectrumAnalyzerView* view;
};

// The label of a log-frequency position v (10^v Hz): FormatFrequency's text, a line feed, then
// FormatFrequencyAsNoteCents' text of the same frequency.
YString FormatFrequencyAxisLabel(double v, const YSpectrumAnalyzerView& view);
// A level axis label: v in dB as "{+0.2} dB" writes it ("+3.50 dB").
YString FormatLevelAxisLabel(double v);

// What the analyzer asks of a view that shows it. The GUI implements it; tests fake it.
class YSpectrumAnalyzerView {
 public:
  // Flags of a view that AttachView sets or clears by the analyzer's source flags; what they change
  // in the drawing is the view's.
  static constexpr uint32_t kNoteLabels = 0x1;       // the frequency labels name the note too
  static constexpr uint32_t kTwoLineLabels = 0x2;    // the labels take two lines
  static constexpr uint32_t kSecondLevelAxis = 0x4;  // the second value axis is shown
  static constexpr uint32_t kSecondLevelGrid = 0x8;  // ... with its grid lines
  // The label slots of SetLabelFormat.
  static constexpr int32_t kHorizontalAxis = 0;
  static constexpr int32_t kFirstValueAxis = 1;
  static constexpr int32_t kSecondValueAxis = 2;

  YSpectrumAnalyzerView() = default;
  YSpectrumAnalyzerView(const YSpectrumAnalyzerView&) = delete;
  YSpectrumAnalyzerView& operator=(const YSpectrumAnalyzerView&) = delete;
  virtual ~YSpectrumAnalyzerView() = default;

  // The level axis (0 or 1) starts at decibels.
  virtual void SetLevelAxisStart(int32_t axis, double decibels) = 0;
  // The shared values are attached to the axis (kept by the analyzer while the view is attached).
  virtual void AttachLevelValues(int32_t axis, const YSpectrumLevelValues& values) = 0;
  virtual void SetColors(uint32_t first, uint32_t second) = 0;
  virtual void Refresh() = 0;
  // The sonogram is off: a view that holds its image lets it go.
  virtual void ReleaseSonogramImage() {}
  // The settings records the view's controls edit: the analyzer's main settings, its curve slots'
  // and the comparison's display records and its level colours (all kept by the analyzer).
  virtual void BindSettings(YSpectrumAnalyzerSettings& settings,
                            std::array<YSpectrumCurveSettings, YSpectrumAnalyzerSettings::kCurveCount>& curves,
                            YSpectrumCurveSettings& comparison, YLevelColors& levelColors) {
    (void)settings;
    (void)curves;
    (void)comparison;
    (void)levelColors;
  }
  virtual void SetViewFlags(uint32_t set, uint32_t clear) {
    (void)set;
    (void)clear;
  }
  // The horizontal axis spans from .. to (in the axis' own units).
  virtual void SetHorizontalRange(double from, double to) {
    (void)from;
    (void)to;
  }
  // slot kHorizontalAxis, kFirstValueAxis or kSecondValueAxis.
  virtual void SetLabelFormat(int32_t slot, YViewLabelFormat format) {
    (void)slot;
    (void)format;
  }
  virtual void SetExtraLabelFormat(YViewExtraLabelFormat format) { (void)format; }
  // The analyzer the view is attached to is being deleted: the view forgets it and must not detach
  // from it any more (nor take its lock). Runs on the thread that deletes the analyzer.
  virtual void OnAnalyzerDeleted(YSpectrumAnalyzer& analyzer) noexcept { (void)analyzer; }

  // Fired by the view before it draws the analyzer's curves: the analyzer brings its displayed
  // level up to date (UpdateDisplayLevel).
  YEvent<YSpectrumViewEventArgs> ViewEvent;
};

class YSpectrumAnalyzer;

// The argument of the analyzer's change event.
struct YSpectrumAnalyzerChange {
  void* queue;  // reserved by the event
  YSpectrumAnalyzer* analyzer;
};

class YSpectrumAnalyzer final : public YSpectralProcessor, public YAnalyzerSlot {
 public:
  static constexpr int32_t kCurveCount = YSpectrumAnalyzerSettings::kCurveCount;
  static constexpr int32_t kMaxFrequency = 20000;

  // Out of line: the set-up's buffers, FFT and sources join the object here, and their owners must
  // not be built in every file that holds an analyzer. Builds the smoother's kernels from the
  // default smoothing (allocates; std::bad_alloc).
  YSpectrumAnalyzer();
  ~YSpectrumAnalyzer() override;
  YSpectrumAnalyzer(const YSpectrumAnalyzer&) = delete;
  YSpectrumAnalyzer& operator=(const YSpectrumAnalyzer&) = delete;

  // The lock the analyzer's set-up and feed take (the owner's plug-in lock); not owned, may be null
  // until the owner is set up.
  void SetLock(YLockable* lock) noexcept { lock_ = lock; }
  [[nodiscard]] YLockable* GetLock() const noexcept { return lock_; }

  // The second switch beside "Enabled": on after construction; both must be on for the analyzer to
  // count as active.
  void SetSwitchedOn(bool on) noexcept { switchedOn_ = on; }
  [[nodiscard]] bool IsSwitchedOn() const noexcept { return switchedOn_; }
  [[nodiscard]] bool IsActive() const noexcept { return switchedOn_ && settings.enabled; }

  // ---- set-up ----

  // Sets the analysis up for sampleRate under the analyzer's lock: the window type, SetupAnalysis
  // with "SuperResolution" ? 2048 : 2^"FFTSizePow" points (the power taken within 2 .. 16), then
  // UpdateConfiguration. A rate below 1, infinite or NaN changes nothing. A "WindowType" outside
  // 0 .. 8 throws YException "Unknown signal window type." before anything changes.
  void Setup(double sampleRate, bool updateSources);
  // The rate-dependent part: decimation above 100 kHz, FFT size, window length (20 ms at time
  // resolution 1 up to the whole frame at 0), buffers, the display map (1024 points from 20 Hz to
  // maxFrequency), the half-band filter and the octave-level maps. fftSize is taken as a power of
  // two within 4 .. 65536. A rate below 1, infinite or NaN changes nothing.
  void SetupAnalysis(double sampleRate, int32_t fftSize, int32_t maxFrequency, double timeResolution);
  // The settings-dependent part: active state, prefilter curve, and (updateSources) the sources, the
  // curve graphs and the sonogram graph; then the display settings. Nothing before the first set-up.
  void UpdateConfiguration(bool updateSources);
  // Copies the curve records, "Alpha", "RainbowEnabled" and "RainbowAlpha" into the curve, extra
  // and comparison graphs (each graph's colour chosen by the sources fed), stacks their
  // colour-value strips from the bottom, gives the sonogram its opacity and updates every attached
  // view. The owners' registered graphs keep their own drawing.
  void ApplyDisplaySettings();
  // Rebuilds the smoother's kernels, under the analyzer's lock (none before SetLock): the widest
  // width "Smoothness" x 1024 display points (at most 1024), the narrowest "MinSmoothness" times
  // that. Settings loads call it themselves. Allocates when the widths changed.
  void ApplySmoothingSettings();

  // ---- the block feed (audio thread) ----
  //
  // Every feed allocates nothing once the set-up has sized the analysis (a source fed before any
  // set-up of its sources configures itself once with a default record, which allocates). The
  // analyzer's lock is only tried: the owner's block already holds it, and a block that finds
  // another thread in the set-up is skipped rather than waited for. Each analysed frame takes its
  // source's lock, which views hold only to copy a curve. Nothing throws.

  // The owner's input feed: input and side chain (each channels buffers of n samples) by the source
  // code that "Source" and the source flags give. Runs with "EnableWhenHidden", or while the
  // analyzer or its sonogram is active with a view attached and "Freeze" off.
  void AnalyzeInput(const float* const* input, const float* const* sideChain, int32_t n, int32_t channels) noexcept;
  // The owner's output feed. Runs only while the analyzer or its sonogram is active, and then with
  // "EnableWhenHidden" or with a view attached and "Freeze" off.
  void AnalyzeOutput(const float* const* output, int32_t n, int32_t channels) noexcept;

  // ---- YAnalyzerSlot ----

  // SetLock(&analysisLock), then Setup(sampleRate, true).
  void Setup(YLockable& analysisLock, double sampleRate) override;
  // count channels of length samples into source series (0 or 1; -1 source 0, and with the stereo
  // channel mode left on source 0 and right on source 1), mixed by "AnalyzerChannelMode": 0 left,
  // 1 right, 2 mid, 3 stereo (a given source gets the mid). One channel feeds it whatever the mode.
  void Feed(const float* const* channels, int32_t length, int32_t count, int32_t series) override;
  // The plug-in core's hand-over: source0 the input, source1 the side chain, source2 the output;
  // AnalyzeInput then AnalyzeOutput.
  void FeedBlock(const float* const* source0, const float* const* source1, const float* const* source2,
                 int32_t length, int32_t count) override;
  using YAnalyzerSlot::FeedBlock;
  // UpdateViews, then refreshes every attached view, while the analyzer or its sonogram is active.
  void RefreshViews() override;
  // GUI thread, under the analyzer's lock: updates the shown graphs (the first graph of every shown
  // curve, the second where the curve shows two sources, every shown extra graph and, with
  // "ShowComparison", the comparison graph) and makes the largest result the common level the
  // graphs normalise against; hidden graphs are left alone.
  void UpdateViews();

  // The source code the feeds route by: 0 input, 1 output, 2 side chain, 3 input and output,
  // 4 input and side chain, 5 output and side chain (the first on source 0, the second on source 1);
  // -1 when neither input nor side chain is offered; any other value (a "Source" beyond the menu)
  // routes nothing.
  static constexpr int32_t kNoSource = 6;
  [[nodiscard]] int32_t SourceCode() const noexcept;

  // ---- the display side ----

  // The display values weighted by the prefilter, in place, while the analysis or the sonogram is
  // active and the set-up found a prefilter to apply.
  void ApplyPrefilter(float* values) noexcept override;
  // Lists receiver in source's receivers (source A, B or an extra source) and sizes its scratch for
  // the current set-up; every later set-up sizes it again. Allocates (set-up or GUI thread).
  void RegisterReceiver(YAnalyzerSource& source, YAnalyzerSourceReceiver& receiver);
  // The two analysed signals: source A (0) and source B (1).
  [[nodiscard]] YAnalyzerSource& Source(int32_t i) noexcept { return mainSources_[i]; }

  // Views are not owned; a view detaches before it goes. Both take the analyzer's lock (GUI thread;
  // never under a lock that a set-up takes after the analyzer's). AttachView wires a view once
  // (null and a listed view change nothing): OnViewEvent on its ViewEvent; BindSettings; by the
  // source flags: 0x40 the note labels (kNoteLabels, kTwoLineLabels, FormatFrequencyAxisLabel as
  // the extra format), 0x08 the log-frequency axis (log10(20) .. log10(20000), FormatLogFrequency),
  // 0x10 the level format on the first value axis, 0x20 kSecondLevelAxis and the level format on
  // the second (kSecondLevelGrid cleared unless display flag 0x40 is set); then the view is listed,
  // gets viewColors and is refreshed. A deleted analyzer tells its views (OnAnalyzerDeleted).
  void AttachView(YSpectrumAnalyzerView* view);
  void DetachView(YSpectrumAnalyzerView* view) noexcept;
  // The settings records handed to the view (YSpectrumAnalyzerView::BindSettings).
  void BindSettings(YSpectrumAnalyzerView& view);
  // A view's event: UpdateDisplayLevel.
  void OnViewEvent(const YSpectrumViewEventArgs& args);
  // Under the analyzer's lock: the displayed maximum (normalizationLevel) becomes the largest level
  // of the shown graphs, as UpdateViews computes it.
  void UpdateDisplayLevel();
  // The frequency axis of a view of 0x08: 20 Hz to 20 kHz in decimal logarithms.
  static constexpr double kLogAxisFrom = 1.3010299956639813;
  static constexpr double kLogAxisTo = 4.301029995663981;

  // One more analysed signal (a comparison source): curve slot 0 .. 3 its only curve, below 0 all
  // four.
  YAnalyzerSource& AddExtraSource(int32_t slot);
  // A curve an owner shows beside the analyzer's own (a stored or measured spectrum, array-bound):
  // bound to the display settings like the analyzer's graphs, and updated with them while its shown
  // flag is set. Not owned; listed once; the owner unregisters it (or outlives the analyzer's use of
  // it). Both take the analyzer's lock; registering allocates.
  void RegisterCurveGraph(YSpectrumGraph& graph);
  void UnregisterCurveGraph(YSpectrumGraph& graph) noexcept;
  [[nodiscard]] int32_t CurveGraphCount() const noexcept { return static_cast<int32_t>(ownerGraphs_.size()); }
  [[nodiscard]] int32_t ViewCount() const noexcept { return static_cast<int32_t>(views_.size()); }
  [[nodiscard]] int32_t ExtraSourceCount() const noexcept { return static_cast<int32_t>(extraSources_.size()); }
  [[nodiscard]] YAnalyzerSource& ExtraSource(int32_t i) noexcept { return extraSources_[i]->source; }
  [[nodiscard]] const YSpectrumGraph& ExtraSourceGraph(int32_t i) const noexcept { return extraSources_[i]->graph; }

  // The source figure that decides the second graphs and the first graph's colour: from "Source"
  // and the source flags offered. forColor: with neither input nor side chain offered the figure is
  // 0 instead of 1.
  [[nodiscard]] int32_t SourceFigure(bool forColor) const noexcept;

  // ---- results of the last set-up ----

  [[nodiscard]] double SampleRate() const noexcept { return sampleRate_; }
  [[nodiscard]] double AnalysisRate() const noexcept { return analysisRate_; }
  [[nodiscard]] int32_t DecimationSectionCount() const noexcept { return decimationSectionCount_; }
  [[nodiscard]] const std::array<YFilterSection, kFilterSections>& DecimationFilter() const noexcept {
    return decimationFilter_;
  }
  [[nodiscard]] const std::array<YFilterSection, kFilterSections>& HalfBandFilter() const noexcept {
    return halfBandFilter_;
  }
  [[nodiscard]] float PowerScale() const noexcept { return powerScale_; }
  [[nodiscard]] YAlignedArray<float>& FrameBuffer() noexcept { return frameBuffer_; }
  [[nodiscard]] YAlignedArray<float>& PowerSpectrum() noexcept { return powerSpectrum_; }
  [[nodiscard]] bool PrefilterActive() const noexcept { return prefilterActive_; }
  [[nodiscard]] const float* PrefilterGains() const noexcept { return prefilterGains_.data(); }
  [[nodiscard]] const std::array<bool, kCurveCount>& ActiveCurves() const noexcept { return activeCurves_; }
  [[nodiscard]] bool Active() const noexcept { return active_; }
  [[nodiscard]] bool SonogramActive() const noexcept { return sonogramActive_; }
  [[nodiscard]] int32_t AppliedChannelMode() const noexcept { return appliedChannelMode_; }
  // Curve c's first (second 0) or second (second 1) graph: graph 2c + s shows curve slot c of
  // source s.
  [[nodiscard]] const YSpectrumGraph& CurveGraph(int32_t curve, int32_t second) const noexcept {
    return curveGraphs_[curve][second];
  }
  [[nodiscard]] YSpectrumGraph& CurveGraph(int32_t curve, int32_t second) noexcept {
    return curveGraphs_[curve][second];
  }
  [[nodiscard]] YSpectrumGraph& ComparisonGraph() noexcept { return comparisonGraph_; }
  // The sonogram, a receiver of source A (curve slot 0); cleared when the sonogram is switched off.
  [[nodiscard]] const Sonogram& SonogramGraph() const noexcept { return sonogramGraph_; }
  [[nodiscard]] Sonogram& SonogramGraph() noexcept { return sonogramGraph_; }
  [[nodiscard]] const YSpectrumGraph& ComparisonGraph() const noexcept { return comparisonGraph_; }
  [[nodiscard]] const YSpectrumLevelValues& LevelValues() const noexcept { return levelValues_; }

  YSpectrumAnalyzerSettings settings;
  // The common reference level of the views' normalisation, written by their update.
  float normalizationLevel = 1.0f;
  // Frequency smoothing of the spectrum graphs, shared by all of them.
  YSpectrumSmoother smoother;
  // The stored comparison spectrum the comparison graph shows (linear amplitudes).
  std::array<float, kDisplayPoints> comparisonCurve{};
  // Told when the analyzer's display settings change.
  YEvent<YSpectrumAnalyzerChange> changeEvent;
  // "Prefiltering": the weighting in dB (-80 .. 20) over the display axis (x log10 of 20 Hz .. 20 kHz),
  // scaled by "Depth"; constructed flat at 0 dB.
  YEnvelope prefiltering;
  float sonogramAlphaFactor = 1.0f;  // "Alpha" of the "Sonogram" child
  // The stored display records of the four curve slots and of the comparison curve; the display
  // settings copy them into the graphs.
  std::array<YSpectrumCurveSettings, kCurveCount> curveSettings{
      YSpectrumCurveSettings::ForSlot(0), YSpectrumCurveSettings::ForSlot(1), YSpectrumCurveSettings::ForSlot(2),
      YSpectrumCurveSettings::ForSlot(3)};
  YSpectrumCurveSettings comparisonSettings = YSpectrumCurveSettings::ForComparison();
  // "Colors": the map the sonogram and the colour-value strips draw levels with.
  YLevelColors levelColors = kDefaultLevelColors;
  std::array<uint32_t, 2> viewColors{0xFF000000u, 0xFFFFFFFFu};

  // ---- Long-term measuring (YSpectrumAnalyzerMeasuring.cpp) ----
  static constexpr int32_t kCurvePoints = 1024;  // the curves' grid: 20 Hz .. 20 kHz, log-spaced
  // Sizes source for the analyzer's FFT size and overlap at rate and restarts it; a rate that is
  // not positive leaves it empty (adding then does nothing). Under the lock; allocates.
  void SetupMeasuring(YSpectrumMeasuringSource& source, double rate);
  // Restarts the accumulation, under the lock.
  void StartMeasuring(YSpectrumMeasuringSource& source);
  // The accumulated spectrum as kCurvePoints linear amplitudes on the grid (a sine of amplitude a
  // reads about a at its frequency); all 0 before the first complete frame. Under the lock.
  void FinishMeasuring(YSpectrumMeasuringSource& source, float* destination);
  // Audio thread: nothing while "Freeze" is on (or, without force, while the analyzer is not
  // active); else the block reduced to one channel by the channel mode (1: channel 1; 2 with two
  // or more channels: their average; otherwise channel 0) is added to source. Only tries the lock
  // (a block that meets a toggle is left out of the measurement); allocates nothing.
  void AccumulateBlock(const float* const* channels, int32_t count, int32_t channelCount,
                       YSpectrumMeasuringSource& source, bool force);
  // A curve as the analyzer shows it: the smoother's weighted average (the kernels that
  // ApplySmoothingSettings built from "Smoothness" and "MinSmoothness"; none copies), its ends
  // continued by the edge values. Linear in and out; in may be out. Under the lock; may allocate
  // at a new size (the command's thread, never the audio thread).
  void PrepareCurve(const float* in, float* out, int32_t count);
  // 20 log10 of each of kCurvePoints values, values below 1e-10 raised to 1e-10.
  static void CurveToDecibels(float* curve);
  // Saving: the kCurvePoints floats as the item's binary value (4096 bytes, little-endian).
  // Loading: 4096 bytes give the curve; n whole floats of another length are resampled linearly to
  // kCurvePoints; fewer than 4 bytes leave the curve as it was.
  static void StoreComparisonCurve(float* curve, const YStoreContext& context);
  // Advances sources A and B by count samples of silence (the owner sleeps), completing the frames
  // that fill: only while the analyzer is active, shown or enabled when hidden, and not frozen.
  // Audio thread; allocates nothing; only tries the lock.
  void AdvanceIdle(int32_t count) noexcept;
  // Whether a block was fed since the last call (GUI thread), and the flag cleared.
  bool TakeNewData() noexcept { return newData_.exchange(false, std::memory_order_relaxed); }
  // Asks every attached view to repaint (GUI thread, under the lock).
  void InvalidateViews();

 private:
  struct Extra {
    YAnalyzerSource source;
    int32_t slot = -1;
    YSpectrumGraph graph;
  };

  // Binds graph to the settings the pipeline reads (the smoother too unless withSmoother is false)
  // and lets its levels span the whole height.
  void BindGraph(YAnalyzerGraph& graph, bool withSmoother) noexcept;
  void BuildPrefilter();
  void PrepareReceivers();
  bool InputFeedRuns() const noexcept;
  bool OutputFeedRuns() const noexcept;
  void FeedSource(YAnalyzerSource& source, const float* x, int32_t n) noexcept;
  void AppendToFrames(YAnalyzerSource& source, const float* x, int32_t n) noexcept;
  bool PrepareSource(YAnalyzerSource& source) noexcept;
  void AnalyzeFrame(YAnalyzerSource& source, int32_t level) noexcept;
  void PassDown(YAnalyzerSource& source, int32_t level) noexcept;
  void FinishSpectrum(YAnalyzerSource& source, float* spectrum, int32_t level) noexcept;
  YAnalyzerSourceSettings SourceSettings() const noexcept;

  YLockable* lock_ = nullptr;
  std::atomic<bool> newData_{false};
  bool switchedOn_ = true;

  double sampleRate_ = 0.0;
  double analysisRate_ = 0.0;
  float powerScale_ = 0.0f;
  bool prefilterActive_ = false;
  std::array<float, kDisplayPoints> prefilterGains_{};
  YEnvelopeSegmentTable prefilterTable_;
  std::array<bool, kCurveCount> activeCurves_{};
  bool active_ = false;
  bool sonogramActive_ = false;
  int32_t appliedChannelMode_ = 0;
  std::array<YAnalyzerSource, 2> mainSources_;
  std::vector<std::unique_ptr<Extra>> extraSources_;
  std::vector<YSpectrumGraph*> ownerGraphs_;  // not owned

  std::array<std::array<YSpectrumGraph, 2>, kCurveCount> curveGraphs_{};
  Sonogram sonogramGraph_;
  YSpectrumGraph comparisonGraph_;
  std::vector<YSpectrumAnalyzerView*> views_;
  YSpectrumLevelValues levelValues_;
  int32_t appliedResolution_ = 0;
  bool resolutionApplied_ = false;  // the values have been built once
};

// Loads or saves an analyzer's persistent settings as attributes and children of context.item (the
// owner's analyzer item), by the context's direction. Each value is written only when it differs
// from what a missing key loads as ("WindowType" always), and a missing key loads that value, so a
// fresh analyzer keeps its own values until a load. Older "FFTSize", "Overlap" and
// "ShowComparison" keys are read, never written. A curve slot "AP"n and the "Sonogram" child are
// removed again when left empty. Runs under the owner's store lock; settings-tree failures pass
// through as YException.
void StoreAnalyzerSettings(YSpectrumAnalyzer& analyzer, const YStoreContext& context);
