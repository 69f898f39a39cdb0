// YTask: one unit of background work for a YTaskPool.
//
//   class Decode final : public YTask {
//     void Run(YTaskPool&, YWorkerThread*) override { ... }
//   };
//   Decode job;
//   pool.Start(-1);
//   pool.Queue(&job, 2, YReschedule::Yes);
//   job.Wait(YBackOff::Yield);        // idle again: the run (and its follow-up's queueing) is over
//   if (!job.GetErrorText().IsEmpty()) ...
//
// The caller owns the task; the pool only links it while it is queued, except that a pool destroyed
// with tasks still queued deletes them. A task must stay alive until it is idle again.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/text/YString.h"

class YTaskPool;
class YWorkerThread;

// How YTask::Wait passes the time between polls before it sleeps.
enum class YBackOff : uint8_t { Yield, Spin };

class YTask {
 public:
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kQueued = 1;
  static constexpr int32_t kRunning = 2;

  YTask() noexcept = default;
  YTask(const YTask&) = delete;
  YTask& operator=(const YTask&) = delete;
  virtual ~YTask() = default;

  // The work, on a worker thread. A YException's message goes to the error text.
  virtual void Run(YTaskPool& pool, YWorkerThread* worker) = 0;
  // Asked under the pool's lock whenever a worker looks for work: keep it short and lock-free.
  virtual bool IsReady() { return true; }

  // Names the task queued (at priority 2) when this one ends; naming the same one again changes
  // nothing. Throws YException "Next task already set." when another one is named. Call it while
  // the task is idle, or let the pool call it.
  void SetFollowUp(YTask* next);
  YTask* GetFollowUp() const noexcept { return followUp_; }

  // Returns once the task is idle: polls for a while (yielding or pausing between polls), then
  // sleeps until the pool sets it idle. Any thread.
  void Wait(YBackOff backOff = YBackOff::Yield) const noexcept;
  int32_t GetState() const noexcept { return static_cast<int32_t>(state_.load(std::memory_order_acquire) & kStateMask); }

  // A task cancelled before its turn is not run, and its follow-up is dropped. Queueing clears it.
  void Cancel() noexcept { cancel_.store(1, std::memory_order_release); }
  bool IsCancelled() const noexcept { return cancel_.load(std::memory_order_acquire) != 0; }

  // The messages of failed runs, one per line. Read it once the task is idle.
  const YString& GetErrorText() const noexcept { return errorText_; }
  void ClearErrorText() { errorText_ = YString(); }

 private:
  friend class YTaskPool;

  // A sleeping waiter marks the state word, so only a change that finds the mark calls the kernel.
  static constexpr uint32_t kWaiterMark = 0x100;
  static constexpr uint32_t kStateMask = 0xFF;

  // The pool's side of the state; each keeps a waiter's mark.
  void SetQueuedFromIdle() noexcept { state_.store(kQueued, std::memory_order_release); }
  void SetRunningFromQueued() noexcept { state_.fetch_add(1, std::memory_order_acq_rel); }
  void SetQueuedFromRunning() noexcept { state_.fetch_sub(1, std::memory_order_acq_rel); }
  // Returns the state before. The task may be gone as soon as the state reads idle.
  int32_t SetIdle() noexcept;

  YTask* previous_ = nullptr;  // list links, under the pool's lock
  YTask* next_ = nullptr;
  std::atomic<int32_t> cancel_{0};
  mutable std::atomic<uint32_t> state_{kIdle};
  YTask* followUp_ = nullptr;  // under the pool's lock once the task is queued
  int32_t followUpPriority_ = 2;
  YString errorText_;
};
