// YReentryGuard: holds an atomic busy flag (0 free, 1 busy) for one scope. A second request that
// finds the flag taken, on this thread or another, is refused at once instead of waiting, so an
// operation that may call back into itself (two parameters that show each other's texts, a proxy
// whose target's listeners reach the proxy again) ends there instead of recursing or blocking.
//
//   std::atomic<int32_t> busy{0};
//   YReentryGuard guard(busy);
//   if (!guard.Entered()) return YString();   // the refused request's neutral answer
//
// Threads: the flag is taken by compare-exchange and released by the guard that took it.
#pragma once

#include <atomic>
#include <cstdint>

class YReentryGuard {
 public:
  explicit YReentryGuard(std::atomic<int32_t>& flag) noexcept : flag_(flag) {
    int32_t expected = 0;
    entered_ = flag_.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
  }
  ~YReentryGuard() { Release(); }
  YReentryGuard(const YReentryGuard&) = delete;
  YReentryGuard& operator=(const YReentryGuard&) = delete;

  [[nodiscard]] bool Entered() const noexcept { return entered_; }
  // Frees the flag before the scope ends; later calls do nothing.
  void Release() noexcept {
    if (entered_) {
      flag_.store(0, std::memory_order_release);
      entered_ = false;
    }
  }

 private:
  std::atomic<int32_t>& flag_;
  bool entered_;
};
