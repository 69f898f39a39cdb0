// YMeters: the meters panel of one processor (a dynamics module, each modulator). It owns the
// analysers that the audio side feeds (YLevelHistory), the bar meters (YLevelMeter) and the
// time-graph curves (YMeterGraphSeries) that show them, fans set-up and resets out to them, and
// answers per block whether a meter or a curve needs data at all.
//
//   YMeters panel;
//   source.Create(YString("Level"), YString("Level"));
//   source.Register(panel);            // the panel owns the source's objects from here on
//   panel.SetLock(&processorLock);
//   panel.Setup(2, 48000.0);           // set-up: channels and rate go to every object
//   panel.Reset();
//   panel.SetInUse(true);              // the editor puts the panel to use
//   if (panel.IsSeriesShown(series)) ...  // audio thread, per block
//
// This is the data side: the controls are reached through YMeterView (two views, the panel control,
// the style control, a detached view), and the meter controls themselves, the bars and the painting
// come with the editor. Store keeps the panel settings, the four guide levels and every item's and
// curve's settings in the owner's "Meters" child; a panel not in use keeps the loaded item verbatim.
//
// Ownership: everything registered, the period detector and the detached view are deleted by the
// panel's destructor; sources keep only pointers; the views, the panel control, the style control
// and the lock are borrowed. Threads: Setup, Reset, Store and registration on the set-up side (Reset
// under the lock link, waiting); Update on the GUI thread; the shown tests read relaxed atomic flags
// from any thread. Errors: Setup throws YException "Invalid channel count." or "Invalid sample
// rate." (kErrorInvalidArgument) before changing anything; loading a guide child without "value"
// throws "Could not find required attribute (value).".
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/containers/YPointerArray.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"
#include "dsp/spectral/YSpectralFrameSettings.h"
#include "model/graph/YHorizontalValueMarker.h"
#include "model/meters/YMeterGraphCurve.h"
#include "model/meters/YMeterView.h"

class YLevelHistory;
class YMeterItem;
class YMeterGraphSeries;
class YSpectralFrameProcessor;
struct YStoreContext;

class YMeters : public YEventReceiver {
 public:
  static constexpr char kObjectName[] = "Meters";
  static constexpr int32_t kMaximumChannels = 8;
  static constexpr int32_t kDefaultLevelFloor = -40;
  static constexpr double kDefaultSecondsPerPixel = 0.005;
  // Far above any audio rate, and low enough that two seconds of samples fit an int32.
  static constexpr double kMaximumSampleRate = 1.0e8;
  // The longest pixel of the time graph, in seconds of samples.
  static constexpr double kMaximumSecondsPerPixel = 10.0;
  static constexpr int32_t kGuideCount = 4;
  // Storage options: bit 0 stores "DetectSecondsPerPixel" and runs the period detector, bit 1
  // stores "TempoSyncValue".
  static constexpr uint8_t kStoreDetectSecondsPerPixel = 1;
  static constexpr uint8_t kStoreTempoSync = 2;
  // Time-graph option bit 0: "TimeGraphStatic" is stored.
  static constexpr uint8_t kStoreTimeGraphStatic = 1;
  // Feature bit 3: "Mode" is stored (with a panel control).
  static constexpr uint8_t kFeatureStoreMode = 8;
  // Meter flags: horizontal layout, a readout, a readout per channel, the second number format.
  static constexpr uint8_t kMeterHorizontal = 1;
  static constexpr uint8_t kMeterReadout = 2;
  static constexpr uint8_t kMeterChannelReadouts = 4;
  static constexpr uint8_t kMeterSecondFormat = 8;
  // The period detector's analysis: its frame covers about this many seconds.
  static constexpr double kPeriodFrameSeconds = 0.08533333333333333;

  YMeters();
  ~YMeters() override;

  // Displayed channels = min(channels, channel limit), the first displayed channel moved so that
  // they fit; then SetSampleRate.
  void Setup(int32_t channels, double sampleRate);
  // Samples per pixel = SecondsPerPixel x rate rounded to the nearest (ties to even), at least 1 and
  // at most ten seconds of samples; from a rate of 1 Hz on, every analyser, meter and curve gets
  // (displayed channels, rate); then the period detector is set up and both views repaint.
  void SetSampleRate(double sampleRate);
  // Under the lock link (when set): every analyser and meter item back to its reset state. Curves
  // keep their history (it lives in the analysers). Then both views repaint.
  void Reset();
  // GUI side, periodically: refreshes "shown" from the panel control, then (in use, unpaused,
  // enabled and shown or detached) the curves and the meters of the visible view; repaints both
  // views. Nothing below a rate of 1 Hz.
  void Update();
  // Saving or loading the panel's settings into context.item (see the class comment).
  void Store(const YStoreContext& context);
  // The four guide levels as "Guide0" .. "Guide3" (attribute or child item with "value").
  void StoreGuides(const YStoreContext& context);

  // The period detector (owned; null until an owner supplies one) and its analysis settings. With
  // storage-option bit 0 set it is configured at every rate change: frame size the power of two
  // nearest to kPeriodFrameSeconds of samples, overlap 0.8.
  void SetPeriodDetector(std::unique_ptr<YSpectralFrameProcessor> detector);
  [[nodiscard]] YSpectralFrameProcessor* GetPeriodDetector() const noexcept { return periodDetector_.get(); }
  [[nodiscard]] const YSpectralFrameSettings& GetPeriodSettings() const noexcept { return periodSettings_; }
  void SetupPeriodDetector();

  // Borrowed views (null: none): the meters view and the time-graph view, the panel control that
  // hosts both (its presence decides the "Mode" setting and which view Update refreshes), and the
  // style control whose colours the curves follow.
  void SetViews(YMeterView* metersView, YMeterView* timeGraphView) noexcept {
    metersView_ = metersView;
    timeGraphView_ = timeGraphView;
  }
  void SetPanelControl(YMeterView* control) noexcept {
    panelControl_ = control;
    hasPanelControl_ = control != nullptr;
  }
  [[nodiscard]] YMeterView* GetPanelControl() const noexcept { return panelControl_; }
  void SetStyleControl(YMeterView* control) noexcept { styleControl_ = control; }
  [[nodiscard]] YMeterView* GetStyleControl() const noexcept { return styleControl_; }
  // An owned view detached from the panel; while present the panel counts as visible.
  void SetDetachedView(std::unique_ptr<YMeterView> view) noexcept {
    detachedView_ = std::move(view);
    hasDetachedView_ = detachedView_ != nullptr;
  }

  // Registration: the panel becomes the object's owner and deletes it with itself.
  void AddAnalyser(YLevelHistory* analyser);
  void AddMeterItem(YMeterItem* item);
  void AddGraphSeries(YMeterGraphSeries* series);

  // Whether the audio side feeds the meter or the curve this block.
  [[nodiscard]] bool IsMeterShown(const YMeterItem& item) const noexcept;
  [[nodiscard]] bool IsSeriesShown(const YMeterGraphSeries& series) const noexcept;

  [[nodiscard]] const char* GetName() const noexcept { return kObjectName; }
  [[nodiscard]] double GetSampleRate() const noexcept { return sampleRate_; }
  [[nodiscard]] int32_t GetDisplayedChannels() const noexcept { return displayedChannels_; }
  [[nodiscard]] int32_t GetFirstDisplayedChannel() const noexcept { return firstDisplayedChannel_; }
  // The editor's choice; the next Setup moves it so that the displayed channels fit.
  void SetFirstDisplayedChannel(int32_t channel) noexcept { firstDisplayedChannel_ = std::max(channel, 0); }
  [[nodiscard]] int32_t GetSamplesPerPixel() const noexcept { return samplesPerPixel_; }
  [[nodiscard]] double GetSecondsPerPixel() const noexcept { return secondsPerPixel_; }
  // A non-finite value is taken as the default 0.005; the next rate change applies it.
  void SetSecondsPerPixel(double seconds) noexcept {
    secondsPerPixel_ = std::isfinite(seconds) ? seconds : kDefaultSecondsPerPixel;
  }
  // The most channels shown and fed to the graphs (8).
  [[nodiscard]] int32_t GetChannelMaximum() const noexcept { return channelMaximum_; }
  // The lowest level in dB the meters and histories show.
  [[nodiscard]] int32_t GetLevelFloor() const noexcept { return levelFloor_; }

  // The owner's or editor's flags that the shown tests read (relaxed atomics: the audio thread reads
  // them per block while the GUI thread changes them).
  [[nodiscard]] bool IsInUse() const noexcept { return inUse_.load(std::memory_order_relaxed); }
  void SetInUse(bool inUse) noexcept { inUse_.store(inUse, std::memory_order_relaxed); }
  [[nodiscard]] bool IsEnabled() const noexcept { return enabled_.load(std::memory_order_relaxed); }
  void SetEnabled(bool enabled) noexcept { enabled_.store(enabled, std::memory_order_relaxed); }
  // The pause is the time-graph cursor's.
  [[nodiscard]] bool IsPaused() const noexcept { return cursor_.IsPaused(); }
  void SetPaused(bool paused) noexcept { cursor_.SetPaused(paused); }
  // The graph object that marks the column a static time graph writes (the editor attaches it to
  // its time graph); Update moves it to the static write position.
  [[nodiscard]] YTimeGraphCursor& GetTimeGraphCursor() noexcept { return cursor_; }
  // Whether the panel's view is visible with a non-empty size.
  [[nodiscard]] bool IsShown() const noexcept { return shown_.load(std::memory_order_relaxed); }
  void SetShown(bool shown) noexcept { shown_.store(shown, std::memory_order_relaxed); }
  // A view detached from the panel counts as visible even while the panel's own view is hidden.
  void SetHasDetachedView(bool present) noexcept { hasDetachedView_ = present; }
  // Whether a control hosts both views with the switch between meters and time graph.
  void SetHasPanelControl(bool present) noexcept { hasPanelControl_ = present; }
  // false: the meters view, true: the time graph. The owner may redirect the flag to one of its own.
  [[nodiscard]] bool GetMode() const noexcept { return *mode_; }
  void SetMode(bool mode) noexcept { *mode_ = mode; }
  void SetModeLink(bool* link) noexcept { mode_ = link != nullptr ? link : &ownMode_; }
  [[nodiscard]] bool GetProcessHiddenGraphs() const noexcept { return processHiddenGraphs_; }
  void SetProcessHiddenGraphs(bool process) noexcept { processHiddenGraphs_ = process; }

  // Stored settings without a behaviour of their own here (the time graph reads them).
  [[nodiscard]] bool GetDetectSecondsPerPixel() const noexcept { return detectSecondsPerPixel_; }
  void SetDetectSecondsPerPixel(bool detect) noexcept { detectSecondsPerPixel_ = detect; }
  [[nodiscard]] int32_t GetTempoSyncValue() const noexcept { return tempoSyncValue_; }
  void SetTempoSyncValue(int32_t value) noexcept { tempoSyncValue_ = value; }
  [[nodiscard]] double GetGuideLevel(int32_t index) const noexcept { return guideLevels_[static_cast<size_t>(index & 3)]; }
  void SetGuideLevel(int32_t index, double level) noexcept { guideLevels_[static_cast<size_t>(index & 3)] = level; }
  // The guide line of level index & 3: a horizontal mark bound to the level, in style colour 2,
  // for the editor to attach to its time graph.
  [[nodiscard]] YHorizontalValueMarker& GetGuide(int32_t index) noexcept { return guides_[static_cast<size_t>(index & 3)]; }
  // The option bytes (see the constants).
  [[nodiscard]] uint8_t GetStorageOptions() const noexcept { return storageOptions_; }
  void SetStorageOptions(uint8_t options) noexcept { storageOptions_ = options; }
  [[nodiscard]] uint8_t GetTimeGraphOptions() const noexcept { return timeGraphOptions_; }
  void SetTimeGraphOptions(uint8_t options) noexcept { timeGraphOptions_ = options; }
  [[nodiscard]] uint8_t GetFeatureFlags() const noexcept { return featureFlags_; }
  void SetFeatureFlags(uint8_t flags) noexcept { featureFlags_ = flags; }
  [[nodiscard]] uint8_t GetMeterFlags() const noexcept { return meterFlags_; }
  void SetMeterFlags(uint8_t flags) noexcept { meterFlags_ = flags; }
  // The meter controls' layout values: caption setting (1), readout control type (0), readout width
  // (40), label width in horizontal layout (80) and a further size (30).
  [[nodiscard]] int32_t GetMeterLayoutValue(int32_t index) const noexcept { return meterLayout_[static_cast<size_t>(index) % 5]; }
  // The settings a panel not in use keeps verbatim, and whether they came from a load.
  [[nodiscard]] const YXMLItem& GetSettingsCopy() const noexcept { return settingsCopy_; }
  [[nodiscard]] bool HoldsLoadedSettings() const noexcept { return holdsLoadedSettings_; }

  // The hand-over flag: a static time graph is swept in place; the analysers then hand their write
  // position to the panel instead of to the curve.
  [[nodiscard]] bool IsTimeGraphStatic() const noexcept { return timeGraphStatic_; }
  void SetTimeGraphStatic(bool isStatic) noexcept { timeGraphStatic_ = isStatic; }
  [[nodiscard]] int32_t GetStaticWritePosition() const noexcept { return staticWritePosition_; }
  void SetStaticWritePosition(int32_t position) noexcept { staticWritePosition_ = position; }

  // The owning processor's lock, under which Reset runs and the audio side feeds; not owned.
  void SetLock(YLockable* lock) noexcept { lock_ = lock; }
  [[nodiscard]] YLockable* GetLock() const noexcept { return lock_; }

  [[nodiscard]] int32_t GetAnalyserCount() const noexcept { return analysers_.Count(); }
  [[nodiscard]] YLevelHistory* GetAnalyser(int32_t index) const noexcept { return analysers_[index]; }
  [[nodiscard]] int32_t GetMeterItemCount() const noexcept { return meterItems_.Count(); }
  [[nodiscard]] YMeterItem* GetMeterItem(int32_t index) const noexcept { return meterItems_[index]; }
  [[nodiscard]] int32_t GetGraphSeriesCount() const noexcept { return graphSeries_.Count(); }
  [[nodiscard]] YMeterGraphSeries* GetGraphSeries(int32_t index) const noexcept { return graphSeries_[index]; }
  [[nodiscard]] const YPointerArray<YLevelHistory>& GetAnalysers() const noexcept { return analysers_; }
  [[nodiscard]] const YPointerArray<YMeterItem>& GetMeterItems() const noexcept { return meterItems_; }
  [[nodiscard]] const YPointerArray<YMeterGraphSeries>& GetGraphSeriesList() const noexcept { return graphSeries_; }

 private:
  // Throws "Invalid sample rate." for a rate outside 0 .. kMaximumSampleRate (NaN included).
  static void CheckSampleRate(double sampleRate);
  // In use, unpaused, enabled and visible: the first four conditions of both shown tests.
  [[nodiscard]] bool IsLive() const noexcept;
  void RepaintViews() const;

  // Declared in the order the destructor releases them backwards: the settings copy first, then
  // the lists, the period detector and the detached view.
  std::atomic<bool> inUse_{false};
  YMeterView* metersView_ = nullptr;
  YMeterView* timeGraphView_ = nullptr;
  YMeterView* panelControl_ = nullptr;
  YMeterView* styleControl_ = nullptr;
  double sampleRate_ = 0.0;
  int32_t displayedChannels_ = 2;
  int32_t firstDisplayedChannel_ = 0;
  int32_t samplesPerPixel_ = 0;
  YTimeGraphCursor cursor_;
  std::unique_ptr<YMeterView> detachedView_;
  bool hasDetachedView_ = false;
  bool hasPanelControl_ = false;
  std::unique_ptr<YSpectralFrameProcessor> periodDetector_;
  YSpectralFrameSettings periodSettings_;
  YLockable* lock_ = nullptr;
  YPointerArray<YLevelHistory> analysers_;
  YPointerArray<YMeterItem> meterItems_;
  YPointerArray<YMeterGraphSeries> graphSeries_;
  bool detectSecondsPerPixel_ = false;
  int32_t tempoSyncValue_ = 0;
  std::array<double, kGuideCount> guideLevels_{1.0, 1.0, 1.0, 1.0};
  // After the levels they are bound to.
  std::array<YHorizontalValueMarker, kGuideCount> guides_;
  YXMLItem settingsCopy_{YString("Meters")};
  bool holdsLoadedSettings_ = false;
  std::atomic<bool> enabled_{true};
  std::atomic<bool> shown_{true};
  bool ownMode_ = false;
  bool* mode_ = &ownMode_;
  bool timeGraphStatic_ = true;
  uint8_t timeGraphOptions_ = kStoreTimeGraphStatic;
  int32_t channelMaximum_ = kMaximumChannels;
  int32_t staticWritePosition_ = 0;
  bool processHiddenGraphs_ = false;
  uint8_t meterFlags_ = kMeterReadout;
  std::array<int32_t, 5> meterLayout_{1, 0, 40, 80, 30};
  double secondsPerPixel_ = kDefaultSecondsPerPixel;
  uint8_t storageOptions_ = 0;
  int32_t levelFloor_ = kDefaultLevelFloor;
  uint8_t featureFlags_ = 0x1F;
};
