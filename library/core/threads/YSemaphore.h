// YSemaphore, a counting kernel semaphore, and YFastSemaphore, which keeps its own count so that a
// token that is already there is taken without a kernel call.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/YPlatformThread.h"

// Whether a wait may block.
enum class YSemaphoreWait : uint8_t { No, Yes };

// A kernel semaphore: no tokens at construction, at most 65535 waiting to be taken. Any thread.
class YSemaphore {
 public:
  static constexpr int32_t kMaximum = YPlatformSemaphore::kMaximum;

  YSemaphore() noexcept = default;
  YSemaphore(const YSemaphore&) = delete;
  YSemaphore& operator=(const YSemaphore&) = delete;
  virtual ~YSemaphore() = default;

  // Takes one token, waiting without limit (Yes) or not at all (No); true when taken.
  virtual bool Wait(YSemaphoreWait wait = YSemaphoreWait::Yes);
  // Gives one token; a token beyond the maximum is dropped.
  virtual void Release();

 protected:
  YPlatformSemaphore kernel_;
};

// The count goes negative by the number of waiters; only they pay for a kernel call, and a release
// pays one only when someone waits.
//
//   YFastSemaphore tokens;
//   tokens.Release();          // count 1, no kernel call
//   tokens.Wait();             // count 0, no kernel call
//   tokens.Wait();             // count -1: blocks until the next Release
class YFastSemaphore final : public YSemaphore {
 public:
  // Yes: decrement and, when that makes the count negative, wait for a kernel token.
  // No: take a token only when the count has one; never blocks.
  bool Wait(YSemaphoreWait wait = YSemaphoreWait::Yes) override;
  void Release() override;
  int32_t GetCount() const noexcept { return count_.load(std::memory_order_acquire); }

 private:
  std::atomic<int32_t> count_{0};
};
