// YThread: one system thread that runs the object's Run inside the error guard.
//
//   YThread thread([] { return DoWork(); });
//   thread.Start();                // creates the system thread and lets it run
//   ...
//   thread.Join();                 // waits for the end; GetState() is DoWork's result
//
// Ending is cooperative: Terminate and the destructor raise the stop request and wait until the
// thread has ended, so long work should watch IsStopRequested. A class that overrides Run or
// OnFinished must call Terminate in its own destructor: the thread must not run its overrides while
// the derived part is being destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/text/YString.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YEvent.h"
#include "core/threads/YLock.h"

struct YPlatformThread;
class YThread;

// The argument of the started and finished events.
struct YThreadEventArgs {
  void* queue;  // reserved: the queue of a deferred call, null for an immediate one
  YThread* thread;
};

class YThread {
 public:
  // State values besides Run's result.
  static constexpr int32_t kRunning = static_cast<int32_t>(0x80000000u);
  static constexpr int32_t kNotRunning = static_cast<int32_t>(0x80000001u);
  // Priority levels of SetPriority.
  static constexpr int32_t kPriorityIdle = 0;
  static constexpr int32_t kPriorityNormal = 3;
  static constexpr int32_t kPriorityTimeCritical = 6;

  YThread() = default;
  explicit YThread(std::function<int32_t()> function) : function_(std::move(function)) {}
  YThread(const YThread&) = delete;
  YThread& operator=(const YThread&) = delete;
  // Raises the stop request and waits without limit for a thread that exists (also one whose Run
  // has returned but whose OnFinished still runs). Never throws. A never-started thread object
  // closes nothing and waits for nothing.
  virtual ~YThread();

  // The thread's work. The default calls the function object; an empty one throws
  // std::bad_function_call, which the thread procedure reports.
  virtual int32_t Run();
  // Runs on the thread after Run, also after Run failed.
  virtual void OnFinished() {}

  // Creates the system thread waiting at its start gate when there is none. Throws YException
  // "Could not create system thread." when the system refuses; the thread then has no handle.
  void Create();
  // Marks the thread running and lets it go, creating it first when needed. A thread whose earlier
  // run was let go is waited for and replaced by a new system thread, so a thread is restartable.
  void Start();
  // Cooperative: raises the stop request, waits until the thread has ended, and leaves it not
  // running with the stop request cleared. Nothing when there is no system thread.
  void Terminate();
  // Waits until the thread has ended and releases the system thread; the state keeps Run's result.
  void Join();
  // Level 0 (idle) to 6 (time critical), creating the thread when needed. A raise that the system
  // refuses for lack of privilege is logged and the thread keeps its priority; any other refusal
  // throws YException "Could not set thread priority.".
  void SetPriority(int32_t level);

  void SetFunction(std::function<int32_t()> function) { function_ = std::move(function); }
  int32_t GetState() const noexcept { return state_.load(std::memory_order_acquire); }
  bool HasHandle() const;
  void RequestStop() noexcept { stopRequest_.fetch_add(1, std::memory_order_acq_rel); }
  bool IsStopRequested() const noexcept { return stopRequest_.load(std::memory_order_acquire) > 0; }
  int32_t GetStopRequest() const noexcept { return stopRequest_.load(std::memory_order_acquire); }
  // Serialises creation, start and termination. Work may take it, also on its way out: nobody
  // waits for the thread while holding it.
  YLock& GetLock() noexcept { return lock_; }
  // Fired on the new thread just before Run; its callbacks run there, at once.
  YEvent<YThreadEventArgs>& GetStartedEvent() noexcept { return startedEvent_; }
  // Posted to the completion queue after OnFinished, so its callbacks run when that queue is
  // flushed (the GUI thread's). Not posted without a completion queue.
  YEvent<YThreadEventArgs>& GetFinishedEvent() noexcept { return finishedEvent_; }
  // Set before Start; null (the default) posts nothing.
  void SetCompletionQueue(YDeferredCallQueue* queue) noexcept { completionQueue_.store(queue, std::memory_order_release); }

  // The nice offset of the system thread relative to the process (0 without a thread).
  int32_t GetNiceOffset();

  friend int32_t YThreadProc(YThread* thread);

 private:
  void CreateLocked();
  // Takes the handle under the lock and waits for its thread outside it.
  void DetachAndJoin(bool requestStop);

  YPlatformThread* handle_ = nullptr;  // under lock_
  std::atomic<int32_t> state_{kNotRunning};
  std::function<int32_t()> function_;
  std::atomic<int32_t> stopRequest_{0};
  mutable YLock lock_;
  bool closing_ = false;  // under lock_: the destructor runs, create nothing any more
  std::atomic<YDeferredCallQueue*> completionQueue_{nullptr};
  YEvent<YThreadEventArgs> finishedEvent_;
  YEvent<YThreadEventArgs> startedEvent_;
};

// The procedure that every system thread of a YThread runs; returns its exit value. With a null
// thread or a stop request above 0 it returns 0 and runs nothing. A YException from the work gives
// -1; any other exception is reported as "SYSTEM EXCEPTION! YThreadProc" and also gives -1.
int32_t YThreadProc(YThread* thread);

// Where a refused priority raise is logged; the default writes a line to stderr. Returns the
// previous hook; null restores the default.
using YThreadLogHook = void (*)(const YString& text);
YThreadLogHook SetThreadLogHook(YThreadLogHook hook);
