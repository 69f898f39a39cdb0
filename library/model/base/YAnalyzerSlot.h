// YAnalyzerSlot: one analyzer (a spectrum analyzer or a tuner) as the layers below the analysis
// see it: the plug-in core's analyzer block (model/base/YAnalyzerBlock.h) drives its slots through
// it, and the dynamic-band equalizer sets up and refreshes the two analyzers attached to it. The
// analysis layer implements it.
//
// Threads: as each operation says; the owner's lock guards the calls.
#pragma once

#include <cstdint>

class YLockable;

// One analyzer of a slot: a spectrum analyzer or a tuner.
class YAnalyzerSlot {
 public:
  virtual ~YAnalyzerSlot() = default;
  // Prepares the analysis for sampleRate (the processing rate), from scratch even when the rate is
  // unchanged. analysisLock is the lock the analyzer takes while it analyses (the plug-in's
  // PluginLock); a tuner has its own and ignores it. Runs under the block's lock.
  virtual void Setup(YLockable& analysisLock, double sampleRate) = 0;
  // One block of count channels of length samples; series -1 for a single series. Audio thread,
  // under the block's lock; allocates nothing.
  virtual void Feed(const float* const* channels, int32_t length, int32_t count, int32_t series) = 0;
  // Repaints the views attached to the analyzer (one that is not running repaints nothing). GUI
  // thread, under the block's lock.
  virtual void RefreshViews() = 0;
  // The hand-over after a block (YAudioPlugin::FeedAnalyzers): what the modules collected for the
  // slot, length samples of count channels. A spectrum analyzer gets the three sources it may
  // choose its series from; a tuner gets the first channel. Each kind takes the form that concerns
  // it and decides itself whether it analyses now. Audio thread, under the block's lock; allocates
  // nothing.
  virtual void FeedBlock(const float* const* source0, const float* const* source1, const float* const* source2,
                         int32_t length, int32_t count) {
    (void)source0;
    (void)source1;
    (void)source2;
    (void)length;
    (void)count;
  }
  virtual void FeedBlock(const float* channel, int32_t length) {
    (void)channel;
    (void)length;
  }
};
