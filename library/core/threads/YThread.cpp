/*
 * Runs a YThread's work on a system thread and controls that thread's life. A new thread waits at
 * a closed gate; Start resets the state and opens the gate, and YThreadProc then fires the started
 * event, calls Run and OnFinished, and posts the finished event. handle_ and closing_ change only
 * under lock_, while state_ and stopRequest_ are atomics that the thread uses without it. Whoever
 * ends a thread takes handle_ out under the lock and joins after releasing it.
 */
#include "core/threads/YThread.h"

#include <cstdio>
#include <string>

#include "core/system/YException.h"
#include "platform/YPlatformThread.h"

namespace {

void LogToStandardError(const YString& text) {
  const std::string line = text.ToUTF8() + "\n";
  std::fputs(line.c_str(), stderr);
}

std::atomic<YThreadLogHook> gLogHook{nullptr};

void Log(const YString& text) {
  const YThreadLogHook hook = gLogHook.load(std::memory_order_acquire);
  (hook != nullptr ? hook : &LogToStandardError)(text);
}

int32_t ThreadEntry(void* thread) { return YThreadProc(static_cast<YThread*>(thread)); }

}  // namespace

YThreadLogHook SetThreadLogHook(YThreadLogHook hook) { return gLogHook.exchange(hook, std::memory_order_acq_rel); }

YThread::~YThread() {
  YPlatformThread* handle;
  {
    lock_.Lock();
    // From here on CreateLocked creates nothing, so a Start or Create that gets the lock later
    // leaves no thread behind.
    closing_ = true;
    handle = handle_;
    handle_ = nullptr;
    if (handle != nullptr) stopRequest_.fetch_add(1, std::memory_order_acq_rel);
    lock_.Unlock();
  }
  // Outside the lock: the work may take it on its way out. And always, whatever the state reads:
  // the state holds Run's result while OnFinished may still be running.
  if (handle != nullptr) {
    YPlatformJoinThread(handle);
    state_.store(kNotRunning, std::memory_order_release);
    stopRequest_.store(0, std::memory_order_release);
  }
}

int32_t YThread::Run() { return function_(); }

void YThread::CreateLocked() {
  if (handle_ != nullptr || closing_) return;
  handle_ = YPlatformCreateThread(&ThreadEntry, this);
  if (handle_ == nullptr) throw YException("Could not create system thread.", kErrorGeneral);
}

void YThread::Create() {
  YScopedLock hold(lock_);
  CreateLocked();
}

void YThread::Start() {
  for (;;) {
    YPlatformThread* previous = nullptr;
    {
      YScopedLock hold(lock_);
      if (handle_ == nullptr || !YPlatformIsThreadGateOpen(handle_)) {
        state_.store(kRunning, std::memory_order_release);
        // Cleared before the gate opens: YThreadProc checks the request first, and a leftover one
        // would make the new run return 0 without doing any work.
        stopRequest_.store(0, std::memory_order_release);
        CreateLocked();
        if (handle_ == nullptr) return;  // only while the destructor runs
        state_.store(kRunning, std::memory_order_release);
        YPlatformOpenThreadGate(handle_);
        return;
      }
      // An earlier run was let go: its system thread cannot run again, so it is replaced.
      previous = handle_;
      handle_ = nullptr;
    }
    // Joined with the lock free, so another caller may create a thread meanwhile; the loop
    // therefore looks at handle_ again.
    YPlatformJoinThread(previous);
  }
}

void YThread::DetachAndJoin(bool requestStop) {
  YPlatformThread* handle;
  {
    YScopedLock hold(lock_);
    handle = handle_;
    // Taking the handle makes one caller its owner: a second Join or Terminate finds null and
    // returns at once, without waiting.
    handle_ = nullptr;
    if (handle != nullptr && requestStop) stopRequest_.fetch_add(1, std::memory_order_acq_rel);
  }
  if (handle == nullptr) return;
  YPlatformJoinThread(handle);
  if (requestStop) {
    state_.store(kNotRunning, std::memory_order_release);
    stopRequest_.store(0, std::memory_order_release);
  }
}

void YThread::Terminate() { DetachAndJoin(true); }

void YThread::Join() { DetachAndJoin(false); }

void YThread::SetPriority(int32_t level) {
  YScopedLock hold(lock_);
  CreateLocked();
  if (handle_ == nullptr) return;
  switch (YPlatformSetThreadPriority(handle_, level)) {
    case YPlatformPriorityResult::Set: return;
    // The hook runs while lock_ is held.
    case YPlatformPriorityResult::RaiseRefused: Log(YString("Thread priority not raised: no privilege.")); return;
    case YPlatformPriorityResult::Failed: throw YException("Could not set thread priority.", kErrorGeneral);
  }
}

bool YThread::HasHandle() const {
  YScopedLock hold(lock_);
  return handle_ != nullptr;
}

int32_t YThread::GetNiceOffset() {
  YScopedLock hold(lock_);
  return handle_ != nullptr ? YPlatformGetThreadNiceOffset(handle_) : 0;
}

int32_t YThreadProc(YThread* thread) {
  if (thread == nullptr || thread->IsStopRequested()) return 0;
  int32_t result = -1;
  try {
    try {
      // A YException from a started callback skips Run but still reaches OnFinished; other
      // exceptions leave for the outer handlers and skip both.
      thread->startedEvent_.ExecuteImmediately(YThreadEventArgs{nullptr, thread});
      result = thread->Run();
      thread->state_.store(result, std::memory_order_release);
    } catch (const YException&) {
      result = -1;
    }
    // After a successful Run the result is already in state_, so a YException from OnFinished
    // changes just the exit value to -1 and drops the finished event.
    thread->OnFinished();
    if (YDeferredCallQueue* queue = thread->completionQueue_.load(std::memory_order_acquire))
      thread->finishedEvent_.PostPendingEvent(queue, YThreadEventArgs{nullptr, thread});
  } catch (const YException&) {
    result = -1;
  } catch (...) {
    ReportForeignException("YThreadProc");
    result = -1;
  }
  return result;
}
