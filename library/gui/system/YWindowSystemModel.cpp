#include "gui/system/YWindowSystemModel.h"

#include "core/system/YModule.h"
#include "gui/controls/base/YControl.h"
#include "gui/system/YGuiPump.h"
#include "gui/system/YMessageLoopCounterGuard.h"
#include "gui/system/YMessageQueue.h"
#include "platform/YPlatformThread.h"

namespace {

constexpr int32_t kMaxMessagesPerPump = 1024;
// Paint and timer messages regenerate themselves; ten in a row is where a pump gives control back.
constexpr int32_t kMaxPaintTimerRun = 10;

int64_t WindowTag(const YControl& window) noexcept { return reinterpret_cast<int64_t>(&window); }

bool IsEndOf(const YMessage& message, const YControl& window) noexcept {
  return message.message == kMessageUser && message.lParam == WindowTag(window);
}

}  // namespace

int32_t YWindowSystemModel::ProcessPendingMessages() {
  if (PendingMessagesEnabled().load(std::memory_order_acquire) == 0) return 0;
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  int32_t dispatched = 0;
  int32_t run = 0;
  YMessage message;
  while (dispatched < kMaxMessagesPerPump && queue.Peek(message, YPeekMode::Remove)) {
    if (message.message == kMessageQuit) {
      queue.PostQuit(0);
      break;
    }
    const bool paintOrTimer = message.message == kMessagePaint || message.message == kMessageTimer;
    const bool last = paintOrTimer && run >= kMaxPaintTimerRun;
    run = paintOrTimer ? run + 1 : 0;
    queue.Dispatch(message);
    ++dispatched;
    if (last) break;
  }
  return dispatched;
}

void YWindowSystemModel::RunModalLoop(YControl& window) {
  SetModalLoopStart(GetMillisecondTimer());
  if (YGuiPump::IsOnPumpFiber()) {
    RunModalLoopOnPumpFiber(window);
    return;
  }
  // A loop waits on the fiber, so this thread's loop is a host's, and this call came from the
  // host's own stack (a host callback): a loop here would hold the host. It ends at once, cancelled.
  if (YGuiPump::HasWaitingModalLoop()) {
    if (window.GetModalResult() == 0) window.SetModalResult(2);
    return;
  }
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  YMessage message;
  for (;;) {
    if (!queue.Get(message)) return;
    if (window.GetModalResult() != 0) {
      if (!IsEndOf(message, window)) queue.PutBack(message);
      return;
    }
    if (IsEndOf(message, window)) return;
    queue.Dispatch(message);
    if (window.GetModalResult() != 0) return;
  }
}

// The loop above, inside a turn of a host's loop: it never waits. With nothing to do, or after as
// much as one pump takes, it gives the thread back to the host until the next turn.
void YWindowSystemModel::RunModalLoopOnPumpFiber(YControl& window) {
  const YGuiPump::ModalLoopScope scope(*this, window);
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  YMessage message;
  int32_t taken = 0;
  int32_t run = 0;
  for (;;) {
    if (!queue.Peek(message, YPeekMode::Remove)) {
      if (window.GetModalResult() != 0) return;
      YGuiPump::YieldToHost();
      taken = run = 0;
      continue;
    }
    if (message.message == kMessageQuit) return;
    if (window.GetModalResult() != 0) {
      if (!IsEndOf(message, window)) queue.PutBack(message);
      return;
    }
    if (IsEndOf(message, window)) return;
    const bool paintOrTimer = message.message == kMessagePaint || message.message == kMessageTimer;
    queue.Dispatch(message);
    YGuiPump::CountDispatched();
    if (window.GetModalResult() != 0) return;
    run = paintOrTimer ? run + 1 : 0;
    if (++taken >= kMaxMessagesPerPump || run > kMaxPaintTimerRun) {
      YGuiPump::YieldToHost();
      taken = run = 0;
    }
  }
}

void YWindowSystemModel::EndModalLoop(YControl& window, int32_t result) {
  if (window.GetModalResult() != 0) return;
  window.SetModalResult(result);
  const uint64_t handle = GetNativeHandle(window);
  if (handle != 0 && YMessageQueue::PostMessage(handle, kMessageUser, 0, WindowTag(window))) return;
  YMessage end;
  end.message = kMessageUser;
  end.lParam = WindowTag(window);
  YMessageQueue::ForCurrentThread().Post(end);
}

void YWindowSystemModel::RunMessageLoop() {
  YMessageLoopCounterGuard entry(*this, YLoopGuardKind::Count);
  YMessageQueue& queue = YMessageQueue::ForCurrentThread();
  YMessage message;
  while (queue.Get(message)) queue.Dispatch(message);
}

void YWindowSystemModel::Quit() { YMessageQueue::ForCurrentThread().PostQuit(0); }

int YWindowSystemModel::GetEventDescriptor() const { return backEnd_->GetEventDescriptor(); }

void YWindowSystemModel::AdoptGuiThread() {
  backEnd_->AdoptCurrentThread();
  guiThread_ = YPlatformGetThreadId();
}
