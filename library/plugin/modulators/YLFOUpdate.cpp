// The modulator's share of the plug-in's GUI timer.
#include "core/system/YException.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "plugin/modulators/YLFO.h"

void YAudioPlugin::YLFO::ProcessUpdate() {
  YGuarded("YAudioPlugin::YLFO::ProcessUpdate", [&] {
    if (!YSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed)) return;
    // Test and post under one hold of the global lock, so two ticks never queue two redraws.
    YGlobalLockGuard hold;
    if (Signal.UpdatedEvent.GetCallbackCount() == 0 || Signal.UpdatedEvent.GetPendingCount() != 0) return;
    Signal.UpdatedEvent.PostPendingEvent(&GetDeferredCallQueue(), YSignalGeneratorEventArgs{nullptr, &Signal});
  });
}
