// YAnalyzerBlock: what the plug-in core needs of the editor's analyzer block: sixteen slots, each
// with an optional spectrum analyzer and an optional tuner, an active switch and the block's own
// lock. The analysis and editor layers implement it; the plug-in only owns one (SetAnalyzerBlock)
// and drives it: the set-up gives every analyzer the processing rate, the block processing feeds it
// and the GUI-side update refreshes its views.
//
//   class SpectrumSlot : public YAnalyzerSlot { ... };      // analysis layer
//   plugin.SetAnalyzerBlock(std::make_unique<EditorAnalyzers>(...));
//   plugin.SetupAnalyzers(true);                            // every analyzer at the processing rate
//
// Threads: the block's lock guards its slots. Set-up takes it on a host or GUI thread (never under
// the EditorLock); the feed takes it on the audio thread, the view refresh on the GUI thread.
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

enum class YAnalyzerKind : uint8_t { Spectrum, Tuner };

class YAnalyzerBlock {
 public:
  static constexpr int32_t kSlotCount = 16;

  virtual ~YAnalyzerBlock() = default;
  virtual YLockable& GetLock() = 0;
  // Off while the editor that shows the analyzers is closed (unless they run hidden).
  virtual bool IsActive() const = 0;
  // The slot's analyzer of the kind; null when the slot has none. index is 0 ... kSlotCount - 1.
  virtual YAnalyzerSlot* GetAnalyzer(int32_t index, YAnalyzerKind kind) = 0;
};
