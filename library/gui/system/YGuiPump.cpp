#include "gui/system/YGuiPump.h"

#include "core/system/YModule.h"
#include "gui/system/YMessageQueue.h"
#include "gui/system/YWindowSystem.h"

int32_t YGuiPump::PumpOnce(uint32_t budgetMs) {
  if (YMessageQueue::GetDispatchDepth() > 0) return system_->ProcessPendingMessages();
  const uint32_t start = GetMillisecondTimer();
  int32_t total = 0;
  // A round per millisecond of budget at most: on a stepped test clock the budget never runs out, and
  // a window that invalidates itself in every paint would keep the pump busy for ever.
  for (uint32_t round = 0; round < (budgetMs > 0 ? budgetMs : 1); ++round) {
    const int32_t dispatched = system_->ProcessPendingMessages();
    total += dispatched;
    if (dispatched == 0) break;
    if (GetMillisecondTimer() - start >= budgetMs) break;
  }
  return total;
}
