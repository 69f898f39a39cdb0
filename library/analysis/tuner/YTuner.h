// YTuner: the engine side of a tuner slot. One settings record drives a single-pitch detector and
// the poly-tuner; the plug-in core's analyzer block sets both up for its rate and hands each block's
// first channel to YTunerFeed.
//
//   YTuner tuner;
//   tuner.Setup(pluginLock, 48000.0);      // set-up thread: string targets and both frames
//   tuner.FeedBlock(channel, 512);         // audio thread: YTunerFeed
//
// Threads: both analysers run under the detector's feed lock, which the feed only tries: while the
// GUI holds it or waits for it (a reconfiguration) the block is skipped for both, so the GUI waits
// for the block in progress at most. What the GUI reads and sets between reconfigurations passes
// without that lock: the detector's frequency and settings by hand-over (YPitchDetector.h), the
// poly-tuner's flags and deviations as atomics (YPolyTunerAnalyzer.h).
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/tuner/YPitchDetector.h"
#include "analysis/tuner/YPolyTunerAnalyzer.h"
#include "model/base/YAnalyzerSlot.h"

class YTuner;

// What the tuner asks of a view that shows it (the GUI's tuner display; tests fake it).
class YTunerView {
 public:
  YTunerView() = default;
  YTunerView(const YTunerView&) = delete;
  YTunerView& operator=(const YTunerView&) = delete;
  virtual ~YTunerView() = default;
  // The editor's tick: repaint when the view shows a running tuner. GUI thread.
  virtual void RequestRepaint() = 0;
  // The tuner is being deleted: the view forgets it and must not detach any more.
  virtual void OnTunerDeleted(YTuner& tuner) noexcept { (void)tuner; }
};

class YTuner final : public YAnalyzerSlot {
 public:
  // Both analysers read settings.
  YTuner();
  // The attached views forget the tuner.
  ~YTuner() override;
  YTuner(const YTuner&) = delete;
  YTuner& operator=(const YTuner&) = delete;

  // UpdateFactors, then both SetSampleRates; the tuner keeps its own lock and ignores analysisLock.
  void Setup(YLockable& analysisLock, double sampleRate) override;
  // The first channel of the block, through YTunerFeed.
  void Feed(const float* const* channels, int32_t length, int32_t count, int32_t series) override;
  // RequestRepaint on every attached view.
  void RefreshViews() override;
  void FeedBlock(const float* channel, int32_t length) override;
  using YAnalyzerSlot::FeedBlock;

  // GUI thread; a view attached twice is kept once, one not attached is ignored.
  void AttachView(YTunerView* view);
  void DetachView(YTunerView* view) noexcept;

  YPitchDetectorSettings settings;
  YPitchDetector detector;
  YPolyTunerAnalyzer poly;
  bool singlePitchOnly = false;

 private:
  std::vector<YTunerView*> views_;
};

// The block feed: the detector with "TunerEnabled"; then the poly-tuner with "PolyTunerEnabled", or
// with single-pitch-only and "TunerEnabled" both on. A block that finds the detector's lock held
// goes to neither, and so does one while a reconfiguration waits for it. Audio thread; allocates
// nothing, throws nothing.
void YTunerFeed(YTuner& tuner, const float* samples, int32_t count) noexcept;
