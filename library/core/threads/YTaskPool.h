// YTaskPool: worker threads that run queued YTask objects, highest priority first.
//
//   pool.Start(-1);                         // 8 workers, or one per logical processor beyond 8
//   pool.Queue(&task, 2, YReschedule::Yes); // priority 0 (lowest) to 4 (highest)
//   task.Wait();
//
// Workers sleep on a semaphore and wake one per queued task. A task queued again while it runs
// (with YReschedule::Yes) runs exactly once more after the current run; it does not become idle in
// between. Destroying the pool ends its workers (each finishes its current task) and deletes the
// tasks still queued.
#pragma once

#include <cstdint>

#include "core/containers/YPointerArray.h"
#include "core/threads/YLock.h"
#include "core/threads/YSemaphore.h"
#include "core/threads/YTask.h"
#include "core/threads/YThread.h"

class YTaskPool;

// Whether a task that is running when it is queued gets itself as follow-up.
enum class YReschedule : uint8_t { No, Yes };

// A thread of a pool. Its loop takes one semaphore token per turn and runs the next ready task.
class YWorkerThread final : public YThread {
 public:
  explicit YWorkerThread(YTaskPool& pool) noexcept : pool_(&pool) {}
  ~YWorkerThread() override { Terminate(); }

  int32_t Run() override;
  void OnFinished() override {}

  // The task this worker runs now, null when idle; changes under the pool's lock.
  YTask* GetCurrentTask() const noexcept { return task_; }

 private:
  friend class YTaskPool;
  YTaskPool* pool_;
  YTask* task_ = nullptr;
};

class YTaskPool {
 public:
  static constexpr int32_t kPriorityCount = 5;

  YTaskPool() = default;
  YTaskPool(const YTaskPool&) = delete;
  YTaskPool& operator=(const YTaskPool&) = delete;
  // Ends the workers, then deletes the tasks still queued through their virtual destructors.
  ~YTaskPool();

  // Replaces the workers by count new ones; a negative count means the number of logical
  // processors, at least 8. Asking for the current number does nothing. Not from a task.
  void Start(int32_t count);
  // Ends every worker (each finishes its current task first) and deletes it. Not from a task: a
  // worker cannot wait for itself.
  void StopWorkers();

  // Queues an idle task at the end of its priority's list (true). A queued task stays where it is
  // (false). A running one gets itself as follow-up with YReschedule::Yes (true) and is left alone
  // without (false). Priorities outside 0..4 are taken to the nearest end.
  bool Queue(YTask* task, int32_t priority, YReschedule reschedule);

  // The worker side: takes the next ready task (highest list first, each from its front) and marks
  // it running, or returns null.
  YTask* TakeNext(YWorkerThread* worker);
  // Runs the task (unless it was cancelled), records a failure in its error text, queues its
  // follow-up and sets it idle. Returns the state before it became idle.
  int32_t RunTask(YTask* task, YWorkerThread* worker);

  // The level that SetPriority gives the workers Start creates (3, normal, by default).
  void SetPriorityLevel(int32_t level) noexcept { priorityLevel_ = level; }
  int32_t GetWorkerCount() const;
  YWorkerThread* GetWorker(int32_t index) const;
  int32_t GetQueuedCount(int32_t priority) const;

 private:
  friend class YWorkerThread;

  struct TaskList {
    YTask* first = nullptr;
    YTask* last = nullptr;
    int32_t count = 0;
  };

  // Under lock_.
  void Append(YTask* task, int32_t priority) noexcept;
  void Unlink(YTask* task, int32_t priority) noexcept;
  // Under lock_; true when the task was put on a list (the caller then releases one token).
  bool QueueLocked(YTask* task, int32_t priority, YReschedule reschedule);
  void ClearQueues() noexcept;

  TaskList lists_[kPriorityCount];
  mutable YLock lock_;
  YFastSemaphore semaphore_;
  // Serialises Start and StopWorkers. They wait for workers, which need lock_ to finish their
  // task, so they hold lock_ only to change the array.
  YLock workersLock_;
  YPointerArray<YWorkerThread> workers_;  // changed under both locks, read under either
  int32_t priorityLevel_ = YThread::kPriorityNormal;
};
