// The platform's lock primitives: waiting on a word, an exclusive slim lock and a recursive
// critical section. Uncontended holds stay in user space; a contended wait spins for a bounded
// number of polls and then sleeps in the kernel until the holder releases.
#pragma once

#include <atomic>
#include <cassert>
#include <cstdint>

#include "platform/YPlatformThread.h"

// Sleeps while word still holds expected (returns at once when it does not). May return
// spuriously: callers test their condition again.
void YPlatformWaitWord(std::atomic<uint32_t>& word, uint32_t expected) noexcept;
// Wakes one (all = false) or every thread sleeping in YPlatformWaitWord on word.
void YPlatformWakeWord(std::atomic<uint32_t>& word, bool all) noexcept;

// An exclusive lock of one word, not recursive: a thread that locks it twice deadlocks.
class YPlatformSlimLock {
 public:
  YPlatformSlimLock() noexcept = default;
  YPlatformSlimLock(const YPlatformSlimLock&) = delete;
  YPlatformSlimLock& operator=(const YPlatformSlimLock&) = delete;

  void Lock() noexcept {
    uint32_t expected = kFree;
    if (!state_.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
      LockContended();
  }
  bool TryLock() noexcept {
    uint32_t expected = kFree;
    return state_.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void Unlock() noexcept {
    if (state_.exchange(kFree, std::memory_order_release) == kContended) YPlatformWakeWord(state_, false);
  }
  bool IsLocked() const noexcept { return state_.load(std::memory_order_relaxed) != kFree; }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kLocked = 1;
  static constexpr uint32_t kContended = 2;  // locked, and someone may sleep on it
  void LockContended() noexcept;

  std::atomic<uint32_t> state_{kFree};
};

// A recursive exclusive lock: the owning thread may enter again; each Enter needs one Leave by the
// same thread, before it ends. The owner is known by its thread token (YPlatformThreadToken), which
// every block of a plug-in reads without touching thread-local storage.
// An uncontended hold is inline and costs one atomic operation to take and one to let go: every
// audio block tries a plug-in's locks, and a call per step would cost more than the hold itself.
// Only a wait and the wake of a sleeper leave the inline path.
class YPlatformCriticalSection {
 public:
  YPlatformCriticalSection() noexcept = default;
  YPlatformCriticalSection(const YPlatformCriticalSection&) = delete;
  YPlatformCriticalSection& operator=(const YPlatformCriticalSection&) = delete;

  void Enter() noexcept {
    const uintptr_t self = YPlatformThreadToken();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    lock_.Lock();
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }
  bool TryEnter() noexcept {
    const uintptr_t self = YPlatformThreadToken();
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return true;
    }
    if (!lock_.TryLock()) return false;
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
    return true;
  }
  // Only the owner may leave.
  void Leave() noexcept {
    assert(IsHeldByCaller() && "a critical section is left only by its owner");
    if (--depth_ != 0) return;
    owner_.store(0, std::memory_order_relaxed);
    lock_.Unlock();
  }
  bool IsHeldByCaller() const noexcept { return owner_.load(std::memory_order_relaxed) == YPlatformThreadToken(); }

 private:
  YPlatformSlimLock lock_;
  // Written only by the owner, beside the lock word: a hold touches one line.
  uint32_t depth_ = 0;
  // Written only by the thread that holds lock_; read by others only to see that they do not own it.
  std::atomic<uintptr_t> owner_{0};
};
