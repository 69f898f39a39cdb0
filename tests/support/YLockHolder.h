// YLockHolder: another thread holding a lock, for tests of what a thread does when it finds the lock
// taken. The lock is held by the time the constructor returns and released, with the thread joined,
// when the holder goes (also when an ASSERT leaves the test early).
//
//   {
//     YLockHolder busy(plugin->GetProcessingLock());
//     Process(64);  // finds the plug-in busy
//   }
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/threads/YLock.h"

class YLockHolder {
 public:
  explicit YLockHolder(YLockable& lock) {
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
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool release_ = false;
  std::thread holder_;
};
