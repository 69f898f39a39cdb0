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

#include "model/base/YAnalyzerSlot.h"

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
