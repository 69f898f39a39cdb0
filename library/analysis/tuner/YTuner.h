// YTuner: the engine side of a tuner slot. One settings record drives a single-pitch detector and
// the poly-tuner; the plug-in core's analyzer block sets both up for its rate and hands each block's
// first channel to YTunerFeed.
//
//   YTuner tuner;
//   tuner.Setup(pluginLock, 48000.0);      // set-up thread: string targets and both frames
//   tuner.FeedBlock(channel, 512);         // audio thread: YTunerFeed
//
// Threads: the feed never waits: while the GUI holds the detector's lock (a reconfiguration) the
// block is skipped for both analysers.
#pragma once

#include <cstdint>

#include "analysis/tuner/YPitchDetector.h"
#include "analysis/tuner/YPolyTunerAnalyzer.h"
#include "model/base/YAnalyzerSlot.h"

class YTuner final : public YAnalyzerSlot {
 public:
  // Both analysers read settings.
  YTuner();

  // UpdateFactors, then both SetSampleRates; the tuner keeps its own lock and ignores analysisLock.
  void Setup(YLockable& analysisLock, double sampleRate) override;
  // The first channel of the block, through YTunerFeed.
  void Feed(const float* const* channels, int32_t length, int32_t count, int32_t series) override;
  void RefreshViews() override {}
  void FeedBlock(const float* channel, int32_t length) override;
  using YAnalyzerSlot::FeedBlock;

  YPitchDetectorSettings settings;
  YPitchDetector detector;
  YPolyTunerAnalyzer poly;
  bool singlePitchOnly = false;
};

// The block feed: the detector with "TunerEnabled"; then the poly-tuner with "PolyTunerEnabled", or
// with single-pitch-only and "TunerEnabled" both on. A block that finds the detector's lock held
// goes to neither. Audio thread; allocates nothing, throws nothing.
void YTunerFeed(YTuner& tuner, const float* samples, int32_t count) noexcept;
