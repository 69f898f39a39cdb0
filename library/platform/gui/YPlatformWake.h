// YPlatformWake: the wake-up of a thread that blocks in its message loop. Any thread signals it; the
// owner waits on it together with the descriptors of its native event source, up to a time limit.
//
//   YPlatformWake wake;
//   wake.Signal();                       // any thread: the next (or the running) Wait returns
//   wake.Wait(nullptr, 0, 100);          // owner: up to 100 ms, or until signalled
//
// Signals do not count: several before a Wait wake it once. Backed by an eventfd; when the system
// refuses one (descriptor limit), IsValid is false and Wait sleeps the time limit in small slices,
// so a loop still makes progress, only later.
#pragma once

#include <atomic>
#include <cstdint>

class YPlatformWake {
 public:
  YPlatformWake() noexcept;
  ~YPlatformWake();
  YPlatformWake(const YPlatformWake&) = delete;
  YPlatformWake& operator=(const YPlatformWake&) = delete;

  bool IsValid() const noexcept { return fd_ >= 0; }
  // The eventfd, readable while signalled (-1 without one): for a foreign loop to watch.
  int GetDescriptor() const noexcept { return fd_; }
  // Any thread. Never blocks and never allocates.
  void Signal() noexcept;
  // Blocks until the wake is signalled (the signal is consumed), one of the count descriptors is
  // readable, or timeoutMs passed (negative: no limit). Answers true when the wake was signalled.
  bool Wait(const int* descriptors, int32_t count, int32_t timeoutMs) noexcept;
  // Returns from Wait that the signal caused (diagnostics and tests: a waiter that wakes for nothing
  // shows here).
  uint64_t GetWakeCount() const noexcept { return wakes_.load(std::memory_order_relaxed); }

 private:
  int fd_ = -1;
  std::atomic<uint64_t> wakes_{0};
  std::atomic<bool> fallbackSignal_{false};  // used only without an eventfd
};
