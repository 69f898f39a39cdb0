// Locks: YLock (a recursive critical section), the process-wide global lock, YRecursiveLock (a
// recursive reader/writer lock) and the scoped holder YScopedLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "platform/YBlockPath.h"
#include "platform/YPlatformLock.h"

// Both lock kinds answer the same two calls, so holders never know which kind they were given.
class YLockable {
 public:
  virtual ~YLockable() = default;
  // wait: block until held; without wait, report whether the try succeeded.
  // mode: nonzero exclusive, 0 shared (YLock ignores it). spin: keep spinning instead of yielding.
  virtual bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) = 0;
  virtual void Unlock(int32_t mode = 1) = 0;
};

// The everyday lock: a recursive critical section. Each Lock needs one Unlock by the same thread.
// mode and spin are ignored, so a shared request is an ordinary hold.
class YLock final : public YLockable {
 public:
  YLock() noexcept = default;
  YLock(const YLock&) = delete;
  YLock& operator=(const YLock&) = delete;

  // Inline: a caller that knows the final type takes an uncontended hold without a call.
  bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) override {
    (void)mode;
    (void)spin;
    if (!wait) return section_.TryEnter();
    section_.Enter();
    return true;
  }
  void Unlock(int32_t mode = 1) override {
    (void)mode;
    section_.Leave();
  }
  bool IsHeldByCaller() const noexcept { return section_.IsHeldByCaller(); }

 private:
  YPlatformCriticalSection section_;
};

// The scoped exclusive hold of a slim lock. Release ends the hold early.
class YSRWLockGuard {
 public:
  explicit YSRWLockGuard(YPlatformSlimLock& lock) noexcept : lock_(&lock) { lock.Lock(); }
  YSRWLockGuard(const YSRWLockGuard&) = delete;
  YSRWLockGuard& operator=(const YSRWLockGuard&) = delete;
  ~YSRWLockGuard() { Release(); }
  void Release() noexcept {
    if (lock_ != nullptr) {
      lock_->Unlock();
      lock_ = nullptr;
    }
  }

 private:
  YPlatformSlimLock* lock_;
};

// A reader/writer lock that allows recursive exclusive holds by the owner, recursive shared holds, a
// shared hold inside one's own exclusive hold, and the upgrade of a thread's sole shared hold to an
// exclusive one. Waiting writers hold back new readers, but a thread that already reads is never
// held back, and a waiting reader still gets in during half of its polls.
// Two readers that both wait to upgrade would wait for each other's shared hold forever, so only one
// may: while a thread that reads waits for the exclusive hold, another thread that reads and asks
// for it waiting gets false (YScopedLock then throws "Could not acquire lock."), and should let its
// shared hold go. A writer that does not read waits as always.
// Waiting spins with pause instructions first; when a whole round of polls brings nothing, the
// waiter sleeps until some hold is released.
class YRecursiveLock final : public YLockable {
 public:
  YRecursiveLock() noexcept;
  YRecursiveLock(const YRecursiveLock&) = delete;
  YRecursiveLock& operator=(const YRecursiveLock&) = delete;
  ~YRecursiveLock() override;

  // mode nonzero: exclusive; 0: shared. spin: poll longer instead of yielding before a sleep.
  bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) override;
  // Releases one hold of that mode by the calling thread. A shared unlock without a shared hold does
  // nothing; an exclusive unlock is for the owner only.
  void Unlock(int32_t mode = 1) override;

  // Observation, for diagnostics and tests.
  int32_t GetWriterDepth() const noexcept { return writerDepth_.load(std::memory_order_acquire); }
  int32_t GetWaitingWriters() const noexcept { return waitingWriters_.load(std::memory_order_acquire); }
  bool IsHeldExclusivelyByCaller() const noexcept;
  int32_t GetSharedHolds() const noexcept;  // the calling thread's shared holds
  int32_t GetReaderCount() const noexcept;  // threads with a shared hold
  int32_t GetReaderCapacity() const noexcept;

  static constexpr int32_t kInlineReaders = 32;

 private:
  struct ReaderEntry {
    uint64_t thread;
    int32_t count;
  };

  // Under the guard.
  bool FreeForWriter(uint64_t self) const noexcept;
  int32_t FindReader(uint64_t self) const noexcept;
  void AddSharedHold(uint64_t self);
  void RemoveReader(int32_t index) noexcept;
  void SetReaderStorage(int32_t capacity) noexcept;

  bool LockExclusive(uint64_t self, bool wait, bool spin);
  bool LockShared(uint64_t self, bool wait, bool spin);
  // Sleeps until a hold is released, unless ready() (tested under the guard) already holds.
  template <typename Ready>
  void SleepUntilRelease(Ready&& ready) noexcept {
    uint32_t epoch;
    {
      YSRWLockGuard guard(guard_);
      // Registering before the last test means a release either sees this sleeper and advances the
      // epoch, or happened before the test: no wake-up is lost.
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      epoch = releaseEpoch_.load(std::memory_order_seq_cst);
      if (ready()) {
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
        return;
      }
    }
    YPlatformWaitWord(releaseEpoch_, epoch);
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
  }
  void WakeSleepers() noexcept;

  mutable YPlatformSlimLock guard_;
  ReaderEntry* readers_;
  int32_t readerCapacity_ = kInlineReaders;
  int32_t readerCount_ = 0;
  std::atomic<int32_t> writerDepth_{0};
  std::atomic<int32_t> waitingWriters_{0};
  std::atomic<uint64_t> owner_{0};
  std::atomic<uint32_t> releaseEpoch_{0};  // advanced by a release that finds sleepers
  std::atomic<uint32_t> sleepers_{0};      // incremented only under the guard
  uint64_t upgrader_ = 0;                  // a reader waiting for the exclusive hold; under the guard
  ReaderEntry inlineReaders_[kInlineReaders];
};

// A reader/writer lock for data that many threads read all the time and a set-up thread rarely
// rebuilds (a plug-in's host table, read by every host query and host set). A shared hold costs two
// atomic operations on one counter (no guard, no reader list) and a count of the calling thread's
// own, so readers never keep each other out and never wait unless a writer holds the lock or is
// about to. Exclusive holds are recursive, and shared holds nest freely inside the owner's exclusive
// hold.
// A writer holds new readers back while it waits for the present ones. A thread that already reads
// (this lock or another read-mostly lock: the count is the thread's, not the lock's) is never held
// back by a waiting writer, so a look-up that looks up more inside its own hold, or a reader of one
// table that reads another, goes on; only a writer that holds the lock keeps it out. A thread that
// holds the lock shared must not ask for it exclusively: it would wait for itself. Readers wait
// spinning, then sleeping until the writer lets go; a writer waits spinning and yielding.
//
//   YReadMostlyLock table;
//   { YScopedLock read(table, true, 0); ...read... }       // any thread, any number at once
//   { YScopedLock rebuild(table); ...rebuild... }           // waits for the readers to leave
class YReadMostlyLock final : public YLockable {
 public:
  YReadMostlyLock() noexcept = default;
  YReadMostlyLock(const YReadMostlyLock&) = delete;
  YReadMostlyLock& operator=(const YReadMostlyLock&) = delete;

  // mode nonzero: exclusive; 0: shared. spin is ignored.
  bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) override;
  void Unlock(int32_t mode = 1) override;
  bool IsHeldExclusivelyByCaller() const noexcept {
    return owner_.load(std::memory_order_relaxed) == CurrentThread();
  }
  // Shared holds of every thread, and whether a writer holds the lock or waits for the readers
  // (diagnostics and tests).
  int32_t GetReaderCount() const noexcept {
    return static_cast<int32_t>(readers_.load(std::memory_order_acquire) & ~kOwned);
  }
  bool HasWriter() const noexcept { return (GetState() & kWriterFlag) != 0; }
  // Advanced each time an exclusive holder lets go: a reader that never takes the lock (a value
  // queued without it) compares two readings to learn whether a writer came in between. 16 bits:
  // it runs over after 65536 exclusive holds.
  uint32_t GetWriterEpoch() const noexcept { return GetState() >> kEpochShift; }

  // The lock's state in one word: the writer flag, bits its user keeps there (kUserBits), and the
  // epoch above them. A caller that never takes the lock learns from one load whether a writer is
  // about, which epoch it works in and whatever else its user folded in beside them (a queue being
  // closed, a count of raises). The user's bits change only through the calls below, each one
  // atomic step, so they never undo the lock's changes or each other's. A count kept in the user
  // bits must stay inside its field: the user never lowers it below 0 nor lets it run over.
  static constexpr uint32_t kWriterFlag = 1;
  static constexpr uint32_t kUserBits = 0xFFFE;
  static constexpr int32_t kEpochShift = 16;
  static constexpr uint32_t kEpochBits = ~(kWriterFlag | kUserBits);
  uint32_t GetState() const noexcept { return state_.load(std::memory_order_acquire); }
  void SetUserBits(uint32_t bits) noexcept { state_.fetch_or(bits & kUserBits, std::memory_order_seq_cst); }
  void ClearUserBits(uint32_t bits) noexcept { state_.fetch_and(~(bits & kUserBits), std::memory_order_seq_cst); }
  void AddToUserBits(uint32_t amount) noexcept { state_.fetch_add(amount & kUserBits, std::memory_order_seq_cst); }
  // Subtracts amount (one unit of a field) when the field under mask holds at least that much;
  // false when it does not.
  bool SubtractFromUserBits(uint32_t amount, uint32_t mask) noexcept;

 private:
  static uint64_t CurrentThread() noexcept;
  bool LockShared(bool wait) noexcept;
  // A reader that already holds a read-mostly lock, admitted past a writer still waiting for the
  // readers; false once the writer holds the lock.
  bool JoinBeforeWaitingWriter() noexcept;
  bool LockExclusive(bool wait) noexcept;
  // The writer flag cleared, the epoch advanced and every sleeping reader woken.
  void LetReadersIn() noexcept;

  YPlatformCriticalSection writers_;  // orders the exclusive holders
  std::atomic<uint64_t> owner_{0};
  int32_t depth_ = 0;  // the owner's only
  // The shared holds, and kOwned once a writer holds the lock. A writer takes the lock by turning
  // an empty count into kOwned in one step, so a reader joining past the writer's flag, which
  // counts itself first, either made that step fail or finds kOwned in what it added to.
  static constexpr uint32_t kOwned = 0x80000000u;
  std::atomic<uint32_t> readers_{0};
  // The writer flag (a writer holds the lock or waits for the readers), the user's bits and the
  // epoch, advanced when a writer lets go; readers sleep on the whole word.
  std::atomic<uint32_t> state_{0};
  std::atomic<uint32_t> sleepingReaders_{0};  // readers in or about to be in the sleep on the epoch
};

// The process-wide critical section behind EnterGlobalLock and LeaveGlobalLock.
YLock& GetGlobalLock() noexcept;
// Switches the global lock on or off. YSystem::Start switches it on as its last step and Shutdown off
// as its first, so the lock is entered only while the system services run.
void SetGlobalLockActive(bool active) noexcept;

// The global lock is entered only while the system services run (between YSystem::Start and Shutdown).
// Before start, EnterGlobalLock enters nothing. LeaveGlobalLock leaves only a hold that an Enter of
// this thread really took, so a start or shutdown between the two calls never unbalances the lock.
void EnterGlobalLock();
void LeaveGlobalLock();

// Scoped form of the global lock: remembers whether its Enter took the lock and leaves exactly that.
class YGlobalLockGuard {
 public:
  YGlobalLockGuard();
  YGlobalLockGuard(const YGlobalLockGuard&) = delete;
  YGlobalLockGuard& operator=(const YGlobalLockGuard&) = delete;
  ~YGlobalLockGuard();
  bool IsHolding() const noexcept { return holding_; }

 private:
  bool holding_;
};

// Holds a lock for its scope. Throws YException "Could not acquire lock." when a non-waiting
// acquisition fails; releases with the same mode.
class YScopedLock {
 public:
  explicit YScopedLock(YLockable& lock, bool wait = true, int32_t mode = 1);
  // Accepts a null lock, which holds and releases nothing.
  static YScopedLock AcquireOptional(YLockable* lock, bool wait = true, int32_t mode = 1);
  // One try without waiting and without throwing: empty when another thread holds the lock; a null
  // lock counts as taken. For callers that have a fallback, such as a text asked while the audio
  // thread may hold the lock.
  [[nodiscard]] static std::optional<YScopedLock> TryAcquireOptional(YLockable* lock, int32_t mode = 1);
  // The same try on a lock of a known final type (an audio block's tries of the editor lock or a
  // plug-in lock): its Lock and Unlock are called directly, inline where the type has them so, and
  // its table of virtual functions, a cold line of its own in a block, is never read.
  template <typename Final>
    requires(std::is_final_v<Final> && std::is_base_of_v<YLockable, Final>)
  [[nodiscard]] static std::optional<YScopedLock> TryAcquireOptional(Final* lock, int32_t mode = 1) {
    std::optional<YScopedLock> hold(YScopedLock{});
    if (lock == nullptr) return hold;
    if (!lock->Final::Lock(false, mode, false)) return std::nullopt;
    hold->lock_ = lock;
    hold->mode_ = mode;
    hold->unlock_ = &UnlockDirect<Final>;
    return hold;
  }
  YScopedLock(YScopedLock&& other) noexcept : lock_(other.lock_), unlock_(other.unlock_), mode_(other.mode_) {
    other.lock_ = nullptr;
  }
  YScopedLock(const YScopedLock&) = delete;
  YScopedLock& operator=(const YScopedLock&) = delete;
  // Inline, so that a try of a final type lets go without a call. GCC cannot always follow that an
  // engaged std::optional of a hold was constructed, and warns of the fields it then reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  ~YScopedLock() {
    if (lock_ != nullptr) unlock_(*lock_, mode_);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

 private:
  YScopedLock() = default;
  static void UnlockVirtual(YLockable& lock, int32_t mode);
  template <typename Final>
  Y_BLOCK_PATH static void UnlockDirect(YLockable& lock, int32_t mode) {
    static_cast<Final&>(lock).Final::Unlock(mode);
  }
  YLockable* lock_ = nullptr;
  // How the hold is let go: through the table, or directly when the hold knew the lock's type.
  void (*unlock_)(YLockable&, int32_t) = &UnlockVirtual;
  int32_t mode_ = 1;
};
