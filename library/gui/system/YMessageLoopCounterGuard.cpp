/*
 * Keeps a window system's loop count and loop thread consistent under its lock: counting guards
 * change both on entry, while checking guards only compare them with the calling thread.
 */
#include "gui/system/YMessageLoopCounterGuard.h"

#include "core/system/YException.h"
#include "platform/YPlatformThread.h"

int32_t YWindowSystem::GetMessageLoopCount() const {
  YScopedLock hold(lock_);
  return messageLoopCount_;
}

uint64_t YWindowSystem::GetMessageLoopThreadId() const {
  YScopedLock hold(lock_);
  return messageLoopThread_;
}

YMessageLoopCounterGuard::YMessageLoopCounterGuard(YWindowSystem& owner, YLoopGuardKind kind)
    : owner_(&owner), checkOnly_(kind == YLoopGuardKind::Check) {
  const uint64_t self = YPlatformGetThreadId();
  YScopedLock hold(owner.lock_);
  if (!checkOnly_) {
    ++owner.messageLoopCount_;
    owner.messageLoopThread_ = self;
  } else if (self != owner.messageLoopThread_ && owner.messageLoopCount_ > 0) {
    // Thrown before anything was changed; the destructor does not run for this guard, so the count
    // stays balanced.
    throw YException(YString(), YString("MessageLoopCounter not available."), kErrorGeneral);
  }
}

YMessageLoopCounterGuard::~YMessageLoopCounterGuard() {
  if (checkOnly_) return;
  YScopedLock hold(owner_->lock_);
  // The thread id stays recorded; once the count is back at 0, checks pass on any thread despite
  // it.
  --owner_->messageLoopCount_;
}
