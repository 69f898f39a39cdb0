// YLockHolder: another thread holding a lock, for tests of what a thread does when it finds the lock
// taken. The lock is held by the time the constructor returns and released, with the thread joined,
// when the holder goes (also when an ASSERT leaves the test early). A watchdog lives as long as the
// holder: code under test that waits for the held lock (or a lock that the holder never gets) would
// hang the test, and fails it instead. A test that does long work under the hold gives a longer limit.
//
//   {
//     YLockHolder busy(plugin->GetProcessingLock());
//     Process(64);  // finds the plug-in busy
//   }
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/threads/YLock.h"
#include "support/YProgressWatchdog.h"

class YLockHolder {
 public:
  explicit YLockHolder(YLockable& lock, std::chrono::milliseconds limit = YProgressWatchdog::kStallLimit)
      : watchdog_("a lock held by another thread", {"test thread while the lock is held"}, limit) {
    holder_ = std::thread([this, &lock] {
      YScopedLock held(lock);
      std::unique_lock<std::mutex> hold(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait(hold, [this] { return release_; });
    });
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [this] { return held_; });
  }
  ~YLockHolder() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      release_ = true;
      changed_.notify_all();
    }
    holder_.join();
  }
  YLockHolder(const YLockHolder&) = delete;
  YLockHolder& operator=(const YLockHolder&) = delete;

 private:
  YProgressWatchdog watchdog_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool release_ = false;
  std::thread holder_;
};
