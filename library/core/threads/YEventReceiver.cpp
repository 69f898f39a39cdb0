#include "core/threads/YEventReceiver.h"

#include <cstring>
#include <new>

#include "core/threads/YLock.h"
#include "platform/YPlatformLock.h"

namespace {
// Advanced whenever a call ends that a disconnecting thread may be waiting for. One word for all
// receivers: the ending call must not touch its receiver after the count dropped, because the
// waiting thread may free it at once.
constinit std::atomic<uint32_t> gCallEndEpoch{0};
}  // namespace

// Frames live on the dispatching stacks.
constinit thread_local YEventReceiver::CallFrame* YEventReceiver::callFrames_ = nullptr;

YEventReceiver::~YEventReceiver() { DisconnectAll(); }

void YEventReceiver::AddSource(YEventSource* source) {
  YGlobalLockGuard hold;
  const int32_t count = sources_.Count();
  for (int32_t i = 0; i < count; ++i)
    if (sources_[i] == source) return;
  const int32_t capacity = yarray_detail::GrownCapacity(count, sources_.Capacity(), kInlineSources);
  if (capacity != sources_.Capacity()) sources_.SetCapacity(capacity);
  sources_[count] = source;
  sources_.SetCount(count + 1);
}

void YEventReceiver::RemoveSource(YEventSource* source) noexcept {
  YGlobalLockGuard hold;
  const int32_t count = sources_.Count();
  for (int32_t i = 0; i < count; ++i) {
    if (sources_[i] != source) continue;
    std::memmove(static_cast<void*>(sources_.Items() + i), sources_.Items() + i + 1,
                 static_cast<size_t>(count - i - 1) * sizeof(YEventSource*));
    sources_.SetCount(count - 1);
    try {
      sources_.SetCapacity(yarray_detail::ShrunkCapacity(count - 1, kInlineSources));
    } catch (const std::bad_alloc&) {
      // Keeping the larger block is harmless; only the saving is lost.
    }
    return;
  }
}

void YEventReceiver::DisconnectAll() noexcept {
  if (sources_.Count() != 0) {
    YGlobalLockGuard hold;
    // Each source removes its callbacks of this receiver and then calls RemoveSource, so every turn
    // takes the first source off the list.
    while (sources_.Count() > 0) sources_[0]->RemoveReceiver(this);
  }
  WaitForOtherCalls();
}

YEventReceiver::CallFrame* YEventReceiver::EnterCall(CallFrame& frame, YEventReceiver* receiver,
                                                     const YCallbackList* list) noexcept {
  frame.receiver = receiver;
  frame.list = list;
  frame.outer = callFrames_;
  frame.released = false;
  frame.listGone = false;
  frame.orphans = nullptr;
  callFrames_ = &frame;
  return &frame;
}

void YEventReceiver::LeaveCall(CallFrame& frame) noexcept { callFrames_ = frame.outer; }

YEventReceiver::CallFrame* YEventReceiver::AbandonCallsOf(const YCallbackList* list) noexcept {
  CallFrame* outermost = nullptr;
  for (CallFrame* frame = callFrames_; frame != nullptr; frame = frame->outer) {
    if (frame->list != list) continue;
    frame->listGone = true;
    outermost = frame;
  }
  return outermost;
}

void YEventReceiver::EndRemovedCall() noexcept {
  const uint32_t before = removedCalls_.fetch_sub(1, std::memory_order_seq_cst);
  if ((before & kCallsWaiting) != 0) {
    gCallEndEpoch.fetch_add(1, std::memory_order_seq_cst);
    YPlatformWakeWord(gCallEndEpoch, true);
  }
}

void YEventReceiver::WaitForOtherCalls() noexcept {
  // This thread's own calls of the receiver cannot end while it waits here: let go of them, so
  // they are not waited for and do not touch the receiver when they return. Every one of them was
  // counted, because all of the receiver's entries are marked removed by now.
  uint32_t own = 0;
  for (CallFrame* frame = callFrames_; frame != nullptr; frame = frame->outer) {
    if (frame->receiver == this && !frame->released) {
      frame->released = true;
      ++own;
    }
  }
  if (own != 0) removedCalls_.fetch_sub(own, std::memory_order_seq_cst);
  if ((removedCalls_.load(std::memory_order_seq_cst) & kCallsMask) == 0) return;
  // The flag stays set: clearing it could strand a second thread waiting on the same receiver, and
  // it costs only a wake-up per removed call from here on.
  removedCalls_.fetch_or(kCallsWaiting, std::memory_order_seq_cst);
  for (;;) {
    // Reading the epoch before the count: an ending call that the count test misses has not yet
    // advanced the epoch, so the sleep returns at once when it does.
    const uint32_t epoch = gCallEndEpoch.load(std::memory_order_seq_cst);
    if ((removedCalls_.load(std::memory_order_seq_cst) & kCallsMask) == 0) return;
    YPlatformWaitWord(gCallEndEpoch, epoch);
  }
}
