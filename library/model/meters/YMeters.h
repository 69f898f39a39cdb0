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
//   if (panel.IsSeriesShown(series)) ...  // audio thread, plain flags
//
// This is the data side only: the views, the stored settings and the periodic refresh belong to the
// editor. Ownership: everything registered is deleted by the panel's destructor; sources keep only
// pointers. Threads: Setup, Reset and registration on the set-up side (Reset under the lock link,
// waiting); the shown tests read plain flags from any thread. Errors: Setup throws YException
// "Invalid channel count." or "Invalid sample rate." (kErrorInvalidArgument) before changing anything.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/threads/YEventReceiver.h"
#include "core/threads/YLock.h"

class YLevelHistory;
class YMeterItem;
class YMeterGraphSeries;

class YMeters : public YEventReceiver {
 public:
  static constexpr char kObjectName[] = "Meters";
  static constexpr int32_t kMaximumChannels = 8;
  static constexpr int32_t kDefaultLevelFloor = -40;
  static constexpr double kDefaultSecondsPerPixel = 0.005;
  // Far above any audio rate, and low enough that two seconds of samples fit an int32.
  static constexpr double kMaximumSampleRate = 1.0e8;

  YMeters();
  ~YMeters() override;

  // Displayed channels = min(channels, channel limit), the first displayed channel moved so that
  // they fit; then SetSampleRate.
  void Setup(int32_t channels, double sampleRate);
  // Samples per pixel = SecondsPerPixel x rate rounded to the nearest (ties to even), at least 1;
  // from a rate of 1 Hz on, every analyser, meter and curve gets (displayed channels, rate).
  void SetSampleRate(double sampleRate);
  // Under the lock link (when set): every analyser and meter item back to its reset state. Curves
  // keep their history (it lives in the analysers).
  void Reset();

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
  [[nodiscard]] int32_t GetSamplesPerPixel() const noexcept { return samplesPerPixel_; }
  [[nodiscard]] double GetSecondsPerPixel() const noexcept { return secondsPerPixel_; }
  void SetSecondsPerPixel(double seconds) noexcept { secondsPerPixel_ = seconds; }
  // The most channels shown and fed to the graphs (8).
  [[nodiscard]] int32_t GetChannelMaximum() const noexcept { return channelMaximum_; }
  // The lowest level in dB the meters and histories show.
  [[nodiscard]] int32_t GetLevelFloor() const noexcept { return levelFloor_; }

  // The owner's or editor's flags that the shown tests read.
  [[nodiscard]] bool IsInUse() const noexcept { return inUse_; }
  void SetInUse(bool inUse) noexcept { inUse_ = inUse; }
  [[nodiscard]] bool IsEnabled() const noexcept { return enabled_; }
  void SetEnabled(bool enabled) noexcept { enabled_ = enabled; }
  [[nodiscard]] bool IsPaused() const noexcept { return paused_; }
  void SetPaused(bool paused) noexcept { paused_ = paused; }
  // Whether the panel's view is visible with a non-empty size.
  [[nodiscard]] bool IsShown() const noexcept { return shown_; }
  void SetShown(bool shown) noexcept { shown_ = shown; }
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

 private:
  // Throws "Invalid sample rate." for a rate outside 0 .. kMaximumSampleRate (NaN included).
  static void CheckSampleRate(double sampleRate);
  // In use, unpaused, enabled and visible: the first four conditions of both shown tests.
  [[nodiscard]] bool IsLive() const noexcept;

  bool inUse_ = false;
  double sampleRate_ = 0.0;
  int32_t displayedChannels_ = 2;
  int32_t firstDisplayedChannel_ = 0;
  int32_t samplesPerPixel_ = 0;
  bool paused_ = false;  // the time-graph cursor's pause
  bool hasDetachedView_ = false;
  bool hasPanelControl_ = false;
  YLockable* lock_ = nullptr;
  YPointerArray<YLevelHistory> analysers_;
  YPointerArray<YMeterItem> meterItems_;
  YPointerArray<YMeterGraphSeries> graphSeries_;
  bool enabled_ = true;
  bool shown_ = true;
  bool ownMode_ = false;
  bool* mode_ = &ownMode_;
  bool timeGraphStatic_ = true;
  int32_t channelMaximum_ = kMaximumChannels;
  int32_t staticWritePosition_ = 0;
  bool processHiddenGraphs_ = false;
  double secondsPerPixel_ = kDefaultSecondsPerPixel;
  int32_t levelFloor_ = kDefaultLevelFloor;
};
