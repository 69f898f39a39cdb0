#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/system/YException.h"
#include "core/threads/YLock.h"
#include "core/threads/YWaiterFirstLock.h"
#include "core/system/YSystem.h"
#include "support/YProgressWatchdog.h"

namespace {

// The watchdog of the test's own thread while it waits on others: one is made by the first helper
// that waits and shared by all that exist at once (the Actors of a test live as long as the test),
// and each wait that ends advances it. A test whose threads are stuck in each other's holds fails
// within the stall limit instead of hanging.
std::shared_ptr<YProgressWatchdog> SharedWatchdog() {
  static std::weak_ptr<YProgressWatchdog> current;  // used by the test's thread only
  std::shared_ptr<YProgressWatchdog> watchdog = current.lock();
  if (!watchdog) {
    watchdog.reset(new YProgressWatchdog("waits for the lock's other threads", {"test thread"}));
    current = watchdog;
  }
  return watchdog;
}

// A thread that runs the calls handed to it, one after another, so a test can place holds on
// another thread and release them there later.
class Actor {
 public:
  Actor() : thread_([this] { Loop(); }) {}
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  ~Actor() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    ready_.notify_one();
    thread_.join();
    watchdog_->Advance(0);
  }

  // Starts fn on the actor's thread and returns at once.
  template <typename F>
  auto Start(F fn) {
    auto task = std::make_shared<std::packaged_task<decltype(fn())()>>(std::move(fn));
    auto result = task->get_future();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      queue_.emplace_back([task] { (*task)(); });
    }
    ready_.notify_one();
    return result;
  }
  // Runs fn on the actor's thread and waits for its result.
  template <typename F>
  auto Run(F fn) {
    auto result = Start(std::move(fn)).get();
    watchdog_->Advance(0);
    return result;
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> hold(mutex_);
        ready_.wait(hold, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  const std::shared_ptr<YProgressWatchdog> watchdog_ = SharedWatchdog();
  std::thread thread_;
};

// Polls observable state; the other side makes progress on its own, so no timing is involved.
template <typename Condition>
void WaitUntil(Condition condition) {
  const std::shared_ptr<YProgressWatchdog> watchdog = SharedWatchdog();
  while (!condition()) std::this_thread::yield();
  watchdog->Advance(0);
}

template <typename Future>
bool IsDone(const Future& f) {
  return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Whether another thread could take the lock right now (it releases at once when it could).
bool OtherThreadCanTake(YLockable& lock, int32_t mode) {
  const std::shared_ptr<YProgressWatchdog> watchdog = SharedWatchdog();
  bool taken = false;
  std::thread([&] {
    taken = lock.Lock(false, mode);
    if (taken) lock.Unlock(mode);
  }).join();
  watchdog->Advance(0);
  return taken;
}

constexpr int32_t kShared = 0;
constexpr int32_t kExclusive = 1;

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(YLockTest, RecursiveHoldBlocksOthersUntilEveryUnlock) {
  YLock lock;
  ASSERT_TRUE(lock.Lock());
  ASSERT_TRUE(lock.Lock(false));  // the owner's try succeeds at once
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  lock.Unlock();
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  lock.Unlock();
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
  EXPECT_FALSE(lock.IsHeldByCaller());
}

TEST(YLockTest, ModeAndSpinAreIgnored) {
  YLock lock;
  ASSERT_TRUE(lock.Lock(true, kShared, true));
  // A shared request is an ordinary hold: another reader cannot get in.
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared));
  lock.Unlock(kShared);
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
}

TEST(YLockTest, ContendedHoldsExcludeEachOther) {
  // More threads than the spin phase can serve, so waiters also go to sleep and are woken.
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  YLock lock;
  int64_t counter = 0;  // plain on purpose: only the lock protects it
  YProgressWatchdog watchdog("contended holds", kThreads, "thread");
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        lock.Lock();
        if (i % 7 == 0) lock.Lock();  // nested
        ++counter;
        if (i % 7 == 0) lock.Unlock();
        lock.Unlock();
        watchdog.Advance(static_cast<size_t>(t));
      }
      watchdog.Done(static_cast<size_t>(t));
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
}

TEST(YLockTest, SlimLockGuardReleaseIsFinal) {
  YPlatformSlimLock lock;
  std::optional<YSRWLockGuard> first(std::in_place, lock);
  EXPECT_TRUE(lock.IsLocked());
  first->Release();
  EXPECT_FALSE(lock.IsLocked());
  YSRWLockGuard second(lock);
  first.reset();  // released already: must not end the second guard's hold
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_FALSE(lock.TryLock());
}

// ---------------------------------------------------------------------------------------------
// The global lock

class YGlobalLockGuardTest : public ::testing::Test {
 protected:
  void SetUp() override { GetSystem().Shutdown(); }
  void TearDown() override { GetSystem().Shutdown(); }
  YLock& Global() { return GetGlobalLock(); }
};

TEST_F(YGlobalLockGuardTest, EnterBeforeStartEntersNothingAndItsLeaveLeavesNothing) {
  EnterGlobalLock();  // before start
  EXPECT_FALSE(Global().IsHeldByCaller());
  EXPECT_TRUE(OtherThreadCanTake(Global(), kExclusive));

  GetSystem().Start();
  Actor other;
  other.Run([] { EnterGlobalLock(); return 0; });
  LeaveGlobalLock();  // matches the Enter that took nothing: must not touch the other thread's hold
  EXPECT_FALSE(Global().Lock(false));
  other.Run([] { LeaveGlobalLock(); return 0; });
  EXPECT_TRUE(OtherThreadCanTake(Global(), kExclusive));
}

TEST_F(YGlobalLockGuardTest, EnterAndLeaveNestWhileStarted) {
  GetSystem().Start();
  EnterGlobalLock();
  EnterGlobalLock();
  EXPECT_TRUE(Global().IsHeldByCaller());
  LeaveGlobalLock();
  EXPECT_FALSE(OtherThreadCanTake(Global(), kExclusive));
  LeaveGlobalLock();
  EXPECT_TRUE(OtherThreadCanTake(Global(), kExclusive));
  LeaveGlobalLock();  // one Leave too many finds no hold of this thread
  EXPECT_FALSE(Global().IsHeldByCaller());
}

TEST_F(YGlobalLockGuardTest, LeaveMatchesEnterWhenTheFlagChangesInBetween) {
  struct Case {
    const char* name;
    bool startedBefore;
    bool startedDuring;  // the flag as switched while the hold is in place
    bool holding;
  };
  const Case cases[] = {
      {"never started", false, false, false},
      {"started while held", false, true, false},
      {"running", true, true, true},
      {"shut down while held", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool scoped : {true, false}) {
      SCOPED_TRACE(scoped ? "YGlobalLockGuard" : "EnterGlobalLock/LeaveGlobalLock");
      c.startedBefore ? GetSystem().Start() : GetSystem().Shutdown();
      {
        std::optional<YGlobalLockGuard> guard;
        if (scoped) {
          guard.emplace();
          EXPECT_EQ(guard->IsHolding(), c.holding);
        } else {
          EnterGlobalLock();
        }
        c.startedDuring ? GetSystem().Start() : GetSystem().Shutdown();
        EXPECT_EQ(Global().IsHeldByCaller(), c.holding);
        EXPECT_EQ(OtherThreadCanTake(Global(), kExclusive), !c.holding);
        if (!scoped) LeaveGlobalLock();
      }
      EXPECT_FALSE(Global().IsHeldByCaller());
      EXPECT_TRUE(OtherThreadCanTake(Global(), kExclusive));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// YRecursiveLock

TEST(YRecursiveLockTest, ExclusiveDepthTwoWithSharedInsideEndsAfterThreeUnlocks) {
  // Every order of the three releases leaves nothing held.
  const std::vector<std::vector<int32_t>> orders = {
      {kExclusive, kExclusive, kShared}, {kShared, kExclusive, kExclusive}, {kExclusive, kShared, kExclusive}};
  for (const auto& order : orders) {
    YRecursiveLock lock;
    ASSERT_TRUE(lock.Lock(true, kExclusive));
    ASSERT_TRUE(lock.Lock(true, kExclusive));
    ASSERT_TRUE(lock.Lock(false, kShared));
    EXPECT_EQ(lock.GetWriterDepth(), 2);
    EXPECT_EQ(lock.GetSharedHolds(), 1);
    EXPECT_TRUE(lock.IsHeldExclusivelyByCaller());
    EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
    EXPECT_FALSE(OtherThreadCanTake(lock, kShared));
    EXPECT_EQ(lock.GetWaitingWriters(), 0);
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive)) << "before release " << i;
      lock.Unlock(order[i]);
    }
    EXPECT_EQ(lock.GetWriterDepth(), 0);
    EXPECT_EQ(lock.GetReaderCount(), 0);
    EXPECT_FALSE(lock.IsHeldExclusivelyByCaller());
    EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
  }
}

TEST(YRecursiveLockTest, SoleReaderUpgradesWithoutLeavingItsSharedHold) {
  YRecursiveLock lock;
  ASSERT_TRUE(lock.Lock(true, kShared));
  ASSERT_TRUE(lock.Lock(false, kExclusive));  // no waiting needed
  EXPECT_EQ(lock.GetWriterDepth(), 1);
  EXPECT_EQ(lock.GetSharedHolds(), 1);
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared));
  lock.Unlock(kExclusive);
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));  // still reading
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
  lock.Unlock(kShared);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(YRecursiveLockTest, SecondReaderMakesTheUpgradeWait) {
  YRecursiveLock lock;
  Actor upgrader, reader;
  ASSERT_TRUE(upgrader.Run([&] { return lock.Lock(true, kShared); }));
  ASSERT_TRUE(reader.Run([&] { return lock.Lock(true, kShared); }));
  EXPECT_FALSE(upgrader.Run([&] { return lock.Lock(false, kExclusive); }));
  auto upgraded = upgrader.Start([&] { return lock.Lock(true, kExclusive); });
  WaitUntil([&] { return lock.GetWaitingWriters() == 1; });
  EXPECT_FALSE(IsDone(upgraded));  // the other reader still holds
  EXPECT_EQ(lock.GetWriterDepth(), 0);
  reader.Run([&] {
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(upgraded.get());
  EXPECT_EQ(lock.GetWaitingWriters(), 0);
  EXPECT_EQ(lock.GetWriterDepth(), 1);
  EXPECT_TRUE(upgrader.Run([&] { return lock.IsHeldExclusivelyByCaller() && lock.GetSharedHolds() == 1; }));
  upgrader.Run([&] {
    lock.Unlock(kExclusive);
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(YRecursiveLockTest, WaitingWriterHoldsBackNewReadersButNotExistingOnes) {
  YRecursiveLock lock;
  Actor reader, writer;
  ASSERT_TRUE(reader.Run([&] { return lock.Lock(true, kShared); }));
  auto written = writer.Start([&] {
    const bool taken = lock.Lock(true, kExclusive);
    const int32_t depth = lock.GetWriterDepth();
    lock.Unlock(kExclusive);
    return taken && depth == 1;
  });
  WaitUntil([&] { return lock.GetWaitingWriters() == 1; });

  EXPECT_FALSE(lock.Lock(false, kShared));  // a new reader's try fails
  EXPECT_EQ(lock.GetSharedHolds(), 0);
  EXPECT_TRUE(reader.Run([&] { return lock.Lock(false, kShared) && lock.GetSharedHolds() == 2; }));
  // A new reader that waits is still let in while the writer waits.
  ASSERT_TRUE(lock.Lock(true, kShared));
  EXPECT_EQ(lock.GetReaderCount(), 2);
  EXPECT_FALSE(IsDone(written));
  lock.Unlock(kShared);

  reader.Run([&] {
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_FALSE(IsDone(written));  // one shared hold remains
  EXPECT_EQ(lock.GetWaitingWriters(), 1);
  reader.Run([&] {
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(written.get());
  EXPECT_EQ(lock.GetWaitingWriters(), 0);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(YRecursiveLockTest, SharedUnlockWithoutAHoldChangesNothing) {
  struct Case {
    const char* name;
    bool otherReads;
    bool selfWrites;
  };
  const Case cases[] = {{"idle", false, false}, {"another thread reads", true, false}, {"own exclusive hold", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YRecursiveLock lock;
    Actor other;
    if (c.otherReads) {
      ASSERT_TRUE(other.Run([&] { return lock.Lock(true, kShared); }));
    }
    if (c.selfWrites) {
      ASSERT_TRUE(lock.Lock(true, kExclusive));
    }
    const int32_t readers = lock.GetReaderCount();
    lock.Unlock(kShared);
    EXPECT_EQ(lock.GetReaderCount(), readers);
    EXPECT_EQ(lock.GetWriterDepth(), c.selfWrites ? 1 : 0);
    EXPECT_EQ(lock.IsHeldExclusivelyByCaller(), c.selfWrites);
    if (c.otherReads) {
      EXPECT_EQ(other.Run([&] { return lock.GetSharedHolds(); }), 1);
      EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
      other.Run([&] {
        lock.Unlock(kShared);
        return 0;
      });
    }
    if (c.selfWrites) lock.Unlock(kExclusive);
    EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
  }
}

TEST(YRecursiveLockTest, ExclusiveTryWhileAnotherReadsLeavesWaitingWritersAsTheyWere) {
  for (int32_t waitingBefore : {0, 1}) {
    SCOPED_TRACE(waitingBefore);
    YRecursiveLock lock;
    Actor reader, writer;
    ASSERT_TRUE(reader.Run([&] { return lock.Lock(true, kShared); }));
    std::future<bool> written;
    if (waitingBefore == 1) {
      written = writer.Start([&] {
        const bool taken = lock.Lock(true, kExclusive);
        lock.Unlock(kExclusive);
        return taken;
      });
      WaitUntil([&] { return lock.GetWaitingWriters() == 1; });
    }
    EXPECT_FALSE(lock.Lock(false, kExclusive));
    EXPECT_EQ(lock.GetWaitingWriters(), waitingBefore);
    EXPECT_EQ(lock.GetWriterDepth(), 0);
    reader.Run([&] {
      lock.Unlock(kShared);
      return 0;
    });
    if (waitingBefore == 1) {
      EXPECT_TRUE(written.get());
    }
    EXPECT_TRUE(lock.Lock(false, kExclusive));
    lock.Unlock(kExclusive);
  }
}

TEST(YRecursiveLockTest, ReaderEntriesMoveToTheHeapBeyondTheInlineRoomAndBack) {
  constexpr int kReaders = 40;
  YRecursiveLock lock;
  std::vector<std::unique_ptr<Actor>> readers;
  for (int i = 0; i < kReaders; ++i) readers.push_back(std::make_unique<Actor>());
  // Reader 0 holds twice: its count must survive every move of the storage.
  ASSERT_TRUE(readers[0]->Run([&] { return lock.Lock(true, kShared) && lock.Lock(true, kShared); }));
  for (int i = 1; i < kReaders; ++i) {
    ASSERT_TRUE(readers[i]->Run([&] { return lock.Lock(true, kShared); }));
    EXPECT_EQ(lock.GetReaderCapacity(), i + 1 <= 32 ? 32 : 64) << "readers " << i + 1;
  }
  EXPECT_EQ(lock.GetReaderCount(), kReaders);
  EXPECT_EQ(readers[0]->Run([&] { return lock.GetSharedHolds(); }), 2);
  EXPECT_EQ(readers[kReaders - 1]->Run([&] { return lock.GetSharedHolds(); }), 1);

  for (int i = kReaders - 1; i >= 1; --i) {
    readers[i]->Run([&] {
      lock.Unlock(kShared);
      return 0;
    });
    EXPECT_EQ(lock.GetReaderCount(), i);
    EXPECT_EQ(lock.GetReaderCapacity(), i <= 32 ? 32 : 64) << "readers " << i;
  }
  EXPECT_EQ(readers[0]->Run([&] { return lock.GetSharedHolds(); }), 2);
  EXPECT_TRUE(readers[0]->Run([&] { return lock.Lock(false, kExclusive); }));  // sole reader again
  readers[0]->Run([&] {
    lock.Unlock(kExclusive);
    lock.Unlock(kShared);
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_EQ(lock.GetReaderCount(), 0);
}

TEST(YRecursiveLockTest, ReadersAndWritersExcludeEachOtherUnderContention) {
  constexpr int kWriters = 4;
  constexpr int kReaders = 4;
  constexpr int kRounds = 3000;
  YRecursiveLock lock;
  int64_t first = 0, second = 0;  // a writer changes both; a reader must never see them differ
  std::atomic<int> tornReads{0};
  YProgressWatchdog watchdog("readers against writers", {"writer 1", "writer 2", "writer 3", "writer 4", "reader 1",
                                                         "reader 2", "reader 3", "reader 4"});
  std::latch start(kWriters + kReaders);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        const bool spin = (w + i) % 2 == 0;
        lock.Lock(true, kExclusive, spin);
        ++first;
        if (i % 5 == 0) {  // nested exclusive hold with a shared hold inside
          lock.Lock(true, kExclusive);
          lock.Lock(true, kShared);
          lock.Unlock(kShared);
          lock.Unlock(kExclusive);
        }
        ++second;
        lock.Unlock(kExclusive);
        watchdog.Advance(static_cast<size_t>(w));
      }
      watchdog.Done(static_cast<size_t>(w));
    });
  }
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        lock.Lock(true, kShared, (r + i) % 2 == 0);
        if (i % 3 == 0) lock.Lock(true, kShared);
        if (first != second) tornReads.fetch_add(1);
        if (i % 3 == 0) lock.Unlock(kShared);
        lock.Unlock(kShared);
        watchdog.Advance(static_cast<size_t>(kWriters + r));
      }
      watchdog.Done(static_cast<size_t>(kWriters + r));
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(tornReads.load(), 0);
  EXPECT_EQ(first, int64_t{kWriters} * kRounds);
  EXPECT_EQ(second, first);
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_EQ(lock.GetWaitingWriters(), 0);
  EXPECT_EQ(lock.GetWriterDepth(), 0);
}

// ---------------------------------------------------------------------------------------------
// YScopedLock

namespace {
// Records the calls a holder makes.
class RecordingLock : public YLockable {
 public:
  explicit RecordingLock(bool grant) : grant_(grant) {}
  bool Lock(bool wait, int32_t mode, bool spin) override {
    calls.push_back("Lock(" + std::to_string(wait) + "," + std::to_string(mode) + "," + std::to_string(spin) + ")");
    return grant_;
  }
  void Unlock(int32_t mode) override { calls.push_back("Unlock(" + std::to_string(mode) + ")"); }
  std::vector<std::string> calls;

 private:
  bool grant_;
};

// The same, of a final type: a scoped try calls it directly instead of through the table.
class FinalRecordingLock final : public RecordingLock {
 public:
  using RecordingLock::RecordingLock;
};

void ExpectCouldNotAcquire(const std::function<void()>& acquire) {
  try {
    acquire();
    ADD_FAILURE() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetMessage().ToUTF8(), "Could not acquire lock.");
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}
}  // namespace

TEST(YScopedLockTest, HoldsWithTheGivenModeAndReleasesWithTheSame) {
  for (int32_t mode : {kShared, kExclusive}) {
    for (bool wait : {true, false}) {
      RecordingLock lock(true);
      { YScopedLock hold(lock, wait, mode); }
      const std::vector<std::string> expected = {"Lock(" + std::to_string(wait) + "," + std::to_string(mode) + ",0)",
                                                 "Unlock(" + std::to_string(mode) + ")"};
      EXPECT_EQ(lock.calls, expected);
    }
  }
}

TEST(YScopedLockTest, RefusedTryThrowsAndReleasesNothing) {
  RecordingLock refusing(false);
  ExpectCouldNotAcquire([&] { YScopedLock hold(refusing, false, kExclusive); });
  ExpectCouldNotAcquire([&] { auto hold = YScopedLock::AcquireOptional(&refusing, false, kShared); });
  EXPECT_EQ(refusing.calls, (std::vector<std::string>{"Lock(0,1,0)", "Lock(0,0,0)"}));

  // The same with real locks held by another thread: the holder's hold stays intact.
  struct Case {
    const char* name;
    bool recursive;
    int32_t heldMode;
    int32_t askedMode;
  };
  const Case cases[] = {{"YLock", false, kExclusive, kExclusive},
                        {"YLock asked shared", false, kExclusive, kShared},
                        {"YRecursiveLock held exclusive", true, kExclusive, kShared},
                        {"YRecursiveLock held shared", true, kShared, kExclusive}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YLock plain;
    YRecursiveLock recursive;
    YLockable& lock = c.recursive ? static_cast<YLockable&>(recursive) : plain;
    Actor holder;
    ASSERT_TRUE(holder.Run([&] { return lock.Lock(true, c.heldMode); }));
    ExpectCouldNotAcquire([&] { YScopedLock hold(lock, false, c.askedMode); });
    if (c.recursive) {
      EXPECT_EQ(recursive.GetWriterDepth(), c.heldMode == kExclusive ? 1 : 0);
      EXPECT_EQ(recursive.GetReaderCount(), c.heldMode == kShared ? 1 : 0);
      EXPECT_EQ(recursive.GetWaitingWriters(), 0);
    }
    EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
    holder.Run([&] {
      lock.Unlock(c.heldMode);
      return 0;
    });
    { YScopedLock hold(lock, false, c.askedMode); }
    EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
  }
}

TEST(YScopedLockTest, AcquireOptionalOfNullHoldsNothing) {
  for (bool wait : {true, false}) {
    auto hold = YScopedLock::AcquireOptional(nullptr, wait, kExclusive);
    auto moved = std::move(hold);
  }
  RecordingLock lock(true);
  {
    auto hold = YScopedLock::AcquireOptional(&lock, true, kShared);
    auto moved = std::move(hold);  // the moved-from holder releases nothing
  }
  EXPECT_EQ(lock.calls, (std::vector<std::string>{"Lock(1,0,0)", "Unlock(0)"}));
}

TEST(YScopedLockTest, TryAcquireOptionalGivesNothingInsteadOfThrowing) {
  EXPECT_TRUE(YScopedLock::TryAcquireOptional(nullptr).has_value());

  RecordingLock refusing(false);
  EXPECT_FALSE(YScopedLock::TryAcquireOptional(&refusing, kShared).has_value());
  EXPECT_EQ(refusing.calls, (std::vector<std::string>{"Lock(0,0,0)"}));

  RecordingLock granting(true);
  {
    auto hold = YScopedLock::TryAcquireOptional(&granting, kShared);
    ASSERT_TRUE(hold.has_value());
    hold.reset();  // released early, once
  }
  EXPECT_EQ(granting.calls, (std::vector<std::string>{"Lock(0,0,0)", "Unlock(0)"}));

  YLock lock;
  Actor holder;
  ASSERT_TRUE(holder.Run([&] { return lock.Lock(); }));
  EXPECT_FALSE(YScopedLock::TryAcquireOptional(&lock).has_value());
  holder.Run([&] {
    lock.Unlock();
    return 0;
  });
  EXPECT_TRUE(YScopedLock::TryAcquireOptional(&lock).has_value());
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

// A try on a lock of a final type (the direct road) gives what the try through YLockable gives:
// nothing when refused, else one hold released once with its own mode, wherever it was moved.
TEST(YScopedLockTest, ATryOfAFinalTypeHoldsAndReleasesAsThroughTheBase) {
  struct Case {
    bool grant;
    int32_t mode;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{true, kShared, {"Lock(0,0,0)", "Unlock(0)"}},
                        {true, kExclusive, {"Lock(0,1,0)", "Unlock(1)"}},
                        {false, kShared, {"Lock(0,0,0)"}},
                        {false, kExclusive, {"Lock(0,1,0)"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grant " << c.grant << ", mode " << c.mode);
    FinalRecordingLock direct(c.grant);
    RecordingLock throughBase(c.grant);
    {
      std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&direct, c.mode);
      std::optional<YScopedLock> reference = YScopedLock::TryAcquireOptional(static_cast<YLockable*>(&throughBase), c.mode);
      EXPECT_EQ(hold.has_value(), c.grant);
      EXPECT_EQ(reference.has_value(), c.grant);
      if (hold.has_value()) {
        YScopedLock moved = std::move(*hold);
        hold.reset();  // the moved-from holder releases nothing
        EXPECT_EQ(direct.calls.size(), 1u) << "released before its scope ended";
      }
    }
    EXPECT_EQ(direct.calls, c.calls);
    EXPECT_EQ(throughBase.calls, c.calls);
  }
  FinalRecordingLock* none = nullptr;
  EXPECT_TRUE(YScopedLock::TryAcquireOptional(none).has_value()) << "a null lock counts as taken";

  // The real final locks: a try from another thread finds the hold until it is released.
  YLock plain;
  YWaiterFirstLock waiterFirst;
  YRecursiveLock recursive;
  const auto check = [](auto& lock, int32_t mode) {
    {
      std::optional<YScopedLock> hold = YScopedLock::TryAcquireOptional(&lock, mode);
      ASSERT_TRUE(hold.has_value());
      EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
    }
    EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
  };
  check(plain, kExclusive);
  check(waiterFirst, kShared);
  check(recursive, kShared);
  check(recursive, kExclusive);
}

TEST(YScopedLockTest, SharedModeOnRecursiveLockReleasesASharedHold) {
  YRecursiveLock lock;
  {
    YScopedLock hold(lock, true, kShared);
    EXPECT_EQ(lock.GetSharedHolds(), 1);
    EXPECT_EQ(lock.GetWriterDepth(), 0);
    EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
    EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  }
  EXPECT_EQ(lock.GetSharedHolds(), 0);
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

TEST(YScopedLockTest, ReleasesWhileAnExceptionPasses) {
  YLock lock;
  try {
    YScopedLock hold(lock);
    throw YException("Invalid seek origin.", kErrorInvalidArgument);
  } catch (const YException&) {
  }
  EXPECT_FALSE(lock.IsHeldByCaller());
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

// ---------------------------------------------------------------------------------------------

TEST(YReadMostlyLockTest, ReadersShareAndAWriterWaitsForEveryOne) {
  YReadMostlyLock lock;
  Actor first, second, writer;
  ASSERT_TRUE(first.Run([&] { return lock.Lock(false, kShared); }));
  ASSERT_TRUE(second.Run([&] { return lock.Lock(false, kShared); }));
  EXPECT_EQ(lock.GetReaderCount(), 2);
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));  // a try does not wait for the readers
  EXPECT_FALSE(lock.HasWriter());

  auto written = writer.Start([&] {
    const bool taken = lock.Lock(true, kExclusive);
    const bool owned = lock.IsHeldExclusivelyByCaller();
    // Reading inside one's own exclusive hold never waits.
    const bool readInside = lock.Lock(false, kShared);
    lock.Unlock(kShared);
    lock.Unlock(kExclusive);
    return taken && owned && readInside;
  });
  WaitUntil([&] { return lock.HasWriter(); });
  EXPECT_FALSE(lock.Lock(false, kShared));  // a new reader is held back
  // A thread that already reads and asks again gets in past the waiting writer, waiting or only
  // trying: the writer waits for it.
  EXPECT_TRUE(first.Run([&] { return lock.Lock(true, kShared); }));
  EXPECT_TRUE(second.Run([&] { return lock.Lock(false, kShared); }));
  EXPECT_EQ(lock.GetReaderCount(), 4);
  EXPECT_FALSE(lock.Lock(false, kShared));  // still not a thread that holds nothing
  for (Actor* reader : {&first, &first, &second, &second}) {
    EXPECT_FALSE(IsDone(written));
    reader->Run([&] {
      lock.Unlock(kShared);
      return 0;
    });
  }
  EXPECT_TRUE(written.get());
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_FALSE(lock.HasWriter());
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}

// The user's bits share the word with the writer flag and the epoch: neither disturbs the other.
TEST(YReadMostlyLockTest, UserBitsLiveBesideTheWriterFlagAndTheEpoch) {
  YReadMostlyLock lock;
  constexpr uint32_t kFlag = 2;
  constexpr uint32_t kUnit = 4;
  constexpr uint32_t kField = 0xFFFC;
  lock.SetUserBits(kFlag);
  lock.AddToUserBits(kUnit);
  lock.AddToUserBits(kUnit);
  const uint32_t epoch = lock.GetWriterEpoch();
  ASSERT_TRUE(lock.Lock(true, kExclusive));
  EXPECT_TRUE(lock.HasWriter());
  EXPECT_EQ(lock.GetState() & YReadMostlyLock::kUserBits, kFlag | 2 * kUnit);
  lock.Unlock(kExclusive);
  EXPECT_FALSE(lock.HasWriter());
  EXPECT_EQ(lock.GetWriterEpoch(), epoch + 1);
  EXPECT_TRUE(lock.SubtractFromUserBits(kUnit, kField));
  EXPECT_TRUE(lock.SubtractFromUserBits(kUnit, kField));
  // The field holds nothing more to take: the flag and the epoch stay as they are.
  EXPECT_FALSE(lock.SubtractFromUserBits(kUnit, kField));
  lock.ClearUserBits(kFlag);
  EXPECT_EQ(lock.GetState(), (epoch + 1) << YReadMostlyLock::kEpochShift);
  // The epoch runs over at the top of the word and leaves the bits below alone.
  lock.SetUserBits(kFlag);
  for (uint32_t i = 0; i < (1u << (32 - YReadMostlyLock::kEpochShift)); ++i) {
    lock.Lock(true, kExclusive);
    lock.Unlock(kExclusive);
  }
  EXPECT_EQ(lock.GetState(), ((epoch + 1) << YReadMostlyLock::kEpochShift) | kFlag);
}

TEST(YReadMostlyLockTest, ExclusiveHoldsNestAndKeepReadersOutUntilTheLastUnlock) {
  YReadMostlyLock lock;
  ASSERT_TRUE(lock.Lock(true, kExclusive));
  ASSERT_TRUE(lock.Lock(false, kExclusive));
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared));
  EXPECT_FALSE(OtherThreadCanTake(lock, kExclusive));
  lock.Unlock(kExclusive);
  EXPECT_FALSE(OtherThreadCanTake(lock, kShared));
  lock.Unlock(kExclusive);
  EXPECT_FALSE(lock.IsHeldExclusivelyByCaller());
  EXPECT_TRUE(OtherThreadCanTake(lock, kShared));

  // A reader that waits gets in once the writer lets go.
  Actor writer;
  ASSERT_TRUE(writer.Run([&] { return lock.Lock(true, kExclusive); }));
  Actor reader;
  auto read = reader.Start([&] {
    const bool taken = lock.Lock(true, kShared);
    if (taken) lock.Unlock(kShared);
    return taken;
  });
  EXPECT_FALSE(IsDone(read));
  writer.Run([&] {
    lock.Unlock(kExclusive);
    return 0;
  });
  EXPECT_TRUE(read.get());
}

// A reader of one read-mostly lock that reads another is not held back by that one's waiting
// writer either: two tables read crosswise by two threads, each with a writer waiting, would
// otherwise wait for each other for good. A writer that holds the lock keeps everyone out.
TEST(YReadMostlyLockTest, AReaderOfAnotherLockGetsPastAWaitingWriterButNotAnOwner) {
  YReadMostlyLock table, other;
  Actor reader, writer;
  ASSERT_TRUE(reader.Run([&] { return table.Lock(false, kShared); }));
  auto written = writer.Start([&] {
    table.Lock(true, kExclusive);
    table.Unlock(kExclusive);
    return true;
  });
  WaitUntil([&] { return table.HasWriter(); });
  // The reader of the table may read the other lock, and the other lock's readers are let in to
  // the table while its writer waits.
  Actor crosswise;
  ASSERT_TRUE(crosswise.Run([&] { return other.Lock(false, kShared); }));
  EXPECT_TRUE(crosswise.Run([&] { return table.Lock(false, kShared); }));
  EXPECT_FALSE(IsDone(written));
  crosswise.Run([&] {
    table.Unlock(kShared);
    other.Unlock(kShared);
    return 0;
  });
  reader.Run([&] {
    table.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(written.get());

  // Now a writer holds the table: a thread that reads elsewhere waits like any other.
  ASSERT_TRUE(writer.Run([&] { return table.Lock(true, kExclusive); }));
  ASSERT_TRUE(crosswise.Run([&] { return other.Lock(false, kShared); }));
  EXPECT_FALSE(crosswise.Run([&] { return table.Lock(false, kShared); }));
  auto read = crosswise.Start([&] {
    const bool taken = table.Lock(true, kShared);
    if (taken) table.Unlock(kShared);
    other.Unlock(kShared);
    return taken;
  });
  EXPECT_FALSE(IsDone(read));
  writer.Run([&] {
    table.Unlock(kExclusive);
    return 0;
  });
  EXPECT_TRUE(read.get());
  EXPECT_EQ(table.GetReaderCount(), 0);
  EXPECT_EQ(other.GetReaderCount(), 0);
}

// Readers that ask again inside their holds, many times over, against writers that take the lock
// thousands of times: a writer's claim and a nested reader's entry cross often, and the pair that
// a writer changes is never seen torn.
TEST(YReadMostlyLockTest, NestedReadersAndWritersNeverWaitForEachOtherAndNeverOverlap) {
  constexpr int kReaders = 4;
  constexpr int kWriters = 2;
  constexpr int kRounds = 4000;
  YReadMostlyLock lock;
  int64_t first = 0, second = 0;  // a writer changes both; a reader must never see them differ
  std::atomic<int> tornReads{0};
  std::atomic<bool> writing{true};
  YProgressWatchdog watchdog("nested readers against writers",
                             {"writer 1", "writer 2", "reader 1", "reader 2", "reader 3", "reader 4"});
  std::latch start(kWriters + kReaders);
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        lock.Lock(true, kExclusive);
        ++first;
        lock.Lock(true, kShared);  // a read inside one's own exclusive hold
        lock.Unlock(kShared);
        ++second;
        lock.Unlock(kExclusive);
        watchdog.Advance(static_cast<size_t>(w));
      }
      watchdog.Done(static_cast<size_t>(w));
    });
  }
  std::atomic<int> writersLeft{kWriters};
  for (int r = 0; r < kReaders; ++r) {
    threads.emplace_back([&, r] {
      start.arrive_and_wait();
      while (writing.load(std::memory_order_acquire)) {
        lock.Lock(true, kShared);
        const int depth = 1 + r % 3;
        for (int d = 0; d < depth; ++d) ASSERT_TRUE(lock.Lock(d % 2 == 0, kShared));
        if (first != second) tornReads.fetch_add(1);
        for (int d = 0; d < depth; ++d) lock.Unlock(kShared);
        lock.Unlock(kShared);
        watchdog.Advance(static_cast<size_t>(kWriters + r));
      }
      watchdog.Done(static_cast<size_t>(kWriters + r));
    });
  }
  for (int w = 0; w < kWriters; ++w) {
    threads[static_cast<size_t>(w)].join();
    writersLeft.fetch_sub(1);
  }
  writing.store(false, std::memory_order_release);
  for (size_t t = kWriters; t < threads.size(); ++t) threads[t].join();
  EXPECT_EQ(tornReads.load(), 0);
  EXPECT_EQ(first, int64_t{kWriters} * kRounds);
  EXPECT_EQ(second, first);
  EXPECT_EQ(lock.GetReaderCount(), 0);
  EXPECT_FALSE(lock.HasWriter());
}

// Two readers that both wait to upgrade would each wait for the other's shared hold: the second is
// refused at once, and the first upgrades when the refused one lets its shared hold go. A writer
// that does not read still waits its turn, and a finished upgrade leaves no claim behind.
TEST(YRecursiveLockTest, SecondReaderWaitingToUpgradeIsRefusedInsteadOfWaitingForever) {
  YRecursiveLock lock;
  Actor first, second, writer;
  ASSERT_TRUE(first.Run([&] { return lock.Lock(true, kShared); }));
  ASSERT_TRUE(second.Run([&] { return lock.Lock(true, kShared); }));
  auto upgraded = first.Start([&] { return lock.Lock(true, kExclusive); });
  WaitUntil([&] { return lock.GetWaitingWriters() == 1; });
  auto written = writer.Start([&] {
    const bool taken = lock.Lock(true, kExclusive);
    if (taken) lock.Unlock(kExclusive);
    return taken;
  });
  WaitUntil([&] { return lock.GetWaitingWriters() == 2; });

  EXPECT_FALSE(second.Run([&] { return lock.Lock(true, kExclusive); }));
  second.Run([&] {
    ExpectCouldNotAcquire([&] { YScopedLock hold(lock); });
    return 0;
  });
  EXPECT_EQ(lock.GetWaitingWriters(), 2);
  EXPECT_EQ(second.Run([&] { return lock.GetSharedHolds(); }), 1);
  EXPECT_FALSE(IsDone(upgraded));
  second.Run([&] {
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(upgraded.get());
  EXPECT_FALSE(IsDone(written));  // the upgrader still reads
  first.Run([&] {
    lock.Unlock(kExclusive);
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(written.get());
  EXPECT_EQ(lock.GetWaitingWriters(), 0);

  // The roles swapped: the first upgrade's claim is gone, so the other reader may wait to upgrade.
  ASSERT_TRUE(first.Run([&] { return lock.Lock(true, kShared); }));
  ASSERT_TRUE(second.Run([&] { return lock.Lock(true, kShared); }));
  auto swapped = second.Start([&] { return lock.Lock(true, kExclusive); });
  WaitUntil([&] { return lock.GetWaitingWriters() == 1; });
  EXPECT_FALSE(first.Run([&] { return lock.Lock(true, kExclusive); }));
  first.Run([&] {
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(swapped.get());
  second.Run([&] {
    lock.Unlock(kExclusive);
    lock.Unlock(kShared);
    return 0;
  });
  EXPECT_TRUE(OtherThreadCanTake(lock, kExclusive));
}
