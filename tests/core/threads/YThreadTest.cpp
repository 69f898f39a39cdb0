/*
 * Takes YThread through creation, start, join, restart, termination and destruction, along with
 * its events, priorities and failures. Some tests call YThreadProc directly on the test thread,
 * which needs no system thread; others start a real one and join it before reading what the work
 * wrote. After a successful run the thread's state is the value its work returned. The fixture's
 * Reports and Log empty their lists as they return them, so a check sees only what was captured
 * since the previous call.
 */
#include "core/threads/YThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/YCoreTestSupport.h"
#include "core/threads/YDeferredCallQueue.h"
#include "core/threads/YLock.h"
#include "platform/YPlatformThread.h"
#include "core/threads/YThreadTestSupport.h"

namespace {

using core_test::ExpectThrows;
using thread_test::ThreadFixture;

// Records which thread each event reached, and with which argument.
class EventProbe : public YEventReceiver {
 public:
  // Disconnects while the probe's own members still exist; the base destructor runs only after
  // they are gone.
  ~EventProbe() override { DisconnectAll(); }
  void Watch(YThread& thread) {
    // The callbacks are connected under the global lock, which the fixture makes available by
    // starting the system.
    YGlobalLockGuard hold;
    thread.GetStartedEvent().AddCallback(this, &EventProbe::OnStarted);
    thread.GetFinishedEvent().AddCallback(this, &EventProbe::OnFinished);
  }
  void OnStarted(const YThreadEventArgs& args) {
    startedOn = std::this_thread::get_id();
    startedArgs = args;
    ++started;
  }
  void OnFinished(const YThreadEventArgs& args) {
    finishedOn = std::this_thread::get_id();
    finishedArgs = args;
    ++finished;
  }

  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  // These are not atomic: the tests read the started values after Join, and the finished ones on
  // the thread that flushed the queue.
  std::thread::id startedOn, finishedOn;
  YThreadEventArgs startedArgs{}, finishedArgs{};
};

using YThreadTest = ThreadFixture;

TEST_F(YThreadTest, StartedEventFiresOnTheNewThreadAndFinishedEventComesThroughTheQueue) {
  EventProbe probe;
  YDeferredCallQueue queue;
  std::thread::id workedOn;
  YThread thread([&] {
    workedOn = std::this_thread::get_id();
    return 7;
  });
  probe.Watch(thread);
  // With a completion queue set, the finished event runs on the thread that calls Flush, not on
  // the one that did the work.
  thread.SetCompletionQueue(&queue);

  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.GetState(), 7);
  EXPECT_EQ(probe.started, 1);
  EXPECT_EQ(probe.startedOn, workedOn);
  EXPECT_NE(probe.startedOn, std::this_thread::get_id());
  EXPECT_EQ(probe.startedArgs.thread, &thread);
  // The started event is raised directly and names no queue; the finished event names the queue
  // that delivered it.
  EXPECT_EQ(probe.startedArgs.queue, nullptr);

  EXPECT_EQ(probe.finished, 0) << "the finished event waits in the queue";
  queue.Flush();
  EXPECT_EQ(probe.finished, 1);
  EXPECT_EQ(probe.finishedOn, std::this_thread::get_id());
  EXPECT_EQ(probe.finishedArgs.thread, &thread);
  EXPECT_EQ(probe.finishedArgs.queue, &queue);
}

TEST_F(YThreadTest, StopRequestEndsTheProcedureBeforeAnything) {
  EventProbe probe;
  int runs = 0;
  YThread thread([&] { return ++runs; });
  probe.Watch(thread);
  thread.RequestStop();
  // A pending stop request makes the procedure return 0 before it raises the started event or
  // calls the work. A null thread gives 0 as well.
  EXPECT_EQ(YThreadProc(&thread), 0);
  EXPECT_EQ(YThreadProc(nullptr), 0);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(probe.started, 0);
  EXPECT_EQ(thread.GetState(), YThread::kNotRunning);
}

TEST_F(YThreadTest, ProcedureResultsAndReports) {
  struct Case {
    const char* name;
    std::function<int32_t()> work;
    int32_t result;
    int32_t state;  // afterwards; a failed Run leaves it as it was
    std::vector<std::string> reports;
  };
  // A returned value becomes both result and state. Each failure gives -1 and leaves the state at
  // kNotRunning, since a direct call sets no running mark. Calling an empty std::function throws a
  // standard exception, so that case is reported like the foreign one, while a YException is not
  // reported.
  const std::vector<Case> cases = {
      {"returns", [] { return 5; }, 5, 5, {}},
      {"YException", []() -> int32_t { throw YException(YString("no")); }, -1, YThread::kNotRunning, {}},
      {"foreign", []() -> int32_t { throw std::runtime_error("x"); }, -1, YThread::kNotRunning,
       {"SYSTEM EXCEPTION! YThreadProc"}},
      {"empty function", nullptr, -1, YThread::kNotRunning, {"SYSTEM EXCEPTION! YThreadProc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YThread thread(c.work);
    EXPECT_EQ(YThreadProc(&thread), c.result);
    EXPECT_EQ(thread.GetState(), c.state);
    EXPECT_EQ(Reports(), c.reports);
  }
}

TEST_F(YThreadTest, ResultOfARealThreadIsItsExitState) {
  YThread thread;  // no function object: Run fails on the new thread
  // Start marks the thread as running, which the direct calls above do not, so the same failure
  // leaves kRunning here instead of kNotRunning.
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.GetState(), YThread::kRunning) << "a failed Run keeps the running mark";
  EXPECT_EQ(Reports(), std::vector<std::string>{"SYSTEM EXCEPTION! YThreadProc"});
}

TEST_F(YThreadTest, RefusedCreationThrowsAndLeavesNoHandle) {
  int runs = 0;
  YThread thread([&] { return ++runs; });
  // The hook stays on until it is switched off, so it refuses both Start and Create.
  YPlatformFailThreadCreationForTest(true);
  ExpectThrows([&] { thread.Start(); }, "Could not create system thread.", 0);
  EXPECT_FALSE(thread.HasHandle());
  ExpectThrows([&] { thread.Create(); }, "Could not create system thread.", 0);
  EXPECT_FALSE(thread.HasHandle());

  YPlatformFailThreadCreationForTest(false);
  // The refusals leave the object usable: the same thread now starts and runs once.
  thread.Start();
  thread.Join();
  EXPECT_EQ(runs, 1);
}

TEST_F(YThreadTest, ThreadIsRestartable) {
  std::atomic<int> runs{0};
  YThread thread([&] { return ++runs; });
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.GetState(), 1);
  // Join gives up the handle, and the next start gets a new system thread.
  EXPECT_FALSE(thread.HasHandle());
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.GetState(), 2);
  // A start while the earlier run still holds its system thread waits for it and runs again.
  thread.Start();
  thread.Start();
  thread.Join();
  // Four starts give four runs, so the back-to-back pair was not merged into one.
  EXPECT_EQ(runs, 4);
}

TEST_F(YThreadTest, NeverStartedThreadIsDestroyedWithoutWaiting) {
  std::atomic<int> runs{0};
  { YThread never([&] { return ++runs; }); }
  {
    // The destructor has to end a thread that is held at its gate without letting it reach the
    // function.
    YThread created([&] { return ++runs; });
    created.Create();  // exists at its start gate, never let go
    EXPECT_TRUE(created.HasHandle());
  }
  EXPECT_EQ(runs, 0);
}

// Work that watches the stop request and takes the thread's own lock on its way out: whoever waits
// for it must not hold that lock.
TEST_F(YThreadTest, EndingWaitsOutsideTheThreadLock) {
  for (const bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destructor" : "Terminate");
    std::atomic<bool> leftCleanly{false};
    auto thread = std::make_unique<YThread>();
    std::latch running(1);
    // The work needs its own pointer: unique_ptr::reset clears the stored pointer before it
    // destroys the object, so reading it through the unique_ptr would give null during the
    // destructor case.
    YThread* self = thread.get();
    thread->SetFunction([&, self] {
      running.count_down();
      while (!self->IsStopRequested()) std::this_thread::yield();
      YScopedLock hold(self->GetLock());
      leftCleanly = true;
      return 3;
    });
    thread->Start();
    // Waits until the work has really begun. A stop request that came earlier would end the
    // procedure before the work, and leftCleanly would stay false.
    running.wait();
    if (destroy) {
      thread.reset();
    } else {
      thread->Terminate();
      EXPECT_FALSE(thread->HasHandle());
      // The 3 returned by the work does not remain: Terminate puts the state back to kNotRunning
      // and clears the stop request.
      EXPECT_EQ(thread->GetState(), YThread::kNotRunning);
      EXPECT_EQ(thread->GetStopRequest(), 0);
    }
    EXPECT_TRUE(leftCleanly);
  }
}

TEST_F(YThreadTest, TerminateWithoutThreadDoesNothing) {
  YThread thread([] { return 0; });
  thread.Terminate();
  EXPECT_EQ(thread.GetState(), YThread::kNotRunning);
  EXPECT_FALSE(thread.HasHandle());
}

TEST_F(YThreadTest, PrioritiesAreNiceOffsetsFromTheProcess) {
  const int32_t processNice = YPlatformGetProcessNice();
  // Only lowering: a raise needs a privilege the test cannot count on.
  const struct {
    int32_t level;
    int32_t offset;
  } cases[] = {{0, 19}, {1, 10}, {2, 5}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    std::atomic<int> runs{0};
    YThread thread([&] { return ++runs; });
    thread.SetPriority(c.level);  // creates the thread, does not start it
    EXPECT_TRUE(thread.HasHandle());
    // The sum is clamped to the nice range before the process value is taken off again. With a
    // process at 5, level 0 asks for 5 + 19 = 24, gets 19, and so has an offset of 14.
    EXPECT_EQ(thread.GetNiceOffset(), std::clamp(processNice + c.offset, -20, 19) - processNice);
    EXPECT_EQ(runs, 0);
    thread.Start();
    thread.Join();
    EXPECT_EQ(runs, 1);
  }
  // A refused raise would have left a line here; lowering leaves none.
  EXPECT_TRUE(Log().empty());
}

TEST_F(YThreadTest, RefusedRaiseIsLoggedAndOtherRefusalsThrow) {
  YThread thread([] { return 0; });
  // Forces the refusal, so the result does not depend on the privileges the tests run with. A
  // missing privilege is only logged and SetPriority returns normally; another cause throws.
  YPlatformFailThreadPriorityForTest(YPlatformPriorityFailure::NoPrivilege);
  thread.SetPriority(6);
  EXPECT_EQ(Log(), std::vector<std::string>{"Thread priority not raised: no privilege."});

  YPlatformFailThreadPriorityForTest(YPlatformPriorityFailure::Other);
  ExpectThrows([&] { thread.SetPriority(5); }, "Could not set thread priority.", 0);
  // With the hook off again, the exceptions below come from the level itself: -1 and 7 lie one
  // step outside 0 to 6.
  YPlatformFailThreadPriorityForTest(YPlatformPriorityFailure::None);
  for (const int32_t level : {-1, 7}) ExpectThrows([&] { thread.SetPriority(level); }, "Could not set thread priority.", 0);
}

}  // namespace
