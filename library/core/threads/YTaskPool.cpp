#include "core/threads/YTaskPool.h"

#include <algorithm>
#include <utility>

#include "core/system/YException.h"
#include "platform/YPlatformThread.h"

namespace {

enum class QueueOutcome : uint8_t { Refused, FollowUp, Listed };

void AppendError(YString& text, const YString& message) {
  if (!text.IsEmpty()) text += u'\n';
  text += message;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// YWorkerThread

int32_t YWorkerThread::Run() {
  while (!IsStopRequested()) {
    try {
      if (!pool_->semaphore_.Wait(YSemaphoreWait::Yes)) continue;
      if (IsStopRequested()) break;
      if (YTask* task = pool_->TakeNext(this)) pool_->RunTask(task, this);
    } catch (const YException&) {
      // A failure of the pool's own bookkeeping costs this turn, not the worker.
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// YTaskPool

YTaskPool::~YTaskPool() {
  StopWorkers();
  ClearQueues();
}

void YTaskPool::Start(int32_t count) {
  YScopedLock hold(workersLock_);
  if (count < 0) {
    const uint32_t processors = YPlatformGetHardwareConcurrency();
    count = processors < 9 ? 8 : static_cast<int32_t>(std::min<uint32_t>(processors, 1024));
  }
  if (count == workers_.Count()) return;
  StopWorkers();
  for (int32_t i = 0; i < count; ++i) {
    // Listed before it starts, so a failure to list never leaves a running worker nobody can stop.
    {
      YScopedLock list(lock_);
      workers_.Add(new YWorkerThread(*this));
    }
    try {
      workers_[i]->Start();
    } catch (...) {
      YScopedLock list(lock_);
      workers_.DeleteAt(i, YKeep::Destroy, YShrink::No);
      throw;
    }
  }
  // Only Start and StopWorkers change the array, and both hold workersLock_: reading it needs no more.
  for (int32_t i = 0; i < count; ++i) workers_[i]->SetPriority(priorityLevel_);
}

void YTaskPool::StopWorkers() {
  YScopedLock hold(workersLock_);
  // Off the list first, under the pool's lock only for that moment: tasks that look at the workers
  // while these end must not wait for us.
  YPointerArray<YWorkerThread> stopping = [this] {
    YScopedLock list(lock_);
    return YPointerArray<YWorkerThread>(std::move(workers_));
  }();
  const int32_t count = stopping.Count();
  for (int32_t i = 0; i < count; ++i) stopping[i]->RequestStop();
  // One token per worker wakes each sleeper; a busy worker sees the request before its next wait.
  for (int32_t i = 0; i < count; ++i) semaphore_.Release();
  for (int32_t i = 0; i < count; ++i) stopping[i]->Terminate();
  stopping.Clear(YKeep::Destroy, YFreeStorage::Yes);
}

int32_t YTaskPool::GetWorkerCount() const {
  YScopedLock hold(lock_);
  return workers_.Count();
}

YWorkerThread* YTaskPool::GetWorker(int32_t index) const {
  YScopedLock hold(lock_);
  return index >= 0 && index < workers_.Count() ? workers_[index] : nullptr;
}

int32_t YTaskPool::GetQueuedCount(int32_t priority) const {
  YScopedLock hold(lock_);
  return priority >= 0 && priority < kPriorityCount ? lists_[priority].count : 0;
}

void YTaskPool::Append(YTask* task, int32_t priority) noexcept {
  TaskList& list = lists_[std::clamp(priority, 0, kPriorityCount - 1)];
  task->previous_ = list.last;
  task->next_ = nullptr;
  (list.last != nullptr ? list.last->next_ : list.first) = task;
  list.last = task;
  ++list.count;
}

void YTaskPool::Unlink(YTask* task, int32_t priority) noexcept {
  TaskList& list = lists_[priority];
  (task->previous_ != nullptr ? task->previous_->next_ : list.first) = task->next_;
  (task->next_ != nullptr ? task->next_->previous_ : list.last) = task->previous_;
  task->previous_ = task->next_ = nullptr;
  --list.count;
}

bool YTaskPool::Queue(YTask* task, int32_t priority, YReschedule reschedule) {
  if (task == nullptr) return false;
  QueueOutcome outcome;
  {
    YScopedLock hold(lock_);
    switch (task->GetState()) {
      case YTask::kQueued:
        outcome = QueueOutcome::Refused;
        break;
      case YTask::kRunning:
        if (reschedule == YReschedule::No) {
          outcome = QueueOutcome::Refused;
        } else {
          task->SetFollowUp(task);
          outcome = QueueOutcome::FollowUp;
        }
        break;
      default:
        task->cancel_.store(0, std::memory_order_relaxed);
        task->SetQueuedFromIdle();
        Append(task, priority);
        outcome = QueueOutcome::Listed;
        break;
    }
  }
  if (outcome == QueueOutcome::Listed) semaphore_.Release();
  return outcome != QueueOutcome::Refused;
}

YTask* YTaskPool::TakeNext(YWorkerThread* worker) {
  YScopedLock hold(lock_);
  for (int32_t priority = kPriorityCount - 1; priority >= 0; --priority) {
    for (YTask* task = lists_[priority].first; task != nullptr; task = task->next_) {
      if (!task->IsReady()) continue;
      Unlink(task, priority);
      if (worker != nullptr) worker->task_ = task;
      task->SetRunningFromQueued();
      return task;
    }
  }
  return nullptr;
}

int32_t YTaskPool::RunTask(YTask* task, YWorkerThread* worker) {
  if (task->IsCancelled()) {
    YScopedLock hold(lock_);
    task->followUp_ = nullptr;
  } else {
    try {
      task->Run(*this, worker);
    } catch (const YException& e) {
      AppendError(task->errorText_, e.GetMessage());
    } catch (...) {
      // The task must still end idle, or its waiters would wait for ever; the worker lives on.
      ReportForeignException("YTaskPool::RunTask");
      AppendError(task->errorText_, YString("SYSTEM EXCEPTION! YTaskPool::RunTask"));
    }
  }
  bool again = false;
  {
    YScopedLock hold(lock_);
    if (worker != nullptr) worker->task_ = nullptr;
    YTask* next = std::exchange(task->followUp_, nullptr);
    if (next == task) {
      // Queued again while it ran: straight from running to queued, so no waiter ever sees it idle
      // before the run it asked for.
      task->cancel_.store(0, std::memory_order_relaxed);
      task->SetQueuedFromRunning();
      Append(task, task->followUpPriority_);
      again = true;
    } else if (next != nullptr) {
      try {
        Queue(next, task->followUpPriority_, YReschedule::Yes);  // the lock is recursive
      } catch (const YException& e) {
        AppendError(task->errorText_, e.GetMessage());
      }
    }
  }
  if (again) semaphore_.Release();
  return again ? YTask::kRunning : task->SetIdle();
}

void YTaskPool::ClearQueues() noexcept {
  YScopedLock hold(lock_);
  for (int32_t priority = kPriorityCount - 1; priority >= 0; --priority) {
    TaskList& list = lists_[priority];
    while (list.first != nullptr) {
      YTask* task = list.first;
      Unlink(task, priority);
      delete task;  // through the virtual destructor: derived tasks release what they hold
    }
  }
}
