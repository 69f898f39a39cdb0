#include "core/threads/YLock.h"

#include <atomic>
#include <cassert>
#include <new>

#include "core/system/YException.h"
#include "platform/YBlockPath.h"
#include "platform/YPlatformThread.h"

// ---------------------------------------------------------------------------------------------
// The global lock

namespace {
// Holds of the global lock that this thread's Enters really took. A Leave releases one of these or
// nothing, so the started flag changing between an Enter and its Leave cannot unbalance the lock.
thread_local constinit int32_t tGlobalHolds = 0;
constinit std::atomic<bool> gGlobalLockActive{false};

bool EnterGlobalIfStarted() {
  if (!gGlobalLockActive.load(std::memory_order_acquire)) return false;
  GetGlobalLock().Lock();
  ++tGlobalHolds;
  return true;
}

void LeaveGlobalHold() {
  --tGlobalHolds;
  GetGlobalLock().Unlock();
}
}  // namespace

namespace {
YLock* gGlobalLock = nullptr;

// Constructed before every other static of the library, hence destroyed after all of them: the
// global lock outlives every static destructor that may take it, and is still given back when a
// plug-in module is unloaded.
struct GlobalLockReaper {
  ~GlobalLockReaper() {
    delete gGlobalLock;
    gGlobalLock = nullptr;
  }
};
[[gnu::init_priority(101)]] GlobalLockReaper gGlobalLockReaper;
}  // namespace

YLock& GetGlobalLock() noexcept {
  static YLock* lock = gGlobalLock = new YLock();
  return *lock;
}

void SetGlobalLockActive(bool active) noexcept { gGlobalLockActive.store(active, std::memory_order_release); }

void EnterGlobalLock() { EnterGlobalIfStarted(); }

void LeaveGlobalLock() {
  if (tGlobalHolds > 0) LeaveGlobalHold();
}

YGlobalLockGuard::YGlobalLockGuard() : holding_(EnterGlobalIfStarted()) {}

YGlobalLockGuard::~YGlobalLockGuard() {
  if (holding_) LeaveGlobalHold();
}

// ---------------------------------------------------------------------------------------------
// YScopedLock

Y_BLOCK_PATH
YScopedLock::YScopedLock(YLockable& lock, bool wait, int32_t mode) {
  if (!lock.Lock(wait, mode, false)) throw YException("Could not acquire lock.", kErrorGeneral);
  lock_ = &lock;
  mode_ = mode;
}

YScopedLock YScopedLock::AcquireOptional(YLockable* lock, bool wait, int32_t mode) {
  if (lock == nullptr) return YScopedLock();
  return YScopedLock(*lock, wait, mode);
}

Y_BLOCK_PATH
std::optional<YScopedLock> YScopedLock::TryAcquireOptional(YLockable* lock, int32_t mode) {
  std::optional<YScopedLock> hold(YScopedLock{});
  if (lock == nullptr) return hold;
  if (!lock->Lock(false, mode, false)) return std::nullopt;
  hold->lock_ = lock;
  hold->mode_ = mode;
  return hold;
}

Y_BLOCK_PATH
void YScopedLock::UnlockVirtual(YLockable& lock, int32_t mode) { lock.Unlock(mode); }

// ---------------------------------------------------------------------------------------------
// YRecursiveLock

namespace {

// One round of waiting. Returns true as soon as a poll succeeds, false when the whole round brought
// nothing (the caller then sleeps until a hold is released).
template <typename Poll>
bool BackOff(Poll&& poll, bool spin) {
  for (int i = 0; i < 64; ++i)
    if (poll()) return true;
  for (int i = 0; i < 256; ++i) {
    YPlatformPause(1);
    if (poll()) return true;
  }
  for (int i = 0; i < 256; ++i) {
    YPlatformPause(4);
    if (poll()) return true;
  }
  if (spin) {
    for (int i = 0; i < 256; ++i) {
      YPlatformPause(16);
      if (poll()) return true;
    }
  } else {
    YPlatformYield();
  }
  return false;
}

int32_t NextPowerOfTwo(int32_t n) {  // the smallest power of two >= n, for n >= 1
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

}  // namespace

YRecursiveLock::YRecursiveLock() noexcept : readers_(inlineReaders_) {}

YRecursiveLock::~YRecursiveLock() {
  if (readers_ != inlineReaders_) delete[] readers_;
}

bool YRecursiveLock::Lock(bool wait, int32_t mode, bool spin) {
  const uint64_t self = YPlatformGetThreadId();
  return mode != 0 ? LockExclusive(self, wait, spin) : LockShared(self, wait, spin);
}

bool YRecursiveLock::FreeForWriter(uint64_t self) const noexcept {
  return readerCount_ == 0 || (readerCount_ == 1 && readers_[0].thread == self);
}

int32_t YRecursiveLock::FindReader(uint64_t self) const noexcept {
  for (int32_t i = 0; i < readerCount_; ++i)
    if (readers_[i].thread == self) return i;
  return -1;
}

bool YRecursiveLock::LockExclusive(uint64_t self, bool wait, bool spin) {
  if (owner_.load(std::memory_order_relaxed) == self) {
    writerDepth_.store(writerDepth_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return true;
  }
  // A writer counts as waiting from its first failed attempt on; one that gets the lock at once (or
  // only tries) leaves the count as it was.
  bool counted = false;
  const auto ready = [&] { return owner_.load(std::memory_order_seq_cst) == 0 && FreeForWriter(self); };
  for (;;) {
    {
      YSRWLockGuard guard(guard_);
      if (ready()) {
        if (counted) waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
        if (upgrader_ == self) upgrader_ = 0;
        writerDepth_.store(1, std::memory_order_relaxed);
        owner_.store(self, std::memory_order_release);
        return true;
      }
      if (!wait) return false;
      if (!counted) {
        // A reader's upgrade waits for every other reader to leave; a second reader waiting for its
        // own upgrade would never leave, and neither would get the lock. The later one is refused.
        if (FindReader(self) >= 0) {
          if (upgrader_ != 0) return false;
          upgrader_ = self;
        }
        waitingWriters_.fetch_add(1, std::memory_order_acq_rel);
        counted = true;
      }
    }
    const bool polled = BackOff(
        [&] {
          if (owner_.load(std::memory_order_acquire) != 0) return false;
          YSRWLockGuard guard(guard_);
          return FreeForWriter(self);
        },
        spin);
    if (!polled) SleepUntilRelease(ready);
  }
}

bool YRecursiveLock::LockShared(uint64_t self, bool wait, bool spin) {
  if (owner_.load(std::memory_order_relaxed) == self) {
    YSRWLockGuard guard(guard_);
    AddSharedHold(self);
    return true;
  }
  uint32_t polls = 0;
  for (;;) {
    {
      YSRWLockGuard guard(guard_);
      if (owner_.load(std::memory_order_acquire) == 0) {
        bool admitted = waitingWriters_.load(std::memory_order_acquire) == 0 || (wait && polls % 16 >= 8);
        if (!admitted) {
          const int32_t index = FindReader(self);
          admitted = index >= 0 && readers_[index].count > 0;
        }
        if (admitted) {
          AddSharedHold(self);
          return true;
        }
      }
    }
    if (!wait) return false;
    const bool polled = BackOff(
        [&] {
          ++polls;
          if (owner_.load(std::memory_order_acquire) != 0) return false;
          if (polls % 16 >= 8 || waitingWriters_.load(std::memory_order_acquire) == 0) return true;
          YSRWLockGuard guard(guard_);
          const int32_t index = FindReader(self);
          return index >= 0 && readers_[index].count > 0;
        },
        spin);
    // A round of polls with the lock free always lets a reader in (the poll counter passes 8), so a
    // reader sleeps only while a writer holds the lock.
    if (!polled) SleepUntilRelease([&] { return owner_.load(std::memory_order_seq_cst) == 0; });
  }
}

void YRecursiveLock::AddSharedHold(uint64_t self) {
  const int32_t index = FindReader(self);
  if (index >= 0) {
    ++readers_[index].count;
    return;
  }
  if (readerCount_ == readerCapacity_) {
    // Beyond the inline room the storage doubles, so shared holds allocate nothing in ordinary use.
    const int32_t capacity = NextPowerOfTwo(readerCount_ + 1);
    ReaderEntry* grown = new ReaderEntry[capacity];
    for (int32_t i = 0; i < readerCount_; ++i) grown[i] = readers_[i];
    if (readers_ != inlineReaders_) delete[] readers_;
    readers_ = grown;
    readerCapacity_ = capacity;
  }
  readers_[readerCount_++] = ReaderEntry{self, 1};
}

void YRecursiveLock::RemoveReader(int32_t index) noexcept {
  readers_[index] = readers_[readerCount_ - 1];
  --readerCount_;
  if (readers_ == inlineReaders_) return;
  const int32_t capacity = readerCount_ <= kInlineReaders ? kInlineReaders : NextPowerOfTwo(readerCount_);
  if (capacity < readerCapacity_) SetReaderStorage(capacity);
}

void YRecursiveLock::SetReaderStorage(int32_t capacity) noexcept {
  ReaderEntry* storage = inlineReaders_;
  if (capacity > kInlineReaders) {
    storage = new (std::nothrow) ReaderEntry[capacity];
    if (storage == nullptr) return;  // keeping the larger block is harmless
  }
  for (int32_t i = 0; i < readerCount_; ++i) storage[i] = readers_[i];
  delete[] readers_;
  readers_ = storage;
  readerCapacity_ = capacity;
}

void YRecursiveLock::Unlock(int32_t mode) {
  const uint64_t self = YPlatformGetThreadId();
  if (mode != 0) {
    // Owner and depth are written only by the owner, so this needs no guard.
    assert(owner_.load(std::memory_order_relaxed) == self && "only the owner releases an exclusive hold");
    const int32_t depth = writerDepth_.load(std::memory_order_relaxed) - 1;
    writerDepth_.store(depth, std::memory_order_relaxed);
    if (depth > 0) return;
    owner_.store(0, std::memory_order_seq_cst);
    // Pairs with the registration in SleepUntilRelease: either we see the sleeper, or it sees owner 0.
    if (sleepers_.load(std::memory_order_seq_cst) != 0) WakeSleepers();
    return;
  }
  bool wake = false;
  {
    YSRWLockGuard guard(guard_);
    const int32_t index = FindReader(self);
    if (index < 0) return;  // no shared hold: nothing to release
    if (readers_[index].count > 1) {
      --readers_[index].count;
      return;
    }
    RemoveReader(index);
    wake = sleepers_.load(std::memory_order_relaxed) != 0;  // sleepers register under the guard
  }
  if (wake) WakeSleepers();
}

// ---- YReadMostlyLock ----

namespace {
// The calling thread's shared holds of read-mostly locks, of all of them together: a thread with
// one is let past a waiting writer (JoinBeforeWaitingWriter). Initial-exec: a module loaded at run
// time reaches it through the thread pointer and one word of its own tables, as an executable
// does, instead of calling into the dynamic loader on every hold. It takes four bytes of the static
// room the loader keeps for such modules.
[[gnu::tls_model("initial-exec")]] thread_local constinit int32_t tReadMostlyHolds = 0;
}  // namespace

uint64_t YReadMostlyLock::CurrentThread() noexcept { return YPlatformGetThreadId(); }

bool YReadMostlyLock::Lock(bool wait, int32_t mode, bool spin) {
  (void)spin;
  return mode != 0 ? LockExclusive(wait) : LockShared(wait);
}

bool YReadMostlyLock::LockShared(bool wait) noexcept {
  // Whether the caller owns the lock is asked only while a writer is about: the owner's id is a
  // thread-local the dynamic loader hands out.
  for (int32_t round = 0;; ++round) {
    if ((state_.load(std::memory_order_acquire) & kWriterFlag) == 0 || IsHeldExclusivelyByCaller()) {
      // Counted first, then the writer flag read again: a writer that set its flag meanwhile
      // either sees this count or is seen here (both sequentially consistent).
      readers_.fetch_add(1, std::memory_order_seq_cst);
      if ((state_.load(std::memory_order_seq_cst) & kWriterFlag) == 0 || IsHeldExclusivelyByCaller()) {
        ++tReadMostlyHolds;
        return true;
      }
      readers_.fetch_sub(1, std::memory_order_seq_cst);
    }
    // A thread that reads already would wait for a writer that waits for it (a look-up that looks
    // up more, or a reader of this table inside its hold of another's); it goes on instead.
    if (tReadMostlyHolds > 0 && JoinBeforeWaitingWriter()) {
      ++tReadMostlyHolds;
      return true;
    }
    if (!wait) return false;
    if (round < 64) {
      YPlatformPause(8);
      continue;
    }
    // Counted before the state is read: a writer letting go either sees the count and wakes this
    // reader, or went before the read below, which then finds the flag clear. Any other change of
    // the word ends the sleep early, and the loop asks again.
    sleepingReaders_.fetch_add(1, std::memory_order_seq_cst);
    const uint32_t state = state_.load(std::memory_order_seq_cst);
    if ((state & kWriterFlag) != 0) YPlatformWaitWord(state_, state);
    sleepingReaders_.fetch_sub(1, std::memory_order_seq_cst);
  }
}

bool YReadMostlyLock::JoinBeforeWaitingWriter() noexcept {
  // A writer that holds the lock found no reader; one that only waits will wait for this one too.
  // A thread that holds this very lock never finds kOwned here.
  if ((readers_.fetch_add(1, std::memory_order_seq_cst) & kOwned) == 0) return true;
  readers_.fetch_sub(1, std::memory_order_seq_cst);
  return false;
}

void YReadMostlyLock::LetReadersIn() noexcept {
  // The flag is set (only its writer clears it): one addition clears it and advances the epoch,
  // which runs over at the top of the word without touching the bits below.
  state_.fetch_add((1u << kEpochShift) - kWriterFlag, std::memory_order_seq_cst);
  // A wake is a system call: a writer that no reader waited for (most) makes none.
  if (sleepingReaders_.load(std::memory_order_seq_cst) != 0) YPlatformWakeWord(state_, true);
}

bool YReadMostlyLock::SubtractFromUserBits(uint32_t amount, uint32_t mask) noexcept {
  uint32_t state = state_.load(std::memory_order_relaxed);
  do {
    if ((state & mask & kUserBits) < (amount & mask & kUserBits)) return false;
  } while (!state_.compare_exchange_weak(state, state - (amount & mask & kUserBits), std::memory_order_seq_cst,
                                         std::memory_order_relaxed));
  return true;
}

bool YReadMostlyLock::LockExclusive(bool wait) noexcept {
  if (IsHeldExclusivelyByCaller()) {
    ++depth_;
    return true;
  }
  if (wait) {
    writers_.Enter();
  } else if (!writers_.TryEnter()) {
    return false;
  }
  state_.fetch_or(kWriterFlag, std::memory_order_seq_cst);
  for (uint32_t round = 1;; ++round) {
    uint32_t none = 0;
    if (readers_.compare_exchange_strong(none, kOwned, std::memory_order_seq_cst, std::memory_order_relaxed)) break;
    if (!wait) {
      LetReadersIn();
      writers_.Leave();
      return false;
    }
    if (round % 64 == 0) {
      YPlatformYield();
    } else {
      YPlatformPause(8);
    }
  }
  owner_.store(YPlatformGetThreadId(), std::memory_order_relaxed);
  depth_ = 1;
  return true;
}

void YReadMostlyLock::Unlock(int32_t mode) {
  if (mode == 0) {
    assert(tReadMostlyHolds > 0 && "a shared hold is released by the thread that took it");
    readers_.fetch_sub(1, std::memory_order_release);
    --tReadMostlyHolds;
    return;
  }
  assert(IsHeldExclusivelyByCaller() && "only the owner releases an exclusive hold");
  if (--depth_ > 0) return;
  owner_.store(0, std::memory_order_relaxed);
  // Readers that found kOwned may still be taking their count back: only the bit goes.
  readers_.fetch_and(~kOwned, std::memory_order_seq_cst);
  LetReadersIn();
  writers_.Leave();
}

void YRecursiveLock::WakeSleepers() noexcept {
  releaseEpoch_.fetch_add(1, std::memory_order_seq_cst);
  YPlatformWakeWord(releaseEpoch_, true);
}

bool YRecursiveLock::IsHeldExclusivelyByCaller() const noexcept {
  return owner_.load(std::memory_order_acquire) == YPlatformGetThreadId();
}

int32_t YRecursiveLock::GetSharedHolds() const noexcept {
  const uint64_t self = YPlatformGetThreadId();
  YSRWLockGuard guard(guard_);
  const int32_t index = FindReader(self);
  return index >= 0 ? readers_[index].count : 0;
}

int32_t YRecursiveLock::GetReaderCount() const noexcept {
  YSRWLockGuard guard(guard_);
  return readerCount_;
}

int32_t YRecursiveLock::GetReaderCapacity() const noexcept {
  YSRWLockGuard guard(guard_);
  return readerCapacity_;
}
