// The waiter-first lock: a thread that waits for it gets it after the hold in progress, however
// often another thread tries it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "core/threads/YWaiterFirstLock.h"
#include "support/YLockHolder.h"
#include "support/YProgressWatchdog.h"

TEST(YWaiterFirstLockTest, TriesSucceedOnAFreeLockAndRecursivelyForTheHolder) {
  YWaiterFirstLock lock;
  ASSERT_TRUE(lock.Lock(false));
  EXPECT_TRUE(lock.IsHeldByCaller());
  EXPECT_TRUE(lock.Lock(false)) << "recursive try";
  EXPECT_TRUE(lock.Lock()) << "recursive wait";
  lock.Unlock();
  lock.Unlock();
  lock.Unlock();
  EXPECT_FALSE(lock.IsHeldByCaller());
  EXPECT_EQ(lock.GetWaiterCount(), 0);
  {
    YLockHolder elsewhere(lock);
    EXPECT_FALSE(lock.Lock(false)) << "held by another thread";
  }
  EXPECT_TRUE(lock.Lock(false));
  lock.Unlock();
}

// While one thread waits, the tries of others fail even when the lock is free between holds; the
// holder's own tries still succeed, so its recursive calls go on.
TEST(YWaiterFirstLockTest, AWaiterKeepsOtherTriesOutUntilItHasHeldTheLockThreads) {
  YWaiterFirstLock lock;
  YProgressWatchdog watchdog("a waiter against tries", {"test thread", "waiter"});
  ASSERT_TRUE(lock.Lock());
  std::atomic<bool> release{false};
  std::atomic<bool> held{false};
  std::thread waiter([&] {
    {
      YScopedLock hold(lock);
      held.store(true);
      while (!release.load()) {
        std::this_thread::yield();
        watchdog.Advance(1);
      }
    }
    watchdog.Done(1);
  });
  while (lock.GetWaiterCount() == 0) {
    std::this_thread::yield();
    watchdog.Advance(0);
  }
  EXPECT_TRUE(lock.Lock(false)) << "the holder's own try";
  lock.Unlock();
  lock.Unlock();
  // The lock is free now, or held by the waiter: either way a try of this thread fails until the
  // waiter has let go.
  while (!held.load()) {
    EXPECT_FALSE(lock.Lock(false));
    watchdog.Advance(0);
  }
  EXPECT_FALSE(lock.Lock(false));
  release.store(true);
  waiter.join();
  watchdog.Done(0);
  EXPECT_EQ(lock.GetWaiterCount(), 0);
  EXPECT_TRUE(lock.Lock(false));
  lock.Unlock();
}

// A feed that tries the lock flat out, holding it for a while each time and trying again at once,
// never keeps a waiting thread out for more than its hold in progress: every wait ends.
TEST(YWaiterFirstLockTest, AFeedTryingFlatOutNeverStarvesAWaiterThreads) {
  YWaiterFirstLock lock;
  YProgressWatchdog watchdog("waits against a flat-out feed", {"feed", "waiter"});
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    for (int32_t round = 0; round < 200; ++round) {
      YScopedLock hold(lock);
      watchdog.Advance(1);
    }
    done.store(true);
    watchdog.Done(1);
  });
  volatile uint32_t work = 0;
  while (!done.load()) {
    if (lock.Lock(false)) {
      for (int32_t i = 0; i < 2000; ++i) work = work * 1664525u + 1013904223u;
      lock.Unlock();
    }
    watchdog.Advance(0);
  }
  waiter.join();
  watchdog.Done(0);
  SUCCEED();
}
