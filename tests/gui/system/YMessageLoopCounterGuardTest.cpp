#include "gui/system/YMessageLoopCounterGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

#include "core/YCoreTestSupport.h"
#include "platform/YPlatformThread.h"
#include "support/YProgressWatchdog.h"

namespace {

using core_test::ExpectThrows;

// Runs body on a thread of its own and waits for it; exceptions come back to the caller.
void OnOtherThread(const std::function<void()>& body) {
  YProgressWatchdog watchdog("a guard on another thread", {"test thread"});
  std::async(std::launch::async, body).get();
}

void Check(YWindowSystem& ws) { YMessageLoopCounterGuard check(ws, YLoopGuardKind::Check); }

TEST(YMessageLoopCounterGuardTest, ChecksPassWhileNoLoopRuns) {
  YWindowSystem ws;
  EXPECT_EQ(ws.GetMessageLoopCount(), 0);
  EXPECT_NO_THROW(Check(ws));
  EXPECT_NO_THROW(OnOtherThread([&] { Check(ws); }));
  EXPECT_EQ(ws.GetMessageLoopCount(), 0);  // checks never count
}

TEST(YMessageLoopCounterGuardTest, CheckFromAnotherThreadThrowsWhileALoopRuns) {
  YWindowSystem ws;
  {
    YMessageLoopCounterGuard loop(ws, YLoopGuardKind::Count);
    EXPECT_NO_THROW(Check(ws));  // the loop's own thread
    OnOtherThread([&] { ExpectThrows([&] { Check(ws); }, "MessageLoopCounter not available.", 0); });
    EXPECT_EQ(ws.GetMessageLoopCount(), 1);  // the refused check changed nothing
  }
  EXPECT_NO_THROW(OnOtherThread([&] { Check(ws); }));  // the loop ended
}

TEST(YMessageLoopCounterGuardTest, NestedLoopsCountAndRecordTheLastEntrysThread) {
  YWindowSystem ws;
  const uint64_t self = YPlatformGetThreadId();
  {
    YMessageLoopCounterGuard outer(ws, YLoopGuardKind::Count);
    {
      YMessageLoopCounterGuard inner(ws, YLoopGuardKind::Count);
      EXPECT_EQ(ws.GetMessageLoopCount(), 2);
      EXPECT_EQ(ws.GetMessageLoopThreadId(), self);
    }
    EXPECT_EQ(ws.GetMessageLoopCount(), 1);
    // A loop entered on another thread, inside this thread's loop, becomes the recorded one: while it
    // runs, and after it ends while the outer loop still runs, this thread is the other one.
    uint64_t otherId = 0;
    OnOtherThread([&] {
      YMessageLoopCounterGuard other(ws, YLoopGuardKind::Count);
      otherId = YPlatformGetThreadId();
      EXPECT_EQ(ws.GetMessageLoopCount(), 2);
      EXPECT_NO_THROW(Check(ws));
    });
    EXPECT_EQ(ws.GetMessageLoopThreadId(), otherId);
    EXPECT_NE(otherId, self);
    EXPECT_EQ(ws.GetMessageLoopCount(), 1);
    ExpectThrows([&] { Check(ws); }, "MessageLoopCounter not available.", 0);
  }
  EXPECT_EQ(ws.GetMessageLoopCount(), 0);
  EXPECT_NO_THROW(Check(ws));
}

TEST(YMessageLoopCounterGuardTest, ALoopLeftByAnExceptionIsUncounted) {
  YWindowSystem ws;
  EXPECT_THROW(
      {
        YMessageLoopCounterGuard loop(ws, YLoopGuardKind::Count);
        throw std::runtime_error("window closed");
      },
      std::runtime_error);
  EXPECT_EQ(ws.GetMessageLoopCount(), 0);
}

TEST(YMessageLoopCounterGuardTest, ConcurrentLoopsThreadsBalanceTheCount) {
  YWindowSystem ws;
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        YMessageLoopCounterGuard loop(ws, YLoopGuardKind::Count);
        EXPECT_GE(ws.GetMessageLoopCount(), 1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ws.GetMessageLoopCount(), 0);
}

}  // namespace
