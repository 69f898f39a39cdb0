// A plug-in lock of either kind (the critical section it starts as, the recursive reader/writer lock
// SwitchToRecursive makes it): the owner enters again, another thread's try finds the hold, a
// waiter gets in before the next try, and only the owner's last release lets others in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "core/threads/YLock.h"
#include "model/base/YPluginComponentHost.h"
#include "support/YProgressWatchdog.h"

namespace {

constexpr int32_t kShared = 0;
constexpr int32_t kExclusive = 1;

struct LockKind {
  const char* name;
  bool recursive;
};
constexpr LockKind kKinds[] = {{"critical section", false}, {"recursive", true}};

void MakeKind(YPluginLock& lock, const LockKind& kind) {
  if (kind.recursive) lock.SwitchToRecursive();
  ASSERT_EQ(lock.IsRecursive(), kind.recursive);
}

// Whether another thread could take the lock in mode right now (it lets go at once when it could).
bool OtherThreadCanTake(YPluginLock& lock, int32_t mode) {
  bool taken = false;
  std::thread([&] {
    taken = lock.Lock(false, mode);
    if (taken) lock.Unlock(mode);
  }).join();
  return taken;
}

}  // namespace

// The owner's tries and waits enter again, through a hold of the lock's own type, a scoped try and
// the plain calls; each release but the last keeps every other thread out, in either mode.
TEST(YPluginLockTest, TheOwnerEntersAgainAndOnlyItsLastReleaseLetsOthersIn) {
  for (const LockKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    YPluginLock lock;
    MakeKind(lock, kind);
    EXPECT_FALSE(lock.IsHeldByCaller());
    {
      const YPluginLockHold first(lock, false, kExclusive);
      ASSERT_TRUE(first.IsHeld());
      EXPECT_TRUE(lock.IsHeldByCaller());
      {
        const YPluginLockHold waited(lock, true, kExclusive);
        EXPECT_TRUE(waited.IsHeld());
        std::optional<YScopedLock> tried = YScopedLock::TryAcquireOptional(&lock, kExclusive);
        ASSERT_TRUE(tried.has_value()) << "the owner's own try";
        ASSERT_TRUE(lock.Lock(false, kExclusive));
        // Released from the innermost out, and in between others find it held.
        for (int32_t step = 0; step < 3; ++step) {
          SCOPED_TRACE(step);
          EXPECT_FALSE(OtherThreadCanTake(lock, kShared));
          EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
          if (step == 0) lock.Unlock(kExclusive);
          if (step == 1) tried.reset();
        }
      }
      EXPECT_TRUE(lock.IsHeldByCaller());
      EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
    }
    EXPECT_FALSE(lock.IsHeldByCaller());
    EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
    EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
    EXPECT_EQ(lock.GetWaiterCount(), 0);
  }
}

// A try from a second thread while this one holds the lock: the critical section keeps it out in
// every mode; the recursive kind lets a second reader share a shared hold.
TEST(YPluginLockTest, ATryFromAnotherThreadFindsTheHoldThreads) {
  struct Case {
    bool recursive;
    int32_t heldMode;
    int32_t triedMode;
    bool taken;
  };
  const Case cases[] = {
      {false, kShared, kShared, false},  {false, kShared, kExclusive, false},
      {false, kExclusive, kShared, false}, {false, kExclusive, kExclusive, false},
      {true, kShared, kShared, true},    {true, kShared, kExclusive, false},
      {true, kExclusive, kShared, false},  {true, kExclusive, kExclusive, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "recursive " << c.recursive << ", held " << c.heldMode << ", tried "
                                    << c.triedMode);
    YPluginLock lock;
    MakeKind(lock, kKinds[c.recursive ? 1 : 0]);
    {
      const YPluginLockHold hold(lock, false, c.heldMode);
      ASSERT_TRUE(hold.IsHeld());
      // The recursive kind knows its owner only for an exclusive hold.
      EXPECT_EQ(lock.IsHeldByCaller(), !c.recursive || c.heldMode == kExclusive);
      EXPECT_EQ(OtherThreadCanTake(lock, c.triedMode), c.taken);
      EXPECT_TRUE(hold.IsHeld());
    }
    EXPECT_TRUE(OtherThreadCanTake(lock, c.triedMode));
    EXPECT_EQ(lock.GetWaiterCount(), 0);
  }
}

// The block's road: it tries the lock shared for each block while a set-up waits for it
// exclusively. Once the set-up waits, the block's next try fails even when the lock is free between
// holds, until the set-up has had its hold; then the tries succeed again.
TEST(YPluginLockTest, AWaiterGetsInBeforeTheNextTryThreads) {
  for (const LockKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    YPluginLock lock;
    MakeKind(lock, kind);
    YProgressWatchdog watchdog("a set-up waiting against a block's tries", {"block", "set-up"});
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::optional<YPluginLockHold> block;
    block.emplace(lock, false, kShared);
    ASSERT_TRUE(block->IsHeld());
    std::thread setup([&] {
      {
        const YPluginLockHold hold(lock, true, kExclusive);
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
    block.reset();
    while (!held.load()) {
      const YPluginLockHold next(lock, false, kShared);
      EXPECT_FALSE(next.IsHeld()) << "a try got in before the waiting set-up";
      watchdog.Advance(0);
    }
    {
      const YPluginLockHold next(lock, false, kShared);
      EXPECT_FALSE(next.IsHeld()) << "held by the set-up";
    }
    release.store(true);
    setup.join();
    watchdog.Done(0);
    EXPECT_EQ(lock.GetWaiterCount(), 0);
    const YPluginLockHold after(lock, false, kShared);
    EXPECT_TRUE(after.IsHeld());
  }
}
