// Locks: YLock (a recursive critical section), the process-wide global lock, YRecursiveLock (a
// recursive reader/writer lock) and the scoped holder YScopedLock.
#pragma once

#include <cstdint>

// Both lock kinds answer the same two calls, so holders never know which kind they were given.
class YLockable {
 public:
  virtual ~YLockable() = default;
  // wait: block until held; without wait, report whether the try succeeded.
  // mode: nonzero exclusive, 0 shared (YLock ignores it). spin: keep spinning instead of yielding.
  virtual bool Lock(bool wait = true, int32_t mode = 1, bool spin = false) = 0;
  virtual void Unlock(int32_t mode = 1) = 0;
};

class YLock;         // implemented in YLock.cpp over the platform's critical section
class YRecursiveLock;

// The global lock is entered only while the system services run (between YSystem::Start and Shutdown).
void EnterGlobalLock();
void LeaveGlobalLock();

// Holds a lock for its scope. Throws YException "Could not acquire lock." when a non-waiting
// acquisition fails; releases with the same mode.
class YScopedLock {
 public:
  explicit YScopedLock(YLockable& lock, bool wait = true, int32_t mode = 1);
  // Accepts a null lock, which holds and releases nothing.
  static YScopedLock AcquireOptional(YLockable* lock, bool wait = true, int32_t mode = 1);
  YScopedLock(YScopedLock&& other) noexcept : lock_(other.lock_), mode_(other.mode_) { other.lock_ = nullptr; }
  YScopedLock(const YScopedLock&) = delete;
  YScopedLock& operator=(const YScopedLock&) = delete;
  ~YScopedLock();

 private:
  YScopedLock() = default;
  YLockable* lock_ = nullptr;
  int32_t mode_ = 1;
};
