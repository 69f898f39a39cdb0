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
// the EditorLock); the feed takes it on the audio thread, the view refresh on the GUI thread; the
// editor's teardown takes it under the EditorLock and takes the analyzers out of their slots.
#pragma once

#include <cstdint>
#include <memory>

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
  // The editor that shows the analyzers opens (on) or goes (off). A block whose switch belongs to
  // someone else ignores it.
  virtual void SetActive(bool active) { (void)active; }
  // Under the block's lock (taken here too): the slot's analyzer of the kind leaves the slot, which
  // is empty from then on, and the caller owns it, to delete once it has let go of the lock. Null
  // when the slot has none, or for a block that does not own its analyzers.
  virtual std::unique_ptr<YAnalyzerSlot> TakeAnalyzer(int32_t index, YAnalyzerKind kind) {
    (void)index;
    (void)kind;
    return nullptr;
  }
};
