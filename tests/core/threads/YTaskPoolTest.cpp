/*
 * Exercises the task pool from queueing to destruction, mostly with FunctionTask, whose counters
 * show how often a body ran and how many tasks were deleted. A test queues tasks, starts workers,
 * and waits for a task before it reads what that task wrote. The pool deletes whatever is still
 * queued when it goes, so a task on the stack must have left the queue by then, and a task meant
 * to stay behind comes from new. Tests that depend on order use a single worker.
 */
#include "core/threads/YTaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/threads/YTask.h"
#include "core/threads/YThreadTestSupport.h"
#include "platform/YPlatformThread.h"

namespace {

using core_test::ExpectThrows;
using thread_test::ThreadFixture;

// Appends to a shared log from the worker; read after the tasks are idle.
class Journal {
 public:
  void Add(const std::string& entry) {
    std::lock_guard<std::mutex> hold(mutex_);
    entries_.push_back(entry);
  }
  // Hands out a copy, so the caller can compare it without holding the lock.
  std::vector<std::string> Entries() {
    std::lock_guard<std::mutex> hold(mutex_);
    return entries_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

// Passes its body the number of the current run, starting at 1, so a body can act differently the
// second time.
class FunctionTask : public YTask {
 public:
  explicit FunctionTask(std::function<void(int run)> body = nullptr) : body_(std::move(body)) {}
  // Counts stack and heap tasks alike. A test therefore zeroes the counter before the part it
  // measures and reads it while its own stack tasks are still alive.
  ~FunctionTask() override { destroyed.fetch_add(1); }
  void Run(YTaskPool&, YWorkerThread*) override {
    // Counted before the body is called, so a run that throws still counts.
    const int run = ++runs;
    if (body_) body_(run);
  }
  // While this is false the pool passes the task over and keeps it queued.
  bool IsReady() override { return ready; }

  std::atomic<int> runs{0};
  std::atomic<bool> ready{true};
  static inline std::atomic<int> destroyed{0};

 private:
  std::function<void(int)> body_;
};

using YTaskPoolTest = ThreadFixture;
using YTaskTest = ThreadFixture;

TEST_F(YTaskPoolTest, AutomaticWorkerCountFollowsTheProcessors) {
  const struct {
    uint32_t processors;
    int32_t workers;
  } cases[] = {{1, 8}, {4, 8}, {8, 8}, {9, 9}, {16, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processors);
    YPlatformSetHardwareConcurrencyForTest(c.processors);
    YTaskPool pool;
    // A size of -1 asks for one worker per processor, but no fewer than 8: 4 processors give 8
    // workers, 9 give 9.
    pool.Start(-1);
    ASSERT_EQ(pool.GetWorkerCount(), c.workers);
    std::vector<YWorkerThread*> first;
    for (int32_t i = 0; i < c.workers; ++i) first.push_back(pool.GetWorker(i));
    pool.Start(-1);  // the same size again: the same workers
    for (int32_t i = 0; i < c.workers; ++i) EXPECT_EQ(pool.GetWorker(i), first[static_cast<size_t>(i)]);
    pool.Start(3);
    EXPECT_EQ(pool.GetWorkerCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(pool.GetWorker(i)->GetState(), YThread::kRunning);
  }
}

TEST_F(YTaskPoolTest, QueueingAQueuedTaskIsRefused) {
  FunctionTask task;
  YTaskPool pool;
  // The pool has no workers yet, so the task stays queued while the next two calls are refused.
  // The refused call with priority 3 must not move it either: list 1 still holds one task and list
  // 3 none.
  EXPECT_TRUE(pool.Queue(&task, 1, YReschedule::Yes));
  EXPECT_FALSE(pool.Queue(&task, 1, YReschedule::Yes));
  EXPECT_FALSE(pool.Queue(&task, 3, YReschedule::No));
  EXPECT_EQ(task.GetState(), YTask::kQueued);
  EXPECT_EQ(pool.GetQueuedCount(1), 1);
  EXPECT_EQ(pool.GetQueuedCount(3), 0);
  pool.Start(1);
  task.Wait();
  EXPECT_EQ(task.runs, 1);
  EXPECT_EQ(pool.GetQueuedCount(1), 0);
}

TEST_F(YTaskPoolTest, HigherPriorityRunsFirstAndNotReadyTasksArePassedOver) {
  Journal journal;
  FunctionTask low([&](int) { journal.Add("low"); });
  FunctionTask top([&](int) { journal.Add("top"); });
  FunctionTask next([&](int) { journal.Add("next"); });
  auto* waiting = new FunctionTask([&](int) { journal.Add("waiting"); });
  waiting->ready = false;
  // The three stack tasks are still alive at the final check, so the 1 expected there can only be
  // the waiting task.
  FunctionTask::destroyed = 0;
  {
    YTaskPool pool;
    pool.Queue(&low, 0, YReschedule::Yes);
    // Queued ahead of the next task at the same priority, so the worker has to step over it within
    // one priority and not merely skip an empty one.
    pool.Queue(waiting, 2, YReschedule::Yes);
    pool.Queue(&next, 2, YReschedule::Yes);
    pool.Queue(&top, 4, YReschedule::Yes);
    pool.Start(1);  // one worker: the journal shows the order in which tasks were taken
    for (FunctionTask* task : {&low, &top, &next}) task->Wait();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"top", "next", "low"}));
    EXPECT_EQ(waiting->GetState(), YTask::kQueued);
    EXPECT_EQ(waiting->runs, 0);
    EXPECT_EQ(pool.GetQueuedCount(2), 1);
  }
  EXPECT_EQ(FunctionTask::destroyed, 1) << "the pool deletes the task it still holds";
}

TEST_F(YTaskPoolTest, TasksStillQueuedAreDeletedWithThePool) {
  FunctionTask::destroyed = 0;
  {
    YTaskPool pool;
    // Two tasks share priority 4, so a list with more than one entry is emptied too.
    for (int32_t priority : {0, 2, 4, 4}) pool.Queue(new FunctionTask, priority, YReschedule::Yes);
  }
  EXPECT_EQ(FunctionTask::destroyed, 4);
}

TEST_F(YTaskPoolTest, CancelledTaskIsNotRunAndDropsItsFollowUp) {
  FunctionTask followUp;
  FunctionTask task;
  task.SetFollowUp(&followUp);
  YTaskPool pool;
  pool.Queue(&task, 2, YReschedule::Yes);
  // Cancelled before the pool has a worker; with one already running, the task might have run
  // first.
  task.Cancel();
  pool.Start(1);
  // The cancelled task still has its turn with the worker, which makes it idle without running it,
  // so this wait ends.
  task.Wait();
  EXPECT_EQ(task.runs, 0);
  EXPECT_EQ(task.GetState(), YTask::kIdle);
  EXPECT_EQ(task.GetFollowUp(), nullptr);
  EXPECT_EQ(followUp.GetState(), YTask::kIdle);
  EXPECT_EQ(followUp.runs, 0);
  // Queueing clears the flag: the next turn runs.
  pool.Queue(&task, 2, YReschedule::Yes);
  task.Wait();
  EXPECT_EQ(task.runs, 1);
}

TEST_F(YTaskPoolTest, FailedRunsCollectTheirMessagesOnePerLine) {
  FunctionTask task([](int run) {
    throw YException(run == 1 ? YString("first failure") : YString("second failure"));
  });
  YTaskPool pool;
  pool.Start(1);
  // Queueing again keeps the earlier error text, so the second message is appended to the first.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(pool.Queue(&task, 2, YReschedule::Yes));
    task.Wait();
  }
  EXPECT_EQ(task.GetErrorText().ToUTF8(), "first failure\nsecond failure");
  // "first failure" fills indexes 0 to 12, which puts the separator at 13.
  EXPECT_EQ(task.GetErrorText()[13], u'\n');
  // A YException ends up in the task's text only; the system-exception hook is not called.
  EXPECT_TRUE(Reports().empty());
}

// A foreign exception ends neither the worker nor the waits: the task ends idle with a message and
// its follow-up still runs.
TEST_F(YTaskPoolTest, ForeignExceptionIsRecordedAndTheWorkerLivesOn) {
  FunctionTask followUp;
  FunctionTask task([](int) { throw std::runtime_error("foreign"); });
  FunctionTask later;
  task.SetFollowUp(&followUp);
  YTaskPool pool;
  pool.Start(1);
  pool.Queue(&task, 2, YReschedule::Yes);
  task.Wait(YBackOff::Spin);
  EXPECT_EQ(task.GetErrorText().ToUTF8(), "SYSTEM EXCEPTION! YTaskPool::RunTask");
  // A foreign exception, in contrast to a YException, is also reported through the hook, with the
  // same text the task keeps.
  EXPECT_EQ(Reports(), std::vector<std::string>{"SYSTEM EXCEPTION! YTaskPool::RunTask"});
  followUp.Wait();
  EXPECT_EQ(followUp.runs, 1);
  // The pool has one worker, so this task can run only if that worker outlived the exception.
  pool.Queue(&later, 0, YReschedule::Yes);
  later.Wait();
  EXPECT_EQ(later.runs, 1);
  EXPECT_EQ(pool.GetWorker(0)->GetState(), YThread::kRunning);
}

// Queued again while it runs: it runs exactly once more, and no waiter sees it idle in between.
TEST_F(YTaskPoolTest, TaskQueuedWhileRunningRunsOnceMore) {
  // The first latch tells the test that run 1 has begun; the second holds the worker inside it
  // until the checks are done. Without them the run could be over before the task is queued again.
  std::latch running(1);
  std::latch release(1);
  std::atomic<YTask*> seenByWorker{nullptr};
  YTaskPool pool;
  FunctionTask task([&](int run) {
    if (run == 1) {
      seenByWorker = pool.GetWorker(0)->GetCurrentTask();
      running.count_down();
      release.wait();
    }
  });
  pool.Start(1);
  ASSERT_TRUE(pool.Queue(&task, 1, YReschedule::Yes));
  running.wait();
  EXPECT_EQ(task.GetState(), YTask::kRunning);
  // A running task is refused with No. With Yes it becomes its own follow-up, and repeating that
  // adds nothing: three accepted calls make two runs.
  EXPECT_FALSE(pool.Queue(&task, 1, YReschedule::No));
  EXPECT_TRUE(pool.Queue(&task, 1, YReschedule::Yes));
  EXPECT_TRUE(pool.Queue(&task, 1, YReschedule::Yes)) << "already its own follow-up";
  EXPECT_EQ(task.GetFollowUp(), &task);
  EXPECT_EQ(pool.GetQueuedCount(1), 0) << "a running task is never listed";
  release.count_down();
  task.Wait();
  EXPECT_EQ(task.runs, 2);
  EXPECT_EQ(task.GetFollowUp(), nullptr);
  EXPECT_EQ(seenByWorker, &task);
  EXPECT_EQ(pool.GetWorker(0)->GetCurrentTask(), nullptr);
}

// Destroying the pool while its worker is busy: the worker finishes the task in hand (which here
// watches the worker's stop request), takes no further task, and the pool deletes what is left.
TEST_F(YTaskPoolTest, DestroyingThePoolLetsTheRunningTaskFinishAndRunsNothingMore) {
  class StopWatchingTask : public YTask {
   public:
    // Returns only after the worker is asked to stop, which keeps the run in progress until the
    // pool's destruction begins.
    void Run(YTaskPool&, YWorkerThread* worker) override {
      running.count_down();
      while (!worker->IsStopRequested()) YPlatformPause();
      sawStop = true;
    }
    std::latch running{1};
    std::atomic<bool> sawStop{false};
  };
  // On the stack, and so never to be deleted by the pool, which has to wait for it instead. The
  // later task is left for the pool to delete and therefore comes from new.
  StopWatchingTask current;
  std::atomic<int> laterRuns{0};
  auto* later = new FunctionTask([&](int) { ++laterRuns; });
  FunctionTask::destroyed = 0;
  auto pool = std::make_unique<YTaskPool>();
  pool->Start(1);
  ASSERT_TRUE(pool->Queue(&current, 4, YReschedule::Yes));
  // The only worker is now occupied, so the task queued next stays in the queue even though it is
  // ready.
  current.running.wait();
  ASSERT_TRUE(pool->Queue(later, 0, YReschedule::Yes));
  // Blocks until the worker has finished, so the checks below see final values.
  pool.reset();
  EXPECT_TRUE(current.sawStop);
  EXPECT_EQ(current.GetState(), YTask::kIdle);
  EXPECT_EQ(laterRuns, 0);
  EXPECT_EQ(FunctionTask::destroyed, 1) << "the task still queued goes with the pool";
}

TEST_F(YTaskPoolTest, ManyTasksOnManyWorkersAllRunOnce) {
  constexpr int kTasks = 2000;
  std::vector<std::unique_ptr<FunctionTask>> tasks;
  std::atomic<int> total{0};
  for (int i = 0; i < kTasks; ++i) tasks.push_back(std::make_unique<FunctionTask>([&](int) { ++total; }));
  YTaskPool pool;
  pool.Start(4);
  // Priorities cycle through 0 to 4, which gives each of them 400 tasks.
  for (int i = 0; i < kTasks; ++i) pool.Queue(tasks[static_cast<size_t>(i)].get(), i % 5, YReschedule::Yes);
  // Even indexes spin and odd ones yield, so both ways of waiting are tried against busy workers.
  for (size_t i = 0; i < tasks.size(); ++i) tasks[i]->Wait(i % 2 == 0 ? YBackOff::Spin : YBackOff::Yield);
  EXPECT_EQ(total, kTasks);
  // The total alone would not notice one task run twice and another missed.
  for (auto& task : tasks) EXPECT_EQ(task->runs, 1);
}

TEST_F(YTaskTest, SetFollowUpNamesOneTaskOnly) {
  FunctionTask task, first, second;
  task.SetFollowUp(&first);
  // Naming the same follow-up again is accepted. A different one throws and leaves the first in
  // place.
  task.SetFollowUp(&first);
  EXPECT_EQ(task.GetFollowUp(), &first);
  ExpectThrows([&] { task.SetFollowUp(&second); }, "Next task already set.", 0);
  EXPECT_EQ(task.GetFollowUp(), &first);

  // The follow-up is queued before the task ends, so it is at least queued when the task is idle.
  YTaskPool pool;
  pool.Start(1);
  pool.Queue(&task, 0, YReschedule::Yes);
  task.Wait();
  EXPECT_EQ(task.GetFollowUp(), nullptr);
  first.Wait();
  EXPECT_EQ(first.runs, 1);
  EXPECT_EQ(second.runs, 0);
}

}  // namespace
