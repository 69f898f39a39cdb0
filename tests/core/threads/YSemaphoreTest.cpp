/*
 * Checks how two semaphores account for their tokens: the kernel one up to its maximum, the fast
 * one through a count that is positive for free tokens and negative for waiters.
 */
#include "core/threads/YSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/YProgressWatchdog.h"

namespace {

TEST(YSemaphoreTest, KernelSemaphoreKeepsItsMaximum) {
  YSemaphore semaphore;
  EXPECT_FALSE(semaphore.Wait(YSemaphoreWait::No));
  // The three releases beyond the maximum are dropped, not saved up: the drain below gets exactly
  // kMaximum tokens.
  for (int32_t i = 0; i < YSemaphore::kMaximum + 3; ++i) semaphore.Release();
  int32_t taken = 0;
  while (semaphore.Wait(YSemaphoreWait::No)) ++taken;
  EXPECT_EQ(taken, YSemaphore::kMaximum);
}

TEST(YFastSemaphoreTest, TokensInTheCountNeedNoKernel) {
  YFastSemaphore semaphore;
  semaphore.Release();
  semaphore.Release();
  EXPECT_EQ(semaphore.GetCount(), 2);
  EXPECT_TRUE(semaphore.Wait(YSemaphoreWait::Yes));
  EXPECT_TRUE(semaphore.Wait(YSemaphoreWait::No));
  EXPECT_FALSE(semaphore.Wait(YSemaphoreWait::No));
  EXPECT_EQ(semaphore.GetCount(), 0);
}

// Waiters count below zero; each release while the count is negative hands one of them a token.
TEST(YFastSemaphoreTest, ReleaseWakesEachWaiter) {
  YFastSemaphore semaphore;
  std::atomic<int> through{0};
  YProgressWatchdog watchdog("waiters woken by releases", {"test thread"});
  std::thread a([&] { semaphore.Wait(); ++through; });
  std::thread b([&] { semaphore.Wait(); ++through; });
  while (semaphore.GetCount() != -2) std::this_thread::yield();
  // Both threads are now counted as waiters (0 - 2 = -2), so neither can have passed before the
  // first release. Two releases bring the count back to 0.
  watchdog.Advance(0);
  EXPECT_EQ(through, 0);
  semaphore.Release();
  semaphore.Release();
  a.join();
  watchdog.Advance(0);
  b.join();
  watchdog.Done(0);
  EXPECT_EQ(through, 2);
  EXPECT_EQ(semaphore.GetCount(), 0);
}

}  // namespace
